// The device options in a temporary home folder: the defaults written when
// there is no preferences file, each line form the reader meets, and a change
// rewriting the file on the next tick only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client_home.h"
#include "file_test_folder.h"
#include "hal/file/filename.h"
#include "log_capture.h"
#include "quellclient/options/device_options.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::option {
namespace {

const char* const kDefaults =
    "CachedUserName \r\nDefaultWorldId -1\r\nFullscreen 0\r\nHideUserName 0\r\nLastWorldId 0\r\nMasterVolume 100\r\n"
    "MuteTitleScreen 0\r\nTermsAndPrivacy -1\r\nTitleVolume 25\r\n";

class DeviceOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
    }
        std::string FilePath() const { return m_folder / "Quellmark/preferences_client.dat"; }
    std::string File() const { return test::ReadText(FilePath()); }

    tvk::test::ClientHome m_folder;
};

TEST_F(DeviceOptionsTest, WithoutAFileTheDefaultsAreWrittenAtOnceInNameOrder) {
    DeviceOptions options;
    EXPECT_EQ(File(), kDefaults);
    EXPECT_EQ(options.GetDefaultWorldId(), -1);
    EXPECT_EQ(options.GetTitleVolume(), 25);
    EXPECT_EQ(options.GetCachedUserName(), "");
}

TEST_F(DeviceOptionsTest, LinesOfTheFile) {
    struct Case {
        const char* text;
        std::string cachedUserName;
        bool hideUserName;
        int32_t titleVolume;
        const char* logged;  // a line the reader logs, or null
    };
    const Case cases[] = {
        {"CachedUserName ann\r\n", "ann", false, 25, nullptr},
        // A value keeps its blanks inside and at the end.
        {"CachedUserName  ann smith \n", "ann smith ", false, 25, nullptr},
        // An opened quote that never closes takes the rest of the line.
        {"CachedUserName 'ann smith\n", "ann smith", false, 25, nullptr},
        {"CachedUserName \"ann\" smith\n", "ann", false, 25, nullptr},
        {"CachedUserName ''\n", "", false, 25, "PREFS: No value specified for 'CachedUserName' (0)"},
        {"HideUserName true\n", "", true, 25, nullptr},
        {"HideUserName 1\n", "", true, 25, nullptr},
        {"HideUserName TRUE\n", "", false, 25, nullptr},
        {"HideUserName 2\n", "", false, 25, nullptr},
        // Keys are found whatever their case; a range clamps.
        {"titlevolume 250\n", "", false, 100, nullptr},
        {"TITLEVOLUME -5\n", "", false, 0, nullptr},
        {"TitleVolume abc\n", "", false, 0, nullptr},
        // A line without a value, or without a separator, is skipped.
        {"TitleVolume 70\nTitleVolume\nTitleVolume   \n", "", false, 70, nullptr},
        {"Unknown 5\nTitleVolume 30\n", "", false, 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(test::WriteText(FilePath(), c.text));
        test::LogCapture log;
        DeviceOptions options;
        EXPECT_EQ(options.GetCachedUserName(), c.cachedUserName);
        EXPECT_EQ(options.GetHideUserName(), c.hideUserName);
        EXPECT_EQ(options.GetTitleVolume(), c.titleVolume);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        EXPECT_TRUE(log.Contains("PREFS: Init from file successful"));
    }
}

TEST_F(DeviceOptionsTest, AChangeIsSavedOnTheNextTickOnly) {
    ASSERT_TRUE(test::WriteText(FilePath(), "CachedUserName ann\nUnknown 5\n"));
    DeviceOptions options;
    // The first tick writes what was read; keys it does not know are gone.
    options.MainLogic();
    const std::string first = File();
    EXPECT_NE(first.find("CachedUserName ann\r\n"), std::string::npos);
    EXPECT_EQ(first.find("Unknown"), std::string::npos);

    ASSERT_TRUE(test::WriteText(FilePath(), "marker"));
    options.MainLogic();
    EXPECT_EQ(File(), "marker") << "nothing changed, nothing written";

    options.SetCachedUserName("bob");
    options.ToggleHideUserName();
    EXPECT_EQ(File(), "marker") << "written on the tick, not at once";
    options.MainLogic();
    const std::string saved = File();
    EXPECT_NE(saved.find("CachedUserName bob\r\n"), std::string::npos);
    EXPECT_NE(saved.find("HideUserName 1\r\n"), std::string::npos);

    DeviceOptions reread;
    EXPECT_EQ(reread.GetCachedUserName(), "bob");
    EXPECT_TRUE(reread.GetHideUserName());
}

}  // namespace
}  // namespace tvk::quellmark::option
