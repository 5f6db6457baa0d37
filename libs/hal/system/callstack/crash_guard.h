#pragma once
// Work run with a crash handler of its own on the calling thread. When a
// fatal signal ends the work, the signal handler returns to the guard, which
// hands the crash to onCrash outside the signal's context (so it may log,
// allocate and pass the crash on to the program's crash handler) and then
// ends the process as any crash does. Objects of the interrupted work are not
// destroyed. The thread needs an alternate signal stack, as every tvk::Thread
// has.
#include <functional>

#include "hal/system/callstack/tvk_exception.h"

namespace tvk::callstack {

using CrashGuardHandler = std::function<void(const TvkException& exception)>;

// Returns when the work returns.
void RunCrashGuarded(const std::function<void()>& work, const CrashGuardHandler& onCrash);

}  // namespace tvk::callstack
