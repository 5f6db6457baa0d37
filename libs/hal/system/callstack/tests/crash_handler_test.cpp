/*
 * Raises real faults and checks how they end: resumed at a saved jump point, recorded and ended by
 * the signal, or ended early by a fault explainer. Faulting bodies run in death-test children, and
 * the parent judges them by exit status, stderr and the record file, which it can also feed to
 * ReportPreviousCrash as the next start would. CrashHandler keeps its settings in statics, so the
 * fixture puts them back after each of its tests. Signal names and record parsing are checked
 * without a fault.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

#include "assert_capture.h"
#include "hal/system/callstack/callstack_resolved.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/system/callstack/crash_record.h"
#include "hal/thread/thread.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"
#include "logger/logger.h"
#include "tvl/shared_ptr.h"

namespace tvk::callstack::testing {
// Named in the crash record, so external and never inlined.
// An unmapped address the sanitizers do not flag, so the fault is real.
volatile uintptr_t g_unmapped = 0x10;
// The faulting write is in this function itself, so once Capture(2) has left out the handler and
// the signal frame, this is the first frame of the recorded stack.
__attribute__((noinline)) void CrashByNullWrite() {
    *reinterpret_cast<volatile int*>(g_unmapped) = 1;
    asm volatile("");
}
}  // namespace tvk::callstack::testing

namespace tvk::callstack {
namespace {

std::string RecordPath(const char* name) {
    // The same in the death-test child, which runs the test body again.
    return std::string(::testing::TempDir()) + "tvk_crash_" + name + ".txt";
}

// A file that cannot be opened gives an empty string; the explainer test uses this to see that no
// record was left.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the message and stack, because the exception is a local of ReportPreviousCrash and is
// gone when the test looks at them.
struct RecordingHandler : CrashHandlerInterface {
    int calls = 0;
    std::string message;
    Callstack stack;
    void HandleProgramCrash(const TvkException& e) override {
        ++calls;
        message = e.GetMessage();
        stack = e.GetCallstack();
    }
    void HandleProgramCrash(const std::exception&) override { ++calls; }
};

class CrashHandlerTest : public ::testing::Test {
protected:
    // In this style the child starts the test binary anew instead of going on from a fork, so code
    // ahead of EXPECT_EXIT runs in the child as well.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override {
        CrashHandler::SetFaultExplainer(nullptr);
        CrashHandler::RemoveTopLevelExceptionHandler();
        // Tests install handlers that live on their own stack, so the pointer must not outlast the
        // test.
        CrashHandler::Set(nullptr);
        // A null path counts as length 0 and leaves an empty string, which turns off both the
        // record file and ReportPreviousCrash.
        CrashHandler::SetCrashRecordPath(nullptr);
    }
};

TEST(CrashHandlerNames, SignalErrorNames) {
    struct Case {
        int sig;
        const char* name;
    };
    // The last three entries are not in the switch and take its default, among them 0, which is no
    // signal at all.
    const Case cases[] = {
        {SIGHUP, "Hangup detected"},
        {SIGILL, "Illegal instruction"},
        {SIGFPE, "Floating point exception"},
        {SIGBUS, "Bus error (bad memory access)"},
        {SIGSEGV, "Invalid pointer access"},
        {SIGSYS, "Bad system call"},
        {0, "Unknown"},
        {13, "Unknown"},
        {SIGTERM, "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetSignalErrorName(c.sig), c.name) << c.sig;
    }
    // The number is spelled out because a record file stores signals as numbers.
    EXPECT_STREQ(GetSignalErrorName(11), "Invalid pointer access");
}

// Called from SignalHandler through the state's RunCallback. Returning true makes the handler jump
// to the state's buffer; false lets it write the record and end the process.
bool Resume(const TvkException& e, void* user1, void*) {
    std::string* seen = static_cast<std::string*>(user1);
    *seen = e.GetMessage();
    // An empty stack refuses the resume, so a failed capture shows up as a process killed by the
    // signal.
    return e.GetCallstack().GetFrameCount() > 0;
}

bool GiveUp(const TvkException&, void*, void*) { return false; }

// Runs a guarded null write twice; exit code 0 only if both resumed as
// expected.
int GuardedFaults() {
    CrashHandler::SetTopLevelExceptionHandler();
    std::string seen;
    // The handler asks only the innermost state. Were this outer one asked instead, GiveUp would
    // end the process and the test would fail. Both constructors assert an alternate signal stack,
    // so the calling thread must have one before it gets here.
    SignalState outer(&GiveUp, nullptr, nullptr);
    SignalState state(&Resume, &seen, nullptr);
    // The second round proves that the first left nothing behind: the handler clears its lock word
    // before jumping, or the next fault would find this thread as owner and end the process.
    // SA_NODEFER also keeps the signal unblocked.
    for (int round = 0; round < 2; ++round) {
        volatile int resumed = 0;
        // Returns 0 when called directly and 1 when the handler jumps back, so the code from here
        // on runs twice in each round.
        const int value = sigsetjmp(state.GetJumpBuffer(), 1);
        if (value == 0) {
            testing::CrashByNullWrite();
            return 10;  // not reached
        }
        resumed = value;
        // Each failed check has its own exit code, 10 to 13, so the child's status tells which one
        // it was.
        if (resumed != 1) return 11;
        // The jump lands in the frame that owns the state, so no destructor has run and the state
        // is still installed.
        if (CrashHandler::GetSignalState() != &state) return 12;
        if (seen != "Signal Segmentation fault (Invalid pointer access)") return 13;
        // Cleared so that the second round has to deliver the message again.
        seen.clear();
    }
    return 0;
}

TEST_F(CrashHandlerTest, GuardedFaultResumesAtTheSavedPoint) {
    EXPECT_EXIT(
        {
            RegisterSystemThread();
            _exit(GuardedFaults());
        },
        ::testing::ExitedWithCode(0), "");
}

// The handlers are installed for the whole process but the state pointer is per thread, so a
// worker has to find its own state.
TEST_F(CrashHandlerTest, GuardedFaultResumesOnAWorkerThread) {
    EXPECT_EXIT(
        {
            int result = -1;
            Thread worker("Guarded", [&] { result = GuardedFaults(); });
            worker.Join();
            _exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CrashHandlerTest, SignalStatesNestAndUnwindInOrder) {
    RegisterSystemThread();
    EXPECT_EQ(CrashHandler::GetSignalState(), nullptr);
    {
        // Each constructor remembers the state before it and its destructor puts that one back:
        // outer, inner, outer, then null.
        SignalState outer(&GiveUp, nullptr, nullptr);
        EXPECT_EQ(CrashHandler::GetSignalState(), &outer);
        {
            SignalState inner(&GiveUp, nullptr, nullptr);
            EXPECT_EQ(CrashHandler::GetSignalState(), &inner);
        }
        EXPECT_EQ(CrashHandler::GetSignalState(), &outer);
    }
    EXPECT_EQ(CrashHandler::GetSignalState(), nullptr);
}

TEST_F(CrashHandlerTest, SignalStateNeedsAnAlternateSignalStack) {
    // A raw thread, not started through the program's wrapper, has none.
    struct Result {
        size_t count = 0;
        std::string expression;
    } result;
    // The thread function takes a single pointer, so both findings travel in one struct, read only
    // after the join.
    pthread_t raw;
    ASSERT_EQ(pthread_create(
                  &raw, nullptr,
                  [](void* p) -> void* {
                      Result* r = static_cast<Result*>(p);
                      // Sanitizer runtimes give every thread a stack of their own.
                      stack_t off = {};
                      off.ss_flags = SS_DISABLE;
                      sigaltstack(&off, nullptr);
                      // Catches the failed assertion, so the constructor goes on and the test can
                      // count it.
                      test::AssertCapture capture;
                      { SignalState state(&GiveUp, nullptr, nullptr); }
                      r->count = capture.Count();
                      if (capture.Count() > 0) r->expression = capture.Asserts()[0].expression;
                      return nullptr;
                  },
                  &result),
              0);
    pthread_join(raw, nullptr);
    EXPECT_EQ(result.count, 1u);
    // This is the source text of the condition in SignalState's constructor; a change there has to
    // be repeated here.
    EXPECT_EQ(result.expression, "ss.ss_sp && ss.ss_sp != (void*)-1");
}

// GiveUp returns false, so the handler writes the record to stderr, which the pattern matches,
// then to the file, restores the default action and raises the signal again.
TEST_F(CrashHandlerTest, CallbackThatGivesUpEndsTheProcessWithTheSignal) {
    const std::string path = RecordPath("giveup");
    EXPECT_EXIT(
        {
            RegisterSystemThread();
            CrashHandler::SetCrashRecordPath(path.c_str());
            CrashHandler::SetTopLevelExceptionHandler();
            SignalState state(&GiveUp, nullptr, nullptr);
            if (sigsetjmp(state.GetJumpBuffer(), 1) == 0) {
                testing::CrashByNullWrite();
            }
            _exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "TVK-CRASH-RECORD 1");
    crash_record::Record record;
    EXPECT_TRUE(crash_record::Parse(ReadFile(path), record));
    EXPECT_EQ(record.signal, SIGSEGV);
    unlink(path.c_str());
}

TEST_F(CrashHandlerTest, UnguardedCrashIsRecordedAndReportedAtTheNextStart) {
    const std::string path = RecordPath("unguarded");
    // Removes a record left by an earlier run, which could otherwise pass for this one.
    unlink(path.c_str());
    EXPECT_EXIT(
        {
            Thread worker("CrashingWorker", [&] {
                // No SignalState exists on this thread, so the handler takes its other branch and
                // captures into a stack of its own.
                CrashHandler::SetCrashRecordPath(path.c_str());
                CrashHandler::SetTopLevelExceptionHandler();
                testing::CrashByNullWrite();
            });
            worker.Join();
            _exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    crash_record::Record record;
    ASSERT_TRUE(crash_record::Parse(ReadFile(path), record)) << ReadFile(path);
    EXPECT_EQ(record.signal, SIGSEGV);
    EXPECT_EQ(record.threadName, "CrashingWorker");
    ASSERT_FALSE(record.frames.empty());

    // The next start: the record reaches the crash handler object outside
    // any signal handler, with the stack mapped onto this run.
    RecordingHandler handler;
    CrashHandler::Set(&handler);
    CrashHandler::SetCrashRecordPath(path.c_str());
    EXPECT_TRUE(CrashHandler::ReportPreviousCrash());
    EXPECT_EQ(handler.calls, 1);
    // ReportPreviousCrash rebuilds the text from the signal number alone, and it equals the
    // message a live guard receives.
    EXPECT_EQ(handler.message, "Signal Segmentation fault (Invalid pointer access)");
    const CallstackResolved resolved(handler.stack);
    ASSERT_FALSE(resolved.Frames().empty());
    // The child may have been loaded at other addresses; the name is still found because frames
    // are stored as module offsets and mapped onto this run.
    EXPECT_NE(resolved.Frames()[0].symbol.view().find("CrashByNullWrite"), std::string_view::npos)
        << resolved.Get(nullptr);
    // The first call deleted the file, so this one fails to open it and leaves the handler alone.
    EXPECT_FALSE(CrashHandler::ReportPreviousCrash());  // reported once
    EXPECT_EQ(handler.calls, 1);
}

// The fault explainer is asked before the record: one that knows the cause
// ends the process its own way and leaves no record; one that returns lets
// the crash be recorded and end with the signal.
struct Explained {
    // Serves as the record's file name and as the test's name suffix, so it must be unique and
    // valid in both.
    const char* name;
    bool ends;
};
// Lets the test framework print the parameter by name instead of as raw bytes.
void PrintTo(const Explained& e, std::ostream* out) { *out << e.name; }

class CrashHandlerExplainer : public CrashHandlerTest, public ::testing::WithParamInterface<Explained> {};

TEST_P(CrashHandlerExplainer, IsAskedBeforeTheRecord) {
    const std::string path = RecordPath(GetParam().name);
    unlink(path.c_str());
    // The explainer is a plain function pointer, so its lambda can capture nothing; a static can
    // be used without a capture.
    static bool ends = false;
    // Assigned separately, because a static's initializer runs only once and would keep the first
    // parameter's value for the second.
    ends = GetParam().ends;
    EXPECT_EXIT(
        {
            CrashHandler::SetCrashRecordPath(path.c_str());
            CrashHandler::SetTopLevelExceptionHandler();
            CrashHandler::SetFaultExplainer([](int sig) {
                // The explainer runs ahead of both writes, so leaving here means that neither
                // stderr nor the file gets a record.
                if (ends && sig == SIGSEGV) _exit(7);
            });
            testing::CrashByNullWrite();
            _exit(3);
        },
        [](int status) {
            return ends ? ::testing::ExitedWithCode(7)(status) : ::testing::KilledBySignal(SIGSEGV)(status);
        },
        "");
    // The file must be missing exactly when the explainer ended the process.
    EXPECT_EQ(ReadFile(path).empty(), ends);
    unlink(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Explainers, CrashHandlerExplainer,
                         ::testing::Values(Explained{"EndsTheProcess", true}, Explained{"Returns", false}),
                         [](const ::testing::TestParamInfo<Explained>& info) { return info.param.name; });

TEST_F(CrashHandlerTest, PreviousCrashIsLoggedWhenNoHandlerObjectIsInstalled) {
    const std::string path = RecordPath("logged");
    {
        // The inner scope closes the stream, so the text is on disk before ReportPreviousCrash
        // opens the file.
        std::ofstream out(path);
        // Signal 4 is SIGILL, which gives "Illegal instruction". No loaded module is called "?",
        // so the frame is dropped, and the crash is reported even with an empty stack.
        out << "TVK-CRASH-RECORD 1\nsignal 4\nthread 77 Render\nframe 10 ?\nend\n";
    }
    CrashHandler::SetCrashRecordPath(path.c_str());
    test::LogCapture capture;
    EXPECT_TRUE(CrashHandler::ReportPreviousCrash());
    EXPECT_TRUE(capture.Contains("(Illegal instruction)"));
    EXPECT_TRUE(capture.Contains("77 Render"));
}

TEST(CrashRecord, IncompleteOrForeignRecordsAreRejected) {
    // The "end" line is written last, so its absence marks a record whose writing was interrupted.
    const char* bad[] = {
        "",
        "TVK-CRASH-RECORD 1\nsignal 11\n",                    // cut short
        "TVK-CRASH-RECORD 1\nsignal 11\nframe zz x\nend\n",    // bad frame
        "TVK-CRASH-RECORD 2\nsignal 11\nend\n",                // other version
        "TVK-CRASH-RECORD 1\nthread 1 a\nend\n",               // no signal
        "TVK-CRASH-RECORD 1\nsignal 11\nbogus\nend\n",
    };
    for (const char* text : bad) {
        crash_record::Record record;
        EXPECT_FALSE(crash_record::Parse(text, record)) << text;
    }
    crash_record::Record record;
    // Thread name and module path run to the end of the line and may contain spaces; the offset is
    // hexadecimal, so 1f is 31.
    ASSERT_TRUE(crash_record::Parse("TVK-CRASH-RECORD 1\nsignal 7\nthread 5 A B\nframe 1f /lib/x y.so\nend\n", record));
    EXPECT_EQ(record.signal, 7);
    EXPECT_EQ(record.threadID, 5u);
    EXPECT_EQ(record.threadName, "A B");
    ASSERT_EQ(record.frames.size(), 1u);
    EXPECT_EQ(record.frames[0].offset, 0x1Fu);
    EXPECT_EQ(record.frames[0].module, "/lib/x y.so");
}

// A log sink that crashes while the logging thread holds its lock: the shape
// of a fault inside the logger, the heap or any other lock the report path
// would need again.
struct CrashingSink : logger::Sink {
    // Not recursive: a second Write on the thread that holds it would not get past the guard.
    std::mutex lock;
    bool armed = false;
    void Write(const logger::LogString&, logger::LogLevel) override {
        std::lock_guard<std::mutex> guard(lock);
        if (armed) {
            // Disarmed before the fault, so that a second entry would get stuck on the lock rather
            // than crash again.
            armed = false;
            testing::CrashByNullWrite();
        }
    }
};

// Logging from here would enter the crashing sink again, so the test hangs if the signal handler
// ever calls this object directly. SignalHandler only writes the record and leaves the object to
// the next start.
struct LoggingHandler : CrashHandlerInterface {
    void HandleProgramCrash(const TvkException& e) override { LOG_ERROR("crash: %s", e.what()); }
    void HandleProgramCrash(const std::exception& e) override { LOG_ERROR("crash: %s", e.what()); }
};

TEST_F(CrashHandlerTest, CrashWhileHoldingALockTheReportNeedsEndsTheProcessInsteadOfHanging) {
    const std::string path = RecordPath("locked");
    unlink(path.c_str());
    EXPECT_EXIT(
        {
            alarm(10);  // a hang ends as SIGALRM, failing the expectation below
            RegisterSystemThread();
            static LoggingHandler handler;
            auto sink = tvk::make_shared<CrashingSink>();
            CrashingSink* raw = sink.get();
            logger::default_logger().AddSink(sink);
            CrashHandler::Set(&handler);
            CrashHandler::SetCrashRecordPath(path.c_str());
            CrashHandler::SetTopLevelExceptionHandler();
            raw->armed = true;
            LOG_ERROR("this line crashes inside the sink");
            _exit(3);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    crash_record::Record record;
    // The record must be complete although the sink's lock was held throughout the crash.
    EXPECT_TRUE(crash_record::Parse(ReadFile(path), record));
    unlink(path.c_str());
}

}  // namespace
}  // namespace tvk::callstack
