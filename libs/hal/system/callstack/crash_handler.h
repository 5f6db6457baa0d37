#pragma once
// Fatal signals. A guarded piece of code (SignalState) may recover by jumping
// back to its saved point. Any other fatal signal is recorded with
// async-signal-safe calls only (a crash record written with write(2)) and the
// process ends with the signal's default action; the record is reported to the
// program's crash handler object at the next start (ReportPreviousCrash),
// where logging, allocation and network requests are safe.
#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>

#include "hal/system/callstack/tvk_exception.h"

namespace tvk::callstack {

// Implemented by the program object, installed with CrashHandler::Set.
class CrashHandlerInterface {
public:
    virtual void HandleProgramCrash(const TvkException& exception) = 0;
    virtual void HandleProgramCrash(const std::exception& exception) = 0;

protected:
    ~CrashHandlerInterface() = default;
};

class SignalState;

class CrashHandler {
public:
    // Installs the handler for SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGHUP and
    // SIGSYS (alternate stack, signal not blocked while handled).
    static void SetTopLevelExceptionHandler();
    // Restores the default action of the same signals.
    static void RemoveTopLevelExceptionHandler();

    static void Set(CrashHandlerInterface* handler) { m_crashHandler = handler; }
    static CrashHandlerInterface* Get() { return m_crashHandler; }
    static void DispatchProgramCrash(const TvkException& exception);

    // Where the handler writes its crash record; the path is copied here so
    // that nothing is formatted in the handler. Empty or null: the record goes
    // to standard error only.
    static void SetCrashRecordPath(const char* path);
    static const char* GetCrashRecordPath();
    // At start: when the previous run left a crash record, removes it, builds
    // its exception (message and the stack mapped onto this run's modules)
    // and hands it to the installed crash handler object, or logs it at error
    // level when none is installed. Returns whether a record was found.
    static bool ReportPreviousCrash();

    static SignalState* GetSignalState() { return m_signalState; }

    // Asked in the signal handler before a crash is recorded: a fault whose
    // cause lies outside the program (a library that reads a reply of a
    // server that has gone) may end the process its own way there and then,
    // without a crash record; returning lets the crash be recorded. It must
    // be async-signal-safe. Null: none.
    using FaultExplainer = void (*)(int sig);
    static void SetFaultExplainer(FaultExplainer explainer);

private:
    friend class SignalState;
    static void SignalHandler(int sig);

    static CrashHandlerInterface* m_crashHandler;
    // Serialises crash handling across threads: the id of the thread inside
    // the handler, 0 when none. A lock word rather than a mutex, because only
    // async-signal-safe operations may be used on it.
    static std::atomic<uint64_t> m_mutex;
    static struct sigaction m_act;
    static thread_local SignalState* m_signalState;
};

using SignalCallback = bool (*)(const TvkException& exception, void* user1, void* user2);

// Guards the code of its scope on this thread. The guarded code saves its
// resume point first:
//     SignalState state(&OnSignal, this, nullptr);
//     if (sigsetjmp(state.GetJumpBuffer(), 1) == 0) { ...guarded work... }
//     else { ...resumed after a signal... }
// On a fatal signal the callback runs inside the signal handler (so it must
// keep to async-signal-safe work; the exception's message and stack are ready
// without allocating, but what() resolves and allocates). Returning true
// resumes at the saved point with the value 1; false ends the process.
class SignalState {
public:
    SignalState(SignalCallback callback, void* user1, void* user2);
    ~SignalState();
    SignalState(const SignalState&) = delete;
    SignalState& operator=(const SignalState&) = delete;

    sigjmp_buf& GetJumpBuffer() { return m_jumpBuffer; }
    bool RunCallback(const TvkException& exception) { return m_callback(exception, m_user1, m_user2); }

private:
    friend class CrashHandler;
    SignalState* m_previous;
    sigjmp_buf m_jumpBuffer;
    SignalCallback m_callback;
    void* m_user1;
    void* m_user2;
    TvkException m_exception;  // filled by the handler
};

// 1 "Hangup detected", 4 "Illegal instruction", 8 "Floating point exception",
// 10 "Bus error (bad memory access)", 11 "Invalid pointer access",
// 12 "Bad system call"; "Unknown" otherwise.
const char* GetSignalErrorName(int sig);

}  // namespace tvk::callstack
