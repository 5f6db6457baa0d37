#pragma once
// An asynchronous store of named files under one root folder. Callers queue
// requests from any thread; the concrete kind's worker carries them out and
// records the outcome; the callbacks run later, inside Service(), on the
// thread that calls it. File systems are shared by name, scope and style.
// Also the plain directory functions that work on the disk directly.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "hal/file/error.h"
#include "hal/file/filename.h"
#include "hal/filesystem/queue_item.h"
#include "hal/paths/system_paths.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class FileSystem : public SystemPathsCallbackInterface {
public:
    enum Scope : int32_t { CACHE_FOLDER = SystemPaths::CACHE_FOLDER, USER_FOLDER = SystemPaths::USER_FOLDER };

    using Factory = shared_ptr<FileSystem> (*)(const Filename& name, int scope, const std::string& subFolder,
                                               bool settingsStyle);

    // The root folder is the scope's folder joined with subFolder (empty for
    // an unknown scope); the object listens for folder changes.
    FileSystem(const Filename& name, int scope, const std::string& subFolder, bool settingsStyle);
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Moves the file system when its scope's folder changes.
    void OnCacheFolderChanged(const Filename& oldFolder, const Filename& newFolder) override;
    void OnUserFolderChanged(const Filename& oldFolder, const Filename& newFolder) override;
    ~FileSystem() override;

    virtual void UpdateStats() = 0;
    virtual int64_t GetQuotaBytes() = 0;
    virtual int64_t GetUsageBytes() = 0;
    // Kinds that keep the callback return true; the base keeps nothing.
    virtual bool SetIndexUpdateCallback(filesystem::IndexUpdateCallback callback);
    // Hands the finished requests to ProcessResponse on the calling thread.
    virtual void ServiceInstance() = 0;
    virtual void MoveFileSystem(const Filename& newRoot) = 0;
    virtual void WriteFileImpl(filesystem::QueueItem& item) = 0;
    virtual void ReadFileImpl(filesystem::QueueItem& item) = 0;
    virtual void DeleteFileImpl(filesystem::QueueItem& item) = 0;
    virtual void ResetImpl(filesystem::QueueItem& item) = 0;
    virtual void BeginTransactionImpl() = 0;
    virtual void EndTransactionImpl() = 0;
    // For kinds without a worker: carries out everything queued, in order.
    virtual void ProcessAllQueuedRequests();

    // ---- Creation and sharing ----
    // The live file system with this name, scope and style (the sub-folder is
    // not compared), or a new SQLite-backed one.
    static shared_ptr<FileSystem> NewFileSystem(const Filename& name, int scope, const std::string& subFolder,
                                                bool settingsStyle);
    // NewFileSystem with the kind to create named by factory.
    static shared_ptr<FileSystem> FindOrCreateFileSystem(const Filename& name, int scope, const std::string& subFolder,
                                                         bool settingsStyle, Factory factory);

    // ---- Queuing (any thread) ----
    void WriteFile(const Filename& name, const filesystem::ByteArray& bytes, bool append,
                   filesystem::DoneCallback onDone = {}, filesystem::ErrorCallback onError = {});
    void WriteFile(const Filename& name, filesystem::ByteArray&& bytes, bool append,
                   filesystem::DoneCallback onDone = {}, filesystem::ErrorCallback onError = {});
    void WriteFile(const Filename& name, filesystem::BucketByteArray&& bytes, bool append,
                   filesystem::DoneCallback onDone = {}, filesystem::ErrorCallback onError = {});
    void WriteFile(const Filename& name, filesystem::DataArray&& bytes, bool append,
                   filesystem::DoneCallback onDone = {}, filesystem::ErrorCallback onError = {});
    void ReadFile(const Filename& name, filesystem::ReadCallback onRead, filesystem::ErrorCallback onError = {});
    // Without an error callback, errors are dropped.
    void DeleteFile(const Filename& name, filesystem::DoneCallback onDone = {},
                    filesystem::ErrorCallback onError = {});
    void Reset(filesystem::ResetCallback onDone = {}, filesystem::ErrorCallback onError = {});
    void BeginTransaction();
    void EndTransaction();
    void PushQuery(filesystem::QueueItem& item);
    // Drops the first queued request with the item's type and file name.
    void RemoveQuery(const filesystem::QueueItem& item);

    // ---- Queries ----
    bool IsReady() const { return m_ready.load(); }
    bool IsFailed() const { return m_failed.load(); }
    bool IsSettingsStyle() const { return m_settingsStyle; }
    int GetScope() const { return m_scope; }
    const Filename& GetName() const { return m_name; }
    const Filename& GetRootFolder() const { return m_rootFolder; }
    const std::string& GetSubFolder() const { return m_subFolder; }
    // The request type the worker is carrying out on the name now, or -1.
    int GetDiskState(const Filename& name) const;
    void SetDiskState(const Filename& name, int type);
    void SetDiskState(const filesystem::QueueItem& item, int type);
    void ResetDiskState();
    // -1 when not ready, else the disk state.
    int GetFileStatus(const Filename& name) const;
    // In progress or still queued.
    bool FileHasScheduledAction(const Filename& name, int type) const;

    // ---- Carrying out and answering ----
    void ProcessRequest(filesystem::QueueItem& item);
    void ProcessResponse(filesystem::QueueItem& item);
    // Services every live file system and refreshes the usage totals.
    static void Service();
    void FinishedRequest(filesystem::QueueItem& item);
    // Runs the next queued request for the same file, or a marker that has
    // reached the front.
    void ProcessQueuedRequest(const filesystem::QueueItem& finished);

    // ---- Directory functions (on the disk, any thread) ----
    // Appends one entry per directory entry (depth first when recursive).
    // False with the error when the folder, or one below it, could not be
    // opened; the list then holds what could be read.
    static bool GetFileList(const Filename& folder, std::vector<filesystem::FileListContents>& list, bool recursive,
                            const Filename& prefix = Filename(), Error* err = nullptr);
    // Sum of the entry sizes; false with the error as GetFileList.
    static bool GetFolderSizeBytes(const Filename& folder, bool recursive, uint64_t& size, Error* err = nullptr);
    // Deletes the tree; returns the number of files deleted.
    static int DeleteDirectory(const Filename& folder);

    // ---- Process-wide state ----
    static std::list<weak_ptr<FileSystem>> m_FileSystemList;
    static std::atomic<int64_t> m_cacheFolderUsage;
    static std::atomic<int64_t> m_userFolderUsage;

    // A reset of this file system has been asked for and not finished; its
    // worker then drops what was queued before it. Other file systems are
    // not affected.
    bool IsResetPending() const { return m_resetPending.load(); }
    bool IsRunningReset() const { return m_runningReset.load(); }

protected:
    void Enqueue(filesystem::QueueItem&& item);

    Filename m_name;
    Filename m_rootFolder;
    int m_scope;
    std::string m_subFolder;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_failed{false};
    bool m_settingsStyle;

    mutable std::mutex m_diskStateLock;
    std::unordered_map<uint32_t, int> m_diskState;

    mutable std::mutex m_queueLock;
    std::condition_variable m_queueCondition;
    std::list<filesystem::QueueItem> m_queue;
    // When the last request was queued (under m_queueLock): a batch that has
    // run the queue dry waits only until the writer has been quiet a moment.
    std::chrono::steady_clock::time_point m_lastQueued{};

    std::atomic<bool> m_processingQueuedRequest{false};

    // The reset protocol of this file system (set by Reset, cleared by the
    // worker once the reset is done or nothing is left to drop).
    std::atomic<bool> m_resetPending{false};
    std::atomic<bool> m_runningReset{false};
};

}  // namespace tvk
