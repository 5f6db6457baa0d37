#include "hal/filesystem/sql_init.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk {

namespace {

constexpr size_t SQLITE_BLOCK_ALIGNMENT = 16;

std::mutex g_sqlInitLock;
bool g_sqlInitDone = false;
std::atomic<bool> g_usesProgramHeap{false};

// SQLite shares some blocks between the connections of the process (the
// per-file lock records, deferred descriptors) and frees them on whichever
// thread closes last, possibly after the thread that made them has ended:
// they come from the process's thread-safe buckets, never a thread's own.
void* SqlMalloc(int n) {
    return BucketManager::Allocate(static_cast<size_t>(n), BucketManager::SAFE, SQLITE_BLOCK_ALIGNMENT);
}

void SqlFree(void* p) { BucketManager::DeAllocate(p); }

int SqlSize(void* p) { return static_cast<int>(BucketManager::GetAllocationSize(p)); }

// Blocks never shrink: a smaller request keeps the block it has.
void* SqlRealloc(void* p, int n) {
    const size_t oldSize = BucketManager::GetAllocationSize(p);
    const size_t wanted = static_cast<size_t>(n);
    if (oldSize >= wanted) return p;
    void* q = SqlMalloc(n);
    if (q == nullptr) return nullptr;
    std::memcpy(q, p, oldSize);
    SqlFree(p);
    return q;
}

int SqlRoundup(int n) { return (n + 3) & ~3; }
int SqlInit(void*) { return SQLITE_OK; }
void SqlShutdown(void*) {}

void SqlLog(void*, int code, const char* message) {
    // A disk that will not take a write (full, read-only, unwritable) is
    // said by the store whose file it is, with the file and once; SQLite's
    // own line for every statement it fails is detail.
    if (SQLInit::IsDiskError(code)) {
        LOG_INFO("SQLite[%d]: %s", code, message != nullptr ? message : "");
        return;
    }
    LOG_ERROR("SQLite[%d]: %s", code, message != nullptr ? message : "");
}

const sqlite3_mem_methods g_memoryMethods = {&SqlMalloc, &SqlFree,   &SqlRealloc, &SqlSize,
                                              &SqlRoundup, &SqlInit, &SqlShutdown, nullptr};

}  // namespace

bool SQLInit::Initialise() {
    std::lock_guard<std::mutex> lock(g_sqlInitLock);
    if (g_sqlInitDone) return true;
    g_sqlInitDone = true;
    // sqlite3_config is refused once SQLite is running; someone (a test, a
    // library) may have started it already, and then it keeps its defaults.
    const bool configurable = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    if (configurable) {
        sqlite3_config(SQLITE_CONFIG_LOG, &SqlLog, nullptr);
        g_usesProgramHeap = sqlite3_config(SQLITE_CONFIG_MALLOC, &g_memoryMethods) == SQLITE_OK;
    } else {
        LOG_INFO("SQLite was started before its set-up; it keeps its own memory and log functions");
    }
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK) {
        LOG_ERROR("SQLError[%d]: %s", rc, sqlite3_errstr(rc));
        return false;
    }
    std::atexit(&SQLInit::AtExit);
    return true;
}

void SQLInit::AtExit() { sqlite3_shutdown(); }

void SQLInit::Destroy() { BucketManager::PrintMetrics(); }

bool SQLInit::GetMemoryUsage(SQLiteMemoryStatus&) { return false; }

bool SQLInit::IsDBCorruptionError(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_SCHEMA:
        case SQLITE_NOLFS:
        case SQLITE_FORMAT:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

bool SQLInit::IsConfirmedCorruption(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool SQLInit::IsDBLockedError(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SQLInit::IsDiskError(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
           primary == SQLITE_CANTOPEN;
}

bool SQLInit::UsesProgramHeap() { return g_usesProgramHeap.load(); }

}  // namespace tvk
