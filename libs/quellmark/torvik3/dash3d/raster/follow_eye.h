#pragma once
// Where an eye stands that looks at a point from `distance` away, pitched
// and then turned by yaw (2048ths of a turn), in the sine and cosine tables'
// 16.16 steps: the offsets to take from the point. A zero angle leaves its
// turn out, so no rounding through the tables.
#include <cstddef>
#include <cstdint>

#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d {

struct FollowEyeOffset {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dz = 0;
};

inline FollowEyeOffset FollowEye(int32_t pitch, int32_t yaw, int32_t distance) {
    const auto& sine = Pix3D::GetSinTable();
    const auto& cosine = Pix3D::GetCosTable();
    FollowEyeOffset out;
    if ((pitch & 2047) != 0) {
        const size_t angle = size_t(-pitch & 2047);
        out.dy = -(distance * sine[angle]) >> 16;
        distance = (distance * cosine[angle]) >> 16;
    }
    if ((yaw & 2047) != 0) {
        const size_t angle = size_t(-yaw & 2047);
        out.dx = (distance * sine[angle]) >> 16;
        distance = (distance * cosine[angle]) >> 16;
    }
    out.dz = distance;
    return out;
}

}  // namespace tvk::quellmark::dash3d
