#pragma once
// Process-wide SQLite set-up shared by every SQLite user of the program: its
// memory goes to the program's thread-safe bucket heap and its log lines to
// the logger. Also the classification of SQLite result codes.
#include <cstdint>

namespace tvk {

// SQLite's memory figures, when they can be had.
struct SQLiteMemoryStatus {
    int32_t m_memoryUsed = 0;
    int32_t m_memoryHighwater = 0;
    int32_t m_mallocCount = 0;
    int32_t m_pageCacheOverflow = 0;
    int32_t m_pageCacheOverflowHighwater = 0;
    int32_t m_pageCacheSize = 0;
};

class SQLInit {
public:
    // Once per process, any thread: installs the memory and log hooks and
    // initialises SQLite. Later calls return true at once. When SQLite was
    // already initialised by someone else, its own allocator stays.
    static bool Initialise();
    // sqlite3_shutdown, registered with atexit by Initialise.
    static void AtExit();
    // Prints the calling thread's bucket metrics.
    static void Destroy();
    // Memory statistics are switched off: fills nothing, returns false.
    static bool GetMemoryUsage(SQLiteMemoryStatus& status);

    // Result codes that mean the file cannot be trusted (extended codes are
    // reduced to their primary code first).
    static bool IsDBCorruptionError(int rc);
    // The file's content is damaged or is not a database at all: the only
    // codes on which a database file may be deleted.
    static bool IsConfirmedCorruption(int rc);
    static bool IsDBLockedError(int rc);
    // The disk would not take the file (full, an I/O error, read-only, or
    // the file cannot be opened): the store whose file it is says so, once.
    static bool IsDiskError(int rc);
    // True when Initialise installed the program's memory hooks.
    static bool UsesProgramHeap();
};

}  // namespace tvk
