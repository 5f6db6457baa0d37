// Installs the heap and the crash signal handlers before any other static
// constructor of the program runs: a constructor priority places this ahead
// of every initialiser of default priority in the executable. Blocks that
// shared libraries take before this point come from posix_memalign and are
// given back with free, which is the road the installed heap takes too; the
// report of an allocation made without a heap is armed only after this, at
// priority 102 (see heap/heap_interface.cpp). The
// heap is never taken down, so frees made during exit still find it; the
// signal handlers go back to their default actions as late as possible.
#include "hal/system/callstack/crash_handler.h"
#include "systemheap/crt_heap.h"

namespace {

__attribute__((constructor(101))) void InstallProcessHeap() {
    tvk::CRTHeapCreate();
    tvk::callstack::CrashHandler::SetTopLevelExceptionHandler();
}

__attribute__((destructor(101))) void RemoveCrashSignalHandlers() {
    tvk::callstack::CrashHandler::RemoveTopLevelExceptionHandler();
}

}  // namespace
