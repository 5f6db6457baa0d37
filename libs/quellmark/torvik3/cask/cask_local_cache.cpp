/*
 * Stores downloaded groups as chains of sectors in one data file and finds them again through
 * 6-byte index entries. The logic thread reads the index entry first, then either reads the chain
 * at once through its own handle or queues the request to the worker thread. The worker sends
 * finished reads straight to the result stack, but sends writes back through the return stack to
 * MainLogic, which alone changes index entries. MainLogic must therefore keep being called for a
 * written group to become findable and for the sectors it replaced to be reused.
 */
#include "quellmark/torvik3/cask/cask_local_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/assert.h"
#include "hal/file/file.h"
#include "logger/logger.h"
#include "tvl/string/crc32.h"

namespace tvk::quellmark::torvik3 {

// ---- data file ----------------------------------------------------------------------

Error CaskLocalCache::DataFile::Initialize(const Filename& dir) {
    const Filename name = dir / DATA_FILE_NAME;
    m_name = name;
    Error error = m_readWrite.Open(name, File::DEFAULT_OPEN_MODE, SECTOR_SIZE, 10000);
    if (error.IsError()) return error;
    const int64_t size = m_readWrite.GetSize();
    if (size < 0) return Error(5);
    if (size == 0) {
        // Sector 0 is never used: a stored chain never points at it.
        const uint8_t zeros[SECTOR_SIZE] = {};
        if (!m_readWrite.Write(zeros, SECTOR_SIZE, 0)) return Error(5);
        m_readWrite.FlushToDisk();
        // The flush result is not used, so the length is checked again before the new file is
        // accepted.
        if (m_readWrite.GetSize() != SECTOR_SIZE) return Error(5);
    }
    // Rounds up so that a partial last sector still counts: 1100 bytes give (1100 + 519) / 520 = 3
    // sectors. For a file created just now size is still 0, and the max turns that into the one
    // sector written above. The cap keeps the count within the sector numbers that can be stored.
    const uint64_t sectors = (uint64_t(std::max<int64_t>(size, SECTOR_SIZE)) + SECTOR_SIZE - 1) / SECTOR_SIZE;
    m_rebuild = m_space.Rebuild(dir, m_readWrite, uint32_t(std::min<uint64_t>(sectors, CaskSectorSpace::MAX_SECTOR + 1)));
    m_freeSectors = uint32_t(m_space.FreeCount());
    // Opened after the rebuild, so this handle cannot hold buffers from before the file was
    // compacted.
    return m_readOnly.Open(name, File::READONLY_OPEN_MODE, SECTOR_SIZE * 10, 1000);
}

// Both 16-bit fields are stored high byte first, so group 300 is the bytes 01 2C. WriteBlockHeader
// must keep the same layout, or existing files become unreadable.
bool CaskLocalCache::DataFile::ReadBlockHeader(BlockHeader& header, BufferedRandomAccessFile& handle,
                                               uint64_t position) {
    uint8_t b[SECTOR_HEADER];
    if (!handle.Read(b, SECTOR_HEADER, position)) return false;
    header.m_group = uint16_t(b[0] << 8 | b[1]);
    header.m_part = uint16_t(b[2] << 8 | b[3]);
    header.m_next = CaskRead24(b + 4);
    header.m_archive = b[7];
    return true;
}

bool CaskLocalCache::DataFile::WriteBlockHeader(const BlockHeader& header, BufferedRandomAccessFile& handle,
                                                uint64_t position) {
    uint8_t b[SECTOR_HEADER];
    b[0] = uint8_t(header.m_group >> 8);
    b[1] = uint8_t(header.m_group);
    b[2] = uint8_t(header.m_part >> 8);
    b[3] = uint8_t(header.m_part);
    CaskWrite24(b + 4, header.m_next);
    b[7] = header.m_archive;
    return handle.Write(b, SECTOR_HEADER, position);
}

// Needs m_size, m_sector and m_wasInIndex as the index entry gave them. After a false return the
// packet may be partly filled and must not be used. An empty group still has one sector, whose
// header is checked although no data is read.
bool CaskLocalCache::DataFile::ReadFromFile(BufferedRandomAccessFile& handle, CaskRemoteRequestData& request) {
    const uint32_t size = request.m_size;
    if (size > MAX_GROUP_SIZE || request.m_sector == 0 || !request.m_wasInIndex) return false;
    if (!request.m_data) request.m_data = tvk::make_shared<CaskPacket>();
    CaskPacket& packet = *request.m_data;
    packet.Reserve(size);
    packet.SetPos(0);
    uint8_t* out = packet.GetDataPtr();
    uint32_t remaining = size;
    uint32_t sector = request.m_sector;
    // Each pass takes one part and the parts must come in order, so a chain
    // that loops or wanders into another group ends at a header mismatch.
    for (uint32_t part = 0;; ++part) {
        BlockHeader header;
        // Sector 0 here means that the chain ended before all bytes were found. The largest group
        // takes 32768 sectors, so the part number always fits the header's 16 bits.
        if (sector == 0 || !ReadBlockHeader(header, handle, CaskSectorSpace::Position(sector)) ||
            !header.Matches(request.m_key.m_archive, request.m_key.m_group, part)) {
            request.m_wasInIndex = false;
            return false;
        }
        // For 1100 bytes the passes copy 512, 512 and 76 bytes; on the third, size - remaining is
        // 1024, where the last piece belongs.
        const uint32_t n = std::min(remaining, SECTOR_DATA);
        if (n != 0 && !handle.Read(out + (size - remaining), n, CaskSectorSpace::Position(sector) + SECTOR_HEADER)) {
            request.m_wasInIndex = false;
            return false;
        }
        // Strictly greater: a group of exactly 512 bytes ends in this sector and must not look for
        // another.
        if (remaining > SECTOR_DATA) {
            remaining -= n;
            sector = header.m_next;
            continue;
        }
        // The last sector has to end the chain. A further link means that the chain is longer than
        // the size in the index entry, so the two do not belong together.
        if (header.m_next != 0) return false;
        break;
    }
    // With both values zero there is nothing to compare against. A version alone also turns the
    // test on, so that an expected checksum of 0 is still compared.
    if (request.m_params.m_crc != 0 || request.m_params.m_version != 0) {
        if (CRC32(packet.GetDataPtr(), size) != request.m_params.m_crc) return false;
    }
    return true;
}

// A group is always written to sectors that no durable index entry reaches:
// free ones, or new ones at the end of the file. Its index entry moves to
// them only once they are all written (MainLogic), and the old chain is freed
// only once that entry is on disk: a kill at any moment leaves the entry on
// the old chain, which nothing has touched, or on the new one, whole.
static bool WriteChain(BufferedRandomAccessFile& handle, const std::vector<uint32_t>& sectors,
                       CaskRemoteRequestData& request);

// Reports only through m_written, which MainLogic reads to decide whether the index entry may move
// to the new chain.
void CaskLocalCache::DataFile::WriteToFile(CaskRemoteRequestData& request) {
    request.m_written = false;
    if (!request.m_data || request.m_data->GetSize() > MAX_GROUP_SIZE) return;
    const uint32_t size = uint32_t(request.m_data->GetSize());
    // Rounds up, so 1100 bytes need (1100 + 511) / 512 = 3 sectors. An empty group takes one as
    // well, because an index entry with sector 0 reads as not stored.
    const std::vector<uint32_t> sectors = m_space.Take(std::max<uint32_t>(1, (size + SECTOR_DATA - 1) / SECTOR_DATA));
    // The flush has to succeed before m_written is set; otherwise an index entry could reach the
    // disk ahead of the sectors it points at.
    if (!sectors.empty() && WriteChain(m_readWrite, sectors, request) && m_readWrite.FlushToDisk()) {
        request.m_written = true;
        m_writeFailure.Succeeded();
    } else {
        // The group stays in memory only; a full disk is said once, and
        // again after a group has been written.
        if (!sectors.empty() && m_writeFailure.FirstFailure())
            LOG_ERROR("CaskLocalCache: could not write group %d of archive %d to %s: %s", request.m_key.m_group,
                      request.m_key.m_archive, m_name.c_str(), m_readWrite.GetWriteError().GetErrorString().c_str());
        // The sectors of a failed write are never pointed at; the next group
        // takes their place.
        m_space.Give(sectors);
    }
    // m_space belongs to this thread, so other threads read this atomic copy of the count.
    m_freeSectors = uint32_t(m_space.FreeCount());
}

// The logic thread may not touch m_space, so it leaves the chains here and the worker frees them
// later. Chains still waiting from an earlier call are kept and the new ones added behind them.
void CaskLocalCache::DataFile::Release(std::vector<Released>&& chains) {
    std::lock_guard<std::mutex> lock(m_releasedMutex);
    if (m_released.empty()) {
        m_released = std::move(chains);
    } else {
        m_released.insert(m_released.end(), chains.begin(), chains.end());
    }
}

std::vector<CaskLocalCache::DataFile::Released> CaskLocalCache::DataFile::TakeReleased() {
    std::lock_guard<std::mutex> lock(m_releasedMutex);
    // Moving out leaves the member empty, so a chain is handed out once. The returned vector is
    // built before the lock is let go.
    return std::move(m_released);
}

void CaskLocalCache::DataFile::Free(const std::vector<Released>& chains) {
    for (const Released& c : chains) m_space.FreeChain(m_readWrite, c.archive, c.group, c.sector, c.size);
    if (!chains.empty()) m_freeSectors = uint32_t(m_space.FreeCount());
}

// Links the sectors in the order given; they need not be neighbours. For 1100 bytes in sectors 7,
// 3 and 9 the links are 7 to 3, 3 to 9 and 9 to 0, and the last sector holds 76 bytes and 436
// zeros.
static bool WriteChain(BufferedRandomAccessFile& handle, const std::vector<uint32_t>& sectors,
                       CaskRemoteRequestData& request) {
    using Cache = CaskLocalCache;
    const uint32_t size = uint32_t(request.m_data->GetSize());
    const uint8_t* data = request.m_data->GetDataPtr();
    uint32_t remaining = size;
    for (size_t part = 0; part < sectors.size(); ++part) {
        const uint32_t n = std::min(remaining, Cache::SECTOR_DATA);
        const bool last = part + 1 == sectors.size();
        const uint64_t at = CaskSectorSpace::Position(sectors[part]);
        Cache::BlockHeader header;
        header.m_group = uint16_t(request.m_key.m_group);
        header.m_part = uint16_t(part);
        header.m_next = last ? 0 : sectors[part + 1];
        header.m_archive = uint8_t(request.m_key.m_archive);
        if (!Cache::DataFile::WriteBlockHeader(header, handle, at)) return false;
        if (n != 0 && !handle.Write(data + (size - remaining), n, at + Cache::SECTOR_HEADER)) return false;
        // Fills the sector up to its full 520 bytes, so the file keeps a whole number of sectors
        // and nothing of an earlier group stays behind the data.
        if (n < Cache::SECTOR_DATA) {
            static const uint8_t zeros[Cache::SECTOR_DATA] = {};
            if (!handle.Write(zeros, Cache::SECTOR_DATA - n, at + Cache::SECTOR_HEADER + n)) return false;
        }
        remaining -= n;
    }
    // Set only when every sector has been written, since these are the values that Update later
    // puts into the index entry.
    request.m_sector = sectors.front();
    request.m_size = size;
    return true;
}

CaskStatus CaskLocalCache::DataFile::FetchDataFromMainThread(CaskRemoteRequestData& request) {
    // Headers keep only 16 bits of the group id. Without this limit group 65541 would match the
    // sectors of group 5.
    if (request.m_key.m_group > MAX_STORED_GROUP) return StatusMissing();
    return ReadFromFile(m_readOnly, request) ? StatusReady() : StatusMissing();
}

// Runs on the worker, so the outcome travels in m_error with the record: 0 for a complete read, 5
// for anything else.
void CaskLocalCache::DataFile::FetchDataForWorkerThread(CaskRemoteRequestData& request) {
    const bool ok = request.m_wasInIndex && request.m_key.m_group <= MAX_STORED_GROUP &&
                    ReadFromFile(m_readWrite, request);
    request.m_error = Error(ok ? 0 : 5);
}

void CaskLocalCache::DataFile::WriteDataForWorkerThread(CaskRemoteRequestData& request) { WriteToFile(request); }

// ---- index files -----------------------------------------------------------------------

Error CaskLocalCache::IndexFile::Initialize(int32_t archive, const Filename& dir) {
    const Filename name = dir / (std::string(INDEX_FILE_NAME) + std::to_string(archive));
    return m_file.Open(name, File::DEFAULT_OPEN_MODE, 6144, 0);
}

bool CaskLocalCache::IndexFile::GetEntry(CaskRemoteRequestData& entry, int32_t group) {
    return ReadEntry(group, entry.m_size, entry.m_sector);
}

// The entry of a group lies at six times its id, size first and then sector: group 10 has bytes 60
// to 65. A file too short to hold the entry means that the group is not stored.
bool CaskLocalCache::IndexFile::ReadEntry(int32_t group, uint32_t& size, uint32_t& sector) {
    uint8_t b[6];
    // A negative id would turn into a huge unsigned position, so it is refused before the
    // multiplication.
    if (group < 0 || !m_file.Read(b, 6, uint64_t(group) * 6)) return false;
    size = CaskRead24(b);
    sector = CaskRead24(b + 3);
    return sector != 0;
}

// Overwrites the only link to the old chain, so MainLogic reads the old entry first. It also
// flushes the file afterwards, before it lets the old sectors go.
bool CaskLocalCache::IndexFile::Update(const CaskRemoteRequestData& request) {
    if (request.m_key.m_group < 0) return false;
    uint8_t b[6];
    CaskWrite24(b, request.m_size);
    CaskWrite24(b + 3, request.m_sector);
    return m_file.Write(b, 6, uint64_t(request.m_key.m_group) * 6);
}

// ---- the cache -------------------------------------------------------------------------

CaskLocalCache::CaskLocalCache(RequestStack& results) : m_results(results) {}

CaskLocalCache::~CaskLocalCache() {
    // The worker uses the members of this object and has to stop before they are destroyed.
    // EndAndJoin still pushes records to m_results, so that stack must outlive the cache.
    if (m_thread.Joinable()) EndAndJoin();
}

// Later steps still run after a failure, and the first error is the one returned. An empty dir
// leaves HasCache false and starts no thread; fetches then report missing.
Error CaskLocalCache::Initialize(const Filename& dir) {
    if (dir.IsEmpty()) return Error();
    m_cacheLocation = dir;
    m_flushRecord.m_kind = CaskRemoteRequestData::CONTROL;
    m_flushRecord.m_quit = false;
    m_quitRecord.m_kind = CaskRemoteRequestData::CONTROL;
    m_quitRecord.m_quit = true;
    Error first;
    if (!dir.Exists()) dir.CreateDirectories(&first);
    // The data file first: its rebuild may move index entries on disk, and an
    // index file reads its entries once, when it opens.
    Error error = m_dataFile.Initialize(dir);
    if (!first.IsError()) first = error;
    error = m_masterIndexFile.Initialize(CaskArchiveId::INDEXES, dir);
    if (!first.IsError()) first = error;
    // Started after the rebuild, so m_space passes from this thread to the worker without needing
    // a lock.
    m_thread.Start("CaskLocalCache", nullptr, [this] { Run(); });
    return first;
}

Error CaskLocalCache::InitializeArchive(CaskArchiveId archive) {
    if (!HasCache()) return Error();
    // The cast turns a negative id into a large number, so one comparison covers both ends of the
    // range.
    if (uint32_t(int32_t(archive)) >= m_indexFiles.size()) return Error(22);
    auto file = std::make_unique<IndexFile>();
    Error error = file->Initialize(archive, m_cacheLocation);
    // Stored even when opening failed; IndexFor passes over a file that is not open.
    m_indexFiles[size_t(int32_t(archive))] = std::move(file);
    return error;
}

CaskLocalCache::IndexFile* CaskLocalCache::IndexFor(int32_t archive) {
    if (archive == CaskArchiveId::INDEXES) return &m_masterIndexFile;
    if (uint32_t(archive) >= m_indexFiles.size()) return nullptr;
    IndexFile* file = m_indexFiles[size_t(archive)].get();
    return file && file->IsOpen() ? file : nullptr;
}

// Fills in size and sector from the index and makes the buffer. StatusNotLoaded tells the caller
// to go on with the read, by queue or at once.
CaskStatus CaskLocalCache::PrepareRead(CaskRemoteRequestData& request) {
    request.m_kind = CaskRemoteRequestData::READ;
    IndexFile* index = IndexFor(request.m_key.m_archive);
    request.m_wasInIndex = index != nullptr && index->GetEntry(request, request.m_key.m_group);
    // An invalidated group keeps its entry on disk but counts as missing until MainLogic has
    // recorded a newly written copy.
    if (!request.m_wasInIndex || IsInvalidated(request.m_key)) return StatusMissing();
    if (request.m_size > MAX_GROUP_SIZE) return StatusMissing();
    if (!request.m_data) request.m_data = tvk::make_shared<CaskPacket>();
    request.m_data->Reserve(request.m_size);
    return StatusNotLoaded();
}

CaskStatus CaskLocalCache::EnqueueRequestFromMainThread(CaskRemoteRequestData& request) {
    if (!HasCache() || request.m_key.IsMasterIndex()) return StatusMissing();
    if (PrepareRead(request) == StatusMissing()) return StatusMissing();
    TVK_ASSERT_MSG((request.m_params.m_priority & CaskFetchPriority::URGENT) == 0,
                   "(pRequestData->m_params.m_priority & CaskFetchPriority::URGENT) == 0");
    // From here the worker holds a pointer to the request, so it must stay alive and untouched
    // until it comes back through the result stack.
    QueueToWorker(request);
    return StatusNotLoaded();
}

CaskStatus CaskLocalCache::BlockingFetchFromMainThread(CaskRemoteRequestData& request) {
    if (!HasCache() || request.m_key.IsMasterIndex()) return StatusMissing();
    if (PrepareRead(request) == StatusMissing()) return StatusMissing();
    TVK_ASSERT_MSG((request.m_params.m_priority & CaskFetchPriority::URGENT) != 0,
                   "(pRequestData->m_params.m_priority & CaskFetchPriority::URGENT) != 0");
    return m_dataFile.FetchDataFromMainThread(request);
}

void CaskLocalCache::InvalidateFromMainThread(const CaskRequestKey& key) {
    TVK_ASSERT_MSG(HasCache(), "m_cacheLocation != \"\"");
    if (HasCache()) m_invalidated.insert(key);
}

// m_kind must already be WRITE, because Run chooses its work by it. Without a cache, and for the
// master index, the record skips the disk and goes straight to the results.
void CaskLocalCache::ProvideDataFromNetThread(CaskRemoteRequestData& request) {
    if (!HasCache() || request.m_key.IsMasterIndex()) {
        m_results.PushHead(&request);
        return;
    }
    QueueToWorker(request);
}

void CaskLocalCache::QueueToWorker(CaskRemoteRequestData& request) {
    if (!m_workerStack.PushHead(&request)) m_signal.RaiseSignal();
}

void CaskLocalCache::MainLogic() {
    CaskRemoteRequestData* record = m_returnStack.TakeStack();
    bool updated = false;
    std::vector<DataFile::Released> released;
    while (record) {
        // Read before the record is pushed to another stack, where its link is no longer ours.
        CaskRemoteRequestData* next = record->m_next;
        if (record->m_kind == CaskRemoteRequestData::CONTROL) {
            FlushIndices();
            // The record is back from the worker, so QueueFlushToDisk may use it again.
            if (record == &m_flushRecord) m_flushPending = false;
        } else {
            if (record->m_written) {
                // The new chain may lie in reused sectors that the read-only handle buffered
                // earlier. Those buffers must go before an index entry leads a read there.
                m_dataFile.InvalidateMainThreadReadBuffers();
                IndexFile* index = IndexFor(record->m_key.m_archive);
                const uint8_t archive = uint8_t(record->m_key.m_archive);
                const uint16_t group = uint16_t(record->m_key.m_group);
                DataFile::Released old{archive, group, 0, 0};
                const bool hadOld = index && index->ReadEntry(record->m_key.m_group, old.size, old.sector);
                if (index && index->Update(*record)) {
                    m_invalidated.erase(record->m_key);
                    updated = true;
                    // If the entry already named this chain, releasing it would free the group
                    // just stored.
                    if (hadOld && old.sector != record->m_sector) released.push_back(old);
                } else {
                    // Nothing points at the new chain.
                    released.push_back({archive, group, record->m_sector, record->m_size});
                }
            }
            // Passed on whether or not the disk write worked, since the group is still in memory.
            m_results.PushHead(record);
        }
        record = next;
    }
    if (updated) FlushIndices();
    // Only now that the new entries are on disk may the old chains be reused.
    if (!released.empty()) {
        m_dataFile.Release(std::move(released));
        // The worker may be asleep with no record queued and would otherwise leave these chains
        // waiting.
        m_signal.RaiseSignal();
    }
}

bool CaskLocalCache::QueueFlushToDisk() {
    // There is only one flush record, and it cannot be in two stacks at once, so a second flush is
    // refused until the first has returned.
    if (!HasCache() || m_flushPending) return false;
    m_flushPending = true;
    QueueToWorker(m_flushRecord);
    return true;
}

void CaskLocalCache::EndAndJoin() {
    if (!m_thread.Joinable()) return;
    QueueToWorker(m_quitRecord);
    m_thread.Join();
    // With the worker gone no more records can arrive, so this pass completes the index entries of
    // the last writes. Chains it releases are not freed now; the rebuild at the next open finds
    // their sectors.
    MainLogic();
}

void CaskLocalCache::FlushIndices() {
    m_masterIndexFile.FlushToDisk();
    for (auto& file : m_indexFiles) {
        if (file) file->FlushToDisk();
    }
}

void CaskLocalCache::Run() {
    for (;;) {
        // Chains released before this batch was taken are freed after it: a
        // read queued before its chain was released still finds it whole.
        const std::vector<DataFile::Released> released = m_dataFile.TakeReleased();
        CaskRemoteRequestData* record = m_workerStack.TakeStack();
        if (!record) {
            m_dataFile.Free(released);
            // One signal may stand for new records, released chains or both, so the loop goes back
            // to the top and looks at both again.
            m_signal.WaitForAndLowerSignal();
            continue;
        }
        while (record) {
            CaskRemoteRequestData* next = record->m_next;
            switch (record->m_kind) {
                case CaskRemoteRequestData::READ:
                    m_dataFile.FetchDataForWorkerThread(*record);
                    m_results.PushHead(record);
                    break;
                case CaskRemoteRequestData::WRITE:
                    m_dataFile.WriteDataForWorkerThread(*record);
                    // Not yet a result: the index files belong to the logic thread, which has to
                    // record the new chain first.
                    m_returnStack.PushHead(record);
                    break;
                default: {
                    const bool quit = record->m_quit;
                    // The data file is flushed before the control record returns, so MainLogic
                    // flushes the index files only after it.
                    m_dataFile.FlushForWorkerThread();
                    m_returnStack.PushHead(record);
                    if (quit) return;
                    break;
                }
            }
            record = next;
        }
        m_dataFile.Free(released);
    }
}

}  // namespace tvk::quellmark::torvik3
