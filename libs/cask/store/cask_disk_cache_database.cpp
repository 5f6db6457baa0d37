// The database files of the disk cache: names, schema and settings, and the
// procedures on single rows. Everything here runs on the service thread
// unless it says otherwise.
#include <sqlite3.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cask/compression/cask_compression.h"
#include "cask/compression/cask_disk_file_format.h"
#include "cask/store/cask_disk_cache.h"
#include "hal/filesystem/sql_init.h"
#include "hal/settings/system_settings.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk {

namespace {

const char* const kStatementText[CaskDiskCache::Database::STATEMENT_COUNT] = {
    "PRAGMA page_count;",
    "PRAGMA freelist_count;",
    "INSERT OR REPLACE INTO cache(KEY,DATA,VERSION,CRC) VALUES(?,?,?,?);",
    "INSERT OR REPLACE INTO cache_index(KEY,DATA,VERSION,CRC) VALUES(1,?,?,?)",
    "SELECT DATA,VERSION,CRC FROM cache WHERE KEY = ?",
    "SELECT DATA,VERSION,CRC FROM cache_index WHERE KEY = 1",
    "SELECT DATA,VERSION,CRC,KEY FROM cache",
    "DELETE FROM cache WHERE KEY = ?",
    "DELETE FROM cache_index WHERE KEY = 1",
    "BEGIN",
    "END",
};

uint32_t Read4(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The row callback of the connection settings and of vacuuming.
int SQLcallback(void* user, int columns, char** values, char** names) {
    auto* db = static_cast<CaskDiskCache::Database*>(user);
    for (int i = 0; i < columns; ++i) {
        if (names[i] == nullptr || values[i] == nullptr) continue;
        const int32_t value = int32_t(std::strtol(values[i], nullptr, 10));
        if (std::strcmp(names[i], "page_size") == 0) {
            db->m_pageSize = value;
        } else if (std::strcmp(names[i], "page_count") == 0) {
            if (db->m_pageCount != value && db->m_owner != nullptr) db->m_owner->MarkSizeChanged();
            db->m_pageCount = value;
        } else if (std::strcmp(names[i], "freelist_count") == 0) {
            db->m_freePages = value;
        }
    }
    return 0;
}

// The journal writable files get; set before files open, read as they open.
std::atomic<bool> g_writeAheadLog{true};
std::atomic<uint32_t> g_pageSize{CaskDiskCache::Journal{}.pageSize};

}  // namespace

void CaskDiskCache::SetJournal(const Journal& journal) {
    g_writeAheadLog = journal.writeAheadLog;
    g_pageSize = journal.pageSize;
}

CaskDiskCache::Journal CaskDiskCache::GetJournal() { return {g_writeAheadLog.load(), g_pageSize.load()}; }

sqlite3_stmt* CaskDiskCache::Database::GetStatement(Statement which) {
    if (m_statements[which] == nullptr && m_connection != nullptr) {
        if (sqlite3_prepare_v2(m_connection, kStatementText[which], -1, &m_statements[which], nullptr) != SQLITE_OK) {
            HandleSQLError(sqlite3_errcode(m_connection));
            m_statements[which] = nullptr;
        }
    }
    return m_statements[which];
}

bool CaskDiskCache::Database::Open() {
    const bool existed = m_path.Exists();
    const Journal journalKind = GetJournal();
    int rc = sqlite3_open(m_path.c_str(), &m_connection);
    if (rc == SQLITE_OK && !existed && m_mode != 0) {
        // Only a file without pages yet takes a page size.
        char pageSize[48];
        std::snprintf(pageSize, sizeof(pageSize), "PRAGMA page_size=%u;", unsigned(journalKind.pageSize));
        rc = sqlite3_exec(m_connection, pageSize, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_connection, SCHEMA, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        HandleSQLError(rc);
        sqlite3_close(m_connection);
        m_connection = nullptr;
        return false;
    }
    // Writable files keep a journal, so a killed process loses at most the
    // batch it had not committed and the file itself stays whole: a
    // write-ahead log synced at checkpoints, or the rollback journal synced
    // at commits. A read-only core file is never written, so its journal is
    // left as it is.
    // The log is kept at up to 16 MiB when a checkpoint has emptied it (a
    // smaller limit cut it back after every batch or two, and the next
    // batches paid for growing the file again), and a writer keeps up to
    // 8 MiB of pages (a replaced group's old pages are read to free them;
    // SQLite's 2 MiB held less than one batch).
    const char* journal = m_mode == 0                  ? "PRAGMA journal_mode=OFF;PRAGMA synchronous=OFF;"
                          : journalKind.writeAheadLog ? "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;"
                                                        "PRAGMA journal_size_limit=16777216;PRAGMA cache_size=-8192;"
                                                      : "PRAGMA journal_mode=PERSIST;PRAGMA synchronous=NORMAL;"
                                                        "PRAGMA journal_size_limit=16777216;PRAGMA cache_size=-8192;";
    char settings[512];
    if (existed) {
        std::snprintf(settings, sizeof(settings),
                      "PRAGMA page_size;PRAGMA page_count;PRAGMA freelist_count;PRAGMA temp_store=MEMORY;"
                      "%sPRAGMA auto_vacuum=NONE;%s;%s;",
                      journal, "PRAGMA application_id", "PRAGMA user_version");
    } else {
        std::snprintf(settings, sizeof(settings),
                      "PRAGMA page_size;PRAGMA page_count;PRAGMA freelist_count;PRAGMA temp_store=MEMORY;"
                      "%sPRAGMA auto_vacuum=NONE;%s=%u;%s=%u;",
                      journal, "PRAGMA application_id", APPLICATION_ID, "PRAGMA user_version", USER_VERSION);
    }
    rc = sqlite3_exec(m_connection, settings, &SQLcallback, this, nullptr);
    if (rc != SQLITE_OK) {
        HandleSQLError(rc);
        Close();
        return false;
    }
    if (m_mode != 0 && m_owner != nullptr && journalKind.writeAheadLog) {
        m_owner->m_checkpointer.Attach(m_walCheckpoint, m_connection, m_path.c_str(), m_pageSize);
    }
    return true;
}

bool CaskDiskCache::Database::Close() {
    // The checkpoint thread lets go of the file first: it must not copy
    // into a file that is being closed, moved or deleted.
    if (m_owner != nullptr) m_owner->m_checkpointer.Detach(m_walCheckpoint);
    if (m_validating.load() && m_validatingThread != std::this_thread::get_id()) {
        if (!m_closeRequested.exchange(true)) m_closeRequestTime = SystemTimer::GetTimeNS();
        while (m_validating.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Closed files still count for the vacuum, so their figures are kept
    // as they are at closing.
    if (m_connection != nullptr && !m_inTransaction) RefreshPageFigures();
    bool ok = true;
    for (sqlite3_stmt*& statement : m_statements) {
        if (statement != nullptr) ok = sqlite3_finalize(statement) == SQLITE_OK && ok;
        statement = nullptr;
    }
    // Closing rolls an open batch back: what it wrote was never there.
    ForgetUncommitted();
    m_inTransaction = false;
    if (m_connection == nullptr) return ok;
    const int rc = sqlite3_close(m_connection);
    if (rc == SQLITE_OK) {
        m_needsOpen = true;
        m_connection = nullptr;
        return ok;
    }
    HandleSQLError(rc);
    return false;
}

bool CaskDiskCache::Database::HandleSQLError(int code) {
    if (code == SQLITE_OK) return true;
    HandleSQLErrorImpl(code);
    return false;
}

void CaskDiskCache::Database::HandleSQLErrorImpl(int code) {
    LOG_ERROR("SQLError in %d: [err=%d]: %s", m_archiveId, code,
              m_connection != nullptr ? sqlite3_errmsg(m_connection) : sqlite3_errstr(code));
    // Only a file that is damaged or not a database at all is thrown away;
    // a full disk or a permission problem must not cost the whole cache.
    if (SQLInit::IsConfirmedCorruption(code)) {
        LOG_ERROR("CaskDiskCache corruption in archive %d. Deleting", m_archiveId);
        m_resetRequested = true;
    }
}

bool CaskDiskCache::Database::DoBeginTransaction() {
    if (m_inTransaction) return true;
    sqlite3_stmt* statement = GetStatement(BEGIN);
    if (statement == nullptr) return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) {
        m_inTransaction = true;
        m_uncommitted.clear();
        return true;
    }
    return HandleSQLError(rc);
}

bool CaskDiskCache::Database::DoEndTransaction() {
    if (!m_inTransaction) return true;
    sqlite3_stmt* statement = GetStatement(END);
    if (statement == nullptr) return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) {
        m_inTransaction = false;
        // Only now are the batch's groups on disk.
        if (m_owner != nullptr) {
            for (const int32_t group : m_uncommitted) {
                m_owner->SetGroupState(m_archiveId, group, CaskDiskCacheFileStatus::STATE_PRESENT);
            }
        }
        m_uncommitted.clear();
        return true;
    }
    if (SQLInit::IsDBLockedError(rc)) {
        // The batch stays open and its groups busy until the delayed end.
        m_owner->DelayedEndTransaction(m_archiveId);
        return false;
    }
    HandleSQLError(rc);
    // A commit that failed otherwise is given up: the batch is rolled back,
    // so the file is not left inside a transaction nothing will end.
    if (m_connection != nullptr && !sqlite3_get_autocommit(m_connection)) {
        sqlite3_exec(m_connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ForgetUncommitted();
    m_inTransaction = false;
    return false;
}

void CaskDiskCache::Database::ForgetUncommitted() {
    if (m_owner != nullptr) {
        for (const int32_t group : m_uncommitted) {
            m_owner->SetGroupState(m_archiveId, group, CaskDiskCacheFileStatus::STATE_MISSING);
        }
    }
    m_uncommitted.clear();
}

void CaskDiskCache::Database::RemoveFiles(const Filename& path) {
    // A log or shared-memory file left beside a replaced database would be
    // replayed into the new one.
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const Filename file(std::string(path.c_str()) + suffix);
        if (file.Exists()) file.RemoveFile();
    }
}

bool CaskDiskCache::Database::Vacuum() {
    if (m_connection == nullptr) return false;
    const int rc = sqlite3_exec(m_connection, "VACUUM; PRAGMA page_count;", &SQLcallback, this, nullptr);
    if (!HandleSQLError(rc)) return false;
    m_freePages = 0;
    m_hasBeenVacuumed = true;
    return true;
}

void CaskDiskCache::Database::RefreshPageFigures() {
    if (m_connection == nullptr) return;
    HandleSQLError(sqlite3_exec(m_connection, "PRAGMA page_count;PRAGMA freelist_count;", &SQLcallback, this, nullptr));
}

Filename CaskDiskCache::GetDatabaseFilename(uint32_t archive, bool readOnly) const {
    return FilenameUnder(GetDatabaseRootFolder(), archive, readOnly);
}

Filename CaskDiskCache::FilenameUnder(const Filename& root, uint32_t archive, bool readOnly) const {
    Filename folder = root;
    const CaskArchiveSettings* settings =
        archive < m_archiveSet.GetTableSize() ? m_archiveSet.GetByArchiveID(archive) : nullptr;
    if (settings != nullptr && settings->IsLangSpecific() && m_systemSettings != nullptr &&
        &m_systemSettings->GetLanguage() != &Language::EN) {
        folder = folder / "translate" / m_systemSettings->GetLanguage().code;
        if (!folder.Exists()) folder.CreateDirectories();
    }
    char name[64];
    std::snprintf(name, sizeof(name), "%scask-%d.tcache", readOnly ? "core-" : "", int(archive));
    return folder / name;
}

void CaskDiskCache::DeleteOldArchives() {
    for (uint32_t id = 0; id <= m_archiveSet.GetMaximumArchiveID() && id < CaskConstants::NUM_FIXED_ARCHIVES; ++id) {
        if (id < m_archiveSet.GetTableSize() && m_archiveSet.GetByArchiveID(id) != nullptr) continue;
        Database::RemoveFiles(GetDatabaseFilename(id, false));
    }
}

void CaskDiskCache::ProcessOpen(Database& db) {
    for (int attempt = 1; !m_stop.load(); ++attempt) {
        db.m_needsOpen = false;
        if (!db.IsOpen()) db.m_path = GetDatabaseFilename(uint32_t(db.m_archiveId), db.m_mode == 0);
        if (db.m_resetRequested && db.m_mode != 0) {
            db.m_ready = false;
            db.m_resetRequested = false;
            std::lock_guard<std::mutex> lock(m_archiveMutexes[db.m_archiveId]);
            if (db.IsOpen()) db.Close();
            Database::RemoveFiles(db.m_path);
            ArchiveCacheStatusData& status = m_archivesInCache[db.m_archiveId];
            for (CaskDiskCacheFileStatus& s : status.states) {
                if (s == CaskDiskCacheFileStatus::STATE_PRESENT) s = CaskDiskCacheFileStatus::STATE_UNKNOWN;
            }
            status.missingGroups = int32_t(status.states.size());
        }
        if (db.IsOpen()) return;
        db.m_ready = false;
        if (!db.m_openBackOff.Ready(SystemTimer::GetTimeMS())) {
            // Given up a moment ago: the request in hand fails at once.
            db.m_needsOpen = true;
            return;
        }
        if (!db.m_path.Exists() && db.m_mode == 1) m_fullArchiveRequestStatus[db.m_archiveId] = NOT_ON_DISK;
        if (db.Open()) {
            db.m_openBackOff.Succeed();
            db.m_ready = true;
            m_sizeChanged = true;
            return;
        }
        db.m_needsOpen = true;
        if (attempt >= OPEN_ATTEMPTS) {
            // The file stays shut for the pause: its requests fail as a
            // failed write does (the group missing, a read answered as
            // failed), so that no caller waits on a busy group for ever.
            const uint64_t pause = db.m_openBackOff.Fail(SystemTimer::GetTimeMS());
            LOG_ERROR("CaskDiskCache: the file of archive %d did not open (%d tries); its requests fail for %llu ms",
                      db.m_archiveId, attempt, static_cast<unsigned long long>(pause));
            return;
        }
        // A damaged file has asked for its reset meanwhile and is replaced at
        // once; anything else is tried again, but not in a tight loop.
        if (!db.m_resetRequested) std::this_thread::sleep_for(std::chrono::milliseconds(OPEN_RETRY_MS));
    }
}

void CaskDiskCache::CheckBusy(int32_t archive, int32_t group, const char* procedure) {
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    std::vector<CaskDiskCacheFileStatus>& states = m_archivesInCache[archive].states;
    const size_t slot = size_t(group + 1);
    if (slot >= states.size()) return;
    if (states[slot] != CaskDiskCacheFileStatus::STATE_BUSY) {
        LOG_WARN("slotState for %d, %d was not STATE_BUSY during %s", archive, group, procedure);
        states[slot] = CaskDiskCacheFileStatus::STATE_BUSY;
    }
}

void CaskDiskCache::SetGroupState(int32_t archive, int32_t group, CaskDiskCacheFileStatus state) {
    std::lock_guard<std::mutex> lock(m_archiveMutexes[archive]);
    std::vector<CaskDiskCacheFileStatus>& states = m_archivesInCache[archive].states;
    const size_t slot = size_t(group + 1);
    if (slot < states.size()) states[slot] = state;
}

bool CaskDiskCache::PerformRead(Database& db, QueueRequestItem& item) {
    CheckBusy(item.m_archive, item.m_group, "PerformRead");
    const bool index = item.m_group == -1;
    sqlite3_stmt* statement = db.GetStatement(index ? Database::SELECT_INDEX : Database::SELECT);
    if (statement == nullptr) {
        SetGroupState(item.m_archive, item.m_group, CaskDiskCacheFileStatus::STATE_MISSING);
        QueueResultItem result;
        static_cast<QueueItem&>(result) = item;
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_results.push_back(std::move(result));
        return false;
    }
    if (!index) sqlite3_bind_int(statement, 1, item.m_group);
    QueueResultItem result;
    static_cast<QueueItem&>(result) = item;
    result.status = RESULT_ERROR;
    CaskDiskCacheFileStatus state = CaskDiskCacheFileStatus::STATE_BUSY;
    int code = sqlite3_step(statement);
    bool invalidRow = false;
    if (code == SQLITE_DONE) {
        result.status = RESULT_NOT_ON_DISK;
        state = CaskDiskCacheFileStatus::STATE_MISSING;
        code = SQLITE_OK;
    } else if (code == SQLITE_ROW) {
        const int32_t version = sqlite3_column_int(statement, 1);
        const int32_t crc = sqlite3_column_int(statement, 2);
        const CaskDiskCacheFormat format =
            index ? CaskDiskCacheFormat::CLIENT_COMPRESSED : CaskDiskCacheFormat(item.m_diskCacheFormat);
        const bool valid = (index && item.m_readOnlyRequest) ||
                           (IsCRCValid(crc, item.crc, format) && version == item.version);
        const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 0));
        const int length = sqlite3_column_bytes(statement, 0);
        if (valid && UnpackReadData(blob, length, result)) {
            result.status = RESULT_LOADED;
            state = CaskDiskCacheFileStatus::STATE_PRESENT;
        } else {
            invalidRow = true;
            result.status = RESULT_NOT_ON_DISK;
            state = CaskDiskCacheFileStatus::STATE_MISSING;
        }
        code = SQLITE_OK;
    }
    // A fault met while stepping is reported again here; it must not pass
    // for a clean read.
    const int resetCode = sqlite3_reset(statement);
    if (code == SQLITE_OK && resetCode != SQLITE_OK) {
        code = resetCode;
        result.status = RESULT_ERROR;
        state = CaskDiskCacheFileStatus::STATE_MISSING;
    }
    if (invalidRow && db.m_mode != 0 && code == SQLITE_OK) PerformDelete(db, item, true);
    if (SQLInit::IsDBLockedError(code)) {
        RescheduleRequest(std::move(item), true);
        return true;
    }
    db.HandleSQLError(code);
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_results.push_back(std::move(result));
    }
    SetGroupState(item.m_archive, item.m_group, code != SQLITE_OK ? CaskDiskCacheFileStatus::STATE_MISSING : state);
    return code == SQLITE_OK;
}

bool CaskDiskCache::UnpackBlob(const uint8_t* blob, int length, CaskDiskCacheFormat format, const CaskIndex* index,
                              int32_t archive, int32_t group, Packet& out) {
    if (blob == nullptr || length < 0) {
        // SQLite hands out no pointer for an empty blob.
        return false;
    }
    if (length >= 4 && std::memcmp(blob, ZLIB_HEADER, 4) == 0) {
        if (length <= 8) {
            out = Packet();
            return true;
        }
        const uint32_t unpackedLength = Read4(blob + 4);
        if (unpackedLength == 0) {
            out = Packet();
            return true;
        }
        if (unpackedLength > CaskCompression::MAX_UNPACKED_SIZE) return false;
        Packet data(unpackedLength);
        uLongf produced = unpackedLength;
        const int rc = uncompress(data.GetDataPtr(), &produced, blob + 8, uLong(length - 8));
        if (rc != Z_OK || produced != unpackedLength) return false;
        out = std::move(data);
        return true;
    }
    if (format != CaskDiskCacheFormat::SERVER_COMPRESSED) return false;
    Packet container(blob, uint64_t(length));
    CaskCompression::CASKDecompressionResult status = CaskCompression::DECOMPRESSION_SUCCEEDED;
    Packet unpacked = CaskCompression::Decompress(container, status);
    if (status != CaskCompression::DECOMPRESSION_SUCCEEDED) {
        LOG_ERROR("Error decompressing packet: archive=%i, group=%i, packet=%s", archive, group,
                  container.ToString().c_str());
        return false;
    }
    if (index == nullptr) {
        LOG_WARN("Warning - Attempted to request CASKIndex for archive %i, before resource provider was ready!",
                 archive);
        return false;
    }
    const uint32_t files = group >= 0 ? index->GetFileCount(uint32_t(group)) : 1;
    if (files >= 2) {
        Packet stored;
        if (!CaskDiskFileFormat::DechunkGroupFiles(stored, unpacked, 0, uint32_t(unpacked.GetSize()), files)) {
            return false;
        }
        out = std::move(stored);
    } else {
        out = std::move(unpacked);
    }
    return true;
}

bool CaskDiskCache::UnpackReadData(const uint8_t* blob, int length, QueueResultItem& result) {
    const bool needsIndex = !(length >= 4 && blob != nullptr && std::memcmp(blob, ZLIB_HEADER, 4) == 0) &&
                            CaskDiskCacheFormat(result.m_diskCacheFormat) == CaskDiskCacheFormat::SERVER_COMPRESSED;
    const CaskIndex* index = needsIndex ? m_owner.GetDiskCacheIndex(uint32_t(result.m_archive)) : nullptr;
    return UnpackBlob(blob, length, CaskDiskCacheFormat(result.m_diskCacheFormat), index, result.m_archive,
                      result.m_group, result.data);
}

bool CaskDiskCache::PerformWrite(Database& db, QueueRequestItem& item, bool lockQueue) {
    if (db.m_mode == 0) {
        LOG_ERROR("Tried to write an entry in read-only archive: %i", item.m_archive);
        return false;
    }
    CheckBusy(item.m_archive, item.m_group, "PerformWrite");
    const bool index = item.m_group == -1;
    sqlite3_stmt* statement = db.GetStatement(index ? Database::INSERT_INDEX : Database::INSERT);
    if (statement == nullptr) {
        SetGroupState(item.m_archive, item.m_group, CaskDiskCacheFileStatus::STATE_MISSING);
        return false;
    }
    const uint8_t* bytes = item.data ? item.data->GetDataPtr() : nullptr;
    const uLong n = item.data ? uLong(item.data->GetSize()) : 0;
    size_t stored = n;
    std::vector<uint8_t> blob;
    if (CaskDiskCacheFormat(item.m_diskCacheFormat) == CaskDiskCacheFormat::CLIENT_COMPRESSED) {
        blob.resize(compressBound(n) + 8);
        std::memcpy(blob.data(), ZLIB_HEADER, 4);
        blob[4] = uint8_t(n >> 24);
        blob[5] = uint8_t(n >> 16);
        blob[6] = uint8_t(n >> 8);
        blob[7] = uint8_t(n);
        uLongf packed = compressBound(n);
        if (n != 0) {
            const int rc = compress(blob.data() + 8, &packed, bytes, n);
            if (rc != Z_OK) {
                LOG_ERROR("CaskDiskCache: compressing group %d, %d failed (%d)", item.m_archive, item.m_group, rc);
                SetGroupState(item.m_archive, item.m_group, CaskDiskCacheFileStatus::STATE_MISSING);
                return false;
            }
        } else {
            packed = 0;
        }
        blob.resize(8 + packed);
        bytes = blob.data();
        stored = blob.size();
    }
    int parameter = 1;
    if (!index) sqlite3_bind_int(statement, parameter++, item.m_group);
    // The bytes stay where they are (the packed copy or the item's packet)
    // until the statement is reset below, so SQLite reads them in place. An
    // empty blob still binds as a blob, not as NULL.
    static const uint8_t kNothing = 0;
    sqlite3_bind_blob(statement, parameter++, stored == 0 ? &kNothing : bytes, int(stored), SQLITE_STATIC);
    sqlite3_bind_int(statement, parameter++, item.version);
    sqlite3_bind_int(statement, parameter++, int32_t(uint32_t(item.crc) + uint32_t(item.m_diskCacheFormat)));
    int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    // The statement keeps no pointer to bytes that go with the item.
    sqlite3_clear_bindings(statement);
    if (code == SQLITE_DONE) code = SQLITE_OK;
    if (SQLInit::IsDBLockedError(code)) {
        RescheduleRequest(std::move(item), lockQueue);
        return true;
    }
    db.HandleSQLError(code);
    if (code == SQLITE_OK && db.m_inTransaction) {
        // Present once the batch commits; busy until then.
        SetGroupState(item.m_archive, item.m_group, CaskDiskCacheFileStatus::STATE_BUSY);
        db.m_uncommitted.push_back(item.m_group);
    } else {
        SetGroupState(item.m_archive, item.m_group,
                      code == SQLITE_OK ? CaskDiskCacheFileStatus::STATE_PRESENT
                                        : CaskDiskCacheFileStatus::STATE_MISSING);
    }
    return code == SQLITE_OK;
}

bool CaskDiskCache::PerformDelete(Database& db, QueueRequestItem& item, bool lockQueue) {
    if (db.m_mode == 0) {
        LOG_ERROR("Tried to delete an entry in read-only archive: %i", item.m_archive);
        return false;
    }
    CheckBusy(item.m_archive, item.m_group, "PerformDelete");
    const bool index = item.m_group == -1;
    sqlite3_stmt* statement = db.GetStatement(index ? Database::DELETE_INDEX : Database::DELETE);
    int code = SQLITE_ERROR;
    if (statement != nullptr) {
        if (!index) sqlite3_bind_int(statement, 1, item.m_group);
        code = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (SQLInit::IsDBLockedError(code)) {
        QueueRequestItem again = item;
        again.m_requestType = REQUEST_DELETE;
        RescheduleRequest(std::move(again), lockQueue);
        return true;
    }
    if (statement != nullptr) db.HandleSQLError(code);
    // A write of the same group earlier in the batch is undone by this.
    std::erase(db.m_uncommitted, item.m_group);
    SetGroupState(item.m_archive, item.m_group, CaskDiskCacheFileStatus::STATE_MISSING);
    return code == SQLITE_OK;
}

void CaskDiskCache::PerformInfoStatement(Database& db) {
    sqlite3_stmt* statement = db.GetStatement(db.m_infoPhase == 0 ? Database::PAGE_COUNT : Database::FREE_LIST);
    db.m_infoPhase ^= 1;
    if (statement == nullptr) return;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const char* name = sqlite3_column_name(statement, 0);
        const int32_t value = sqlite3_column_int(statement, 0);
        if (name != nullptr && std::strcmp(name, "page_count") == 0) {
            if (db.m_pageCount != value) m_sizeChanged = true;
            db.m_pageCount = value;
        } else if (name != nullptr && std::strcmp(name, "freelist_count") == 0) {
            db.m_freePages = value;
        }
    } else if (code != SQLITE_DONE) {
        db.HandleSQLError(code);
    }
    sqlite3_reset(statement);
}

}  // namespace tvk
