#pragma once
// Projection of a cube map held in memory onto spherical harmonics.
#include <cstddef>

namespace tvk::render {
struct ImageData;
}

namespace tvk::graphics {

// Faces in the order +X, -X, +Y, -Y, -Z, +Z, 8-bit RGB(A) (sRGB texels
// taken as stored), each texel weighted by its solid angle. 0 on success;
// 1, with the outputs untouched, for an order outside 2..6, a count other
// than six or a first face that is not square. g and b may be null.
int SHProjectCubeMap(unsigned long order, const render::ImageData* faces, size_t faceCount, float* r, float* g,
                     float* b);

}  // namespace tvk::graphics
