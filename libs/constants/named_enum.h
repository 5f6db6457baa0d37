#pragma once
// Named enumerations: classes whose instances are the entries, each with an id
// and a text name, kept in a static `enumArray` in id order and compared by
// identity through upper-case static references. This header holds the one
// checked lookup they all share.
#include <cstddef>

#include "core/assert.h"

namespace tvk::namedenum {

// The entry for id, or `invalid` after reporting condition and message through
// the assertion facility when id is not below the table's size.
template <class T, size_t N>
const T& Lookup(const T (&table)[N], unsigned int id, const char* condition, const char* message,
                const T& invalid) {
    if (__builtin_expect(id < N, 1)) return table[id];
    ::tvk::LogAssert(condition, __FILE__, __LINE__, "%s", message);
    TVK_DEBUG_TRAP();
    return invalid;
}

}  // namespace tvk::namedenum
