#pragma once
// Copies a disk-cache file's write-ahead log back into the file on a thread
// of its own. The log is what makes a write survive a kill, but copying it
// and syncing both files takes far longer than the write itself; done on the
// writing thread it would hold up every group behind it.
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tvk {

class CaskWalCheckpointer {
public:
    // One database file as the checkpoint thread sees it. The owner of the
    // file opens and closes it through Attach and Detach; between the two the
    // thread may open a connection of its own to the same file.
    class Target {
    public:
        Target() = default;
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;

    private:
        friend class CaskWalCheckpointer;
        std::mutex m_mutex;  // held while a checkpoint runs; Detach waits on it
        bool m_attached = false;
        std::string m_path;
        sqlite3* m_connection = nullptr;
        std::atomic<bool> m_queued{false};
        CaskWalCheckpointer* m_checkpointer = nullptr;
        int m_askPages = ASK_PAGES;
        int m_writerPages = WRITER_PAGES;
    };

    // The log's size, in pages of 4 KiB, from which a checkpoint is asked of
    // the thread, and the size from which the writer does one itself because
    // the thread has fallen behind. Files of larger pages count the same bytes.
    static constexpr int ASK_PAGES = 1000;
    static constexpr int WRITER_PAGES = 8192;
    static constexpr int COUNTED_PAGE_SIZE = 4096;

    CaskWalCheckpointer() = default;
    ~CaskWalCheckpointer();
    CaskWalCheckpointer(const CaskWalCheckpointer&) = delete;
    CaskWalCheckpointer& operator=(const CaskWalCheckpointer&) = delete;

    // False when the thread cannot be started: the writer then checkpoints
    // by itself, as SQLite does by default.
    bool Start();
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // Installs the commit hook on the writer's connection (in write-ahead
    // mode) and lets the thread work on the file until Detach.
    void Attach(Target& target, sqlite3* writer, const std::string& path, int pageSize = COUNTED_PAGE_SIZE);
    // Waits for a checkpoint of the file under way and closes the thread's
    // connection, so the file can be closed, moved or deleted.
    void Detach(Target& target);

    // Checkpoints done by the thread and by writers that did not wait for it.
    uint64_t GetThreadCheckpoints() const { return m_threadCheckpoints.load(); }
    uint64_t GetWriterCheckpoints() const { return m_writerCheckpoints.load(); }

private:
    static int OnCommit(void* context, sqlite3* writer, const char* schema, int pages);
    void Request(Target& target);
    void Run();
    void Checkpoint(Target& target);

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<Target*> m_queue;
    bool m_stopping = false;
    bool m_running = false;  // under m_queueMutex: commits ask only a running thread
    std::thread m_thread;
    std::atomic<uint64_t> m_threadCheckpoints{0};
    std::atomic<uint64_t> m_writerCheckpoints{0};
};

}  // namespace tvk
