#pragma once
// What the terrain patch and its overlay shapes share: the empty source,
// the cell's corners and edge midpoints under rotation, how a triangle
// picks its layer, and the choice of the dominant source where layers meet.
#include <cstdint>
#include <initializer_list>

#include "graphics/marrow7/terrain/terrain_base_data.h"
#include "math/geometry/point.h"

namespace tvk::graphics {

namespace TerrainConstants {

extern const TerrainBaseData EMPTY_SOURCE;

// Corners 4, 5, 6, 7 of a cell in this order: (0,0), (0,1), (1,1), (1,0).
extern const math::Point<float> CORNERS[4];
// Edge midpoints in the centred cell frame (-1..1 on each axis).
extern const math::Point<float> EDGE_CENTRE_OFFSETS[4];

inline const math::Point<float>& GetCornerCoord(int corner, int rotation) { return CORNERS[(corner + rotation) & 3]; }
inline const math::Point<float>& GetEdgeCentreOffset(int edge, int rotation) {
    return EDGE_CENTRE_OFFSETS[(edge + rotation) & 3];
}

// Which layer a side's triangle of a basic shape takes.
enum TRIANGLE_USAGE : int32_t { TRIANGLE_USAGE_NONE = 0, TRIANGLE_USAGE_UNDERLAY = 1, TRIANGLE_USAGE_OVERLAY = 2 };

// The first entry, replaced by each later present entry (colour alpha not 0)
// when there is none yet, or when it blends and outranks the choice (ties go
// to the later entry only with preferLater). Null entries are skipped.
const TerrainBaseData* GetDominantSource(bool preferLater, std::initializer_list<const TerrainBaseData*> arguments);

// Resets the triangle and gives it the layer its usage names: usage 2 the
// first source, usage 1 the second. False, and no source, for usage 0 or
// when the named source is null.
bool CreateTriangle(TerrainTriangle& triangle, int32_t usage, const TerrainBaseData* first,
                    const TerrainBaseData* second);

}  // namespace TerrainConstants

// The texture-weight row of a triangle's corner 0, 1 or 2.
extern const uint8_t g_vertexTextureWeights[3][3];

}  // namespace tvk::graphics
