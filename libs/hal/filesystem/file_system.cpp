/*
 * Turns calls on named files into queue items, hands each item to the concrete kind's Impl method
 * and turns its outcome into a callback. The queuing methods fill an item and push it under
 * m_queueLock, then wake a waiter on m_queueCondition. ProcessRequest picks the Impl method by
 * type, FinishedRequest clears the file's disk state and may start the next request for that file,
 * and ProcessResponse calls back. Service walks the shared list of file systems, which
 * FindOrCreateFileSystem fills, and adds up their usage. The queue and the disk states have a lock
 * each, and neither is held while an Impl method is called from here.
 */
#include "hal/filesystem/file_system.h"

#include <utility>

#include "logger/logger.h"

namespace tvk {

using filesystem::QueueItem;

// Weak entries, so being listed does not keep a file system alive; Service erases the expired
// ones.
std::list<weak_ptr<FileSystem>> FileSystem::m_FileSystemList;
std::atomic<int64_t> FileSystem::m_cacheFolderUsage{0};
std::atomic<int64_t> FileSystem::m_userFolderUsage{0};

namespace {

Filename ScopeFolder(int scope) {
    if (scope == FileSystem::CACHE_FOLDER) return SystemPaths::GetCacheFolder();
    if (scope == FileSystem::USER_FOLDER) return SystemPaths::GetUserFolder();
    return Filename();
}

// Copies bytes held with another allocator into a request's own array.
template <class Source>
filesystem::DataArray CopyBytes(const Source& bytes) {
    filesystem::DataArray data(bytes.size());
    for (uint64_t i = 0; i < bytes.size(); ++i) data[i] = bytes[i];
    return data;
}

}  // namespace

FileSystem::FileSystem(const Filename& name, int scope, const std::string& subFolder, bool settingsStyle)
    : m_name(name), m_scope(scope), m_subFolder(subFolder), m_settingsStyle(settingsStyle) {
    // With any other scope the root stays empty instead of being built from subFolder alone.
    if (scope == CACHE_FOLDER || scope == USER_FOLDER) m_rootFolder = ScopeFolder(scope) / subFolder;
    SystemPaths::RegisterPathChangeCallback(this);
}

// The constructor registered the raw this pointer, so it has to be withdrawn before the object is
// gone.
FileSystem::~FileSystem() { SystemPaths::UnregisterPathChangeCallback(this); }

// The arguments are ignored and the new root is built from SystemPaths, so its getter must already
// return the new folder when this is called.
void FileSystem::OnCacheFolderChanged(const Filename&, const Filename&) {
    if (m_scope == CACHE_FOLDER) MoveFileSystem(SystemPaths::GetCacheFolder() / m_subFolder);
}

void FileSystem::OnUserFolderChanged(const Filename&, const Filename&) {
    if (m_scope == USER_FOLDER) MoveFileSystem(SystemPaths::GetUserFolder() / m_subFolder);
}

bool FileSystem::SetIndexUpdateCallback(filesystem::IndexUpdateCallback) { return false; }

// Runs until the queue is empty, including requests added meanwhile by the ones being carried out.
// When the file system is not ready, the queue is left as it is.
void FileSystem::ProcessAllQueuedRequests() {
    if (!IsReady()) return;
    std::unique_lock<std::mutex> lock(m_queueLock);
    while (!m_queue.empty()) {
        QueueItem item;
        item.swap(m_queue.front());
        m_queue.pop_front();
        // The item is already out of the queue, so the lock can go. An Impl method that calls
        // FinishedRequest or queues more work takes m_queueLock itself and would deadlock if it
        // were still held here.
        lock.unlock();
        ProcessRequest(item);
        lock.lock();
    }
}

// Since subFolder takes no part in the match, a caller asking for another sub-folder under the
// same name, scope and style gets the existing object with its existing root. A null result from
// factory is returned but not listed.
shared_ptr<FileSystem> FileSystem::FindOrCreateFileSystem(const Filename& name, int scope,
                                                          const std::string& subFolder, bool settingsStyle,
                                                          Factory factory) {
    for (const weak_ptr<FileSystem>& entry : m_FileSystemList) {
        shared_ptr<FileSystem> existing = entry.lock();
        if (!existing) continue;
        if (existing->m_name == name && existing->m_scope == scope && existing->m_settingsStyle == settingsStyle) {
            return existing;
        }
    }
    shared_ptr<FileSystem> created = factory(name, scope, subFolder, settingsStyle);
    if (created) m_FileSystemList.push_back(weak_ptr<FileSystem>(created));
    return created;
}

// ---- Queuing ----

void FileSystem::Enqueue(QueueItem&& item) { PushQuery(item); }

// Leaves the caller's bytes untouched. The copy is a DataArray temporary, which selects the
// overload that does the queuing.
void FileSystem::WriteFile(const Filename& name, const filesystem::ByteArray& bytes, bool append,
                           filesystem::DoneCallback onDone, filesystem::ErrorCallback onError) {
    WriteFile(name, CopyBytes(bytes), append, std::move(onDone), std::move(onError));
}

void FileSystem::WriteFile(const Filename& name, filesystem::ByteArray&& bytes, bool append,
                           filesystem::DoneCallback onDone, filesystem::ErrorCallback onError) {
    // A different allocator rules out taking over the storage, so the bytes are copied and the
    // source is then emptied, as a caller passing an rvalue expects.
    filesystem::DataArray data = CopyBytes(bytes);
    bytes.clear();
    WriteFile(name, std::move(data), append, std::move(onDone), std::move(onError));
}

void FileSystem::WriteFile(const Filename& name, filesystem::BucketByteArray&& bytes, bool append,
                           filesystem::DoneCallback onDone, filesystem::ErrorCallback onError) {
    filesystem::DataArray data = CopyBytes(bytes);
    bytes.clear();
    WriteFile(name, std::move(data), append, std::move(onDone), std::move(onError));
}

// The other WriteFile overloads end here. The payload is swapped into the item, not copied,
// however large it is.
void FileSystem::WriteFile(const Filename& name, filesystem::DataArray&& bytes, bool append,
                           filesystem::DoneCallback onDone, filesystem::ErrorCallback onError) {
    QueueItem item;
    item.m_type = filesystem::WRITE;
    item.m_filename = name;
    item.m_data.swap(bytes);
    item.m_append = append;
    item.m_onDone = std::move(onDone);
    item.m_onError = std::move(onError);
    Enqueue(std::move(item));
}

void FileSystem::ReadFile(const Filename& name, filesystem::ReadCallback onRead, filesystem::ErrorCallback onError) {
    QueueItem item;
    item.m_type = filesystem::READ;
    item.m_filename = name;
    item.m_onRead = std::move(onRead);
    item.m_onError = std::move(onError);
    Enqueue(std::move(item));
}

void FileSystem::DeleteFile(const Filename& name, filesystem::DoneCallback onDone,
                            filesystem::ErrorCallback onError) {
    QueueItem item;
    item.m_type = filesystem::DELETE;
    item.m_filename = name;
    item.m_onDone = std::move(onDone);
    item.m_onError = std::move(onError);
    Enqueue(std::move(item));
}

// Does the steps of PushQuery itself, because the flag must be set under the same lock and
// PushQuery would try to take that lock again. The item has no file name, which makes it a barrier
// in ProcessQueuedRequest.
void FileSystem::Reset(filesystem::ResetCallback onDone, filesystem::ErrorCallback onError) {
    QueueItem item;
    item.m_type = filesystem::RESET;
    item.m_onReset = std::move(onDone);
    item.m_onError = std::move(onError);
    {
        // Flag and request together, so that the worker never sees the flag
        // without the request it is waiting for.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_resetPending = true;
        m_queue.emplace_back();
        m_queue.back().swap(item);
        m_lastQueued = std::chrono::steady_clock::now();
    }
    m_queueCondition.notify_one();
}

// Carries no file name; ProcessQueuedRequest relies on this to keep later requests from overtaking
// the marker.
void FileSystem::BeginTransaction() {
    QueueItem item;
    item.m_type = filesystem::BEGIN_TRANSACTION;
    Enqueue(std::move(item));
}

void FileSystem::EndTransaction() {
    QueueItem item;
    item.m_type = filesystem::END_TRANSACTION;
    Enqueue(std::move(item));
}

// Swaps the contents out of the caller's item, which is left blank and must not be used as the
// request afterwards.
void FileSystem::PushQuery(QueueItem& item) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.emplace_back();
        m_queue.back().swap(item);
        m_lastQueued = std::chrono::steady_clock::now();
    }
    // Notified after the lock is released, so that a woken thread does not at once block on it.
    m_queueCondition.notify_one();
}

// Data and callbacks are not compared: with two writes to one file queued, the earlier one goes.
// The callbacks of the dropped request are not called. A request already taken off the queue is
// not found and only gives the log line.
void FileSystem::RemoveQuery(const QueueItem& item) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->m_type == item.m_type && it->m_filename == item.m_filename) {
            m_queue.erase(it);
            return;
        }
    }
    LOG_ERROR("Tried to RemoveQuery a non existant query");
}

// ---- Queries ----

int FileSystem::GetDiskState(const Filename& name) const {
    std::lock_guard<std::mutex> lock(m_diskStateLock);
    // The key is the hash of the name, not the name itself. A result of -1 covers both a name
    // without an entry and one whose last request has finished.
    const auto it = m_diskState.find(filesystem::hash32(name.c_str()));
    return it != m_diskState.end() ? it->second : -1;
}

void FileSystem::SetDiskState(const Filename& name, int type) {
    std::lock_guard<std::mutex> lock(m_diskStateLock);
    // Storing -1 keeps the entry; only ResetDiskState removes entries.
    m_diskState[filesystem::hash32(name.c_str())] = type;
}

void FileSystem::SetDiskState(const QueueItem& item, int type) { SetDiskState(item.m_filename, type); }

void FileSystem::ResetDiskState() {
    std::lock_guard<std::mutex> lock(m_diskStateLock);
    m_diskState.clear();
}

int FileSystem::GetFileStatus(const Filename& name) const {
    if (!IsReady()) return -1;
    return GetDiskState(name);
}

// GetDiskState releases its lock before m_queueLock is taken, so the two are not nested and need
// no fixed order.
bool FileSystem::FileHasScheduledAction(const Filename& name, int type) const {
    if (GetDiskState(name) == type) return true;
    std::lock_guard<std::mutex> lock(m_queueLock);
    for (const QueueItem& queued : m_queue) {
        if (queued.m_type == type && queued.m_filename == name) return true;
    }
    return false;
}

// ---- Carrying out and answering ----

void FileSystem::ProcessRequest(QueueItem& item) {
    if (!IsReady()) return;
    switch (item.m_type) {
        case filesystem::READ:
            ReadFileImpl(item);
            break;
        case filesystem::WRITE:
            WriteFileImpl(item);
            break;
        case filesystem::DELETE:
            DeleteFileImpl(item);
            break;
        case filesystem::RESET:
            ResetImpl(item);
            break;
        case filesystem::BEGIN_TRANSACTION:
            BeginTransactionImpl();
            break;
        case filesystem::END_TRANSACTION:
            EndTransactionImpl();
            break;
        default:
            LOG_ERROR("FileSystem::ProcessRequest: Unknown request type: %d", static_cast<int>(item.m_type));
            break;
    }
}

// An error is reported first, whatever the type, and then the success callback is not called.
// Empty callbacks are skipped, so a request queued without them ends silently.
void FileSystem::ProcessResponse(QueueItem& item) {
    if (item.m_error.IsError()) {
        if (item.m_onError) item.m_onError(item.m_filename, item.m_error.GetCode(), item.m_error.GetErrorString().c_str());
        return;
    }
    switch (item.m_type) {
        case filesystem::READ:
            if (item.m_onRead) item.m_onRead(item.m_filename, filesystem::DataArray(item.m_data));
            break;
        case filesystem::WRITE:
        case filesystem::DELETE:
            if (item.m_onDone) item.m_onDone(item.m_filename);
            break;
        case filesystem::RESET:
            if (item.m_onReset) item.m_onReset();
            break;
        case filesystem::BEGIN_TRANSACTION:
        case filesystem::END_TRANSACTION:
            break;
        default:
            LOG_ERROR("FileSystem::ProcessResponse: Unknown request type: %d", static_cast<int>(item.m_type));
            break;
    }
}

void FileSystem::Service() {
    int64_t cacheUsage = 0;
    int64_t userUsage = 0;
    // Callbacks may create file systems: appending to the list keeps the walk
    // valid.
    for (auto it = m_FileSystemList.begin(); it != m_FileSystemList.end();) {
        // This strong reference lasts for the whole step, so a callback that drops the last other
        // one cannot destroy the file system while it is being serviced.
        shared_ptr<FileSystem> fs = it->lock();
        if (!fs) {
            it = m_FileSystemList.erase(it);
            continue;
        }
        fs->ServiceInstance();
        if (fs->m_scope == USER_FOLDER) {
            userUsage += fs->GetUsageBytes();
        } else {
            // Any scope other than USER_FOLDER counts as cache, an unknown one too.
            cacheUsage += fs->GetUsageBytes();
        }
        // Advancing only now means a file system appended by a callback is still reached in this
        // pass: if A is last and its callback creates B, B is serviced next.
        ++it;
    }
    // Published only after the walk, so readers do not see a half-made sum. Cache file systems of
    // 100 and 50 bytes and a user one of 30 give 150 and 30.
    m_userFolderUsage = userUsage;
    m_cacheFolderUsage = cacheUsage;
}

// The state is cleared before the next request starts; the other way round would wipe a state set
// for that next request on the same file.
void FileSystem::FinishedRequest(QueueItem& item) {
    SetDiskState(item, -1);
    ProcessQueuedRequest(item);
}

void FileSystem::ProcessQueuedRequest(const QueueItem& finished) {
    if (!IsReady()) return;
    // One pass at a time. If the request started below finishes within its Impl call and comes
    // back here through FinishedRequest, that inner call returns at once instead of recursing.
    if (m_processingQueuedRequest.exchange(true)) return;
    QueueItem next;
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Searching from the front takes the oldest request for the file. After a.dat finishes, a
        // queue of b.dat, a.dat gives up a.dat and keeps b.dat; with b.dat, marker, a.dat the
        // search stops at the marker and takes nothing.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->m_filename.IsEmpty()) {
                // A marker or reset runs only once everything before it has.
                if (it == m_queue.begin()) {
                    next.swap(*it);
                    m_queue.erase(it);
                    taken = true;
                }
                break;
            }
            if (it->m_filename == finished.m_filename) {
                next.swap(*it);
                m_queue.erase(it);
                taken = true;
                break;
            }
        }
    }
    // Run outside the lock, since carrying out a request may queue others; the flag is cleared
    // only afterwards, so it covers the run as well.
    if (taken) ProcessRequest(next);
    m_processingQueuedRequest = false;
}

}  // namespace tvk
