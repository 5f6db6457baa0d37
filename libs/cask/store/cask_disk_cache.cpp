/*
 * Keeps downloaded groups on disk, one SQLite database per archive plus a read-only one where a
 * core file exists, and does the work on a single service thread. Requests enter the insertion
 * queue, are merged by sort key into the main queue, and are taken from there by the service
 * thread; read results wait in a list until Service hands them to the owner on the calling thread.
 * Group states and missing counts have one mutex per archive. Code that needs both queue mutexes
 * takes them together or takes the main one first.
 */
#include "cask/store/cask_disk_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "hal/filesystem/sql_init.h"
#include "hal/system/callstack/crash_guard.h"
#include "hal/system/callstack/crash_handler.h"
#include "heap/bucket_manager.h"
#include "hal/paths/system_paths.h"
#include "hal/thread/this_thread.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk {

namespace {

// The mark the service thread leaves in the in-use table; it must not be 0, which stands for a
// free archive.
constexpr int8_t SERVICE_THREAD = 1;
constexpr uint64_t SIZE_UPDATE_MS = 5000;
constexpr int IDLE_WAIT_MS = 500;

// The archive the service thread works on, for crash reports.
thread_local int32_t t_currentArchive = -1;

}  // namespace

bool CaskDiskCache::QueueRequestItem::operator<(const QueueRequestItem& other) const {
    // The end of a transaction sorts ahead of everything else: ServiceLoop passes over the other
    // requests of an archive in a transaction, so they cannot go on until it has run.
    const bool mine = m_requestType == REQUEST_DELAYED_END;
    const bool theirs = other.m_requestType == REQUEST_DELAYED_END;
    if (mine != theirs) return mine;
    return SortKey() < other.SortKey();
}

bool CaskDiskCache::ArchiveInUseGuard::Lock(int32_t archive) {
    // A held archive is refused at once rather than waited for, so the caller can try another one.
    // The guard remembers a single archive: a second successful Lock without Unlock would leave
    // the first one marked.
    if (m_inUse[size_t(archive)] != 0) return false;
    m_inUse[size_t(archive)] = m_threadId;
    m_archiveId = archive;
    return true;
}

void CaskDiskCache::ArchiveInUseGuard::Unlock() {
    if (m_archiveId >= 0) m_inUse[size_t(m_archiveId)] = 0;
    m_archiveId = -1;
}

uint64_t CaskDiskCache::Now() { return FrameTime::GetCurrentTimeMS(); }

CaskDiskCache::CaskDiskCache(CaskDiskCacheOwner& owner, const std::string& storeName, SystemSettings* systemSettings,
                             CaskArchiveSetSettings& archiveSet)
    : m_owner(owner),
      m_storeName(storeName),
      m_systemSettings(systemSettings),
      m_archiveSet(archiveSet),
      m_rootFolder(SystemPaths::GetCacheFolder() / storeName) {
    m_insertionQueue.reserve(QUEUE_CAPACITY);
    m_mainQueue.reserve(QUEUE_CAPACITY);
    m_nextVacuumTime = Now() + VACUUM_IDLE_MS;
    m_primaryInstance = SystemPaths::GetInstanceNumber() == 0;
    // Every instance but number 0, and local mode, start with validation off. EnableValidate makes
    // the same test, so a later call does not turn it on for them.
    if (!m_primaryInstance || owner.IsLocalMode()) {
        m_validationAllowed = false;
        m_validate = false;
        m_vacuumFinished = true;
    }
    for (auto& s : m_fullArchiveRequestStatus) s = NONE;
    SystemPaths::RegisterPathChangeCallback(this);
    // Comes last, because the thread it starts uses the members set above.
    Startup();
}

CaskDiskCache::~CaskDiskCache() {
    // The callback goes first, so that no further path change is announced while the destructor
    // waits for a running move and then joins the thread.
    SystemPaths::UnregisterPathChangeCallback(this);
    WaitForFolderMove();
    Shutdown();
}

// Prepares the tables of each archive before the service thread exists, since that thread reads
// the databases without a lock. No file is opened here: m_needsOpen leaves that to the first
// request that needs the archive.
void CaskDiskCache::Startup() {
    if (m_running.load()) return;
    int cursor = 0;
    for (CaskArchiveSettings* a = m_archiveSet.GetStart(cursor); a != nullptr; a = m_archiveSet.GetNext(cursor)) {
        const uint32_t id = a->GetArchiveID();
        if (id >= CaskConstants::NUM_FIXED_ARCHIVES) continue;
        {
            std::lock_guard<std::mutex> lock(m_archiveMutexes[id]);
            // Group g has slot g + 1, so that group -1 fits in slot 0. With a limit of 10 the
            // table has slots 0 to 10, for groups -1 to 9; Enqueue lengthens it when a higher
            // group is asked for.
            m_archivesInCache[id].states.assign(size_t(a->GetGroupIDLimit()) + 1,
                                                CaskDiskCacheFileStatus::STATE_UNKNOWN);
        }
        Database& db = m_databases[id];
        db.m_archiveId = int32_t(id);
        db.m_owner = this;
        db.m_mode = 1;
        db.m_needsOpen = true;
        if (a->GetOpenPriority() == -1) db.m_resetRequested = true;
        // The flag selects the read-only core file. Where it exists, reads can be sent to it
        // through m_readOnlyDatabases, and the writable database of the same archive gets mode 2
        // instead of 1.
        const Filename core = GetDatabaseFilename(id, true);
        if (core.Exists()) {
            const Filename marker(std::string(core.c_str()) + "_dummy");
            if (marker.Exists()) {
                // The marker asks for one reset of the writable database. It is removed here so
                // that the next start does not ask again; if the removal fails, the reset is
                // requested at that start too.
                if (!marker.RemoveFile()) LOG_DEBUG("Error removing dummy file: %s", marker.c_str());
                db.m_resetRequested = true;
            }
            Database& ro = m_readOnlyDatabases[id];
            ro.m_archiveId = int32_t(id);
            ro.m_owner = this;
            ro.m_mode = 0;
            ro.m_needsOpen = true;
            db.m_mode = 2;
            m_hasReadOnly[id] = true;
        } else {
            std::lock_guard<std::mutex> lock(m_archiveMutexes[id]);
            // Without a core file each id from 0 to the limit counts as missing at first: a limit
            // of 10 gives 11.
            m_archivesInCache[id].missingGroups = int32_t(a->GetGroupIDLimit()) + 1;
        }
    }
    // Cleared before the thread starts, or its loop would end at once. For a like reason m_serving
    // is set before the start: the thread clears it when SQLite does not come up, and setting it
    // afterwards could hide that.
    m_stop = false;
    GetDatabaseRootFolder().CreateDirectories();
    DeleteOldArchives();
    m_running = true;
    m_serving = true;
    if (!m_checkpointer.Start()) LOG_ERROR("CaskDiskCache: no checkpoint thread; writes copy their own logs");
    char name[32];
    std::snprintf(name, sizeof name, "SQLCache-%d", SERVICE_THREAD_NUMBER);
    if (m_thread.Start(name, nullptr, [this] { ThreadRunner(SERVICE_THREAD_NUMBER); }) != 0) {
        LOG_ERROR("CaskDiskCache: could not start %s; the disk cache is off", name);
        m_running = false;
        m_serving = false;
    }
}

// Stops and joins the service thread, which closes the databases on its way out. Requests still
// queued are not carried out here. Once the thread is gone a further call only sets the flags, so
// the destructor may follow an earlier Shutdown.
void CaskDiskCache::Shutdown() {
    m_stop = true;
    m_serving = false;
    if (!m_thread.Joinable()) return;
    {
        // The service thread tests m_stop under this mutex just before it waits, so a notification
        // sent while holding it cannot fall between the test and the wait.
        std::lock_guard<std::mutex> lock(m_mainQueueMutex);
        m_mainQueueChanged.notify_all();
    }
    m_thread.Join();
    m_checkpointer.Stop();
    m_running = false;
}

// The thread has to be gone before the files are removed, because it holds them open. Only the
// writable files go; the read-only core files stay. Startup then sets the group states back to
// unknown.
void CaskDiskCache::DeleteCache() {
    Shutdown();
    for (uint32_t id = 0; id < CaskConstants::NUM_FIXED_ARCHIVES; ++id) {
        if (m_databases[id].m_archiveId < 0) continue;
        Database::RemoveFiles(GetDatabaseFilename(id, false));
    }
    Startup();
}

// Marks the group busy and queues the request; called from the threads that hand over work and,
// through DeleteGroup, from the service thread too. It can block while both queues are full, so
// the caller must not hold a queue mutex.
void CaskDiskCache::Enqueue(QueueRequestItem&& item) {
    {
        // The state is set before the item can be seen in a queue. The other way round, the
        // service thread could finish the request first and its result would be overwritten with
        // STATE_BUSY.
        std::lock_guard<std::mutex> lock(m_archiveMutexes[item.m_archive]);
        std::vector<CaskDiskCacheFileStatus>& states = m_archivesInCache[item.m_archive].states;
        const size_t slot = size_t(item.m_group + 1);
        if (slot >= states.size()) states.resize(slot + 1, CaskDiskCacheFileStatus::STATE_UNKNOWN);
        states[slot] = CaskDiskCacheFileStatus::STATE_BUSY;
    }
    ++m_activity;
    bool full;
    {
        std::lock_guard<std::mutex> lock(m_insertionMutex);
        full = m_insertionQueue.size() >= QUEUE_CAPACITY;
    }
    // The insertion mutex is let go before this call, which locks both queue mutexes itself.
    if (full) MoveFromInsertionQueue();
    {
        std::lock_guard<std::mutex> lock(m_insertionMutex);
        // Still full: the main queue had no room either; wait for the
        // service thread to take some.
        while (m_insertionQueue.size() >= QUEUE_CAPACITY) {
            // Released by hand inside the lock_guard, because MoveFromInsertionQueue takes this
            // same mutex. It has to be held again before the loop condition is read and when the
            // guard ends.
            m_insertionMutex.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            MoveFromInsertionQueue();
            m_insertionMutex.lock();
        }
        ActionCounter& counter = m_insertionCounters[item.m_archive];
        if (item.m_requestType == REQUEST_READ) ++counter.reads;
        if (item.m_requestType == REQUEST_WRITE || item.m_requestType == REQUEST_DELAYED_END) ++counter.writes;
        if (item.m_requestType == REQUEST_DELETE) ++counter.deletes;
        // Counted per priority id, so that AnythingMoreImportant can answer without walking the
        // queue.
        ++m_insertionPriorityCounts[item.priority->id];
        m_insertionQueue.push_back(std::move(item));
    }
    // The service thread looks at the insertion queue while holding this mutex and then waits on
    // it, so it either sees the new item or gets this notification.
    std::lock_guard<std::mutex> lock(m_mainQueueMutex);
    m_mainQueueChanged.notify_all();
}

void CaskDiskCache::GetGroup(uint32_t archive, int32_t group, const CaskIndex& index, CaskDiskCacheFormat format,
                             const Priority* priority, bool urgent, bool readOnly) {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return;
    QueueRequestItem item;
    item.m_requestType = REQUEST_READ;
    item.m_archive = int32_t(archive);
    item.m_group = group;
    // The checksum and version are taken from the index now and travel with the request, so an
    // index that changes later does not alter what this read expects.
    item.crc = index.GetGroupCRC(uint32_t(group));
    item.version = index.GetGroupVersion(uint32_t(group));
    item.priority = priority;
    item.urgent = urgent;
    item.m_readOnlyRequest = readOnly;
    item.m_diskCacheFormat = int32_t(format);
    // Only urgent reads push these two times forward; a prefetch leaves them alone. DeleteGroup
    // pushes them for each request it queues.
    if (urgent) {
        m_validationPauseUntil = Now() + VALIDATION_PAUSE_MS;
        m_softCacheCloseTime = Now() + SOFT_CACHE_MS;
    }
    Enqueue(std::move(item));
}

void CaskDiskCache::ProvideGroup(uint32_t archive, int32_t group, const shared_ptr<Packet>& data, uint32_t crc,
                                 uint32_t version, CaskDiskCacheFormat format) {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return;
    QueueRequestItem item;
    item.m_requestType = REQUEST_WRITE;
    item.m_archive = int32_t(archive);
    item.m_group = group;
    item.crc = int32_t(crc);
    item.version = int32_t(version);
    // ProcessWrite compares against the address of this very object: a batch begun by a LOW write
    // gives way as soon as something more important arrives. The shared pointer in the item keeps
    // the packet alive until then.
    item.priority = &Priority::LOW;
    item.urgent = true;
    item.m_diskCacheFormat = int32_t(format);
    item.data = data;
    Enqueue(std::move(item));
}

void CaskDiskCache::DeleteGroup(uint32_t archive, int32_t group) {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return;
    QueueRequestItem item;
    item.m_requestType = REQUEST_DELETE;
    item.m_archive = int32_t(archive);
    item.m_group = group;
    item.priority = &Priority::LOW;
    item.urgent = true;
    m_validationPauseUntil = Now() + VALIDATION_PAUSE_MS;
    m_softCacheCloseTime = Now() + SOFT_CACHE_MS;
    Enqueue(std::move(item));
}

CaskDiskCacheFileStatus CaskDiskCache::CheckGroup(uint32_t archive, int32_t group) const {
    // An archive outside the fixed range is reported missing, while a group beyond the state table
    // of a valid archive is unknown, since nothing has been asked about it yet.
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return CaskDiskCacheFileStatus::STATE_MISSING;
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    const std::vector<CaskDiskCacheFileStatus>& states = m_archivesInCache[archive].states;
    const size_t slot = size_t(group + 1);
    return slot < states.size() ? states[slot] : CaskDiskCacheFileStatus::STATE_UNKNOWN;
}

bool CaskDiskCache::Ready(uint32_t archive) const {
    return archive < CaskConstants::NUM_FIXED_ARCHIVES && m_databases[archive].m_ready.load();
}

bool CaskDiskCache::IsValidated(uint32_t archive) const {
    return archive < CaskConstants::NUM_FIXED_ARCHIVES && !m_databases[archive].m_needsValidation.load();
}

void CaskDiskCache::Validate(uint32_t archive) {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES || m_databases[archive].m_mode == 0) return;
    // The database's own flag is set before the common one: ServiceLoop rebuilds the common flag
    // from the databases' flags, so the request must already be visible there.
    m_databases[archive].m_needsValidation = true;
    m_anyNeedsValidation = true;
    std::lock_guard<std::mutex> lock(m_mainQueueMutex);
    m_mainQueueChanged.notify_all();
}

void CaskDiskCache::EnableValidate(bool on) {
    if (m_primaryInstance && !m_owner.IsLocalMode()) m_validate = on;
}

uint32_t CaskDiskCache::GetMissingGroupCount(uint32_t archive) const {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return 0;
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    return uint32_t(std::max(0, m_archivesInCache[archive].missingGroups));
}

void CaskDiskCache::UpdateMissingGroupCount(uint32_t archive, uint32_t count) {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return;
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    m_archivesInCache[archive].missingGroups = int32_t(count);
}

void CaskDiskCache::UpdateIndexSizesForArchives() {
    int cursor = 0;
    for (CaskArchiveSettings* a = m_archiveSet.GetStart(cursor); a != nullptr; a = m_archiveSet.GetNext(cursor)) {
        const uint32_t id = a->GetArchiveID();
        if (id >= CaskConstants::NUM_FIXED_ARCHIVES) continue;
        std::lock_guard<std::mutex> lock(m_archiveMutexes[id]);
        // For use when the group limits have changed. States already known are kept up to the new
        // length and added slots start unknown; the missing count restarts at 0 until it is
        // counted or set again.
        m_archivesInCache[id].missingGroups = 0;
        m_archivesInCache[id].states.resize(size_t(a->GetGroupIDLimit()) + 1, CaskDiskCacheFileStatus::STATE_UNKNOWN);
    }
}

void CaskDiskCache::RequestFullArchive(uint32_t archive) {
    // A request is accepted only from NONE, so repeated calls have no effect. The status then goes
    // from REQUESTED to LOADED to DELIVERED, and the same archive can be asked for again after
    // ClearFullArchiveRequestState.
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES || m_fullArchiveRequestStatus[archive] != NONE) return;
    m_fullArchiveRequestStatus[archive] = REQUESTED;
    ++m_fullRequested;
    std::lock_guard<std::mutex> lock(m_mainQueueMutex);
    m_mainQueueChanged.notify_all();
}

CaskDiskCache::FullArchiveRequestStatus CaskDiskCache::GetStateFulllArchiveLoad(uint32_t archive) {
    if (archive >= CaskConstants::NUM_FIXED_ARCHIVES) return NONE;
    if (m_fullArchiveRequestStatus[archive] == LOADED) {
        // LoadFullArchive queues its groups before it sets LOADED, so this call hands them to the
        // owner before the caller sees DELIVERED. The owner's callbacks therefore run inside this
        // query.
        Service();
        m_fullArchiveRequestStatus[archive] = DELIVERED;
        --m_fullRequested;
    }
    return FullArchiveRequestStatus(m_fullArchiveRequestStatus[archive].load());
}

void CaskDiskCache::ClearFullArchiveRequestState() {
    for (auto& s : m_fullArchiveRequestStatus) s = NONE;
    m_fullRequested = 0;
}

// Returns the number of requests queued since the last call and starts again from 0.
uint32_t CaskDiskCache::GetActivity() { return m_activity.exchange(0); }

size_t CaskDiskCache::GetMainQueueSize() const {
    std::lock_guard<std::mutex> lock(m_mainQueueMutex);
    // A batch's writes taken out of the queue are still to be carried out.
    return m_mainQueue.size() + m_takenForBatch.load();
}

size_t CaskDiskCache::GetInsertionQueueSize() const {
    std::lock_guard<std::mutex> lock(m_insertionMutex);
    return m_insertionQueue.size();
}

size_t CaskDiskCache::GetQueueSize() const { return GetMainQueueSize() + GetInsertionQueueSize(); }

std::pair<int32_t, int32_t> CaskDiskCache::GetPageCounts(uint32_t archive) const {
    // The id indexes the table directly and must be below NUM_FIXED_ARCHIVES.
    return {m_databases[archive].m_pageCount, m_databases[archive].m_freePages};
}

void CaskDiskCache::MoveFromInsertionQueue() {
    {
        // A first look with one mutex, so that an empty insertion queue does not make the caller
        // compete for the main queue.
        std::lock_guard<std::mutex> probe(m_insertionMutex);
        if (m_insertionQueue.empty()) return;
    }
    // Locked together by scoped_lock, which avoids a deadlock whatever order other threads use.
    std::scoped_lock both(m_mainQueueMutex, m_insertionMutex);
    size_t moved = 0;
    // Items taken out for a running batch still use up capacity, as they may come back to the
    // queue. With room for 3 and 5 waiting, the first 3 move and the other 2 stay in order.
    for (; moved < m_insertionQueue.size() && m_mainQueue.size() + m_takenForBatch.load() < QUEUE_CAPACITY;
         ++moved) {
        QueueRequestItem& item = m_insertionQueue[moved];
        ActionCounter& from = m_insertionCounters[item.m_archive];
        ActionCounter& to = m_mainCounters[item.m_archive];
        if (item.m_requestType == REQUEST_READ) --from.reads, ++to.reads;
        if (item.m_requestType == REQUEST_WRITE || item.m_requestType == REQUEST_DELAYED_END) --from.writes, ++to.writes;
        if (item.m_requestType == REQUEST_DELETE) --from.deletes, ++to.deletes;
        --m_insertionPriorityCounts[item.priority->id];
        m_mainQueue.push_back(std::move(item));
    }
    m_insertionQueue.erase(m_insertionQueue.begin(), m_insertionQueue.begin() + long(moved));
    // Stable, so equal keys keep their order of arrival.
    for (size_t i = 1; i < m_mainQueue.size(); ++i) {
        // An insertion sort: keys 2, 5, 3 become 2, 3, 5 by shifting 5 up one place, and a queue
        // already in order costs one pass. It also brings requests that RescheduleRequest appended
        // at the tail back to their place.
        if (!(m_mainQueue[i] < m_mainQueue[i - 1])) continue;
        QueueRequestItem item = std::move(m_mainQueue[i]);
        size_t j = i;
        for (; j > 0 && item < m_mainQueue[j - 1]; --j) m_mainQueue[j] = std::move(m_mainQueue[j - 1]);
        m_mainQueue[j] = std::move(item);
    }
}

// A lower id is more important, and an equal one does not count. Only the insertion queue is
// looked at, since the main queue is already served in sorted order. May be called with the
// main-queue mutex held, but not with the insertion mutex.
bool CaskDiskCache::AnythingMoreImportant(const Priority* priority) const {
    std::lock_guard<std::mutex> lock(m_insertionMutex);
    for (uint32_t p = 0; p < priority->id && p < Priority::ENUM_SIZE; ++p) {
        if (m_insertionPriorityCounts[p] != 0) return true;
    }
    return false;
}

// Puts back a request that was taken out but not carried out, and restores the counters its
// removal lowered. It goes to the tail, so a MoveFromInsertionQueue should follow to sort it in.
// Pass lockQueue as false when the main-queue mutex is already held; locking it twice would
// deadlock.
void CaskDiskCache::RescheduleRequest(QueueRequestItem&& item, bool lockQueue) {
    auto append = [this, &item] {
        ActionCounter& counter = m_mainCounters[item.m_archive];
        if (item.m_requestType == REQUEST_READ) ++counter.reads;
        if (item.m_requestType == REQUEST_WRITE || item.m_requestType == REQUEST_DELAYED_END) ++counter.writes;
        if (item.m_requestType == REQUEST_DELETE) ++counter.deletes;
        m_mainQueue.push_back(std::move(item));
    };
    if (lockQueue) {
        std::lock_guard<std::mutex> lock(m_mainQueueMutex);
        append();
    } else {
        append();
    }
}

void CaskDiskCache::DelayedEndTransaction(int32_t archive) {
    QueueRequestItem item;
    item.m_requestType = REQUEST_DELAYED_END;
    item.m_archive = archive;
    item.priority = &Priority::HIGHEST;
    item.urgent = true;
    // A batch writes without the main-queue mutex, so it is always taken here:
    // an insertion that went on without it raced the caller handing over.
    std::lock_guard<std::mutex> lock(m_mainQueueMutex);
    // Goes straight to the head of the main queue, past the insertion queue and the capacity
    // limit, because the waiting requests of this archive depend on it. It is counted as a write,
    // as in the other places that keep the counters.
    m_mainQueue.insert(m_mainQueue.begin(), std::move(item));
    ++m_mainCounters[archive].writes;
}

void CaskDiskCache::SetUpServiceThreadBuckets() {
    struct Row {
        size_t slotSize, count, alignment;
    };
    static const Row BUCKETS[] = {{4, 256, 4},     {8, 1024, 8},    {16, 768, 16},   {32, 512, 32},
                                  {48, 256, 16},   {64, 128, 64},   {96, 128, 32},   {128, 256, 64},
                                  {352, 64, 16},   {512, 8, 64},    {1024, 64, 64},  {2048, 32, 64},
                                  {4096, 32, 64},  {4608, 2048, 64}, {8192, 4, 64},  {16384, 4, 64},
                                  {32768, 2, 64},  {65536, 2, 64}};
    // The first bucket: 128 slots of 256 bytes.
    BucketManager::Init(128, 0);
    // The 256-byte size is left out of the table because Init has made it. The row {4608, 2048,
    // 64} is by far the largest, 4608 * 2048 bytes or 9 MiB.
    for (const Row& row : BUCKETS) BucketManager::CreateBucket(row.slotSize, row.count, row.alignment);
}

// The body of the service thread. The databases are closed on this thread once the loop has ended.
// m_running stays set until Shutdown has joined the thread, so that a Startup in between does not
// start a second one.
void CaskDiskCache::ThreadRunner(int threadNumber) {
    SetUpServiceThreadBuckets();
    if (!SQLInit::Initialise()) {
        LOG_ERROR("CaskDiskCache: SQLite did not start; the disk cache is off");
        m_serving = false;
        return;
    }
    callstack::RunCrashGuarded(
        [this, threadNumber] {
            ServiceLoop();
            if (threadNumber == SERVICE_THREAD_NUMBER) CloseDatabases();
        },
        [this](const callstack::TvkException& exception) { HandleServiceThreadCrash(exception); });
    m_serving = false;
    // SQLite itself stays up: other stores of the program share it, and it is
    // shut down at exit.
}

void CaskDiskCache::HandleServiceThreadCrash(const callstack::TvkException& exception, int32_t archive) {
    // t_currentArchive is thread_local, so the fallback works only on the thread that set it.
    // While it is -1 no database is blamed; otherwise the archive's file is treated as damaged and
    // its in-use mark is cleared.
    const int32_t id = archive >= 0 ? archive : t_currentArchive;
    if (id >= 0 && id < int32_t(CaskConstants::NUM_FIXED_ARCHIVES)) {
        LOG_ERROR("Crash in CaskDiskCache archive %d:\n%s", id, exception.what());
        m_databases[size_t(id)].HandleSQLErrorImpl(SQLITE_CORRUPT);
        // Without the main-queue mutex: the crash may have come while this
        // thread held it.
        m_archivesInUse[size_t(id)] = 0;
    }
    callstack::CrashHandler::DispatchProgramCrash(exception);
}

void CaskDiskCache::UpdateDiskCacheSize() {
    // The flag is cleared before the sizes are added up, so a change that comes in during the sum
    // causes another count instead of being lost.
    if (!m_sizeChanged.exchange(false)) return;
    uint64_t total = 0;
    for (const Database& db : m_databases) total += db.GetSizeOnDisk();
    for (const Database& db : m_readOnlyDatabases) total += db.GetSizeOnDisk();
    m_diskUsage = total;
    m_lastSizeUpdate = SystemTimer::GetTimeMS();
}

// Each round merges new requests when due, serves full-archive loads, then carries out one request
// or, with an empty queue, validates or vacuums. The main-queue mutex is dropped around the slow
// work, and the in-use mark keeps the chosen archive reserved meanwhile.
void CaskDiskCache::ServiceLoop() {
    while (!m_stop.load()) {
        bool mainEmpty;
        {
            std::lock_guard<std::mutex> lock(m_mainQueueMutex);
            mainEmpty = m_mainQueue.empty();
        }
        // While the main queue has work, the insertion queue is merged here only when the last
        // size count is more than 5000 ms old. Before that, more important arrivals are noticed by
        // the AnythingMoreImportant test further down.
        if ((mainEmpty || SystemTimer::GetTimeMS() - m_lastSizeUpdate > SIZE_UPDATE_MS) &&
            !m_folderMoveInProgress.load()) {
            UpdateDiskCacheSize();
            MoveFromInsertionQueue();
        }
        std::unique_lock<std::mutex> lock(m_mainQueueMutex);
        ArchiveInUseGuard guard(m_archivesInUse, SERVICE_THREAD);
        const bool wantValidation = m_anyNeedsValidation.load() && m_validationAllowed.load() && m_validate.load();
        if (m_mainQueue.empty() && m_fullRequested.load() == 0 && !wantValidation) {
            // The soft cache is cleared without the mutex, so that callers can go on queueing.
            // Because of that gap the insertion queue is looked at again before the wait.
            lock.unlock();
            ClearSQLSoftCache();
            lock.lock();
            bool pendingInsertion;
            {
                std::lock_guard<std::mutex> probe(m_insertionMutex);
                pendingInsertion = !m_insertionQueue.empty();
            }
            if (!pendingInsertion && !m_stop.load()) {
                // Waits at most 500 ms, so that work that depends on the time, such as a vacuum,
                // gets its turn without any request arriving.
                m_mainQueueChanged.wait_for(lock, std::chrono::milliseconds(IDLE_WAIT_MS));
            }
        }
        // Must be released here: a full load can queue deletes through Enqueue, which locks this
        // same mutex.
        lock.unlock();
        LoadFullArchiveService();
        lock.lock();
        // Asked again, because a Shutdown may have come during the wait or the full load, and no
        // further request should be started then.
        if (m_stop.load()) break;
        if (m_mainQueue.empty()) {
            if (m_validate.load() && m_validationAllowed.load()) {
                int32_t pick = -1;
                bool any = false;
                bool heldOff = false;
                for (Database& db : m_databases) {
                    if (db.m_archiveId < 0 || db.m_mode == 0 || !db.m_needsValidation.load()) continue;
                    any = true;
                    // A file whose open was given up waits out its pause
                    // (validating it would only fail again at once).
                    if (!db.IsOpen() && !db.m_openBackOff.Ready(SystemTimer::GetTimeMS())) {
                        heldOff = true;
                        continue;
                    }
                    // Once a database is picked, the others are only checked for a pending
                    // validation, so the guard locks no more than one archive.
                    if (pick < 0 && !db.m_validating.load() && !m_folderMoveInProgress.load() &&
                        guard.Lock(db.m_archiveId)) {
                        pick = db.m_archiveId;
                    }
                }
                // Rebuilt on each pass: it stays set while any database still needs validation,
                // including those held off, and falls when none is left.
                m_anyNeedsValidation = any;
                // The pending validation keeps the idle wait above from being entered, so without
                // this pause the loop would spin until a held-off file may be opened again.
                if (pick < 0 && heldOff && !m_stop.load()) {
                    m_mainQueueChanged.wait_for(lock, std::chrono::milliseconds(IDLE_WAIT_MS));
                }
                lock.unlock();
                if (pick >= 0) {
                    ValidateDatabase(uint32_t(pick));
                } else {
                    TryVacuum(guard);
                }
            } else {
                lock.unlock();
                TryVacuum(guard);
            }
            t_currentArchive = -1;
            continue;
        }
        // Takes the first request in queue order whose archive is free. If archive 3 is in a
        // transaction, with a read for 3 ahead of a write for 5, the write goes first; the delayed
        // end of archive 3 is not passed over.
        size_t at = 0;
        for (; at < m_mainQueue.size(); ++at) {
            const QueueRequestItem& candidate = m_mainQueue[at];
            const Database& db = m_databases[size_t(candidate.m_archive)];
            if (db.m_inTransaction && candidate.m_requestType != REQUEST_DELAYED_END) continue;
            if (guard.Lock(candidate.m_archive)) break;
        }
        if (at == m_mainQueue.size()) {
            lock.unlock();
            continue;
        }
        QueueRequestItem item = std::move(m_mainQueue[at]);
        m_mainQueue.erase(m_mainQueue.begin() + long(at));
        ActionCounter& counter = m_mainCounters[item.m_archive];
        if (item.m_requestType == REQUEST_READ) --counter.reads;
        if (item.m_requestType == REQUEST_WRITE || item.m_requestType == REQUEST_DELAYED_END) --counter.writes;
        if (item.m_requestType == REQUEST_DELETE) --counter.deletes;
        // Something more important may have arrived while this request was being chosen. It is
        // then put back, the new arrivals are merged, and the next round chooses again. The
        // counters were lowered just before because RescheduleRequest raises them.
        if (AnythingMoreImportant(item.priority)) {
            RescheduleRequest(std::move(item), false);
            lock.unlock();
            MoveFromInsertionQueue();
            continue;
        }
        lock.unlock();
        // Each request carried out puts the next vacuum off by the full idle time.
        m_nextVacuumTime = Now() + VACUUM_IDLE_MS;
        ProcessRequest(item);
        t_currentArchive = -1;
    }
}

void CaskDiskCache::ProcessRequest(QueueRequestItem& item) {
    t_currentArchive = item.m_archive;
    Database& db = m_databases[size_t(item.m_archive)];
    // The writable database is opened even for a read from the read-only one, because the checks
    // before and after the switch refer to it.
    if (db.m_needsOpen || !db.IsOpen()) ProcessOpen(db);
    Database& ro = m_readOnlyDatabases[size_t(item.m_archive)];
    if (item.m_readOnlyRequest) {
        if (item.m_requestType != REQUEST_READ) {
            LOG_ERROR("Error - Tried to write to the read-only archive: %i", item.m_archive);
            return;
        }
        if (ro.m_needsOpen || !ro.IsOpen()) ProcessOpen(ro);
    }
    // During a shutdown a request whose database is not open is dropped. Otherwise its handler is
    // called even if the open failed, so the handlers have to cope with a closed database.
    if (m_stop.load() && !db.IsOpen()) return;
    switch (item.m_requestType) {
        case REQUEST_READ:
            PerformRead(item.m_readOnlyRequest ? ro : db, item);
            break;
        case REQUEST_WRITE:
            ProcessWrite(item);
            break;
        case REQUEST_DELETE:
            PerformDelete(db, item, true);
            break;
        case REQUEST_DELAYED_END:
            db.DoEndTransaction();
            break;
        default:
            break;
    }
    // Handling the request can itself bring up a reset, for example after damage was found; it is
    // served now, before the next request touches the file.
    if (db.m_resetRequested) ProcessOpen(db);
}

// Writes the first item and as many waiting writes and deletes of the same archive as it can in
// one transaction. In local mode the batch is the first item alone.
void CaskDiskCache::ProcessWrite(QueueRequestItem& first) {
    Database& db = m_databases[size_t(first.m_archive)];
    db.DoBeginTransaction();
    const bool lowBatch = first.priority == &Priority::LOW;
    const int32_t archive = first.m_archive;
    bool ok = PerformWrite(db, first, true);
    // The limit is tested between passes, not between rows, so a long pass may run beyond it.
    const uint64_t until = SystemTimer::GetTimeMS() + BATCH_JOIN_MS;
    // The writes and deletes of the archive waiting in the main queue join
    // the batch, then those that arrived while it ran, until none is left,
    // something more important waits, or the batch has run long enough: a
    // round of downloads handed over together commits once.
    bool more = ok && !m_owner.IsLocalMode();
    std::vector<QueueRequestItem> taken;
    while (more && !m_stop.load()) {
        more = false;
        taken.clear();
        {
            // One pass under the lock takes the archive's writes and deletes
            // out in their order; the rows are written after it is let go, so
            // that a caller handing over the next groups meanwhile is never
            // held up by SQLite (each hand-over used to wait for the batch).
            std::lock_guard<std::mutex> lock(m_mainQueueMutex);
            ActionCounter& counter = m_mainCounters[archive];
            // The counters save the walk when the archive has nothing waiting. They also include
            // delayed ends, which do not join, so the walk may still find nothing.
            if (counter.writes + counter.deletes > 0) {
                // Closes the gaps in place and keeps both orders. For archive A, the queue A
                // write, B read, A delete, B write gives the batch A write, A delete and leaves B
                // read, B write.
                size_t kept = 0;
                for (size_t at = 0; at < m_mainQueue.size(); ++at) {
                    QueueRequestItem& candidate = m_mainQueue[at];
                    if (JoinsBatch(candidate, archive)) {
                        if (candidate.m_requestType == REQUEST_WRITE) --counter.writes;
                        if (candidate.m_requestType == REQUEST_DELETE) --counter.deletes;
                        taken.push_back(std::move(candidate));
                        ++m_takenForBatch;
                    } else {
                        if (kept != at) m_mainQueue[kept] = std::move(candidate);
                        ++kept;
                    }
                }
                m_mainQueue.erase(m_mainQueue.begin() + long(kept), m_mainQueue.end());
            }
        }
        size_t done = 0;
        for (; done < taken.size() && !m_stop.load(); ++done) {
            // Tested before every row, so that a low batch holds up an urgent read by about one
            // row; what is left goes back to the queue.
            if (lowBatch && AnythingMoreImportant(&Priority::LOW)) break;
            QueueRequestItem& item = taken[done];
            ok = item.m_requestType == REQUEST_WRITE ? PerformWrite(db, item, true) : PerformDelete(db, item, true);
            --m_takenForBatch;
            if (!ok) {
                // The failed item counts as done and is not tried again. If the third of five
                // fails, done is 3 and the last two go back to the queue.
                ++done;
                break;
            }
        }
        // What the batch did not come to goes back to the head of the queue in
        // its order, ahead of anything of the archive that came later.
        const bool cut = done < taken.size();
        if (cut) ReturnToQueueHead(taken, done);
        if (cut || !ok || SystemTimer::GetTimeMS() >= until) break;
        if (lowBatch && AnythingMoreImportant(&Priority::LOW)) break;
        MoveFromInsertionQueue();
        std::lock_guard<std::mutex> lock(m_mainQueueMutex);
        // New arrivals were just merged into the main queue, so this decides whether another pass
        // has anything to take.
        for (const QueueRequestItem& item : m_mainQueue) more = more || JoinsBatch(item, archive);
    }
    // Reached on every way out of the loop, also after a failure or a stop, so the transaction
    // opened at the top does not stay open behind this call.
    if (db.DoEndTransaction()) PerformInfoStatement(db);
}

bool CaskDiskCache::JoinsBatch(const QueueRequestItem& item, int32_t archive) {
    return item.m_archive == archive &&
           (item.m_requestType == REQUEST_WRITE || item.m_requestType == REQUEST_DELETE);
}

void CaskDiskCache::ReturnToQueueHead(std::vector<QueueRequestItem>& items, size_t from) {
    std::lock_guard<std::mutex> lock(m_mainQueueMutex);
    // Lowered under the same lock that puts the items back, so that GetMainQueueSize counts each
    // of them once. With five taken and three done, it falls by two.
    m_takenForBatch -= items.size() - from;
    for (size_t i = from; i < items.size(); ++i) {
        ActionCounter& counter = m_mainCounters[items[i].m_archive];
        if (items[i].m_requestType == REQUEST_WRITE) ++counter.writes;
        if (items[i].m_requestType == REQUEST_DELETE) ++counter.deletes;
    }
    // Inserted as one block, which keeps their order; one by one at the head would reverse it. The
    // moved-from items are then erased from the batch.
    m_mainQueue.insert(m_mainQueue.begin(), std::make_move_iterator(items.begin() + long(from)),
                       std::make_move_iterator(items.end()));
    items.erase(items.begin() + long(from), items.end());
}

// Delivers the finished reads on the calling thread; results of other request types are dropped.
void CaskDiskCache::Service() {
    std::vector<QueueResultItem> results;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        // Swapped out so that the owner's callbacks run without the mutex. They may queue new
        // requests, and the service thread can add results meanwhile.
        results.swap(m_results);
    }
    for (QueueResultItem& r : results) {
        if (r.m_requestType != REQUEST_READ) continue;
        if (r.status == RESULT_LOADED) {
            m_owner.OnGroupLoaded(r.m_archive, r.m_group, std::move(r.data), uint32_t(r.crc), uint32_t(r.version),
                                  r.priority, r.urgent, r.fromFullLoad, r.m_readOnlyRequest);
        } else {
            m_owner.OnGroupLoadFailed(r.m_archive, r.m_group, r.priority, r.urgent);
        }
    }
}

void CaskDiskCache::CloseDatabases() {
    for (Database& db : m_databases) {
        // A database that was never given an archive has no entry in the in-use table, so it
        // cannot go through WhileHolding.
        if (db.m_archiveId < 0) {
            if (db.IsOpen()) db.Close();
            continue;
        }
        // A file another thread holds (the folder move among them) is that
        // thread's to close.
        WhileHolding(db.m_archiveId, [&db] {
            if (db.IsOpen()) db.Close();
        });
    }
    for (Database& db : m_readOnlyDatabases) {
        if (db.IsOpen()) db.Close();
    }
}

void CaskDiskCache::LoadFullArchiveService() {
    if (m_fullRequested.load() == 0) {
        bool any = false;
        // An archive can wait as NOT_ON_DISK while the request count is 0, so those are looked for
        // before giving up.
        for (const auto& s : m_fullArchiveRequestStatus) any |= s.load() == NOT_ON_DISK;
        if (!any) return;
    }
    for (uint32_t id = 0; id < CaskConstants::NUM_FIXED_ARCHIVES; ++id) {
        const int32_t s = m_fullArchiveRequestStatus[id].load();
        // A file another thread holds (the folder move) waits for a later round.
        if (s == REQUESTED || s == NOT_ON_DISK) WhileHolding(int32_t(id), [this, id] { LoadFullArchive(id); });
    }
}

// Reads all rows of an archive in one pass and compares them with the index. For a REQUESTED
// archive the good groups are unpacked and queued as results; for NOT_ON_DISK the pass only finds
// out which groups are present. The caller must hold the archive.
void CaskDiskCache::LoadFullArchive(uint32_t archive) {
    t_currentArchive = int32_t(archive);
    const CaskIndex* index = m_owner.GetDiskCacheIndex(archive);
    // The status is left as it was, so a later round tries again once the index is there.
    if (index == nullptr || !index->IsValid()) return;
    // The size is checked first because GetByArchiveID asserts on an id beyond its table.
    const CaskArchiveSettings* settings =
        archive < m_archiveSet.GetTableSize() ? m_archiveSet.GetByArchiveID(archive) : nullptr;
    if (settings == nullptr) return;
    Database& db = m_databases[archive];
    if (db.m_needsOpen || !db.IsOpen()) ProcessOpen(db);
    const int32_t status = m_fullArchiveRequestStatus[archive].load();
    std::map<int32_t, CaskDiskCacheFileStatus> states;
    // Each group of the index starts as missing, and a valid row turns it to present; what is left
    // has to be downloaded.
    for (const uint32_t g : index->GetGroupList()) states[int32_t(g)] = CaskDiskCacheFileStatus::STATE_MISSING;
    std::vector<QueueResultItem> results;
    std::vector<int32_t> toDelete;
    bool failed = false;
    sqlite3_stmt* statement = db.GetStatement(Database::SELECT_ALL);
    if (statement == nullptr) {
        // The file did not open (or took no statement): nothing is read, and
        // the groups come from the network.
        LOG_ERROR("Error loading SQL SelectAllStatement");
        failed = true;
    } else {
        const CaskDiskCacheFormat format = settings->GetDiskEncodeType();
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const int32_t key = sqlite3_column_int(statement, 3);
            const int32_t version = sqlite3_column_int(statement, 1);
            const int32_t crc = sqlite3_column_int(statement, 2);
            // The test for a negative key comes first, since the key is converted to unsigned for
            // the index lookups. A row counts only if both its checksum and its version agree with
            // the index.
            bool valid = key >= 0 && IsCRCValid(crc, index->GetGroupCRC(uint32_t(key)), format) &&
                         version == index->GetGroupVersion(uint32_t(key));
            if (valid && status != NOT_ON_DISK) {
                QueueResultItem result;
                result.m_requestType = REQUEST_READ;
                result.status = RESULT_LOADED;
                result.m_archive = int32_t(archive);
                result.m_group = key;
                result.crc = index->GetGroupCRC(uint32_t(key));
                result.version = index->GetGroupVersion(uint32_t(key));
                result.priority = &Priority::HIGHEST;
                result.urgent = true;
                result.fromFullLoad = true;
                result.m_diskCacheFormat = int32_t(format);
                const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 0));
                // A row that matches the index but does not unpack is handled as invalid, and
                // falls into the branch below.
                if (UnpackReadData(blob, sqlite3_column_bytes(statement, 0), result)) {
                    results.push_back(std::move(result));
                } else {
                    valid = false;
                }
            }
            if (valid) {
                states[key] = CaskDiskCacheFileStatus::STATE_PRESENT;
            } else if (key >= 0 && key <= index->GetHighestGroupID()) {
                // If the index expects a checksum of 222 and the row has 111, the copy is out of
                // date and the group is marked missing. If the index has 0 or -1 for the group,
                // the row is queued for deletion. Keys outside the index's range are left alone.
                const int32_t expected = index->GetGroupCRC(uint32_t(key));
                if (expected != 0 && expected != -1) {
                    states[key] = CaskDiskCacheFileStatus::STATE_MISSING;
                } else {
                    toDelete.push_back(key);
                }
            }
        }
        // The reset ends the read and frees the statement for reuse. After a complete pass its own
        // return code replaces SQLITE_DONE, which is why SQLITE_OK is accepted below as well.
        const int resetCode = sqlite3_reset(statement);
        if (code == SQLITE_DONE) code = resetCode;
        if (code != SQLITE_DONE && code != SQLITE_OK) {
            // The pass stopped on a fault, not at the end of the rows: what
            // it read is not the archive, and a damaged file is replaced.
            db.HandleSQLError(code);
            failed = true;
        }
    }
    db.Close();
    if (failed) {
        // A pass that broke off proves nothing about the rows, so the groups already unpacked and
        // the planned deletes are both dropped and every group is treated as missing.
        results.clear();
        toDelete.clear();
        for (auto& [group, state] : states) state = CaskDiskCacheFileStatus::STATE_MISSING;
        if (db.m_resetRequested) ProcessOpen(db);
    }
    // The deletes are queued, not carried out here. Enqueue marks these groups busy, and the loop
    // below then leaves their state alone.
    for (const int32_t key : toDelete) DeleteGroup(archive, key);
    {
        // The results must be in the list before the status becomes LOADED, as
        // GetStateFulllArchiveLoad takes that status to mean they can be delivered.
        std::lock_guard<std::mutex> lock(m_resultMutex);
        for (QueueResultItem& r : results) m_results.push_back(std::move(r));
    }
    int32_t missing = 0;
    {
        std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
        std::vector<CaskDiskCacheFileStatus>& groupStates = m_archivesInCache[archive].states;
        for (const auto& [group, state] : states) {
            const size_t slot = size_t(group + 1);
            if (slot >= groupStates.size()) groupStates.resize(slot + 1, CaskDiskCacheFileStatus::STATE_UNKNOWN);
            // A busy group has a request under way that will settle its state, so it is neither
            // overwritten nor counted as missing.
            if (groupStates[slot] == CaskDiskCacheFileStatus::STATE_BUSY) continue;
            groupStates[slot] = state;
            missing += state == CaskDiskCacheFileStatus::STATE_MISSING;
        }
        // The count found is stored after a pure check or a fault. After a full load it is set to
        // 0, while groups that were not found keep STATE_MISSING.
        if (status == NOT_ON_DISK || failed) {
            m_archivesInCache[archive].missingGroups = missing;
        } else {
            m_archivesInCache[archive].missingGroups = 0;
        }
    }
    // After a fault nothing was delivered: the groups come group by group,
    // from the network.
    m_fullArchiveRequestStatus[archive] = status == NOT_ON_DISK || failed ? DELIVERED : LOADED;
}

}  // namespace tvk
