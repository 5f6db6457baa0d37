#pragma once
// What a checked element access hands back after its bounds assertion has
// fired and been resumed: a zeroed stand-in object, so the bad index itself is
// never read or written.
#include <cstddef>
#include <new>

namespace tvk::detail {

template <class T>
T& OutOfRangeSink() {
    alignas(T) static unsigned char s_storage[sizeof(T)] = {};
    return *std::launder(reinterpret_cast<T*>(s_storage));
}

}  // namespace tvk::detail
