// A shared library whose static constructor allocates, as a system library's
// may (the benchmark library's do). The dynamic loader runs it before any
// constructor of the program that loads it, so before the program can have
// installed its heap; the block comes from the program's allocation operator.
#include "systemheap/tests/early_allocation_library.h"

namespace tvk::test {
namespace {

struct EarlyAllocation {
    EarlyAllocation() : m_block(new int(EARLY_ALLOCATION_VALUE)) {}
    int* m_block;
} g_earlyAllocation;

}  // namespace

int* TakeEarlyAllocation() {
    int* block = g_earlyAllocation.m_block;
    g_earlyAllocation.m_block = nullptr;
    return block;
}

}  // namespace tvk::test
