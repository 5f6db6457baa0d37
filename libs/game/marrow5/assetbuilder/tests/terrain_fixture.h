#pragma once
// For tests of the terrain job: terrain data records from our encoder,
// floor configs decoded from their record bytes, and a worker run on a
// request made by hand.
#include <vector>

#include "cachegen/terrain_data_encoder.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/types/floor_types.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game::test {

using TerrainBlock = cachegen::TerrainLevelBlock;
using TerrainEntry = cachegen::TerrainTileEntry;

// A block of bare entries of one height code.
inline TerrainBlock FlatBlock(uint8_t level, uint8_t heightCode = 1) {
    TerrainBlock block(level);
    for (TerrainEntry& e : block.tiles) e.heightCode = heightCode;
    return block;
}
// A block whose every entry is underlay `underlay` at height code 1.
inline TerrainBlock GroundBlock(uint8_t level, int32_t underlay, uint8_t heightCode = 1) {
    TerrainBlock block(level);
    for (TerrainEntry& e : block.tiles) {
        e.flags = 1;
        e.heightCode = heightCode;
        e.underlay = underlay;
        e.underlayColour = 0x1234;
    }
    return block;
}

inline shared_ptr<Packet> TerrainRecord(const std::vector<TerrainBlock>& blocks) {
    return tvk::make_shared<Packet>(cachegen::EncodeTerrainData(blocks));
}

template <class T>
shared_ptr<T> FloorConfig(int32_t id, std::vector<uint8_t> bytes) {
    bytes.push_back(0);
    shared_ptr<T> config = MakeRecord<T>(nullptr, id);
    Packet packet(bytes.data(), bytes.size());
    config->Decode(packet);
    config->PostDecode();
    return config;
}
// Opcode 2: a material (16-bit, 0xFFFF none).
inline shared_ptr<FloorUnderlayType> Underlay(int32_t id, uint16_t material = 0xFFFF) {
    return FloorConfig<FloorUnderlayType>(id, {2, uint8_t(material >> 8), uint8_t(material)});
}
// Opcode 1: the colour; 3: the material.
inline shared_ptr<FloorOverlayType> Overlay(int32_t id, uint32_t rgb = 0x3060C0, uint16_t material = 0xFFFF) {
    return FloorConfig<FloorOverlayType>(
        id, {1, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 3, uint8_t(material >> 8), uint8_t(material)});
}

inline shared_ptr<BuildTerrainRequestData> TerrainRequest(std::vector<shared_ptr<Packet>> records) {
    shared_ptr<BuildTerrainRequestData> request = bucket_make_shared<BuildTerrainRequestData>();
    request->m_terrainData = std::move(records);
    return request;
}

// A worker that has served the request once; its answer in status.
struct RunWorker {
    explicit RunWorker(const shared_ptr<BuildTerrainRequestData>& request) {
        worker.SetRequestData(request);
        status = worker.Service(0);
    }
    const BuildTerrainResultData* Result() const {
        return static_cast<const BuildTerrainResultData*>(worker.GetResult().get());
    }
    const graphics::GridTile& Main(int level, int x, int z) const {
        return (*worker.GetLevel(level)->m_gridMap)[size_t(x)][size_t(z)].m_gridTile;
    }
    int32_t Height(int level, int x, int z) const { return (*worker.GetLevel(level)->m_heights)[size_t(x)][size_t(z)]; }

    BuildTerrainWorker worker;
    const DataStatus* status = nullptr;
};

}  // namespace tvk::game::test
