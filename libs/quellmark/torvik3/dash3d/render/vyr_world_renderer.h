#pragma once
// The classic GPU path's world renderer: it owns the model renderer, points
// at the shared GPU 3-D rasteriser and turns the scene's plain and shaped
// ground tiles and the highlight squares laid on the ground into triangle
// records in view space (camera-relative and turned, not projected; the
// depth goes with each vertex). While it projects the ground it also picks
// it: the tile under the mouse and the tile clicked. Logic thread, during
// the scene draw.
#include <vector>

#include "quellmark/torvik3/dash3d/render/ground_projection.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/world_renderer.h"

namespace tvk::quellmark::dash3d {

// Developer switch ("ground" on the console): off, no ground, quick ground
// or square over ground is drawn and no ground is picked.
extern bool WorldRenderer_renderGround;

class VYRWorldRenderer final : public WorldRenderer<VYRPix3D> {
public:
    // The rasteriser is not owned.
    explicit VYRWorldRenderer(VYRPix3D* pix3D);

    VYRPix3D* GetPix3D() override { return m_pix3D; }
    VYRModelLitRenderer* GetModelLitRenderer() override { return &m_modelLitRenderer; }
    // Frees the scene models not drawn in the last 100 cycles.
    void PrepareRender(int cycle) override { m_modelLitRenderer.PrepareRender(cycle); }
    // One plain tile; the scene passes opacity 255.
    void RenderQuickGround(const world& w, int level, int sinPitch, int cosPitch, int sinYaw, int cosYaw, int tileX,
                           int tileZ, int texture, int colourSW, int colourSE, int colourNE, int colourNW,
                           int opacity) override;
    // One shaped tile: all of it, or nothing when any vertex is nearer than
    // the near limit.
    void RenderGround(const world& w, const Ground& ground, int level, int sinPitch, int cosPitch, int sinYaw,
                      int cosYaw, int tileX, int tileZ) override;
    void RenderSquareOverGround(const world& w, int level, int sinPitch, int cosPitch, int sinYaw, int cosYaw,
                                int fineX, int fineZ, int edgeMask, int outlineWidth, int colour,
                                int fillAlpha) override;
    // The sides of a projected square named by the mask (1 corner 0 to 1,
    // 2 corner 1 to 2, 4 corner 2 to 3, 8 corner 3 to 0), width px wide.
    void RenderSquareEdges(const GroundProjPoints& points, int width, int colour, int edgeMask);
    // A quad width px wide around the screen segment (x0, y0)-(x1, y1),
    // taken back to view space at each end's depth.
    void RenderGroundOutlineSegment(int x0, int x1, int y0, int y1, int z0, int z1, int width, int colour);

private:
    // Records the tile under the mouse and the tile clicked when the point
    // lies in the screen triangle.
    static void PickGround(int ax, int ay, int bx, int by, int cx, int cy, int level, int tileX, int tileZ);

    VYRPix3D* m_pix3D;
    // About 6 MB of sorting storage: the renderer belongs on the heap.
    VYRModelLitRenderer m_modelLitRenderer;
    // A shaped ground's vertices in view space and on the screen, reused.
    std::vector<int> m_viewX, m_viewY, m_depth, m_screenX, m_screenY;
};

}  // namespace tvk::quellmark::dash3d
