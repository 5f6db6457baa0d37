#include "quellmark/torvik3/dash3d/render/ground_projection.h"

#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

namespace {

constexpr int CORNER_X[4] = {0, 1, 1, 0};
constexpr int CORNER_Z[4] = {0, 0, 1, 1};

}  // namespace

GroundProjPoints CalculateGroundProjectionPointsGrid(const world& w, int level, int sinPitch, int cosPitch,
                                                     int sinYaw, int cosYaw, int tileX, int tileZ, int originX,
                                                     int originY, int zoom) {
    GroundProjPoints p;
    for (size_t i = 0; i < 4; ++i) {
        const int x = tileX + CORNER_X[i], z = tileZ + CORNER_Z[i];
        p.x[i] = x * 128 - world::m_cx;
        p.z[i] = z * 128 - world::m_cz;
        p.y[i] = w.GetGroundHeight(level, x, z) - world::m_cy;
    }
    CalculateGroundProjectionPointsInner(p, sinPitch, cosPitch, sinYaw, cosYaw, originX, originY, zoom);
    return p;
}

GroundProjPoints CalculateGroundProjectionPointsFine(const world&, int level, int sinPitch, int cosPitch,
                                                     int sinYaw, int cosYaw, int fineX, int fineZ, int originX,
                                                     int originY, int zoom) {
    GroundProjPoints p;
    for (size_t i = 0; i < 4; ++i) {
        const int x = fineX + CORNER_X[i] * 128, z = fineZ + CORNER_Z[i] * 128;
        p.x[i] = x - world::m_cx;
        p.z[i] = z - world::m_cz;
        p.y[i] = world::GetGroundHeightAtFinePos(level, x, z) - world::m_cy;
    }
    CalculateGroundProjectionPointsInner(p, sinPitch, cosPitch, sinYaw, cosYaw, originX, originY, zoom);
    return p;
}

void CalculateGroundProjectionPointsInner(GroundProjPoints& p, int sinPitch, int cosPitch, int sinYaw, int cosYaw,
                                          int originX, int originY, int zoom) {
    p.valid = false;
    for (size_t i = 0; i < 4; ++i) {
        const int64_t x = p.x[i], y = p.y[i], z = p.z[i];
        const int viewX = int((sinYaw * z + cosYaw * x) >> 16);
        const int64_t t = (cosYaw * z - sinYaw * x) >> 16;
        const int64_t depth = sinPitch * y + cosPitch * t;
        p.x[i] = viewX;
        p.z[i] = int(depth >> 16);
        p.y[i] = int((cosPitch * y - sinPitch * t) >> 16);
        if (depth < int64_t(GroundProjPoints::NEAR_DEPTH) << 16) return;
    }
    for (size_t i = 0; i < 4; ++i) {
        p.screen[i].x = originX + int(int64_t(zoom) * p.x[i] / p.z[i]);
        p.screen[i].y = originY + int(int64_t(zoom) * p.y[i] / p.z[i]);
    }
    p.valid = true;
}

bool GroundTriangleFrontFacing(const GroundProjPoints& p, int i, int j, int k) {
    const auto& a = p.screen[size_t(i)];
    const auto& b = p.screen[size_t(j)];
    const auto& c = p.screen[size_t(k)];
    return int64_t(a.x - b.x) * (c.y - b.y) + int64_t(b.x - c.x) * (a.y - b.y) > 0;
}

}  // namespace tvk::quellmark::dash3d
