/*
 * Turns ground tiles and tile highlights into screen triangles and fills them into pixels shared
 * with the caller. Each render call projects its corners relative to the camera position held in
 * world's static fields, and gives up on the whole shape if one corner is too near. Ground
 * triangles also record their tile in world when the mouse or a click lies inside them; highlights
 * do not. SetDestination must supply the canvas before drawing.
 */
#include "quellclient/scene/scene_world_renderer.h"

#include <array>

#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

namespace {

// Project divides by depth, so this limit also keeps the divisor at 50 or more.
constexpr int NEAR_DEPTH = 50;
// The colour of a ground corner that is not drawn.
constexpr int HIDDEN_GROUND = 12345678;

// The sign of twice the triangle's area, with products in 64 bits so that far off-screen corners
// do not overflow them. Corners (0,0), (0,10), (10,0) give 100 and pass; swapping the last two
// gives -100, and zero area fails too.
bool FrontFacing(const auto& a, const auto& b, const auto& c) {
    return int64_t(a.sx - b.sx) * (c.sy - b.sy) + int64_t(b.sx - c.sx) * (a.sy - b.sy) > 0;
}

}  // namespace

// m_pix3D is built from m_pixels and the lit renderer from m_pix3D's address, so the header must
// keep declaring them in this order.
SceneWorldRenderer::SceneWorldRenderer() : m_pix3D(m_pixels, 0, 0), m_modelLitRenderer(&m_pix3D) {}

void SceneWorldRenderer::SetDestination(SharedArray<unsigned int>& pixels, int width, int height) {
    m_pixels.ref_assign(pixels);
    m_pix3D.SetDest(m_pixels, width, height);
}

bool SceneWorldRenderer::Project(int dx, int dy, int dz, int sinX, int cosX, int sinY, int cosY,
                                 Projected& out) const {
    // Sines and cosines are 16.16 fixed point; the turn about the vertical axis comes first, then
    // the tilt. Unrotated at zoom 512, dx 10 and dz 100 give depth 100 and land 51 pixels right of
    // the origin.
    const int viewX = int((int64_t(sinY) * dz + int64_t(cosY) * dx) >> 16);
    const int t = int((int64_t(cosY) * dz - int64_t(sinY) * dx) >> 16);
    const int64_t depth16 = int64_t(sinX) * dy + int64_t(cosX) * t;
    if (depth16 < (int64_t(NEAR_DEPTH) << 16)) return false;
    const int depth = int(depth16 >> 16);
    const int viewY = int((int64_t(cosX) * dy - int64_t(sinX) * t) >> 16);
    out.sx = m_pix3D.GetXOrigin() + int(int64_t(viewX) * m_pix3D.GetZoom() / depth);
    out.sy = m_pix3D.GetYOrigin() + int(int64_t(viewY) * m_pix3D.GetZoom() / depth);
    return true;
}

void SceneWorldRenderer::GroundTriangle(const Projected& a, const Projected& b, const Projected& c, int colourA,
                                        int colourB, int colourC, int level, int tileX, int tileZ) {
    if (!FrontFacing(a, b, c)) return;
    const int mx = MousePickingHelper::GetMouseScreenX();
    const int my = MousePickingHelper::GetMouseScreenY();
    // Picking comes before the hidden-colour test, so an undrawn face can still be picked. A later
    // triangle over the same point overwrites the tile, so the last one passed in wins.
    if (MousePickingHelper::IsMousePickingEnabled() && world::InsideTriangle(mx, my, a.sy, b.sy, c.sy, a.sx, b.sx, c.sx)) {
        world::m_mouseoverGroundX = tileX;
        world::m_mouseoverGroundZ = tileZ;
        world::m_mouseoverGroundY = level;
    }
    if (world::m_click && world::InsideTriangle(world::m_clickX, world::m_clickY, a.sy, b.sy, c.sy, a.sx, b.sx, c.sx)) {
        world::m_groundX = tileX;
        world::m_groundZ = tileZ;
        world::m_groundY = level;
    }
    if (colourA == HIDDEN_GROUND) return;
    m_pix3D.SetHClip(a.sx, b.sx, c.sx);
    m_pix3D.GouraudTriangle(a.sy, b.sy, c.sy, a.sx, b.sx, c.sx, colourA & 0xFFFF, colourB & 0xFFFF, colourC & 0xFFFF);
}

void SceneWorldRenderer::RenderQuickGround(const world& w, int level, int sinX, int cosX, int sinY, int cosY,
                                           int tileX, int tileZ, int, int colourSW, int colourSE, int colourNE,
                                           int colourNW, int alpha) {
    if (alpha == 0) return;
    // Corners 0 south-west, 1 south-east, 2 north-east, 3 north-west.
    static constexpr int kCornerX[4] = {0, 1, 1, 0};
    static constexpr int kCornerZ[4] = {0, 0, 1, 1};
    std::array<Projected, 4> p;
    for (int i = 0; i < 4; ++i) {
        const int x = tileX + kCornerX[i], z = tileZ + kCornerZ[i];
        if (!Project(x * 128 - world::m_cx, w.GetGroundHeight(level, x, z) - world::m_cy, z * 128 - world::m_cz, sinX,
                     cosX, sinY, cosY, p[size_t(i)]))
            return;
    }
    m_pix3D.SetTrans(0);
    // Both halves share the south-east to north-west diagonal and keep the same winding, which
    // FrontFacing relies on. Colours must follow the corner order.
    GroundTriangle(p[2], p[3], p[1], colourNE, colourNW, colourSE, level, tileX, tileZ);
    GroundTriangle(p[0], p[1], p[3], colourSW, colourSE, colourNW, level, tileX, tileZ);
}

void SceneWorldRenderer::RenderGround(const world&, const Ground& ground, int level, int sinX, int cosX, int sinY,
                                      int cosY, int tileX, int tileZ) {
    const size_t vertices = ground.m_vertexX.size();
    std::vector<Projected> p(vertices);
    for (size_t i = 0; i < vertices; ++i) {
        if (!Project(ground.m_vertexX[i] - world::m_cx, ground.m_vertexY[i] - world::m_cy,
                     ground.m_vertexZ[i] - world::m_cz, sinX, cosX, sinY, cosY, p[i]))
            return;
    }
    m_pix3D.SetTrans(0);
    for (size_t f = 0; f < ground.m_point1.size(); ++f) {
        const size_t a = size_t(ground.m_point1[f]), b = size_t(ground.m_point2[f]), c = size_t(ground.m_point3[f]);
        // A negative index becomes huge as size_t, so this one test drops faces out of range at
        // either end.
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        GroundTriangle(p[a], p[b], p[c], ground.m_colour1[f], ground.m_colour2[f], ground.m_colour3[f], level, tileX,
                       tileZ);
    }
}

void SceneWorldRenderer::RenderSquareOverGround(const world& w, int level, int sinX, int cosX, int sinY, int cosY,
                                                int fineX, int fineZ, int, int, int colour, int alpha) {
    if (alpha <= 0) return;
    static constexpr int kCornerX[4] = {0, 128, 128, 0};
    static constexpr int kCornerZ[4] = {0, 0, 128, 128};
    std::array<Projected, 4> p;
    for (int i = 0; i < 4; ++i) {
        const int x = fineX + kCornerX[i], z = fineZ + kCornerZ[i];
        if (!Project(x - world::m_cx, world::GetGroundHeightAtFinePos(level, x, z) - world::m_cy, z - world::m_cz,
                     sinX, cosX, sinY, cosY, p[size_t(i)]))
            return;
    }
    (void)w;
    // Transparency runs opposite to alpha: 256 gives 0, 64 gives 192. Setting it after the
    // projection loop means an early return leaves it unchanged.
    m_pix3D.SetTrans(256 - alpha);
    for (const auto& t : {std::array<int, 3> {2, 3, 1}, std::array<int, 3> {0, 1, 3}}) {
        const Projected &a = p[size_t(t[0])], &b = p[size_t(t[1])], &c = p[size_t(t[2])];
        if (!FrontFacing(a, b, c)) continue;
        m_pix3D.SetHClip(a.sx, b.sx, c.sx);
        // Highlight colours are the engine's 16-bit HSL, as the ground's are;
        // a flat fill takes RGB.
        m_pix3D.FlatTriangle(a.sy, b.sy, c.sy, a.sx, b.sx, c.sx, Pix3D::GetColourTable()[size_t(colour & 0xFFFF)]);
    }
    // A later fill that sets no transparency itself would otherwise inherit the highlight's.
    m_pix3D.SetTrans(0);
}

}  // namespace tvk::quellmark::dash3d
