#include "logger/debug_output.h"

#include <cstdio>
#include <cstring>

namespace tvk::DebugOutput {

void WriteDebugString(const char* text, DEBUG_OUTPUT_LEVEL) {
    flockfile(stdout);
    fwrite_unlocked(text, 1, std::strlen(text), stdout);
    fputc_unlocked('\n', stdout);
    // Each line reaches the terminal or the pipe at once, so a crash or a
    // reader on the other end never misses what was logged before it.
    fflush_unlocked(stdout);
    funlockfile(stdout);
}

}  // namespace tvk::DebugOutput
