#include "logger/debug_output.h"

#include <cstdio>
#include <cstring>

namespace tvk::DebugOutput {

void WriteDebugString(const char* text, DEBUG_OUTPUT_LEVEL) {
    // The stream's own lock keeps a line whole among threads. The writes
    // take it again (it is recursive) rather than using the unlocked forms:
    // those are inlined here and touch the stream's buffer pointers in this
    // code, where a race checker sees the writes but not the lock.
    flockfile(stdout);
    fwrite(text, 1, std::strlen(text), stdout);
    fputc('\n', stdout);
    // Each line reaches the terminal or the pipe at once, so a crash or a
    // reader on the other end never misses what was logged before it.
    fflush(stdout);
    funlockfile(stdout);
}

}  // namespace tvk::DebugOutput
