// What the disk cache's service thread does when no request waits: validate
// databases against the archive indexes, close idle files and vacuum files
// with many free pages.
#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <string>

#include "cask/store/cask_disk_cache.h"
#include "hal/file/error.h"
#include "hal/thread/this_thread.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk {

// Settles the slots of one archive that are still STATE_UNKNOWN by comparing the CRC and version
// of each stored row with the archive index. The scan fills a copy of the states, so the archive's
// mutex is held only for the copy and the merge. A pass that is cut short changes no state and
// leaves m_needsValidation as it was.
void CaskDiskCache::ValidateDatabase(uint32_t archive) {
    Database& db = m_databases[archive];
    if (!m_validationAllowed.load() || Now() < m_validationPauseUntil.load()) return;
    if (db.m_needsOpen || !db.IsOpen()) ProcessOpen(db);
    // While this is set, Close() on another thread waits for the pass to end. The thread id
    // recorded below exempts this thread, whose own db.Close() would otherwise wait for itself.
    db.m_validating = true;
    db.m_closeRequested = false;
    db.m_closeRequestTime = 0;
    db.m_validatingThread = std::this_thread::get_id();
    // Has to run on every way out from here on, or a Close() on another thread would wait for
    // ever.
    auto finish = [&db] {
        db.m_validating = false;
        db.m_validatingThread = std::thread::id();
    };
    if (m_fullArchiveRequestStatus[archive].load() == DELIVERED) {
        db.m_needsValidation = false;
        finish();
        return;
    }
    // Without a valid index there is nothing to compare with, so the database keeps its mark for a
    // later pass.
    const CaskIndex* index = m_owner.GetDiskCacheIndex(archive);
    if (index == nullptr || !index->IsValid()) {
        finish();
        return;
    }
    const CaskArchiveSettings* settings =
        archive < m_archiveSet.GetTableSize() ? m_archiveSet.GetByArchiveID(archive) : nullptr;
    // PerformWrite adds the format number to the CRC it stores, so the check of a row needs the
    // format as well as the CRC.
    const CaskDiskCacheFormat format =
        settings != nullptr ? settings->GetDiskEncodeType() : CaskDiskCacheFormat::CLIENT_COMPRESSED;
    // This statement is not one of m_statements, so Close() does not finalize it; each path below
    // has to do so before closing, since sqlite3_close refuses a connection with live statements.
    sqlite3_stmt* statement = nullptr;
    if (!db.IsOpen() ||
        sqlite3_prepare_v2(db.m_connection, "SELECT KEY, CRC, VERSION FROM cache", -1, &statement, nullptr) !=
            SQLITE_OK) {
        LOG_ERROR("No index to check against in archive %d", int(archive));
        if (statement != nullptr) sqlite3_finalize(statement);
        db.Close();
        finish();
        return;
    }
    std::vector<CaskDiskCacheFileStatus> scratch;
    {
        std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
        scratch = m_archivesInCache[archive].states;
    }
    const int32_t highest = index->GetHighestGroupID();
    bool apply = true;
    // The flags are tested before the step, so when one of them ends the loop this still holds
    // SQLITE_DONE or the last SQLITE_ROW. That is why the flags are tested again after the loop.
    int code = SQLITE_DONE;
    while (!m_stop.load() && !db.m_closeRequested.load() && !m_folderMoveInProgress.load() &&
           (code = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!m_validationAllowed.load() || Now() < m_validationPauseUntil.load()) {
            // Urgent work came in: the pass stops and the database stays marked.
            db.m_closeRequestTime = 0;
            apply = false;
            break;
        }
        const int32_t key = sqlite3_column_int(statement, 0);
        const int32_t crc = sqlite3_column_int(statement, 1);
        const int32_t version = sqlite3_column_int(statement, 2);
        // Slot 0 belongs to the index (group -1), so group 41 sits in slot 42. Rows the index does
        // not cover are passed over and stay in the file.
        if (key < 0 || key > highest || size_t(key + 1) >= scratch.size()) continue;
        CaskDiskCacheFileStatus& state = scratch[size_t(key + 1)];
        if (state != CaskDiskCacheFileStatus::STATE_UNKNOWN) continue;
        const bool valid = IsCRCValid(crc, index->GetGroupCRC(uint32_t(key)), format) &&
                           version == index->GetGroupVersion(uint32_t(key));
        // A row that does not match is only marked missing here; the pass deletes nothing from the
        // file.
        state = valid ? CaskDiskCacheFileStatus::STATE_PRESENT : CaskDiskCacheFileStatus::STATE_MISSING;
    }
    if (m_stop.load() || db.m_closeRequested.load() || m_folderMoveInProgress.load()) apply = false;
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        // A fault ends the pass: the states stay unknown and a damaged file
        // is replaced below, never taken for what it lists.
        db.HandleSQLError(code);
        apply = false;
    }
    if (apply) {
        std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
        std::vector<CaskDiskCacheFileStatus>& states = m_archivesInCache[archive].states;
        // The states may have changed or been resized since the copy was taken. Only slots still
        // unknown are filled, so a group that was written or made busy during the scan keeps its
        // newer state. A slot unknown in both had no usable row, which after a complete scan means
        // missing.
        for (size_t slot = 0; slot < states.size() && slot < scratch.size(); ++slot) {
            if (states[slot] != CaskDiskCacheFileStatus::STATE_UNKNOWN) continue;
            states[slot] = scratch[slot] != CaskDiskCacheFileStatus::STATE_UNKNOWN
                               ? scratch[slot]
                               : CaskDiskCacheFileStatus::STATE_MISSING;
        }
        // Counted over the index's own group list, because the states can also have slots for ids
        // that are not in it. It is done under the same lock as the merge, so the count fits the
        // states.
        int32_t missing = 0;
        for (const uint32_t g : index->GetGroupList()) {
            const size_t slot = size_t(g) + 1;
            missing += slot < states.size() && states[slot] == CaskDiskCacheFileStatus::STATE_MISSING;
        }
        m_archivesInCache[archive].missingGroups = missing;
        db.m_needsValidation = false;
    }
    sqlite3_finalize(statement);
    // Closed before finish(), so that another thread waiting in Close() goes on only when the
    // connection is gone.
    db.Close();
    finish();
    // Confirmed corruption has set the reset request; for a writable file ProcessOpen deletes it
    // and opens an empty one in its place.
    if (db.m_resetRequested) ProcessOpen(db);
}

void CaskDiskCache::ClearSQLSoftCache() {
    const uint64_t now = Now();
    if (now <= m_softCacheCloseTime.load()) return;
    CloseDatabases();
    // Counted from the time taken before closing, so the time spent closing is part of the
    // interval.
    m_softCacheCloseTime = now + SOFT_CACHE_MS;
}

// Returns the archive with the largest share of free pages, or -1 if none reaches
// VACUUM_MIN_PERCENT. The sort is stable, so of two files at 40 percent the one listed first is
// taken.
int32_t CaskDiskCache::PickVacuumCandidate(std::vector<DatabasePageStatus> candidates) {
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const DatabasePageStatus& c) { return c.percent < VACUUM_MIN_PERCENT; }),
                     candidates.end());
    if (candidates.empty()) return -1;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const DatabasePageStatus& a, const DatabasePageStatus& b) { return a.percent > b.percent; });
    return candidates.front().archive;
}

int32_t CaskDiskCache::GetNextVacuumCandidate() {
    if (m_vacuumFinished.load() || Now() < m_nextVacuumTime.load()) return -1;
    std::unique_lock<std::mutex> lock(m_vacuumMutex, std::try_to_lock);
    // The time is read again under the lock, since another thread may have moved it on after the
    // first check.
    if (!lock.owns_lock() || Now() < m_nextVacuumTime.load()) return -1;
    // Moved on before the scan, so a pick that TryVacuum then cannot lock is not tried again until
    // the interval has passed.
    m_nextVacuumTime = Now() + VACUUM_IDLE_MS;
    std::vector<DatabasePageStatus> candidates;
    for (Database& db : m_databases) {
        // Only a file no other thread holds: the folder move closes and
        // reopens the ones it holds.
        if (db.m_archiveId >= 0 && db.m_mode != 0 && db.IsOpen()) {
            WhileHolding(db.m_archiveId, [&db] {
                // Asked again while holding the file, because it may have been closed since the
                // test outside.
                if (db.IsOpen()) db.RefreshPageFigures();
            });
        }
        // Closed files count too: idle files are closed long before the
        // vacuum's 15 s are up, and their page figures are still known.
        if (db.m_archiveId < 0 || db.m_mode == 0 || db.m_hasBeenVacuumed || db.m_freePages <= 0 ||
            db.m_pageCount <= 0) {
            continue;
        }
        // Whole percent, rounded down: 300 free pages of 1200 give 25. The test above keeps a page
        // count of zero out of the division.
        candidates.push_back({db.m_archiveId, db.m_freePages * 100 / db.m_pageCount});
    }
    const int32_t pick = PickVacuumCandidate(candidates);
    // With no candidate left, later calls return at the first check for as long as this flag is
    // set.
    if (pick < 0) m_vacuumFinished = true;
    return pick;
}

// Vacuums at most one file per call. The archive is taken and released under the queue mutex, but
// that mutex is not held during the vacuum, so a long one does not block the queue.
void CaskDiskCache::TryVacuum(ArchiveInUseGuard& guard) {
    const int32_t archive = GetNextVacuumCandidate();
    if (archive < 0) return;
    std::unique_lock<std::mutex> queueLock(m_mainQueueMutex);
    const bool taken = guard.Lock(archive);
    queueLock.unlock();
    if (!taken) return;
    std::unique_lock<std::mutex> lock(m_vacuumMutex, std::try_to_lock);
    if (lock.owns_lock()) {
        Database& db = m_databases[size_t(archive)];
        // A candidate may be a closed file that was picked by its remembered page figures.
        if (db.m_needsOpen || !db.IsOpen()) ProcessOpen(db);
        if (!db.Vacuum()) db.m_hasBeenVacuumed = true;  // not tried again in this run
        m_sizeChanged = true;
        m_nextVacuumTime = Now() + VACUUM_IDLE_MS;
    }
    queueLock.lock();
    guard.Unlock();
}

void CaskDiskCache::OnCacheFolderChanged(const Filename& oldFolder, const Filename& newFolder) {
    if (oldFolder == newFolder) return;
    // An earlier move has to be joined first: assigning to a std::thread that is still joinable
    // ends the process.
    WaitForFolderMove();
    // Joined, not detached: the move uses this cache to the end.
    m_moveThread = std::thread([this, oldFolder, newFolder] {
        this_thread::SetThreadName("CaskCache-Move");
        OnCacheFolderChangedImpl(oldFolder, newFolder);
    });
}

// Returns at once if no move was started or the last one is already joined. The move thread must
// not call it, as it would be joining itself.
void CaskDiskCache::WaitForFolderMove() {
    if (m_moveThread.joinable()) m_moveThread.join();
}

void CaskDiskCache::OnCacheFolderChangedImpl(const Filename& oldFolder, const Filename& newFolder) {
    constexpr uint64_t kMoveDeadlineMs = 10000;
    const Filename oldRoot = oldFolder / m_storeName;
    const Filename newRoot = newFolder / m_storeName;
    if (GetDatabaseRootFolder() != oldRoot) {
        LOG_WARN("Can't move databases as the oldPath does not match our cache location");
        return;
    }
    // Set before the root changes; a running validation pass sees it and stops without applying
    // its result.
    m_folderMoveInProgress = true;
    {
        std::lock_guard<std::mutex> lock(m_rootMutex);
        m_rootFolder = newRoot;
    }
    newRoot.CreateDirectories();
    struct ArchiveToMove {
        int32_t archive;
        Filename source;
        Filename target;
        std::string error;
    };
    std::deque<ArchiveToMove> moves;
    for (Database& db : m_databases) {
        if (db.m_archiveId < 0) continue;
        if (!db.m_closeRequested.exchange(true)) db.m_closeRequestTime = SystemTimer::GetTimeNS();
        const uint32_t id = uint32_t(db.m_archiveId);
        // The source is built from the old root and the target from the current one, so this has
        // to come after m_rootFolder was replaced.
        moves.push_back({db.m_archiveId, FilenameUnder(oldRoot, id, false), GetDatabaseFilename(id, false), {}});
    }
    // Each successful move restarts the deadline, so it limits the time without progress and not
    // the whole move: forty files of one second each still get through.
    uint64_t deadline = SystemTimer::GetTimeMS() + kMoveDeadlineMs;
    while (!moves.empty()) {
        ArchiveToMove move = std::move(moves.front());
        moves.pop_front();
        Database& db = m_databases[size_t(move.archive)];
        if (move.source == move.target) continue;
        bool taken = false;
        {
            std::lock_guard<std::mutex> lock(m_mainQueueMutex);
            // Zero means that nobody uses the archive. One in use goes to the back of the queue
            // and is tried again after the others.
            if (m_archivesInUse[size_t(move.archive)] == 0) {
                m_archivesInUse[size_t(move.archive)] = -1;
                taken = true;
            }
        }
        if (taken && db.Close()) {
            Error error;
            // A source that does not exist counts as moved: there is nothing to rename, and Open()
            // below works on the new path.
            bool moved = !move.source.Exists() || move.source.Rename(move.target, &error);
            // A file may already stand at the target, for instance one opened there after the root
            // changed. The old file takes precedence, so the other is removed with its log files
            // and the rename is tried once more.
            if (!moved && move.target.Exists()) {
                Database::RemoveFiles(move.target);
                moved = move.source.Rename(move.target, &error);
            }
            if (moved) {
                // A log a killed run left travels with its file (a clean
                // close leaves none).
                for (const char* suffix : {"-wal", "-shm"}) {
                    const Filename log(std::string(move.source.c_str()) + suffix);
                    const Filename there(std::string(move.target.c_str()) + suffix);
                    if (there.Exists()) there.RemoveFile();
                    if (log.Exists()) log.Rename(there, nullptr);
                }
            }
            // Open() uses this path, so a file that could not be renamed is opened again where it
            // was and stays usable between tries.
            db.m_path = moved ? move.target : move.source;
            if (moved) {
                deadline = SystemTimer::GetTimeMS() + kMoveDeadlineMs;
            } else {
                move.error = error.GetErrorString();
                moves.push_back(std::move(move));
            }
            if (db.Open()) {
                db.m_needsOpen = false;
                db.m_ready = true;
                db.m_openBackOff.Succeed();
            }
        } else {
            moves.push_back(std::move(move));
        }
        if (taken) {
            // Released whether or not the move worked, since a failed Close() also leaves the
            // archive taken.
            std::lock_guard<std::mutex> lock(m_mainQueueMutex);
            m_archivesInUse[size_t(db.m_archiveId)] = 0;
        }
        if (SystemTimer::GetTimeMS() > deadline) break;
        if (!moves.empty() && !moves.front().error.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const ArchiveToMove& left : moves) {
        LOG_WARN("Could not move database %s (%s)", left.source.c_str(), left.error.c_str());
    }
    for (Database& db : m_databases) db.m_closeRequested = false;
    oldRoot.RemoveEmptyDirectory();
    m_folderMoveInProgress = false;
}

}  // namespace tvk
