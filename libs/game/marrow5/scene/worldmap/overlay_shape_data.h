#pragma once
// The engine world map's ground-overlay masks: eight shapes in four
// rotations at the tile sizes 8, 4, 2 and 1, generated once. Row 0 is the
// tile's northern edge, column 0 its western edge; a set entry takes the
// overlay colour.
#include <cstdint>

#include "tvl/containers/array.h"

namespace tvk::game {

class OverlayShapeData {
public:
    static constexpr unsigned SHAPES = 8;
    static constexpr unsigned ROTATIONS = 4;
    static constexpr unsigned SIZES = 4;

    OverlayShapeData() { Generate(); }

    // Any shape, rotation or size outside the tables is a programming error
    // and fatal.
    const Array<bool>& GetShapeData(unsigned shapeId, unsigned rotate, unsigned size) const;

private:
    void Generate();
    static unsigned SizeIndex(unsigned size);

    Array<bool> m_masks[SHAPES][ROTATIONS][SIZES];
};

}  // namespace tvk::game
