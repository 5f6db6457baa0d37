// The client's folders from a path provider, the unique-identifier file and
// the per-account preference file name.
#include <gtest/gtest.h>

#include "file_test_folder.h"
#include "quellmark/clientlib/cache/path_provider.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {
namespace {

// Everything under one folder: home, cache and the identifier file.
class FolderProvider : public torvik3::PathProvider {
public:
    explicit FolderProvider(std::string root) : m_root(std::move(root)) {}
    // The game and sub names become nested folders, so "quellmark" and "LIVE" give
    // cache/quellmark/LIVE under the root; the integer argument plays no part.
    Filename GetCacheLocation(const std::string& game, const std::string& sub, int) override {
        return Filename(m_root) / "cache" / game / sub;
    }
    Filename GetHomeDirectory() override { return Filename(m_root) / "home"; }
    Filename GetUIDLocation(int) override { return Filename(m_root) / "random.dat"; }

private:
    std::string m_root;
};

// VovoVodur3Cache is used here through static members, so its state belongs to the process and not
// to a test. The fixture gives each test its own folder and wipes the shared state that the tests
// set.
class ClientFoldersTest : public ::testing::Test {
protected:
    // Without this, the open identifier file and the account id would carry over into the next
    // test. It runs before m_folder is destroyed, so the file object is let go while its folder
    // still exists.
    void TearDown() override {
        VovoVodur3Cache::m_uidDat.reset();
        VovoVodur3Cache::ClearLoggedInAccountId();
    }
    // The provider dies when this returns; the queries the tests make afterwards work from what
    // StartCommon took from it. The 22 comes back later as the archive count.
    void Start() {
        FolderProvider provider(m_folder.Path());
        VovoVodur3Cache::StartCommon(provider, "quellmark", "LIVE", 0, 22);
    }
    test::TempFolder m_folder;
};

TEST_F(ClientFoldersTest, FoldersComeFromTheProvider) {
    Start();
    const Filename home = Filename(m_folder.Path()) / "home";
    EXPECT_EQ(VovoVodur3Cache::GetArchiveCount(), 22);
    EXPECT_EQ(VovoVodur3Cache::m_homeDirectory, home);
    EXPECT_EQ(VovoVodur3Cache::m_cacheDirectory, Filename(m_folder.Path()) / "cache/quellmark/LIVE");
    EXPECT_EQ(VovoVodur3Cache::m_publicDirectory, home);
    EXPECT_EQ(VovoVodur3Cache::GetRootStorage(), home / "Quellmark");
    EXPECT_EQ(VovoVodur3Cache::GetDataDirectory(), home / "Quellmark" / "data");
    EXPECT_FALSE(VovoVodur3Cache::HasLoggedInAccountId());
    // With nobody logged in the account part is empty, and the expected path is built with the
    // same empty component so that both sides compare alike.
    EXPECT_EQ(VovoVodur3Cache::GetAccountDirectory(), home / "Quellmark" / "users" / "");
    VovoVodur3Cache::SetLoggedInAccountId("12345");
    EXPECT_TRUE(VovoVodur3Cache::HasLoggedInAccountId());
    EXPECT_EQ(VovoVodur3Cache::GetAccountDirectory(), home / "Quellmark" / "users" / "12345");
    VovoVodur3Cache::ClearLoggedInAccountId();
    EXPECT_FALSE(VovoVodur3Cache::HasLoggedInAccountId());
}

TEST_F(ClientFoldersTest, PreferenceFileNames) {
    EXPECT_EQ(VovoVodur3Cache::GetPrefFilePostfix("_abc"), "preferences_abc.dat");
    // Null and the empty string are equivalent: both leave the name without a postfix.
    EXPECT_EQ(VovoVodur3Cache::GetPrefFilePostfix(nullptr), "preferences.dat");
    EXPECT_EQ(VovoVodur3Cache::GetPrefFilePostfix(""), "preferences.dat");
}

TEST_F(ClientFoldersTest, UniqueIdentifierFile) {
    VovoVodur3Cache::UID192 none;
    // 24 bytes of 0xFF stand for "no identifier", which is the result for a file that is absent,
    // empty or all zero.
    none.fill(0xFF);
    struct Case {
        const char* name;
        std::string content;
        bool present;
        VovoVodur3Cache::UID192 expected;
    };
    VovoVodur3Cache::UID192 ten {};
    // A short file is padded: bytes 1 to 10 are followed by the fourteen zeros the array was
    // initialised with.
    for (int i = 0; i < 10; ++i) ten[size_t(i)] = uint8_t(i + 1);
    VovoVodur3Cache::UID192 full {};
    std::string fullText;
    for (int i = 0; i < 30; ++i) fullText.push_back(char(0x40 + i));
    // The text holds 30 bytes, 0x40 to 0x5D, but the identifier takes the first 24, ending at
    // 0x57.
    for (int i = 0; i < 24; ++i) full[size_t(i)] = uint8_t(0x40 + i);
    const Case cases[] = {
        {"ten bytes", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a"), true, ten},
        {"absent", "", false, none},
        {"empty", "", true, none},
        {"all zero", std::string(24, '\0'), true, none},
        {"longer", fullText, true, full},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder / "random.dat";
        ::remove(path.c_str());
        if (c.present) {
            ASSERT_TRUE(test::WriteText(path, c.content));
        }
        // Start has to come after the file is prepared, because it opens the file; the one opened
        // for the previous case must not answer for this one.
        Start();
        EXPECT_EQ(VovoVodur3Cache::LoadUID192(), c.expected) << c.name;
        // Opening creates the file and keeps what it held.
        EXPECT_EQ(test::ReadText(path), c.content) << c.name;
    }
}

TEST_F(ClientFoldersTest, AStoredIdentifierSurvivesARestart) {
    uint8_t bytes[30];
    for (int i = 0; i < 30; ++i) bytes[i] = uint8_t(100 + i);
    Start();
    // The 3 is an offset into the array: bytes 3 to 26 are stored, so the values read back run
    // from 103 to 126.
    VovoVodur3Cache::StoreUID192(bytes, 3);
    // Dropping the file object and starting again stands in for a new process, so the identifier
    // has to come back from disk.
    VovoVodur3Cache::m_uidDat.reset();
    Start();
    const VovoVodur3Cache::UID192 loaded = VovoVodur3Cache::LoadUID192();
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(loaded[i], bytes[i + 3]) << i;
}

TEST_F(ClientFoldersTest, AnIdentifierFileThatCannotBeOpenedGivesNone) {
    class NowhereProvider : public FolderProvider {
    public:
        using FolderProvider::FolderProvider;
        // The parent folder is missing, so creating the file fails as well as opening it.
        Filename GetUIDLocation(int) override { return Filename("/nonexistent-folder/random.dat"); }
    } provider(m_folder.Path());
    VovoVodur3Cache::StartCommon(provider, "quellmark", "LIVE", 0, 22);
    EXPECT_EQ(VovoVodur3Cache::m_uidDat, nullptr);
    // The first byte is 1 so that the data is not all zero, which would read as no identifier even
    // after a successful store.
    uint8_t bytes[24] = {1};
    VovoVodur3Cache::StoreUID192(bytes, 0);  // nothing happens
    VovoVodur3Cache::UID192 none;
    none.fill(0xFF);
    EXPECT_EQ(VovoVodur3Cache::LoadUID192(), none);
}

TEST_F(ClientFoldersTest, PublicStorageWritesCreateTheirFolders) {
    FolderProvider provider(m_folder.Path());
    Filename out;
    Error error;
    // The test creates neither "home" nor "shots" itself. FolderProvider does not override this
    // method, so the base class's version runs, with the home folder that FolderProvider gives.
    ASSERT_TRUE(provider.WriteToPublicStorage("shots/a.txt", out, "hello", &error));
    EXPECT_EQ(out, Filename(m_folder.Path()) / "home" / "shots/a.txt");
    EXPECT_EQ(test::ReadText(out.c_str()), "hello");
}

}  // namespace
}  // namespace tvk::quellmark
