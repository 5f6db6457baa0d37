#pragma once
// The file system kind of this program: one SQLite database file per file
// system and one worker thread that carries out its queued requests. Blob
// style keeps whole files in one table; settings style keeps text values in
// one table per group, a file name being "group/key".
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "hal/filesystem/file_system.h"
#include "hal/thread/thread.h"

namespace tvk {

class FileSystem_SQLite : public FileSystem {
public:
    // Result of the pragma queries and the header values of the file.
    static constexpr uint32_t APPLICATION_ID = 0x6B736F56;  // "Vosk", least significant byte first
    static constexpr uint32_t USER_VERSION = 2;
    static constexpr int64_t QUOTA_BYTES = 4294967296LL;
    // The blob style is a cache that may be rebuilt, but rebuilding it means
    // downloading every group again: a kill in the middle of a write must not
    // damage the file. Write-ahead logging keeps each commit whole across a
    // crash of the process, and writes are batched into few commits. The log
    // is synced at its checkpoints ("synchronous=NORMAL"), so a power cut
    // cannot damage the file either (bench/FIGURES.md, "Durable writes against
    // raw SQLite", sets its rate against raw SQLite under the same settings).
    static constexpr const char* BLOB_PROPERTIES =
        "PRAGMA temp_store=MEMORY;PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA auto_vacuum=NONE;"
        "PRAGMA page_size;PRAGMA page_count;";

    // A prepared statement on a connection; finalised when rebuilt, reset or
    // destroyed.
    class SQLStatement {
    public:
        explicit SQLStatement(sqlite3** database = nullptr) : m_database(database) {}
        ~SQLStatement() { Reset(); }
        SQLStatement(const SQLStatement&) = delete;
        SQLStatement& operator=(const SQLStatement&) = delete;

        // SQLite's result of sqlite3_prepare_v2.
        int Prepare(const char* sql);
        // Finalises the statement.
        void Reset();
        sqlite3_stmt* Get() const { return m_statement; }
        explicit operator bool() const { return m_statement != nullptr; }

    private:
        sqlite3** m_database;
        sqlite3_stmt* m_statement = nullptr;
    };

    // A settings group's write and delete statements, prepared on the group's
    // first write or delete and kept until the connection closes.
    struct GroupStatements {
        explicit GroupStatements(sqlite3** database) : m_insert(database), m_delete(database) {}
        SQLStatement m_insert;
        SQLStatement m_delete;
    };

    // The connection (null when closed) and the statements kept with it.
    struct Database {
        Database()
            : m_insert(&m_db), m_select(&m_db), m_delete(&m_db), m_begin(&m_db), m_end(&m_db), m_pageCount(&m_db) {}
        Database(const Database&) = delete;
        Database& operator=(const Database&) = delete;

        // Prepares a kept statement on first use; false (logged) when that fails.
        bool BuildStatement(SQLStatement& statement, const char* sql);

        sqlite3* m_db = nullptr;
        SQLStatement m_insert;
        SQLStatement m_select;
        SQLStatement m_delete;
        SQLStatement m_begin;
        SQLStatement m_end;
        SQLStatement m_pageCount;
        // Settings style: per group, by the group's name.
        std::unordered_map<std::string, std::unique_ptr<GroupStatements>> m_groups;
    };

    // Instance n > 0 of a user-scope file system uses its own numbered file,
    // which starts as a copy of the plain one.
    FileSystem_SQLite(const Filename& name, int scope, const std::string& subFolder, bool settingsStyle);
    // Stops the worker after it has carried out what is queued (reads queued
    // at this point are dropped unanswered).
    ~FileSystem_SQLite() override;

    void UpdateStats() override {}
    int64_t GetQuotaBytes() override { return QUOTA_BYTES; }
    int64_t GetUsageBytes() override { return m_usageBytes.load(); }
    bool SetIndexUpdateCallback(filesystem::IndexUpdateCallback callback) override;
    void ServiceInstance() override;
    void MoveFileSystem(const Filename& newRoot) override;
    void WriteFileImpl(filesystem::QueueItem& item) override;
    void ReadFileImpl(filesystem::QueueItem& item) override;
    void DeleteFileImpl(filesystem::QueueItem& item) override;
    void ResetImpl(filesystem::QueueItem& item) override;
    void BeginTransactionImpl() override;
    void EndTransactionImpl() override;
    void ProcessAllQueuedRequests() override {}

    // The root folder joined with the storage name and ".tcache".
    Filename GetDatabaseFilename() const;
    // The name the database file is made from ("Settings-1" in instance 1).
    const Filename& GetStorageName() const { return m_storageName; }

    // A group name that may name a table: printable, no quotes, brackets or
    // path separators, not one of SQLite's own tables.
    static bool IsValidTableName(const char* name);

    // Set by the destructor; the worker then finishes the queue and ends.
    bool IsQuitting() const { return m_quit.load(); }

    static std::atomic<int> s_workerCount;

private:
    void WorkerMain();
    void WorkerLoop();
    // Once nothing can be carried out (no root folder, no database): each
    // request, queued before or after, is answered as failed until the end,
    // not left pending for ever.
    void AnswerEachAsFailed();
    // Runs one queued request while the connection is held.
    void ProcessLocked(filesystem::QueueItem& item);
    // Blob-style writes and deletes outside a caller's transaction.
    bool IsBatchable(const filesystem::QueueItem& item) const;
    // A write or delete that may join the batch already open.
    bool JoinsBatch(const filesystem::QueueItem& item) const;
    // Runs the request and the batchable ones queued behind it in one
    // transaction, answering them once it has committed.
    void ProcessBatch(filesystem::QueueItem& first);

    bool SQLOpen();
    bool SQLClose();
    int SQLCheckProperties(bool isNew);
    bool GetCurrentTableList();
    bool CheckSettingsTable(const Filename& group, bool create);
    bool CreateTable(const Filename& group);
    bool UpdateCacheSize();
    // Refreshes the usage figure after writes once the queue has run dry (the
    // request in hand was the last one queued), so that a batch of writes
    // asks SQLite for its size once.
    void UpdateCacheSizeIfIdle();
    // Rebuilds every table of a version-1 file with a text DATA column, one
    // statement at a time; SQLite's result (0 when it succeeded).
    int UpdateAllTableSchemasFromVersion1to2();
    bool PerformRead(filesystem::QueueItem& item);
    bool PerformReadAll(filesystem::QueueItem& item);
    bool PerformWrite(filesystem::QueueItem& item);
    bool PerformDelete(filesystem::QueueItem& item);
    bool PerformClose();
    // The statement that writes or deletes one key, its key bound as the first
    // parameter: for the settings style the group's kept statement (the member
    // `which` of its GroupStatements), prepared from settingsFormat (its %w the
    // group table, created when missing); else the kept blob statement.
    // Null when the table or the statement cannot be had.
    sqlite3_stmt* KeyStatement(const Filename& name, const char* settingsFormat, SQLStatement GroupStatements::*which,
                               SQLStatement& kept, const char* blobSql);
    // Steps a bound statement once and readies it for reuse; SQLite's result.
    static int StepOnce(sqlite3_stmt* statement);
    // Logs a failed result; on a confirmed corruption deletes the file and
    // opens a new one. False unless rc is 0.
    bool HandleSQLError(sqlite3* database, int rc);
    void LogSQLError(sqlite3* database, int rc);
    // Deletes the database file; false (logged) when it stays.
    bool DeleteDatabaseFile();
    // Runs fixed SQL text whose rows carry pragma values.
    int ExecPragmas(const char* sql);
    // Runs one statement of the migration.
    int Step(const char* sql);
    void AddResponse(filesystem::QueueItem& item);
    void SplitSettingsName(const Filename& name, Filename& group, Filename& key) const;

    static int PragmaCallback(void* self, int columns, char** values, char** names);
    static int TableListCallback(void* self, int columns, char** values, char** names);

    Filename m_storageName;
    Database m_database;
    // Guards the connection: held by the worker around each request and by
    // MoveFileSystem, which runs on whichever thread changed the folder.
    std::mutex m_databaseLock;
    // Tables known to exist: name hash to name.
    std::unordered_map<uint32_t, std::string> m_tableList;
    Thread m_worker;
    std::atomic<bool> m_quit{false};
    std::atomic<int64_t> m_usageBytes{0};
    // Writes since the usage figure was last asked of SQLite, and whether the
    // request in hand left the queue empty (worker only).
    bool m_usageStale = false;
    bool m_tookLastQueued = false;
    bool m_inTransaction = false;
    // Inside ProcessBatch: answers wait in m_batchResponses for the commit.
    bool m_batching = false;
    std::list<filesystem::QueueItem> m_batchResponses;
    uint32_t m_databasePageSize = 0;
    uint32_t m_userVersion = 0;
    uint32_t m_applicationId = 0;

    std::mutex m_responseLock;
    std::list<filesystem::QueueItem> m_responses;
    std::atomic<bool> m_hasResponses{false};

    filesystem::IndexUpdateCallback m_indexUpdateCallback;
};

}  // namespace tvk
