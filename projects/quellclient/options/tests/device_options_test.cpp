// The device options in a temporary home folder: the defaults written when
// there is no preferences file, each line form the reader meets, the older
// packed file, the start-up instance, and saving on the tick after a change.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "client_home.h"
#include "file_test_folder.h"
#include "hal/file/filename.h"
#include "hal/paths/system_paths.h"
#include "hal/time/system_timer.h"
#include "full_disk.h"
#include "log_capture.h"
#include "quellclient/options/device_options.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/vd2lib/shared/client_constants.h"

namespace tvk::quellmark::option {
namespace {

// Drives DeviceOptions through its real file in a temporary home folder and checks both the values
// in memory and the exact text on disk. Building the object reads the text file, or the packed
// one, or writes the defaults; later changes wait for MainLogic to save them. The tests move the
// clock by hand to step through the deferred window record and the wait after a failed save.
// Several of them overwrite the file with a marker, so that a write that should not happen would
// show.
int64_t g_nowMs = 1000;
uint64_t TestClock() { return static_cast<uint64_t>(g_nowMs) * 1000000ull; }

// The full text of a file of defaults: one line for each option, sorted by name, ending in CR LF.
// An empty value still leaves its key and the blank after it. The pictures folder is asked of the
// system at run time, so the text can differ between machines.
std::string Defaults() {
    return "AntiAliasingSampleLevel 0\r\nBrightness 55\r\nCachedUserName \r\nDefaultWorldId -1\r\n"
           "DisplayBuildInfo 0\r\nDisplayFps 0\r\nDrawDistance 40\r\nFpsLimit 0\r\nFullscreen 0\r\n"
           "HapticFeedbackStrength 0\r\nHideUserName 0\r\nLastWorldId 0\r\nMasterVolume 100\r\n"
           "MuteTitleScreen 0\r\nScreenshotPath " +
           std::string(SystemPaths::GetUserPicturesFolder().c_str()) +
           "\r\nSideBarsWidth 0\r\nTermsAndPrivacy -1\r\nTitleVolume 25\r\nUIQuality 2\r\nWindowHeight 600\r\n"
           "WindowMode 2\r\nWindowSavedPosition \r\nWindowTopmost 0\r\nWindowWidth 800\r\n";
}

class DeviceOptionsTest : public ::testing::Test {
protected:
    // The clock goes back to 1000 for each test, so the times worked out in the tests hold
    // whatever ran before. The folder is made here because some tests write the preferences file
    // before any DeviceOptions exists.
    void SetUp() override {
        core::SafeTime::ResetForTesting();
        g_nowMs = 1000;
        SystemTimer::SetTimeSourceForTesting(TestClock);
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
    }
    void TearDown() override {
        SystemTimer::SetTimeSourceForTesting(nullptr);
        core::SafeTime::ResetForTesting();
    }
    std::string FilePath() const { return m_folder / "Quellmark/preferences_client.dat"; }
    // Where an older client kept its packed file.
    std::string PackedPath() const { return m_folder / "torvik__preferences.dat"; }
    // Reads the disk anew on each call, so a test compares what is there now; keep a copy to
    // compare with later.
    std::string File() const { return test::ReadText(FilePath()); }

    tvk::test::ClientHome m_folder;
};

TEST_F(DeviceOptionsTest, WithoutAFileTheDefaultsAreWrittenAtOnceInNameOrder) {
    DeviceOptions options;
    // MainLogic has not run yet, so this write came from the constructor.
    EXPECT_EQ(File(), Defaults());
    EXPECT_EQ(options.GetDefaultWorldId(), -1);
    EXPECT_EQ(options.GetTitleVolume(), 25);
    EXPECT_EQ(options.GetCachedUserName(), "");
    EXPECT_EQ(options.GetWindowMode(), CLIENT_WINDOW_MODE_RESIZABLE);
}

TEST_F(DeviceOptionsTest, LinesOfTheFile) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;     // the option's text afterwards
        const char* logged;    // a line the reader logs, or null
    };
    // The number in brackets in a logged line is how many counted lines came before it. In
    // 'Unknown 5', 'Line', 'WindowMode 0' the first counts although its key is unknown, the second
    // has no separator and does not, so the third is reported with 1. A refused value leaves the
    // option as it was, which is its default in these rows.
    const Case cases[] = {
        {"CachedUserName ann\r\n", "CachedUserName", "ann", nullptr},
        // An opened quote that never closes takes the rest of the line.
        {"CachedUserName 'kim\n", "CachedUserName", "kim", nullptr},
        {"CachedUserName \"ann\" smith\n", "CachedUserName", "ann", nullptr},
        {"CachedUserName ''\n", "CachedUserName", "", "PREFS: No value specified for 'CachedUserName' (0)"},
        // A value keeps its blanks inside and at the end.
        {"ScreenshotPath  /srv/my shots/ \n", "ScreenshotPath", "/srv/my shots/ ", nullptr},
        {"HideUserName true\n", "HideUserName", "1", nullptr},
        {"HideUserName TRUE\n", "HideUserName", "0", "PREFS: Unable to set 'HideUserName' to 'TRUE' (0)"},
        {"Brightness 70\nBrightness\n", "Brightness", "70", nullptr},
        {"Brightness 70\nBrightness   \n", "Brightness", "70", nullptr},
        {"Brightness abc\n", "Brightness", "55", "PREFS: Unable to set 'Brightness' to 'abc' (0)"},
        // Keys are found whatever their case; a range clamps.
        {"windowwidth 700\n", "WindowWidth", "765", nullptr},
        {"TITLEVOLUME 250\n", "TitleVolume", "100", nullptr},
        {"WindowMode 3\n", "WindowMode", "2", "PREFS: Unable to set 'WindowMode' to '3' (0)"},
        // Counted: every line with a separator, with or without a value.
        {"Unknown 5\nLine\nWindowMode 0\n", "WindowMode", "2", "PREFS: Unable to set 'WindowMode' to '0' (1)"},
        {"Brightness  \nWindowMode 0\n", "WindowMode", "2", "PREFS: Unable to set 'WindowMode' to '0' (1)"},
        {"FpsLimit\t30\n", "FpsLimit", "30", nullptr},
        {"WindowSavedPosition AAAAAQ==\n", "WindowSavedPosition", "AAAAAQ==", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(test::WriteText(FilePath(), c.text));
        // Set up before the options are built, because the reader runs and logs inside the
        // constructor.
        test::LogCapture log;
        DeviceOptions options;
        EXPECT_EQ(options.GetOptionByName(c.key)->GetValueAsString(), c.value);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        // Holds for the rows with a refused value too: a bad line is logged and skipped, and the
        // rest of the file still counts as read.
        EXPECT_TRUE(log.Contains("PREFS: Init from file successful"));
    }
}

TEST_F(DeviceOptionsTest, TextValuesThatCouldNotBeReadBackAreRefusedOrQuoted) {
    DeviceOptions options;
    // The file has one line per option and no escapes. A line break would split the value, a
    // leading quote would be taken for quoting, and ' a'b' needs quotes for its leading blank but
    // holds one itself. All are refused, and the old value stays.
    for (const char* bad : {"a\nb", "a\rb", "'kim", "\"kim", " a'b"}) {
        options.SetCachedUserName(bad);
        EXPECT_EQ(options.GetCachedUserName(), "") << bad;
    }
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and test just 'a'.
    options.SetCachedUserName(std::string("a\0b", 3));
    EXPECT_EQ(options.GetCachedUserName(), "");
    // Leading blanks would be lost as separators, so the value is written inside quotes; the tab
    // below is kept the same way.
    options.SetCachedUserName("  kim ");
    options.SetScreenshotPath("\t/srv/shots");
    options.MainLogic();
    EXPECT_NE(File().find("CachedUserName '  kim '\r\n"), std::string::npos);
    // A second object reads the saved file, which shows that the quotes are taken off again and
    // the blanks survive.
    DeviceOptions reread;
    EXPECT_EQ(reread.GetCachedUserName(), "  kim ");
    EXPECT_EQ(reread.GetScreenshotPath(), "\t/srv/shots");
}

TEST_F(DeviceOptionsTest, AChangeIsSavedOnTheNextTickOnly) {
    ASSERT_TRUE(test::WriteText(FilePath(), "CachedUserName ann\nUnknown 5\n"));
    DeviceOptions options;
    // The first tick writes what was read; keys it does not know are gone.
    options.MainLogic();
    const std::string first = File();
    EXPECT_NE(first.find("CachedUserName ann\r\n"), std::string::npos);
    EXPECT_EQ(first.find("Unknown"), std::string::npos);

    // The options do not know that the file has been replaced. If the next tick wrote anything,
    // the marker would be gone.
    ASSERT_TRUE(test::WriteText(FilePath(), "marker"));
    options.MainLogic();
    EXPECT_EQ(File(), "marker") << "nothing changed, nothing written";

    // Two changes before one tick: both land in the same save.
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

TEST_F(DeviceOptionsTest, AFailedSaveStaysDirtyAndIsTriedAgainLater) {
    DeviceOptions options;
    // Settles the store first, so that the brightness set below is what makes it dirty.
    options.MainLogic();
    // A folder where the file should be makes every write fail.
    ASSERT_EQ(std::remove(FilePath().c_str()), 0);
    // The folder takes the file's name, and remains in the way until the rmdir further down.
    ASSERT_EQ(::mkdir(FilePath().c_str(), 0755), 0);
    options.SetBrightness(70);
    test::LogCapture log;
    options.MainLogic();
    EXPECT_TRUE(log.Contains("PREFS: ERROR - unable to save to file"));
    EXPECT_TRUE(options.IsDirty());
    ASSERT_EQ(::rmdir(FilePath().c_str()), 0);
    // The obstacle is gone but the clock has not moved since the failure, so the save is not tried
    // again yet.
    options.MainLogic();
    EXPECT_FALSE(test::PathExists(FilePath())) << "not on the very next tick";
    // One second after the failure the next tick tries again. The change was never dropped, so
    // Brightness 70 reaches the file without being set a second time.
    g_nowMs += 1000;
    options.MainLogic();
    EXPECT_FALSE(options.IsDirty());
    EXPECT_NE(File().find("Brightness 70\r\n"), std::string::npos);
}

// On a full disk the save tried once a second fails every time: said once,
// with the file and the reason; once a save has worked, the next failure is
// said again.
TEST_F(DeviceOptionsTest, SavesOnAFullDiskAreSaidOnceAndAgainAfterOneHasWorked) {
    // Stands in for the preferences folder, so it has to be there before the options write their
    // first file. Where it cannot be mounted the test is skipped, not failed.
    test::FullDisk disk(m_folder / "Quellmark");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    DeviceOptions options;
    options.MainLogic();
    // Removed before the disk is filled, so the old file's space is taken up as well.
    std::remove(FilePath().c_str());
    ASSERT_TRUE(disk.Fill());
    test::LogCapture log;
    const std::string said = "PREFS: ERROR - unable to save to file " + FilePath() + ": No space left on device";
    options.SetBrightness(70);
    // Each round ticks and then moves the clock one second, so a new try is due in every round:
    // thirty failures in all.
    for (int second = 0; second < 30; ++second) {
        options.MainLogic();
        g_nowMs += 1000;
    }
    // The first count covers error lines of any wording, the second the expected sentence, so
    // repeats in other words would be caught too.
    EXPECT_EQ(log.Count("[ERROR]["), 1u);
    EXPECT_EQ(log.Count(said), 1u);
    EXPECT_TRUE(options.IsDirty());

    disk.Free();
    // The loop's last step has already moved the clock past the wait, so this tick tries again
    // without a further step.
    options.MainLogic();
    EXPECT_FALSE(options.IsDirty());
    EXPECT_NE(File().find("Brightness 70\r\n"), std::string::npos);

    std::remove(FilePath().c_str());
    ASSERT_TRUE(disk.Fill());
    options.SetBrightness(71);
    // The save that worked ended the silence and the wait, so this failure is tried at once and
    // logged a second time.
    options.MainLogic();
    EXPECT_EQ(log.Count(said), 2u);
}

// A save that needs more room than a nearly full disk has leaves the file
// as it was (truncating it first lost it to a part of the new one); with
// room the new one is there, and nothing is left beside it either way.
TEST_F(DeviceOptionsTest, ASaveWithoutRoomLeavesTheOldFileWholeAndOneWithRoomReplacesIt) {
    test::FullDisk disk(m_folder / "Quellmark");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    DeviceOptions options;
    options.SetCachedUserName("ann");
    options.MainLogic();
    // Kept in memory to compare with the disk after the failed save.
    const std::string old = File();
    ASSERT_NE(old.find("CachedUserName ann\r\n"), std::string::npos);
    ASSERT_TRUE(disk.Fill());
    // Longer than the page the old file holds.
    const std::string longPath = "/pictures/" + std::string(6000, 'p');
    // The new text needs over 6000 bytes, so it cannot fit into space that the old file's
    // rewriting would free.
    options.SetScreenshotPath(longPath);
    options.MainLogic();
    EXPECT_TRUE(options.IsDirty());
    // Compared as a whole, so a shortened or half-replaced file would fail here.
    EXPECT_EQ(File(), old);
    EXPECT_FALSE(test::PathExists(FilePath() + ".tmp"));
    // A new object reads the file as the next start would, and finds the last save that worked.
    EXPECT_EQ(DeviceOptions().GetCachedUserName(), "ann");

    disk.Free();
    // The wait after the failure has to pass before the tick tries again; freeing the disk alone
    // is not enough.
    g_nowMs += 1000;
    options.MainLogic();
    EXPECT_FALSE(options.IsDirty());
    EXPECT_NE(File().find("ScreenshotPath " + longPath + "\r\n"), std::string::npos);
    EXPECT_FALSE(test::PathExists(FilePath() + ".tmp"));
}

TEST_F(DeviceOptionsTest, AWindowRecordLands500msLaterAndRewritesTheFileOnce) {
    DeviceOptions options;
    options.MainLogic();
    ASSERT_TRUE(test::WriteText(FilePath(), "marker"));
    const WindowSavedPosition first {{0, 0, 0, 1}};
    const WindowSavedPosition second {{0, 0, 0, 2}};
    // Due at 1500. The second record comes at 1300, takes the first one's place and starts the 500
    // ms again, so it is due at 1800.
    options.SetWindowSavedPosition(first);
    g_nowMs += 300;
    options.SetWindowSavedPosition(second);
    options.MainLogic();
    EXPECT_EQ(File(), "marker");
    // Now 1799: past the first record's time and one millisecond short of the second's, so still
    // nothing may be written.
    g_nowMs += 499;
    options.MainLogic();
    EXPECT_EQ(File(), "marker");
    g_nowMs += 1;
    options.MainLogic();
    // The second record lands at 1800 and the same tick saves it. The first one never reached the
    // option.
    EXPECT_EQ(options.GetWindowSavedPosition(), second);
    EXPECT_NE(File().find("WindowSavedPosition AAAAAg==\r\n"), std::string::npos);
    // A second marker shows that the landed record does not cause another write on the following
    // tick.
    ASSERT_TRUE(test::WriteText(FilePath(), "marker"));
    options.MainLogic();
    EXPECT_EQ(File(), "marker");
}

TEST_F(DeviceOptionsTest, GammaFollowsTheBrightness) {
    DeviceOptions options;
    // A straight line from 1.0 at brightness 0 to 0.5 at 100, that is 1 - brightness / 200. For 55
    // this gives 1 - 0.275 = 0.725.
    const std::pair<int32_t, float> cases[] = {{0, 1.0f}, {55, 0.725f}, {70, 0.65f}, {100, 0.5f}};
    for (const auto& [brightness, gamma] : cases) {
        options.SetBrightness(brightness);
        EXPECT_FLOAT_EQ(options.GetGamma(), gamma) << brightness;
    }
}

TEST_F(DeviceOptionsTest, ScriptIdsAndTheAntiAliasingLevels) {
    DeviceOptions options;
    for (int32_t id : {2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20})
        EXPECT_TRUE(options.IsSettingExposed(id)) << id;
    for (int32_t id : {1, 7, 8, 9, 18, 21}) EXPECT_FALSE(options.IsSettingExposed(id)) << id;
    // A value outside a range is accepted and clamped: the call returns true although 700 becomes
    // 765.
    EXPECT_TRUE(options.GetScriptOption(10)->SetValue(700));
    EXPECT_EQ(options.GetWindowWidth(), 765);
    // A value outside an enumeration is refused instead, and the window mode keeps its 2.
    EXPECT_FALSE(options.GetScriptOption(15)->SetValue(3));
    EXPECT_EQ(options.GetScriptOption(15)->GetValue(), 2);

    // The level is the power of two in the sample count: 8 is 2 to the 3rd, 16 is 2 to the 4th,
    // and 1 gives level 0.
    EXPECT_EQ(ClientConstants::MaxAntialisingLevelFor(8), 3);
    EXPECT_EQ(ClientConstants::MaxAntialisingLevelFor(1), 0);
    EXPECT_EQ(ClientConstants::MaxAntialisingLevelFor(16), 4);
}

std::vector<uint8_t> Version10() {
    std::vector<uint8_t> bytes = {0x0A, 0x00, 0x01, 0x02, 0x00};
    for (char c : std::string("kim")) bytes.push_back(uint8_t(c));
    bytes.insert(bytes.end(), {0x00, 0x01, 0x00});
    for (char c : std::string("/srv/shots")) bytes.push_back(uint8_t(c));
    bytes.insert(bytes.end(), {0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x2D});
    return bytes;
}

// The string is made from the byte range, so zero bytes inside the data do not cut it short.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return test::WriteText(path, std::string(bytes.begin(), bytes.end()));
}

TEST_F(DeviceOptionsTest, APackedFileIsReadOnceAndTheTextFileWritten) {
    // No text file exists yet, which is why the options turn to the packed one.
    ASSERT_TRUE(WriteBytes(PackedPath(), Version10()));
    {
        DeviceOptions options;
        EXPECT_TRUE(options.GetMuteTitleScreen());
        EXPECT_EQ(options.GetWindowMode(), CLIENT_WINDOW_MODE_RESIZABLE);
        EXPECT_EQ(options.GetCachedUserName(), "kim");
        EXPECT_TRUE(options.GetHideUserName());
        EXPECT_EQ(options.GetScreenshotPath(), "/srv/shots");
        EXPECT_EQ(options.GetBrightness(), 70);
        EXPECT_EQ(options.GetLastWorldId(), 301);
        // The values read from the packed file go into the text file on this tick.
        options.MainLogic();
    }
    EXPECT_NE(File().find("LastWorldId 301\r\n"), std::string::npos);
    // The text file is read from now on.
    ASSERT_TRUE(WriteBytes(PackedPath(), {0x0A}));
    // The packed file now holds a single byte and no name, so 'kim' can only have come from the
    // text file.
    DeviceOptions again;
    EXPECT_EQ(again.GetCachedUserName(), "kim");
}

TEST_F(DeviceOptionsTest, PackedFilesOfEachVersion) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool valid;
        const char* key;
        const char* value;
    };
    // A refused file changes nothing, even where its start could be read. The fourth row differs
    // from the third in one byte and is invalid, and the switch that the third row turns on stays
    // at its default 0. The key names the one option looked at after the read.
    const Case cases[] = {
        {{0x01, 0x00}, true, "MuteTitleScreen", "0"},
        {{0x02, 0x00, 0x01}, true, "MuteTitleScreen", "1"},
        // Version 3: the count and its groups of eight, nothing else.
        {{0x03, 0x00, 0x01, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}, true, "MuteTitleScreen", "1"},
        {{0x03, 0x00, 0x01, 0x02, 1, 2, 3, 4, 5, 6, 7, 8}, false, "MuteTitleScreen", "0"},
        {{0x03, 0x00, 0x01, 0xFF}, false, "MuteTitleScreen", "0"},
        {{0x04, 0x00, 0x00, 0x01, 0x00}, true, "WindowMode", "1"},
        {{0x04, 0x00, 0x00, 0x05, 0x00}, true, "WindowMode", "2"},
        {{0x05, 0x00, 0x00, 0x01, 0x00, 'k', 0xE9, 0x00}, true, "CachedUserName", "k\xC3\xA9"},
        {{0x05, 0x00, 0x00, 0x01, 0x00, 'k', 'i', 'm'}, false, "CachedUserName", ""},
        {{0x09, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0, 0, 0}, true, "Brightness", "0"},
        {{0x09, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0, 0}, false, "Brightness", "55"},
        {{0x0B, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0, 0, 0, 0, 0, 0, 1, 0x01}, true,
         "UIQuality", "1"},
        {{0x0C, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0, 0, 0, 0, 0, 0, 1, 0x07, 0x04}, true,
         "TermsAndPrivacy", "4"},
        {{0x0C, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0, 0, 0, 0, 0, 0, 1, 0x07}, false,
         "TermsAndPrivacy", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.bytes.size()));
        // The row before left a file of defaults behind. Without it the constructor writes the
        // defaults anew, and each row starts from the same values.
        std::remove(FilePath().c_str());
        DeviceOptions options;
        // Starts after the constructor, so the lines searched below come from the direct call
        // alone.
        test::LogCapture log;
        EXPECT_EQ(options.InitFromLegacyFormat(c.bytes), c.valid);
        EXPECT_EQ(options.GetOptionByName(c.key)->GetValueAsString(), c.value);
        // The success line must be there for a valid file and missing for a refused one.
        EXPECT_EQ(log.Contains("PREFS: Init from legacy format successful"), c.valid);
    }
}

TEST_F(DeviceOptionsTest, AnEmptyPackedFileIsInvalidAndTheDefaultsAreWritten) {
    ASSERT_TRUE(WriteBytes(PackedPath(), {}));
    test::LogCapture log;
    DeviceOptions options;
    EXPECT_TRUE(log.Contains("Invalid legacy packet passed in."));
    // The result is the same file as with no packed file at all, so a damaged one does not stop
    // the start.
    EXPECT_EQ(File(), Defaults());
}

TEST_F(DeviceOptionsTest, TheStartupInstanceServesOnlyTheWindowsPositionAndSize) {
    ASSERT_TRUE(test::WriteText(FilePath(), "Brightness 70\nWindowSavedPosition AAAAAQ==\nWindowWidth 1000\n"
                                            "Other  x y\nNoValue\nBlank \n"));
    {
        // The start-up object reads the same file. The height has no line in it, so it is served
        // from the default 600.
        DeviceOptions startup(true);
        EXPECT_EQ(startup.GetWindowSavedPosition(), (WindowSavedPosition {{0, 0, 0, 1}}));
        EXPECT_EQ(startup.GetWindowWidth(), 1000);
        EXPECT_EQ(startup.GetWindowHeight(), 600);
        // The death test runs the call in a child process, so the object here goes on unharmed.
        // The pattern is a regular expression, hence the escaped bars and brackets of the
        // assertion's text.
        EXPECT_DEATH(startup.GetBrightness(), "!m_isStartup \\|\\| IsStartupOption\\(pOption->GetName\\(\\)\\)");
        startup.SetWindowSavedPosition({{0, 0, 0, 2}});
        g_nowMs += 500;
        startup.MainLogic();
    }
    // The other keys' lines are kept as they were, after the start-up keys.
    EXPECT_EQ(File(), "WindowHeight 600\r\nWindowSavedPosition AAAAAg==\r\nWindowWidth 1000\r\nBrightness 70\r\n"
                      "Other  x y\r\n");
    // The start-up object is gone by now. The full one reads what it left and finds both the
    // untouched brightness and the moved window.
    DeviceOptions full;
    EXPECT_EQ(full.GetBrightness(), 70);
    EXPECT_EQ(full.GetWindowSavedPosition(), (WindowSavedPosition {{0, 0, 0, 2}}));
}

}  // namespace
}  // namespace tvk::quellmark::option
