// The engine's config type lists, each against a baseline in the same run:
// - a hit of each container (on demand, preload-packed, load-all) over 1k
//   and 100k ids against std::unordered_map::find of the same records, with
//   the heap allocations of a hit (there must be none);
// - an on-demand miss (fetch, decode, store) against decoding its bytes alone;
// - CacheClean(2000) over 31 full lists just used, against reading the use
//   count of every entry they hold;
// - the preload of 50k records by a load-all list against a plain decode
//   loop of the same bytes, with the bytes their records take;
// - a record from its pool and back on one and four threads against
//   make_shared and release.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "game/marrow5/config/base_template_config_type_list.h"
#include "game/marrow5/config/tests/scripted_store.h"
#include "heap/heap_allocator_proxy.h"
#include "log_capture.h"
#include "support/baseline.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/pool_debug.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;
using cachegen::Bytes;

// A record of a few fields, as most config records are.
class BenchRecord final : public ConfigType<BenchRecord> {
public:
    using Pool = MakeSharedPool<BenchRecord, 1024>;
    BenchRecord(BaseConfigTypeList* list, int32_t id) : ConfigType<BenchRecord>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override {
        if (opcode == 1) m_value = packet.g4s();
        if (opcode == 2) m_name = packet.gStringCP1252ToUTF8(false);
        if (opcode == 3) m_flag = true;
        return &DataStatus::READY;
    }
    void PostDecode() override {}
    int32_t m_value = -1;
    std::string m_name;
    bool m_flag = false;
};
using BenchList = BaseTemplateConfigTypeList<BenchRecord>;

Bytes RecordBytes(uint32_t id) {
    Bytes b = {1, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id), 2, 'g', 'u', 'a', 'r', 'd', 0, 3};
    b.push_back(0);
    return b;
}

// The NPC archive (7 file-id bits) with n records in groups of 128 files, so
// that a file's fetch unpacks a small group.
class Store {
public:
    static constexpr uint32_t kArchive = 18;
    static constexpr uint32_t kBits = 7;

    explicit Store(uint32_t n) {
        for (uint32_t group = 0; group << kBits < n; ++group) {
            std::vector<uint32_t> files;
            std::vector<Bytes> records;
            for (uint32_t id = group << kBits; id < n && files.size() < (1u << kBits); ++id) {
                files.push_back(id & ((1u << kBits) - 1));
                records.push_back(RecordBytes(id));
            }
            m_store.layouts[kArchive].groups.push_back(test::IndexGroup(group, files));
            m_store.groups[kArchive << 24 | group] = records.size() == 1 ? records[0] : test::StoredGroup(records);
        }
        m_store.highestArchive = kArchive;
        // The set owns the settings.
        m_archive = new CaskArchiveSettings(kArchive, &Priority::HIGH, 1, false, &EncodeType::NONE, false,
                                            CaskDiskCacheFormat::CLIENT_COMPRESSED, nullptr);
        m_set.Add(*m_archive);
        m_store.Start(m_set);
        m_store.WaitForIndex(*m_archive);
    }
    std::unique_ptr<BenchList> Make(configtype::ConfigTypeListContainerStrategy strategy, uint32_t lruSize) {
        return std::make_unique<BenchList>(strategy, &ModeGame::QUELLMARK, &Language::EN, *m_store.provider,
                                           *m_archive, CaskConfigGroup::NPCTYPE, lruSize);
    }
    // Steps the store until the list has loaded and holds record 0 .. n - 1.
    bool Fill(BenchList& list, uint32_t n) {
        return test::WaitFor(
            [&] {
                m_store.Frame();
                if (list.LoadList() != &DataStatus::READY) return false;
                // Every id asked for each time, so that every group is asked for.
                bool all = true;
                for (uint32_t id = 0; id < n; ++id) all = list.List(int(id)) != nullptr && all;
                return all;
            },
            std::chrono::seconds(60));
    }

private:
    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    test::ScriptedStore m_store;
};

void BM_ListHit(benchmark::State& state) {
    const auto strategy = configtype::ConfigTypeListContainerStrategy(state.range(0));
    const uint32_t n = uint32_t(state.range(1));
    test::LogCapture quiet;
    Store store(n);
    auto list = store.Make(strategy, n);
    if (!store.Fill(*list, n)) {
        tvk::bench::SkipRun(state, "the records did not load");
        return;
    }
    std::unordered_map<int, shared_ptr<BenchRecord>> plain;
    for (uint32_t id = 0; id < n; ++id) plain.emplace(int(id), list->List(int(id)));
    // A stride through the ids, so that neither side walks memory in order.
    const uint32_t stride = 7919;
    uint32_t pathId = 0;
    uint32_t baselineId = 0;
    const uint64_t before = HeapAllocatorMonitorProxy::GetAllocationCount();
    for (uint32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(list->List(int(i * stride % n)).get());
    const uint64_t allocations = HeapAllocatorMonitorProxy::GetAllocationCount() - before;
    bench::CompareWithBaseline(
        state,
        [&] {
            pathId = (pathId + stride) % n;
            benchmark::DoNotOptimize(list->List(int(pathId)).get());
        },
        [&] {
            baselineId = (baselineId + stride) % n;
            benchmark::DoNotOptimize(plain.find(int(baselineId))->second.get());
        });
    state.counters["allocations_per_hit"] = double(allocations) / double(n);
}
BENCHMARK(BM_ListHit)
    ->ArgNames({"strategy", "ids"})
    ->Args({configtype::NO_PRELOAD, 1000})
    ->Args({configtype::NO_PRELOAD, 100000})
    ->Args({configtype::PRELOAD_PACKED, 1000})
    ->Args({configtype::PRELOAD_PACKED, 100000})
    ->Args({configtype::PRELOAD_ALL, 1000})
    ->Args({configtype::PRELOAD_ALL, 100000});

// Ids cycling through 1000 files behind a cache of 64: every lookup misses.
void BM_OnDemandMiss(benchmark::State& state) {
    constexpr uint32_t kIds = 1000;
    test::LogCapture quiet;
    Store store(kIds);
    auto list = store.Make(configtype::NO_PRELOAD, 64);
    if (!store.Fill(*list, 1)) {
        tvk::bench::SkipRun(state, "the records did not load");
        return;
    }
    std::vector<Bytes> bytes(kIds);
    for (uint32_t id = 0; id < kIds; ++id) bytes[id] = RecordBytes(id);
    uint32_t pathId = 0;
    uint32_t baselineId = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            pathId = (pathId + 1) % kIds;
            benchmark::DoNotOptimize(list->List(int(pathId)).get());
        },
        [&] {
            baselineId = (baselineId + 1) % kIds;
            BenchRecord record(nullptr, int32_t(baselineId));
            Packet packet(bytes[baselineId].data(), bytes[baselineId].size());
            record.Decode(packet);
            benchmark::DoNotOptimize(record.m_value);
        });
    state.counters["misses"] = double(list->GetDebugStats().misses);
}
BENCHMARK(BM_OnDemandMiss);

// The record-cache sizes of the 31 lists (the world-area list loads all and
// keeps no cache: 0 here, as its cache has no records to clean).
constexpr uint32_t kListSizes[] = {128, 32,  128, 32,  256, 128, 128, 368, 640, 256, 256, 128, 4,   32,  64, 64,
                                   256, 32,  600, 4,   128, 32,  128, 512, 32,  16,  64,  0,   256, 128, 128};

void BM_CacheClean2000(benchmark::State& state) {
    test::LogCapture quiet;
    Store store(640);
    std::vector<std::unique_ptr<BenchList>> lists;
    for (uint32_t size : kListSizes) {
        lists.push_back(store.Make(configtype::NO_PRELOAD, size));
        // Full: as many records as the cache holds (the unbounded one 600).
        if (!store.Fill(*lists.back(), size)) {
            tvk::bench::SkipRun(state, "the records did not load");
            return;
        }
    }
    // What the baseline reads: every entry the lists hold, as its cache does.
    std::vector<shared_ptr<BenchRecord>> entries;
    for (size_t l = 0; l < lists.size(); ++l) {
        for (uint32_t id = 0; id < kListSizes[l]; ++id) entries.push_back(lists[l]->List(int(id)));
    }
    bench::CompareWithBaseline(
        state,
        [&] {
            for (auto& list : lists) list->CacheClean(2000);
        },
        [&] {
            long uses = 0;
            for (const auto& entry : entries) uses += entry.use_count();
            benchmark::DoNotOptimize(uses);
        });
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(BM_CacheClean2000);

// A fresh load-all list over 50k records a round, the group already in the
// store's memory, against decoding the same bytes into a plain array.
void BM_Preload50k(benchmark::State& state) {
    constexpr uint32_t kRecords = 50000;
    test::LogCapture quiet;
    Store store(kRecords);
    {
        auto warm = store.Make(configtype::PRELOAD_ALL, 64);
        if (!store.Fill(*warm, 1)) {
            tvk::bench::SkipRun(state, "the records did not load");
            return;
        }
    }
    std::vector<Bytes> bytes(kRecords);
    for (uint32_t id = 0; id < kRecords; ++id) bytes[id] = RecordBytes(id);
    uint64_t poolBytes = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            auto list = store.Make(configtype::PRELOAD_ALL, 64);
            while (list->LoadList() != &DataStatus::READY) {
            }
            shareduniquedebug::SharedPoolInfo info;
            BenchRecord::Pool::GetSharedPoolInfo(info);
            poolBytes = std::max<uint64_t>(poolBytes, info.m_capacityBytes);
        },
        [&] {
            std::vector<shared_ptr<BenchRecord>> records(kRecords);
            for (uint32_t id = 0; id < kRecords; ++id) {
                records[id] = make_shared<BenchRecord>(nullptr, int32_t(id));
                Packet packet(bytes[id].data(), bytes[id].size());
                records[id]->Decode(packet);
            }
            benchmark::DoNotOptimize(records.data());
        },
        bench::RoundClock::Wall);
    // The records' pool at its largest and the list's array; the plain loop
    // takes one heap block a record and its array.
    state.counters["pool_bytes"] = double(poolBytes);
    state.counters["array_bytes"] = double(kRecords * sizeof(shared_ptr<BenchRecord>));
    state.counters["record_bytes"] = double(sizeof(BenchRecord));
}
BENCHMARK(BM_Preload50k)->Unit(benchmark::kMillisecond);

void BM_PoolRecord(benchmark::State& state) {
    bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(MakeRecord<BenchRecord>(nullptr, 1).get()); },
        [&] { benchmark::DoNotOptimize(make_shared<BenchRecord>(nullptr, 1).get()); });
}
BENCHMARK(BM_PoolRecord)->Threads(1)->Threads(4);

}  // namespace
