// The highlight manager's scene work against the plainest form of the same
// lookups, in the same rounds: a map build's location and tile hooks,
// a channel change over the keys of the loaded squares, and a tick of newly
// visible NPCs (whose hook scans the NPC keys for a reused slot); and the
// bytes an empty manager holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/scene/client_npc.h"
#include "quellmark/torvik3/dash3d/world/scene_objects.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::ClientNpc;
using tvk::quellmark::highlight::HighlightManager;
using tvk::quellmark::highlight::HighlightScene;
using tvk::quellmark::vd2lib::CoordGrid;
namespace highlight = tvk::quellmark::highlight;

constexpr int32_t kOrigin = 3168;
constexpr int32_t kArea = 104;
constexpr uint16_t kTileLook = 0x000A;  // tile outline and fill

// The build area at (3168, 3168); its tiles take their looks without
// drawing.
class AreaScene : public HighlightScene {
public:
    int32_t GetOriginX() const override { return kOrigin; }
    int32_t GetOriginZ() const override { return kOrigin; }
    void SetTileHighlight(int32_t level, int32_t x, int32_t z, const tvk::quellmark::dash3d::EntityHighlight& look) override {
        m_sum += level + x + z + look.m_colour;
    }
    int64_t m_sum = 0;
};

// `count` distinct tiles of the area, spread over its four levels.
std::vector<CoordGrid> AreaTiles(int32_t count) {
    std::vector<CoordGrid> tiles;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t cell = int32_t((uint32_t(i) * 2654435761u) % uint32_t(4 * kArea * kArea));
        tiles.emplace_back(cell / (kArea * kArea), kOrigin + cell / kArea % kArea, kOrigin + cell % kArea);
    }
    return tiles;
}

void Store(HighlightManager& manager, const std::vector<CoordGrid>& tiles) {
    manager.OnMapRebuild(kOrigin, kOrigin, kArea, kArea);
    manager.ConfigureChannel(highlight::TILE, 0, 0x1234, 2, 128, kTileLook);
    for (const CoordGrid& tile : tiles) manager.AddTileHighlight(tile, 0, false, true);
}

// A manager over an area scene, with `count` of the area's tiles stored.
struct StoredArea {
    explicit StoredArea(int32_t count) : tiles(AreaTiles(count)) {
        manager.SetScene(&scene);
        Store(manager, tiles);
    }
    AreaScene scene;
    HighlightManager manager;
    const std::vector<CoordGrid> tiles;
};

// A new build's hooks: 2,000 walls placed, then every tile of the area,
// each asking for its stored look (1,000 walls and 1,000 tiles stored),
// against as many lookups in one hash map of each kind.
void BM_MapBuildHooksAgainstHashLookups(benchmark::State& state) {
    StoredArea area(1000);
    HighlightManager& manager = area.manager;
    const std::vector<CoordGrid>& tiles = area.tiles;
    constexpr int32_t kWallType = 1276;
    manager.ConfigureChannel(highlight::LOC, 0, 0x4321, 2, 0, 0x0001);
    const std::vector<CoordGrid> walls = AreaTiles(2000);
    std::unordered_map<int32_t, uint32_t> plainTiles;
    std::unordered_map<int64_t, uint32_t> plainWalls;
    for (const CoordGrid& tile : tiles) plainTiles[tile.ToBitPacked()] = 1;
    std::vector<tvk::shared_ptr<tvk::quellmark::dash3d::Wall>> placed;
    for (size_t i = 0; i < walls.size(); ++i) {
        if (i % 2 == 0) {
            manager.AddLocHighlight(kWallType, walls[i], 0, false, true);
            plainWalls[highlight::UniqueStaticEntityKey(kWallType, walls[i].ToBitPacked())] = 1;
        }
        placed.push_back(tvk::make_shared<tvk::quellmark::dash3d::Wall>());
    }
    int64_t found = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (size_t i = 0; i < walls.size(); ++i)
                manager.OnWallLocAdded(placed[i], kWallType, walls[i].GetLevel(), walls[i].GetX() - kOrigin,
                                       walls[i].GetZ() - kOrigin);
            for (int32_t level = 0; level < 4; ++level)
                for (int32_t x = 0; x < kArea; ++x)
                    for (int32_t z = 0; z < kArea; ++z) manager.OnTileAdded(level, x, z);
        },
        [&] {
            for (const CoordGrid& wall : walls)
                found += plainWalls.count(highlight::UniqueStaticEntityKey(kWallType, wall.ToBitPacked()));
            for (int32_t level = 0; level < 4; ++level)
                for (int32_t x = 0; x < kArea; ++x)
                    for (int32_t z = 0; z < kArea; ++z)
                        found += plainTiles.count(CoordGrid(level, kOrigin + x, kOrigin + z).ToBitPacked());
        });
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(area.scene.m_sum);
}
BENCHMARK(BM_MapBuildHooksAgainstHashLookups)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A tile channel's look changes with 10,000 tiles of the loaded squares in
// it: each tile shows the new look, against a loop reading those tiles'
// masks.
void BM_ConfigureChannelAgainstAKeyLoop(benchmark::State& state) {
    StoredArea area(10000);
    HighlightManager& manager = area.manager;
    const std::vector<CoordGrid>& tiles = area.tiles;
    std::vector<std::pair<int32_t, uint32_t>> keys;
    for (const CoordGrid& tile : tiles) keys.emplace_back(tile.ToBitPacked(), 1u);
    uint16_t colour = 0;
    int64_t sum = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { manager.ConfigureChannel(highlight::TILE, 0, ++colour, 2, 128, kTileLook); },
        [&] {
            for (const auto& [key, mask] : keys) sum += (mask & 1u) != 0 ? key : 0;
        });
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(area.scene.m_sum);
}
BENCHMARK(BM_ConfigureChannelAgainstAKeyLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 255 NPCs come into view in one tick while 1,000 NPC keys are held: each
// hook scans the keys for one its slot left behind, against 255 lookups in
// a hash map of the same keys.
void BM_NpcsAddedAgainstHashLookups(benchmark::State& state) {
    HighlightManager manager;
    manager.ConfigureChannel(highlight::NPC, 0, 0x1234, 2, 0, 0x0001);
    std::unordered_map<int64_t, uint32_t> plain;
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t uid = (7 << 16) + 1000 + i;
        manager.AddNPCHighlight(uid, 1, 0);
        plain[highlight::UniqueNPCKey(uid, 1)] = 1;
    }
    auto type = tvk::make_shared<tvk::quellmark::configdecoder::NpcType>();
    type->m_id = 7;
    std::vector<std::unique_ptr<ClientNpc>> npcs;
    for (int32_t slot = 1; slot <= 255; ++slot) {
        auto npc = std::make_unique<ClientNpc>();
        npc->m_type = type;
        npc->SetSlot(slot);
        npc->SetCreationCycle(1);
        npcs.push_back(std::move(npc));
    }
    int64_t found = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (const std::unique_ptr<ClientNpc>& npc : npcs) manager.OnNPCAdded(*npc);
        },
        [&] {
            for (const std::unique_ptr<ClientNpc>& npc : npcs)
                found += plain.count(highlight::UniqueNPCKey(npc->GetUID(), npc->GetCreationCycle()));
        });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_NpcsAddedAgainstHashLookups)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What an empty manager holds: its own object (the squares' maps are made
// when a square is first used), beside what one map for each of the 25,600
// squares of the three coordinate kinds would take before holding anything.
void BM_EmptyManagerBytes(benchmark::State& state) {
    for (auto _ : state) {
        auto manager = std::make_unique<HighlightManager>();
        benchmark::DoNotOptimize(manager.get());
    }
    state.counters["manager_bytes"] = double(sizeof(HighlightManager));
    state.counters["square_maps_bytes"] = double(3 * 25600 * sizeof(std::unordered_map<int64_t, uint32_t>));
}
BENCHMARK(BM_EmptyManagerBytes);

}  // namespace
