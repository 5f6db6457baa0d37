#pragma once
// One check of a built-in self test (a function returning whether its case
// passed): reported against the file name the test reports under, so that
// the report reads the same whichever build produced it, and trapped; when
// the trap returns (under a debugger, or a test's presenter) the case still
// ends there, returning false, so no later check runs.
#include "core/assert.h"

#define TVK_SELF_TEST_CHECK(cond, reportFile)                       \
    do {                                                            \
        if (!(cond)) {                                              \
            ::tvk::LogAssert(#cond, reportFile, __LINE__, nullptr); \
            TVK_DEBUG_TRAP();                                       \
            return false;                                           \
        }                                                           \
    } while (0)
