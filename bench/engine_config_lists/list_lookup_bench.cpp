// Record lookups through the engine's type lists against a plain hash map of
// the same records: a hit (the record in the list's cache) and a miss (an id
// the archive does not hold), for locations, map-square icons and map
// elements, the lists the world map and the scene ask most.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/tests/scripted_store.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int32_t kRecords = 64;
constexpr int32_t kAbsent = 1 << 20;

// A store with kRecords empty records of the type's archive and group, and
// the list over it with every record looked up once (cached). The current
// scene ends before its archive table is made (one a process).
template <class List, class T, class... Extra>
struct Fixture : tvk::bench::EndsCurrentScene {
    Fixture(Extra... extra) {
        CaskArchive::Initialise(nullptr);
        store = std::make_unique<tvk::test::ScriptedStore>();
        store->highestArchive = CaskConstants::NUM_FIXED_ARCHIVES - 1;
        const uint32_t archive = T::GetArchive()->GetArchiveID();
        const uint32_t bits = T::GetConfigGroup()->GetGroupBitSize();
        const uint32_t group = bits == 0 ? T::GetConfigGroup()->GetGroupID() : 0;
        std::vector<uint32_t> ids;
        std::vector<cachegen::Bytes> files;
        for (int32_t i = 0; i < kRecords; ++i) {
            ids.push_back(uint32_t(i));
            files.push_back({0});
        }
        store->layouts[archive].groups = {tvk::test::IndexGroup(group, ids)};
        store->groups[archive << 24 | group] = tvk::test::StoredGroup(files);
        store->Start(*CaskArchive::CASK_ARCHIVESET);
        store->WaitForIndex(*T::GetArchive());
        list = std::make_unique<List>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, *store->provider,
                                      extra...);
        for (int32_t i = 0; i < kRecords; ++i) {
            tvk::test::WaitFor([&] {
                store->Frame();
                return list->List(i) != nullptr;
            });
            plain[i] = list->List(i);
        }
    }
    ~Fixture() {
        list.reset();
        store.reset();
        CaskArchive::Destroy();
    }
    std::unique_ptr<tvk::test::ScriptedStore> store;
    std::unique_ptr<List> list;
    std::unordered_map<int32_t, shared_ptr<T>> plain;
};

template <class List, class T, class... Extra>
void HitAgainstHashMap(benchmark::State& state, Extra... extra) {
    Fixture<List, T, Extra...> f(extra...);
    int32_t id = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(f.list->List(id = (id + 7) % kRecords).get()); },
        [&] { benchmark::DoNotOptimize(f.plain.find(id = (id + 7) % kRecords)->second.get()); });
}

template <class List, class T, class... Extra>
void MissAgainstHashMap(benchmark::State& state, Extra... extra) {
    Fixture<List, T, Extra...> f(extra...);
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(f.list->List(kAbsent).get()); },
        [&] { benchmark::DoNotOptimize(f.plain.find(kAbsent) == f.plain.end()); });
}

void BM_LocationHitAgainstHashMap(benchmark::State& s) { HitAgainstHashMap<LocTypeList, LocType>(s, true); }
void BM_LocationMissAgainstHashMap(benchmark::State& s) { MissAgainstHashMap<LocTypeList, LocType>(s, true); }
void BM_IconHitAgainstHashMap(benchmark::State& s) { HitAgainstHashMap<MSITypeList, MSIType>(s); }
void BM_IconMissAgainstHashMap(benchmark::State& s) { MissAgainstHashMap<MSITypeList, MSIType>(s); }
void BM_MapElementHitAgainstHashMap(benchmark::State& s) { HitAgainstHashMap<MapElementTypeList, MapElementType>(s); }
void BM_MapElementMissAgainstHashMap(benchmark::State& s) {
    MissAgainstHashMap<MapElementTypeList, MapElementType>(s);
}
BENCHMARK(BM_LocationHitAgainstHashMap);
BENCHMARK(BM_LocationMissAgainstHashMap);
BENCHMARK(BM_IconHitAgainstHashMap);
BENCHMARK(BM_IconMissAgainstHashMap);
BENCHMARK(BM_MapElementHitAgainstHashMap);
BENCHMARK(BM_MapElementMissAgainstHashMap);

}  // namespace
