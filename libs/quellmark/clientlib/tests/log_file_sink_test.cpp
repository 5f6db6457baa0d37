// The per-run log file: rotation to at most five, unique names for runs in
// the same moment, lines written with secrets masked.
#include "quellmark/clientlib/log/log_file_sink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "file_test_folder.h"
#include "log_capture.h"

namespace tvk::quellmark {
namespace {

// Sets the access and modification times, so that a file's age comes from the test and not from
// how fast the files were written. A failed ASSERT_EQ leaves only this helper, not the calling
// test.
void Age(const std::string& path, time_t when) {
    utimbuf times {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

size_t CountFiles(const std::string& folder) { return Filename(folder).GetAllFiles().size(); }

TEST(LogFileSink, WithFourLogsANewOneIsAdded) {
    test::TempFolder folder;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(test::WriteText(folder / ("old" + std::to_string(i) + ".txt"), "x"));
    const Filename chosen = LogFileSink::ChooseLogFile(Filename(folder.Path()), "2024-03-07_14-05-09-123");
    EXPECT_EQ(chosen, Filename(folder / "2024-03-07_14-05-09-123.txt"));
    // Choosing only yields a name: the count is still four because the file is not created yet.
    EXPECT_EQ(CountFiles(folder.Path()), 4u);
}

TEST(LogFileSink, WithFiveLogsTheOldestBecomesTheNewOneAndIsEmptied) {
    test::TempFolder folder;
    for (int i = 0; i < 5; ++i) {
        const std::string path = folder / ("old" + std::to_string(i) + ".txt");
        ASSERT_TRUE(test::WriteText(path, "line of run " + std::to_string(i)));
        // old2 gets the base time and the others are 1000 to 1004 seconds younger. The oldest sits
        // in the middle, so picking by first or last name would fail.
        Age(path, 1'700'000'000 + (i == 2 ? 0 : 1000 + i));
    }
    const Filename chosen = LogFileSink::ChooseLogFile(Filename(folder.Path()), "new");
    // Still five files while old2.txt is gone, and no sink has opened anything yet: the oldest
    // file itself has taken the new name. Its old line must be gone once SetLogFile has run.
    EXPECT_EQ(CountFiles(folder.Path()), 5u);
    EXPECT_FALSE(test::PathExists(folder / "old2.txt"));
    LogFileSink sink;
    sink.SetLogFile(chosen);
    EXPECT_TRUE(sink.HasFile());
    EXPECT_EQ(test::ReadText(chosen.c_str()), "");
    EXPECT_EQ(CountFiles(folder.Path()), 5u);
}

TEST(LogFileSink, TwoRunsInTheSameMomentGetTwoFiles) {
    test::TempFolder folder;
    const Filename first = LogFileSink::ChooseLogFile(Filename(folder.Path()), "same");
    LogFileSink a;
    // The first file must exist before the second choice, since a name counts as taken only
    // through a file in the folder.
    a.SetLogFile(first);
    a.Write(logger::LogString("first run"), logger::LOGLEVEL_INFO);
    const Filename second = LogFileSink::ChooseLogFile(Filename(folder.Path()), "same");
    EXPECT_NE(first, second);
    EXPECT_EQ(second, Filename(folder / "same_2.txt"));
    LogFileSink b;
    b.SetLogFile(second);
    // Read while the first sink is still open, so a written line must reach the file at once;
    // opening the second sink must not touch it either.
    EXPECT_EQ(test::ReadText(first.c_str()), "first run\n");
}

TEST(LogFileSink, AFolderThatCannotBeMadeGivesNoFile) {
    test::TempFolder folder;
    // A plain file stands where the parent folder would be, so the log folder cannot be created
    // and the chosen name is empty.
    ASSERT_TRUE(test::WriteText(folder / "file", "not a folder"));
    test::LogCapture log;
    EXPECT_TRUE(LogFileSink::ChooseLogFile(Filename(folder / "file/logs"), "x").IsEmpty());
    EXPECT_TRUE(log.Contains("Error creating log directory at " + folder / "file/logs"));
}

TEST(LogFileSink, LinesAreWrittenWithSecretsMaskedAndDroppedWithoutAFile) {
    test::TempFolder folder;
    LogFileSink sink;
    sink.Write(logger::LogString("nowhere"), logger::LOGLEVEL_INFO);  // no file: dropped
    {
        test::LogCapture log;
        // A failed open leaves the sink without a file but usable: the same sink gets a working
        // path below.
        sink.SetLogFile(Filename(folder / "missing/dir/log.txt"));
        EXPECT_FALSE(sink.HasFile());
        EXPECT_TRUE(log.Contains("Could not open " + folder / "missing/dir/log.txt"));
    }
    const std::string path = folder / "log.txt";
    sink.SetLogFile(Filename(path));
    sink.Write(logger::LogString("plain line"), logger::LOGLEVEL_INFO);
    // Only the secret value may disappear; the address up to the question mark has to stay
    // readable in the log.
    sink.Write(logger::LogString("fetching https://host/jav_config.ws?session=abc123&m=1"), logger::LOGLEVEL_INFO);
    sink.Write(logger::LogString("token=s3cr3tvalue"), logger::LOGLEVEL_INFO);
    const std::string text = test::ReadText(path);
    EXPECT_NE(text.find("plain line\n"), std::string::npos);
    EXPECT_EQ(text.find("abc123"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cr3tvalue"), std::string::npos) << text;
    EXPECT_NE(text.find("https://host/jav_config.ws?"), std::string::npos) << text;
}

}  // namespace
}  // namespace tvk::quellmark
