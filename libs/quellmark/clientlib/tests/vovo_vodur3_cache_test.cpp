#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "file_test_folder.h"
#include "log_capture.h"

namespace tvk::quellmark {
namespace {

class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = tvk::test::TemporaryFilesFolder() + "/prefs_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_savedHome = VovoVodur3Cache::m_homeDirectory;
        m_savedId = VovoVodur3Cache::m_historicCacheId;
        VovoVodur3Cache::m_homeDirectory = Filename(m_dir + "/");
        VovoVodur3Cache::m_historicCacheId = 0;
    }
    void TearDown() override {
        Filename(m_dir).Remove();
        VovoVodur3Cache::m_homeDirectory = m_savedHome;
        VovoVodur3Cache::m_historicCacheId = m_savedId;
    }
    void Write(const std::string& name, const std::string& text) {
        File file(Filename(m_dir) / name.c_str(), File::DEFAULT_CREATE_MODE);
        ASSERT_TRUE(file.isopen());
        file.write(text);
    }
    static std::string ReadAll(File& file) { return file.readline(); }

    std::string m_dir;
    Filename m_savedHome;
    int32_t m_savedId = 0;
};

TEST_F(PrefsFileTest, WriteCreatesTheFileOrReportsWhy) {
    test::LogCapture log;
    Error error;
    const Filename name = Filename(m_dir) / "prefs2.dat";
    std::unique_ptr<File> file = VovoVodur3Cache::OpenPrefsForWrite(name, error);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(name.IsFile());
    EXPECT_TRUE(log.Contains(std::string("Prefs: Opening prefs for writing at ") + name.c_str()));

    const Filename missing = Filename(m_dir) / "no/such/dir/prefs.dat";
    EXPECT_EQ(VovoVodur3Cache::OpenPrefsForWrite(missing, error), nullptr);
    EXPECT_TRUE(error.IsError());
    EXPECT_TRUE(log.Contains(std::string("Unable to open or create Preferences file for writing at ") +
                             missing.c_str() + ": " + error.GetErrorString()));
}

TEST_F(PrefsFileTest, ReadPrefersTheNamedFile) {
    Write("prefs2.dat", "primary");
    Write("torvik_main_preferences2.dat", "historic");
    test::LogCapture log;
    Error error;
    std::unique_ptr<File> file = VovoVodur3Cache::OpenPrefsForRead(Filename(m_dir) / "prefs2.dat", "2", "main", error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(*file), "primary");
    EXPECT_TRUE(log.Contains("Prefs: Opening existing prefs from "));
}

TEST_F(PrefsFileTest, ReadFallsBackToTheHistoricName) {
    struct Case {
        int32_t cacheId;
        const char* tag;
        const char* historicName;
    };
    const Case cases[] = {
        {0, "2", "torvik_main_preferences2.dat"},
        {0, "", "torvik_main_preferences.dat"},
        {33, "_client", "torvik_main_preferences_client_rc.dat"},
        {34, "_totp", "torvik_main_preferences_totp_wip.dat"},
    };
    for (const Case& c : cases) {
        VovoVodur3Cache::m_historicCacheId = c.cacheId;
        Write(c.historicName, c.historicName);
        test::LogCapture log;
        Error error;
        std::unique_ptr<File> file =
            VovoVodur3Cache::OpenPrefsForRead(Filename(m_dir) / "absent.dat", c.tag, "main", error);
        ASSERT_NE(file, nullptr) << c.historicName;
        EXPECT_EQ(ReadAll(*file), c.historicName);
        EXPECT_TRUE(log.Contains("Prefs: Opening existing prefs in historic location: "));
    }
}

// Neither file there yet (a first start): no file, and no error logged, as
// the first save makes it. A file that is there but cannot be read is an
// error (a file where its folder should be).
TEST_F(PrefsFileTest, ReadWithNeitherFileFails) {
    {
        test::LogCapture log;
        Error error;
        EXPECT_EQ(VovoVodur3Cache::OpenPrefsForRead(Filename(m_dir) / "absent.dat", "2", "main", error), nullptr);
        EXPECT_TRUE(error.IsError());
        EXPECT_FALSE(log.Contains("[ERROR]"));
        EXPECT_TRUE(log.Contains("Prefs: no preferences at "));
    }
    {
        Write("plain", "not a folder");
        test::LogCapture log;
        Error error;
        EXPECT_EQ(VovoVodur3Cache::OpenPrefsForRead(Filename(m_dir) / "plain" / "prefs.dat", "2", "main", error),
                  nullptr);
        EXPECT_TRUE(error.IsError());
        EXPECT_TRUE(log.Contains("Unable to open or create Preferences file for reading."));
    }
}

TEST(VovoVodur3Cache, HistoricPostfix) {
    const int32_t saved = VovoVodur3Cache::m_historicCacheId;
    const std::pair<int32_t, const char*> cases[] = {{0, ""}, {33, "_rc"}, {34, "_wip"}, {35, ""}, {-1, ""}};
    for (const auto& [id, postfix] : cases) {
        VovoVodur3Cache::m_historicCacheId = id;
        EXPECT_STREQ(VovoVodur3Cache::GetHistoricPostfix(), postfix) << id;
    }
    VovoVodur3Cache::m_historicCacheId = saved;
}

TEST_F(PrefsFileTest, TheAccountsFolderIsCreatedOnceOrTheFailureLogged) {
    VovoVodur3Cache::SetLoggedInAccountId("987");
    {
        test::LogCapture log;
        VovoVodur3Cache::CreateCache();
        EXPECT_TRUE(VovoVodur3Cache::GetAccountDirectory().IsDirectory());
        EXPECT_TRUE(log.Contains("Creating local cahce during login"));
    }
    {
        // There already: nothing to do.
        test::LogCapture log;
        VovoVodur3Cache::CreateCache();
        EXPECT_FALSE(log.Contains("Creating local cahce during login"));
    }
    // A file where the users folder should be: the failure is reported.
    VovoVodur3Cache::SetLoggedInAccountId("988");
    Filename(VovoVodur3Cache::GetRootStorage() / "users" / "987").Remove();
    Filename(VovoVodur3Cache::GetRootStorage() / "users").Remove();
    Write("Quellmark/users", "x");
    test::LogCapture log;
    VovoVodur3Cache::CreateCache();
    EXPECT_TRUE(log.Contains(std::string("Error creating account cache directory at ") +
                             VovoVodur3Cache::GetAccountDirectory().c_str()));
    Filename(VovoVodur3Cache::GetRootStorage() / "users").Remove();
    Filename(VovoVodur3Cache::GetRootStorage()).Remove();
    VovoVodur3Cache::ClearLoggedInAccountId();
}

}  // namespace
}  // namespace tvk::quellmark
