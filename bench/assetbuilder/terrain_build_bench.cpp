// The terrain worker's cost per map square: decode, tile building, roof
// areas, patches and the water pass over a four-level square of textured
// ground, shaped overlays, water and roofs, against only reading the same
// record's tile bytes into decoded tiles.
#include <benchmark/benchmark.h>

#include "cachegen/terrain_data_encoder.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "support/baseline.h"
#include "tvl/memory/bucket_make_shared.h"

namespace {

using namespace tvk;
using namespace tvk::game;
using cachegen::TerrainLevelBlock;
using cachegen::TerrainTileEntry;

// Encodes one synthetic two-block terrain record with its floor and water configs, then times a
// full worker pass over it against decoding alone. The request is built once and shared by both
// sides, so encoding stays out of the timed work. Both sides add a size to one sink, which keeps
// their results in use.
template <class T>
shared_ptr<T> Config(int32_t id, std::vector<uint8_t> bytes) {
    shared_ptr<T> config = MakeRecord<T>(nullptr, id);
    Packet packet(bytes.data(), bytes.size());
    config->Decode(packet);
    return config;
}

// Heights vary by 0 to 4 above the given code, so the surface is never flat: with height 2, tile
// (1, 0) gets 2 + 7 % 5 = 4.
TerrainLevelBlock Ground(uint8_t level, uint8_t height) {
    TerrainLevelBlock block(level);
    for (int x = 0; x < cachegen::TERRAIN_BLOCK_SIDE; ++x) {
        for (int z = 0; z < cachegen::TERRAIN_BLOCK_SIDE; ++z) {
            block.At(x, z) = {.flags = 1, .heightCode = uint8_t(height + (x * 7 + z * 3) % 5), .underlay = 0,
                              .underlayColour = uint16_t(0x2000 + x * 64 + z)};
        }
    }
    return block;
}

// Later regions overwrite or add to the plain ground, and none of the three overlap, so each tile
// has at most one special feature.
shared_ptr<BuildTerrainRequestData> Square() {
    TerrainLevelBlock ground = Ground(0, 2);
    for (int x = 8; x < 40; ++x) {
        for (int z = 8; z < 24; ++z) {
            ground.At(x, z).overlay = 1;
            // The shift binds tighter than the or: the low two bits hold x % 4 and the bits above
            // hold a value from 0 to 11. Tile (9, 8) gives 5 << 2 | 1 = 21.
            ground.At(x, z).shape = uint8_t((x + z) % 12 << 2 | x % 4);
        }
    }
    for (int x = 40; x < 60; ++x) {
        for (int z = 30; z < 60; ++z) {
            // Assigns a whole entry, so the colour and varied height from Ground are replaced
            // here.
            ground.At(x, z) = {.flags = 0x11, .heightCode = 4, .secondHeightCode = 12, .underlay = 0, .overlayID2 = 1};
        }
    }
    for (int x = 10; x < 20; ++x) {
        // Or-ing keeps the flag Ground set, so these tiles end with 1 | 8 = 9.
        for (int z = 40; z < 50; ++z) ground.At(x, z).flags |= 0x08;
    }
    TerrainLevelBlock first(1);
    for (int x = 0; x < 66; ++x) {
        for (int z = 0; z < 66; ++z) first.At(x, z).heightCode = 1;
    }
    // Covers the flagged ground tiles, 10 to 19 by 40 to 49, with a margin of one tile on every
    // side.
    for (int x = 9; x < 21; ++x) {
        for (int z = 39; z < 51; ++z) first.At(x, z) = {.flags = 1, .heightCode = 3, .underlay = 0};
    }
    shared_ptr<BuildTerrainRequestData> request = bucket_make_shared<BuildTerrainRequestData>();
    request->m_terrainData.push_back(tvk::make_shared<Packet>(cachegen::EncodeTerrainData({ground, first})));
    // The ids given to Config, 0 here and 1 below, match the underlay and overlay numbers written
    // into the tiles.
    request->m_underlays = {Config<FloorUnderlayType>(0, {2, 0, 7, 0})};
    request->m_overlays = {Config<FloorOverlayType>(1, {1, 0x20, 0x50, 0xA0, 12, 0})};
    request->m_waterPatchConfigs = tvk::make_shared<WaterPatchConfigs>();
    request->m_waterType = MakeRecord<WaterType>(nullptr, 2);
    return request;
}

void BM_TerrainWorkerPerSquareAgainstReadingItsTiles(benchmark::State& state) {
    const shared_ptr<BuildTerrainRequestData> request = Square();
    size_t sink = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // A new worker each round, so no state carries over from the previous build; the
            // request must be set before Service runs.
            BuildTerrainWorker worker;
            worker.SetRequestData(request);
            worker.Service(0);
            sink += static_cast<const BuildTerrainResultData*>(worker.GetResult().get())->m_water.size();
        },
        [&] {
            DecodedTerrainRecord record;
            // A failed decode adds 0 instead of reading the record.
            sink += DecodeTerrainRecord(request->m_terrainData[0].get(), record) ? record[0].size() : 0;
        });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainWorkerPerSquareAgainstReadingItsTiles)->Unit(benchmark::kMillisecond);

}  // namespace
