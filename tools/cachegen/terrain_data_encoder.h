#pragma once
// Writer of the newer engine's terrain data record of a map square (file 5
// of group x + 128 * z of the maps archive): level blocks of 66 x 66 tile
// entries (x outer, z inner), the map square's 64 x 64 tiles inside a ring
// borrowed from its neighbours. A block is its level byte then its entries;
// an entry is its flags and height code, the second height code when flags
// bit 4 is set, and for non-zero flags the underlay (+ colour), overlay,
// second overlay, shape and second underlay, each where it applies.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

constexpr uint32_t TERRAIN_DATA_FILE = 5;
constexpr uint32_t TerrainDataGroup(uint32_t x, uint32_t z) { return x + 128 * z; }
constexpr int TERRAIN_BLOCK_SIDE = 66;

// Identifiers are stored plus one (0 = none); an entry sets them as the
// config identifiers, -1 none.
struct TerrainTileEntry {
    uint8_t flags = 0;  // 0: a bare entry, height code only; 0x10: a second layer
    uint8_t heightCode = 0;
    uint8_t secondHeightCode = 0;
    int32_t underlay = -1;
    uint16_t underlayColour = 0;
    int32_t overlay = -1;
    int32_t overlayID2 = -1;
    uint8_t shape = 0;  // shape type << 2 | rotation
    int32_t underlayID2 = -1;
};

struct TerrainLevelBlock {
    TerrainLevelBlock() = default;
    explicit TerrainLevelBlock(uint8_t lvl) : level(lvl) {}
    TerrainTileEntry& At(int x, int z) { return tiles[size_t(x) * TERRAIN_BLOCK_SIDE + size_t(z)]; }
    const TerrainTileEntry& At(int x, int z) const { return tiles[size_t(x) * TERRAIN_BLOCK_SIDE + size_t(z)]; }

    uint8_t level = 0;
    std::vector<TerrainTileEntry> tiles = std::vector<TerrainTileEntry>(TERRAIN_BLOCK_SIDE * TERRAIN_BLOCK_SIDE);
};

// One entry's bytes.
std::vector<uint8_t> EncodeTerrainTile(const TerrainTileEntry& entry);
// The blocks in the order given.
std::vector<uint8_t> EncodeTerrainData(const std::vector<TerrainLevelBlock>& blocks);

}  // namespace tvk::cachegen
