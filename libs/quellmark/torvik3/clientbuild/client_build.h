#pragma once
// The map builder's ground heights: 4 levels of 105 x 105 tile corners (one
// more than the 104 tiles of the build area each way), smaller values
// higher, and the ground-following step that bends models onto them. All
// state is static: one build at a time, on the logic thread.
#include <cstdint>

#include "quellmark/torvik3/clientbuild/hill_skew_build_input.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark {

class ClientBuild {
public:
    static constexpr int LEVELS = 4;
    static constexpr int SIZE = 104;
    static constexpr int HEIGHT_SIZE = 105;

    // Element (dim x (dim x level + x)) + z of a flat level/x/z array.
    template <class T>
    static T Read3DArray(const Array<T>& array, int dim, int level, int x, int z) {
        return array[uint64_t(dim * (dim * level + x) + z)];
    }
    template <class T>
    static void Write3DArray(Array<T>& array, int dim, int level, int x, int z, T value) {
        array[uint64_t(dim * (dim * level + x) + z)] = value;
    }

    // The height of corner (x, z) of a level; out of range is an assertion
    // stop and reads 0.
    static int GetGroundHeight(int level, int tileX, int tileZ);
    // The ground height at a fine position (128 units per tile), interpolated
    // over the half of its tile the point lies in (the tile is split from its
    // south-west to its north-east corner); -1 off the build area.
    static int GetGroundHeightAtFinePos(int level, int fineX, int fineZ);
    static int GetHeightmapWidth() { return HEIGHT_SIZE; }
    static int GetHeightmapHeight() { return HEIGHT_SIZE; }

    // Moves the vertex heights of a model standing at (x, y, z) to follow the
    // ground under it; nothing when the model reaches outside the build area
    // or the ground under its corners is level at y.
    static void PerformHillSkew(const HillSkewBuildInput& input);

    static Array<int32_t> m_groundh;
};

}  // namespace tvk::quellmark
