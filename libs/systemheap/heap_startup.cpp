// Installs the heap before any other static constructor of the program runs:
// a constructor priority places this ahead of every initialiser of default
// priority in the executable. Blocks that shared libraries take before this
// point come from posix_memalign and are given back with free, which is the
// road the installed heap takes too. The heap is never taken down, so frees
// made during exit still find it.
#include "systemheap/crt_heap.h"

namespace {

__attribute__((constructor(101))) void InstallProcessHeap() { tvk::CRTHeapCreate(); }

}  // namespace

