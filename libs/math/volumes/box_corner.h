#pragma once
// Corner numbering shared by boxes and frustums (bit 0: maximum x, bit 1:
// minimum y, bit 2: maximum z), the twelve edges as corner pairs, and the
// result of the multi-valued intersection tests.
#include <array>
#include <utility>

#include "math/vector/vector3.h"

namespace tvk::math {

enum BoxCorner : int {
    BOX_CORNER_NEAR_TOP_LEFT = 0,
    BOX_CORNER_NEAR_TOP_RIGHT = 1,
    BOX_CORNER_NEAR_BOTTOM_LEFT = 2,
    BOX_CORNER_NEAR_BOTTOM_RIGHT = 3,
    BOX_CORNER_FAR_TOP_LEFT = 4,
    BOX_CORNER_FAR_TOP_RIGHT = 5,
    BOX_CORNER_FAR_BOTTOM_LEFT = 6,
    BOX_CORNER_FAR_BOTTOM_RIGHT = 7,
    BOX_CORNER_NTYPES = 8,
};

enum IntersectionType : int {
    OUTSIDE = 0,
    INSIDE = 1,      // wholly inside
    INTERSECTS = 2,  // crossing a boundary
};

inline constexpr int BOX_EDGE_LINE_INDICES[24] = {0, 1, 1, 3, 3, 2, 2, 0, 1, 5, 0, 4,
                                                  3, 7, 2, 6, 4, 5, 5, 7, 7, 6, 6, 4};

using BoxEdges = std::array<std::pair<Vector3T<float>, Vector3T<float>>, 12>;

// The 12 edges of a box given its 8 corners in BoxCorner order.
inline BoxEdges GetBoxEdges(const Vector3T<float> (&corners)[8]) {
    BoxEdges edges;
    for (int i = 0; i < 12; ++i)
        edges[i] = {corners[BOX_EDGE_LINE_INDICES[2 * i]], corners[BOX_EDGE_LINE_INDICES[2 * i + 1]]};
    return edges;
}

}  // namespace tvk::math
