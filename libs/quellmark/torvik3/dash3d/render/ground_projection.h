#pragma once
// One 128 x 128 square of ground seen from the camera: its four corners
// relative to the camera, turned into view space and projected to the
// screen. Corners are 0 south-west, 1 south-east, 2 north-east, 3
// north-west. A square with any corner nearer than the near limit is not
// valid; the corners turned before the one that failed keep their view
// values.
#include <array>
#include <cstdint>

namespace tvk::quellmark::dash3d {

class world;

struct GroundProjPoints {
    struct ScreenPoint {
        int x = 0;
        int y = 0;
    };
    // Camera depth below which nothing is drawn or picked.
    static constexpr int NEAR_DEPTH = 50;

    bool valid = false;
    // Before projection relative to the camera; after it the view-space x,
    // the view-space y and the view depth.
    std::array<int, 4> x{};
    std::array<int, 4> y{};
    std::array<int, 4> z{};
    std::array<ScreenPoint, 4> screen{};
};

// The tile (tileX, tileZ) of a level, at its corner heights.
GroundProjPoints CalculateGroundProjectionPointsGrid(const world& w, int level, int sinPitch, int cosPitch,
                                                     int sinYaw, int cosYaw, int tileX, int tileZ, int originX,
                                                     int originY, int zoom);
// The square whose south-west corner is (fineX, fineZ), at the ground
// height under each corner.
GroundProjPoints CalculateGroundProjectionPointsFine(const world& w, int level, int sinPitch, int cosPitch,
                                                     int sinYaw, int cosYaw, int fineX, int fineZ, int originX,
                                                     int originY, int zoom);
// Turns the camera-relative corners into view space and projects them.
void CalculateGroundProjectionPointsInner(GroundProjPoints& points, int sinPitch, int cosPitch, int sinYaw,
                                          int cosYaw, int originX, int originY, int zoom);

// Whether projected corners (i, j, k) face the camera (strictly).
bool GroundTriangleFrontFacing(const GroundProjPoints& points, int i, int j, int k);

}  // namespace tvk::quellmark::dash3d
