/*
 * Converts object records and ground squares to the engine's layouts. For ground, a 3 by 3
 * neighbourhood is read into blocks, one per level kept, that cover the centre square and the ring
 * of tiles around it. Lowest-level tiles without a stored height ask a process-wide generator
 * function, which has to be set before the conversion unless the fallback height is wanted. Object
 * records have their models regrouped by shape, and the rest goes through the common encoder.
 */
#include "cachegen/engine_map_encoder.h"

#include <algorithm>

#include "cachegen/engine_model_encoder.h"
#include "math/colour/marrow_colour.h"

namespace tvk::cachegen {

namespace {

GeneratedGroundHeight g_generatedGroundHeight = nullptr;

constexpr int SIDE = GroundSquare::SIZE;

// The engine packs a tile's settings around its second-layer bit: bits 0 to
// 2 go to flag bits 1 to 3, bits 3 and 4 to flag bits 5 and 6; bit 0 marks
// an entry with floors.
uint8_t EntryFlags(int settings) { return uint8_t(1 | ((settings & 7) << 1) | ((settings & 0x18) << 2)); }

bool HasOwnContent(const GroundTile& t) {
    return t.height.has_value() || t.underlay != 0 || t.overlay != 0 || t.settings != 0;
}

}  // namespace

std::vector<uint8_t> EncodeEngineLoc(const LocRecord& record) {
    std::vector<std::pair<uint8_t, std::vector<uint16_t>>> byShape;
    for (const auto& list : record.shapedModels) {
        for (const std::pair<uint16_t, uint8_t>& pair : list) {
            const uint8_t shape = pair.second;
            auto it = std::find_if(byShape.begin(), byShape.end(), [shape](const auto& s) { return s.first == shape; });
            // The insert may move the vector's storage, so its returned iterator is used from
            // here. Shapes keep the order of first appearance: models 100, 101, 102 with shapes
            // 10, 22, 10 give shape 10 with 100 and 102, then shape 22 with 101.
            if (it == byShape.end()) it = byShape.insert(byShape.end(), {shape, {}});
            it->second.push_back(pair.first);
        }
    }
    // The models are cleared in a copy so that EncodeLoc does not see what the shape block already
    // holds.
    LocRecord rest = record;
    rest.shapedModels.clear();
    std::vector<uint8_t> out;
    if (!byShape.empty()) {
        out.push_back(1);
        out.push_back(uint8_t(byShape.size()));
        for (const auto& [shape, models] : byShape) {
            out.push_back(shape);
            out.push_back(uint8_t(models.size()));
            // Ids below 32768 are the two-byte form of the engine's smart id.
            for (uint16_t m : models) {
                out.push_back(uint8_t(m >> 8));
                out.push_back(uint8_t(m));
            }
        }
    }
    const std::vector<uint8_t> tail = EncodeLoc(rest);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::vector<uint8_t> EncodeEngineShapeModel(const std::vector<ShapePart>& parts, std::optional<uint16_t> packedColour) {
    EngineBatchRecord batch = BuildEngineShapeBatch(parts);
    if (packedColour) {
        for (uint16_t& c : batch.faceColours) c = *packedColour;
    }
    return EncodeEngineModel(EngineModelRecord(2, 4, {batch}));
}

void SetGeneratedGroundHeight(GeneratedGroundHeight height) { g_generatedGroundHeight = height; }

uint8_t EngineHeightCode(const GroundTile& tile, int level, int32_t worldX, int32_t worldZ) {
    // A stored height of 0 or 1 becomes 1, which keeps 0 for upper-level tiles that store none.
    // Generated heights start at 2.
    if (tile.height) return uint8_t(*tile.height <= 1 ? 1 : *tile.height);
    if (level > 0) return 0;
    const int32_t generated = g_generatedGroundHeight != nullptr ? g_generatedGroundHeight(worldX, worldZ)
                                                                 : kFallbackGeneratedHeight;
    return uint8_t(std::clamp(generated, 2, 255));
}

std::vector<TerrainLevelBlock> TerrainOfGround(const GroundNeighbourhood& ground, int squareX, int squareZ,
                                               const UnderlayColours& underlays) {
    const GroundSquare* centre = ground[1][1];
    std::vector<TerrainLevelBlock> blocks;
    if (centre == nullptr) return blocks;
    for (int level = 0; level < GroundSquare::LEVELS; ++level) {
        TerrainLevelBlock block {uint8_t(level)};
        bool content = level == 0;
        for (int bx = 0; bx < TERRAIN_BLOCK_SIDE; ++bx) {
            for (int bz = 0; bz < TERRAIN_BLOCK_SIDE; ++bz) {
                // Entry (bx, bz) is tile (bx - 1, bz - 1) of the square; the
                // ring's come from the neighbour holding them.
                int tx = bx - 1, tz = bz - 1;
                const int dx = tx < 0 ? -1 : tx >= SIDE ? 1 : 0;
                const int dz = tz < 0 ? -1 : tz >= SIDE ? 1 : 0;
                const GroundSquare* square = ground[size_t(dx + 1)][size_t(dz + 1)];
                // World coordinates are taken before tx and tz are rebased to the neighbour, so
                // they keep naming the ring tile. For bx 0, tx and dx are both -1, and rebasing
                // gives SIDE - 1, the neighbour's last tile on that axis.
                int wx = squareX * SIDE + tx, wz = squareZ * SIDE + tz;
                if (square != nullptr) {
                    tx -= dx * SIDE;
                    tz -= dz * SIDE;
                } else {
                    // With no neighbour, the nearest edge tile of the centre is repeated, at its
                    // own world position so that a generated height matches that tile's.
                    square = centre;
                    tx = std::clamp(tx, 0, SIDE - 1);
                    tz = std::clamp(tz, 0, SIDE - 1);
                    wx = squareX * SIDE + tx, wz = squareZ * SIDE + tz;
                }
                const GroundTile& t = square->At(level, tx, tz);
                // dx and dz still mark ring entries here, so a neighbour's content alone does not
                // make an upper level appear.
                if (dx == 0 && dz == 0 && level > 0 && HasOwnContent(t)) content = true;
                TerrainTileEntry& e = block.At(bx, bz);
                e.heightCode = EngineHeightCode(t, level, wx, wz);
                if (t.underlay == 0 && t.overlay == 0 && t.settings == 0) continue;
                e.flags = EntryFlags(t.settings);
                e.underlay = t.underlay - 1;
                // For underlay 0 the lookup uses id -1, so the test against 0 keeps a tile without
                // underlay from taking a colour.
                if (const auto found = underlays.find(t.underlay - 1); t.underlay != 0 && found != underlays.end()) {
                    e.underlayColour = math::MarrowColour::RGBToHSL(found->second);
                }
                e.overlay = t.overlay - 1;
                // Rotation takes the low two bits: shape 5 with rotation 3 gives 23.
                e.shape = uint8_t(t.shape << 2 | t.rotation);
            }
        }
        if (content) blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace tvk::cachegen
