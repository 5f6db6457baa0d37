#pragma once
// The world renderer the running client draws its scene with: the software
// rasteriser pointed at the frame's pixels, its lit-model renderer, and
// grounds drawn as Gouraud-shaded triangles (plain and shaped tiles alike),
// with the ground under the mouse picked as they are drawn. Textured ground
// faces are drawn in their corner colours' lightness only; the GPU renderer
// that maps them is not part of the client. Logic thread only.
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/render/software_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/world_renderer.h"

namespace tvk::quellmark::dash3d {

class SceneWorldRenderer final : public WorldRenderer<SoftwarePix3D> {
public:
    // Starts on an empty 0 x 0 canvas.
    SceneWorldRenderer();
    SceneWorldRenderer(const SceneWorldRenderer&) = delete;
    SceneWorldRenderer& operator=(const SceneWorldRenderer&) = delete;

    // Both draw into pixels (width x height, shared).
    void SetDestination(SharedArray<unsigned int>& pixels, int width, int height);

    SoftwarePix3D* GetPix3D() override { return &m_pix3D; }
    SoftwareModelLitRenderer* GetModelLitRenderer() override { return &m_modelLitRenderer; }
    void RenderQuickGround(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int tileX, int tileZ,
                           int texture, int colourSW, int colourSE, int colourNE, int colourNW, int alpha) override;
    void RenderGround(const world& w, const Ground& ground, int level, int sinX, int cosX, int sinY, int cosY,
                      int tileX, int tileZ) override;
    void RenderSquareOverGround(const world& w, int level, int sinX, int cosX, int sinY, int cosY, int fineX,
                                int fineZ, int edgeMask, int outlineWidth, int colour, int alpha) override;

private:
    struct Projected {
        int sx = 0;
        int sy = 0;
    };
    // A camera-relative point in front of the near plane to the screen;
    // false behind it.
    bool Project(int dx, int dy, int dz, int sinX, int cosX, int sinY, int cosY, Projected& out) const;
    // A front-facing triangle: picked for the ground under the mouse, then
    // drawn unless its first colour is the hidden-ground marker.
    void GroundTriangle(const Projected& a, const Projected& b, const Projected& c, int colourA, int colourB,
                        int colourC, int level, int tileX, int tileZ);

    SharedArray<unsigned int> m_pixels;
    SoftwarePix3D m_pix3D;
    SoftwareModelLitRenderer m_modelLitRenderer;
};

}  // namespace tvk::quellmark::dash3d
