// What the disk cache's service thread does when no request waits: validate
// databases against the archive indexes, close idle files and vacuum files
// with many free pages.
#include <sqlite3.h>

#include <algorithm>

#include "cask/store/cask_disk_cache.h"
#include "logger/logger.h"

namespace tvk {

void CaskDiskCache::ValidateDatabase(uint32_t archive) {
    Database& db = m_databases[archive];
    if (!m_validationAllowed.load() || Now() < m_validationPauseUntil.load()) return;
    if (db.m_needsOpen || !db.IsOpen()) ProcessOpen(db);
    db.m_validating = true;
    db.m_closeRequested = false;
    db.m_closeRequestTime = 0;
    db.m_validatingThread = std::this_thread::get_id();
    auto finish = [&db] {
        db.m_validating = false;
        db.m_validatingThread = std::thread::id();
    };
    if (m_fullArchiveRequestStatus[archive].load() == DELIVERED) {
        db.m_needsValidation = false;
        finish();
        return;
    }
    const CaskIndex* index = m_owner.GetDiskCacheIndex(archive);
    if (index == nullptr || !index->IsValid()) {
        finish();
        return;
    }
    const CaskArchiveSettings* settings =
        archive < m_archiveSet.GetTableSize() ? m_archiveSet.GetByArchiveID(archive) : nullptr;
    const CaskDiskCacheFormat format =
        settings != nullptr ? settings->GetDiskEncodeType() : CaskDiskCacheFormat::CLIENT_COMPRESSED;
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
    while (!m_stop.load() && !db.m_closeRequested.load() && sqlite3_step(statement) == SQLITE_ROW) {
        if (!m_validationAllowed.load() || Now() < m_validationPauseUntil.load()) {
            // Urgent work came in: the pass stops and the database stays marked.
            db.m_closeRequestTime = 0;
            apply = false;
            break;
        }
        const int32_t key = sqlite3_column_int(statement, 0);
        const int32_t crc = sqlite3_column_int(statement, 1);
        const int32_t version = sqlite3_column_int(statement, 2);
        if (key < 0 || key > highest || size_t(key + 1) >= scratch.size()) continue;
        CaskDiskCacheFileStatus& state = scratch[size_t(key + 1)];
        if (state != CaskDiskCacheFileStatus::STATE_UNKNOWN) continue;
        const bool valid = IsCRCValid(crc, index->GetGroupCRC(uint32_t(key)), format) &&
                           version == index->GetGroupVersion(uint32_t(key));
        state = valid ? CaskDiskCacheFileStatus::STATE_PRESENT : CaskDiskCacheFileStatus::STATE_MISSING;
    }
    if (m_stop.load() || db.m_closeRequested.load()) apply = false;
    if (apply) {
        std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
        std::vector<CaskDiskCacheFileStatus>& states = m_archivesInCache[archive].states;
        for (size_t slot = 0; slot < states.size() && slot < scratch.size(); ++slot) {
            if (states[slot] != CaskDiskCacheFileStatus::STATE_UNKNOWN) continue;
            states[slot] = scratch[slot] != CaskDiskCacheFileStatus::STATE_UNKNOWN
                               ? scratch[slot]
                               : CaskDiskCacheFileStatus::STATE_MISSING;
        }
        int32_t missing = 0;
        for (const uint32_t g : index->GetGroupList()) {
            const size_t slot = size_t(g) + 1;
            missing += slot < states.size() && states[slot] == CaskDiskCacheFileStatus::STATE_MISSING;
        }
        m_archivesInCache[archive].missingGroups = missing;
        db.m_needsValidation = false;
    }
    sqlite3_finalize(statement);
    db.Close();
    finish();
}

void CaskDiskCache::ClearSQLSoftCache() {
    const uint64_t now = Now();
    if (now <= m_softCacheCloseTime.load()) return;
    CloseDatabases();
    m_softCacheCloseTime = now + SOFT_CACHE_MS;
}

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
    if (!lock.owns_lock() || Now() < m_nextVacuumTime.load()) return -1;
    m_nextVacuumTime = Now() + VACUUM_IDLE_MS;
    std::vector<DatabasePageStatus> candidates;
    for (Database& db : m_databases) {
        if (db.m_archiveId >= 0 && db.m_mode != 0 && db.IsOpen()) db.RefreshPageFigures();
        // Closed files count too: idle files are closed long before the
        // vacuum's 15 s are up, and their page figures are still known.
        if (db.m_archiveId < 0 || db.m_mode == 0 || db.m_hasBeenVacuumed || db.m_freePages <= 0 ||
            db.m_pageCount <= 0) {
            continue;
        }
        candidates.push_back({db.m_archiveId, db.m_freePages * 100 / db.m_pageCount});
    }
    const int32_t pick = PickVacuumCandidate(candidates);
    if (pick < 0) m_vacuumFinished = true;
    return pick;
}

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
        if (db.m_needsOpen || !db.IsOpen()) ProcessOpen(db);
        if (!db.Vacuum()) db.m_hasBeenVacuumed = true;  // not tried again in this run
        m_sizeChanged = true;
        m_nextVacuumTime = Now() + VACUUM_IDLE_MS;
    }
    queueLock.lock();
    guard.Unlock();
}

}  // namespace tvk
