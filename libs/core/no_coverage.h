#pragma once
// Marks an arithmetic loop that runs thousands of times for one input and
// holds no decision a fuzzer could learn from (a table filled from data
// already checked): the fuzz build leaves it out of its coverage
// instrumentation, whose tracing of every comparison would cost more than
// the input. Address and undefined-behaviour checks stay.
#if defined(__clang__)
#define TVK_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define TVK_NO_COVERAGE
#endif
