/*
 * Tests whether stores keep committed writes when their process is killed. Each store has a
 * RunChild that writes versioned values without end and prints a key and version once that write
 * counts as committed, and a Check that opens the same store afterwards and compares what it reads
 * with those reports. ValueBytes ties the two together: it derives a value's whole content from
 * key and version, so Check can rebuild the expected bytes. CheckValue gives the verdict on a
 * value for all stores. A child must not report early, since each report is a promise that Check
 * enforces.
 */
#include "killtest/kill_stores.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#include "cask/store/cask_disk_cache.h"
#include "hal/filesystem/file_system.h"
#include "hal/paths/system_paths.h"
#include "hal/settings/settings.h"
#include "hal/settings/system_settings.h"
#include "quellmark/torvik3/cask/cask_local_cache.h"

namespace tvk::killtest {

namespace {

constexpr uint32_t KEYS = 2000;  // the keys written, any of them in any round

void Report(uint32_t key, uint32_t version) {
    std::printf("%u %u\n", key, version);
    // The child can be killed at any moment, and text still in the stdio buffer would die with it;
    // flushing hands the line to the system first.
    std::fflush(stdout);
}

// Keys over the whole range, in an order of the round's own seed: each round
// writes new keys and rewrites old ones wherever they are.
class KeyChooser {
public:
    explicit KeyChooser(uint32_t seed) : m_random(seed) {}
    uint32_t Next() { return uint32_t(m_random() % KEYS); }

private:
    std::mt19937 m_random;
};

// Checks one value read back against the version reported committed.
void CheckValue(CheckResult& result, uint32_t key, uint32_t reported, const uint8_t* data, size_t size,
                size_t maxSize) {
    ++result.checked;
    auto fault = [&](uint64_t& counter, const std::string& what) {
        ++counter;
        if (result.examples.size() < 5) result.examples.push_back("key " + std::to_string(key) + ": " + what);
    };
    // Returning the call works because fault returns nothing too. The first fault found ends the
    // check, so a value raises one fault counter at most.
    if (data == nullptr) return fault(result.lost, "missing");
    // The head is the key and the version, four bytes each, and must be there before the copies
    // below read it.
    if (size < 8) return fault(result.garbled, "shorter than its head");
    uint32_t storedKey = 0;
    uint32_t version = 0;
    std::memcpy(&storedKey, data, 4);
    std::memcpy(&version, data + 4, 4);
    if (storedKey != key) return fault(result.garbled, "holds key " + std::to_string(storedKey));
    // Only an older version is a loss. A newer one is fine, as the kill may fall between a commit
    // and its report: with 10 reported, a stored 12 passes.
    if (version < reported) {
        return fault(result.lost, "version " + std::to_string(version) + " below " + std::to_string(reported));
    }
    // The expected bytes are built from the stored version rather than the reported one, so a
    // newer value is still checked in full, its length included.
    if (std::vector<uint8_t>(data, data + size) != ValueBytes(key, version, maxSize)) {
        fault(result.garbled, "bytes of version " + std::to_string(version) + " damaged");
    }
}

// ---- the settings store ----

constexpr size_t SETTINGS_SIZE = 48;

std::string SettingKey(uint32_t key) { return "k" + std::to_string(key); }

// The value's bytes as hexadecimal text: settings hold text.
std::string SettingText(uint32_t key, uint32_t version) {
    static const char* const digits = "0123456789abcdef";
    std::string text;
    // Two characters per byte, high nibble first: 163 becomes a3. A value has at most 47 bytes
    // here, so the text has at most 94 characters.
    for (const uint8_t b : ValueBytes(key, version, SETTINGS_SIZE)) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const auto nibble = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
        out.push_back(uint8_t(nibble(text[i]) << 4 | nibble(text[i + 1])));
    }
    return true;
}

// Services until the store's file system has carried out everything queued
// before: its writes are then committed.
void Drain(Settings& settings) {
    // Both callbacks write to this local by reference, so the function may return only after one
    // has ended the wait. In the success callback only the name --end-- does that; an error ends
    // it too.
    bool answered = false;
    settings.GetFileSystem()->ReadFile(
        "DrainProbe/*", [&](const Filename& name, filesystem::DataArray) { answered = name == "--end--"; },
        [&](const Filename&, int, const char*) { answered = true; });
    while (!answered) {
        FileSystem::Service();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

class SettingsStore final : public Store {
public:
    const char* Name() const override { return "settings"; }
    [[noreturn]] void RunChild(const std::string&, uint32_t firstVersion, uint32_t seed) override {
        // Check opens the settings with the same arguments; a change in one place alone would make
        // it look at another store.
        Settings settings("Kill", "kill", "", Settings::USER, "Config", false);
        settings.WaitForSettingsToBeReady();
        KeyChooser keys(seed);
        // The version never restarts: it runs on across batches, so a later write of a key has a
        // higher version.
        for (uint32_t version = firstVersion;;) {
            std::vector<std::pair<uint32_t, uint32_t>> batch;
            for (int i = 0; i < 16; ++i, ++version) {
                const uint32_t key = keys.Next();
                const std::string text = SettingText(key, version);
                settings.SetStringImpl(SettingKey(key).c_str(), text.c_str(), text.size());
                batch.emplace_back(key, version);
            }
            // Nothing of the batch is reported until the drain is over. A key drawn twice is then
            // reported in writing order, its higher version last.
            Drain(settings);
            for (const auto& [key, v] : batch) Report(key, v);
        }
    }
    CheckResult Check(const std::string&, const std::map<uint32_t, uint32_t>& committed) override {
        CheckResult result;
        Settings settings("Kill", "kill", "", Settings::USER, "Config", false);
        settings.WaitForSettingsToBeReady();
        for (const auto& [key, version] : committed) {
            std::string text;
            std::vector<uint8_t> bytes;
            const bool there = settings.GetValue(text, SettingKey(key).c_str());
            // Text of odd length becomes one byte, which CheckValue counts as garbled; a missing
            // setting passes null and counts as lost.
            if (there && !FromHex(text, bytes)) bytes.assign(1, 0);
            CheckValue(result, key, version, there ? bytes.data() : nullptr, bytes.size(), SETTINGS_SIZE);
        }
        return result;
    }
};

// ---- the blob-style file system ----

constexpr size_t BLOB_SIZE = 20000;
// Keeping up to 64 writes open makes it likely that a kill hits some of them midway.
constexpr int BLOB_IN_FLIGHT = 64;

std::string BlobName(uint32_t key) { return "kill/" + std::to_string(key); }

shared_ptr<FileSystem> OpenBlobs(const std::string& folder) {
    SystemPaths::SetCacheFolder(Filename((folder + "/blobs").c_str()));
    return FileSystem::NewFileSystem("KillBlobs", FileSystem::CACHE_FOLDER, "blob", false);
}

class BlobStore final : public Store {
public:
    const char* Name() const override { return "blob"; }
    [[noreturn]] void RunChild(const std::string& folder, uint32_t firstVersion, uint32_t seed) override {
        const shared_ptr<FileSystem> fs = OpenBlobs(folder);
        KeyChooser keys(seed);
        std::map<uint32_t, uint32_t> writing;
        for (uint32_t version = firstVersion;;) {
            while (writing.size() < size_t(BLOB_IN_FLIGHT)) {
                const uint32_t key = keys.Next();
                // One write per key at a time, so the reports for a key come out in version order.
                if (writing.count(key) != 0) continue;
                const std::vector<uint8_t> bytes = ValueBytes(key, version, BLOB_SIZE);
                filesystem::DataArray data(bytes.size());
                std::memcpy(data.data(), bytes.data(), bytes.size());
                // Entered before the write starts, so the callbacks find the key whenever they
                // run.
                writing[key] = version;
                // Answered once the write has committed.
                fs->WriteFile(
                    BlobName(key), std::move(data), false,
                    [&writing, key, version](const Filename&) {
                        // Only the success callback reports. A failed write just frees the key, so
                        // Check expects nothing of it.
                        Report(key, version);
                        writing.erase(key);
                    },
                    [&writing, key](const Filename&, int, const char*) { writing.erase(key); });
                ++version;
            }
            FileSystem::Service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    CheckResult Check(const std::string& folder, const std::map<uint32_t, uint32_t>& committed) override {
        CheckResult result;
        const shared_ptr<FileSystem> fs = OpenBlobs(folder);
        // Filled from the callbacks; a key that failed or never answered has no entry and is
        // checked as missing.
        std::map<uint32_t, std::vector<uint8_t>> read;
        size_t answered = 0;
        for (const auto& [key, version] : committed) {
            fs->ReadFile(
                BlobName(key),
                [&read, &answered, key = key](const Filename&, filesystem::DataArray bytes) {
                    read[key].assign(bytes.data(), bytes.data() + bytes.size());
                    ++answered;
                },
                [&answered](const Filename&, int, const char*) { ++answered; });
        }
        // Sixty seconds bound the wait, so a store that stops answering yields missing values
        // rather than an endless loop.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answered < committed.size() && std::chrono::steady_clock::now() < limit) {
            FileSystem::Service();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (fs->IsFailed()) ++result.resets;
        for (const auto& [key, version] : committed) {
            const auto found = read.find(key);
            const bool there = found != read.end();
            CheckValue(result, key, version, there ? found->second.data() : nullptr, there ? found->second.size() : 0,
                       BLOB_SIZE);
        }
        return result;
    }
};

// ---- the newer store's disk cache ----

constexpr uint32_t ARCHIVE = 7;
constexpr size_t GROUP_SIZE = 16384;
constexpr size_t MAX_PENDING = 256;
// Every group is stored under one CRC and version, so the check can ask for
// it as an index would; the bytes carry the version the check compares.
constexpr uint32_t STORED_CRC = 1;
constexpr uint32_t STORED_VERSION = 1;

// Keeps what the cache's reads answer.
class NoIndexOwner final : public CaskDiskCacheOwner {
public:
    const CaskIndex* GetDiskCacheIndex(uint32_t) override { return nullptr; }
    bool IsLocalMode() const override { return false; }
    void OnGroupLoaded(int32_t, int32_t group, Packet&& data, uint32_t, uint32_t, const Priority*, bool, bool,
                       bool) override {
        loaded[uint32_t(group)] = std::vector<uint8_t>(data.GetDataPtr(), data.GetDataPtr() + data.GetSize());
    }
    void OnGroupLoadFailed(int32_t, int32_t group, const Priority*, bool) override { failed.insert(uint32_t(group)); }

    std::map<uint32_t, std::vector<uint8_t>> loaded;
    std::set<uint32_t> failed;
};

struct DiskCacheSet {
    CaskArchiveSetSettings set;
    DiskCacheSet() {
        auto* archive = new CaskArchiveSettings(ARCHIVE, &Priority::LOW, 0, false, &EncodeType::NONE, false,
                                                CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
        // Keys are used as group ids, 0 to 1999, so the limit is their number.
        archive->SetGroupIDLimit(KEYS);
        set.Add(*archive);
    }
};

// Rebuilds by hand the path of the cache's file, here cask-7.tcache below the store folder. Check
// opens it directly, so it must agree with the folder name passed to CaskDiskCache.
std::string DiskCacheFile(const std::string& folder) {
    return folder + "/store/cask-" + std::to_string(ARCHIVE) + ".tcache";
}

class DiskCacheStore final : public Store {
public:
    const char* Name() const override { return "disk"; }
    [[noreturn]] void RunChild(const std::string& folder, uint32_t firstVersion, uint32_t seed) override {
        SystemPaths::SetCacheFolder(Filename(folder.c_str()));
        DiskCacheSet archives;
        SystemSettings settings;
        NoIndexOwner owner;
        // Declared after the owner, settings and archives it is given, so it is destroyed before
        // them.
        CaskDiskCache cache(owner, "store", &settings, archives.set);
        KeyChooser keys(seed);
        std::map<uint32_t, uint32_t> pending;  // written, not yet reported present
        for (uint32_t version = firstVersion;;) {
            while (pending.size() < MAX_PENDING) {
                const uint32_t key = keys.Next();
                if (pending.count(key) != 0) continue;
                const std::vector<uint8_t> bytes = ValueBytes(key, version, GROUP_SIZE);
                cache.ProvideGroup(ARCHIVE, int32_t(key), make_shared<Packet>(bytes.data(), bytes.size()), STORED_CRC,
                                   STORED_VERSION, CaskDiskCacheFormat::CLIENT_COMPRESSED);
                pending[key] = version++;
            }
            for (auto it = pending.begin(); it != pending.end();) {
                const CaskDiskCacheFileStatus state = cache.CheckGroup(ARCHIVE, int32_t(it->first));
                // Present means the write landed and can be reported. Missing means it did not:
                // the key is dropped without a report and may be drawn again. In any other state
                // it stays pending for the next pass.
                if (state == CaskDiskCacheFileStatus::STATE_PRESENT) Report(it->first, it->second);
                if (state == CaskDiskCacheFileStatus::STATE_PRESENT || state == CaskDiskCacheFileStatus::STATE_MISSING) {
                    it = pending.erase(it);
                } else {
                    ++it;
                }
            }
            cache.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    CheckResult Check(const std::string& folder, const std::map<uint32_t, uint32_t>& committed) override {
        CheckResult result;
        const std::string path = DiskCacheFile(folder);
        // A missing file counts as a reset only if something was committed; an early kill can come
        // before the file exists.
        if (access(path.c_str(), F_OK) != 0 && !committed.empty()) ++result.resets;
        // A damaged file is one the cache would throw away on open: told
        // apart first (opened for writing, so that a log left by the kill is
        // taken in as the cache's own open would).
        sqlite3* db = nullptr;
        // Opened without the create flag, so a missing file isn't made here and the cache below
        // still finds it missing.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            bool whole = false;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW) {
                // SQLite answers a sound database with the single row ok, so the first row settles
                // it.
                whole = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
            }
            sqlite3_finalize(s);
            if (!whole) {
                ++result.resets;
                result.examples.push_back("the file is damaged: the cache would replace it");
            }
        }
        // Closed whether or not the open succeeded, because SQLite usually hands back a handle on
        // failure too. It also comes before the cache opens the same file.
        sqlite3_close(db);
        // Every value as the client would read it: the cache's own open,
        // checks and reads.
        SystemPaths::SetCacheFolder(Filename(folder.c_str()));
        DiskCacheSet archives;
        SystemSettings settings;
        NoIndexOwner owner;
        {
            CaskDiskCache cache(owner, "store", &settings, archives.set);
            // Gives each group the CRC and version the child stored, so that the reads ask for
            // exactly those entries.
            const CaskIndex index = CaskIndex::CreateDummyIndex(KEYS, STORED_CRC, STORED_VERSION);
            for (const auto& [key, version] : committed) {
                cache.GetGroup(ARCHIVE, int32_t(key), index, CaskDiskCacheFormat::CLIENT_COMPRESSED, &Priority::LOW,
                               false, false);
            }
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (owner.loaded.size() + owner.failed.size() < committed.size() &&
                   std::chrono::steady_clock::now() < limit) {
                cache.Service();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            cache.Shutdown();
        }
        for (const auto& [key, version] : committed) {
            const auto found = owner.loaded.find(key);
            const bool there = found != owner.loaded.end();
            CheckValue(result, key, version, there ? found->second.data() : nullptr, there ? found->second.size() : 0,
                       GROUP_SIZE);
        }
        return result;
    }
};

// ---- the classic sector cache ----

using torvik3Data = quellmark::torvik3::CaskRemoteRequestData;
using quellmark::torvik3::CaskLocalCache;
using quellmark::torvik3::CaskPacket;
using fetch = quellmark::torvik3::CaskFetchPriority;

constexpr size_t CLASSIC_SIZE = 6000;
constexpr size_t IN_FLIGHT = 32;

class ClassicCacheStore final : public Store {
public:
    const char* Name() const override { return "classic"; }
    [[noreturn]] void RunChild(const std::string& folder, uint32_t firstVersion, uint32_t seed) override {
        CaskLocalCache::RequestStack results;
        CaskLocalCache cache(results);
        cache.Initialize(Filename((folder + "/classic").c_str()));
        cache.InitializeArchive(0);
        // Pointers to these records go round between free, the cache and results, so they live in
        // a fixed array; its 32 entries also cap the writes under way.
        std::array<torvik3Data, IN_FLIGHT> records;
        std::vector<torvik3Data*> free;
        for (torvik3Data& r : records) free.push_back(&r);
        std::map<uint32_t, uint32_t> writing;
        // A finished record gives its key but not the version written, so that is kept here by
        // record.
        std::map<torvik3Data*, uint32_t> versions;
        KeyChooser keys(seed);
        for (uint32_t version = firstVersion;;) {
            while (!free.empty()) {
                const uint32_t key = keys.Next();
                if (writing.count(key) != 0) continue;
                torvik3Data& r = *free.back();
                free.pop_back();
                // As the remote loader does: a read that fails its check leaves
                // the old index entry in the record, then the download is
                // handed over to be written.
                r.Reset({0, int32_t(key)}, {fetch::URGENT, 1, 1});
                (void)cache.BlockingFetchFromMainThread(r);
                // The record was just used for a read and is turned into a write: kind, priority
                // and data are replaced before it is handed over.
                r.m_kind = torvik3Data::WRITE;
                r.m_params.m_priority = fetch::PREFETCH;
                const std::vector<uint8_t> bytes = ValueBytes(key, version, CLASSIC_SIZE);
                r.m_data = tvk::make_shared<CaskPacket>(bytes);
                writing[key] = version;
                versions[&r] = version++;
                // From here the record is the cache's to work on and is left alone until results
                // returns it.
                cache.ProvideDataFromNetThread(r);
            }
            cache.MainLogic();  // moves written groups' index entries, then flushes the indexes
            for (torvik3Data* r = results.TakeStack(); r != nullptr;) {
                // Read before the record goes back to the free list, from where it will be reused.
                torvik3Data* next = r->m_next;
                const uint32_t key = uint32_t(r->m_key.m_group);
                // A record may come back without having been written; only written ones are
                // reported, but the key and the record are freed either way.
                if (r->m_written) Report(key, versions[r]);
                writing.erase(key);
                free.push_back(r);
                r = next;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    CheckResult Check(const std::string& folder, const std::map<uint32_t, uint32_t>& committed) override {
        CheckResult result;
        CaskLocalCache::RequestStack results;
        CaskLocalCache cache(results);
        cache.Initialize(Filename((folder + "/classic").c_str()));
        cache.InitializeArchive(0);
        for (const auto& [key, version] : committed) {
            torvik3Data r;
            r.Reset({0, int32_t(key)}, {fetch::URGENT, 0, 0});
            // Any status but ready counts as missing, and the data pointer is then not touched.
            const bool there = cache.BlockingFetchFromMainThread(r) == quellmark::torvik3::StatusReady();
            CheckValue(result, key, version, there ? r.m_data->GetDataPtr() : nullptr,
                       there ? size_t(r.m_data->GetSize()) : 0, CLASSIC_SIZE);
        }
        cache.EndAndJoin();
        return result;
    }
};

}  // namespace

std::vector<uint8_t> ValueBytes(uint32_t key, uint32_t version, size_t maxSize) {
    // The length runs from 8 to maxSize - 1, so maxSize must be above 8. For key 1, version 1 and
    // maxSize 48, (2654435761 + 40503) % 40 is 24, giving 32 bytes. Successive versions of a key
    // can thus differ in length as well as content.
    const size_t size = 8 + (size_t(version) * 2654435761u + key * 40503u) % (maxSize - 8);
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), &key, 4);
    std::memcpy(bytes.data() + 4, &version, 4);
    // Each byte past the head depends on key, version and position, so a mix of two versions can
    // be told from either: for key 1, version 1 the byte at 8 is 31 + 7 + 104 = 142.
    for (size_t i = 8; i < size; ++i) bytes[i] = uint8_t(key * 31 + version * 7 + i * 13);
    return bytes;
}

const std::vector<std::string>& StoreNames() {
    // The same strings appear in FindStore and the Name methods; a new store has to be added to
    // all of them.
    static const std::vector<std::string> names = {"settings", "blob", "disk", "classic"};
    return names;
}

Store* FindStore(const std::string& name) {
    // One instance per store, built on the first call and alive until exit, so the caller must not
    // delete the pointer. An unknown name gives null.
    static SettingsStore settings;
    static BlobStore blob;
    static DiskCacheStore disk;
    static ClassicCacheStore classic;
    if (name == "settings") return &settings;
    if (name == "blob") return &blob;
    if (name == "disk") return &disk;
    if (name == "classic") return &classic;
    return nullptr;
}

}  // namespace tvk::killtest
