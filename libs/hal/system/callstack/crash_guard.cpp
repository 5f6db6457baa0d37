#include "hal/system/callstack/crash_guard.h"

#include <setjmp.h>

#include <cstdlib>

#include "hal/system/callstack/crash_handler.h"

namespace tvk::callstack {

namespace {

struct GuardState {
    const TvkException* volatile exception = nullptr;
};

// Inside the signal handler: only note where the report is and go back.
bool Resume(const TvkException& exception, void* user1, void* /*user2*/) {
    static_cast<GuardState*>(user1)->exception = &exception;
    return true;
}

}  // namespace

void RunCrashGuarded(const std::function<void()>& work, const CrashGuardHandler& onCrash) {
    GuardState guard;
    SignalState state(&Resume, &guard, nullptr);
    if (sigsetjmp(state.GetJumpBuffer(), 1) == 0) {
        work();
        return;
    }
    if (onCrash && guard.exception != nullptr) onCrash(*guard.exception);
    // Reported already: end without a second report.
    CrashHandler::RemoveTopLevelExceptionHandler();
    std::abort();
}

}  // namespace tvk::callstack
