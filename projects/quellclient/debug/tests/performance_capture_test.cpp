// "perfcapture" on a client in game: its sub-commands and their texts, a
// timed capture that samples on the client's own scheduled ticks and stops
// itself, the file it leaves, and the frame time of a client that has not
// counted a frame yet.
#include "quellclient/debug/performance_capture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "file_test_folder.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"

namespace tvk::quellmark::debug {
namespace {

// Every test here gets its own in-game client, temporary folder and capture. Commands go in
// through Command, time passes in TickUntilStopped, and results are read from the returned text,
// the client's console history or the data file.
class PerformanceCaptureTest : public ::tvk::test::InGameClientTest {
protected:
    void SetUp() override {
        ::tvk::test::InGameClientTest::SetUp();
        // Built after the base SetUp because it needs the running client. Folder() is only a path
        // under the temporary root; nothing here creates it, and the clear test relies on it being
        // absent until the first start.
        m_capture = std::make_unique<PerformanceCapture>(client(), Filename(Folder()), 0,
                                                         PerformanceCapture::DEFAULT_INTERVAL_MS);
    }
    void TearDown() override {
        // The capture was built on the client, so it goes before the base class takes the client
        // down.
        m_capture.reset();
        ::tvk::test::InGameClientTest::TearDown();
    }
    std::string Folder() const { return m_root / "PerformanceData"; }
    std::string DataFile() const { return Folder() + "/PerformanceData.txt"; }
    // Takes the words after "perfcapture", so an empty list stands for the bare command. The
    // return value is just the output string; lines the command prints go to the console history
    // and are checked with Printed.
    std::string Command(std::initializer_list<const char*> words) {
        console::CommandArgs args;
        for (const char* word : words) args.push_back(StringView(word));
        std::string output;
        m_capture->DoCommand(args, output);
        return output;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const auto& history = client().GetOwnConsole().GetMessageHistory();
        for (size_t i = 0; i < history.size(); ++i) lines.emplace_back(history[i].m_text.c_str());
        return lines;
    }
    // Compares whole lines against the full history, so a line left by an earlier command in the
    // same test also counts.
    bool Printed(const std::string& text) {
        for (const std::string& line : Lines()) {
            if (line == text) return true;
        }
        return false;
    }
    // The client's ticks, 10 ms apart on the test clock, until the capture
    // ends or the span runs out.
    void TickUntilStopped(int maxMs) {
        // Each pass runs the scheduled functions and then moves the clock by 10 ms. The maxMs
        // bound lets a capture that fails to end show up as a failed expectation instead of an
        // endless loop.
        for (int waited = 0; waited < maxMs && m_capture->IsCapturing(); waited += 10) {
            client().GetMainStates().GetScheduledFunctions().Execute();
            s_nowMs += 10;
        }
    }

    test::TempFolder m_root;
    std::unique_ptr<PerformanceCapture> m_capture;
};

TEST_F(PerformanceCaptureTest, HelpAndUnknownSubCommands) {
    EXPECT_EQ(Command({}), "Successful perfcapture help command!");
    EXPECT_TRUE(Printed("perfcapture stop : Stop logging and flushes data to disk."));
    EXPECT_EQ(Command({"help"}), "Successful perfcapture help command!");
    EXPECT_EQ(Command({"bogus"}), "Don't recognize command bogus");
    EXPECT_TRUE(Printed("perfcapture clear : Delete the logfile and its folder"));
}

TEST_F(PerformanceCaptureTest, StartArguments) {
    struct Case {
        // The arrays behind these lists live as long as the cases array because the rows are
        // aggregate-initialised. Giving Case a constructor that takes the list would leave it
        // dangling.
        std::initializer_list<const char*> words;
        const char* output;
        bool starts;
    };
    // Text that is no number falls back to the default, forever or 500 ms, and a leading plus is
    // accepted. A negative duration, or an interval of zero or less, is refused with an empty
    // output and no capture.
    const Case cases[] = {
        {{"start"}, "Successful perfcapture start command, duration will be forever and interval will be 500ms!", true},
        {{"start", "2000", "250"},
         "Successful perfcapture start command, duration will be 2000ms and interval will be 250ms!", true},
        {{"start", "abc"}, "Successful perfcapture start command, duration will be forever and interval will be 500ms!",
         true},
        {{"start", "+100", "x"},
         "Successful perfcapture start command, duration will be 100ms and interval will be 500ms!", true},
        {{"start", "-1"}, "", false},
        {{"start", "100", "0"}, "", false},
        {{"start", "100", "-20"}, "", false},
    };
    for (const Case& c : cases) {
        // Ends the capture of the row before, so that IsCapturing below speaks for this row alone.
        Command({"stop"});
        EXPECT_EQ(Command(c.words), c.output);
        EXPECT_EQ(m_capture->IsCapturing(), c.starts) << c.output;
    }
}

// Duration 1000, interval 300: samples on the client's ticks, ends on its
// own, and the file holds the header and every sample.
TEST_F(PerformanceCaptureTest, ATimedCaptureStopsItselfAndWritesItsSamples) {
    Command({"start", "1000", "300"});
    ASSERT_TRUE(m_capture->IsCapturing());
    // The capture is the one scheduled function in this client, so the count can go from 1 while
    // it runs to 0 once it has ended.
    EXPECT_EQ(client().GetMainStates().GetScheduledFunctions().GetCount(), 1u);
    TickUntilStopped(10000);
    EXPECT_FALSE(m_capture->IsCapturing());
    EXPECT_TRUE(Printed("PerformanceData Capture now stopped!"));
    EXPECT_EQ(client().GetMainStates().GetScheduledFunctions().GetCount(), 0u) << "the ended capture leaves the client's ticks";

    const std::string text = test::ReadText(DataFile());
    EXPECT_NE(text.find("\nQuellClient Perf Log Starting at ["), std::string::npos) << text;
    EXPECT_NE(text.find("]\nElapsed time, FPS, frametime(ms), triangle count,NPC number\n"), std::string::npos);
    // Four intervals of 300 ms use up 1000 ms.
    size_t samples = 0;
    // Sample lines begin with the elapsed time, while the header's bracket follows "Starting at "
    // on the same line and is not counted. Searching again from at + 1 steps past the match just
    // found.
    for (size_t at = text.find("\n[0h:0m:"); at != std::string::npos; at = text.find("\n[0h:0m:", at + 1)) ++samples;
    EXPECT_EQ(samples, 4u) << text;
    // No frame counted in the test client: rate 0 and frame time 0.
    EXPECT_NE(text.find("ms], 0.000000, 0, 0, 0\n"), std::string::npos) << text;
}

TEST_F(PerformanceCaptureTest, AStartOverPendingSamplesWritesThemFirst) {
    // No tick runs in this test. The two direct calls below leave samples pending, which the
    // second start has to write out before its own header.
    Command({"start", "0", "1"});
    m_capture->PerfCaptureStart();
    m_capture->PerfCaptureStart();
    Command({"start"});
    EXPECT_TRUE(m_capture->GetPendingData().m_elapsed.empty());
    const std::string text = test::ReadText(DataFile());
    const size_t second = text.rfind("QuellClient Perf Log Starting at");
    // This finds the first sample and the line above finds the last header. Samples written after
    // the second header would give the larger position, and samples that were dropped would give
    // npos.
    const size_t sample = text.find("ms], ");
    ASSERT_NE(sample, std::string::npos) << text;
    EXPECT_LT(sample, second) << "the first capture's samples come before the second header";
}

TEST_F(PerformanceCaptureTest, ClearRemovesTheFileAndFolder) {
    {
        // Clearing with no folder still reports success, so the log line is what tells this case
        // from a real deletion.
        test::LogCapture log;
        EXPECT_EQ(Command({"clear"}), "Successful perfcapture clear command!");
        EXPECT_TRUE(log.Contains("perfDataDir not exist!"));
    }
    // A start and a stop with no tick between them are enough to leave a file, which gives the
    // second clear something to delete.
    Command({"start"});
    Command({"stop"});
    ASSERT_TRUE(test::PathExists(DataFile()));
    EXPECT_EQ(Command({"clear"}), "Successful perfcapture clear command!");
    EXPECT_TRUE(Printed("Delete the performance data file successfully!"));
    EXPECT_FALSE(test::PathExists(Folder()));
    // The next start makes both again.
    Command({"start"});
    EXPECT_TRUE(test::PathExists(DataFile()));
}

TEST(PerformanceCaptureValues, FrameTimeAndElapsedText) {
    // Rates that give no usable frame time yield 0: zero, negative, NaN and infinity. So does
    // 1e-30, where 1000 / rate is about 1e33 and far too large for the integer result.
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(0.0f), 0u);
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(-3.0f), 0u);
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(std::numeric_limits<float>::infinity()), 0u);
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(1e-30f), 0u);
    // The result is whole milliseconds, cut and not rounded: 1000 / 60 is 16.67 and gives 16.
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(60.0f), 16u);
    EXPECT_EQ(PerformanceCapture::FrameTimeOf(0.5f), 2000u);
    EXPECT_EQ(PerformanceCapture::FormatElapsed(0), "[0h:0m:0s:0ms]");
    // 3723004 ms is 3600000 + 2 * 60000 + 3 * 1000 + 4, and the parts are printed without padding.
    EXPECT_EQ(PerformanceCapture::FormatElapsed(3723004), "[1h:2m:3s:4ms]");
}

}  // namespace
}  // namespace tvk::quellmark::debug
