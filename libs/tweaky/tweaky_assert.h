#pragma once
// The toolkit's fatal checks: the condition text and the file the report
// names are the toolkit's own, so a report reads the same wherever the
// check sits.
#include "core/assert.h"

#define TWEAKY_ASSERT(cond, text, file, message)                  \
    do {                                                          \
        if (__builtin_expect(!(cond), 0)) {                       \
            ::tvk::LogAssert(text, file, __LINE__, "%s", message); \
            TVK_DEBUG_TRAP();                                     \
        }                                                         \
    } while (0)
