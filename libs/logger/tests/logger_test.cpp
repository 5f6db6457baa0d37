/*
 * Tests the logger from level filters to finished lines, largely with a logger made for the test
 * and a sink that keeps what it is given. A test logs, then takes the lines, which empties the
 * sink, so the next take shows only what came since. Thresholds are changed directly in the stream
 * map the logger hands out. Messages logged once are remembered per thread, so tests that need an
 * empty memory start a new thread. Tests of the static streams and the log macros work on the
 * default logger, which the whole program shares, and read it through a capture.
 */
#include "logger/logger.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"
#include "logger/debug_output.h"

namespace {

using namespace tvk::logger;

struct Written {
    std::string line;
    LogLevel level;
};

// Keeps copies of the lines it is given. The lock is needed because some tests log from a second
// thread.
class RecordingSink final : public Sink {
public:
    void Write(const LogString& line, LogLevel level) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.push_back({std::string(line.c_str(), line.size()), level});
    }
    // Hands over what has been written so far and leaves the sink empty. Tests rely on this to
    // check one call at a time.
    std::vector<Written> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Written> out;
        out.swap(m_written);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<Written> m_written;
};

// A logger of its own with the uncategorised stream at DEBUG, as the default
// logger has after static initialisation.
struct OwnLogger {
    // Declared before the logger because members are initialised in this order and the logger's
    // initialiser uses the sink.
    tvk::shared_ptr<RecordingSink> sink = tvk::make_shared<RecordingSink>();
    Logger logger{SinkPtr(sink)};
    OwnLogger() {
        // Without this registration the logger would drop the lines logged without a stream.
        logger.RegisterStream(LOGGER_UNCATEGORISED.GetName().c_str(), LOGGER_UNCATEGORISED.GetGroup().c_str(),
                              LOGLEVEL_DEBUG);
        // A fixed tag lets tests compare the text after the level exactly, whatever the thread is
        // called.
        logger.SetLoggingIdentifier([](ThreadTagString& out) { out = "[T]"; });
    }
};

TEST(LogLevels, NamesAndDebugOutputLevels) {
    struct Case {
        int level;
        const char* name;
        int debugOutput;
    };
    const Case cases[] = {{0, "none", 0},   {1, "FATAL ERROR", 4}, {2, "ERROR", 3},  {3, "WARN", 2},
                          {4, "PERF", 2},   {5, "INFO", 0},        {6, "TRACE", 0},  {7, "PRINTF", 0},
                          {8, "DEBUG", 1},  {9, "", 0},            {-1, "", 0}};
    // The last two cases lie just outside the range 0 to 8 and must give an empty name and output
    // level 0.
    for (const Case& c : cases) {
        EXPECT_STREQ(LogLevel2String(c.level), c.name) << c.level;
        EXPECT_EQ(GetDebugOutputLevel(c.level), c.debugOutput) << c.level;
    }
}

TEST(Logger, FiltersByLevelAgainstLoggerAndUncategorisedThreshold) {
    OwnLogger own;
    struct Case {
        int level;
        bool written;
    };
    // A line is written when its level number is not above the threshold: 8 equals DEBUG and
    // passes, 9 does not. Level 0 passes as well.
    const Case cases[] = {{8, true}, {9, false}, {1, true}, {0, true}};
    for (const Case& c : cases) {
        own.logger.Log(false, static_cast<LogLevel>(c.level), "f.cpp", 1, "level %d", c.level);
        EXPECT_EQ(own.sink->Take().size(), c.written ? 1u : 0u) << c.level;
    }

    // Writes the threshold straight into the map, which takes effect on the next call: INFO is 5,
    // above WARN at 3, so it is dropped, while WARN itself still passes.
    own.logger.GetLogStreams()[LOGGER_UNCATEGORISED.GetGroup()][LOGGER_UNCATEGORISED.GetName()] = LOGLEVEL_WARN;
    own.logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "info");
    EXPECT_TRUE(own.sink->Take().empty());
    own.logger.Log(false, LOGLEVEL_WARN, "f.cpp", 1, "warn");
    EXPECT_EQ(own.sink->Take().size(), 1u);
    // LogVA looks only at the logger's own threshold.
    auto viaVA = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        own.logger.LogVA(false, LOGLEVEL_INFO, "f.cpp", 1, format, args);
        va_end(args);
    };
    viaVA("info %d", 3);
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].line.find("[INFO][T] info 3"), std::string::npos);
}

// Only ERROR is rewritten; WARN and FATAL keep their level under the same setting. The new level
// is put in before the thresholds are looked at: ERROR is 2 and would pass a threshold of 3, but
// as INFO it is 5, so the two Log forms drop it and two of the four lines remain.
TEST(Logger, ErrorsWrittenAsAnotherLevelGoThroughThatLevelsFilters) {
    OwnLogger own;
    own.logger.RegisterStream("Routing", "Scene", LOGLEVEL_DEBUG);
    auto viaVA = [&](LogLevel level, const char* format, ...) {
        va_list args;
        va_start(args, format);
        own.logger.LogVA(false, level, "f.cpp", 1, format, args);
        va_end(args);
    };
    // Every form of the call, each at ERROR and at a neighbouring level.
    const auto logAll = [&](LogLevel level) {
        own.logger.Log(false, level, "f.cpp", 1, "plain");
        own.logger.Log(false, LOGGER_ROUTE, level, "f.cpp", 1, "stream");
        viaVA(level, "va");
        own.logger.LogMsg(false, level, "f.cpp", 1, LogString("msg"));
    };
    struct Case {
        LogLevel errorsAs;
        LogLevel threshold;  // the uncategorised and the stream's
        LogLevel called;
        size_t written;
        LogLevel writtenAs;
        const char* tag;
    };
    const Case cases[] = {
        {LOGLEVEL_ERROR, LOGLEVEL_DEBUG, LOGLEVEL_ERROR, 4, LOGLEVEL_ERROR, "[ERROR][T]"},
        {LOGLEVEL_INFO, LOGLEVEL_DEBUG, LOGLEVEL_ERROR, 4, LOGLEVEL_INFO, "[INFO][T]"},
        {LOGLEVEL_INFO, LOGLEVEL_DEBUG, LOGLEVEL_WARN, 4, LOGLEVEL_WARN, "[WARN][T]"},
        {LOGLEVEL_INFO, LOGLEVEL_DEBUG, LOGLEVEL_FATAL, 4, LOGLEVEL_FATAL, "[FATAL ERROR][T]"},
        // Below the threshold as INFO: only LogVA and LogMsg, which look at
        // no stream's threshold, still write.
        {LOGLEVEL_INFO, LOGLEVEL_WARN, LOGLEVEL_ERROR, 2, LOGLEVEL_INFO, "[INFO][T]"},
        {LOGLEVEL_ERROR, LOGLEVEL_WARN, LOGLEVEL_ERROR, 4, LOGLEVEL_ERROR, "[ERROR][T]"},
    };
    // One logger serves all cases, so the setting and both thresholds are set anew in each round
    // and the sink is emptied by the take.
    for (const Case& c : cases) {
        own.logger.WriteErrorsAs(c.errorsAs);
        own.logger.GetLogStreams()[LOGGER_UNCATEGORISED.GetGroup()][LOGGER_UNCATEGORISED.GetName()] = c.threshold;
        own.logger.GetLogStreams()[StreamNameString("Scene")][StreamNameString("Routing")] = c.threshold;
        logAll(c.called);
        const std::vector<Written> written = own.sink->Take();
        // Names the case in the failure text, as the checks below are the same lines for all of
        // them.
        SCOPED_TRACE(std::string(LogLevel2String(c.called)) + " written as " + LogLevel2String(c.errorsAs));
        ASSERT_EQ(written.size(), c.written);
        for (const Written& w : written) {
            EXPECT_EQ(w.level, c.writtenAs);
            EXPECT_NE(w.line.find(c.tag), std::string::npos) << w.line;
        }
    }
}

TEST(Logger, UnregisteredUncategorisedStreamDropsWithoutPinningItsThreshold) {
    auto sink = tvk::make_shared<RecordingSink>();
    Logger logger{SinkPtr(sink)};
    logger.Log(false, LOGLEVEL_ERROR, "f.cpp", 1, "too early");
    EXPECT_TRUE(sink->Take().empty());
    // Looking up the missing stream must not create it. An entry made by the lookup would hold a
    // threshold nobody asked for, and the registration below would then count as a duplicate and
    // be refused.
    EXPECT_TRUE(logger.GetLogStreams().empty());

    // The stream registering afterwards still gets the threshold it asks for.
    tvk::test::LogCapture capture;
    // The leading blank belongs to the name: LOGGER_UNCATEGORISED carries it too, and the logger
    // finds the entry by the exact text.
    logger.RegisterStream(" Uncategorised", " Uncategorised", LOGLEVEL_DEBUG);
    EXPECT_FALSE(capture.Contains("already contains"));
    logger.Log(false, LOGLEVEL_DEBUG, "f.cpp", 1, "later");
    EXPECT_EQ(sink->Take().size(), 1u);
}

// At this level the line carries no source tag, time, level or thread tag, so the whole line can
// be compared.
TEST(Logger, PrintfLevelIsWrittenExactlyAsFormatted) {
    OwnLogger own;
    own.logger.Log(false, LOGLEVEL_PRINTF, "dir/f.cpp", 3, "plain %s %d%%", "text", 50);
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].line, "plain text 50%");
    EXPECT_EQ(written[0].level, LOGLEVEL_PRINTF);
}

TEST(Logger, LineFormat) {
    OwnLogger own;
    // The two clock readings bracket the call, so the time in the line can be checked without a
    // fixed tolerance.
    const auto before = std::chrono::system_clock::now();
    own.logger.Log(false, LOGLEVEL_WARN, "/src/scene/Scene.cpp", 42, "walk %s", "blocked");
    const auto after = std::chrono::system_clock::now();
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 1u);
    const std::string& line = written[0].line;

    // "Scene.cpp(42):" is 14 characters, padded to 37, then one blank.
    const std::string head = "Scene.cpp(42):" + std::string(23, ' ') + " ";
    const std::string tail = " [WARN][T] walk blocked";
    // The stamp is 23 characters: 10 for the date, a blank, and 12 for the time with milliseconds.
    // With the total fixed, head, stamp and tail leave no room for anything else.
    ASSERT_EQ(line.size(), head.size() + 23 + tail.size()) << line;
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.substr(head.size() + 23), tail);
    const std::string stamp = line.substr(head.size(), 23);
    const std::string shape = "DD/DD/DDDD DD:DD:DD.DDD";
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'D') {
            // The cast is needed because isdigit is undefined for negative values, which a plain
            // char may hold.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << stamp;
        } else {
            EXPECT_EQ(stamp[i], shape[i]) << stamp;
        }
    }

    std::tm tm {};
    int ms = 0;
    ASSERT_EQ(std::sscanf(stamp.c_str(), "%d/%d/%d %d:%d:%d.%d", &tm.tm_mday, &tm.tm_mon, &tm.tm_year, &tm.tm_hour,
                          &tm.tm_min, &tm.tm_sec, &ms),
              7);
    // The stamp counts months from 1 and writes the year in full, while tm counts months from 0
    // and years from 1900.
    tm.tm_mon -= 1;
    tm.tm_year -= 1900;
    // A negative value lets mktime work out whether daylight saving applies; 0 would put the
    // result an hour off in summer.
    tm.tm_isdst = -1;
    const auto parsed = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
    // Local time, milliseconds truncated: the stamp lies within the call.
    EXPECT_GE(parsed, std::chrono::floor<std::chrono::milliseconds>(before));
    EXPECT_LE(parsed, after);
}

TEST(Logger, SourceTagUsesBaseNameAfterLastSeparator) {
    struct Case {
        const char* path;
        const char* tag;
    };
    // The last separator of either kind decides, even when both occur in one path. A path that
    // ends in a separator leaves an empty name, so the tag is just "(5):".
    const Case cases[] = {
        {"a/b/c.cpp", "c.cpp(5):"},     {"a/b\\c.cpp", "c.cpp(5):"},    {"a\\b/c.cpp", "c.cpp(5):"},
        {"c.cpp", "c.cpp(5):"},         {"C:\\x\\y.cpp", "y.cpp(5):"},  {"dir/", "(5):"},
    };
    OwnLogger own;
    for (const Case& c : cases) {
        own.logger.Log(false, LOGLEVEL_INFO, c.path, 5, "x");
        auto written = own.sink->Take();
        ASSERT_EQ(written.size(), 1u);
        std::string expected = c.tag;
        // "c.cpp(5):" has 9 characters, so 28 blanks bring it to 37, and the one added after that
        // makes the 38 compared below.
        expected.resize(37, ' ');
        expected += ' ';
        EXPECT_EQ(written[0].line.substr(0, 38), expected) << c.path;
    }
}

TEST(Logger, LongSourceTagIsWrittenWholeThenOneBlank) {
    OwnLogger own;
    const std::string file = "a_very_long_source_file_name_for_logging.cpp";  // 44 characters
    own.logger.Log(false, LOGLEVEL_INFO, ("dir/" + file).c_str(), 1234, "x");
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 1u);
    // The file name's 44 characters and the 7 of "(1234):" make 51, past the padding width of 37,
    // so no padding is added and nothing is cut.
    const std::string tag = file + "(1234):";
    EXPECT_EQ(written[0].line.substr(0, tag.size() + 1), tag + " ");
    // A digit straight after the single blank is the start of the time stamp.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(written[0].line[tag.size() + 1])));
}

TEST(Logger, LongMessageIsNotCut) {
    OwnLogger own;
    const std::string text(5000, 'q');
    own.logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "%s!", text.c_str());
    own.logger.Log(false, LOGLEVEL_PRINTF, "f.cpp", 1, "%s!", text.c_str());
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0].line.find(text + "!"), std::string::npos);
    // The last 5001 characters are the 5000 letters and the exclamation mark, so nothing follows
    // the message either.
    EXPECT_EQ(written[0].line.substr(written[0].line.size() - 5001), text + "!");
    EXPECT_EQ(written[1].line, text + "!");
}

TEST(Logger, TraceLineCarriesTitledCallStack) {
    OwnLogger own;
    own.logger.Log(false, LOGLEVEL_TRACE, "t.cpp", 1, "where");
    own.logger.Log(false, LOGLEVEL_INFO, "t.cpp", 1, "plain");
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 2u);
    const std::string& line = written[0].line;
    const size_t at = line.find("[TRACE][T] where\n,-- callstack");
    ASSERT_NE(at, std::string::npos) << line;
    const size_t titleStart = line.find('\n') + 1;
    const std::string title = line.substr(titleStart, line.find('\n', titleStart) - titleStart);
    EXPECT_NE(title.find("): TRACE --"), std::string::npos) << title;
    // Offset 8 in "): TRACE --" is the blank before the dashes. That it is the last character
    // other than a dash shows that the title ends there.
    EXPECT_EQ(title.find_last_not_of('-'), title.find("): TRACE --") + 8) << title;
    // One newline ends the message and one the title, so more than two means that at least one
    // frame is listed.
    EXPECT_GT(std::count(line.begin(), line.end(), '\n'), 2);
    EXPECT_EQ(written[1].line.find('\n'), std::string::npos);
}

// The stack of a TRACE line leaves out the logger's own frames: it starts at
// the function that called a Log form (here the test body, whose name is not
// exported, so its frame shows as a bare address), and for LogMsg, as for
// the Log forms, two frames above the line's building (LogMsg and its caller).
TEST(Logger, TraceStackStartsAboveTheLogger) {
    OwnLogger own;
    // The form with a stream needs its stream registered in this logger; otherwise it would assert
    // and write nothing.
    own.logger.RegisterStream("Routing", "Scene", LOGLEVEL_DEBUG);
    struct Case {
        const char* form;
        bool startsInTestBody;
    };
    const Case cases[] = {{"Log", true}, {"Log with a stream", true}, {"LogVA", true}, {"LogMsg", false}};
    auto viaVA = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        own.logger.LogVA(false, LOGLEVEL_TRACE, "t.cpp", 1, format, args);
        va_end(args);
    };
    for (const Case& c : cases) {
        const std::string form = c.form;
        if (form == "Log") {
            own.logger.Log(false, LOGLEVEL_TRACE, "t.cpp", 1, "where");
        } else if (form == "Log with a stream") {
            own.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_TRACE, "t.cpp", 1, "where");
        } else if (form == "LogVA") {
            // The lambda is the caller here; its frame too is a bare address.
            viaVA("where");
        } else {
            own.logger.LogMsg(false, LOGLEVEL_TRACE, "t.cpp", 1, LogString("where"));
        }
        auto written = own.sink->Take();
        ASSERT_EQ(written.size(), 1u) << form;
        const std::string& line = written[0].line;
        EXPECT_EQ(line.find("tvk::logger::Logger::"), std::string::npos) << form << "\n" << line;
        const size_t title = line.find(",-- callstack");
        ASSERT_NE(title, std::string::npos) << form;
        // Steps over the title line, so first holds the topmost frame of the listing.
        const size_t frame = line.find('\n', title) + 1;
        const std::string first = line.substr(frame, line.find('\n', frame) - frame);
        // A frame in the test body has no name to show, while its caller is a function of the test
        // library with "testing::" in it. For LogMsg the listing starts one frame higher, so there
        // the name must appear.
        EXPECT_EQ(first.find("testing::") == std::string::npos, c.startsInTestBody) << form << "\n" << line;
    }
}

TEST(Logger, EmptyIdentifierLeavesThreadTagEmpty) {
    OwnLogger own;
    own.logger.SetLoggingIdentifier(Logger::LoggingIdentifier());
    own.logger.Log(false, LOGLEVEL_ERROR, "f.cpp", 1, "bad");
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 1u);
    // The 12 characters cover the blank, "[ERROR]", a blank and "bad". An empty tag adds neither
    // brackets nor a second blank.
    EXPECT_EQ(written[0].line.substr(written[0].line.size() - 12), " [ERROR] bad");
}

TEST(Logger, ThreadTags) {
    ThreadTagString tag;
    Logger::ThreadNameLoggingID(tag);
    EXPECT_EQ(tag, "[MAIN]");

    std::string named, unnamed, expectedUnnamed;
    // The name is set on a thread of its own, so the main thread keeps its tag for the check at
    // the end of this test.
    std::thread([&] {
        tvk::this_thread::SetThreadName("LogWorker");
        ThreadTagString t;
        Logger::ThreadNameLoggingID(t);
        named = t.c_str();
    }).join();
    std::thread([&] {
        ThreadTagString t;
        Logger::ThreadNameLoggingID(t);
        unnamed = t.c_str();
        char buf[32];
        // A thread without a name is tagged with its id in upper-case hex, padded to four digits:
        // 255 would give [00FF]. The id is read inside the thread because it belongs to the thread
        // that asks.
        std::snprintf(buf, sizeof buf, "[%04X]", static_cast<unsigned>(tvk::this_thread::GetThreadID()));
        expectedUnnamed = buf;
    }).join();
    EXPECT_EQ(named, "[LogWorker]");
    EXPECT_EQ(unnamed, expectedUnnamed);

    // A fresh logger tags its lines with the default identifier.
    auto sink = tvk::make_shared<RecordingSink>();
    Logger logger{SinkPtr(sink)};
    logger.RegisterStream(" Uncategorised", " Uncategorised", LOGLEVEL_DEBUG);
    logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "hi");
    auto written = sink->Take();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].line.find("[INFO][MAIN] hi"), std::string::npos);
}

// Gives the tests one file and line to log from with differing texts, so the text alone can make a
// message new.
void LogOnceFromOneSite(Logger& logger, const char* text) {
    logger.Log(true, LOGLEVEL_INFO, "once.cpp", 77, "%s", text);
}

TEST(Logger, OnceMessagesArePerSiteTextAndThread) {
    OwnLogger own;
    LogOnceFromOneSite(own.logger, "first text");
    LogOnceFromOneSite(own.logger, "first text");
    EXPECT_EQ(own.sink->Take().size(), 1u);
    LogOnceFromOneSite(own.logger, "second text");
    EXPECT_EQ(own.sink->Take().size(), 1u);
    // The new thread has its own memory, so the text already logged by the main thread is written
    // again, but once for the two calls.
    std::thread([&] {
        LogOnceFromOneSite(own.logger, "first text");
        LogOnceFromOneSite(own.logger, "first text");
    }).join();
    EXPECT_EQ(own.sink->Take().size(), 1u);
    // Not once: written every time.
    own.logger.Log(false, LOGLEVEL_INFO, "once.cpp", 77, "%s", "first text");
    EXPECT_EQ(own.sink->Take().size(), 1u);
}

TEST(Logger, OnceSetIsEmptiedAfter4096Keys) {
    // Runs on a new thread because the set is kept per thread, and the count is exact only when it
    // starts empty.
    std::thread([] {
        EXPECT_TRUE(Logger::TryLogOnce("keys.cpp", 0, "first"));
        for (int line = 1; line < 4096; ++line) {
            ASSERT_TRUE(Logger::TryLogOnce("keys.cpp", line, "first")) << line;
        }
        // Full, nothing forgotten yet.
        EXPECT_FALSE(Logger::TryLogOnce("keys.cpp", 0, "first"));
        EXPECT_FALSE(Logger::TryLogOnce("keys.cpp", 4095, "first"));
        // The next new key empties the set before it is stored.
        EXPECT_TRUE(Logger::TryLogOnce("keys.cpp", 4096, "first"));
        EXPECT_FALSE(Logger::TryLogOnce("keys.cpp", 4096, "first"));
        EXPECT_TRUE(Logger::TryLogOnce("keys.cpp", 0, "first"));
        EXPECT_TRUE(Logger::TryLogOnce("keys.cpp", 4095, "first"));
    }).join();
}

// The test's own 32-bit FNV-1 hash, which multiplies before it mixes in the byte. The product is
// meant to wrap, which unsigned arithmetic guarantees, and the cast keeps bytes above 127 from
// being sign-extended. An empty string gives the start value unchanged.
uint32_t Fnv1(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h * 16777619u) ^ static_cast<unsigned char>(*s);
    return h;
}

TEST(Logger, OnceKeyCombinesFileLineAndTextHashes) {
    // Checks the helper against fixed values first, so an error in it is not taken for one in the
    // logger's key.
    ASSERT_EQ(Fnv1("a"), 0x050c5d7eu);
    ASSERT_EQ(Fnv1(""), 2166136261u);
    // Two messages whose text hashes differ only by a line shift share a key:
    // (line << 2) ^ h(text) is the same for both.
    const uint32_t h0 = Fnv1("base");
    std::string other;
    int line = 0;
    for (int i = 0; i < 100000 && other.empty(); ++i) {
        std::string candidate = "m" + std::to_string(i);
        uint32_t d = h0 ^ Fnv1(candidate.c_str());
        if ((d & 3u) == 0 && (d >> 2) < (1u << 30)) {
            other = candidate;
            line = static_cast<int>(d >> 2);
        }
    }
    // If the search found no candidate, the checks below would prove nothing.
    ASSERT_FALSE(other.empty());
    std::thread([&] {
        EXPECT_TRUE(Logger::TryLogOnce("k.cpp", 0, "base"));
        EXPECT_FALSE(Logger::TryLogOnce("k.cpp", line, LogString(other.c_str())));
        // The same text and file at another line make a different key, so the line does take part
        // in it.
        EXPECT_TRUE(Logger::TryLogOnce("k.cpp", line, "base"));
    }).join();
}

TEST(Logger, SinkAddedTwiceGetsEveryLineTwiceAndIsRemovedWhole) {
    auto a = tvk::make_shared<RecordingSink>();
    auto b = tvk::make_shared<RecordingSink>();
    Logger logger;
    logger.RegisterStream(" Uncategorised", " Uncategorised", LOGLEVEL_DEBUG);
    logger.AddSink(SinkPtr(a));
    logger.AddSink(SinkPtr(b));
    logger.AddSink(SinkPtr(a));
    // The test's own pointer and the two entries in the logger's list make three.
    EXPECT_EQ(a.use_count(), 3);
    logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "one");
    EXPECT_EQ(a->Take().size(), 2u);
    EXPECT_EQ(b->Take().size(), 1u);

    logger.RemoveSink(SinkPtr(a));
    // One call took out both entries, so only the test's own reference is left.
    EXPECT_EQ(a.use_count(), 1);
    logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "two");
    EXPECT_TRUE(a->Take().empty());
    EXPECT_EQ(b->Take().size(), 1u);
}

TEST(Logger, SinksAreCalledInOrderAdded) {
    std::vector<int> order;
    // The sinks share one vector and differ by tag, so the vector records the order of the calls.
    struct Tagged final : Sink {
        Tagged(std::vector<int>& o, int t) : order(o), tag(t) {}
        void Write(const LogString&, LogLevel) override { order.push_back(tag); }
        std::vector<int>& order;
        int tag;
    };
    Logger logger;
    logger.RegisterStream(" Uncategorised", " Uncategorised", LOGLEVEL_DEBUG);
    // The tags are not in ascending order, so calls sorted by value would not pass for calls in
    // the order of adding.
    for (int t : {3, 1, 2}) logger.AddSink(SinkPtr(tvk::make_shared<Tagged>(order, t)));
    logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "x");
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

// A worker thread may log while the program attaches or detaches a sink (the
// automation link does so when it is made): every line reaches a whole list.
TEST(Logger, SinksMayChangeWhileAnotherThreadLogs) {
    // Attached before the writer starts and never removed, so it must receive every line, whatever
    // happens to the list around it.
    auto steady = tvk::make_shared<RecordingSink>();
    Logger logger;
    logger.RegisterStream(" Uncategorised", " Uncategorised", LOGLEVEL_DEBUG);
    logger.AddSink(SinkPtr(steady));
    std::atomic<bool> stop {false};
    std::atomic<int> logged {0};
    std::thread writer([&] {
        while (!stop) {
            logger.Log(false, LOGLEVEL_INFO, "f.cpp", 1, "line");
            // Counted after the call has returned, so once the thread has been joined the number
            // equals the lines that were sent.
            ++logged;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto passing = tvk::make_shared<RecordingSink>();
        logger.AddSink(SinkPtr(passing));
        // After this the test lets go of the sink, while the writer may be in the middle of a
        // line, so the logger has to keep a sink alive for as long as it is writing to it.
        logger.RemoveSink(SinkPtr(passing));
    }
    stop = true;
    writer.join();
    EXPECT_EQ(steady->Take().size(), static_cast<size_t>(logged.load()));
}

TEST(Logger, DestroyingLoggerReleasesSinks) {
    auto sink = tvk::make_shared<RecordingSink>();
    {
        Logger logger{SinkPtr(sink)};
        // One reference is the test's and one the logger's; the logger's must go with it at the
        // end of the block.
        EXPECT_EQ(sink.use_count(), 2);
    }
    EXPECT_EQ(sink.use_count(), 1);
}

TEST(LogStreams, StaticStreamsAreRegistered) {
    struct Case {
        const LogStream& stream;
        const char* name;
        const char* group;
        LogLevel level;
    };
    const Case cases[] = {{LOGGER_UNCATEGORISED, " Uncategorised", " Uncategorised", LOGLEVEL_DEBUG},
                          {LOGGER_ROUTE, "Routing", "Scene", LOGLEVEL_WARN},
                          {LOGGER_PATHINGENTITY, "PathingEntity", "Scene", LOGLEVEL_WARN},
                          {LOGGER_SPOTANIM, "SpotAnims", "Scene", LOGLEVEL_WARN}};
    // The streams register themselves when they are constructed, so the test registers nothing.
    // This is the shared logger: a test that changed these thresholds and left them so would break
    // the checks here.
    auto& streams = default_logger().GetLogStreams();
    for (const Case& c : cases) {
        EXPECT_EQ(c.stream.GetName(), c.name);
        EXPECT_EQ(c.stream.GetGroup(), c.group);
        // Uses find and not the subscript, which would add a missing group and hide that it was
        // never registered.
        auto group = streams.find(StreamNameString(c.group));
        ASSERT_NE(group, streams.end()) << c.group;
        auto entry = group->second.find(StreamNameString(c.name));
        ASSERT_NE(entry, group->second.end()) << c.name;
        EXPECT_EQ(entry->second, c.level) << c.name;
    }
}

TEST(LogStreams, DuplicateRegistrationKeepsFirstThresholdAndLogsError) {
    tvk::test::LogCapture capture;
    // Constructing a stream registers it with the default logger. Name and group are already
    // taken, so the stored threshold stays at WARN and the DEBUG asked for here is ignored.
    LogStream again("Routing", "Scene", LOGLEVEL_DEBUG);
    EXPECT_EQ(default_logger().GetLogStreams()[StreamNameString("Scene")][StreamNameString("Routing")],
              LOGLEVEL_WARN);
    ASSERT_EQ(capture.Count("Log group 'Scene' already contains a stream named 'Routing'"), 1u);
    EXPECT_TRUE(capture.Contains("[ERROR]"));

    // Copies register nothing.
    capture.Clear();
    // A copy that registered itself would report a duplicate, so an empty capture shows that it
    // did not.
    LogStream copy(LOGGER_ROUTE);
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_EQ(copy.GetName(), "Routing");
}

TEST(LogStreams, StreamFormPrefixesNameAndFiltersByStreamThreshold) {
    OwnLogger own;
    own.logger.RegisterStream("Routing", "Scene", LOGLEVEL_WARN);
    own.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_INFO, "r.cpp", 9, "ignored");
    EXPECT_TRUE(own.sink->Take().empty());
    own.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_WARN, "r.cpp", 9, "no path to %d,%d", 3, 4);
    auto written = own.sink->Take();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].line.find("[WARN][T] Routing: no path to 3,4"), std::string::npos) << written[0].line;

    // Raised threshold lets more through; the uncategorised stream plays no part.
    own.logger.GetLogStreams()[StreamNameString("Scene")][StreamNameString("Routing")] = LOGLEVEL_DEBUG;
    // NONE is 0 and would stop a DEBUG line, so the line getting through shows that only the
    // stream's own threshold was asked.
    own.logger.GetLogStreams()[LOGGER_UNCATEGORISED.GetGroup()][LOGGER_UNCATEGORISED.GetName()] = LOGLEVEL_NONE;
    own.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_DEBUG, "r.cpp", 9, "step");
    EXPECT_EQ(own.sink->Take().size(), 1u);
}

TEST(LogStreams, UnregisteredStreamAssertsAndWritesNothing) {
    OwnLogger own;
    tvk::test::AssertCapture asserts;
    own.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_ERROR, "r.cpp", 9, "x");
    ASSERT_EQ(asserts.Count(), 1u);
    // The expected text is the source of the logger's condition, so rewording that condition means
    // changing it here as well.
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_streams.find(stream.GetGroup()) != m_streams.end()");

    // Creates the group without the stream, so the first check now passes and the second one, for
    // the name, fails.
    own.logger.RegisterStream("Other", "Scene", LOGLEVEL_DEBUG);
    own.logger.Log(false, LOGGER_ROUTE, LOGLEVEL_ERROR, "r.cpp", 9, "x");
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.Asserts()[1].expression,
              "m_streams[stream.GetGroup()].find(stream.GetName()) != m_streams[stream.GetGroup()].end()");
    EXPECT_TRUE(own.sink->Take().empty());
}

// The position in the table is the level's number, which also stands in the name, so a changed
// order shows up at once.
TEST(LogLevelNames, HoldsTheNineNamesInOrder) {
    const char* const names[] = {"(0) None", "(1) Fatal Error", "(2) Error", "(3) Warn", "(4) Perf",
                                 "(5) Info", "(6) Trace",       "(7) Printf", "(8) Debug"};
    ASSERT_EQ(Logger::m_logLevels.GetNumEnums(), 9);
    for (int i = 0; i < 9; ++i) {
        const tvk::StringEnumEntry* entry = Logger::m_logLevels.GetEntry(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id, i);
        EXPECT_STREQ(entry->name, names[i]);
        EXPECT_EQ(Logger::m_logLevels.GetIndex(names[i], true), i);
    }
    // With false as the second argument the lookup ignores case: "(3) warn" still finds "(3)
    // Warn".
    EXPECT_EQ(Logger::m_logLevels.GetIndex("(3) warn", false), 3);
}

TEST(DebugOutputSink, WritesLineAndNewlineToStandardOutput) {
    DebugOutputSink sink;
    testing::internal::CaptureStdout();
    // The percent sign must come out as it is, so the sink may not use the line as a format.
    sink.Write(LogString("a line 100%"), LOGLEVEL_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a line 100%\n");
}

TEST(DefaultLogger, WritesThroughLogMacrosToAttachedSinks) {
    tvk::test::LogCapture capture;
    LOG_WARN("macro %d", 1);
    LOG_DEBUG("macro %d", 2);
    LOG_PRINTF("macro %d", 3);
    // Both rounds run the same macro at one file and line with the same text, so one line is
    // written. With the three before it that makes four.
    for (int i = 0; i < 2; ++i) TVK_LOG_ONCE(tvk::logger::LOGLEVEL_INFO, "macro %d", 4);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("logger_test.cpp("), std::string::npos);
    EXPECT_NE(lines[0].find("[WARN][MAIN] macro 1"), std::string::npos);
    EXPECT_NE(lines[1].find("[DEBUG][MAIN] macro 2"), std::string::npos);
    EXPECT_EQ(lines[2], "macro 3");
    EXPECT_EQ(capture.Count("macro 4"), 1u);
}

TEST(LogCapture, CollectsLinesFromManyThreads) {
    tvk::test::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads are already
        // running.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) LOG_PRINTF("t%d line", t);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.Lines().size(), 800u);
    // 4 threads with 200 lines each make the 800 above, and a count of 200 for one of them shows
    // that no line was lost or mixed with another.
    EXPECT_EQ(capture.Count("t2 line"), 200u);
    capture.Clear();
    EXPECT_FALSE(capture.Contains("line"));
}

// Threads nobody joins (pings, host resolution) may still be logging while
// the process runs its exit handlers: the default logger outlives them.
TEST(LoggerDeathTest, LinesLoggedWhileTheProcessExitsAreSafe) {
    // The race is won only now and then: a few exits make a fault show.
    for (int round = 0; round < 8; ++round) {
        // The statement runs in a child process, so the exit and the threads still running in it
        // do not touch the test program. A crash during the exit would show as a signal in place
        // of exit code 0.
        EXPECT_EXIT(
            {
                if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
                std::atomic<bool> logging{false};
                for (int t = 0; t < 4; ++t) {
                    // The flag is a local taken by reference, yet it stays valid: std::exit does
                    // not unwind the stack, so it is not destroyed while the detached threads go
                    // on.
                    std::thread([&logging] {
                        for (;;) {
                            // Logs first and raises the flag after, so the exit begins when at
                            // least one line has gone through the default logger.
                            LOG_WARN("still logging");
                            logging = true;
                        }
                    }).detach();
                }
                while (!logging.load()) std::this_thread::yield();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
