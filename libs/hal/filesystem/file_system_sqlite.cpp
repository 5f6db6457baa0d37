/*
 * Keeps the contents of a file system in one SQLite database, worked by a thread of its own. In
 * blob style a single table maps whole file names to data; in settings style each group has its
 * own table, and a name splits into group and key. WorkerLoop takes requests from m_queue and runs
 * them with m_databaseLock held, joining neighbouring blob writes and deletes into one commit.
 * Answers gather in m_responses, under a third lock, until ServiceInstance passes them on in the
 * thread that calls it. Damage that SQLInit confirms leads to the file being deleted and opened
 * anew; other SQL errors are logged and fail the request.
 */
#include "hal/filesystem/file_system_sqlite.h"

#include <strings.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/assert.h"
#include "hal/filesystem/sql_init.h"
#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk {

using filesystem::QueueItem;

// Counts constructions, not live workers: the destructor leaves it alone, so a thread name is not
// used twice while the number lasts.
std::atomic<int> FileSystem_SQLite::s_workerCount{0};

namespace filesystem {
shared_ptr<FileSystem> CreateSQLiteFileSystem(const Filename& name, int scope, const std::string& subFolder,
                                              bool settingsStyle) {
    // A root folder that cannot be created does not show here as a null pointer. The object is
    // still returned, and its requests are answered with EIO.
    return shared_ptr<FileSystem>(new FileSystem_SQLite(name, scope, subFolder, settingsStyle));
}
}  // namespace filesystem

namespace {

constexpr const char* SQL_BLOB_CREATE =
    "CREATE TABLE IF NOT EXISTS cache(KEY      STRING PRIMARY KEY UNIQUE,DATA     BLOB);";
// A write to an existing key replaces the row. Parameter 1 is the key and parameter 2 the data,
// the order that KeyStatement and PerformWrite bind them in.
constexpr const char* SQL_BLOB_INSERT = "INSERT OR REPLACE INTO cache(KEY,DATA) VALUES(?,?)";
constexpr const char* SQL_BLOB_SELECT = "SELECT DATA FROM cache WHERE KEY = ?";
constexpr const char* SQL_BLOB_DELETE = "DELETE FROM cache WHERE KEY = ?";
constexpr const char* SQL_BEGIN = "BEGIN";
// In SQLite, END is another word for COMMIT.
constexpr const char* SQL_END = "END";
// SQLite's own tables, whose names start with sqlite_, can appear in this list too, so the schema
// conversion has to skip them.
constexpr const char* SQL_TABLE_LIST = "SELECT name FROM sqlite_master WHERE type = 'table';";
constexpr const char* SQL_SIZE = "PRAGMA page_count;";
constexpr const char* SQL_PAGES = "PRAGMA page_size;PRAGMA page_count;";

// Settings must survive a crash in the middle of a write: a rollback journal
// keeps the file whole, and it stays one self-contained file that can be
// copied for another instance.
constexpr const char* SQL_SETTINGS_PROPERTIES =
    "PRAGMA temp_store=MEMORY;PRAGMA journal_mode=DELETE;PRAGMA synchronous=NORMAL;PRAGMA auto_vacuum=NONE;"
    "PRAGMA page_size;PRAGMA page_count;";

// Opening tries this often in all; a file that keeps failing is left alone.
constexpr int MAX_OPEN_ATTEMPTS = 3;
// Bounds the time one ServiceInstance call takes. With 250 answers waiting, three calls hand out
// 99, 99 and 52.
constexpr int MAX_RESPONSES_PER_SERVICE = 99;
// Writes and deletes carried in one commit at most.
constexpr size_t MAX_BATCH = 256;
// A batch that has run the queue dry commits once nothing has been queued
// for this long.
constexpr std::chrono::microseconds BATCH_GATHER_WAIT(1000);
// Measured in bytes, so a name in multi-byte UTF-8 reaches the limit with fewer characters.
constexpr size_t MAX_TABLE_NAME_LENGTH = 64;
// Stands in the file name of the last answer to a group read, telling the reader that no more rows
// follow.
constexpr const char* END_OF_GROUP = "--end--";

// SQL text with a quoted identifier (%w inside double quotes), freed with
// the object.
class SqlText {
public:
    // Takes ownership of text from sqlite3_mprintf, which gives null when memory runs out. Test
    // the object before using c_str().
    explicit SqlText(char* text) : m_text(text) {}
    ~SqlText() { sqlite3_free(m_text); }
    // A copy would free the same text twice.
    SqlText(const SqlText&) = delete;
    SqlText& operator=(const SqlText&) = delete;
    const char* c_str() const { return m_text; }
    explicit operator bool() const { return m_text != nullptr; }

private:
    char* m_text;
};

// Lets one group read produce many answers: each row gets its own item with the callbacks of the
// request, which itself stays intact. A new QueueItem field that answers depend on has to be added
// here as well.
QueueItem CopyRequest(const QueueItem& item) {
    QueueItem copy;
    copy.m_type = item.m_type;
    copy.m_filename = item.m_filename;
    copy.m_data = item.m_data;
    copy.m_append = item.m_append;
    copy.m_onReset = item.m_onReset;
    copy.m_onDone = item.m_onDone;
    copy.m_onRead = item.m_onRead;
    copy.m_onError = item.m_onError;
    copy.m_error = item.m_error;
    return copy;
}

filesystem::DataArray CopyBytes(const void* bytes, size_t length) {
    filesystem::DataArray data(length);
    // SQLite returns a null pointer for a zero-length blob, and memcpy must not be given one even
    // for zero bytes.
    if (length != 0) std::memcpy(data.data(), bytes, length);
    return data;
}

// An empty value is bound as an empty text or blob, never as NULL.
const void* BindPointer(const filesystem::DataArray& data) {
    static const char empty[1] = {0};
    // Binding a null pointer would store NULL, which PerformRead reports as ENOENT, so a file
    // written empty would read back as missing.
    return data.size() != 0 ? static_cast<const void*>(data.data()) : static_cast<const void*>(empty);
}

// SplitSettingsName uses this on the group part, which must be a single level.
bool HasSeparator(const char* text) { return std::strpbrk(text, "/\\:") != nullptr; }

// Runs first in WorkerMain, on the worker thread itself. A worker started only to answer failures
// goes without these buckets.
void SetUpWorkerBuckets() {
    BucketManager::Init(16, 0);
    struct Row {
        size_t slotSize, count, alignment;
    };
    static const Row BUCKETS[] = {{4, 16, 4},    {8, 32, 8},    {16, 32, 16},  {32, 32, 32},
                                  {48, 8, 16},   {64, 8, 64},   {96, 24, 32},  {128, 64, 64},
                                  {512, 8, 64},  {1024, 8, 64}, {2048, 2, 64}, {4096, 2, 64}};
    // A row gives slot size, slot count and alignment: {128, 64, 64} asks for 64 slots of 128
    // bytes, 8192 bytes in all.
    for (const Row& row : BUCKETS) BucketManager::CreateBucket(row.slotSize, row.count, row.alignment);
}

}  // namespace

// ---- Statements ----

int FileSystem_SQLite::SQLStatement::Prepare(const char* sql) {
    TVK_ASSERT(m_database != nullptr && *m_database != nullptr);
    // Finalizes the statement held before, which would leak if its pointer were simply
    // overwritten.
    Reset();
    if (m_database == nullptr || *m_database == nullptr) return SQLITE_MISUSE;
    // The null last argument drops whatever follows the first statement in the text. Texts with
    // several statements, such as SQL_PAGES, therefore have to go through ExecPragmas.
    return sqlite3_prepare_v2(*m_database, sql, static_cast<int>(std::strlen(sql)), &m_statement, nullptr);
}

// Unlike sqlite3_reset, this destroys the statement, which must then be prepared again before use.
// Calling it on an empty object does nothing.
void FileSystem_SQLite::SQLStatement::Reset() {
    if (m_statement != nullptr) sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

// Prepares on first use and keeps the result, so later calls cost only a test. Since PerformClose
// empties these statements, they are prepared afresh after a reopen.
bool FileSystem_SQLite::Database::BuildStatement(SQLStatement& statement, const char* sql) {
    if (statement) return true;
    if (statement.Prepare(sql) != SQLITE_OK) {
        LOG_ERROR("sqlite3_prepare_v2 error: %s", m_db != nullptr ? sqlite3_errmsg(m_db) : "no database");
        statement.Reset();
        return false;
    }
    return true;
}

// ---- Construction ----

FileSystem_SQLite::FileSystem_SQLite(const Filename& name, int scope, const std::string& subFolder,
                                     bool settingsStyle)
    : FileSystem(name, scope, subFolder, settingsStyle), m_storageName(name) {
    Filename plainDatabase;
    if (scope == USER_FOLDER) {
        const int instance = SystemPaths::GetInstanceNumber();
        if (instance > 0) {
            // Has to be read before m_storageName changes, since the path is built from it. For
            // the name "prefs" and instance 2, this is prefs.tcache, while the numbered file
            // becomes prefs-2.tcache. Instance 0 keeps the plain name.
            plainDatabase = GetDatabaseFilename();
            m_storageName = name + ("-" + std::to_string(instance));
        }
    }
    const int number = ++s_workerCount;
    char threadName[32];
    // Fits with room to spare: 14 characters of text, at most 11 for the number and the closing
    // zero make 26 of the 32 bytes.
    std::snprintf(threadName, sizeof(threadName), "FileSystemSQL-%d", number);
    Error err;
    if (m_rootFolder.IsEmpty() || !m_rootFolder.CreateDirectories(&err)) {
        m_failed = true;
        LOG_ERROR("Failed to create root folder %s", m_rootFolder.c_str());
        // A worker is started even now, because requests can still be queued and their callers
        // wait for an answer.
        if (m_worker.Start(threadName, nullptr, [this] { AnswerEachAsFailed(); }) != 0) {
            LOG_ERROR("Failed to start %s", threadName);
        }
        return;
    }
    if (!plainDatabase.IsEmpty()) {
        const Filename numbered = GetDatabaseFilename();
        // A numbered instance starts from a copy of the plain file, but only the first time: an
        // existing numbered file is kept. This must happen before the worker starts, as opening
        // the database would create an empty file in its place.
        if (plainDatabase.IsFile() && !numbered.Exists()) plainDatabase.Copy(numbered, false);
    }
    // Ready before the worker looks at its first request.
    m_ready = true;
    if (m_worker.Start(threadName, nullptr, [this] { WorkerMain(); }) != 0) {
        m_ready = false;
        m_failed = true;
        LOG_ERROR("Failed to start %s", threadName);
    }
}

// Writes and deletes already queued are still carried out, since WorkerLoop leaves only when the
// queue is empty; queued reads are dropped. The join can therefore take as long as that work does.
FileSystem_SQLite::~FileSystem_SQLite() {
    m_quit = true;
    m_queueCondition.notify_all();
    if (m_worker.Joinable()) m_worker.Join();
}

bool FileSystem_SQLite::SetIndexUpdateCallback(filesystem::IndexUpdateCallback callback) {
    m_indexUpdateCallback = std::move(callback);
    return true;
}

Filename FileSystem_SQLite::GetDatabaseFilename() const { return m_rootFolder / (m_storageName + ".tcache"); }

// Decides which group names may become tables. Null, empty, and names over 64 bytes are refused,
// as are control characters, quotes, brackets and path separators. "audio" passes; "a/b" does not.
bool FileSystem_SQLite::IsValidTableName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strlen(name) > MAX_TABLE_NAME_LENGTH) return false;
    // SQLite reserves this prefix for its own tables, whatever the case of the letters.
    if (strncasecmp(name, "sqlite_", 7) == 0) return false;
    for (const char* p = name; *p != '\0'; ++p) {
        // Where char is signed, bytes from 0x80 up would be negative and be refused as control
        // characters, shutting out UTF-8 names.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return false;
        if (std::strchr("\"'`[]/\\:", c) != nullptr) return false;
    }
    return true;
}

// ---- Worker ----

void FileSystem_SQLite::WorkerMain() {
    SetUpWorkerBuckets();
    for (;;) {
        // Without a working library or an open database the thread does not end. It stays to
        // answer requests with EIO until shut-down.
        if (!SQLInit::Initialise()) {
            m_failed = true;
            AnswerEachAsFailed();
            return;
        }
        bool opened = false;
        {
            std::lock_guard<std::mutex> lock(m_databaseLock);
            opened = SQLOpen();
        }
        if (!opened) {
            m_failed = true;
            AnswerEachAsFailed();
            return;
        }
        WorkerLoop();
        SQLInit::Destroy();
        {
            std::lock_guard<std::mutex> lock(m_databaseLock);
            SQLClose();
        }
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Checked again under the queue lock: a request may have arrived after WorkerLoop
        // returned, and then the database is opened once more to serve it.
        if (m_quit && m_queue.empty()) return;
    }
}

void FileSystem_SQLite::WorkerLoop() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            // Quitting waits for an empty queue, so writes queued before shut-down are not lost.
            if (m_quit && m_queue.empty()) return;
            if (m_queue.empty()) {
                // The time limit makes the loop look at the queue and m_quit at least every 500
                // ms, even when no notification reaches it.
                m_queueCondition.wait_for(lock, std::chrono::milliseconds(500),
                                          [this] { return !m_queue.empty() || m_quit.load(); });
            }
        }
        // A reset wipes the store, so requests queued ahead of it are dropped without an answer
        // and the reset runs next. Requests queued behind it stay and are served from the new
        // database.
        if (m_resetPending) {
            std::unique_lock<std::mutex> lock(m_queueLock);
            if (!m_resetPending || m_runningReset) continue;
            m_runningReset = true;
            while (!m_queue.empty() && m_queue.front().m_type != filesystem::RESET) m_queue.pop_front();
            if (m_queue.empty()) {
                // No reset was found in the queue. The flags have to be cleared, or the next round
                // would throw away new requests in search of one.
                m_resetPending = false;
                m_runningReset = false;
            } else {
                QueueItem reset;
                reset.swap(m_queue.front());
                m_queue.pop_front();
                // The queue lock is still held and std::mutex is not recursive, so nothing that
                // runs for a reset may take it. ProcessLocked takes the database lock inside it.
                ProcessLocked(reset);
            }
        }
        QueueItem item;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (m_queue.empty()) continue;
            // Swapping the item out keeps the queue lock short: other threads can go on queueing
            // while the worker is busy with the disk.
            item.swap(m_queue.front());
            m_queue.pop_front();
            // Tells UpdateCacheSizeIfIdle whether more work was waiting when this request was
            // taken.
            m_tookLastQueued = m_queue.empty();
        }
        if (item.m_type == filesystem::NONE) continue;
        // Reads still queued at shut-down have nobody left to answer.
        if (m_quit && item.m_type == filesystem::READ) continue;
        // Held for a whole request or batch, so MoveFileSystem can only change the path between
        // them, never in the middle of one.
        std::lock_guard<std::mutex> lock(m_databaseLock);
        if (IsBatchable(item)) {
            ProcessBatch(item);
        } else {
            ProcessRequest(item);
        }
        UpdateCacheSizeIfIdle();
    }
}

// Stands in for WorkerLoop when there is no usable database. It returns once m_quit is set and the
// queue is empty, so requests queued before that are still answered.
void FileSystem_SQLite::AnswerEachAsFailed() {
    for (;;) {
        QueueItem item;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueCondition.wait(lock, [this] { return !m_queue.empty() || m_quit.load(); });
            if (m_queue.empty()) return;
            item.swap(m_queue.front());
            m_queue.pop_front();
            if (item.m_type == filesystem::RESET) {
                // ResetImpl, which normally clears these flags, does not run on this path.
                m_resetPending = false;
                m_runningReset = false;
            }
        }
        // Markers and transaction bounds have nobody to answer.
        if (item.m_type != filesystem::READ && item.m_type != filesystem::WRITE && item.m_type != filesystem::DELETE &&
            item.m_type != filesystem::RESET) {
            continue;
        }
        item.m_error.SetCode(EIO);
        AddResponse(item);
    }
}

bool FileSystem_SQLite::IsBatchable(const QueueItem& item) const {
    // Inside a transaction that is already open, writes belong to that transaction and must not
    // start a commit of their own.
    return !m_inTransaction && JoinsBatch(item);
}

// Tests only the style and the type. ProcessBatch uses it for the followers, because by then its
// own transaction is open and IsBatchable would refuse them.
bool FileSystem_SQLite::JoinsBatch(const QueueItem& item) const {
    return !IsSettingsStyle() && (item.m_type == filesystem::WRITE || item.m_type == filesystem::DELETE);
}

void FileSystem_SQLite::ProcessBatch(QueueItem& first) {
    // The writes and deletes queued behind the first go into one commit: a
    // commit per group costs a log sync each. Each request is answered only
    // once its commit is on disk, so a done callback never reports a group a
    // kill could still take back.
    BeginTransactionImpl();
    // Without a transaction the request still runs, and SQLite commits it by itself. m_batching
    // stays false, so its answer goes out directly.
    if (!m_inTransaction) {
        ProcessRequest(first);
        return;
    }
    m_batching = true;
    ProcessRequest(first);
    // The first request counts as one, so a full batch holds 256 requests. A pending reset, or a
    // transaction lost to a reopen, ends it early.
    for (size_t count = 1; count < MAX_BATCH && !m_resetPending && m_inTransaction; ++count) {
        QueueItem next;
        {
            // A writer still handing its groups over is waited for a moment:
            // its next write joins this commit instead of starting another.
            // The moment counts from its last hand-over, so a batch that
            // is slower than its writer (who finished long ago) commits at
            // once instead of waiting for nothing.
            std::unique_lock<std::mutex> lock(m_queueLock);
            if (m_queue.empty()) {
                // With the last hand-over 300 microseconds ago this waits up to 700 more; with one
                // 5000 microseconds ago the deadline has passed and it returns at once.
                m_queueCondition.wait_until(lock, m_lastQueued + BATCH_GATHER_WAIT, [this] {
                    return !m_queue.empty() || m_quit.load() || m_resetPending.load();
                });
            }
            // A request of another type stays at the front of the queue, so a read behind a write
            // still runs after it.
            if (m_queue.empty() || !JoinsBatch(m_queue.front())) break;
            next.swap(m_queue.front());
            m_queue.pop_front();
            m_tookLastQueued = m_queue.empty();
        }
        ProcessRequest(next);
    }
    // A corruption met inside the batch has replaced the file, and the batch
    // went with it.
    const bool open = m_inTransaction;
    EndTransactionImpl();
    const bool committed = open && !m_inTransaction;
    if (m_inTransaction) {
        // The commit failed: nothing of the batch stays.
        Step("ROLLBACK;");
        m_inTransaction = false;
    }
    // Must be cleared before the loop below: AddResponse would otherwise append to
    // m_batchResponses while it is being walked.
    m_batching = false;
    for (QueueItem& done : m_batchResponses) {
        // A request that failed by itself keeps the error it already has.
        if (!committed && !done.m_error.IsError()) done.m_error.SetCode(EIO);
        AddResponse(done);
    }
    m_batchResponses.clear();
}

void FileSystem_SQLite::ProcessLocked(QueueItem& item) {
    std::lock_guard<std::mutex> lock(m_databaseLock);
    ProcessRequest(item);
}

// Swaps the contents out, so the caller's item is empty afterwards and must not be used again.
// During a batch the answer is held back until ProcessBatch has tried to commit.
void FileSystem_SQLite::AddResponse(QueueItem& item) {
    if (m_batching) {
        m_batchResponses.emplace_back();
        m_batchResponses.back().swap(item);
        return;
    }
    std::lock_guard<std::mutex> lock(m_responseLock);
    m_responses.emplace_back();
    m_responses.back().swap(item);
}

void FileSystem_SQLite::ServiceInstance() {
    std::unique_lock<std::mutex> lock(m_responseLock);
    for (int i = 0; i < MAX_RESPONSES_PER_SERVICE && !m_responses.empty(); ++i) {
        QueueItem item;
        item.swap(m_responses.front());
        m_responses.pop_front();
        // The lock is released while an answer is processed, so the worker can add more and a slow
        // callback does not hold it up. The queue is tested again after each relock.
        lock.unlock();
        ProcessResponse(item);
        lock.lock();
    }
}

// ---- Requests ----

void FileSystem_SQLite::WriteFileImpl(QueueItem& item) {
    const QueueItem& qi = item;
    TVK_ASSERT(!qi.m_append);
    SetDiskState(item, filesystem::WRITE);
    const bool ok = PerformWrite(item);
    SetDiskState(item, -1);
    if (ok) {
        // Only marks the size as out of date. Measuring is left to the idle check, so a burst of
        // writes does not ask SQLite for the page count each time.
        m_usageStale = true;
        UpdateCacheSizeIfIdle();
    } else {
        item.m_error.SetCode(EIO);
    }
    AddResponse(item);
}

void FileSystem_SQLite::ReadFileImpl(QueueItem& item) {
    const QueueItem& qi = item;
    TVK_ASSERT(!qi.m_append);
    SetDiskState(item, filesystem::READ);
    if (IsSettingsStyle()) {
        TVK_FATAL_IF(item.m_filename.GetFile() != "*", "Settings can only be read a whole group at a time: %s",
                     item.m_filename.c_str());
        SetDiskState(item, -1);
        if (!PerformReadAll(item)) {
            item.m_error.SetCode(ENOENT);
            // The item is still complete here, because PerformReadAll answers with copies and
            // never gives away the request itself.
            AddResponse(item);
        }
        return;
    }
    const bool ok = PerformRead(item);
    SetDiskState(item, -1);
    // False means an SQL failure. For a missing key PerformRead returns true with ENOENT already
    // set, so that code is not overwritten.
    if (!ok) item.m_error.SetCode(EIO);
    AddResponse(item);
}

void FileSystem_SQLite::DeleteFileImpl(QueueItem& item) {
    const QueueItem& qi = item;
    TVK_ASSERT(!qi.m_append);
    SetDiskState(item, filesystem::DELETE);
    const bool ok = PerformDelete(item);
    SetDiskState(item, -1);
    if (!ok) item.m_error.SetCode(EIO);
    AddResponse(item);
}

void FileSystem_SQLite::ResetImpl(QueueItem& item) {
    // The database has to be closed before its folder is emptied, or SQLite would keep working on
    // a file that no longer has a name.
    SQLClose();
    m_rootFolder.RemoveDirectoryContents();
    m_resetPending = false;
    m_runningReset = false;
    m_rootFolder.CreateDirectories();
    // The tables went with the file. A stale entry would make CheckSettingsTable report a table
    // that no longer exists, and it would not be created again.
    m_tableList.clear();
    SQLOpen();
    ResetDiskState();
    AddResponse(item);
}

void FileSystem_SQLite::BeginTransactionImpl() {
    // SQLite refuses a BEGIN inside an open transaction, so a second call does nothing.
    if (m_inTransaction || m_database.m_db == nullptr) return;
    if (!m_database.BuildStatement(m_database.m_begin, SQL_BEGIN)) return;
    const int rc = sqlite3_step(m_database.m_begin.Get());
    // Makes the kept statement ready for its next run. It has to come before HandleSQLError, which
    // may finalize the statement.
    sqlite3_reset(m_database.m_begin.Get());
    if (rc == SQLITE_DONE) {
        m_inTransaction = true;
    } else {
        HandleSQLError(m_database.m_db, rc);
    }
}

void FileSystem_SQLite::EndTransactionImpl() {
    if (!m_inTransaction || m_database.m_db == nullptr) return;
    if (!m_database.BuildStatement(m_database.m_end, SQL_END)) return;
    const int rc = sqlite3_step(m_database.m_end.Get());
    sqlite3_reset(m_database.m_end.Get());
    if (rc == SQLITE_DONE) {
        // Cleared only on success. After a failure such as a full disk the flag stays set, which
        // is how ProcessBatch knows that it has to roll back.
        m_inTransaction = false;
    } else {
        HandleSQLError(m_database.m_db, rc);
    }
}

// Moves the database file to another folder while the worker is kept out by the database lock. The
// file is closed, renamed and opened again.
void FileSystem_SQLite::MoveFileSystem(const Filename& newRoot) {
    std::lock_guard<std::mutex> lock(m_databaseLock);
    const Filename oldRoot = m_rootFolder;
    const Filename oldPath = GetDatabaseFilename();
    // GetDatabaseFilename builds on m_rootFolder, so the new root is put in place first to get the
    // new path.
    m_rootFolder = newRoot;
    const Filename newPath = GetDatabaseFilename();
    if (!newRoot.CreateDirectories() || oldPath == newPath) {
        m_rootFolder = oldRoot;
        return;
    }
    if (!SQLClose()) return;
    LOG_DEBUG("Moving FileSystem %s from %s to %s", m_name.c_str(), oldPath.c_str(), newPath.c_str());
    Error err;
    bool moved = oldPath.Rename(newPath, &err);
    if (!moved) {
        LOG_WARN("Could not rename %s : %s", newPath.GetFile().c_str(), err.GetErrorString().c_str());
        // A file already at the target is replaced: it is removed and the rename tried a second
        // time.
        if (err.IsErrorFileExists()) {
            Error removeErr;
            if (newPath.RemoveFile(&removeErr)) {
                moved = oldPath.Rename(newPath, &err);
            } else {
                LOG_WARN("Could not remove existing %s : %s", newPath.GetFile().c_str(),
                         removeErr.GetErrorString().c_str());
            }
        }
    }
    if (moved) {
        oldRoot.RemoveEmptyDirectory();
    } else {
        // Restoring the old root makes the reopen below find the file where it still lies.
        m_rootFolder = oldRoot;
        LOG_WARN("Could not move %s from %s to %s : %s", m_name.c_str(), oldPath.GetFile().c_str(), newPath.c_str(),
                 err.GetErrorString().c_str());
    }
    SQLOpen();
}

// ---- Opening and closing ----

bool FileSystem_SQLite::SQLOpen() {
    if (!SQLInit::Initialise()) return false;
    const Filename path = GetDatabaseFilename();
    for (int attempt = 1;; ++attempt) {
        // Asked before sqlite3_open, which can create the file. A new file gets its identifiers
        // written; an existing one has them read.
        const bool isNew = !path.Exists();
        int rc = sqlite3_open(path.c_str(), &m_database.m_db);
        if (rc == SQLITE_OK) rc = SQLCheckProperties(isNew);
        if (rc == SQLITE_OK) break;
        LogSQLError(m_database.m_db, rc);
        // Only a file whose content is known to be damaged is thrown away;
        // any other failure (a newer format, a lock, a full disk) leaves it.
        const bool retry = SQLInit::IsConfirmedCorruption(rc) && attempt < MAX_OPEN_ATTEMPTS;
        if (retry) LOG_WARN("Database corrupted, deleting %s and starting again", path.c_str());
        // Needed even after a failed open, because sqlite3_open usually hands back a connection
        // that still has to be closed.
        if (!PerformClose()) {
            LOG_ERROR("Could not close database");
            return false;
        }
        if (!retry || !DeleteDatabaseFile()) return false;
        m_tableList.clear();
    }
    if (IsSettingsStyle()) {
        // Known tables are listed up front so that CheckSettingsTable can answer from memory.
        GetCurrentTableList();
    } else {
        sqlite3_exec(m_database.m_db, SQL_BLOB_CREATE, nullptr, nullptr, nullptr);
    }
    return true;
}

bool FileSystem_SQLite::SQLClose() { return PerformClose(); }

bool FileSystem_SQLite::PerformClose() {
    if (m_database.m_db == nullptr) return true;
    // SQLite will not close a connection that still has unfinalized statements: sqlite3_close
    // returns SQLITE_BUSY and the connection stays open. A new kept statement has to be released
    // here too.
    m_database.m_insert.Reset();
    m_database.m_select.Reset();
    m_database.m_delete.Reset();
    m_database.m_begin.Reset();
    m_database.m_end.Reset();
    m_database.m_pageCount.Reset();
    m_database.m_groups.clear();
    const int rc = sqlite3_close(m_database.m_db);
    if (rc != SQLITE_OK) {
        LogSQLError(m_database.m_db, rc);
        return false;
    }
    m_database.m_db = nullptr;
    // Closing rolls back an open transaction, so the flag must not outlive the connection.
    m_inTransaction = false;
    return true;
}

bool FileSystem_SQLite::DeleteDatabaseFile() {
    const Filename path = GetDatabaseFilename();
    Error err;
    // A file that is already gone is as good as deleted, so ENOENT does not count as a failure.
    if (!path.RemoveFile(&err) && err.GetCode() != ENOENT) {
        LOG_ERROR("Database was corrupted, but file could not be deleted to recover: %s",
                  err.GetErrorString().c_str());
        return false;
    }
    // A journal left by the damaged file must not be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const Filename side = path + suffix;
        if (side.IsFile()) side.RemoveFile();
    }
    return true;
}

int FileSystem_SQLite::SQLCheckProperties(bool isNew) {
    m_applicationId = 0;
    m_userVersion = 0;
    int rc = ExecPragmas(IsSettingsStyle() ? SQL_SETTINGS_PROPERTIES : BLOB_PROPERTIES);
    if (rc != SQLITE_OK) return rc;
    char header[128];
    if (isNew) {
        std::snprintf(header, sizeof(header), "%s=%u;%s=%u;", "PRAGMA application_id", APPLICATION_ID,
                      "PRAGMA user_version", USER_VERSION);
    } else {
        std::snprintf(header, sizeof(header), "%s;%s;", "PRAGMA application_id", "PRAGMA user_version");
    }
    rc = ExecPragmas(header);
    if (rc != SQLITE_OK) return rc;
    // Only a file bearing this program's application id is converted. Another failure than damage
    // does not stop the opening: the stored version stays low, so the next open tries again.
    if (!isNew && m_applicationId == APPLICATION_ID && m_userVersion < USER_VERSION) {
        const int migrated = UpdateAllTableSchemasFromVersion1to2();
        // A damaged file shows itself here too; the opening deals with it.
        if (SQLInit::IsConfirmedCorruption(migrated)) return migrated;
    }
    return SQLITE_OK;
}

int FileSystem_SQLite::ExecPragmas(const char* sql) {
    if (m_database.m_db == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(m_database.m_db, sql, &FileSystem_SQLite::PragmaCallback, this, nullptr);
}

int FileSystem_SQLite::PragmaCallback(void* self, int columns, char** values, char** names) {
    FileSystem_SQLite* fs = static_cast<FileSystem_SQLite*>(self);
    for (int i = 0; i < columns; ++i) {
        if (names[i] == nullptr || values[i] == nullptr) continue;
        if (std::strcmp(names[i], "page_size") == 0) {
            fs->m_databasePageSize = static_cast<uint32_t>(std::strtoul(values[i], nullptr, 10));
        } else if (std::strcmp(names[i], "page_count") == 0) {
            // 64-bit: files past 4 GiB must not wrap.
            const int64_t pages = std::strtoll(values[i], nullptr, 10);
            fs->m_usageBytes = pages * static_cast<int64_t>(fs->m_databasePageSize);
        } else if (std::strcmp(names[i], "user_version") == 0) {
            // SQLite reports both header fields as signed 32-bit numbers. A value with the top bit
            // set arrives negative, and the cast restores it: -1 becomes 4294967295.
            fs->m_userVersion = static_cast<uint32_t>(std::strtol(values[i], nullptr, 10));
        } else if (std::strcmp(names[i], "application_id") == 0) {
            fs->m_applicationId = static_cast<uint32_t>(std::strtol(values[i], nullptr, 10));
        }
    }
    // Any other value would make sqlite3_exec stop with SQLITE_ABORT.
    return 0;
}

// Asks only for the page count and multiplies it by the page size stored at opening: 10 pages of
// 4096 bytes give 40960.
bool FileSystem_SQLite::UpdateCacheSize() {
    TVK_ASSERT(m_databasePageSize);
    if (!m_database.BuildStatement(m_database.m_pageCount, SQL_SIZE)) return false;
    sqlite3_stmt* statement = m_database.m_pageCount.Get();
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        // 64-bit: files past 4 GiB must not wrap.
        m_usageBytes = sqlite3_column_int64(statement, 0) * static_cast<int64_t>(m_databasePageSize);
        m_usageStale = false;
    }
    // Without the reset the statement would keep its read lock on the database.
    sqlite3_reset(statement);
    return rc == SQLITE_ROW;
}

void FileSystem_SQLite::UpdateCacheSizeIfIdle() {
    // Skipped while more requests were waiting, so a run of writes is measured once, at its end.
    if (!m_usageStale || !m_tookLastQueued || m_database.m_db == nullptr) return;
    UpdateCacheSize();
}

// ---- Tables ----

int FileSystem_SQLite::TableListCallback(void* self, int columns, char** values, char** names) {
    FileSystem_SQLite* fs = static_cast<FileSystem_SQLite*>(self);
    for (int i = 0; i < columns; ++i) {
        TVK_ASSERT(std::strcmp(names[i], "name") == 0);
        if (values[i] == nullptr) continue;
        // Keyed by hash, so of two names with the same hash the later one stays.
        fs->m_tableList[filesystem::hash32(values[i])] = values[i];
    }
    return 0;
}

bool FileSystem_SQLite::GetCurrentTableList() {
    if (m_database.m_db == nullptr) return false;
    m_tableList.clear();
    return sqlite3_exec(m_database.m_db, SQL_TABLE_LIST, &FileSystem_SQLite::TableListCallback, this, nullptr) ==
           SQLITE_OK;
}

bool FileSystem_SQLite::CheckSettingsTable(const Filename& group, bool create) {
    if (!IsValidTableName(group.c_str())) {
        LOG_ERROR("Settings group name is not allowed: %s", group.c_str());
        return false;
    }
    const auto it = m_tableList.find(filesystem::hash32(group.c_str()));
    // The name is compared as well as the hash, since another group with the same hash would
    // otherwise pass for this one.
    if (it != m_tableList.end() && it->second == group.c_str()) return true;
    return create && CreateTable(group);
}

bool FileSystem_SQLite::CreateTable(const Filename& group) {
    const SqlText sql(sqlite3_mprintf(
        "CREATE TABLE IF NOT EXISTS \"%w\"(KEY      STRING PRIMARY KEY UNIQUE,DATA     TEXT);", group.c_str()));
    int rc = sql ? Step(sql.c_str()) : SQLITE_NOMEM;
    // A new table adds pages, so the stored size is refreshed at once.
    if (rc == SQLITE_OK) rc = ExecPragmas(SQL_PAGES);
    if (rc == SQLITE_OK) {
        const uint32_t hash = filesystem::hash32(group.c_str());
        // A different name under the same hash keeps its entry; this group
        // then simply asks SQLite each time.
        if (m_tableList.find(hash) == m_tableList.end()) m_tableList[hash] = group.c_str();
    }
    return HandleSQLError(m_database.m_db, rc);
}

// Runs one statement to its end and ignores its rows. SQLITE_DONE becomes SQLITE_OK, so callers
// can chain steps with a single test. Text after the first statement is not run.
int FileSystem_SQLite::Step(const char* sql) {
    SQLStatement statement(&m_database.m_db);
    int rc = statement.Prepare(sql);
    if (rc != SQLITE_OK) return rc;
    do {
        rc = sqlite3_step(statement.Get());
    } while (rc == SQLITE_ROW);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Rebuilds each settings table with a TEXT data column: rename to OLD_, create anew, copy the
// rows, drop the old one. One transaction covers all tables, so a failure leaves them as they
// were.
int FileSystem_SQLite::UpdateAllTableSchemasFromVersion1to2() {
    if (!GetCurrentTableList()) return SQLITE_ERROR;
    std::vector<std::string> tables;
    for (const auto& entry : m_tableList) {
        const char* name = entry.second.c_str();
        if (strncasecmp(name, "sqlite_", 7) == 0) continue;  // SQLite's own
        if (!IsValidTableName(name)) {
            LOG_WARN("Not converting settings table with a name that is not allowed: %s", name);
            continue;
        }
        tables.push_back(entry.second);
    }
    const bool wasInTransaction = m_inTransaction;
    // SQLite has no nested transactions, so an open one is committed before the conversion begins
    // its own.
    if (m_inTransaction) EndTransactionImpl();

    // One statement at a time: names read out of the file are only ever
    // quoted identifiers, never SQL.
    int rc = Step("BEGIN;");
    for (size_t i = 0; rc == SQLITE_OK && i < tables.size(); ++i) {
        const char* t = tables[i].c_str();
        // SqlText can be neither copied nor moved, so filling the array this way needs the
        // guaranteed elision of C++17.
        const SqlText steps[] = {
            SqlText(sqlite3_mprintf("ALTER TABLE \"%w\" RENAME TO \"OLD_%w\";", t, t)),
            SqlText(sqlite3_mprintf("CREATE TABLE IF NOT EXISTS \"%w\"(  KEY      STRING PRIMARY KEY UNIQUE,  DATA  "
                                    "   TEXT  );",
                                    t)),
            SqlText(sqlite3_mprintf("INSERT INTO \"%w\" SELECT * FROM \"OLD_%w\";", t, t)),
            SqlText(sqlite3_mprintf("DROP TABLE \"OLD_%w\";", t)),
        };
        for (const SqlText& sql : steps) {
            if (rc != SQLITE_OK) break;
            rc = sql ? Step(sql.c_str()) : SQLITE_NOMEM;
        }
    }
    if (rc == SQLITE_OK) {
        char version[64];
        // Written in the same transaction as the tables, so a crash cannot leave converted tables
        // under the old version number or the reverse.
        std::snprintf(version, sizeof(version), "PRAGMA user_version=%u;", USER_VERSION);
        rc = Step(version);
    }
    if (rc == SQLITE_OK) rc = Step("END;");
    if (rc != SQLITE_OK) {
        LogSQLError(m_database.m_db, rc);
        // Some errors make SQLite roll back by itself. Autocommit is off only while the
        // transaction is still open, and only then is there something to undo.
        if (!sqlite3_get_autocommit(m_database.m_db)) Step("ROLLBACK;");
        GetCurrentTableList();
        return rc;
    }
    m_userVersion = USER_VERSION;
    // VACUUM cannot run inside a transaction, so it follows the commit. It returns the pages of
    // the dropped tables; if it fails, the conversion still stands.
    rc = Step("VACUUM;");
    if (rc != SQLITE_OK) LogSQLError(m_database.m_db, rc);
    GetCurrentTableList();
    ExecPragmas(SQL_PAGES);
    if (wasInTransaction) BeginTransactionImpl();
    return SQLITE_OK;
}

// ---- Reading and writing ----

void FileSystem_SQLite::SplitSettingsName(const Filename& name, Filename& group, Filename& key) const {
    // "audio/volume" gives group "audio" and key "volume". A deeper name such as "a/b/c" leaves a
    // separator in the group and is fatal.
    group = name.GetParentPath();
    key = name.GetFile();
    TVK_FATAL_IF(HasSeparator(group.c_str()), "Invalid filename. Must only contain a single parent path key");
}

// Finds or prepares the statement for a write or delete and binds the key as parameter 1. In
// settings style, which selects the member of the group's own set; in blob style, kept and blobSql
// are used. The statement stays owned by m_database and is valid until the next close. Null means
// failure.
sqlite3_stmt* FileSystem_SQLite::KeyStatement(const Filename& name, const char* settingsFormat,
                                              SQLStatement GroupStatements::*which, SQLStatement& kept,
                                              const char* blobSql) {
    Filename key;
    sqlite3_stmt* statement = nullptr;
    if (IsSettingsStyle()) {
        Filename group;
        SplitSettingsName(name, group, key);
        // Comes before the reference into m_groups is taken: a failed creation can close and
        // reopen the database, which clears that map. As create is true, deleting from an unknown
        // group also creates its table.
        if (!CheckSettingsTable(group, true)) return nullptr;
        std::unique_ptr<GroupStatements>& statements = m_database.m_groups[group.c_str()];
        if (!statements) statements = std::make_unique<GroupStatements>(&m_database.m_db);
        SQLStatement& groupStatement = (*statements).*which;
        if (!groupStatement) {
            const SqlText sql(sqlite3_mprintf(settingsFormat, group.c_str()));
            if (!sql || groupStatement.Prepare(sql.c_str()) != SQLITE_OK) {
                groupStatement.Reset();
                return nullptr;
            }
        }
        statement = groupStatement.Get();
    } else {
        if (!m_database.BuildStatement(kept, blobSql)) return nullptr;
        statement = kept.Get();
        key = name;
    }
    // SQLite has to copy the text, because key is gone when this function returns and the
    // statement runs only later.
    sqlite3_bind_text(statement, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return statement;
}

// For kept statements that return no rows. Clearing the bindings matters because PerformWrite
// binds the request's own bytes, which may be freed before the statement is used again.
int FileSystem_SQLite::StepOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

bool FileSystem_SQLite::PerformWrite(QueueItem& item) {
    sqlite3_stmt* statement = KeyStatement(item.m_filename, "INSERT OR REPLACE INTO \"%w\"(KEY,DATA) VALUES(?,?);",
                                           &GroupStatements::m_insert, m_database.m_insert, SQL_BLOB_INSERT);
    if (statement == nullptr) return false;
    const int length = static_cast<int>(item.m_data.size());
    if (IsSettingsStyle()) {
        sqlite3_bind_text(statement, 2, static_cast<const char*>(BindPointer(item.m_data)), length, SQLITE_TRANSIENT);
    } else {
        // The request's bytes outlive the step: SQLite need not copy them.
        sqlite3_bind_blob(statement, 2, BindPointer(item.m_data), length, SQLITE_STATIC);
    }
    const int rc = StepOnce(statement);
    // Tested here because HandleSQLError takes only SQLITE_OK as success, and a finished step
    // reports SQLITE_DONE.
    if (rc == SQLITE_DONE) return true;
    return HandleSQLError(m_database.m_db, rc);
}

bool FileSystem_SQLite::PerformRead(QueueItem& item) {
    TVK_ASSERT_MSG(!IsSettingsStyle(), "This shouldn't happen");
    if (!m_database.BuildStatement(m_database.m_select, SQL_BLOB_SELECT)) return false;
    sqlite3_stmt* statement = m_database.m_select.Get();
    sqlite3_bind_text(statement, 1, item.m_filename.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    // No row means the key is absent. That is a completed read with ENOENT, so the function still
    // returns true.
    if (rc == SQLITE_DONE) {
        item.m_error.SetCode(ENOENT);
        item.m_data.clear();
    } else if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
            item.m_error.SetCode(ENOENT);
            item.m_data.clear();
        } else {
            const void* blob = sqlite3_column_blob(statement, 0);
            const int bytes = sqlite3_column_bytes(statement, 0);
            // The pointer from SQLite is valid only until the statement is stepped or reset, so
            // the bytes are copied before the reset below.
            item.m_data = CopyBytes(blob, static_cast<size_t>(bytes));
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    return HandleSQLError(m_database.m_db, rc);
}

bool FileSystem_SQLite::PerformReadAll(QueueItem& item) {
    const Filename group = item.m_filename.GetParentPath();
    // With create false, asking for an unknown group fails without leaving an empty table behind.
    if (!CheckSettingsTable(group, false)) return false;
    const SqlText sql(sqlite3_mprintf("SELECT KEY,DATA FROM \"%w\";", group.c_str()));
    SQLStatement local(&m_database.m_db);
    if (!sql || local.Prepare(sql.c_str()) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(local.Get())) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(local.Get(), 0));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(local.Get(), 1));
        if (key == nullptr || value == nullptr) continue;
        QueueItem row = CopyRequest(item);
        row.m_filename = key;
        row.m_data = CopyBytes(value, std::strlen(value));
        AddResponse(row);
    }
    // This statement is not among those PerformClose releases. Left open, it would block the close
    // that HandleSQLError needs to recover from a damaged file.
    local.Reset();
    if (rc != SQLITE_DONE) return HandleSQLError(m_database.m_db, rc);
    // Sent even when the table has no rows. A group with keys "a" and "b" gives three answers:
    // "a", "b" and the marker.
    QueueItem end = CopyRequest(item);
    end.m_filename = END_OF_GROUP;
    AddResponse(end);
    return true;
}

bool FileSystem_SQLite::PerformDelete(QueueItem& item) {
    sqlite3_stmt* statement = KeyStatement(item.m_filename, "DELETE FROM \"%w\" WHERE KEY = ?;",
                                           &GroupStatements::m_delete, m_database.m_delete, SQL_BLOB_DELETE);
    if (statement == nullptr) return false;
    int rc = StepOnce(statement);
    // SQLITE_DONE also comes back when no row matched, so deleting an absent key succeeds.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return HandleSQLError(m_database.m_db, rc);
}

// ---- Errors ----

void FileSystem_SQLite::LogSQLError(sqlite3* database, int rc) {
    if (database != nullptr) {
        LOG_ERROR("SQLError[%d]: %s", rc, sqlite3_errmsg(database));
    } else {
        LOG_ERROR("SQLError[%d]", rc);
    }
}

// Returns true for SQLITE_OK alone. Confirmed damage replaces the database with a fresh one, yet
// the result is still false, because the request that met it was not carried out. Callers must not
// touch a kept statement afterwards, as the close finalizes it.
bool FileSystem_SQLite::HandleSQLError(sqlite3* database, int rc) {
    if (rc == SQLITE_OK) return true;
    TVK_ASSERT(rc != 0);
    LogSQLError(database, rc);
    if (SQLInit::IsConfirmedCorruption(rc)) {
        LOG_WARN("Database corrupted, deleting %s and starting again", GetDatabaseFilename().c_str());
        // The file is deleted only once the connection is closed; a failed close leaves both as
        // they are.
        if (PerformClose()) {
            DeleteDatabaseFile();
            m_tableList.clear();
            SQLOpen();
        }
    }
    return false;
}

}  // namespace tvk
