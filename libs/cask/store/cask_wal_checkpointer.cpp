#include "cask/store/cask_wal_checkpointer.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk {

CaskWalCheckpointer::~CaskWalCheckpointer() { Stop(); }

bool CaskWalCheckpointer::Start() {
    if (m_thread.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = false;
    }
    m_thread = std::thread([this] { Run(); });
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_running = m_thread.joinable();
    return m_running;
}

void CaskWalCheckpointer::Stop() {
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = true;
        m_running = false;
        // Dropped entries may be asked for again once the thread restarts.
        for (Target* target : m_queue) target->m_queued = false;
        m_queue.clear();
    }
    m_queueChanged.notify_all();
    m_thread.join();
}

void CaskWalCheckpointer::Attach(Target& target, sqlite3* writer, const std::string& path, int pageSize) {
    {
        std::lock_guard<std::mutex> lock(target.m_mutex);
        const int scale = std::max(1, pageSize / COUNTED_PAGE_SIZE);
        target.m_askPages = std::max(1, ASK_PAGES / scale);
        target.m_writerPages = std::max(1, WRITER_PAGES / scale);
        target.m_path = path;
        target.m_attached = true;
        target.m_checkpointer = this;
    }
    if (!m_thread.joinable()) return;  // SQLite's own checkpoints stay on
    sqlite3_exec(writer, "PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(writer, &CaskWalCheckpointer::OnCommit, &target);
}

void CaskWalCheckpointer::Detach(Target& target) {
    {
        // A queued entry for the file is dropped, not left to a later file
        // at the same place.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            it = *it == &target ? m_queue.erase(it) : it + 1;
        }
        target.m_queued = false;
    }
    std::lock_guard<std::mutex> lock(target.m_mutex);
    target.m_attached = false;
    if (target.m_connection != nullptr) {
        sqlite3_close(target.m_connection);
        target.m_connection = nullptr;
    }
}

int CaskWalCheckpointer::OnCommit(void* context, sqlite3* writer, const char* schema, int pages) {
    Target& target = *static_cast<Target*>(context);
    if (pages >= target.m_writerPages) {
        // The thread has not kept up: this writer waits for one copy rather
        // than let the log grow without end.
        sqlite3_wal_checkpoint_v2(writer, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        ++target.m_checkpointer->m_writerCheckpoints;
    } else if (pages >= target.m_askPages) {
        target.m_checkpointer->Request(target);
    }
    return SQLITE_OK;
}

void CaskWalCheckpointer::Request(Target& target) {
    if (target.m_queued.exchange(true)) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // The writer's thread must not read the thread object, which Start
        // and Stop change on another thread.
        if (m_stopping || !m_running) {
            target.m_queued = false;
            return;
        }
        m_queue.push_back(&target);
    }
    m_queueChanged.notify_one();
}

void CaskWalCheckpointer::Run() {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    while (true) {
        m_queueChanged.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) return;
        Target* target = m_queue.front();
        m_queue.pop_front();
        target->m_queued = false;
        lock.unlock();
        Checkpoint(*target);
        lock.lock();
    }
}

void CaskWalCheckpointer::Checkpoint(Target& target) {
    std::lock_guard<std::mutex> lock(target.m_mutex);
    if (!target.m_attached) return;
    if (target.m_connection == nullptr) {
        // Never creates the file: one deleted meanwhile stays deleted.
        if (sqlite3_open_v2(target.m_path.c_str(), &target.m_connection, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            LOG_DEBUG("Checkpoint connection to %s: %s", target.m_path.c_str(),
                      target.m_connection != nullptr ? sqlite3_errmsg(target.m_connection) : "no memory");
            sqlite3_close(target.m_connection);
            target.m_connection = nullptr;
            return;
        }
        // The copy syncs the log before and the file after, so that what it
        // moves is on the disk before the log is used again.
        sqlite3_exec(target.m_connection, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    const int rc = sqlite3_wal_checkpoint_v2(target.m_connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy means the writer holds the file for something larger (a vacuum);
    // the next commit asks again. Anything else is the writer's to find.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        LOG_DEBUG("Checkpoint of %s: %s", target.m_path.c_str(), sqlite3_errmsg(target.m_connection));
    }
    ++m_threadCheckpoints;
}

}  // namespace tvk
