#pragma once
// The classic disk cache: one data file "main_file_cache.dat2" of 520-byte
// sectors shared by all archives and one "main_file_cache.idx<N>" index file
// per archive, owned with a disk-cache thread ("CaskLocalCache"). The logic
// thread reads synchronously (urgent requests) and queues reads; the download
// thread hands over every downloaded group to be written. Finished work goes
// back to the remote loader through its result stack. Stored chains and
// entries are checked as they are read: a chain that breaks, loops or leaves
// the file is a failed read, and the group is downloaded again. A rewritten
// group's old sectors are taken again once its new index entry is on disk
// (CaskSectorSpace keeps the free ones and compacts the file at open).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "hal/file/error.h"
#include "hal/file/filename.h"
#include "hal/thread/thread.h"
#include "logger/said_until_success.h"
#include "quellmark/torvik3/cask/buffered_random_access_file.h"
#include "quellmark/torvik3/cask/cask_remote_request_data.h"
#include "quellmark/torvik3/cask/cask_sector_space.h"
#include "quellmark/torvik3/cask/lock_free_stack.h"
#include "quellmark/torvik3/core/utils/thread_signal.h"

namespace tvk::quellmark::torvik3 {

class CaskLocalCache {
public:
    using BufferedRandomAccessFile = torvik3::BufferedRandomAccessFile;
    using RequestStack = LockFreeStack<CaskRemoteRequestData>;

    static constexpr uint32_t SECTOR_SIZE = 520;
    static constexpr uint32_t SECTOR_HEADER = 8;
    static constexpr uint32_t SECTOR_DATA = 512;
    static constexpr uint32_t MAX_GROUP_SIZE = 0xFFFFFF;
    static constexpr int32_t MAX_STORED_GROUP = 65534;
    static constexpr const char* DATA_FILE_NAME = "main_file_cache.dat2";
    static constexpr const char* INDEX_FILE_NAME = "main_file_cache.idx";

    // The 8 bytes in front of every sector's data.
    struct BlockHeader {
        uint16_t m_group = 0;
        uint16_t m_part = 0;
        uint32_t m_next = 0;  // 24 bits
        uint8_t m_archive = 0;
        bool Matches(int32_t archive, int32_t group, uint32_t part) const {
            return m_group == uint16_t(group) && m_part == uint16_t(part) && m_archive == uint8_t(archive);
        }
    };

    class DataFile {
    public:
        // A stored chain that no durable index entry reaches any more.
        struct Released {
            uint8_t archive = 0;
            uint16_t group = 0;
            uint32_t sector = 0;
            uint32_t size = 0;
        };

        // Opens the data file and rebuilds its free space from the folder's
        // index files (compacting it when that space is large).
        Error Initialize(const Filename& dir);
        bool ReadFromFile(BufferedRandomAccessFile& handle, CaskRemoteRequestData& request);
        void WriteToFile(CaskRemoteRequestData& request);
        static bool ReadBlockHeader(BlockHeader& header, BufferedRandomAccessFile& handle, uint64_t position);
        static bool WriteBlockHeader(const BlockHeader& header, BufferedRandomAccessFile& handle, uint64_t position);
        CaskStatus FetchDataFromMainThread(CaskRemoteRequestData& request);
        void FetchDataForWorkerThread(CaskRemoteRequestData& request);
        void WriteDataForWorkerThread(CaskRemoteRequestData& request);
        void FlushForWorkerThread() { m_readWrite.FlushToDisk(); }
        void InvalidateMainThreadReadBuffers() { m_readOnly.InvalidateBuffers(); }
        uint32_t GetNextFreeSector() const { return m_space.End(); }
        // Any thread: the free sectors as of the disk-cache thread's last change.
        uint32_t GetFreeSectorCount() const { return m_freeSectors.load(); }
        const CaskSectorSpace::RebuildResult& GetRebuild() const { return m_rebuild; }
        // Logic thread, once the entries that replaced these chains are on disk.
        void Release(std::vector<Released>&& chains);
        // Disk-cache thread: the chains released so far, to be freed once the
        // reads queued before them are done.
        std::vector<Released> TakeReleased();
        void Free(const std::vector<Released>& chains);

    private:
        BufferedRandomAccessFile m_readWrite;  // the disk-cache thread's
        BufferedRandomAccessFile m_readOnly;   // the logic thread's
        CaskSectorSpace m_space;               // the disk-cache thread's after Initialize
        CaskSectorSpace::RebuildResult m_rebuild;
        std::atomic<uint32_t> m_freeSectors{0};
        std::mutex m_releasedMutex;  // guards m_released
        std::vector<Released> m_released;
        Filename m_name;
        logger::SaidUntilSuccess m_writeFailure;
    };

    class IndexFile {
    public:
        Error Initialize(int32_t archive, const Filename& dir);
        // True when the entry's 6 bytes are there and its sector is not 0.
        bool GetEntry(CaskRemoteRequestData& entry, int32_t group);
        bool ReadEntry(int32_t group, uint32_t& size, uint32_t& sector);
        bool Update(const CaskRemoteRequestData& request);
        void FlushToDisk() { m_file.FlushToDisk(); }
        bool IsOpen() const { return m_file.IsOpen(); }

    private:
        BufferedRandomAccessFile m_file;
    };

    explicit CaskLocalCache(RequestStack& results);
    ~CaskLocalCache();
    CaskLocalCache(const CaskLocalCache&) = delete;
    CaskLocalCache& operator=(const CaskLocalCache&) = delete;

    // Empty dir: no disk cache. Starts the thread whatever the opens gave.
    Error Initialize(const Filename& dir);
    Error InitializeArchive(CaskArchiveId archive);

    // Logic thread.
    CaskStatus EnqueueRequestFromMainThread(CaskRemoteRequestData& request);
    CaskStatus BlockingFetchFromMainThread(CaskRemoteRequestData& request);
    void InvalidateFromMainThread(const CaskRequestKey& key);
    bool IsInvalidated(const CaskRequestKey& key) const { return m_invalidated.count(key) != 0; }
    void MainLogic();
    bool QueueFlushToDisk();
    void EndAndJoin();
    void FlushIndices();
    const DataFile& GetDataFile() const { return m_dataFile; }
    bool HasCache() const { return !m_cacheLocation.IsEmpty(); }

    // Download thread.
    void ProvideDataFromNetThread(CaskRemoteRequestData& request);

private:
    void QueueToWorker(CaskRemoteRequestData& request);
    IndexFile* IndexFor(int32_t archive);
    // Kind 2, the index entry read; MISSING when not stored or invalidated.
    CaskStatus PrepareRead(CaskRemoteRequestData& request);
    void Run();

    Filename m_cacheLocation;
    IndexFile m_masterIndexFile;
    std::array<std::unique_ptr<IndexFile>, CaskArchiveId::ID_LIMIT> m_indexFiles;
    DataFile m_dataFile;
    std::unordered_set<CaskRequestKey, CaskRequestKeyHash> m_invalidated;
    Thread m_thread;
    RequestStack& m_results;
    RequestStack m_workerStack;
    RequestStack m_returnStack;
    ThreadSignal m_signal;
    CaskRemoteRequestData m_flushRecord;
    bool m_flushPending = false;
    CaskRemoteRequestData m_quitRecord;
};

}  // namespace tvk::quellmark::torvik3
