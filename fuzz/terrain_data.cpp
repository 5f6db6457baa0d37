// A map square's terrain data through the whole terrain worker: decode, tile
// building, roof areas, patches and water. The input states one or two level
// blocks, each a window of up to 16 x 16 tiles whose entries it spells out
// field by field, the rest of the level bare entries (a height code alone)
// at a height of its choosing; our encoder writes the record. A level is
// built whole whatever its bytes (some 26,000 patch vertices), and a level
// of floors blended at every corner costs five times a bare one: the fuzzed
// tiles are a window of bare ground, and the decoding of any bytes is
// terrain_record's.
// Whatever the entries, the worker answers READY with a result or MISSING
// without one (a shape above 11 is refused); underlay 0, overlay 1 and the
// default water are known, every other id is not.
#include "fuzz_registry.h"

#include <algorithm>

#include "bytepacking/packet.h"
#include "cachegen/terrain_data_encoder.h"
#include "fuzz_input.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/water/config/water_patch_config.h"
#include "tvl/memory/bucket_make_shared.h"

namespace {

using tvk::cachegen::TerrainLevelBlock;
using tvk::cachegen::TerrainTileEntry;

constexpr int kSide = tvk::cachegen::TERRAIN_BLOCK_SIDE;
constexpr int kMostWindow = 16;

template <class T>
tvk::shared_ptr<T> Config(int32_t id, std::vector<uint8_t> bytes) {
    tvk::shared_ptr<T> config = tvk::game::MakeRecord<T>(nullptr, id);
    tvk::Packet packet(bytes.data(), bytes.size());
    config->Decode(packet);
    return config;
}

// -1 (none), the known configs and one unknown id.
int32_t Id(tvk::fuzz::FuzzInput& in) { return int32_t(in.Byte() % 4) - 1; }

// The fields an entry of these flags holds, in the record's order.
TerrainTileEntry Entry(tvk::fuzz::FuzzInput& in) {
    TerrainTileEntry e;
    e.flags = in.Byte();
    e.heightCode = in.Byte();
    if (e.flags == 0) return e;
    const bool second = (e.flags & 0x10) != 0;
    if (second) e.secondHeightCode = in.Byte();
    e.underlay = Id(in);
    if (e.underlay != -1) e.underlayColour = in.U16();
    e.overlay = Id(in);
    if (second) e.overlayID2 = Id(in);
    if (e.overlay != -1) {
        // Shape types 0 to 12: the last is refused.
        e.shape = uint8_t(in.Byte() % 52);
        if (second) e.underlayID2 = Id(in);
    }
    return e;
}

TerrainLevelBlock Block(tvk::fuzz::FuzzInput& in) {
    TerrainLevelBlock block(in.Byte() & 3);
    const uint8_t height = in.Byte();
    for (TerrainTileEntry& e : block.tiles) e.heightCode = height;
    const int x0 = in.Byte() % kSide, z0 = in.Byte() % kSide;
    const int x1 = std::min(kSide, x0 + 1 + in.Byte() % kMostWindow);
    const int z1 = std::min(kSide, z0 + 1 + in.Byte() % kMostWindow);
    for (int x = x0; x < x1; ++x) {
        for (int z = z0; z < z1; ++z) block.At(x, z) = Entry(in);
    }
    return block;
}

}  // namespace

TVK_FUZZ_TARGET(terrain_data) {
    using namespace tvk::game;
    static const tvk::shared_ptr<FloorUnderlayType> underlay = Config<FloorUnderlayType>(0, {2, 0, 7, 0});
    static const tvk::shared_ptr<FloorOverlayType> overlay = Config<FloorOverlayType>(1, {1, 0x20, 0x50, 0xA0, 12, 0});
    tvk::fuzz::FuzzInput in(data, size);
    std::vector<TerrainLevelBlock> blocks;
    for (int i = 0, n = 1 + in.Choice(2); i < n; ++i) blocks.push_back(Block(in));
    tvk::shared_ptr<BuildTerrainRequestData> request = tvk::bucket_make_shared<BuildTerrainRequestData>();
    request->m_terrainData.push_back(tvk::make_shared<tvk::Packet>(tvk::cachegen::EncodeTerrainData(blocks)));
    request->m_underlays = {underlay};
    request->m_overlays = {overlay};
    request->m_waterPatchConfigs = tvk::make_shared<WaterPatchConfigs>();
    request->m_waterType = MakeRecord<WaterType>(nullptr, 2);
    BuildTerrainWorker worker;
    worker.SetRequestData(request);
    const tvk::DataStatus* status = worker.Service(0);
    FUZZ_CHECK(status == &tvk::DataStatus::READY || status == &tvk::DataStatus::MISSING);
    FUZZ_CHECK((status == &tvk::DataStatus::READY) == (worker.GetResult() != nullptr));
    return 0;
}
