// The classic painter's traversal: tiles visited from the edge of the view
// toward the camera, each in three stages (ground and the parts behind its
// locations, the locations once every tile they cover is ready, the parts
// in front), so that everything reaches the renderer back to front. The
// type codes of what was drawn are kept in draw order, and highlights that
// must show through the scene are kept for after it.
#include <algorithm>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/world_renderer.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

// The tile window of the current frame, shared by the whole traversal. The minimum is inside and
// the maximum outside, and tiles beyond it are neither marked nor filled, so their stage flags
// mean nothing for this frame.
int32_t world::m_minX = 0;
int32_t world::m_maxX = 0;
int32_t world::m_minZ = 0;
int32_t world::m_maxZ = 0;
// Tiles marked visible that have not had their last stage. MarkTile raises it, LastStage lowers
// it, and RenderPasses stops as soon as it reaches 0.
int32_t world::m_fillLeft = 0;
// Both renderers are set by Render and stay set afterwards: RenderAllSlow and
// RenderAlwaysOnTopHighlights take no renderer and rely on the ones left here.
SceneRenderer* world::m_worldRenderer = nullptr;
SceneModelRenderer* world::m_modelLitRenderer = nullptr;

namespace {

// Compared with the north-east colour of a quick ground. A tile holding it is handed to the
// renderer only up to m_groundPickingLevel, yet still counts as visible ground.
constexpr int32_t kHiddenGround = 12345678;

// The draw-order table index of a tile seen from the camera tile.
int32_t DrawIndex(int32_t x, int32_t z) {
    // The column is 0 for a tile west of the camera, 1 in line with it and 2 east of it.
    const int32_t dirX = world::m_gx == x ? 1 : world::m_gx < x ? 2 : 0;
    if (world::m_gz == z) return dirX + 3;
    // The row adds 0 to the north, 3 in line and 6 to the south, so the index runs from 0 to 8 and
    // the camera's own tile is 4. With the camera on (50, 50), tile (52, 47) gives 2 + 6 = 8.
    return world::m_gz > z ? dirX + 6 : dirX;
}

// The span bits of an object on one tile of its footprint.
int32_t SpanAt(const Sprite& o, int32_t x, int32_t z) {
    // A bit is set for each side on which the object goes on into the next tile. An object over x
    // 10 to 11 on one row has SPAN_EAST on tile 10 and SPAN_WEST on tile 11; an object on a single
    // tile has no bits.
    return (x > o.m_minTileX ? SPAN_WEST : 0) | (x < o.m_maxTileX ? SPAN_EAST : 0) |
           (z > o.m_minTileZ ? SPAN_SOUTH : 0) | (z < o.m_maxTileZ ? SPAN_NORTH : 0);
}

// An absent model counts as height 0 in the occlusion tests.
int32_t Height(const shared_ptr<ModelSource>& model) { return model ? model->m_height : 0; }

// A visible tile is counted and has all its stages to do; a hidden one none.
void MarkTile(Square& t, bool visible) {
    t.m_drawPre = t.m_drawPost = visible;
    if (!visible) {
        // DrawLocations looks at the middle wall of every tile a location covers, hidden ones too.
        // A mask left from an earlier frame would hold the location back for a wall that will not
        // be drawn.
        t.m_midMask = 0;
        return;
    }
    t.m_drawSprites = t.m_spriteCount > 0;
    ++world::m_fillLeft;
}

void SetCamera(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t maxLevel) {
    // A new number makes every location's m_cycle stale, which is how each location becomes due
    // again, once, in this frame.
    ++world::m_cycleNo;
    // The mask wraps angles into the 2048 steps of a turn, so negative ones work too: -256 becomes
    // 1792.
    world::m_cameraSinX = Pix3D::GetSinTable()[size_t(pitch & 2047)];
    world::m_cameraCosX = Pix3D::GetCosTable()[size_t(pitch & 2047)];
    world::m_cameraSinY = Pix3D::GetSinTable()[size_t(yaw & 2047)];
    world::m_cameraCosY = Pix3D::GetCosTable()[size_t(yaw & 2047)];
    world::m_cx = cx;
    world::m_cy = cy;
    world::m_cz = cz;
    // A tile is 128 units wide, so 6464 lies on tile 50. The division rounds toward zero, so both
    // callers clamp the position to the map first and no negative value gets here.
    world::m_gx = cx / 128;
    world::m_gz = cz / 128;
    world::m_maxLevel = maxLevel;
}

}  // namespace

// Has to run before Render: the traversal takes its camera and window from the fields set here,
// not from Render's own arguments. It also empties the draw order, which then gathers the type
// codes of the frame.
void world::PrepRender(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t maxLevel) {
    m_entityDrawOrder.clear();
    m_entityDrawOrder.reserve(ENTITY_DRAW_ORDER);
    // The last unit still on the map is the upper limit: with 104 tiles that is 13311, which
    // divides to tile 103.
    cx = std::clamp(cx, 0, m_sizeX * 128 - 1);
    cz = std::clamp(cz, 0, m_sizeZ * 128 - 1);
    pitch = ClampPitchAngle(pitch);
    SetCamera(cx, cy, cz, pitch, yaw, maxLevel);
    // Pitch and yaw become table steps of 32 and 64 units: pitch 256 gives 4, and yaw 2000 gives
    // 31. The pitch must already be clamped here.
    SetVisCalcCameraAngle((pitch - 128) / 32, (yaw & 2047) / 64);
    const int32_t r = m_drawDistanceRange;
    // With the camera on tile 50 and a range of 25 the window holds tiles 25 to 74; tile 75 is the
    // excluded maximum.
    m_minX = std::max(m_gx - r, 0);
    m_maxX = std::min(m_gx + r, m_sizeX);
    m_minZ = std::max(m_gz - r, 0);
    m_maxZ = std::min(m_gz + r, m_sizeZ);
}

void world::Render(SceneRenderer& renderer, int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw,
                   int32_t topLevel, int32_t cycle) {
    // The version-7 engine takes the scene whole, not through this traversal.
    if (g_usingHeptar) {
        RenderMw7(cx, cy, cz, pitch, yaw, cycle);
        return;
    }
    (void)cx, (void)cy, (void)cz, (void)pitch, (void)yaw;
    m_worldRenderer = &renderer;
    m_modelLitRenderer = renderer.GetSceneModelRenderer();
    // Runs with this frame's camera already set by PrepRender and before any tile is drawn, since
    // the stages ask the occlusion tests as they go.
    CalcOcclude();
    // Reset before the marking, which counts the tiles up again. All tiles must be marked before
    // the first is filled, because a tile decides whether to wait from its neighbours' flags.
    m_fillLeft = 0;
    const int32_t r = m_drawDistanceRange;
    for (int32_t level = m_minLevel; level < m_levels; ++level) {
        for (int32_t x = m_minX; x < m_maxX; ++x) {
            for (int32_t z = m_minZ; z < m_maxZ; ++z) {
                Square* t = Find(level, x, z);
                if (t == nullptr) continue;
                // A tile is drawn when its layer is not above topLevel and it is either in the
                // visibility table or far enough beneath the camera; y grows downward, so a larger
                // height is lower ground. Subtracting the camera tile and adding r makes the table
                // index start at 0 on the window's west and south edges.
                MarkTile(*t, t->m_layer <= topLevel && (GetTileVisibility(x - m_gx + r, z - m_gz + r) ||
                                                         GetGroundHeight(level, x, z) - m_cy >
                                                             GROUND_ALWAYS_VISIBLE_BELOW));
            }
        }
    }
    RenderPasses(r, cycle);
}

// Draws the whole map with no visibility table and no occluders; only the layer decides. The draw
// order is not cleared here, so new entries follow those already in it.
void world::RenderAllSlow(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t maxLevel,
                          int32_t cycle) {
    cx = std::clamp(cx, 0, m_sizeX * 128 - 1);
    cz = std::clamp(cz, 0, m_sizeZ * 128 - 1);
    SetCamera(cx, cy, cz, pitch, yaw, maxLevel);
    m_minX = 0;
    m_maxX = m_sizeX;
    m_minZ = 0;
    m_maxZ = m_sizeZ;
    // With no active occluders from an earlier frame, the occlusion tests have none left to hide
    // things behind.
    m_activeOccluderCount = 0;
    m_fillLeft = 0;
    // The renderers come from an earlier Render call; before the first one there is nothing to
    // draw with.
    if (m_worldRenderer == nullptr || m_modelLitRenderer == nullptr) return;
    for (int32_t level = m_minLevel; level < m_levels; ++level) {
        for (int32_t x = 0; x < m_sizeX; ++x) {
            for (int32_t z = 0; z < m_sizeZ; ++z) {
                Square* t = Find(level, x, z);
                if (t == nullptr) continue;
                MarkTile(*t, t->m_layer <= maxLevel);
            }
        }
    }
    // The camera tile is on the map, so the longer side of the map reaches every tile from it.
    RenderPasses(std::max(m_sizeX, m_sizeZ), cycle);
}

// Goes through the levels from the lowest up and through the tiles from the edge of the range
// inward. In the first pass a tile waits for its farther neighbours. Tiles spanned by the same
// locations can end up waiting on each other, so the second pass starts such a tile without that
// check, which frees the others.
void world::RenderPasses(int32_t range, int32_t cycle) {
    for (const bool firstPass : {true, false}) {
        for (int32_t level = m_minLevel; level < m_levels; ++level) {
            for (int32_t dx = range; dx >= 0; --dx) {
                const int32_t west = m_gx - dx, east = m_gx + dx;
                // Neither column is in the window, so the whole run of dz can be skipped.
                if (west < m_minX && east >= m_maxX) continue;
                for (int32_t dz = range; dz >= 0; --dz) {
                    const int32_t south = m_gz - dz, north = m_gz + dz;
                    // The four mirror images of one offset. When dx or dz is 0 some of them
                    // coincide; a repeated tile that has had its first stage is passed over by the
                    // m_drawPre test.
                    const std::array<std::array<int32_t, 2>, 4> tiles = {
                        {{west, south}, {west, north}, {east, south}, {east, north}}};
                    for (const auto& [x, z] : tiles) {
                        if (x < m_minX || x >= m_maxX || z < m_minZ || z >= m_maxZ) continue;
                        // Read straight from the array and not through Find, because Fill puts the
                        // shared pointer itself in the queue.
                        const shared_ptr<Square>& t = m_squares[uint64_t(GetSquareIndex(level, x, z))];
                        if (t && t->m_drawPre) Fill(t, firstPass, cycle);
                    }
                    // Once every marked tile is finished, the rest of the sweep and the second
                    // pass have nothing to do. The click is dropped on this way out as well as at
                    // the end, so it serves one traversal only.
                    if (m_fillLeft == 0) {
                        m_click = false;
                        return;
                    }
                }
            }
        }
    }
    // Reported, not trapped: the frame is drawn without the tiles left.
    ::tvk::LogAssertAlways(__FILE__, __LINE__, "Render::Fill failure, some squares won't be rendered.");
    m_drawQueue.clear();
    m_click = false;
}

void world::RenderFollow(SceneRenderer& renderer, int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw,
                         int32_t distance, int32_t topLevel, int32_t cycle) {
    // The rotation is undone to step back from the target, so both angles are negated and wrapped:
    // pitch 256 becomes 1792.
    const int32_t p = -pitch & 2047, q = -yaw & 2047;
    int32_t dx = 0, dy = 0;
    if (p != 0) {
        // The tables hold 16-bit fractions, hence the shift. With pitch 256 (an eighth of a turn),
        // yaw 0 and distance 600, dy is 424 and the distance left along the ground is 424, so the
        // result is y - 424, which is higher up, and z - 424. The products are 32-bit, so the
        // distance has to stay below 32768.
        dy = -(Pix3D::GetSinTable()[size_t(p)] * distance) >> 16;
        distance = (distance * Pix3D::GetCosTable()[size_t(p)]) >> 16;
    }
    if (q != 0) {
        dx = (Pix3D::GetSinTable()[size_t(q)] * distance) >> 16;
        distance = (distance * Pix3D::GetCosTable()[size_t(q)]) >> 16;
    }
    Render(renderer, x - dx, y - dy, z - distance, pitch, yaw, topLevel, cycle);
}

void world::AppendDrawOrder(long long typeCode) {
    // Past its reserved room the list grows on the heap: the entity overlays
    // read every entry, so none may be lost. The version-7 frame hands over
    // the whole map, which outgrows the room on every frame of a full area:
    // said once a scene, not once a frame.
    if (m_entityDrawOrder.size() == size_t(ENTITY_DRAW_ORDER) && !m_drawOrderOutgrown) {
        // The size is tested before the entry is added, so the warning comes with the first one
        // past the reserve.
        LOG_WARN("world: the draw order outgrew its %d reserved entries; it goes on on the heap", ENTITY_DRAW_ORDER);
        m_drawOrderOutgrown = true;
    }
    m_entityDrawOrder.push_back(typeCode);
}

// Takes ownership of the highlight and keeps it until RenderAlwaysOnTopHighlights draws and drops
// it.
void world::Defer(std::unique_ptr<DeferredHighlight> highlight) {
    if (m_deferredHighlights.size() == size_t(DEFERRED_HIGHLIGHTS) && !m_deferredOutgrown) {
        LOG_WARN("world: the always-on-top highlights outgrew their %d reserved entries; they go on on the heap",
                 DEFERRED_HIGHLIGHTS);
        m_deferredOutgrown = true;
    }
    m_deferredHighlights.push_back(std::move(highlight));
}

// Takes positions relative to the camera, which is why the callers subtract m_cx, m_cy and m_cz.
// An absent model is skipped, so callers may pass a wall or decoration part without testing it.
void world::SubmitModelForRender(const shared_ptr<ModelSource>& model, int32_t angle, int32_t sinX, int32_t cosX,
                                 int32_t sinY, int32_t cosY, int32_t x, int32_t y, int32_t z, long long typeCode,
                                 int32_t cycle, const EntityHighlight& highlight) {
    if (!model || m_modelLitRenderer == nullptr) return;
    RenderableOverlay overlay;
    if (highlight.HasModelHighlight() && highlight.AlwaysOnTop()) {
        // The model is still drawn at its place below, but with an empty overlay; the highlighted
        // drawing follows after the scene. The entry gets bare pointers with no share in
        // ownership, so the model and the highlight must live until RenderAlwaysOnTopHighlights
        // has run.
        Defer(std::make_unique<DeferredModelHighlight>(model.get(), angle, x, y, z, typeCode, &highlight));
    } else {
        overlay = highlight.GetModelOverlayProperties();
    }
    m_modelLitRenderer->WorldRender(*model, angle, sinX, cosX, sinY, cosY, x, y, z, typeCode, cycle,
                                    std::move(overlay), false);
}

// Call it after the traversal and before the camera changes: the model positions were stored
// relative to the camera, while its angles are read only here.
void world::RenderAlwaysOnTopHighlights(int32_t cycle) {
    for (const std::unique_ptr<DeferredHighlight>& h : m_deferredHighlights)
        h->Render(*this, m_worldRenderer, m_modelLitRenderer, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                  cycle);
    // Without this the same highlights would be drawn again next frame, through pointers that may
    // have outlived their models.
    m_deferredHighlights.clear();
}

// Takes a point relative to the camera, turns it by yaw and then by pitch, and projects it. The
// result true says only that there was a rasteriser to ask, not that the point is in front of the
// camera or on the screen.
bool world::TransformWorldToScreenCoord(int32_t x, int32_t y, int32_t z, int32_t& sx, int32_t& sy) {
    if (m_pix3D == nullptr) return false;
    const int32_t t = (z * m_cameraCosY - x * m_cameraSinY) >> 16;
    // Setting the lowest bit keeps the depth from being 0 in the divisions below. With both angles
    // 0, zoom 512 and the point at x 64, z 1024, the depth is 1025 and the x offset is 64 * 512 /
    // 1025 = 31.
    const int32_t d = ((t * m_cameraCosX + y * m_cameraSinX) >> 16) | 1;
    const int32_t zoom = m_pix3D->GetZoom();
    // The rasteriser's origin is its projection centre; m_xOrig, m_yOrig the viewport's.
    sx = ((z * m_cameraSinY + x * m_cameraCosY) >> 16) * zoom / d + m_pix3D->GetXOrigin() + m_xOrig;
    sy = ((y * m_cameraCosX - t * m_cameraSinX) >> 16) * zoom / d + m_pix3D->GetYOrigin() + m_yOrig;
    return true;
}

// Positions off the map, empty squares and finished tiles are ignored, so callers can name any
// neighbour. A tile may be queued more than once; Fill drops it when it comes up finished.
void world::Queue(int32_t level, int32_t x, int32_t z) {
    if (!Inside(level, x, z)) return;
    const shared_ptr<Square>& t = m_squares[uint64_t(GetSquareIndex(level, x, z))];
    if (t && t->m_drawPost) m_drawQueue.push_back(t);
}

// Works through the queue from the start tile, taking each tile as far as it can go now. A tile
// that has to wait is simply let go: its flags remember how far it got, and it comes back when a
// tile or location it waited for queues it, or when RenderPasses visits it again.
void world::Fill(const shared_ptr<Square>& start, bool firstPass, int32_t cycle) {
    m_drawQueue.push_back(start);
    bool checkAdjacent = firstPass;
    while (shared_ptr<Square> held = m_drawQueue.takeFrontAndPop()) {
        Square& t = *held;
        if (!t.m_drawPost) continue;
        if (t.m_drawPre) {
            if (checkAdjacent && FirstStageWaits(t)) continue;
            FirstStage(t, cycle);
            // Only the start tile of the second pass may skip the check; every tile it sets free
            // is held to the usual order.
            checkAdjacent = true;
        }
        const Wall* wall = t.m_wall.get();
        if (t.m_midMask != 0) {
            bool waits = false;
            for (int32_t i = 0; i < t.m_spriteCount && !waits; ++i) {
                const Sprite& o = *t.m_sprites[size_t(i)];
                // A corner wall through the middle of the tile has locations on both sides. It
                // waits while a location not yet drawn this frame has exactly the span bits of
                // m_midDepth, which puts it behind the wall.
                waits = o.m_cycle != m_cycleNo && (t.m_midMask & t.m_spriteSpans[size_t(i)]) == t.m_midDepth;
            }
            if (!waits) {
                if (wall && !WallOccluded(t.m_groundLevel, t.m_x, t.m_z, wall->m_type1))
                    SubmitModelForRender(wall->m_model1, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                         wall->m_x - m_cx, wall->m_y - m_cy, wall->m_z - m_cz, wall->m_typeCode,
                                         cycle, wall->m_highlight);
                // Clearing the mask also lets go the locations in front of the wall, which
                // DrawLocations holds back, and the tile's last stage.
                t.m_midMask = 0;
            }
            if (wall) AppendDrawOrder(wall->m_typeCode);
        }
        if (t.m_drawSprites) {
            DrawLocations(t, cycle);
            // Some location still waits for another tile, so the parts in front of it must not be
            // drawn yet.
            if (t.m_drawSprites || !t.m_drawPost) continue;
        }
        if (!t.m_drawPost || t.m_midMask != 0 || LastStageWaits(t)) continue;
        LastStage(t, cycle);
    }
}

// The first stage needs the tile below finished and the neighbours on the side away from the
// camera far enough along. With the camera at x 50, tile 47 looks at 46, while tile 50 looks at
// both 49 and 51.
bool world::FirstStageWaits(const Square& t) const {
    const int32_t l = t.m_level, x = t.m_x, z = t.m_z;
    if (l > 0) {
        const Square* below = Find(l - 1, x, z);
        if (below && below->m_drawPost) return true;
    }
    auto farther = [&](bool applies, int32_t nx, int32_t nz, int32_t bit) {
        if (!applies) return false;
        const Square* n = Find(l, nx, nz);
        // An unfinished neighbour normally blocks. If a location of this tile reaches into it, its
        // first stage is enough: the location needs the first stage of both tiles, and waiting for
        // the neighbour to finish would leave each waiting for the other.
        return n && n->m_drawPost && (n->m_drawPre || (t.m_spanUnion & bit) == 0);
    };
    // The window limits keep out neighbours that were not marked this frame and may carry old
    // flags.
    return farther(x <= m_gx && x > m_minX, x - 1, z, SPAN_WEST) ||
           farther(x >= m_gx && x < m_maxX - 1, x + 1, z, SPAN_EAST) ||
           farther(z <= m_gz && z > m_minZ, x, z - 1, SPAN_SOUTH) ||
           farther(z >= m_gz && z < m_maxZ - 1, x, z + 1, SPAN_NORTH);
}

// Stricter than FirstStageWaits: a farther neighbour must be completely finished, whatever
// locations the two share, or its front parts would be painted over this tile's.
bool world::LastStageWaits(const Square& t) const {
    const int32_t l = t.m_level, x = t.m_x, z = t.m_z;
    auto waits = [&](bool applies, int32_t nx, int32_t nz) {
        if (!applies) return false;
        const Square* n = Find(l, nx, nz);
        return n && n->m_drawPost;
    };
    return waits(x <= m_gx && x > m_minX, x - 1, z) || waits(x >= m_gx && x < m_maxX - 1, x + 1, z) ||
           waits(z <= m_gz && z > m_minZ, x, z - 1) || waits(z >= m_gz && z < m_maxZ - 1, x, z + 1);
}

// Draws the square kept under a bridge in one go: ground, first wall model, then locations in
// stored order. It adds nothing to the draw order, and only the ground is tested for occlusion, at
// level 0.
void world::DrawBridge(const Square& b, int32_t x, int32_t z, int32_t cycle) {
    if (const QuickGround* q = b.m_quickGround.get()) {
        if (!GroundoOcluded(0, x, z))
            m_worldRenderer->RenderQuickGround(*this, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY, x, z,
                                               q->m_texture, q->m_colourSW, q->m_colourSE, q->m_colourNE,
                                               q->m_colourNW, 255);
    } else if (const Ground* g = b.m_ground.get()) {
        if (!GroundoOcluded(0, x, z))
            m_worldRenderer->RenderGround(*this, *g, b.m_level, m_cameraSinX, m_cameraCosX, m_cameraSinY,
                                          m_cameraCosY, x, z);
    }
    if (const Wall* w = b.m_wall.get())
        SubmitModelForRender(w->m_model1, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY, w->m_x - m_cx,
                             w->m_y - m_cy, w->m_z - m_cz, w->m_typeCode, cycle, w->m_highlight);
    for (int32_t i = 0; i < b.m_spriteCount; ++i) {
        const Sprite& o = *b.m_sprites[size_t(i)];
        SubmitModelForRender(o.m_model, o.m_angle, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                             o.m_x - m_cx, o.m_y - m_cy, o.m_z - m_cz, o.m_typeCode, cycle, o.m_highlight);
    }
}

void world::DrawDecor(const Decor& d, int32_t level, int32_t x, int32_t z, int32_t cycle, bool withOffsets,
                      bool second) {
    // Recorded before the occlusion test, so a hidden decoration is still in the draw order.
    AppendDrawOrder(d.m_typeCode);
    if (SpriteOccluded(level, x, z, Height(d.m_model1))) return;
    const int32_t ox = withOffsets ? d.m_xOffset : 0, oz = withOffsets ? d.m_zOffset : 0;
    SubmitModelForRender(second ? d.m_model2 : d.m_model1, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                         d.m_x + ox - m_cx, d.m_y - m_cy, d.m_z + oz - m_cz, d.m_typeCode, cycle, d.m_highlight);
}

void world::DrawObjStack(const GroundObject& o, int32_t lift, int32_t cycle) {
    AppendDrawOrder(o.m_typeCode);
    // The order matters: the later model is painted over the earlier, so m_model1 ends up on top.
    // The lift is subtracted because smaller y is higher.
    for (const shared_ptr<ModelSource>* m : {&o.m_model2, &o.m_model3, &o.m_model1})
        if (*m)
            SubmitModelForRender(*m, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY, o.m_x - m_cx,
                                 o.m_y - m_cy - lift, o.m_z - m_cz, o.m_typeCode, cycle, o.m_highlight);
}

// With fine set, the overlay is placed by fineX and fineZ and only the size of the area counts;
// otherwise the area gives the tile too, its y holding the tile's z.
void world::DrawTileHighlight(int32_t level, const GridRect& area, int32_t fineX, int32_t fineZ, bool fine,
                              const EntityHighlight& h) {
    if (h.AlwaysOnTop()) {
        // The deferred entry keeps the address of the highlight, so the caller's object must
        // outlast the scene's drawing.
        if (fine)
            Defer(std::make_unique<DeferredGroundFineHighlight>(level, fineX, fineZ, area, &h));
        else
            Defer(std::make_unique<DeferredGroundGridHighlight>(level, area, &h));
        return;
    }
    if (fine)
        m_worldRenderer->RenderGroundOverlayFine(*this, level, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                                 fineX, fineZ, area.width, area.height, h.ShowInsideEdges(),
                                                 h.GetTileOutlineWidth(), h.m_colour, h.GetTileTintAlpha());
    else
        m_worldRenderer->RenderGroundOverlayGrid(*this, level, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                                 area.x, area.y, area.width, area.height, h.ShowInsideEdges(),
                                                 h.GetTileOutlineWidth(), h.m_colour, h.GetTileTintAlpha());
}

// Ground, the wall and decoration parts behind the tile's locations, the
// ground decoration and a resting object stack.
void world::FirstStage(Square& t, int32_t cycle) {
    const int32_t l = t.m_level, x = t.m_x, z = t.m_z, g = t.m_groundLevel;
    // From here on other tiles see the first stage as done, and locations that cover this tile may
    // go ahead once its middle wall allows it.
    t.m_drawPre = false;
    // The square under the bridge lies beneath this tile's own ground, so it is painted first.
    if (t.m_bridge) DrawBridge(*t.m_bridge, x, z, cycle);

    bool groundVisible = false;
    const long long groundCode = MousePickingHelper::GetPackedTypeCode(x, z, l, 4, false, 0);
    if (const QuickGround* q = t.m_quickGround.get()) {
        if (!GroundoOcluded(g, x, z)) {
            groundVisible = true;
            if (q->m_colourNE != kHiddenGround || l <= m_groundPickingLevel)
                m_worldRenderer->RenderQuickGround(*this, g, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                                   x, z, q->m_texture, q->m_colourSW, q->m_colourSE, q->m_colourNE,
                                                   q->m_colourNW, 255);
        }
        // The ground's code is recorded even when it is occluded; groundVisible carries the result
        // on to the ground decoration, the resting stack and the tile highlight.
        AppendDrawOrder(groundCode);
    } else if (const Ground* ground = t.m_ground.get()) {
        groundVisible = !GroundoOcluded(g, x, z);
        if (groundVisible)
            m_worldRenderer->RenderGround(*this, *ground, l, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                          x, z);
        AppendDrawOrder(groundCode);
    } else if (!t.IsEmpty()) {
        AppendDrawOrder(groundCode);
    }

    const Wall* wall = t.m_wall.get();
    const Decor* decor = t.m_decor.get();
    int32_t index = 0, preMask = 0;
    t.m_postMask = 0;
    if (wall || decor) {
        // The side from which the camera sees the tile decides which wall parts lie behind its
        // locations and are drawn now (preMask), and which lie in front and wait for LastStage
        // (m_postMask).
        index = DrawIndex(x, z);
        preMask = PRETAB[size_t(index)];
        t.m_postMask = POSTTAB[size_t(index)];
    }
    t.m_midMask = 0;
    if (wall) {
        if ((MIDTAB[size_t(index)] & wall->m_type1) != 0) {
            const std::array<int32_t, 9>* depth = &MIDDEP_128;
            // The mask picks the two span bits that matter for this corner, and 9 remains for the
            // corner not named below. m_midDepth holds the bits of locations behind the wall and
            // m_midBack the other bits of the mask: were the mask 6 and the depth 2, m_midBack
            // would be 4.
            t.m_midMask = 9;
            if (wall->m_type1 == CORNER_NORTHWEST) t.m_midMask = 3, depth = &MIDDEP_16;
            else if (wall->m_type1 == CORNER_NORTHEAST) t.m_midMask = 6, depth = &MIDDEP_32;
            else if (wall->m_type1 == CORNER_SOUTHEAST) t.m_midMask = 12, depth = &MIDDEP_64;
            t.m_midDepth = (*depth)[size_t(index)];
            t.m_midBack = t.m_midMask - t.m_midDepth;
        }
        // One draw order entry covers both wall parts, whichever of them passes the occlusion
        // test.
        if (((wall->m_type1 | wall->m_type2) & preMask) != 0) {
            AppendDrawOrder(wall->m_typeCode);
            if ((wall->m_type1 & preMask) != 0 && !WallOccluded(g, x, z, wall->m_type1))
                SubmitModelForRender(wall->m_model1, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                     wall->m_x - m_cx, wall->m_y - m_cy, wall->m_z - m_cz, wall->m_typeCode, cycle,
                                     wall->m_highlight);
            if ((wall->m_type2 & preMask) != 0 && !WallOccluded(g, x, z, wall->m_type2))
                SubmitModelForRender(wall->m_model2, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                     wall->m_x - m_cx, wall->m_y - m_cy, wall->m_z - m_cz, wall->m_typeCode, cycle,
                                     wall->m_highlight);
        }
    }
    if (decor) {
        if ((decor->m_type & preMask) != 0) {
            DrawDecor(*decor, g, x, z, cycle, true, false);
        } else if (decor->m_type == DECOR_DIAGONAL) {
            const int32_t dx = decor->m_x - m_cx, dz = decor->m_z - m_cz;
            // The signs turn the camera offset by the decoration's angle, so that one comparison
            // tells which side of the diagonal is seen. At angle 0 with dx 200 and dz 100, a = 100
            // is less than b = 200: m_model1 is drawn here, and LastStage draws m_model2, if there
            // is one, by the same test reversed.
            const int32_t a = decor->m_angle == 2 || decor->m_angle == 3 ? -dz : dz;
            const int32_t b = decor->m_angle == 1 || decor->m_angle == 2 ? -dx : dx;
            if (a < b)
                DrawDecor(*decor, g, x, z, cycle, true, false);
            else if (decor->m_model2)
                DrawDecor(*decor, g, x, z, cycle, false, true);
        }
    }
    if (const GroundDecor* gd = t.m_groundDecor.get()) {
        AppendDrawOrder(gd->m_typeCode);
        if (groundVisible)
            SubmitModelForRender(gd->m_model, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                 gd->m_x - m_cx, gd->m_y - m_cy, gd->m_z - m_cz, gd->m_typeCode, cycle,
                                 gd->m_highlight);
    }
    // A stack with a height of its own stands on something, so it waits for LastStage, after the
    // locations.
    if (const GroundObject* o = t.m_objStack.get(); o && o->m_height == 0) {
        if (groundVisible) {
            DrawObjStack(*o, 0, cycle);
        } else {
            AppendDrawOrder(o->m_typeCode);
        }
    }
    if (groundVisible) {
        // Laid over the ground before the locations are drawn, so they cover it.
        if (const EntityHighlight* h = t.GetTileHighlightData())
            DrawTileHighlight(g, GridRect(x, z, 1, 1), 0, 0, false, *h);
    }
    if (t.m_spanUnion != 0) {
        // Queues the neighbour nearer the camera when a location spans both tiles. That neighbour
        // may now pass FirstStageWaits, and the location cannot be drawn until it has.
        if (x < m_gx && (t.m_spanUnion & SPAN_EAST)) Queue(l, x + 1, z);
        if (z < m_gz && (t.m_spanUnion & SPAN_NORTH)) Queue(l, x, z + 1);
        if (x > m_gx && (t.m_spanUnion & SPAN_WEST)) Queue(l, x - 1, z);
        if (z > m_gz && (t.m_spanUnion & SPAN_SOUTH)) Queue(l, x, z - 1);
    }
}

// The tile's locations, farthest first, each once every tile it covers has
// had its first stage.
void world::DrawLocations(Square& t, int32_t cycle) {
    const int32_t l = t.m_level;
    // Assumed done, and set again below if any location has to wait, so the tile returns for it
    // later.
    t.m_drawSprites = false;
    int32_t candidates = 0;
    for (int32_t i = 0; i < t.m_spriteCount; ++i) {
        const shared_ptr<Sprite>& o = t.m_sprites[size_t(i)];
        // A location is listed on every tile it covers; the cycle number shows that another tile
        // has already drawn it this frame.
        if (o->m_cycle == m_cycleNo) continue;
        bool waits = false;
        for (int32_t ox = o->m_minTileX; ox <= o->m_maxTileX && !waits; ++ox) {
            for (int32_t oz = o->m_minTileZ; oz <= o->m_maxTileZ && !waits; ++oz) {
                const Square* c = Find(l, ox, oz);
                if (c == nullptr) continue;
                // Waits for a covered tile that still lacks its first stage, or whose middle wall
                // is undrawn and lies behind this location.
                waits = c->m_drawPre || (c->m_midMask != 0 && (SpanAt(*o, ox, oz) & c->m_midMask) == t.m_midBack);
            }
        }
        if (waits) {
            t.m_drawSprites = true;
            continue;
        }
        // Tile distance to the farthest edge of the footprint, per axis. With the camera on (50,
        // 50) and a footprint of x 45 to 46 and z 52, this is 5 + 2 = 7.
        o->m_distance = std::max(m_gx - o->m_minTileX, o->m_maxTileX - m_gx) +
                        std::max(m_gz - o->m_minTileZ, o->m_maxTileZ - m_gz);
        if (candidates < SPRITE_SCRATCH) m_spriteScratch[uint64_t(candidates++)] = o;
    }
    // Each round draws the farthest location left. Those drawn drop out by their cycle number, and
    // the loop ends when none remains.
    for (;;) {
        Sprite* best = nullptr;
        // Lower than any footprint distance, which is at least 0, so the first candidate is always
        // taken.
        int32_t bestDistance = -50;
        uint32_t bestFar = 0;
        for (int32_t i = 0; i < candidates; ++i) {
            Sprite* o = m_spriteScratch[uint64_t(i)].get();
            if (o->m_cycle == m_cycleNo) continue;
            // Unsigned, so a negative offset still squares correctly: -3 wraps round, and its
            // square comes out as 9. The sum only breaks ties between equal tile distances.
            const uint32_t dx = uint32_t(o->m_x - m_cx), dz = uint32_t(o->m_z - m_cz);
            const uint32_t far = dx * dx + dz * dz;
            if (o->m_distance > bestDistance || (best && o->m_distance == bestDistance && far > bestFar)) {
                best = o;
                bestDistance = o->m_distance;
                bestFar = far;
            }
        }
        if (best == nullptr) break;
        Sprite& o = *best;
        o.m_cycle = m_cycleNo;
        AppendDrawOrder(o.m_typeCode);
        // The highlight goes on the ground before the model, so the location stands on top of it.
        if (o.m_highlight.HasTileHighlight()) {
            GridRect area(o.m_minTileX, o.m_minTileZ, o.m_maxTileX - o.m_minTileX + 1, o.m_maxTileZ - o.m_minTileZ + 1);
            // Keeps the origin of the footprint and shrinks it to one tile.
            if (o.m_highlight.SouthWestOnly()) area.width = area.height = 1;
            DrawTileHighlight(t.m_groundLevel, area, o.m_x, o.m_z, !o.m_highlight.SnapToGrid(), o.m_highlight);
        }
        if (!SpriteOccluded(t.m_groundLevel, o.m_minTileX, o.m_maxTileX, o.m_minTileZ, o.m_maxTileZ, Height(o.m_model)))
            SubmitModelForRender(o.m_model, o.m_angle, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                 o.m_x - m_cx, o.m_y - m_cy, o.m_z - m_cz, o.m_typeCode, cycle, o.m_highlight);
        // Wakes the tiles that may have been waiting for this location: those with an undrawn
        // middle wall, this one included, and the other covered tiles not yet finished.
        for (int32_t ox = o.m_minTileX; ox <= o.m_maxTileX; ++ox) {
            for (int32_t oz = o.m_minTileZ; oz <= o.m_maxTileZ; ++oz) {
                const Square* c = Find(l, ox, oz);
                if (c && (c->m_midMask != 0 || (c != &t && c->m_drawPost))) Queue(l, ox, oz);
            }
        }
    }
    // Releases the shared pointers, so the scratch list does not keep a removed location alive.
    for (int32_t i = 0; i < candidates; ++i) m_spriteScratch[uint64_t(i)].reset();
}

// A raised object stack and the wall and decoration parts in front.
void world::LastStage(Square& t, int32_t cycle) {
    const int32_t l = t.m_level, x = t.m_x, z = t.m_z, g = t.m_groundLevel;
    // Must happen once per marked tile to keep the count exact; Fill passes over any queued copy
    // of a tile whose m_drawPost is already false.
    t.m_drawPost = false;
    --m_fillLeft;
    if (const GroundObject* o = t.m_objStack.get(); o && o->m_height != 0) DrawObjStack(*o, o->m_height, cycle);
    if (t.m_postMask != 0) {
        if (const Decor* d = t.m_decor.get()) {
            if ((d->m_type & t.m_postMask) != 0) {
                DrawDecor(*d, g, x, z, cycle, true, false);
            } else if (d->m_type == DECOR_DIAGONAL) {
                const int32_t dx = d->m_x - m_cx, dz = d->m_z - m_cz;
                const int32_t a = d->m_angle == 2 || d->m_angle == 3 ? -dz : dz;
                const int32_t b = d->m_angle == 1 || d->m_angle == 2 ? -dx : dx;
                // The reverse of the test in FirstStage, so the diagonal part not drawn there is
                // drawn here, in front of the locations.
                if (a >= b)
                    DrawDecor(*d, g, x, z, cycle, true, false);
                else if (d->m_model2)
                    DrawDecor(*d, g, x, z, cycle, false, true);
            }
        }
        if (const Wall* w = t.m_wall.get(); w && ((w->m_type1 | w->m_type2) & t.m_postMask) != 0) {
            AppendDrawOrder(w->m_typeCode);
            // The second part comes before the first here, the opposite of FirstStage.
            if ((w->m_type2 & t.m_postMask) != 0 && !WallOccluded(g, x, z, w->m_type2))
                SubmitModelForRender(w->m_model2, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                     w->m_x - m_cx, w->m_y - m_cy, w->m_z - m_cz, w->m_typeCode, cycle,
                                     w->m_highlight);
            if ((w->m_type1 & t.m_postMask) != 0 && !WallOccluded(g, x, z, w->m_type1))
                SubmitModelForRender(w->m_model1, 0, m_cameraSinX, m_cameraCosX, m_cameraSinY, m_cameraCosY,
                                     w->m_x - m_cx, w->m_y - m_cy, w->m_z - m_cz, w->m_typeCode, cycle,
                                     w->m_highlight);
        }
    }
    // Sets going the tiles that had to wait for this one: the tile above and the neighbours nearer
    // the camera. In line with the camera on an axis, there is no nearer neighbour on that axis to
    // queue.
    if (l < m_levels - 1) Queue(l + 1, x, z);
    if (x < m_gx) Queue(l, x + 1, z);
    if (z < m_gz) Queue(l, x, z + 1);
    if (x > m_gx) Queue(l, x - 1, z);
    if (z > m_gz) Queue(l, x, z - 1);
}

// ---- Deferred highlights ----

void DeferredHighlight::Render(world&, SceneRenderer*, SceneModelRenderer*, int, int, int, int, int) {}

void DeferredModelHighlight::Render(world&, SceneRenderer*, SceneModelRenderer* modelLitRenderer, int cameraSinX,
                                    int cameraCosX, int cameraSinY, int cameraCosY, int cycle) {
    if (modelLitRenderer == nullptr || m_model == nullptr) return;
    // The position is the camera-relative one stored when the model was deferred. The last
    // argument is true here and false in SubmitModelForRender, which is how the renderer tells the
    // two drawings apart.
    modelLitRenderer->WorldRender(*m_model, m_angle, cameraSinX, cameraCosX, cameraSinY, cameraCosY, m_x, m_y, m_z,
                                  m_typeCode, cycle, m_highlight->GetModelOverlayProperties(), true);
}

void DeferredGroundGridHighlight::Render(world& w, SceneRenderer* worldRenderer, SceneModelRenderer*, int cameraSinX,
                                         int cameraCosX, int cameraSinY, int cameraCosY, int) {
    // Nothing can be drawn before Render has set a renderer.
    if (worldRenderer == nullptr) return;
    worldRenderer->RenderGroundOverlayGrid(w, m_level, cameraSinX, cameraCosX, cameraSinY, cameraCosY, m_area.x,
                                           m_area.y, m_area.width, m_area.height, m_highlight->ShowInsideEdges(),
                                           m_highlight->GetTileOutlineWidth(), m_highlight->m_colour,
                                           m_highlight->GetTileTintAlpha());
}

void DeferredGroundFineHighlight::Render(world& w, SceneRenderer* worldRenderer, SceneModelRenderer*, int cameraSinX,
                                         int cameraCosX, int cameraSinY, int cameraCosY, int) {
    if (worldRenderer == nullptr) return;
    // Placed by the stored fine position; the area gives only the width and height in tiles.
    worldRenderer->RenderGroundOverlayFine(w, m_level, cameraSinX, cameraCosX, cameraSinY, cameraCosY, m_fineX,
                                           m_fineZ, m_area.width, m_area.height, m_highlight->ShowInsideEdges(),
                                           m_highlight->GetTileOutlineWidth(), m_highlight->m_colour,
                                           m_highlight->GetTileTintAlpha());
}

}  // namespace tvk::quellmark::dash3d
