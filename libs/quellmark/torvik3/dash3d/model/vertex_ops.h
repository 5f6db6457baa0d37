#pragma once
// The in-place vertex edits that unlit and lit models share: quarter turns,
// x-axis rotation, translation, scaling and hill skew over the first n
// vertices of three coordinate arrays, in wrapping 32-bit arithmetic.
#include <cstdint>

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::dash3d::vertex_ops {

inline int Mul32(int a, int b) { return int(uint32_t(a) * uint32_t(b)); }
inline int Sub32(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }

struct Vertices {
    Array<int32_t>& x;
    Array<int32_t>& y;
    Array<int32_t>& z;
    int count;
};

// (x, z) becomes (xx x + xz z, zx x + zz z) for the sign table of a quarter turn.
inline void Turn(Vertices v, int xx, int xz, int zx, int zz) {
    for (int i = 0; i < v.count; ++i) {
        const uint64_t k = uint64_t(i);
        const int x = v.x[k], z = v.z[k];
        v.x[k] = xx * x + xz * z;
        v.z[k] = zx * x + zz * z;
    }
}
inline void Rotate90(Vertices v) { Turn(v, 0, 1, -1, 0); }
inline void Rotate180(Vertices v) { Turn(v, -1, 0, 0, -1); }
inline void Rotate270(Vertices v) { Turn(v, 0, -1, 1, 0); }

inline void RotateXAxis(Vertices v, int angle) {
    const int s = Pix3D::GetSinTable()[size_t(angle & 2047)], c = Pix3D::GetCosTable()[size_t(angle & 2047)];
    for (int i = 0; i < v.count; ++i) {
        const uint64_t k = uint64_t(i);
        const int y = v.y[k], z = v.z[k];
        v.y[k] = (Mul32(c, y) - Mul32(s, z)) >> 16;
        v.z[k] = (Mul32(s, y) + Mul32(c, z)) >> 16;
    }
}

inline void Translate(Vertices v, int dx, int dy, int dz) {
    for (int i = 0; i < v.count; ++i) {
        const uint64_t k = uint64_t(i);
        v.x[k] += dx;
        v.y[k] += dy;
        v.z[k] += dz;
    }
}

// Each coordinate times its scale over the divisor, truncating toward zero.
inline void Resize(Vertices v, int sx, int sy, int sz, int divisor) {
    for (int i = 0; i < v.count; ++i) {
        const uint64_t k = uint64_t(i);
        v.x[k] = Mul32(v.x[k], sx) / divisor;
        v.y[k] = Mul32(v.y[k], sy) / divisor;
        v.z[k] = Mul32(v.z[k], sz) / divisor;
    }
}

// Bends the vertices onto the ground around (x, z), within the extents given.
inline void HillSkew(Vertices v, int level, int x, int y, int z, int skew, int minX, int maxX, int minZ, int maxZ,
                     int height) {
    HillSkewBuildInput in;
    in.level = level;
    in.x = x, in.y = y, in.z = z;
    in.skew = skew;
    in.minX = minX, in.maxX = maxX, in.minZ = minZ, in.maxZ = maxZ;
    in.height = height;
    in.vertexCount = v.count;
    in.getVertex = [&v](int i, int& vx, int& vy, int& vz) {
        vx = v.x[uint64_t(i)], vy = v.y[uint64_t(i)], vz = v.z[uint64_t(i)];
    };
    in.setVertexY = [&v](int i, int vy) { v.y[uint64_t(i)] = vy; };
    ClientBuildGround::PerformHillSkew(in);
}

}  // namespace tvk::quellmark::dash3d::vertex_ops
