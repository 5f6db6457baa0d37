#pragma once
// How much of the test's process is in memory: for tests that a large block
// takes no pages until it is written.
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace tvk::test {

// Resident bytes of this process, from /proc/self/statm; 0 when unreadable.
inline size_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace tvk::test
