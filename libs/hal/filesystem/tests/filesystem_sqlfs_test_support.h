#pragma once
// Helpers of the SQLite file-system and settings tests: a direct SQLite
// connection to look into the database files, a loop that services the file
// systems until an answer has come, a recorder of the callbacks, and a file
// system whose reads wait at a gate so that a test can hold the worker still.
#include <gtest/gtest.h>

#include "wait_for.h"
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_test_folder.h"
#include "hal/filesystem/file_system_sqlite.h"
#include "hal/filesystem/sql_init.h"
#include "hal/thread/fence.h"

namespace tvk::test {

// A connection of the test's own to a database file.
class Db {
public:
    explicit Db(const std::string& path) {
        SQLInit::Initialise();  // the program's set-up first, as in the client
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) Close();
    }
    ~Db() { Close(); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool Ok() const { return m_db != nullptr; }
    sqlite3* Get() const { return m_db; }
    void Close() {
        if (m_db != nullptr) sqlite3_close(m_db);
        m_db = nullptr;
    }
    bool Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }
    // Every row, its columns joined with '|'.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                if (i != 0) row += "|";
                const unsigned char* text = sqlite3_column_text(statement, i);
                row += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }
    std::string One(const std::string& sql) {
        const std::vector<std::string> rows = Rows(sql);
        return rows.empty() ? std::string("<none>") : rows[0];
    }

private:
    sqlite3* m_db = nullptr;
};

// Services every file system until done() holds; false when that did not
// happen within a generous guard (a hang, not a speed check).
inline bool ServiceUntil(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        FileSystem::Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records every callback as one line of text.
struct Recorder {
    std::vector<std::string> calls;

    filesystem::DoneCallback Done() {
        return [this](const Filename& name) { calls.push_back("done " + std::string(name.c_str())); };
    }
    filesystem::ReadCallback Read() {
        return [this](const Filename& name, filesystem::DataArray bytes) {
            calls.push_back("read " + std::string(name.c_str()) + "=" +
                            std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        };
    }
    filesystem::ErrorCallback Error() {
        return [this](const Filename& name, int code, const char*) {
            calls.push_back("error " + std::string(name.c_str()) + " " + std::to_string(code));
        };
    }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

inline filesystem::DataArray Bytes(const std::string& text) {
    filesystem::DataArray data(text.size());
    for (size_t i = 0; i < text.size(); ++i) data[i] = static_cast<uint8_t>(text[i]);
    return data;
}

// Queues a read and services until it has been answered: everything queued
// before it has then been carried out.
inline bool Sync(FileSystem& fs) {
    bool answered = false;
    const Filename probe = fs.IsSettingsStyle() ? Filename("SyncProbe/*") : Filename("sync-probe");
    fs.ReadFile(
        probe,
        [&answered, &fs](const Filename& name, filesystem::DataArray) {
            if (!fs.IsSettingsStyle() || name == "--end--") answered = true;
        },
        [&answered](const Filename&, int, const char*) { answered = true; });
    return ServiceUntil([&] { return answered; });
}

inline std::string UserDatabase(const std::string& subFolder, const std::string& name) {
    return std::string((SystemPaths::GetUserFolder() / subFolder).c_str()) + "/" + name + ".tcache";
}

// The real SQLite kind, except that every read first waits at a gate the test
// opens: while a read waits, the worker is held and later requests stay
// queued. The gate is shared, so that a worker still waiting while the file
// system is being destroyed can be let go safely.
struct ReadGate {
    Fence fence;
    std::atomic<int> readsStarted{0};
};

class GatedFileSystem : public FileSystem_SQLite {
public:
    GatedFileSystem(const Filename& name, int scope, const std::string& subFolder, bool settingsStyle)
        : FileSystem_SQLite(name, scope, subFolder, settingsStyle) {}

    static shared_ptr<FileSystem> Make(const Filename& name, int scope, const std::string& subFolder,
                                       bool settingsStyle) {
        return shared_ptr<FileSystem>(new GatedFileSystem(name, scope, subFolder, settingsStyle));
    }
    static shared_ptr<GatedFileSystem> Create(const char* name, int scope, const std::string& subFolder,
                                              bool settingsStyle) {
        return static_pointer_cast<GatedFileSystem>(
            FileSystem::FindOrCreateFileSystem(name, scope, subFolder, settingsStyle, &GatedFileSystem::Make));
    }

    void ReadFileImpl(filesystem::QueueItem& item) override {
        std::shared_ptr<ReadGate> gate = m_gate;
        ++gate->readsStarted;
        gate->fence.Wait();
        FileSystem_SQLite::ReadFileImpl(item);
    }
    const std::shared_ptr<ReadGate>& Gate() const { return m_gate; }

private:
    std::shared_ptr<ReadGate> m_gate = std::make_shared<ReadGate>();
};

}  // namespace tvk::test
