// The file systems' plain directory functions: listing, sizing and deleting
// whole folders directly on the disk.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <vector>

#include "hal/file/folder_walk.h"
#include "hal/filesystem/file_system.h"
#include "hal/thread/thread_pool.h"

namespace tvk {

using filesystem::FileListContents;

namespace {

using folderwalk::EntryIsDirectory;

bool ListFolder(const Filename& folder, std::vector<FileListContents>& list, bool recursive, const Filename& prefix,
                int& firstError) {
    return folderwalk::ForEachEntry(folder, firstError, [&](const dirent* entry, const Filename& full) {
        FileListContents item;
        item.m_name = prefix.IsEmpty() ? Filename(entry->d_name) : prefix / entry->d_name;
        struct stat st;
        if (stat(full, &st) == 0) {
            item.m_modifiedTime = static_cast<int64_t>(st.st_mtime);
            item.m_size = static_cast<uint64_t>(st.st_size);
            if ((st.st_mode & S_IWUSR) == 0) item.m_attributes |= filesystem::ATTRIBUTE_READONLY;
        }
        const bool isDirectory = EntryIsDirectory(entry, full);
        if (isDirectory) item.m_attributes |= filesystem::ATTRIBUTE_DIRECTORY;
        const Filename childPrefix = item.m_name;
        list.push_back(std::move(item));
        return !(recursive && isDirectory) || ListFolder(full, list, true, childPrefix, firstError);
    });
}

// Unlinks the files of one folder (making read-only entries writable first)
// and returns its subfolders.
int DeleteFilesOf(const Filename& folder, std::vector<Filename>& subfolders) {
    std::vector<FileListContents> entries;
    FileSystem::GetFileList(folder, entries, false);
    int count = 0;
    for (const FileListContents& entry : entries) {
        const Filename full = folder / entry.m_name;
        if ((entry.m_attributes & filesystem::ATTRIBUTE_READONLY) != 0) chmod(full, 0777);
        if ((entry.m_attributes & filesystem::ATTRIBUTE_DIRECTORY) != 0) {
            subfolders.push_back(full);
        } else if (unlink(full) == 0) {
            ++count;
        }
    }
    return count;
}

// Deletes a whole tree on the calling thread, depth first, without recursion
// or help from other threads.
int DeleteTreeHere(const Filename& root) {
    struct Pending {
        Filename folder;
        bool expanded;
    };
    std::vector<Pending> stack;
    stack.push_back({root, false});
    int count = 0;
    while (!stack.empty()) {
        if (stack.back().expanded) {
            rmdir(stack.back().folder);
            stack.pop_back();
            continue;
        }
        stack.back().expanded = true;
        std::vector<Filename> subfolders;
        count += DeleteFilesOf(stack.back().folder, subfolders);
        for (Filename& sub : subfolders) stack.push_back({std::move(sub), false});
    }
    return count;
}

// One subfolder's deletion, run by whoever claims it first: a pool worker or
// the thread that queued it. Neither ever waits for a job that has not
// started, so a pool of any size, even a caller that is itself a worker,
// cannot be stalled by waiting.
struct SubtreeJob {
    explicit SubtreeJob(Filename f) : folder(std::move(f)) {}
    bool Claim() { return !claimed.exchange(true); }
    Filename folder;
    std::atomic<bool> claimed{false};
};

}  // namespace

bool FileSystem::GetFileList(const Filename& folder, std::vector<FileListContents>& list, bool recursive,
                             const Filename& prefix, Error* err) {
    Filename::SetErrorCode(0, err);
    int firstError = 0;
    const bool complete = ListFolder(folder, list, recursive, prefix, firstError);
    if (!complete) Filename::SetErrorCode(firstError, err);
    return complete;
}

bool FileSystem::GetFolderSizeBytes(const Filename& folder, bool recursive, uint64_t& size, Error* err) {
    Filename::SetErrorCode(0, err);
    size = 0;
    int firstError = 0;
    const bool complete = folderwalk::SumFolderBytes(folder, recursive, size, firstError);
    if (!complete) Filename::SetErrorCode(firstError, err);
    return complete;
}

int FileSystem::DeleteDirectory(const Filename& folder) {
    std::vector<Filename> subfolders;
    int count = DeleteFilesOf(folder, subfolders);

    struct Queued {
        std::shared_ptr<SubtreeJob> job;
        std::future<int> result;
    };
    std::vector<Queued> queued;
    queued.reserve(subfolders.size());
    if (!subfolders.empty()) {
        ThreadPoolSingleton& pool = ThreadPoolSingleton::Instance();
        for (Filename& sub : subfolders) {
            auto job = std::make_shared<SubtreeJob>(std::move(sub));
            std::future<int> result = pool.AddTask("DeleteDirectory", [job]() -> int {
                return job->Claim() ? DeleteTreeHere(job->folder) : 0;
            });
            queued.push_back({std::move(job), std::move(result)});
        }
    }
    for (Queued& q : queued) {
        if (q.job->Claim()) {
            // Not started yet: do it here rather than wait for a free worker.
            count += DeleteTreeHere(q.job->folder);
        } else {
            // A worker is on it and waits for nothing; its answer comes.
            count += q.result.get();
        }
    }
    rmdir(folder);
    return count;
}

}  // namespace tvk
