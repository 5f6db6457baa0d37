/*
 * Works out ground heights from height maps and uses them either to move single points of a model
 * or to build one matrix for the whole model. Both uses rest on GetFloorOrCeilingHeightSkew, which
 * turns a point relative to the location's centre into a place on the map and interpolates there.
 * HEIGHT_MAP_NO_DATA passes through as a marker: HillChangeVertex then leaves the height as it
 * was, and CalculateHillRotateMatrix leaves the identity. No state is kept between calls.
 */
#include "location_helpers.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "math/matrix/matrix33.h"

namespace tvk::graphics {

namespace {

constexpr int32_t NO_DATA = constants::MapConstants::HEIGHT_MAP_NO_DATA;

// A tilt angle limited to [-limit, limit]; a limit of 0 leaves it free.
float LimitTilt(float angle, int limit) {
    if (limit == 0) return angle;
    return std::clamp(angle, -float(limit), float(limit));
}

}  // namespace

int LocationHelpers::GetFloorOrCeilingHeightSkew(int x, int z, int sizeX, int sizeZ, Rotation90 rotation,
                                                 const HeightMap& heights, int heightOffset) {
    if (heights.size() == 0 || heights[0].size() == 0) return NO_DATA;
    int rx = x, rz = z;
    switch (rotation) {
        // The point is turned with the same signs as Rotate90, before it is shifted onto the map.
        case Rotation90::QUARTER: rx = z; rz = -x; break;
        case Rotation90::HALF: rx = -x; rz = -z; break;
        case Rotation90::THREE_QUARTERS: rx = -z; rz = x; break;
        default: break;
    }
    const int rows = int(heights.size());
    const int columns = int(heights[0].size());
    // A map needs two samples a side to interpolate between.
    if (rows < 2 || columns < 2) return heights[0][0] == NO_DATA ? NO_DATA : heights[0][0] - heightOffset;
    // Half the size moves the origin from the centre to the footprint's corner, and 128 more steps
    // over the border sample. For a size of 128, x = 0 gives 192, so i = 1 and fx = 64. The upper
    // limit keeps i + 1 inside the map: with 4 rows it is 383, so i is at most 2.
    const int gx = std::clamp(rx + sizeX / 2 + 128, 0, rows * 128 - 129);
    const int gz = std::clamp(rz + sizeZ / 2 + 128, 0, columns * 128 - 129);
    const int i = gx / 128, j = gz / 128, fx = gx % 128, fz = gz % 128;
    const Array<int32_t>& row0 = heights[size_t(i)];
    const Array<int32_t>& row1 = heights[size_t(i + 1)];
    // Columns were counted on the first row, so the two rows actually used are checked for their
    // own length.
    if (row0.size() <= size_t(j + 1) || row1.size() <= size_t(j + 1)) return NO_DATA;
    // 64-bit products: far-apart heights times 128 do not overflow.
    const int64_t a = row0[size_t(j)], b = row1[size_t(j)], c = row0[size_t(j + 1)], d = row1[size_t(j + 1)];
    // First a blend along x on both z lines, then one along z between the results. With a = 100, b
    // = 200 and fx = 64 the first gives 150. The divisions truncate towards zero.
    const int64_t near = (a * (128 - fx) + fx * b) / 128;
    const int64_t far = ((128 - fx) * c + fx * d) / 128;
    return int(((128 - fz) * near + fz * far) / 128 - heightOffset);
}

int LocationHelpers::HillChangeVertex(HillChange kind, int parameter, const LocationHillChangeData& data,
                                      const HeightMap& floor, const HeightMap& ceiling,
                                      const math::Vector3T<float>& position) {
    const int x = int(position.x), z = int(position.z);
    const int y = int(position.y);
    auto sample = [&](const HeightMap& map) {
        return GetFloorOrCeilingHeightSkew(x, z, data.m_sizeX, data.m_sizeZ, data.m_rotation, map, data.m_heightOffset);
    };
    switch (kind) {
        case HillChange::FOLLOW_FLOOR: {
            const int floorHeight = sample(floor);
            TVK_ASSERT(floorHeight != constants::MapConstants::HEIGHT_MAP_NO_DATA);
            if (floorHeight == NO_DATA) return y;
            return y + floorHeight;
        }
        case HillChange::FOLLOW_FLOOR_BASE: {
            const int floorHeight = sample(floor);
            TVK_ASSERT(floorHeight != constants::MapConstants::HEIGHT_MAP_NO_DATA);
            // A flat model (top 0) or a parameter of 0 has no fading part.
            if (floorHeight == NO_DATA || data.m_modelTop == 0 || parameter == 0) return y;
            // The height is expressed on a scale where the model's top is 65535, the scale
            // parameter is given in. Points at or above parameter stay put; below it the floor's
            // share grows towards the base. For top 100, y = 50, parameter 65535 and floor 100, t
            // is 32767, the share is 50 and the result 100.
            const int t = int(float(y) * 65535.0f / float(data.m_modelTop));
            if (t >= parameter) return y;
            return int(int64_t(y) + int64_t(floorHeight) * (parameter - t) / parameter);
        }
        case HillChange::HANG_FROM_CEILING: {
            const int ceilingHeight = sample(ceiling);
            if (ceilingHeight == NO_DATA) return y;
            // A point at y equal to m_modelHeight lands exactly on the ceiling.
            return y + ceilingHeight - data.m_modelHeight;
        }
        case HillChange::STRETCH_TO_CEILING: {
            const int ceilingHeight = sample(ceiling);
            if (ceilingHeight == NO_DATA) return y;
            const int floorHeight = sample(floor);
            TVK_ASSERT(floorHeight != constants::MapConstants::HEIGHT_MAP_NO_DATA);
            if (floorHeight == NO_DATA || data.m_modelHeight == 0) return y;
            // y = 0 maps to the floor and y = m_modelHeight to parameter below the ceiling. With
            // floor 100, ceiling 500, parameter 20 and height 200, y = 100 becomes 290.
            return int(float(floorHeight) +
                       float(ceilingHeight - parameter - floorHeight) * float(y) / float(data.m_modelHeight));
        }
        default: return y;
    }
}

bool LocationHelpers::CalculateHillRotateMatrix(math::Matrix44T<float>& out, int sizeX, int sizeZ, int maxTiltX,
                                                int maxTiltZ, Rotation90 rotation, const HeightMap& heights,
                                                int heightOffset) {
    const int fr = GetFloorOrCeilingHeightSkew(sizeX / 2, -sizeZ / 2, sizeX, sizeZ, rotation, heights, heightOffset);
    const int fl = GetFloorOrCeilingHeightSkew(-sizeX / 2, -sizeZ / 2, sizeX, sizeZ, rotation, heights, heightOffset);
    const int br = GetFloorOrCeilingHeightSkew(sizeX / 2, sizeZ / 2, sizeX, sizeZ, rotation, heights, heightOffset);
    const int bl = GetFloorOrCeilingHeightSkew(-sizeX / 2, sizeZ / 2, sizeX, sizeZ, rotation, heights, heightOffset);
    out = math::Matrix44T<float>::IDENTITY;
    TVK_ASSERT(fr != constants::MapConstants::HEIGHT_MAP_NO_DATA && fl != constants::MapConstants::HEIGHT_MAP_NO_DATA &&
               br != constants::MapConstants::HEIGHT_MAP_NO_DATA && bl != constants::MapConstants::HEIGHT_MAP_NO_DATA);
    if (fr == NO_DATA || fl == NO_DATA || br == NO_DATA || bl == NO_DATA) return true;
    if (sizeZ != 0) {
        // The higher corner of each opposite edge is compared, and the rise over the size gives
        // the angle in radians: a rise of 128 over 128 is a quarter of pi.
        const float angle = std::atan2(float(std::max(fl, fr) - std::max(bl, br)), float(sizeZ));
        if (angle != 0.0f) out *= math::Matrix33RotationX(LimitTilt(angle, maxTiltX));
    }
    if (sizeX != 0) {
        const float angle = std::atan2(float(std::max(fr, br) - std::max(fl, bl)), float(sizeX));
        if (angle != 0.0f) out *= math::Matrix33RotationZ(LimitTilt(angle, maxTiltZ));
    }
    // The two sums pair diagonally opposite corners, and half the larger one is the centre's
    // height on the higher diagonal. For bl = 0, fr = 40, br = 10 and fl = 20 the lift is 20.
    const int64_t lift = std::max(int64_t(bl) + fr, int64_t(br) + fl);
    if (lift != 0) out *= math::Matrix44T<float>(math::Matrix33T<float>::IDENTITY, {0.0f, float(lift) * 0.5f, 0.0f});
    return true;
}

}  // namespace tvk::graphics
