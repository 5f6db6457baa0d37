/*
 * Writes terrain tiles as variable-length entries, appended to one buffer without padding or a
 * count. The flags byte and the identifiers decide which later fields are present, so a reader
 * must make the same tests in the same order.
 */
#include "cachegen/terrain_data_encoder.h"

#include "core/assert.h"

namespace tvk::cachegen {

namespace {

constexpr uint8_t SECOND_LAYER = 0x10;

// One byte below 128, else two with the top bit set on the first: 300 (0x12C) becomes 81 2C.
void PutSmart(std::vector<uint8_t>& out, uint32_t v) {
    TVK_ASSERT_MSG(v < 0x8000, "smart value %u too large", v);
    if (v < 0x80) {
        out.push_back(uint8_t(v));
    } else {
        out.push_back(uint8_t((v >> 8) | 0x80));
        out.push_back(uint8_t(v));
    }
}

void PutId(std::vector<uint8_t>& out, int32_t id) { PutSmart(out, uint32_t(id + 1)); }

void AppendTile(std::vector<uint8_t>& out, const TerrainTileEntry& e) {
    out.push_back(e.flags);
    out.push_back(e.heightCode);
    // Zero flags end the entry here, even if an underlay or overlay is set.
    if (e.flags == 0) return;
    const bool second = (e.flags & SECOND_LAYER) != 0;
    if (second) out.push_back(e.secondHeightCode);
    PutId(out, e.underlay);
    if (e.underlay != -1) {
        out.push_back(uint8_t(e.underlayColour >> 8));
        out.push_back(uint8_t(e.underlayColour));
    }
    PutId(out, e.overlay);
    // Depends on the flag alone, whereas the second underlay below also needs a first overlay.
    if (second) PutId(out, e.overlayID2);
    if (e.overlay != -1) {
        out.push_back(e.shape);
        if (second) PutId(out, e.underlayID2);
    }
}

}  // namespace

std::vector<uint8_t> EncodeTerrainTile(const TerrainTileEntry& entry) {
    std::vector<uint8_t> out;
    AppendTile(out, entry);
    return out;
}

std::vector<uint8_t> EncodeTerrainData(const std::vector<TerrainLevelBlock>& blocks) {
    std::vector<uint8_t> out;
    for (const TerrainLevelBlock& block : blocks) {
        out.push_back(block.level);
        for (const TerrainTileEntry& e : block.tiles) AppendTile(out, e);
    }
    return out;
}

}  // namespace tvk::cachegen
