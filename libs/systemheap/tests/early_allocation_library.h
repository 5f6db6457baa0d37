#pragma once
// The test library that allocates from a static constructor of its own
// (early_allocation_library.cpp).

namespace tvk::test {

inline constexpr int EARLY_ALLOCATION_VALUE = 0x5EED;

// The block the library's constructor took; the caller frees it with delete.
// Null on a second call.
int* TakeEarlyAllocation();

}  // namespace tvk::test
