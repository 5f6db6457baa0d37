// A cache file system must survive its process being killed in the middle of
// writing: a child process writes groups to the blob-style file system without
// pause and is killed at a random moment, twenty times over. After every kill
// the file passes SQLite's integrity check and holds every group the child saw
// written, and the next child opens it without throwing it away.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "filesystem_sqlfs_test_support.h"

namespace tvk {
namespace {

using test::Db;

constexpr const char* NAME = "KillCache";
constexpr const char* SUB_FOLDER = "kill";
constexpr int KILLS = 20;

// The content of a group at one version: its key and version, then a pattern
// of both. Sizes run from one to ten pages, so writes touch overflow pages.
std::vector<uint8_t> GroupBytes(uint32_t key, uint32_t version) {
    const size_t size = 8 + (static_cast<size_t>(version) * 2654435761u + key * 40503u) % 40000;
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), &key, 4);
    std::memcpy(bytes.data() + 4, &version, 4);
    for (size_t i = 8; i < size; ++i) bytes[i] = static_cast<uint8_t>(key * 31 + version * 7 + i);
    return bytes;
}

struct Report {
    uint32_t key;
    uint32_t version;
};

// The child: writes new groups and rewrites old ones until it is killed, and
// reports each write once the file system has answered that it is done.
[[noreturn]] void WriteUntilKilled(int reportFd, uint32_t firstKey, uint32_t versionBase, uint32_t seed) {
    auto fs = FileSystem::NewFileSystem(NAME, FileSystem::CACHE_FOLDER, SUB_FOLDER, false);
    std::mt19937 random(seed);
    uint32_t nextKey = firstKey;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (uint32_t n = 0; std::chrono::steady_clock::now() < giveUp; ++n) {
        const uint32_t key = (nextKey == 0 || random() % 3 != 0) ? nextKey++ : random() % nextKey;
        const uint32_t version = versionBase + n;
        const std::vector<uint8_t> content = GroupBytes(key, version);
        filesystem::DataArray data(content.size());
        std::memcpy(data.data(), content.data(), content.size());
        bool done = false;
        fs->WriteFile("group/" + std::to_string(key), std::move(data), false,
                      [&done](const Filename&) { done = true; });
        if (!test::ServiceUntil([&done] { return done; })) break;
        const Report report = {key, version};
        if (write(reportFd, &report, sizeof(report)) != static_cast<ssize_t>(sizeof(report))) break;
    }
    _exit(1);  // never reached while the parent kills in time
}

// Reads the reports that are waiting, up to one wait of waitMS; false at the
// end of the pipe.
bool ReadReports(int fd, std::map<uint32_t, uint32_t>& written, size_t& count, int waitMS) {
    pollfd entry = {fd, POLLIN, 0};
    while (poll(&entry, 1, waitMS) > 0) {
        Report report;
        const ssize_t got = read(fd, &report, sizeof(report));
        if (got != static_cast<ssize_t>(sizeof(report))) return false;
        written[report.key] = report.version;
        ++count;
        waitMS = 0;
    }
    return true;
}

TEST(SqlBlobStyleKill, KilledWritersLeaveAWholeFileWithEverythingCommitted) {
    const std::string path = std::string((SystemPaths::GetCacheFolder() / SUB_FOLDER).c_str()) + "/" + NAME + ".tcache";
    std::random_device device;
    const uint32_t seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::map<uint32_t, uint32_t> written;  // key -> last version reported written
    uint32_t nextKey = 0;
    for (int round = 0; round < KILLS; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(pipeFds[1], nextKey, static_cast<uint32_t>(round) << 20, random());
        }
        close(pipeFds[1]);
        // Once the child is writing, kill it at a random moment.
        size_t reports = 0;
        while (reports < 2 && ReadReports(pipeFds[0], written, reports, 5000)) {
        }
        ASSERT_GE(reports, 2u) << "the child did not start writing";
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 40000);
        while (std::chrono::steady_clock::now() < killAt) ReadReports(pipeFds[0], written, reports, 1);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
        ReadReports(pipeFds[0], written, reports, 0);
        close(pipeFds[0]);
        for (const auto& [key, version] : written) nextKey = std::max(nextKey, key + 1);

        Db db(path);
        ASSERT_TRUE(db.Ok());
        ASSERT_EQ(db.One("PRAGMA integrity_check"), "ok") << "after kill " << round;
        // Every group reported written is there, at that version or a later
        // one the child wrote before it could report it.
        sqlite3_stmt* select = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.Get(), "SELECT DATA FROM cache WHERE KEY = ?", -1, &select, nullptr),
                  SQLITE_OK);
        for (const auto& [key, version] : written) {
            const std::string name = "group/" + std::to_string(key);
            sqlite3_bind_text(select, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(select), SQLITE_ROW) << name << " lost after kill " << round;
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
            const size_t size = static_cast<size_t>(sqlite3_column_bytes(select, 0));
            ASSERT_GE(size, 8u) << name;
            uint32_t storedVersion = 0;
            std::memcpy(&storedVersion, data + 4, 4);
            EXPECT_GE(storedVersion, version) << name << " went back after kill " << round;
            EXPECT_TRUE(std::vector<uint8_t>(data, data + size) == GroupBytes(key, storedVersion))
                << name << " damaged after kill " << round;
            sqlite3_reset(select);
        }
        sqlite3_finalize(select);
    }
    EXPECT_GT(written.size(), static_cast<size_t>(KILLS));
}

}  // namespace
}  // namespace tvk
