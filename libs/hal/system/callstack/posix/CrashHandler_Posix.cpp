// Signal handling for POSIX systems. Everything reached from SignalHandler
// is async-signal-safe: no locks other than the handler's own lock word, no
// allocation, no logging, no stdio.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/assert.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/system/callstack/crash_record.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::callstack {

CrashHandlerInterface* CrashHandler::m_crashHandler = nullptr;
std::atomic<uint64_t> CrashHandler::m_mutex{0};
struct sigaction CrashHandler::m_act;
thread_local SignalState* CrashHandler::m_signalState = nullptr;

namespace {

const int HANDLED_SIGNALS[] = {SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGHUP, SIGSYS};

// Copied in by SetCrashRecordPath so the handler only has to open it.
char g_crashRecordPath[4096] = {};
std::atomic<CrashHandler::FaultExplainer> g_faultExplainer{nullptr};

size_t CopyText(char* out, size_t at, size_t capacity, const char* text) {
    while (text != nullptr && *text != '\0' && at + 1 < capacity) {
        out[at++] = *text++;
    }
    out[at] = '\0';
    return at;
}

void WriteCrashRecord(int sig, const Callstack& stack) {
    if (const CrashHandler::FaultExplainer explainer = g_faultExplainer.load()) explainer(sig);
    const uint64_t thread = this_thread::GetThreadID();
    const char* name = this_thread::GetThreadName();
    crash_record::Write(STDERR_FILENO, sig, thread, name, stack);
    if (g_crashRecordPath[0] != '\0') {
        const int fd = open(g_crashRecordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            crash_record::Write(fd, sig, thread, name, stack);
            close(fd);
        }
    }
}

}  // namespace

const char* GetSignalErrorName(int sig) {
    switch (sig) {
        case SIGHUP:
            return "Hangup detected";
        case SIGILL:
            return "Illegal instruction";
        case SIGFPE:
            return "Floating point exception";
        case SIGBUS:
            return "Bus error (bad memory access)";
        case SIGSEGV:
            return "Invalid pointer access";
        case SIGSYS:
            return "Bad system call";
        default:
            return "Unknown";
    }
}

void CrashHandler::SetTopLevelExceptionHandler() {
    // The first unwind may load and bind the unwinder; do that here rather
    // than inside the handler.
    Callstack warmUp;
    warmUp.Capture(0);

    memset(&m_act, 0, sizeof m_act);
    m_act.sa_handler = &CrashHandler::SignalHandler;
    sigemptyset(&m_act.sa_mask);
    m_act.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (int sig : HANDLED_SIGNALS) {
        sigaction(sig, &m_act, nullptr);
    }
}

void CrashHandler::RemoveTopLevelExceptionHandler() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : HANDLED_SIGNALS) {
        sigaction(sig, &action, nullptr);
    }
}

void CrashHandler::DispatchProgramCrash(const TvkException& exception) {
    if (m_crashHandler != nullptr) {
        m_crashHandler->HandleProgramCrash(exception);
    }
}

void CrashHandler::SetCrashRecordPath(const char* path) {
    const size_t length = path != nullptr ? strlen(path) : 0;
    TVK_ASSERT_MSG(length < sizeof g_crashRecordPath, "crash record path too long: %s", path);
    CopyText(g_crashRecordPath, 0, length < sizeof g_crashRecordPath ? sizeof g_crashRecordPath : 1,
             length < sizeof g_crashRecordPath ? path : "");
}

const char* CrashHandler::GetCrashRecordPath() { return g_crashRecordPath; }

void CrashHandler::SetFaultExplainer(FaultExplainer explainer) { g_faultExplainer.store(explainer); }

bool CrashHandler::ReportPreviousCrash() {
    if (g_crashRecordPath[0] == '\0') {
        return false;
    }
    FILE* file = fopen(g_crashRecordPath, "rb");
    if (file == nullptr) {
        return false;
    }
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < (1u << 20)) {
        text.append(chunk, n);
    }
    fclose(file);
    // Reported once, whatever its state.
    unlink(g_crashRecordPath);

    crash_record::Record record;
    if (!crash_record::Parse(text, record)) {
        LOG_WARN("Ignoring unreadable crash record: %s", g_crashRecordPath);
        return false;
    }
    const Callstack stack = crash_record::ToCallstack(record);
    const TvkException exception(stack, "Signal %s (%s)", strsignal(record.signal), GetSignalErrorName(record.signal));
    LOG_INFO("The previous run ended with a crash on thread %llu %s",
             static_cast<unsigned long long>(record.threadID), record.threadName.c_str());
    if (m_crashHandler != nullptr) {
        DispatchProgramCrash(exception);
    } else {
        LOG_ERROR("%s", exception.what());
    }
    return true;
}

void CrashHandler::SignalHandler(int sig) {
    const int savedErrno = errno;
    const uint64_t self = this_thread::GetThreadID();
    uint64_t owner = 0;
    while (!m_mutex.compare_exchange_strong(owner, self)) {
        if (owner == self) {
            // A second fault while this thread is already handling one: give
            // up on reporting and end with the default action.
            RemoveTopLevelExceptionHandler();
            raise(sig);
            errno = savedErrno;
            return;
        }
        // Another thread is handling its crash; wait for it.
        owner = 0;
        const timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }

    SignalState* state = m_signalState;
    if (state != nullptr) {
        // The exception's storage was reserved by the state, so filling it
        // does not allocate.
        TvkException& exception = state->m_exception;
        exception.m_callstack.Capture(2);  // leaves out this handler and the signal frame
        char message[256];
        size_t length = CopyText(message, 0, sizeof message, "Signal ");
        const char* description = sigdescr_np(sig);
        length = CopyText(message, length, sizeof message, description != nullptr ? description : "Unknown signal");
        length = CopyText(message, length, sizeof message, " (");
        length = CopyText(message, length, sizeof message, GetSignalErrorName(sig));
        length = CopyText(message, length, sizeof message, ")");
        exception.m_message.assign(message, length);
        exception.m_fullText.clear();
        if (state->RunCallback(exception)) {
            m_mutex.store(0);
            errno = savedErrno;
            siglongjmp(state->m_jumpBuffer, 1);
        }
        WriteCrashRecord(sig, exception.m_callstack);
    } else {
        Callstack stack;
        stack.Capture(2);  // leaves out this handler and the signal frame
        WriteCrashRecord(sig, stack);
    }

    RemoveTopLevelExceptionHandler();
    raise(sig);
    // A fault signal returns here with the default action now in place; the
    // faulting instruction runs again and ends the process.
    m_mutex.store(0);
    errno = savedErrno;
}

SignalState::SignalState(SignalCallback callback, void* user1, void* user2)
    : m_previous(CrashHandler::m_signalState), m_callback(callback), m_user1(user1), m_user2(user2) {
    memset(&m_jumpBuffer, 0, sizeof m_jumpBuffer);
    stack_t ss = {};
    sigaltstack(nullptr, &ss);
    TVK_ASSERT_MSG(ss.ss_sp && ss.ss_sp != (void*)-1, "the signal stack is not installed");
    CrashHandler::m_signalState = this;
}

SignalState::~SignalState() {
    TVK_ASSERT_MSG(CrashHandler::m_signalState == this, "signal states must end in reverse order");
    CrashHandler::m_signalState = m_previous;
}

}  // namespace tvk::callstack
