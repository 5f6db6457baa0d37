// The GUI manager's builders beyond the plain quad: float quads, free
// corners, rotation, tiling, sprites and gradients, each admitted into the
// open 16-bit or float quad batch like any quad.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "core/assert.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/textures/texture.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

namespace {

// Several builders assert with this text and then also return, so a call outside an open scope
// draws nothing where the assertion lets execution go on. It is passed through "%s" and not as the
// format string itself, which is why a literal percent in the other assertion texts is doubled.
constexpr const char* kNoScope =
    "Ensure Begin() is called with a valid DrawCallState before submitting GUI elements to draw";

// Rounded half away from zero.
int32_t RoundAway(float value) { return int32_t(std::lround(value)); }

// Four corners turned by angle about (cx, cy), the middle for CENTRE; a
// mirrored picture becomes mirrored geometry with ordered coordinates.
void RotateCorners(float x1, float y1, float x2, float y2, float& ua, float& va, float& ub, float& vb, float angle,
                   float cx, float cy, float xs[4], float ys[4]) {
    // Coordinates and corners swap together, so each texture edge stays on its own side. With u
    // running 1 to 0 over x 10 to 20, the result is u 0 to 1 over x 20 to 10, and u = 0 still sits
    // at x = 20. The coordinates are references, so the caller goes on with the ordered values.
    if (ub < ua) {
        std::swap(ua, ub);
        std::swap(x1, x2);
    }
    if (vb < va) {
        std::swap(va, vb);
        std::swap(y1, y2);
    }
    // Only cx is compared with the marker; cy is ignored in that case. The swaps above do not move
    // the middle.
    if (cx == GUIManager::CENTRE) {
        cx = (x1 + x2) * 0.5f;
        cy = (y1 + y2) * 0.5f;
    }
    // Each corner is taken relative to the centre, turned, and moved back. Corners run round the
    // rectangle from (x1, y1), the order in which the unrotated builder fills its arrays too.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float cornersX[4] = {x1, x2, x2, x1};
    const float cornersY[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        const float x = cornersX[i] - cx;
        const float y = cornersY[i] - cy;
        xs[i] = x * c - y * s + cx;
        ys[i] = x * s + y * c + cy;
    }
}

// All four corners beyond one edge of the set clipping rectangle.
bool AllBeyondClip(const ClippingRectangle& clip, const float xs[4], const float ys[4]) {
    // A left edge of -1 means that no clipping rectangle is set, so nothing can be beyond it.
    if (clip.m_left == -1) return false;
    const auto all = [](const float* values, auto beyond) { return std::all_of(values, values + 4, beyond); };
    // All four corners must be beyond the same edge. A quad with corners beyond different edges is
    // kept, since it may still cross the rectangle, and a corner exactly on an edge counts as not
    // beyond.
    return all(xs, [&](float x) { return x > float(clip.m_right); }) ||
           all(xs, [&](float x) { return x < float(clip.m_left); }) ||
           all(ys, [&](float y) { return y > float(clip.m_bottom); }) ||
           all(ys, [&](float y) { return y < float(clip.m_top); });
}

// Free corners' coordinates, ordered (untextured: the marker), and the
// rectangle they clamp to.
std::array<float, 4> ClampedRectangle(const render::Texture* texture, float& ua, float& va, float& ub, float& vb) {
    if (texture == nullptr) ua = va = ub = vb = GUIManager::UNTEXTURED;
    if (ub < ua) std::swap(ua, ub);
    if (vb < va) std::swap(va, vb);
    // The start comes first, then the extents with their sign turned: u from 0.25 to 0.75 gives a
    // start of 0.25 and an extent of -0.5. Ordering the pairs first is what keeps the extents from
    // coming out positive.
    return {ua, va, -(ub - ua), -(vb - va)};
}

}  // namespace

// An angle of exactly zero takes the axis-aligned path, which cuts the quad at the clipping
// rectangle. Other angles give free corners, which are only dropped whole when they lie beyond one
// edge. The skip flag for rotated elements therefore does not affect a zero angle.
void GUIManager::AddElementPrecise(float x1, float y1, float x2, float y2, uint32_t colour, float ua, float va,
                                   float ub, float vb, const render::Texture* texture, BlendMode blend, float angle,
                                   float cx, float cy) {
    if (angle == 0.0f) {
        AddElementPreciseInner(x1, y1, x2, y2, colour, ua, va, ub, vb, texture, nullptr, false, blend, 1, 1);
        return;
    }
    if (m_skipRotatedElements) return;
    float xs[4];
    float ys[4];
    RotateCorners(x1, y1, x2, y2, ua, va, ub, vb, angle, cx, cy, xs, ys);
    AddElementPreciseInnerClipped(xs, ys, colour, ua, va, ub, vb, texture, nullptr, false, blend);
}

// The quad is tested, admitted, cut and written in that order. The test returns before AdmitQuad,
// so a culled quad leaves the open batch as it was, and the vertex slot is requested only after
// admission has settled which batch is open.
void GUIManager::AddElementPreciseInner(float x1, float y1, float x2, float y2, uint32_t colour, float ua, float va,
                                        float ub, float vb, const render::Texture* texture,
                                        const render::Texture* mask, bool maskTransition, BlendMode blend,
                                        uint32_t repeatU, uint32_t repeatV) {
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    // The near edges are truncated and the far edges rounded, so x from 10.7 to 20.5 is tested as
    // 10 to 21.
    if (!m_core->ClippingTest(int32_t(x1), int32_t(y1), RoundAway(x2), RoundAway(y2))) return;
    AdmitQuad(colour, texture, mask, maskTransition, blend, BATCH_PRECISE_QUADS);
    // Taken before the clipping below, so that the rectangle is based on the coordinates of the
    // whole picture and not on those of the visible part.
    const std::array<float, 4> rectangle = internal::RepeatedRectangle(ua, va, ub, vb, repeatU, repeatV);
    const ClippingRectangle& clip = m_core->GetClippingRectangle();
    // Without this check the -1 of an unset rectangle would be used as a real edge.
    if (clip.m_left != -1) {
        internal::ClipSpan(x1, x2, ua, ub, float(clip.m_left), float(clip.m_right));
        internal::ClipSpan(y1, y2, va, vb, float(clip.m_top), float(clip.m_bottom));
    }
    // The marker is written after the cut, so that clipping has no chance to shift it.
    if (texture == nullptr) ua = va = ub = vb = UNTEXTURED;
    const float xs[4] = {x1, x2, x2, x1};
    const float ys[4] = {y1, y1, y2, y2};
    internal::WriteQuadCorners(NextPreciseQuad(), xs, ys, float(m_viewportHeight), colour, ua, va, ub, vb,
                               rectangle.data());
}

// Free corners are not cut at the clipping rectangle: a quad partly outside it is written with its
// corners as given. The caller supplies them in order round the quad.
void GUIManager::AddElementPreciseInnerClipped(const float xs[4], const float ys[4], uint32_t colour, float ua,
                                               float va, float ub, float vb, const render::Texture* texture,
                                               const render::Texture* mask, bool maskTransition, BlendMode blend) {
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    if (AllBeyondClip(m_core->GetClippingRectangle(), xs, ys)) return;
    AdmitQuad(colour, texture, mask, maskTransition, blend, BATCH_PRECISE_QUADS);
    internal::WriteQuadCorners(NextPreciseQuad(), xs, ys, float(m_viewportHeight), colour, ua, va, ub, vb,
                               ClampedRectangle(texture, ua, va, ub, vb).data());
}

// Does the same as the precise variant, but takes its slot from NextQuad and leaves the batch mode
// to AdmitQuad's default. The corners stay float until they are written.
void GUIManager::AddElementInnerClipped(const float xs[4], const float ys[4], uint32_t colour, float ua, float va,
                                        float ub, float vb, const render::Texture* texture,
                                        const render::Texture* mask, bool maskTransition, BlendMode blend) {
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    if (AllBeyondClip(m_core->GetClippingRectangle(), xs, ys)) return;
    AdmitQuad(colour, texture, mask, maskTransition, blend);
    internal::WriteQuadCorners(NextQuad(), xs, ys, float(m_viewportHeight), colour, ua, va, ub, vb,
                               ClampedRectangle(texture, ua, va, ub, vb).data());
}

// The integer corners become float before the turn, so that they are not rounded between the
// rotation and the writing of the vertices.
void GUIManager::AddElementRotated(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua,
                                   float va, float ub, float vb, const render::Texture* texture, BlendMode blend,
                                   float angle, float cx, float cy) {
    if (angle == 0.0f) {
        AddElementInner(x1, y1, x2, y2, colour, ua, va, ub, vb, texture, nullptr, false, blend, 1, 1);
        return;
    }
    if (m_skipRotatedElements) return;
    float xs[4];
    float ys[4];
    RotateCorners(float(x1), float(y1), float(x2), float(y2), ua, va, ub, vb, angle, cx, cy, xs, ys);
    AddElementInnerClipped(xs, ys, colour, ua, va, ub, vb, texture, nullptr, false, blend);
}

// The tile size is the texture's size times the share of it that the coordinates cover, and the
// tile count is rounded up to cover the area. Without a maximum the tiles keep that size and may
// run past x2 and y2, so a caller that needs a sharp edge sets a clipping rectangle, as
// AddSpriteTiled does.
void GUIManager::AddElementTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua,
                                 float va, float ub, float vb, const render::Texture* texture, BlendMode blend,
                                 uint32_t padLeft, uint32_t padRight, uint32_t padBottom, uint32_t padTop,
                                 uint32_t maxTilesX, uint32_t maxTilesY) {
    if (m_skipTiledElements) return;
    TVK_ASSERT_MSG(texture != nullptr, "texture");
    if (texture == nullptr) return;
    // The absolute value lets mirrored coordinates through: u from 0.5 to 0.25 on a texture 256
    // wide gives a tile 64 wide.
    float tileW = std::fabs(ub - ua) * float(texture->GetDesc().m_Width);
    float tileH = std::fabs(vb - va) * float(texture->GetDesc().m_Height);
    // A picture of no size tiles nothing.
    if (tileW <= 0.0f || tileH <= 0.0f) return;
    // An area 200 wide with tiles of 64 needs 3.125 of them, so nx is 4. An empty or reversed area
    // gives zero or less and ends at the check below.
    int32_t nx = int32_t(std::ceil(float(x2 - x1) / tileW));
    int32_t ny = int32_t(std::ceil(float(y2 - y1) / tileH));
    if (nx <= 0 || ny <= 0) return;
    // Any maximum other than zero also refits the tile to the area, even if the limit is not
    // reached. With an area of 200 and nx of 4, a maximum of 2 gives two tiles of 100, and a
    // maximum of 10 gives four tiles of 50.
    if (maxTilesX != 0) {
        nx = std::min(nx, int32_t(maxTilesX));
        tileW = float(x2 - x1) / float(nx);
    }
    if (maxTilesY != 0) {
        ny = std::min(ny, int32_t(maxTilesY));
        tileH = float(y2 - y1) / float(ny);
    }
    // Without padding the whole grid is one quad whose repeat counts do the tiling. Padding needs
    // gaps that a repeated texture cannot show, so it takes one quad for each tile.
    if (padLeft == 0 && padRight == 0 && padBottom == 0 && padTop == 0) {
        AddElementInner(x1, y1, x1 + int32_t(tileW * float(nx)), y1 + int32_t(tileH * float(ny)), colour, ua, va, ub,
                        vb, texture, nullptr, false, blend, uint32_t(nx), uint32_t(ny));
        return;
    }
    // Padded tiles have whole-unit sizes, so that the pitch between them is the same along the
    // row.
    const int32_t w = int32_t(tileW);
    const int32_t h = int32_t(tileH);
    for (int32_t i = 0; i < nx; ++i) {
        for (int32_t j = 0; j < ny; ++j) {
            // The pitch is the left padding, the tile and the right padding. With paddings of 2
            // and a tile of 64 it is 68, so the tiles start at x1 + 2, x1 + 70, x1 + 138 and so
            // on.
            const int32_t x = x1 + int32_t(padLeft) + i * (int32_t(padLeft) + w + int32_t(padRight));
            const int32_t y = y1 + int32_t(padTop) + j * (int32_t(padTop) + h + int32_t(padBottom));
            AddElementInner(x, y, x + w, y + h, colour, ua, va, ub, vb, texture, nullptr, false, blend, 1, 1);
        }
    }
}

// One tile is turned about its centre and moved so that its bounding box starts at (x1, y1).
// Copies are then laid out on a grid whose steps are the size of that box, so neighbouring boxes
// touch but do not overlap.
void GUIManager::AddElementRotatedTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua,
                                        float va, float ub, float vb, const render::Texture* texture,
                                        BlendMode blend, float angle, float cx, float cy) {
    if (m_skipTiledElements || m_skipRotatedElements) return;
    TVK_ASSERT_MSG(texture != nullptr, "texture");
    if (texture == nullptr) return;
    const float tileW = std::fabs(ub - ua) * float(texture->GetDesc().m_Width);
    const float tileH = std::fabs(vb - va) * float(texture->GetDesc().m_Height);
    if (tileW <= 0.0f || tileH <= 0.0f) return;
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float left = float(x1);
    const float top = float(y1);
    // The default centre is the middle of the first tile, not of the whole area.
    if (cx == CENTRE) {
        cx = left + tileW * 0.5f;
        cy = top + tileH * 0.5f;
    }
    // The centre turns with the corners and the tile then moves so that its
    // bounding box starts at (x1, y1): the centre shows no effect.
    const float cornersX[4] = {left, left + tileW, left + tileW, left};
    const float cornersY[4] = {top, top, top + tileH, top + tileH};
    float xs[4];
    float ys[4];
    float minX = 0.0f;
    float minY = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float x = cornersX[i] - cx;
        const float y = cornersY[i] - cy;
        xs[i] = x * c + y * s + cx;
        ys[i] = -x * s + y * c + cy;
        // The first corner seeds the minimum; otherwise the initial zero would win over positive
        // coordinates.
        minX = i == 0 ? xs[i] : std::min(minX, xs[i]);
        minY = i == 0 ? ys[i] : std::min(minY, ys[i]);
    }
    for (int i = 0; i < 4; ++i) {
        xs[i] += left - minX;
        ys[i] += top - minY;
    }
    // Width and height of the turned tile's bounding box. A tile of 64 by 32 at a quarter turn
    // steps 32 across and 64 down. Both sides are positive here, so the divisions below do not
    // meet a zero step.
    const float stepX = std::fabs(c * tileW) + std::fabs(s * tileH);
    const float stepY = std::fabs(c * tileH) + std::fabs(s * tileW);
    // An empty or reversed area gives counts of zero or less, and the loops then do not run.
    const int32_t nx = int32_t(std::ceil(float(x2 - x1) / stepX));
    const int32_t ny = int32_t(std::ceil(float(y2 - y1) / stepY));
    for (int32_t i = 0; i < nx; ++i) {
        for (int32_t j = 0; j < ny; ++j) {
            float tx[4];
            float ty[4];
            for (int k = 0; k < 4; ++k) {
                tx[k] = xs[k] + float(i) * stepX;
                ty[k] = ys[k] + float(j) * stepY;
            }
            // Each copy is tested against the clipping rectangle on its own, so those wholly
            // beyond one edge take no room in the batch.
            AddElementInnerClipped(tx, ty, colour, ua, va, ub, vb, texture, nullptr, false, blend);
        }
    }
}

// The reference and its atlas are checked in turn before use, and a missing one draws nothing. The
// size check is only an assertion and is met if either side is positive.
void GUIManager::AddSprite(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                           const shared_ptr<SpriteAtlasReference>& reference, BlendMode blend) {
    TVK_ASSERT_MSG(width > 0 || height > 0, "width > 0 || height > 0");
    TVK_ASSERT_MSG(reference, "reference");
    if (!reference) return;
    TVK_ASSERT_MSG(reference->GetSpriteAtlas(), "atlas");
    if (!reference->GetSpriteAtlas()) return;
    const SpriteAtlasMapping& mapping = reference->GetRenderMapping();
    AddElement(x, y, x + width, y + height, colour, mapping.m_uvRect,
               reference->GetSpriteAtlas()->GetHALTexture().get(), blend);
}

// Narrows the clipping rectangle to the sprite's area, so that the last row and column of tiles,
// which may overrun it, are cut there. An area 200 wide takes four tiles of 64, which reach 256.
void GUIManager::AddSpriteTiled(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                                const shared_ptr<SpriteAtlasReference>& reference, BlendMode blend) {
    // Nothing else uses this object, so its work lies in its construction and destruction. It has
    // to be created before the rectangle changes, and it also covers the early returns below.
    ClippingState restore(m_core);
    m_core->SetClippingRectangle(x, y, width, height, false);
    TVK_ASSERT_MSG(reference, "reference");
    if (!reference) return;
    TVK_ASSERT_MSG(reference->GetSpriteAtlas(), "atlas");
    if (!reference->GetSpriteAtlas()) return;
    const SpriteAtlasMapping& mapping = reference->GetRenderMapping();
    const math::Rect<float>& uv = mapping.m_uvRect;
    // The mapping holds a start and a size, while tiling takes two corners. The margins are passed
    // on as left, right, bottom and top. The final zeros set no maximum, so the tiles keep their
    // natural size.
    AddElementTiled(x, y, x + width, y + height, colour, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height,
                    reference->GetSpriteAtlas()->GetHALTexture().get(), blend, uint32_t(mapping.m_margins[0]),
                    uint32_t(mapping.m_margins[1]), uint32_t(mapping.m_margins[2]), uint32_t(mapping.m_margins[3]),
                    0, 0);
}

// Draws one plain quad, or with a fade a middle quad between two tapering bands. The colours sit
// at the vertices and blend across the width. The room is reserved for the largest case up front,
// so the parts land in one batch.
void GUIManager::AddHorizontalGradientRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t left,
                                                uint32_t right, BlendMode blend, int32_t fade, bool swap) {
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    int32_t x2 = x + width;
    int32_t y2 = y + height;
    if (!m_core->ClippingTest(x, y, x2, y2)) return;
    // Three elements at most; both colours must suit the open batch.
    BlendMode leftBlend = blend;
    // Each colour is tested with its own copy, so StartBatch receives the blend mode as the caller
    // gave it.
    BlendMode rightBlend = blend;
    // With a maximum of 100, a batch holding 97 elements still takes all three, while one holding
    // 98 is replaced.
    if (m_currentBatchSize + 3 > m_maxBatchSize || m_batchMode != BATCH_QUADS ||
        IsStateChangeNeeded(leftBlend, BATCH_QUADS, left, nullptr, nullptr, false) ||
        IsStateChangeNeeded(rightBlend, BATCH_QUADS, right, nullptr, nullptr, false)) {
        StartBatch(BATCH_QUADS, nullptr, blend);
    }
    int32_t topCut = 0;
    int32_t bottomCut = 0;
    const ClippingRectangle& clip = m_core->GetClippingRectangle();
    if (clip.m_left != -1) {
        if (width > 0) {
            x = std::max(x, clip.m_left);
            x2 = std::min(x2, clip.m_right);
        }
        if (height > 0) {
            // The cuts must be measured before y and y2 move. With y at 10 and a clip top of 30
            // topCut is 20; measured after the move it would be 0.
            topCut = std::max(clip.m_top - y, 0);
            bottomCut = std::max(y2 - clip.m_bottom, 0);
            y = std::max(y, clip.m_top);
            y2 = std::min(y2, clip.m_bottom);
        }
    }
    if (x == x2) return;
    // Vertices count y upwards from the bottom of the viewport: with a height of 600, y = 10
    // becomes 590. From here on the top edge yT is the larger value.
    const int32_t H = m_viewportHeight;
    const int32_t yT = H - y;
    const int32_t yB = H - y2;
    struct Corner {
        int32_t x, y;
        uint32_t colour;
    };
    // Fills the four vertices of one slot. Positions are narrowed to 16 bits, so they must lie
    // between -32768 and 32767.
    auto quad = [&](const Corner (&corners)[4]) {
        GUIManagerVertex* v = NextQuad();
        for (int i = 0; i < 4; ++i) {
            v[i].x = int16_t(corners[i].x);
            v[i].y = int16_t(corners[i].y);
            v[i].colour = corners[i].colour;
            v[i].u = v[i].v = UNTEXTURED;
            v[i].minU = v[i].minV = UNTEXTURED;
            v[i].extentU = v[i].extentV = 1.0f;
        }
    };
    // Two bands need more than twice the fade in height, measured after clipping. A height of 40
    // with a fade of 20 would leave no middle and is drawn as one quad.
    if (fade <= 0 || 2 * fade >= yT - yB) {
        // The top edge sits 5 units below y, whatever the fade.
        quad({{x, yT - 5, left}, {x2, yT - 5, right}, {x2, yB, right}, {x, yB, left}});
        return;
    }
    // What the clip took from an edge comes off that edge's band. A fade of 20 with 5 units cut
    // leaves 15; with 30 cut nothing is left, and the band collapses to no area.
    const int32_t tR = std::max(fade - topCut, 0);
    const int32_t bR = std::max(fade - bottomCut, 0);
    int32_t xa = x, xb = x2;
    uint32_t cA = left, cB = right;
    // Swapping moves the thick end of both bands from the left side to the right; the middle quad
    // below keeps left and right as they are.
    if (swap) {
        std::swap(xa, xb);
        std::swap(cA, cB);
    }
    // The bands' two middle corners coincide: one triangle each.
    quad({{xa, yT, cB}, {xb, yT - tR, cB}, {xb, yT - tR, cB}, {xa, yT - tR, cA}});
    // The middle quad starts where the bands end, sharing their inner edges, so no gap shows
    // between the parts.
    quad({{x, yT - tR, left}, {x2, yT - tR, right}, {x2, yB + bR, right}, {x, yB + bR, left}});
    // Mirrors the top band: it is bR high at xa and narrows to nothing at xb, with its outer tip
    // in the far side's colour.
    quad({{xa, yB + bR, cA}, {xb, yB + bR, cB}, {xb, yB + bR, cB}, {xa, yB, cB}});
}

namespace {

// Two triangles of a quad's four corners.
const std::vector<int32_t> kQuadIndices = {0, 1, 2, 0, 2, 3};
// Texture coordinates of integer triangle lists.
constexpr float kFixedPointUV = 1.0f / float(1 << 20);

}  // namespace

// Makes room for a whole list before anything is written, so a list is never split over two
// batches. Callers must stop on false, because a fresh batch may be too small as well.
bool GUIManager::AdmitTriangles(size_t vertices, size_t indices, uint32_t colour, const render::Texture* texture,
                                BlendMode blend) {
    if (!m_vertexDynamic.HasRoom(vertices, indices) ||
        IsStateChangeNeeded(blend, BATCH_DYNAMIC, colour, texture, nullptr, false)) {
        StartBatch(BATCH_DYNAMIC, texture, blend);
    }
    // An untextured list leaves the batch's recorded texture as it is.
    if (texture != nullptr) m_currentTexture = texture;
    // A list larger than the whole batch cannot be drawn.
    TVK_ASSERT_MSG(m_vertexDynamic.HasRoom(vertices, indices),
                   "m_vertexDynamic.m_indexDataBuffer.size() < m_vertexDynamic.m_indexDataBuffer.capacity()");
    return m_vertexDynamic.HasRoom(vertices, indices);
}

// Must run before the list's own vertices are appended, because the current vertex count is the
// base added to each index. With 100 vertices in the buffer, index 2 becomes 102.
void GUIManager::AppendTriangleIndices(const std::vector<int32_t>& indices) {
    const size_t base = m_vertexDynamic.m_vertexDataBuffer.size();
    for (int32_t index : indices) {
        // Indices are stored in 16 bits, so the shifted index may not exceed 65535.
        TVK_ASSERT_MSG(index >= 0 && base + size_t(index) <= std::numeric_limits<uint16_t>::max(),
                       "startIndex + index <= std::numeric_limits<uint16>::max()");
        m_vertexDynamic.m_indexDataBuffer.push_back(uint16_t(base + size_t(index)));
    }
    // In a triangle batch the size counts indices, whereas the line batch counts lines.
    m_currentBatchSize += uint32_t(indices.size());
}

// Passes no flags, so the points are plain x, y pairs that share one colour. The zero coordinates
// have no effect, since a null texture puts the marker in their place.
void GUIManager::AddColouredTriangleList(const std::vector<int32_t>& points, const std::vector<int32_t>& indices,
                                         uint32_t colour, BlendMode blend, bool skipCull) {
    AddTriangleListInner(points, indices, 0, colour, 0.0f, 0.0f, nullptr, blend, skipCull);
}

// The points carry their own coordinates, four integers to each vertex, so the two -1 arguments go
// unused.
void GUIManager::AddTexturedTriangleList(const std::vector<int32_t>& points, const std::vector<int32_t>& indices,
                                         uint32_t colour, const render::Texture* texture, BlendMode blend,
                                         bool skipCull) {
    TVK_ASSERT_MSG(texture != nullptr, "Use AddColouredTriangleList if there is no texture");
    AddTriangleListInner(points, indices, TRIANGLE_LIST_HAS_UV, colour, -1.0f, -1.0f, texture, blend, skipCull);
}

// Points are packed integers: x and y, then a colour and a u, v pair if their flags are set. The
// indices go in first and the vertices after them, as AppendTriangleIndices requires.
void GUIManager::AddTriangleListInner(const std::vector<int32_t>& points, const std::vector<int32_t>& indices,
                                      uint32_t flags, uint32_t colour, float u, float v,
                                      const render::Texture* texture, BlendMode blend, bool skipCull) {
    TVK_ASSERT_MSG(indices.size() % 3 == 0, "indices.size() %% 3 == 0");
    TVK_ASSERT_MSG((flags & TRIANGLE_LIST_HAS_UV) ? (texture != nullptr) : true,
                   "(triangleListFlags & TRIANGLE_LIST_HAS_UV) ? (texture != nullptr) : true");
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    // With both flags the colour is at 2, the coordinates start at 3 and the stride is 5. With
    // coordinates alone they start at 2 and the stride is 4. A remainder shorter than one stride
    // is ignored.
    const size_t colourAt = 2;
    const size_t uvAt = colourAt + ((flags & TRIANGLE_LIST_HAS_COLOUR) ? 1 : 0);
    const size_t stride = uvAt + ((flags & TRIANGLE_LIST_HAS_UV) ? 2 : 0);
    const size_t n = points.size() / stride;
    if (!skipCull) {
        if (points.empty()) return;
        const ClippingRectangle& clip = m_core->GetClippingRectangle();
        if (clip.m_left != -1) {
            bool inside = false;
            // One point inside is enough to keep the list, borders included. The test looks at
            // points and not at triangles, so a list that spans the rectangle with no point in it
            // needs skipCull.
            for (size_t p = 0; p < n && !inside; ++p) {
                const int32_t x = points[p * stride];
                const int32_t y = points[p * stride + 1];
                inside = x >= clip.m_left && x <= clip.m_right && y >= clip.m_top && y <= clip.m_bottom;
            }
            if (!inside) return;
        }
    }
    if (!AdmitTriangles(n, indices.size(), colour, texture, blend)) return;
    AppendTriangleIndices(indices);
    const float H = float(m_viewportHeight);
    for (size_t p = 0; p < n; ++p) {
        const int32_t* point = &points[p * stride];
        GUIManagerVertex vertex;
        vertex.x = int16_t(point[0]);
        vertex.y = int16_t(int32_t(H - float(point[1])));
        // A vertex colour travels as the bits of a signed integer and is turned back to unsigned
        // here.
        vertex.colour = (flags & TRIANGLE_LIST_HAS_COLOUR) ? uint32_t(point[colourAt]) : colour;
        // Coordinates are fixed point with 20 fractional bits: 524288 stands for 0.5.
        vertex.u = (flags & TRIANGLE_LIST_HAS_UV) ? float(point[uvAt]) * kFixedPointUV : u;
        vertex.v = (flags & TRIANGLE_LIST_HAS_UV) ? float(point[uvAt + 1]) * kFixedPointUV : v;
        if (texture == nullptr) vertex.u = vertex.v = UNTEXTURED;
        // Wrapped over the whole texture.
        vertex.extentU = vertex.extentV = 1.0f;
        m_vertexDynamic.m_vertexDataBuffer.push_back(vertex);
    }
}

// Takes plain x, y pairs of floats without a texture and does no culling; AddGeneralLine tests its
// line before calling.
void GUIManager::AddTriangleListInner(const std::vector<float>& points, const std::vector<int32_t>& indices,
                                      uint32_t colour, BlendMode blend) {
    TVK_ASSERT_MSG(indices.size() % 3 == 0, "indices.size() %% 3 == 0");
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    const size_t n = points.size() / 2;
    if (!AdmitTriangles(n, indices.size(), colour, nullptr, blend)) return;
    AppendTriangleIndices(indices);
    const float H = float(m_viewportHeight);
    for (size_t p = 0; p < n; ++p) {
        GUIManagerVertex vertex;
        // Going through 32 bits first drops the fraction and avoids converting a float straight to
        // a 16-bit type, which is undefined when the value does not fit.
        vertex.x = int16_t(int32_t(points[2 * p]));
        vertex.y = int16_t(int32_t(H - points[2 * p + 1]));
        vertex.colour = colour;
        vertex.u = vertex.v = UNTEXTURED;
        vertex.extentU = vertex.extentV = 1.0f;
        m_vertexDynamic.m_vertexDataBuffer.push_back(vertex);
    }
}

// Picks one of three forms: a rectangle in an open quad batch, a band of two triangles, or a
// native line. The choice follows what is already open, to avoid changing batches for a single
// line. Equal end points return at once, which also keeps the length below from being zero.
void GUIManager::AddGeneralLine(float x1, float y1, float x2, float y2, float thickness, uint32_t colour,
                                BlendMode blend, bool forceNative) {
    if (m_skipLineElements || (x1 == x2 && y1 == y2)) return;
    const ClippingRectangle& clip = m_core->GetClippingRectangle();
    if (clip.m_left != -1) {
        const float left = float(clip.m_left), right = float(clip.m_right);
        const float top = float(clip.m_top), bottom = float(clip.m_bottom);
        if ((x1 > right && x2 > right) || (x1 < left && x2 < left) || (y1 > bottom && y2 > bottom) ||
            (y1 < top && y2 < top)) {
            return;
        }
    }
    if (!forceNative) {
        // A straight one-unit line joins an open quad batch as a rectangle,
        // both end points included.
        if (m_batchMode == BATCH_QUADS && (x1 == x2 || y1 == y2) && thickness == 1.0f) {
            // From x1 = 10 to x2 = 20 at one y, this gives a width of 11 and a height of 1.
            AddColouredRectangle(int32_t(x1), int32_t(y1), int32_t(1.0f - x1 + x2), int32_t(1.0f - y1 + y2), colour,
                                 blend);
            return;
        }
        // The test gets a copy, so the band and the native path below still start from the
        // caller's blend mode.
        BlendMode lineBlend = blend;
        if (IsStateChangeNeeded(lineBlend, BATCH_LINES, colour, nullptr, nullptr, false) || thickness != 1.0f) {
            // A band thickness to each side, not past the end points.
            const float dx = x2 - x1;
            const float dy = y2 - y1;
            const float length = std::sqrt(dx * dx + dy * dy);
            // The line's direction turned a quarter and scaled to the thickness. From (0, 0) to
            // (10, 0) with a thickness of 2 the offset is 2 units in y, so the band runs from -2
            // to 2.
            const float nx = -dy / length * thickness;
            const float ny = dx / length * thickness;
            // The scratch vector is reused from line to line. It must hold exactly eight floats,
            // because the triangle builder derives its vertex count from the vector's size.
            float* c = m_lineQuadScratch.data();
            c[0] = x1 - nx, c[1] = y1 - ny;
            c[2] = x2 - nx, c[3] = y2 - ny;
            c[4] = x2 + nx, c[5] = y2 + ny;
            c[6] = x1 + nx, c[7] = y1 + ny;
            AddTriangleListInner(m_lineQuadScratch, kQuadIndices, colour, blend);
            return;
        }
    }
    // Only forced lines can fail this, since other thicknesses have already become bands.
    TVK_ASSERT_MSG(thickness == 1.0f,
                   "Lines with a thickness that is not 1 cannot be rendered using native line rasterisation.");
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "%s", kNoScope);
    if (m_drawCallStates.empty()) return;
    if (m_currentBatchSize >= m_maxBatchSize || m_batchMode != BATCH_LINES || thickness != m_lineThickness ||
        IsStateChangeNeeded(blend, BATCH_LINES, colour, nullptr, nullptr, false)) {
        StartBatch(BATCH_LINES, nullptr, blend);
        // Set after StartBatch, so that anything it does with the lines gathered so far still sees
        // their thickness.
        m_lineThickness = thickness;
    }
    // Line vertices hold the colour's bytes in reverse order, unlike the triangle vertices above:
    // 0x11223344 becomes 0x44332211.
    const uint32_t reversed = (colour >> 24) | ((colour >> 8) & 0xFF00u) | ((colour << 8) & 0xFF0000u) | (colour << 24);
    const float H = float(m_viewportHeight);
    GUIManagerLineVertex* v = &m_vertexLine.m_vertexDataBuffer[m_vertexLine.m_vertexDataBufferPos];
    v[0] = {int16_t(int32_t(x1)), int16_t(int32_t(H - y1)), reversed};
    v[1] = {int16_t(int32_t(x2)), int16_t(int32_t(H - y2)), reversed};
    // The position counts vertices, two to a line, while the batch size counts lines.
    m_vertexLine.m_vertexDataBufferPos += 2;
    ++m_currentBatchSize;
}

// Projects one point and places an unscaled element with its first corner there, so width and
// height are in viewport units and do not shrink with distance.
void GUIManager::AddElementIn3DSpace(const math::Vector3T<float>& position, int32_t width, int32_t height,
                                     const math::Matrix44T<float>& a, const math::Matrix44T<float>& b,
                                     uint32_t colour, float ua, float va, float ub, float vb,
                                     const render::Texture* texture, BlendMode blend, bool divideByW,
                                     int32_t offsetX, int32_t offsetY) {
    // The vector stands on the left, so b is applied before a.
    const math::Vector4T<float> p = math::Vector4T<float>(position, 1.0f) * b * a;
    const float divisor = divideByW ? p.w : p.z;
    // A point on the eye's plane lands nowhere.
    if (divisor == 0.0f) return;
    // Values next to zero become zero, so that rounding noise does not move a centred element. On
    // a viewport 1920 wide, -0.0001 would give 959.9 and truncate to 959; snapped, it gives 960.
    const auto snap = [](float value) { return std::fabs(value) < 0.0005f ? 0.0f : value; };
    const float x = snap(p.x / divisor);
    const float y = snap(p.y / divisor);
    // Maps -1 to 1 onto 0 to the viewport's width, then takes off the offset.
    const float sx = float(m_viewportWidth) * (x * 0.5f + 0.5f) - float(offsetX);
    const float sy = float(m_viewportHeight) * (y * 0.5f + 0.5f) - float(offsetY);
    AddElementInner(int32_t(sx), int32_t(sy), int32_t(float(width) + sx), int32_t(float(height) + sy), colour, ua, va,
                    ub, vb, texture, nullptr, false, blend, 1, 1);
}

// Projects both ends to viewport coordinates and leaves the form of the line, and its clipping, to
// AddGeneralLine.
void GUIManager::AddLineIn3DSpace(const math::Vector3T<float>& from, const math::Vector3T<float>& to,
                                  float thickness, const math::Matrix44T<float>& a, const math::Matrix44T<float>& b,
                                  uint32_t colour, BlendMode blend, bool extendEnds) {
    if (from.x == to.x && from.y == to.y && from.z == to.z) return;
    const float W = float(m_viewportWidth);
    const float H = float(m_viewportHeight);
    float ends[2][2];
    const math::Vector3T<float>* points[2] = {&from, &to};
    for (int i = 0; i < 2; ++i) {
        const math::Vector4T<float> p = math::Vector4T<float>(*points[i], 1.0f) * b * a;
        // One end without a finite projection drops the whole line.
        if (p.w == 0.0f) return;
        ends[i][0] = W * (p.x / p.w * 0.5f + 0.5f);
        // Flipped so that y counts down from the top, as AddGeneralLine expects: 1 lands on 0 and
        // -1 on the viewport's height.
        ends[i][1] = H - H * (p.y / p.w * 0.5f + 0.5f);
    }
    // Different points can project to the same place, for instance when one lies behind the other.
    // The extension below would then divide by a zero length.
    if (ends[0][0] == ends[1][0] && ends[0][1] == ends[1][1]) return;
    if (extendEnds) {
        const float dx = ends[1][0] - ends[0][0];
        const float dy = ends[1][1] - ends[0][1];
        const float length = std::sqrt(dx * dx + dy * dy);
        // Each end moves outwards along the line by the thickness less one. With a thickness of 3,
        // a line from (0, 0) to (10, 0) becomes (-2, 0) to (12, 0); with a thickness of 1 nothing
        // changes.
        const float grow = thickness - 1.0f;
        ends[0][0] -= grow * dx / length;
        ends[0][1] -= grow * dy / length;
        ends[1][0] += grow * dx / length;
        ends[1][1] += grow * dy / length;
    }
    // Native drawing is not forced, because it accepts no thickness other than 1.
    AddGeneralLine(ends[0][0], ends[0][1], ends[1][0], ends[1][1], thickness, colour, blend, false);
}

}  // namespace tvk::graphics
