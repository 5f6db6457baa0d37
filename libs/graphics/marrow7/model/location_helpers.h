#pragma once
// Bending a placed location model to the ground under it (hill change) and
// tilting a location that turns as a whole. Height maps hold one sample per
// 128 position units, indexed [x][z], and reach one sample (128 units)
// beyond the location's footprint on every side.
#include <cstdint>

#include "constants/map_constants.h"
#include "constants/rotation90.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"

namespace tvk::graphics {

// How a location's vertices follow the ground (the location type's value).
enum class HillChange : int32_t {
    NONE = 0,
    FOLLOW_FLOOR = 1,        // every vertex moves with the floor under it
    FOLLOW_FLOOR_BASE = 2,   // only the lower part follows, fading out by height
    KEEP = 3,                // the model stands as it is
    HANG_FROM_CEILING = 4,   // the top meets the ceiling
    STRETCH_TO_CEILING = 5,  // spans from the floor to the ceiling
};

class LocationHelpers {
public:
    using HeightMap = Array<Array<int32_t>>;

    struct LocationHillChangeData {
        int32_t m_sizeX = 0;
        int32_t m_sizeZ = 0;
        Rotation90 m_rotation = Rotation90::NONE;
        int32_t m_heightOffset = 0;
        int32_t m_modelTop = 0;     // the model's highest y, truncated
        int32_t m_modelHeight = 0;  // the model's height, truncated
    };

    // The height under (x, z), relative to the location's centre, bilinearly
    // interpolated between the four samples around it, minus the offset;
    // HEIGHT_MAP_NO_DATA for an empty map. Points off the map take its edge.
    // A point turned about the vertical axis by quarter turns, as placed
    // locations turn.
    static math::Vector3T<float> Rotate90(Rotation90 rotation, const math::Vector3T<float>& v) {
        switch (rotation) {
            case Rotation90::QUARTER: return {v.z, v.y, -v.x};
            case Rotation90::HALF: return {-v.x, v.y, -v.z};
            case Rotation90::THREE_QUARTERS: return {-v.z, v.y, v.x};
            default: return v;
        }
    }
    static int GetFloorOrCeilingHeightSkew(int x, int z, int sizeX, int sizeZ, Rotation90 rotation,
                                           const HeightMap& heights, int heightOffset);

    // The new height of one point of the model for the kind of hill change.
    static int HillChangeVertex(HillChange kind, int parameter, const LocationHillChangeData& data,
                                const HeightMap& floor, const HeightMap& ceiling,
                                const math::Vector3T<float>& position);

    // A tilt and lift that set the footprint on the four corner heights;
    // each tilt is limited to the given whole radians when that is not 0.
    static bool CalculateHillRotateMatrix(math::Matrix44T<float>& out, int sizeX, int sizeZ, int maxTiltX,
                                          int maxTiltZ, Rotation90 rotation, const HeightMap& heights,
                                          int heightOffset);
};

}  // namespace tvk::graphics
