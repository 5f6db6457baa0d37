#include "quellmark/torvik3/cask/cask_local_cache.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "cachegen/disk_cache_encoder.h"
#include "file_test_folder.h"
#include "full_disk.h"
#include "log_capture.h"
#include "tvl/string/crc32.h"
#include "wait_for.h"

namespace {

using namespace tvk::quellmark::torvik3;
using namespace tvk::cachegen;
using tvk::test::ReadText;
using tvk::test::TempFolder;

Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
}

Bytes FileBytes(const std::string& path) {
    const std::string s = ReadText(path);
    return Bytes(s.begin(), s.end());
}

// A disk cache in a temporary folder with its result stack drained by hand.
struct Cache {
    TempFolder own;
    std::string path;
    LockFreeStack<CaskRemoteRequestData> results;
    CaskLocalCache cache{results};
    std::deque<CaskRemoteRequestData> records;
    // A batch whose wait ran out is still the cache's: it is kept until the
    // cache has ended.
    std::vector<std::deque<CaskRemoteRequestData>> stranded;

    explicit Cache(const std::string& folder = "") : path(folder.empty() ? own.Path() : folder) {
        EXPECT_FALSE(cache.Initialize(tvk::Filename(path)).IsError());
        for (int a = 0; a < 3; ++a) EXPECT_FALSE(cache.InitializeArchive(a).IsError());
    }
    ~Cache() { cache.EndAndJoin(); }

    CaskRemoteRequestData& Record(int archive, int group, int priority = CaskFetchPriority::PREFETCH, uint32_t crc = 0) {
        records.emplace_back();
        records.back().Reset({archive, group}, {priority, crc, crc ? 1 : 0});
        return records.back();
    }
    // Waits until the request comes back through the result stack.
    void WaitFor(CaskRemoteRequestData& r) {
        bool back = false;
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            cache.MainLogic();
            for (CaskRemoteRequestData* x = results.TakeStack(); x; x = x->m_next) back = back || x == &r;
            return back;
        }));
    }
    // Writes a downloaded group as the download thread would.
    CaskRemoteRequestData& Write(int archive, int group, const Bytes& data, bool fromIndex = false) {
        CaskRemoteRequestData& r = Record(archive, group);
        // The index entry of an earlier copy, as a queued read leaves it.
        if (fromIndex && cache.EnqueueRequestFromMainThread(r) == StatusNotLoaded()) WaitFor(r);
        r.m_kind = CaskRemoteRequestData::WRITE;
        r.m_data = tvk::make_shared<CaskPacket>(data);
        cache.ProvideDataFromNetThread(r);
        WaitFor(r);
        return r;
    }
    // Writes groups of one archive as one batch of downloads, as the download
    // thread hands them over between two logic ticks.
    void WriteBatch(int archive, const std::vector<std::pair<int, Bytes>>& groups) {
        std::deque<CaskRemoteRequestData> batch;
        for (const auto& [group, data] : groups) {
            batch.emplace_back();
            CaskRemoteRequestData& r = batch.back();
            r.Reset({archive, group}, {CaskFetchPriority::PREFETCH, 0, 0});
            r.m_kind = CaskRemoteRequestData::WRITE;
            r.m_data = tvk::make_shared<CaskPacket>(data);
            cache.ProvideDataFromNetThread(r);
        }
        std::set<CaskRemoteRequestData*> back;
        const bool done = tvk::test::WaitFor(
            [&] {
                cache.MainLogic();
                for (CaskRemoteRequestData* x = results.TakeStack(); x; x = x->m_next) back.insert(x);
                return back.size() == batch.size();
            },
            std::chrono::seconds(60));
        if (!done) stranded.push_back(std::move(batch));
        ASSERT_TRUE(done);
        for (const CaskRemoteRequestData& r : batch) ASSERT_TRUE(r.m_written);
    }
    // Waits until the disk-cache thread has freed what MainLogic released.
    bool WaitForFree(uint32_t sectors) {
        return tvk::test::WaitFor([&] { return cache.GetDataFile().GetFreeSectorCount() == sectors; });
    }
    CaskStatus ReadNow(int archive, int group, Bytes& out, uint32_t crc = 0) {
        CaskRemoteRequestData& r = Record(archive, group, CaskFetchPriority::URGENT, crc);
        const CaskStatus s = cache.BlockingFetchFromMainThread(r);
        if (s == StatusReady()) out.assign(r.m_data->GetDataPtr(), r.m_data->GetDataPtr() + r.m_data->GetSize());
        return s;
    }
    std::string Data() const { return path + "/main_file_cache.dat2"; }
    std::string Index(int a) const { return path + "/main_file_cache.idx" + std::to_string(a); }
};

TEST(CaskLocalCache, SectorLayoutOfOneAndTwoSectorGroups) {
    Cache c;
    EXPECT_EQ(FileBytes(c.Data()), Bytes(520, 0));  // the zero sector 0
    const Bytes a = Pattern(512, 1), b = Pattern(513, 2);
    EXPECT_TRUE(c.Write(1, 7, a).m_written);
    EXPECT_TRUE(c.Write(2, 300, b).m_written);
    EXPECT_EQ(FileBytes(c.Data()), DataFileImage({SectorChain(1, 7, a, 1), SectorChain(2, 300, b, 2)}));
    // 513 bytes: the second sector holds one byte and 511 zeros.
    const Bytes data = FileBytes(c.Data());
    EXPECT_EQ(data.size(), 520u * 4);
    EXPECT_EQ(Bytes(data.begin() + 3 * 520, data.begin() + 3 * 520 + 8),
              (Bytes{0x01, 0x2C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}));  // group 300, part 1, next 0, archive 2
    EXPECT_EQ(FileBytes(c.Index(1)), [] {
        Bytes e(6 * 7, 0);
        const Bytes entry = IndexEntry(512, 1);
        e.insert(e.end(), entry.begin(), entry.end());
        return e;
    }());
    Bytes out;
    ASSERT_EQ(c.ReadNow(2, 300, out), StatusReady());
    EXPECT_EQ(out, b);
    ASSERT_EQ(c.ReadNow(1, 7, out, tvk::CRC32(a.data(), a.size())), StatusReady());
    EXPECT_EQ(out, a);
}

// On a full disk a downloaded group is not written (it stays in memory
// only): said once with the file and the reason, not once a group; once a
// group has been written, the next failure is said again.
TEST(CaskLocalCache, WritesOnAFullDiskAreSaidOnceAndAgainAfterOneHasWorked) {
    TempFolder own;
    tvk::test::FullDisk disk(own / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    Cache c(disk.Path());
    const std::string said = "to " + c.Data() + ": No space left on device";
    tvk::test::LogCapture log;
    ASSERT_TRUE(disk.Fill());
    // What is left of the data file's last page may still take a group.
    int failed = 0;
    for (int g = 0; g < 12; ++g) failed += c.Write(0, g, Pattern(3000, uint8_t(g))).m_written ? 0 : 1;
    EXPECT_GE(failed, 10);
    EXPECT_EQ(log.Count("[ERROR]["), 1u);
    EXPECT_EQ(log.Count(said), 1u);

    disk.Free();
    EXPECT_TRUE(c.Write(0, 20, Pattern(3000, 20)).m_written);
    Bytes out;
    ASSERT_EQ(c.ReadNow(0, 20, out), StatusReady());
    EXPECT_EQ(out, Pattern(3000, 20));
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(c.Write(0, 21, Pattern(3000, 21)).m_written);
    EXPECT_EQ(log.Count(said), 2u);
}

TEST(CaskLocalCache, ARewriteGoesToNewSectorsAndTheOldChainStaysWhole) {
    Cache c;
    const Bytes big = Pattern(1300, 3), small = Pattern(100, 4), other = Pattern(10, 5);
    c.Write(0, 1, big);    // sectors 1, 2, 3
    c.Write(0, 2, other);  // sector 4
    const Bytes before = FileBytes(c.Data());
    c.Write(0, 1, small, true);
    const Bytes after = FileBytes(c.Data());
    // Appended at sector 5; the old chain is left as it was.
    ASSERT_EQ(after.size(), 520u * 6);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 5 * 520), before);
    EXPECT_EQ(Bytes(after.begin() + 5 * 520, after.end()), SectorChain(0, 1, small, 5));
    const Bytes index = FileBytes(c.Index(0));
    ASSERT_EQ(index.size(), 18u);  // groups 1 and 2
    EXPECT_EQ(Bytes(index.begin() + 6, index.begin() + 12), IndexEntry(100, 5));
    Bytes out;
    ASSERT_EQ(c.ReadNow(0, 1, out), StatusReady());
    EXPECT_EQ(out, small);
    ASSERT_EQ(c.ReadNow(0, 2, out), StatusReady());
    EXPECT_EQ(out, other);
}

TEST(CaskLocalCache, ARewrittenGroupsOldSectorsAreTakenByTheNextWrite) {
    Cache c;
    const Bytes big = Pattern(1300, 3), small = Pattern(100, 4), other = Pattern(10, 5), next = Pattern(900, 6);
    c.Write(0, 1, big);    // sectors 1, 2, 3
    c.Write(0, 2, other);  // sector 4
    c.Write(0, 1, small, true);  // sector 5; 1 to 3 are free once its entry is on disk
    ASSERT_TRUE(c.WaitForFree(3));
    c.Write(0, 3, next);  // the lowest free sectors, 1 and 2
    const Bytes data = FileBytes(c.Data());
    ASSERT_EQ(data.size(), 520u * 6);  // no sector added
    EXPECT_EQ(Bytes(data.begin() + 520, data.begin() + 3 * 520), SectorChain(0, 3, next, 1));
    EXPECT_EQ(c.cache.GetDataFile().GetFreeSectorCount(), 1u);
    Bytes out;
    for (const auto& [group, bytes] : {std::pair{1, small}, {2, other}, {3, next}}) {
        ASSERT_EQ(c.ReadNow(0, group, out), StatusReady()) << group;
        EXPECT_EQ(out, bytes) << group;
    }
    // A chain may run over sectors that are not side by side: a group of
    // three sectors takes free sector 3, then two new ones.
    const Bytes three = Pattern(1100, 7);
    c.Write(1, 9, three);
    EXPECT_EQ(FileBytes(c.Data()).size(), 520u * 8);
    ASSERT_EQ(c.ReadNow(1, 9, out), StatusReady());
    EXPECT_EQ(out, three);
}

TEST(CaskLocalCache, TheIndexRebuildFindsTheFreeSectorsOfAnEarlierRun) {
    TempFolder dir;
    {
        Cache c(dir.Path());
        c.Write(0, 1, Pattern(1300, 3));  // sectors 1, 2, 3
        c.Write(0, 2, Pattern(10, 5));    // sector 4
        c.Write(0, 1, Pattern(100, 4), true);  // sector 5
    }
    Cache c(dir.Path());
    EXPECT_EQ(c.cache.GetDataFile().GetRebuild().usedSectors, 2u);
    EXPECT_EQ(c.cache.GetDataFile().GetFreeSectorCount(), 3u);
    EXPECT_FALSE(c.cache.GetDataFile().GetRebuild().compacted);  // too little to bother
    const Bytes next = Pattern(1500, 8);
    c.Write(2, 7, next);
    const Bytes data = FileBytes(c.Data());
    ASSERT_EQ(data.size(), 520u * 6);
    EXPECT_EQ(Bytes(data.begin() + 520, data.begin() + 4 * 520), SectorChain(2, 7, next, 1));
}

TEST(CaskLocalCache, TenThousandRewritesOfTwoHundredGroupsKeepTheFileWithinTwiceTheirSize) {
    TempFolder dir;
    std::vector<Bytes> stored(200);
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    {
        Cache c(dir.Path());
        for (int round = 0; round < 50; ++round) {
            for (int first = 0; first < 200; first += 20) {
                std::vector<std::pair<int, Bytes>> batch;
                for (int group = first; group < first + 20; ++group) {
                    stored[size_t(group)] = Pattern(1 + next() % 20000, uint8_t(next()));
                    batch.emplace_back(group, stored[size_t(group)]);
                }
                ASSERT_NO_FATAL_FAILURE(c.WriteBatch(1, batch));
            }
        }
        uint64_t held = 0;
        for (const Bytes& b : stored) held += b.size();
        const uint64_t file = FileBytes(c.Data()).size();
        EXPECT_LE(file, 2 * held) << "held " << held;
        // The measure itself, for the test's XML report.
        RecordProperty("held_bytes", std::to_string(held));
        RecordProperty("file_bytes", std::to_string(file));
    }
    // Every group reads back as last written, after a reopen too.
    Cache c(dir.Path());
    Bytes out;
    for (int group = 0; group < 200; ++group) {
        const Bytes& want = stored[size_t(group)];
        ASSERT_EQ(c.ReadNow(1, group, out, tvk::CRC32(want.data(), want.size())), StatusReady()) << group;
        EXPECT_EQ(out, want) << group;
    }
}

TEST(CaskLocalCache, ReopeningCompactsAFileWhoseFreeSpacePassesAQuarterAndKeepsEveryGroup) {
    TempFolder dir;
    std::vector<Bytes> stored;
    {
        Cache c(dir.Path());
        std::vector<std::pair<int, Bytes>> batch;
        for (int group = 0; group < 100; ++group) batch.emplace_back(group, Pattern(5000, uint8_t(group)));
        ASSERT_NO_FATAL_FAILURE(c.WriteBatch(2, batch));  // 10 sectors each
        // Two groups of the master index's archive, so index entries of two
        // files move.
        c.Write(255, 2, Pattern(700, 1));
        batch.clear();
        for (int group = 0; group < 100; ++group) {
            stored.push_back(Pattern(600 + size_t(group), uint8_t(group + 1)));
            batch.emplace_back(group, stored.back());
        }
        ASSERT_NO_FATAL_FAILURE(c.WriteBatch(2, batch));  // 2 sectors each, at the end of the file
        c.Write(255, 3, Pattern(600, 2));
    }
    const uint64_t before = FileBytes(dir / "main_file_cache.dat2").size();
    ASSERT_GE(before, 520u * 1200);
    {
        Cache c(dir.Path());
        const CaskSectorSpace::RebuildResult& rebuild = c.cache.GetDataFile().GetRebuild();
        EXPECT_TRUE(rebuild.compacted);
        EXPECT_EQ(rebuild.usedSectors, 204u);
        EXPECT_GT(rebuild.movedSectors, 0u);
        EXPECT_EQ(c.cache.GetDataFile().GetFreeSectorCount(), 0u);
        EXPECT_EQ(FileBytes(c.Data()).size(), 520u * 205);
        // The open that compacted reads the moved entries too.
        Bytes out;
        ASSERT_EQ(c.ReadNow(255, 2, out), StatusReady());
        EXPECT_EQ(out, Pattern(700, 1));
        ASSERT_EQ(c.ReadNow(2, 99, out), StatusReady());
        EXPECT_EQ(out, stored[99]);
    }
    // The same reader finds every group on its moved sectors, and a further
    // open has nothing to compact.
    Cache c(dir.Path());
    EXPECT_FALSE(c.cache.GetDataFile().GetRebuild().compacted);
    Bytes out;
    for (int group = 0; group < 100; ++group) {
        const Bytes& want = stored[size_t(group)];
        ASSERT_EQ(c.ReadNow(2, group, out, tvk::CRC32(want.data(), want.size())), StatusReady()) << group;
        EXPECT_EQ(out, want) << group;
    }
    ASSERT_EQ(c.ReadNow(255, 2, out), StatusReady());
    EXPECT_EQ(out, Pattern(700, 1));
    ASSERT_EQ(c.ReadNow(255, 3, out), StatusReady());
    EXPECT_EQ(out, Pattern(600, 2));
}

TEST(CaskLocalCache, AGroupWrittenButNotYetIndexedReadsAsTheOldOneWhole) {
    // What a kill between the group's sectors and its index entry leaves.
    TempFolder dir;
    const Bytes old = Pattern(1300, 3), fresh = Pattern(1200, 8);
    Cache c(dir.Path());
    c.Write(0, 1, old);  // sectors 1, 2, 3
    CaskRemoteRequestData& r = c.Record(0, 1);
    ASSERT_EQ(c.cache.EnqueueRequestFromMainThread(r), StatusNotLoaded());
    c.WaitFor(r);
    r.m_kind = CaskRemoteRequestData::WRITE;
    r.m_data = tvk::make_shared<CaskPacket>(fresh);
    c.cache.ProvideDataFromNetThread(r);
    // The disk-cache thread writes the sectors; the index is not told yet
    // (that is MainLogic's, which is not called).
    const Bytes chain = SectorChain(0, 1, fresh, 4);
    EXPECT_TRUE(tvk::test::WaitFor([&] {
        const Bytes data = FileBytes(c.Data());
        return data.size() == 520u * 7 && Bytes(data.begin() + 4 * 520, data.end()) == chain;
    }));
    Cache reader(dir.Path());
    Bytes out;
    ASSERT_EQ(reader.ReadNow(0, 1, out, tvk::CRC32(old.data(), old.size())), StatusReady());
    EXPECT_EQ(out, old);
    c.WaitFor(r);  // the index entry moves now
    Cache later(dir.Path());
    ASSERT_EQ(later.ReadNow(0, 1, out, tvk::CRC32(fresh.data(), fresh.size())), StatusReady());
    EXPECT_EQ(out, fresh);
}

TEST(CaskLocalCache, WhatIsNeverStored) {
    Cache c;
    Bytes out;
    EXPECT_EQ(c.ReadNow(1, 5, out), StatusMissing());  // index file shorter than 6 x 5
    CaskRemoteRequestData& master = c.Record(255, 255);
    EXPECT_EQ(c.cache.EnqueueRequestFromMainThread(master), StatusMissing());
    // A downloaded master index goes straight to the results.
    master.m_kind = CaskRemoteRequestData::WRITE;
    master.m_data = tvk::make_shared<CaskPacket>(Pattern(13, 1));
    c.cache.ProvideDataFromNetThread(master);
    EXPECT_EQ(c.results.TakeStack(), &master);
    // Group 65535 is written but never read back.
    c.Write(1, 65535, Pattern(4, 1));
    EXPECT_EQ(c.ReadNow(1, 65535, out), StatusMissing());
    // An archive whose index file is not open reads nothing.
    EXPECT_EQ(c.ReadNow(9, 1, out), StatusMissing());
}

TEST(CaskLocalCache, QueuedReadsComeBackWithTheirResult) {
    Cache c;
    const Bytes g = Pattern(700, 9);
    c.Write(2, 3, g);
    CaskRemoteRequestData& r = c.Record(2, 3, CaskFetchPriority::PREFETCH, tvk::CRC32(g.data(), g.size()));
    EXPECT_EQ(c.cache.EnqueueRequestFromMainThread(r), StatusNotLoaded());
    c.WaitFor(r);
    EXPECT_FALSE(r.m_error.IsError());
    EXPECT_EQ(Bytes(r.m_data->GetDataPtr(), r.m_data->GetDataPtr() + r.m_data->GetSize()), g);
    // A CRC mismatch is a failed read (error 5).
    CaskRemoteRequestData& bad = c.Record(2, 3, CaskFetchPriority::PREFETCH, 12345);
    EXPECT_EQ(c.cache.EnqueueRequestFromMainThread(bad), StatusNotLoaded());
    c.WaitFor(bad);
    EXPECT_EQ(bad.m_error.GetCode(), 5);
    // Invalidated keys are not read until a new copy is written.
    c.cache.InvalidateFromMainThread({2, 3});
    Bytes out;
    EXPECT_EQ(c.ReadNow(2, 3, out), StatusMissing());
    c.Write(2, 3, g, true);
    EXPECT_EQ(c.ReadNow(2, 3, out), StatusReady());
}

TEST(CaskLocalCache, CorruptChainsAreMissingAndRepairedByTheNextWrite) {
    struct Case {
        const char* name;
        uint32_t sectorOfNext;  // which sector's next field to damage
        uint32_t next;
    };
    const Case cases[] = {
        {"chain loops back to its first sector", 2, 1},
        {"chain points outside the file", 1, 5000},
        {"chain ends early", 1, 0},
    };
    for (const Case& k : cases) {
        const Bytes g = Pattern(1500, 1);
        TempFolder dir;
        {
            Cache c(dir.Path());
            c.Write(1, 4, g);
        }
        // Damage the stored chain on disk.
        const std::string dataPath = dir / "main_file_cache.dat2";
        Bytes data = FileBytes(dataPath);
        data[k.sectorOfNext * 520 + 4] = uint8_t(k.next >> 16);
        data[k.sectorOfNext * 520 + 5] = uint8_t(k.next >> 8);
        data[k.sectorOfNext * 520 + 6] = uint8_t(k.next);
        ASSERT_TRUE(tvk::test::WriteText(dataPath, std::string(data.begin(), data.end())));

        Cache c(dir.Path());
        Bytes out;
        EXPECT_EQ(c.ReadNow(1, 4, out), StatusMissing()) << k.name;
        CaskRemoteRequestData& queued = c.Record(1, 4);
        EXPECT_EQ(c.cache.EnqueueRequestFromMainThread(queued), StatusNotLoaded()) << k.name;
        c.WaitFor(queued);
        EXPECT_EQ(queued.m_error.GetCode(), 5) << k.name;
        // The next download is stored again and reads back.
        EXPECT_TRUE(c.Write(1, 4, g, true).m_written) << k.name;
        ASSERT_EQ(c.ReadNow(1, 4, out), StatusReady()) << k.name;
        EXPECT_EQ(out, g) << k.name;
    }
}

TEST(CaskLocalCache, NoFolderMeansNoCache) {
    LockFreeStack<CaskRemoteRequestData> results;
    CaskLocalCache cache(results);
    EXPECT_FALSE(cache.Initialize(tvk::Filename()).IsError());
    CaskRemoteRequestData r;
    r.Reset({1, 1}, {});
    EXPECT_EQ(cache.EnqueueRequestFromMainThread(r), StatusMissing());
    EXPECT_FALSE(cache.QueueFlushToDisk());
    r.m_kind = CaskRemoteRequestData::WRITE;
    cache.ProvideDataFromNetThread(r);
    EXPECT_EQ(results.TakeStack(), &r);
    cache.EndAndJoin();
}

TEST(CaskLocalCache, FlushRecordClearsItsPendingFlag) {
    Cache c;
    EXPECT_TRUE(c.cache.QueueFlushToDisk());
    EXPECT_FALSE(c.cache.QueueFlushToDisk());  // still pending
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        c.cache.MainLogic();
        return c.cache.QueueFlushToDisk();
    }));
}

}  // namespace
