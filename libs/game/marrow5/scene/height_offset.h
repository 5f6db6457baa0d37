#pragma once
// How locations raise or lower the ground of a map square: per level and
// tile, the ground-decoration offset and the model's. A raised ground
// decoration carries whatever stands on it, so the model's top counts only
// where the ground-decoration offset is 0 or below.
#include <array>
#include <cstdint>

#include "game/marrow5/scene/height_offset_type.h"

namespace tvk::game {

struct HeightOffset {
    int16_t m_groundDecor = 0;
    int16_t m_model = 0;
};

constexpr int HEIGHT_OFFSET_TILES = 64;
using HeightOffsetLevel = std::array<HeightOffset, HEIGHT_OFFSET_TILES * HEIGHT_OFFSET_TILES>;

// Adds (sign 1) or takes back (sign -1) a location's offsets over its
// footprint x to x + sizeX - 1, z to z + sizeZ - 1, clipped to the square.
// Both offsets must fit in 16 bits.
void ChangeHeightOffsets(HeightOffsetLevel& offsets, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                         int offsetModel, int sign);
// The offset of tile (x, z), clamped into the square; an unknown type logs
// "GetLocationHeightOffset: Invalid option %d" and gives 0.
int ReadHeightOffset(const HeightOffsetLevel& offsets, int x, int z, HeightOffsetType type);

}  // namespace tvk::game
