// Location and object records: a cache hit and a cache miss of List against
// a plain hash-map lookup of the same ids, decoding a record against a copy
// of its bytes, and a location's scene model built against taken from its
// cache, each in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk::quellmark::configdecoder;
using tvk::cachegen::Bytes;
using tvk::shared_ptr;

constexpr int kIds = 64;

Bytes LocBytes(int i) {
    tvk::cachegen::LocRecord r;
    r.shapedModels = {{{0, 10}, {uint16_t(i), 0}}};
    r.name = "Door";
    r.ops = {std::string("Open"), std::nullopt, std::string("Hidden"), std::nullopt, std::nullopt};
    r.recolour = {{1, 2}};
    r.width = 2;
    r.params = {{9, int32_t(i)}};
    return tvk::cachegen::EncodeLoc(r);
}

Bytes ObjBytes(int i) {
    tvk::cachegen::ObjRecord r;
    r.model = uint16_t(i);
    r.name = "Sword";
    r.spriteZoom = 1200;
    r.iops = {std::string("Wield"), std::nullopt, std::nullopt, std::nullopt, std::string("Drop")};
    r.recolour = {{1, 2}, {3, 4}};
    r.cost = 40;
    r.manWear = std::make_pair(uint16_t(3), uint8_t(0));
    return tvk::cachegen::EncodeObj(r);
}

// The config archive with kIds records of each type, and one model.
struct Fixture {
    Fixture() {
        std::vector<Bytes> locs, objs;
        for (int i = 0; i < kIds; ++i) {
            locs.push_back(LocBytes(i));
            objs.push_back(ObjBytes(i));
        }
        config = std::make_unique<test::ConfigArchive>(
            std::map<int, std::vector<Bytes>>{{LocType::CONFIG_GROUP, locs}, {ObjType::CONFIG_GROUP, objs}});
        models = std::make_unique<test::ModelArchive>(std::map<int, Bytes>{{0, test::TriangleModel()}});
        LocType::Init(config->archive, models->archive, false);
        ObjType::Init(config->archive, models->archive, true, nullptr);
    }
    std::unique_ptr<test::ConfigArchive> config;
    std::unique_ptr<test::ModelArchive> models;
};

Fixture& Archives() {
    // Kept across this subject's runs as its scene: another subject's frame
    // checks at its end that the engine's pools (models, batches) are empty.
    struct Held {
        Fixture fixture;
    };
    Fixture& fixture = tvk::bench::SceneSlot::Acquire<Held>().fixture;
    return fixture;
}

template <class T>
void CompareList(benchmark::State& state, bool hit, shared_ptr<T> (*list)(int), void (*forget)(uint64_t)) {
    Archives();
    std::unordered_map<uint64_t, shared_ptr<T>> map;
    for (int id = 0; id < kIds; ++id) map[uint64_t(id)] = list(id);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int id = 0; id < kIds; ++id) {
                if (!hit) forget(uint64_t(id));
                benchmark::DoNotOptimize(list(id).get());
            }
        },
        [&] {
            // Handed out as List hands them out: a shared pointer each.
            for (int id = 0; id < kIds; ++id) {
                const shared_ptr<T> found = map.find(uint64_t(id))->second;
                benchmark::DoNotOptimize(found.get());
            }
        });
    state.SetLabel(hit ? "hit" : "miss (entry removed, file decoded)");
}

void BM_LocList(benchmark::State& state) {
    CompareList<LocType>(state, state.range(0) == 1, &LocType::List, [](uint64_t id) { LocType::m_recentUse.Remove(id); });
}
BENCHMARK(BM_LocList)->Arg(1)->Arg(0)->UseManualTime();

void BM_ObjList(benchmark::State& state) {
    CompareList<ObjType>(state, state.range(0) == 1, &ObjType::List,
                         [](uint64_t id) { g_objStatics.m_recentUse.Remove(id); });
}
BENCHMARK(BM_ObjList)->Arg(1)->Arg(0)->UseManualTime();

template <class T>
void CompareDecode(benchmark::State& state, const Bytes& bytes) {
    Bytes copy(bytes.size());
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < kIds; ++i) {
                tvk::quellmark::GamePacket packet(bytes);
                T record;
                record.Decode(packet);
                benchmark::DoNotOptimize(record.m_name.size());
            }
        },
        [&] {
            for (int i = 0; i < kIds; ++i) {
                std::memcpy(copy.data(), bytes.data(), bytes.size());
                benchmark::ClobberMemory();
            }
        });
}

void BM_LocDecode(benchmark::State& state) { CompareDecode<LocType>(state, LocBytes(5)); }
BENCHMARK(BM_LocDecode)->UseManualTime();

void BM_ObjDecode(benchmark::State& state) { CompareDecode<ObjType>(state, ObjBytes(5)); }
BENCHMARK(BM_ObjDecode)->UseManualTime();

// Built: the scene model made from the cached base model (copy, turn,
// recolour, light); baseline: the same call answered from the scene cache.
void BM_LocGetModel(benchmark::State& state) {
    Archives();
    const shared_ptr<LocType> loc = LocType::List(0);
    const uint64_t key = loc->SceneModelKey(10, 1);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            LocType::m_mc2.Remove(key);
            benchmark::DoNotOptimize(loc->GetModel(10, 1, 0, 0, 0, 0).get());
        },
        [&] { benchmark::DoNotOptimize(loc->GetModel(10, 1, 0, 0, 0, 0).get()); });
}
BENCHMARK(BM_LocGetModel)->UseManualTime();

}  // namespace
