/*
 * Each ground tile is projected first, dropped whole if the projection fails, then picked and
 * emitted one triangle at a time. Plain tiles and highlight squares get their corners from the
 * shared projection helpers, while shaped tiles are projected here into member vectors that every
 * call overwrites. Picking writes to static fields of world, so the result depends on draw order:
 * the last triangle hit wins. Outlines run the other way, from screen points widened in pixels
 * back to view space, because the rasteriser calls ending in OpenGL are given view coordinates
 * with depth.
 */
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

// RenderSquareEdges and RenderGroundOutlineSegment do not test this themselves, so a direct call
// to either still draws when it is off.
bool WorldRenderer_renderGround = true;

namespace {

// The colour of a ground triangle that is not drawn.
constexpr int HIDDEN_GROUND = 12345678;

}  // namespace

// The draw methods dereference the pointer unchecked, so it must be non-null and outlive this
// renderer.
VYRWorldRenderer::VYRWorldRenderer(VYRPix3D* pix3D) : m_pix3D(pix3D), m_modelLitRenderer(pix3D) {}

void VYRWorldRenderer::PickGround(int ax, int ay, int bx, int by, int cx, int cy, int level, int tileX, int tileZ) {
    // InsideTriangle takes the three y values before the three x values, unlike this method's own
    // x, y pairs.
    if (world::InsideTriangle(MousePickingHelper::GetMouseScreenX(), MousePickingHelper::GetMouseScreenY(), ay, by,
                              cy, ax, bx, cx)) {
        world::m_mouseoverGroundX = tileX;
        world::m_mouseoverGroundZ = tileZ;
        world::m_mouseoverGroundY = level;
    }
    // The click is tested at its own stored position, not at the current mouse position, so the
    // two picks can name different tiles.
    if (world::m_click && world::InsideTriangle(world::m_clickX, world::m_clickY, ay, by, cy, ax, bx, cx)) {
        world::m_groundX = tileX;
        world::m_groundZ = tileZ;
        world::m_groundY = level;
    }
}

void VYRWorldRenderer::RenderQuickGround(const world& w, int level, int sinPitch, int cosPitch, int sinYaw,
                                         int cosYaw, int tileX, int tileZ, int texture, int colourSW, int colourSE,
                                         int colourNE, int colourNW, int opacity) {
    // Opacity 0 returns before the pick as well, so such a tile cannot be hovered or clicked
    // through this call.
    if (!WorldRenderer_renderGround || opacity == 0) return;
    VYRPix3D& pix = *m_pix3D;
    const GroundProjPoints p =
        CalculateGroundProjectionPointsGrid(w, level, sinPitch, cosPitch, sinYaw, cosYaw, tileX, tileZ,
                                            pix.GetXOrigin(), pix.GetYOrigin(), pix.GetZoom());
    if (!p.valid) return;
    pix.SetTrans(opacity);
    struct Triangle {
        int corner[3];
        int colour[3];
        float u[3], v[3];
    };
    // Corners 0 to 3 are SW, SE, NE and NW, and the tile is split along the SE-NW diagonal.
    // Corner, colour, u and v entries must stay in step: corner 2 (NE) has u 1 and v 1, corner 3
    // (NW) has u 0 and v 1.
    const Triangle triangles[2] = {
        {{2, 3, 1}, {colourNE, colourNW, colourSE}, {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}},
        {{0, 1, 3}, {colourSW, colourSE, colourNW}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Triangle& t : triangles) {
        const size_t a = size_t(t.corner[0]), b = size_t(t.corner[1]), c = size_t(t.corner[2]);
        if (!GroundTriangleFrontFacing(p, t.corner[0], t.corner[1], t.corner[2])) continue;
        // Picking comes before the colour test below, so a hidden untextured tile still answers
        // the mouse.
        PickGround(p.screen[a].x, p.screen[a].y, p.screen[b].x, p.screen[b].y, p.screen[c].x, p.screen[c].y, level,
                   tileX, tileZ);
        if (texture != -1) {
            // Low memory swaps the texture for its average colour, lit per corner, and draws from
            // screen coordinates without depth. With no provider the average falls back to 0.
            if (world::m_lowMem) {
                const shared_ptr<TextureProvider>& provider = Pix3D::GetTextures();
                const int average = provider ? provider->GetTextureColour(texture) : 0;
                pix.GouraudTriangle(p.screen[a].y, p.screen[b].y, p.screen[c].y, p.screen[a].x, p.screen[b].x,
                                    p.screen[c].x, Pix3D::TextureLightColour(average, t.colour[0]),
                                    Pix3D::TextureLightColour(average, t.colour[1]),
                                    Pix3D::TextureLightColour(average, t.colour[2]));
            } else {
                pix.TextureTriangleOpenGL(p.y[a], p.y[b], p.y[c], p.x[a], p.x[b], p.x[c], p.z[a], p.z[b], p.z[c],
                                          t.colour[0], t.colour[1], t.colour[2], t.u[0], t.u[1], t.u[2], t.v[0],
                                          t.v[1], t.v[2], texture);
            }
        } else if (t.colour[0] != HIDDEN_GROUND) {
            pix.GouraudTriangleOpenGL(p.y[a], p.y[b], p.y[c], p.x[a], p.x[b], p.x[c], p.z[a], p.z[b], p.z[c],
                                      t.colour[0], t.colour[1], t.colour[2]);
        }
    }
}

void VYRWorldRenderer::RenderGround(const world&, const Ground& ground, int level, int sinPitch, int cosPitch,
                                    int sinYaw, int cosYaw, int tileX, int tileZ) {
    if (!WorldRenderer_renderGround) return;
    VYRPix3D& pix = *m_pix3D;
    const size_t n = ground.m_vertexX.size();
    // The loop below indexes all three arrays by the same i, so unequal lengths drop the tile.
    if (ground.m_vertexY.size() != n || ground.m_vertexZ.size() != n) return;
    for (std::vector<int>* v : {&m_viewX, &m_viewY, &m_depth, &m_screenX, &m_screenY}) v->resize(n);
    const int zoom = pix.GetZoom();
    for (size_t i = 0; i < n; ++i) {
        const int64_t dx = ground.m_vertexX[i] - world::m_cx;
        const int64_t dy = ground.m_vertexY[i] - world::m_cy;
        const int64_t dz = ground.m_vertexZ[i] - world::m_cz;
        // The sines and cosines are 16.16 fixed point, so a factor of 65536 means 1; 64-bit
        // products keep the sums from overflowing.
        const int64_t t = (cosYaw * dz - sinYaw * dx) >> 16;
        const int64_t depth = sinPitch * dy + cosPitch * t;
        // Depth still carries its 16 fraction bits here, hence the shifted limit. The test must
        // precede the divisions by m_depth, and returning inside this loop means no face has yet
        // been picked or drawn.
        if (depth < int64_t(GroundProjPoints::NEAR_DEPTH) << 16) return;
        m_viewX[i] = int((sinYaw * dz + cosYaw * dx) >> 16);
        m_viewY[i] = int((cosPitch * dy - sinPitch * t) >> 16);
        m_depth[i] = int(depth >> 16);
        // With view x 100, zoom 512 and depth 1000 this gives 51 plus the origin.
        m_screenX[i] = int(int64_t(m_viewX[i]) * zoom / m_depth[i]) + pix.GetXOrigin();
        m_screenY[i] = int(int64_t(m_viewY[i]) * zoom / m_depth[i]) + pix.GetYOrigin();
    }
    pix.SetTrans(0);
    const size_t faces = ground.m_point1.size();
    for (size_t f = 0; f < faces; ++f) {
        if (f >= ground.m_point2.size() || f >= ground.m_point3.size() || f >= ground.m_colour1.size() ||
            f >= ground.m_colour2.size() || f >= ground.m_colour3.size())
            break;
        // A negative index becomes a huge size_t, so the range test below rejects it too.
        const size_t a = size_t(ground.m_point1[f]), b = size_t(ground.m_point2[f]), c = size_t(ground.m_point3[f]);
        // A face naming a vertex the ground does not have is skipped.
        if (a >= n || b >= n || c >= n) continue;
        PickGround(m_screenX[a], m_screenY[a], m_screenX[b], m_screenY[b], m_screenX[c], m_screenY[c], level, tileX,
                   tileZ);
        // A texture list that is empty or too short leaves the remaining faces untextured.
        const int texture = f < ground.m_faceTexture.size() ? ground.m_faceTexture[f] : -1;
        if (texture == -1) {
            if (ground.m_colour1[f] == HIDDEN_GROUND) continue;
            pix.GouraudTriangleOpenGL(m_viewY[a], m_viewY[b], m_viewY[c], m_viewX[a], m_viewX[b], m_viewX[c],
                                      m_depth[a], m_depth[b], m_depth[c], ground.m_colour1[f], ground.m_colour2[f],
                                      ground.m_colour3[f]);
        } else {
            // Texture coordinates are the vertex's offset within the tile: at tileX 3, a vertex at
            // x 448 gives (448 - 384) / 128 = 0.5.
            const auto u = [&](size_t i) { return float(ground.m_vertexX[i] - tileX * 128) / 128.0f; };
            const auto v = [&](size_t i) { return float(ground.m_vertexZ[i] - tileZ * 128) / 128.0f; };
            pix.TextureTriangleOpenGL(m_viewY[a], m_viewY[b], m_viewY[c], m_viewX[a], m_viewX[b], m_viewX[c],
                                      m_depth[a], m_depth[b], m_depth[c], ground.m_colour1[f], ground.m_colour2[f],
                                      ground.m_colour3[f], u(a), u(b), u(c), v(a), v(b), v(c), texture);
        }
    }
}

void VYRWorldRenderer::RenderSquareOverGround(const world& w, int level, int sinPitch, int cosPitch, int sinYaw,
                                              int cosYaw, int fineX, int fineZ, int edgeMask, int outlineWidth,
                                              int colour, int fillAlpha) {
    if (!WorldRenderer_renderGround || (outlineWidth == 0 && fillAlpha == 0)) return;
    VYRPix3D& pix = *m_pix3D;
    const GroundProjPoints p =
        CalculateGroundProjectionPointsFine(w, level, sinPitch, cosPitch, sinYaw, cosYaw, fineX, fineZ,
                                            pix.GetXOrigin(), pix.GetYOrigin(), pix.GetZoom());
    if (!p.valid) return;
    if (fillAlpha > 0) {
        pix.SetTrans(fillAlpha);
        // These are the same two halves as in RenderQuickGround, but nothing is picked here.
        for (const auto& t : {std::array<size_t, 3> {2, 3, 1}, std::array<size_t, 3> {0, 1, 3}}) {
            if (!GroundTriangleFrontFacing(p, int(t[0]), int(t[1]), int(t[2]))) continue;
            pix.GouraudTriangleOpenGL(p.y[t[0]], p.y[t[1]], p.y[t[2]], p.x[t[0]], p.x[t[1]], p.x[t[2]], p.z[t[0]],
                                      p.z[t[1]], p.z[t[2]], colour, colour, colour);
        }
    }
    // The outline follows the fill and sets its own transparency, so fillAlpha does not carry over
    // to it.
    if (outlineWidth > 0) RenderSquareEdges(p, outlineWidth, colour, edgeMask);
}

void VYRWorldRenderer::RenderSquareEdges(const GroundProjPoints& p, int width, int colour, int edgeMask) {
    m_pix3D->SetTrans(0);
    for (size_t edge = 0; edge < 4; ++edge) {
        if ((edgeMask & (1 << edge)) == 0) continue;
        // The modulo closes the square: edge 3 runs from corner 3 back to corner 0.
        const size_t from = edge, to = (edge + 1) % 4;
        RenderGroundOutlineSegment(p.screen[from].x, p.screen[to].x, p.screen[from].y, p.screen[to].y, p.z[from],
                                   p.z[to], width, colour);
    }
}

void VYRWorldRenderer::RenderGroundOutlineSegment(int x0, int x1, int y0, int y1, int z0, int z1, int width,
                                                  int colour) {
    const int dx = x1 - x0, dy = y1 - y0;
    // This is the longer axis, not the true length, so a diagonal segment comes out somewhat wider
    // than width. Zero would divide by zero below.
    const int len = std::max(std::abs(dx), std::abs(dy));
    if (len == 0) return;
    VYRPix3D& pix = *m_pix3D;
    const int64_t nx = int64_t(width) * (int64_t(dy) * 65536 / len);
    const int64_t ny = int64_t(width) * (int64_t(-dx) * 65536 / len);
    // Shifting by 17 drops the 16 fraction bits and halves the width. The added 65536 rounds the
    // other half up, so odd widths are not lost: width 3 on a vertical segment running down gives
    // 1 and 2.
    const int plusX = int(nx >> 17), plusY = int(ny >> 17);
    const int minusX = int((nx + 65536) >> 17), minusY = int((ny + 65536) >> 17);
    const int zoom = pix.GetZoom() != 0 ? pix.GetZoom() : 1;
    const int ox = pix.GetXOrigin(), oy = pix.GetYOrigin();
    // Undoes the projection at a given depth. Integer division truncates, so the trip is
    // approximate: offset 51 at depth 1000 and zoom 512 returns 99, not 100.
    const auto view = [zoom](int screen, int origin, int depth) {
        return int(int64_t(screen - origin) * depth / zoom);
    };
    // Start and end shifted to either side of the segment.
    const int spx = view(x0 + plusX, ox, z0), spy = view(y0 + plusY, oy, z0);
    const int smx = view(x0 - minusX, ox, z0), smy = view(y0 - minusY, oy, z0);
    const int epx = view(x1 + plusX, ox, z1), epy = view(y1 + plusY, oy, z1);
    const int emx = view(x1 - minusX, ox, z1), emy = view(y1 - minusY, oy, z1);
    // The two triangles share the diagonal from the start's plus side to the end's minus side, and
    // each corner keeps the depth of its own end.
    pix.GouraudTriangleOpenGL(spy, smy, emy, spx, smx, emx, z0, z0, z1, colour, colour, colour);
    pix.GouraudTriangleOpenGL(spy, emy, epy, spx, emx, epx, z0, z1, z1, colour, colour, colour);
}

}  // namespace tvk::quellmark::dash3d
