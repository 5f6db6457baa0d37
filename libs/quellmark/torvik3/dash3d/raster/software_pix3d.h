#pragma once
// The CPU rasteriser: flat, Gouraud-shaded and perspective-textured triangles
// into a shared 32-bit pixel buffer, in integer fixed point (18.14 edges,
// 1/256 colour and 1/512 shade fractions, a perspective divide every 8
// pixels). Vertices are window pixels; the bottom row and each span's right
// end are not drawn, so triangles sharing an edge never overlap. Spans are
// clipped to the window only while m_hClip is set; nothing is ever written
// outside the buffer. Corners may lie anywhere in the 32-bit range: the edges
// and gradients are worked out exactly, so a corner far outside the window
// still bounds the part of the triangle the window shows.
#include <cstdint>

#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "tvl/containers/shared_array.h"

namespace tvk::quellmark::dash3d {

// A texel scaled by shade / 256 per channel, alpha forced to 255.
inline uint32_t TextureRasterWithAlphaChannel(uint32_t texel, uint32_t shade) {
    return ((((texel & 0xFF00FFu) * shade) & 0xFF00FF00u) | (((texel & 0xFF00u) * shade) & 0xFF0000u)) >> 8 |
           0xFF000000u;
}

class SoftwarePix3D : public Pix3D {
public:
    SoftwarePix3D(SharedArray<unsigned int>& pixels, int width, int height);
    ~SoftwarePix3D() override { m_dest.clear(); }

    void SetDest(SharedArray<unsigned int>& pixels, int width, int height);

    void GouraudTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int colourA, int colourB,
                         int colourC) override;
    void FlatTriangle(int yA, int yB, int yC, int xA, int xB, int xC, uint32_t rgb) override;
    void TextureTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int shadeA, int shadeB, int shadeC, int xP,
                         int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN, int texture) override;
    void TextureTriangleAffine(int yA, int yB, int yC, int xA, int xB, int xC, int shadeA, int shadeB, int shadeC,
                               int xP, int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN,
                               int texture) override;

    void FlatRaster(int rowBase, uint32_t rgb, int start, int end);
    void GouraudRaster(int rowBase, int start, int end, int value, int step);
    void TextureRaster(const uint32_t* texels, int rowBase, int start, int end, int shade, int shadeStep, int u,
                       int v, int w, int uStep, int vStep, int wStep);
    void TextureRasterAffine(const uint32_t* texels, int rowBase, int start, int end, int shade, int shadeStep, int u,
                             int v, int w, int uStep, int vStep, int wStep);

private:
    // Clips a span to the window (when m_hClip) and to the buffer.
    bool ClipSpan(int rowBase, int& start, int& end) const;
    template <class RowFn>
    void WalkTriangle(int yA, int yB, int yC, int xA, int xB, int xC, RowFn row);
    // The walk with its edges in Int, which holds them for the corners given.
    template <class Int, class RowFn>
    void WalkEdges(int yA, int yB, int yC, int xA, int xB, int xC, RowFn& row);
    template <class Raster>
    void TexturedTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int shadeA, int shadeB, int shadeC, int xP,
                          int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN, int texture, bool affine,
                          Raster raster);

    SharedArray<unsigned int> m_dest;
};

}  // namespace tvk::quellmark::dash3d
