#pragma once
// The newer asset store's disk cache: one SQLite file per archive (and a
// read-only "core" file where the installation ships one) holding the groups
// with their versions and CRCs. Requests from any thread go to an insertion
// queue; one service thread, "SQLCache-1", moves them to its main queue in
// priority order and runs them, batching the writes and deletes of an archive
// in one transaction that yields to more important reads. Finished reads wait
// in a result list until the owner collects them with Service() on its own
// thread. Idle time goes to validating databases against the archive indexes,
// closing idle files and vacuuming files with many free pages.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_archive_settings.h"
#include "cask/store/cask_back_off.h"
#include "cask/store/cask_constants.h"
#include "cask/store/cask_disk_cache_state.h"
#include "cask/store/cask_index.h"
#include "cask/store/cask_wal_checkpointer.h"
#include "constants/constants.h"
#include "hal/file/filename.h"
#include "hal/paths/system_paths.h"
#include "hal/system/callstack/tvk_exception.h"
#include "hal/thread/thread.h"
#include "tvl/shared_ptr.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tvk {

class SystemSettings;

// What the disk cache needs of its owner (the resource provider).
class CaskDiskCacheOwner {
public:
    virtual ~CaskDiskCacheOwner() = default;
    // The archive's current index; null while it is not there. Called on the
    // service thread.
    virtual const CaskIndex* GetDiskCacheIndex(uint32_t archive) = 0;
    virtual bool IsLocalMode() const = 0;
    // Results of reads, on the owner's thread from Service().
    virtual void OnGroupLoaded(int32_t archive, int32_t group, Packet&& data, uint32_t crc, uint32_t version,
                               const Priority* priority, bool urgent, bool fromFullLoad, bool readOnly) = 0;
    virtual void OnGroupLoadFailed(int32_t archive, int32_t group, const Priority* priority, bool urgent) = 0;
};

// The stored CRC is the expected CRC plus the number of the format the blob
// was written in, so a change of format invalidates every older row.
inline bool IsCRCValid(int32_t stored, int32_t expected, CaskDiskCacheFormat format) {
    return uint32_t(stored) == uint32_t(expected) + uint32_t(int32_t(format));
}

class CaskDiskCache final : public CaskDiskCacheState, public SystemPathsCallbackInterface {
public:
    enum RequestType : int32_t {
        REQUEST_NONE = 0,
        REQUEST_READ = 1,
        REQUEST_WRITE = 2,
        REQUEST_DELETE = 3,
        REQUEST_DELAYED_END = 4,
    };
    enum FullArchiveRequestStatus : int32_t { NONE = 0, REQUESTED = 1, NOT_ON_DISK = 2, LOADED = 3, DELIVERED = 4 };
    enum ResultStatus : int32_t { RESULT_LOADED = 1, RESULT_NOT_ON_DISK = 2, RESULT_ERROR = 3 };

    static constexpr size_t QUEUE_CAPACITY = 9999;
    // The service thread is "SQLCache-%d" with this number.
    static constexpr int SERVICE_THREAD_NUMBER = 1;
    static constexpr uint64_t QUOTA_BYTES = 5368709120ull;
    static constexpr uint32_t APPLICATION_ID = 1802727254;  // "Vosk", least significant byte first
    static constexpr uint32_t USER_VERSION = 2;
    static constexpr uint64_t VALIDATION_PAUSE_MS = 2000;
    static constexpr uint64_t SOFT_CACHE_MS = 750;
    static constexpr uint64_t VACUUM_IDLE_MS = 15000;
    static constexpr int32_t VACUUM_MIN_PERCENT = 5;
    static constexpr const char* SCHEMA =
        "CREATE TABLE IF NOT EXISTS cache(KEY INTEGER PRIMARY KEY,DATA BLOB,VERSION INTEGER,CRC INTEGER);"
        "CREATE TABLE IF NOT EXISTS cache_index(KEY INTEGER PRIMARY KEY,DATA BLOB,VERSION INTEGER,CRC INTEGER);";
    static constexpr uint8_t ZLIB_HEADER[4] = {0x5A, 0x4C, 0x42, 0x01};

    struct QueueItem {
        int32_t m_requestType = REQUEST_NONE;
        int32_t m_archive = -1;
        int32_t m_group = -1;
        int32_t version = 0;
        int32_t crc = 0;
        const Priority* priority = &Priority::LOW;
        bool urgent = false;
        bool fromFullLoad = false;
        bool m_readOnlyRequest = false;
        int32_t m_diskCacheFormat = int32_t(CaskDiskCacheFormat::CLIENT_COMPRESSED);
    };
    struct QueueRequestItem : QueueItem {
        shared_ptr<Packet> data;  // writes only
        // Delayed ends first; then by priority; index reads last.
        bool operator<(const QueueRequestItem& other) const;
        uint32_t SortKey() const { return m_group == -1 ? 0xFFFFFFFFu : priority->id; }
    };
    struct QueueResultItem : QueueItem {
        int32_t status = RESULT_ERROR;
        Packet data;
    };
    struct ActionCounter {
        int32_t reads = 0;
        int32_t writes = 0;
        int32_t deletes = 0;
    };
    struct DatabasePageStatus {
        int32_t archive = -1;
        int32_t percent = 0;
    };

    // An open that fails is tried this many times in all, 50 ms apart (a
    // file another process holds for a moment), then given up: the request
    // in hand and those that come during the back-off's pause (1 s, doubling
    // to 16 s) fail as a failed read or write does, a read answered as
    // failed to the owner and a group missing, not left busy.
    static constexpr int OPEN_ATTEMPTS = 3;
    static constexpr uint64_t OPEN_RETRY_MS = 50;
    static constexpr uint64_t OPEN_FIRST_PAUSE_MS = 1000;
    static constexpr uint64_t OPEN_PAUSE_CAP_MS = 16000;

    class Database {
    public:
        enum Statement : int {
            PAGE_COUNT,
            FREE_LIST,
            INSERT,
            INSERT_INDEX,
            SELECT,
            SELECT_INDEX,
            SELECT_ALL,
            DELETE,
            DELETE_INDEX,
            BEGIN,
            END,
            STATEMENT_COUNT
        };

        bool Open();
        bool Close();
        bool IsOpen() const { return m_connection != nullptr; }
        bool HandleSQLError(int code);
        void HandleSQLErrorImpl(int code);
        bool DoBeginTransaction();
        // A commit marks the batch's groups present; a failed one, or a
        // close inside the batch, marks them missing.
        bool DoEndTransaction();
        void ForgetUncommitted();
        // The database file with its log and shared-memory files.
        static void RemoveFiles(const Filename& path);
        bool Vacuum();
        // Reads the page and free-list counts afresh (deletes change them
        // without telling).
        void RefreshPageFigures();
        uint64_t GetSizeOnDisk() const { return uint64_t(m_pageSize) * uint64_t(m_pageCount); }
        // Null when the statement cannot be prepared.
        sqlite3_stmt* GetStatement(Statement which);

        CaskDiskCache* m_owner = nullptr;
        int32_t m_archiveId = -1;
        std::atomic<bool> m_ready{false};
        std::atomic<bool> m_needsValidation{false};
        std::atomic<bool> m_validating{false};
        std::atomic<bool> m_closeRequested{false};
        uint64_t m_closeRequestTime = 0;
        bool m_needsOpen = true;
        // After an open given up (a full disk, a folder that cannot be
        // written), the file is not tried again until this pause has passed;
        // the requests meanwhile fail at once. A good open ends it.
        CaskBackOff m_openBackOff{CaskBackOff::Pauses{OPEN_FIRST_PAUSE_MS, OPEN_PAUSE_CAP_MS}};
        int32_t m_mode = 1;  // 0 read-only core file, 1 writable, 2 writable beside a core file
        bool m_resetRequested = false;
        bool m_inTransaction = false;
        // Groups written in the open batch, reported present once it commits.
        std::vector<int32_t> m_uncommitted;
        std::thread::id m_validatingThread;
        Filename m_path;
        int32_t m_pageSize = 0;
        int32_t m_pageCount = 0;
        int32_t m_freePages = 0;
        bool m_hasBeenVacuumed = false;
        int32_t m_infoPhase = 0;
        sqlite3* m_connection = nullptr;
        std::array<sqlite3_stmt*, STATEMENT_COUNT> m_statements{};
        CaskWalCheckpointer::Target m_walCheckpoint;
    };

    // How writable files keep their journal: a write-ahead log or SQLite's
    // rollback journal (kept, not deleted, between batches), with
    // "synchronous=NORMAL" either way, and the page size new files get
    // (existing files keep theirs). The default is the measured choice
    // (bench/README.md, "Durable writes"); a benchmark may set another
    // before a cache opens its files.
    struct Journal {
        bool writeAheadLog = true;
        uint32_t pageSize = 16384;
    };
    static void SetJournal(const Journal& journal);
    static Journal GetJournal();
    // A batch takes in the writes that arrive while it runs for this long at
    // most, and then commits.
    static constexpr uint64_t BATCH_JOIN_MS = 250;

    CaskDiskCache(CaskDiskCacheOwner& owner, const std::string& storeName, SystemSettings* systemSettings,
                  CaskArchiveSetSettings& archiveSet);
    ~CaskDiskCache() override;
    CaskDiskCache(const CaskDiskCache&) = delete;
    CaskDiskCache& operator=(const CaskDiskCache&) = delete;

    void Startup();
    void Shutdown();
    // The cache folder moved: a thread of its own ("CaskCache-Move") moves
    // the writable files to the new folder.
    void OnCacheFolderChanged(const Filename& oldFolder, const Filename& newFolder) override;
    bool IsFolderMoveInProgress() const { return m_folderMoveInProgress.load(); }
    // Waits for a folder move that is under way.
    void WaitForFolderMove();
    void DeleteCache();

    // Requests, any thread.
    void GetGroup(uint32_t archive, int32_t group, const CaskIndex& index, CaskDiskCacheFormat format,
                  const Priority* priority, bool urgent, bool readOnly);
    void ProvideGroup(uint32_t archive, int32_t group, const shared_ptr<Packet>& data, uint32_t crc,
                      uint32_t version, CaskDiskCacheFormat format);
    void DeleteGroup(uint32_t archive, int32_t group);

    // CaskDiskCacheState.
    bool Ready(uint32_t archive) const override;
    bool IsValidated(uint32_t archive) const override;
    uint32_t GetMissingGroupCount(uint32_t archive) const override;
    void UpdateMissingGroupCount(uint32_t archive, uint32_t count) override;
    CaskDiskCacheFileStatus CheckGroup(uint32_t archive, int32_t group) const override;

    void Validate(uint32_t archive);
    void EnableValidate(bool on);
    bool HasReadOnlyArchive(uint32_t archive) const { return archive < m_hasReadOnly.size() && m_hasReadOnly[archive]; }
    void UpdateIndexSizesForArchives();

    void RequestFullArchive(uint32_t archive);
    FullArchiveRequestStatus GetStateFulllArchiveLoad(uint32_t archive);
    void ClearFullArchiveRequestState();

    // Owner's thread: hands out finished reads.
    void Service();
    // The service thread is there to answer requests (not shut down, not
    // ended for want of SQLite).
    bool IsServing() const { return m_serving.load(); }

    uint64_t GetUsageBytes() const { return m_diskUsage.load(); }
    uint64_t GetQuotaBytes() const { return QUOTA_BYTES; }
    uint32_t GetActivity();
    size_t GetQueueSize() const;
    size_t GetMainQueueSize() const;
    size_t GetInsertionQueueSize() const;
    bool IsVacuumFinished() const { return m_vacuumFinished.load(); }
    bool HasBeenVacuumed(uint32_t archive) const { return m_databases[archive].m_hasBeenVacuumed; }
    // Page figures of an archive's writable file (page count, free pages).
    std::pair<int32_t, int32_t> GetPageCounts(uint32_t archive) const;

    void MarkSizeChanged() { m_sizeChanged = true; }
    Filename GetDatabaseRootFolder() const {
        std::lock_guard<std::mutex> lock(m_rootMutex);
        return m_rootFolder;
    }
    Filename GetDatabaseFilename(uint32_t archive, bool readOnly) const;
    // A stored blob back to the group's bytes: a ZLB blob whatever the
    // format, otherwise a server container when the format says so (the
    // index gives the group's file count). False when the blob does not
    // unpack.
    static bool UnpackBlob(const uint8_t* blob, int length, CaskDiskCacheFormat format, const CaskIndex* index,
                           int32_t archive, int32_t group, Packet& out);
    // The vacuum candidate among databases in the given states, or -1.
    static int32_t PickVacuumCandidate(std::vector<DatabasePageStatus> candidates);
    // The service thread's own bucket table, made on the calling thread.
    static void SetUpServiceThreadBuckets();
    // A crash on the service thread, outside the signal: the archive in hand
    // (the one given, else the thread's current one) has its writable file
    // treated as corrupt and is let go, then the crash goes on to the
    // program's crash handler.
    void HandleServiceThreadCrash(const callstack::TvkException& exception, int32_t archive = -1);

private:
    friend class Database;
    struct ArchiveCacheStatusData {
        int32_t missingGroups = 0;
        std::vector<CaskDiskCacheFileStatus> states;  // entry 0 the index, g + 1 group g
    };
    class ArchiveInUseGuard {
    public:
        ArchiveInUseGuard(std::array<int8_t, CaskConstants::NUM_FIXED_ARCHIVES>& inUse, int8_t thread)
            : m_inUse(inUse), m_threadId(thread) {}
        ~ArchiveInUseGuard() { Unlock(); }
        bool Lock(int32_t archive);
        void Unlock();
        int32_t Archive() const { return m_archiveId; }

    private:
        std::array<int8_t, CaskConstants::NUM_FIXED_ARCHIVES>& m_inUse;
        int32_t m_archiveId = -1;
        int8_t m_threadId;
    };

    // Runs work with the archive held by the service thread, so that no other
    // thread uses or closes its file meanwhile (one taken between a check and
    // a close would be closed twice at once); false, and nothing run, when
    // another thread holds it.
    template <class Work>
    bool WhileHolding(int32_t archive, Work&& work) {
        ArchiveInUseGuard hold(m_archivesInUse, int8_t(SERVICE_THREAD_NUMBER));
        {
            std::lock_guard<std::mutex> lock(m_mainQueueMutex);
            if (!hold.Lock(archive)) return false;
        }
        work();
        std::lock_guard<std::mutex> lock(m_mainQueueMutex);
        hold.Unlock();
        return true;
    }

    void Enqueue(QueueRequestItem&& item);
    void MoveFromInsertionQueue();
    bool AnythingMoreImportant(const Priority* priority) const;
    void ThreadRunner(int threadNumber);
    void ServiceLoop();
    void ProcessRequest(QueueRequestItem& item);
    void ProcessWrite(QueueRequestItem& item);
    // A write or delete of the archive, which joins that archive's open batch.
    static bool JoinsBatch(const QueueRequestItem& item, int32_t archive);
    // Puts items[from..] back at the head of the main queue in their order,
    // counted again, and drops them from items.
    void ReturnToQueueHead(std::vector<QueueRequestItem>& items, size_t from);
    void DelayedEndTransaction(int32_t archive);
    void RescheduleRequest(QueueRequestItem&& item, bool lockQueue);
    void ProcessOpen(Database& db);
    bool PerformRead(Database& db, QueueRequestItem& item);
    bool PerformWrite(Database& db, QueueRequestItem& item, bool lockQueue);
    bool PerformDelete(Database& db, QueueRequestItem& item, bool lockQueue);
    bool UnpackReadData(const uint8_t* blob, int length, QueueResultItem& result);
    void PerformInfoStatement(Database& db);
    void SetGroupState(int32_t archive, int32_t group, CaskDiskCacheFileStatus state);
    void CheckBusy(int32_t archive, int32_t group, const char* procedure);
    void LoadFullArchiveService();
    void LoadFullArchive(uint32_t archive);
    void UpdateDiskCacheSize();
    void DeleteOldArchives();
    void CloseDatabases();
    void ValidateDatabase(uint32_t archive);
    void ClearSQLSoftCache();
    int32_t GetNextVacuumCandidate();
    void TryVacuum(ArchiveInUseGuard& guard);
    static uint64_t Now();
    void OnCacheFolderChangedImpl(const Filename& oldFolder, const Filename& newFolder);
    Filename FilenameUnder(const Filename& root, uint32_t archive, bool readOnly) const;

    CaskDiskCacheOwner& m_owner;
    std::string m_storeName;
    SystemSettings* m_systemSettings;
    CaskArchiveSetSettings& m_archiveSet;
    mutable std::mutex m_rootMutex;  // guards m_rootFolder, which a folder move changes
    Filename m_rootFolder;
    std::thread m_moveThread;
    std::atomic<bool> m_folderMoveInProgress{false};

    std::array<Database, CaskConstants::NUM_FIXED_ARCHIVES> m_databases;
    std::array<Database, CaskConstants::NUM_FIXED_ARCHIVES> m_readOnlyDatabases;
    // After the files, so that it stops before they go.
    CaskWalCheckpointer m_checkpointer;
    mutable std::array<std::mutex, CaskConstants::NUM_FIXED_ARCHIVES> m_archiveMutexes;
    std::array<ArchiveCacheStatusData, CaskConstants::NUM_FIXED_ARCHIVES> m_archivesInCache;
    std::array<int8_t, CaskConstants::NUM_FIXED_ARCHIVES> m_archivesInUse{};
    std::array<bool, CaskConstants::NUM_FIXED_ARCHIVES> m_hasReadOnly{};
    std::array<std::atomic<int32_t>, CaskConstants::NUM_FIXED_ARCHIVES> m_fullArchiveRequestStatus{};

    std::atomic<bool> m_stop{false};
    bool m_primaryInstance = true;
    std::atomic<uint64_t> m_diskUsage{0};
    std::atomic<bool> m_sizeChanged{true};
    uint64_t m_lastSizeUpdate = 0;
    Thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_serving{false};

    std::vector<QueueRequestItem> m_insertionQueue;
    std::vector<QueueRequestItem> m_mainQueue;
    // Writes and deletes a batch has taken out of the main queue and not yet
    // carried out: they still count as queued.
    std::atomic<size_t> m_takenForBatch{0};
    std::array<ActionCounter, CaskConstants::NUM_FIXED_ARCHIVES> m_insertionCounters{};
    std::array<ActionCounter, CaskConstants::NUM_FIXED_ARCHIVES> m_mainCounters{};
    std::array<uint32_t, Priority::ENUM_SIZE> m_insertionPriorityCounts{};
    mutable std::mutex m_insertionMutex;
    mutable std::mutex m_mainQueueMutex;
    std::condition_variable m_mainQueueChanged;
    std::mutex m_resultMutex;
    std::mutex m_vacuumMutex;
    std::vector<QueueResultItem> m_results;

    std::atomic<int32_t> m_fullRequested{0};
    std::atomic<uint64_t> m_validationPauseUntil{0};
    std::atomic<uint64_t> m_softCacheCloseTime{0};
    std::atomic<uint64_t> m_nextVacuumTime{0};
    std::atomic<bool> m_validationAllowed{true};
    std::atomic<bool> m_vacuumFinished{false};
    std::atomic<bool> m_validate{true};
    std::atomic<bool> m_anyNeedsValidation{true};
    std::atomic<uint32_t> m_activity{0};
};

}  // namespace tvk
