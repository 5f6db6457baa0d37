// The map build of a whole area: four map squares of ground (every tile an
// underlay, overlays and height changes here and there) and of locations
// (walls, scene objects and ground decorations on a tenth of the tiles) read
// into the builder, then FinishBuild (light, blend, grounds handed to the
// world, layers, shared normals, bridges, occluders) on 4 x 104 x 104 tiles.
// Baselines: the build without FinishBuild's sliding sums is not separable,
// so the blend is measured as FinishBuild against a naive 10 x 10 sum per
// tile of the same four levels (only the sums, nothing handed to the world).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/floor_record_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "math/random/random.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk::quellmark;
using CB = ClientBuild;
using tvk::cachegen::Bytes;
namespace cfg = configdecoder;

struct Fixture {
    Fixture() {
        std::vector<tvk::cachegen::UnderlayRecord> underlays(4);
        const uint32_t colours[4] = {0x20A040, 0x608030, 0xA09060, 0x3050E0};
        for (int i = 0; i < 4; ++i) underlays[size_t(i)].rgb = colours[i];
        std::vector<tvk::cachegen::OverlayRecord> overlays(2);
        overlays[0].rgb = 0x808080;
        overlays[1].rgb = 0x2040C0;
        std::vector<tvk::cachegen::LocRecord> locs(3);
        locs[0].shapedModels = {{{0, 0}}};
        locs[0].raw = {23};  // occludes
        locs[1].models = std::vector<uint16_t>{1};
        locs[2].shapedModels = {{{1, 22}}};
        config = std::make_unique<cfg::test::ConfigArchive>(std::map<int, std::vector<Bytes>>{
            {cfg::FluType::CONFIG_GROUP, cfg::test::EncodeAll(underlays, tvk::cachegen::EncodeUnderlay)},
            {cfg::FloType::CONFIG_GROUP, cfg::test::EncodeAll(overlays, tvk::cachegen::EncodeOverlay)},
            {cfg::LocType::CONFIG_GROUP, cfg::test::EncodeAll(locs, tvk::cachegen::EncodeLoc)}});
        models = std::make_unique<cfg::test::ModelArchive>(std::map<int, Bytes>{
            {0, cfg::test::TriangleModel(128)}, {1, cfg::test::TriangleModel(64, 0x1234)}});
        cfg::FluType::Init(config->archive);
        cfg::FloType::Init(config->archive);
        cfg::LocType::Init(config->archive, models->archive, false);
        tvk::math::Random random(57, 3);
        for (int n = 0; n < 4; ++n) {
            tvk::cachegen::GroundSquare square;
            std::vector<tvk::cachegen::MapLoc> placed;
            for (int x = 0; x < 64; ++x) {
                for (int z = 0; z < 64; ++z) {
                    tvk::cachegen::GroundTile& t = square.At(0, x, z);
                    t.height = (x / 8 + z / 8 + n) % 6;
                    t.underlay = 1 + random.Rand(4);
                    if (random.Rand(8) == 0) {
                        t.overlay = 1 + random.Rand(2);
                        t.shape = random.Rand(12);
                        t.rotation = random.Rand(4);
                    }
                    const int r = random.Rand(30);
                    if (r == 0) placed.push_back({0, 0, x, z, 0, random.Rand(4)});
                    if (r == 1) placed.push_back({1, 0, x, z, 10, random.Rand(4)});
                    if (r == 2) placed.push_back({2, 0, x, z, 22, 0});
                }
            }
            ground[n] = tvk::cachegen::EncodeGround(square);
            locations[n] = tvk::cachegen::EncodeMapLocs(placed);
        }
    }

    // The area: squares at -16 and 48 each way, as around a centre zone.
    void Build(dash3d::world& world, movement::CollisionMap* const* maps) {
        CB::Init();
        world.ResetMap();
        for (int n = 0; n < 4; ++n) {
            GamePacket p(ground[n]);
            CB::LoadGround(p, n / 2 * 64 - 16, n % 2 * 64 - 16, 3136, 3136, maps);
        }
        for (int n = 0; n < 4; ++n) {
            GamePacket p(locations[n]);
            CB::LoadLocations(p, n / 2 * 64 - 16, n % 2 * 64 - 16, world, maps, 1);
        }
    }

    std::unique_ptr<cfg::test::ConfigArchive> config;
    std::unique_ptr<cfg::test::ModelArchive> models;
    Bytes ground[4], locations[4];
};

// Every tile's 10 x 10 underlay sums, one by one.
int64_t NaiveBlend() {
    int64_t total = 0;
    for (int level = 0; level < 4; ++level) {
        for (int x = 1; x <= 102; ++x) {
            for (int z = 1; z <= 102; ++z) {
                int hue = 0, saturation = 0, lightness = 0, weight = 0, count = 0;
                for (int i = x - 4; i <= x + 5; ++i) {
                    for (int j = z - 4; j <= z + 5; ++j) {
                        if (i < 0 || i > 103 || j < 0 || j > 103) continue;
                        const int id = CB::Read3DArray(CB::m_floort1, CB::SIZE, level, i, j) & 0x7FF;
                        if (id == 0) continue;
                        const cfg::FluType* u = cfg::FluType::List(id - 1);
                        if (u == nullptr) continue;
                        hue += u->m_weightedHue;
                        saturation += u->m_saturation;
                        lightness += u->m_lightness;
                        weight += u->m_chroma;
                        ++count;
                    }
                }
                if (count > 0) total += CB::GetTable(hue * 256 / weight, saturation / count, lightness / count);
            }
        }
    }
    return total;
}

struct Area {
    dash3d::world world{4, 104, 104, 25, CB::m_groundh, nullptr};
    movement::CollisionMap collision[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    movement::CollisionMap* maps[4] = {&collision[0], &collision[1], &collision[2], &collision[3]};
};

// The fixture and its area, kept across a benchmark's runs as its scene
// (each benchmark its own): another subject's frame checks at its end that
// the engine's pools (models, batches) are empty.
template <int Benchmark>
struct HeldArea {
    Fixture f;
    Area a;
};

void BM_WholeAreaBuild(benchmark::State& state) {
    HeldArea<0>& held = tvk::bench::SceneSlot::Acquire<HeldArea<0>>();
    Fixture& f = held.f;
    Area& a = held.a;
    for (auto _ : state) {
        for (auto& map : a.collision) map.Reset();
        f.Build(a.world, a.maps);
        CB::FinishBuild(a.world, a.maps, true);
        benchmark::ClobberMemory();
    }
    state.counters["occluders"] = double(a.world.GetOccluderCount(0) + a.world.GetOccluderCount(1));
}
BENCHMARK(BM_WholeAreaBuild)->Unit(benchmark::kMillisecond);

void BM_FinishBuildAgainstANaiveBlend(benchmark::State& state) {
    HeldArea<1>& held = tvk::bench::SceneSlot::Acquire<HeldArea<1>>();
    Fixture& f = held.f;
    Area& a = held.a;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // FinishBuild consumes the occluder bits and pushes bridges down:
            // each round starts from the loaded area.
            f.Build(a.world, a.maps);
            CB::FinishBuild(a.world, a.maps, true);
            benchmark::ClobberMemory();
        },
        [&] {
            f.Build(a.world, a.maps);
            benchmark::DoNotOptimize(NaiveBlend());
        });
}
BENCHMARK(BM_FinishBuildAgainstANaiveBlend)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

