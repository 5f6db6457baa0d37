// The scene as the version-7 engine takes it: no traversal, visibility or
// occlusion; every tile is visited once a frame in index order and each of
// its objects handed over with the kind of model it is, in world fine
// coordinates. The engine sorts and culls by itself.
#include "core/assert.h"
#include "graphics/marrow7/lighting/point_light.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/point_light_source.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

using Kind = ModelTypecodeType;

namespace {

// The demonstration light: a red glow that follows the mouse.
class DemoPointLightSource final : public PointLightSource {
public:
    // The index is ignored and a fresh light is built on each call. Its vector stays at zero
    // because the coordinates travel separately, as arguments of SubmitLightSource.
    shared_ptr<::tvk::graphics::PointLight> GetLight(int) override {
        return tvk::make_shared<::tvk::graphics::PointLight>(math::Vector3T<float>(0.0f, 0.0f, 0.0f), 640.0f,
                                                      math::Vector4T<float>(0.7f, 0.1f, 0.1f, 1.0f), 2.0f, 0.15f,
                                                      true);
    }
};

}  // namespace

// Picking runs ahead of the submission because SubmitDebugPointLight reads m_mouseoverGroundFine,
// which UpdateMousePickingHeptar sets with this frame's camera. Without a renderer the method
// returns before picking, so a pending m_click stays set until a frame that has one.
void world::RenderMw7(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw, int32_t cycle) {
    if (m_modelLitRendererMw7 == nullptr) return;
    UpdateMousePickingHeptar(cx, cy, cz, pitch, yaw);
    m_modelLitRendererMw7->OnBeginWorldRender(*this);
    SubmitAllModelsMw7(cycle);
    SubmitDebugPointLight(cycle);
    m_modelLitRendererMw7->OnEndWorldRender();
    game::CoordGrid cameraTile;
    cameraTile.level = m_minLevel;
    // A tile is 128 fine units wide, so the shift by 7 divides by 128 and rounds down: cx 6500
    // gives tile 50.
    cameraTile.x = uint32_t(cx >> 7);
    cameraTile.z = uint32_t(cz >> 7);
    MousePickingHelper::SortPickingEntities(cameraTile);
}

void world::SubmitAllModelsMw7(int32_t cycle) {
    // Cleared ahead of the renderer check, so a call without a renderer leaves an empty draw order
    // and not the previous frame's.
    m_entityDrawOrder.clear();
    HeptarModelLitRenderer* r = m_modelLitRendererMw7;
    if (r == nullptr) return;
    // A new mark for this frame, whoever called: a multi-tile object is
    // handed over once however many of its tiles are visited.
    ++m_cycleNo;
    // Models are optional: an empty pointer is skipped here, which lets the calls below pass
    // theirs unchecked. AppendDrawOrder is called separately, so an object gets its draw order
    // entry even when it has no model.
    auto submit = [&](const shared_ptr<ModelSource>& model, int32_t layer, int32_t level, int32_t angle, int32_t x,
                      int32_t y, int32_t z, long long typeCode, Kind kind, const EntityHighlight& highlight) {
        if (model) r->SubmitModel(*model, layer, level, angle, x, y, z, typeCode, kind, highlight, cycle);
    };
    for (int32_t level = 0; level < m_levels; ++level) {
        for (int32_t x = 0; x < m_sizeX; ++x) {
            for (int32_t z = 0; z < m_sizeZ; ++z) {
                Square* t = Find(level, x, z);
                if (t == nullptr) continue;
                const int32_t layer = t->m_layer;
                // Ground decor, object stacks and the tile highlight are held back on a tile with
                // neither kind of ground; walls, decor and sprites go out regardless.
                const bool hasGround = t->m_ground || t->m_quickGround;
                if (!t->IsEmpty()) AppendDrawOrder(MousePickingHelper::GetPackedTypeCode(x, z, level, 4, false, 0));
                // Bridge pieces take layer and level from the tile that holds the bridge, not from
                // the bridge square itself, and get no draw order entry.
                if (const Square* b = t->m_bridge.get()) {
                    if (const Wall* w = b->m_wall.get())
                        submit(w->m_model1, layer, level, 0, w->m_x, w->m_y, w->m_z, w->m_typeCode, Kind::BRIDGE_WALL,
                               w->m_highlight);
                    for (int32_t i = 0; i < b->m_spriteCount && i < Square::MAX_SPRITES; ++i) {
                        const Sprite* o = b->m_sprites[size_t(i)].get();
                        if (o == nullptr) continue;
                        submit(o->m_model, layer, level, o->m_angle, o->m_x, o->m_y, o->m_z, o->m_typeCode,
                               Kind::BRIDGE_LOCATION, o->m_highlight);
                    }
                }
                if (const Wall* w = t->m_wall.get()) {
                    AppendDrawOrder(w->m_typeCode);
                    submit(w->m_model1, layer, level, 0, w->m_x, w->m_y, w->m_z, w->m_typeCode, Kind::WALL_1,
                           w->m_highlight);
                    submit(w->m_model2, layer, level, 0, w->m_x, w->m_y, w->m_z, w->m_typeCode, Kind::WALL_2,
                           w->m_highlight);
                }
                if (const Decor* d = t->m_decor.get()) {
                    AppendDrawOrder(d->m_typeCode);
                    // The offset moves the first model alone. With m_x 6464 and m_xOffset 8 it
                    // goes to 6472, while the second model of a diagonal decor stays at 6464.
                    submit(d->m_model1, layer, level, 0, d->m_x + d->m_xOffset, d->m_y, d->m_z + d->m_zOffset,
                           d->m_typeCode, Kind::DECOR_1, d->m_highlight);
                    if (d->m_type == DECOR_DIAGONAL)
                        submit(d->m_model2, layer, level, 0, d->m_x, d->m_y, d->m_z, d->m_typeCode, Kind::DECOR_2,
                               d->m_highlight);
                }
                if (const GroundDecor* g = t->m_groundDecor.get()) {
                    AppendDrawOrder(g->m_typeCode);
                    if (hasGround)
                        submit(g->m_model, layer, level, 0, g->m_x, g->m_y, g->m_z, g->m_typeCode, Kind::GROUND_DECOR,
                               g->m_highlight);
                }
                if (const GroundObject* o = t->m_objStack.get()) {
                    AppendDrawOrder(o->m_typeCode);
                    if (hasGround) {
                        // The height comes off once and the three models share the result: m_y
                        // -200 with m_height 40 puts them at -240.
                        const int32_t y = o->m_y - o->m_height;
                        submit(o->m_model2, layer, level, 0, o->m_x, y, o->m_z, o->m_typeCode, Kind::OBJ_STACK_2,
                               o->m_highlight);
                        submit(o->m_model3, layer, level, 0, o->m_x, y, o->m_z, o->m_typeCode, Kind::OBJ_STACK_3,
                               o->m_highlight);
                        submit(o->m_model1, layer, level, 0, o->m_x, y, o->m_z, o->m_typeCode, Kind::OBJ_STACK_1,
                               o->m_highlight);
                    }
                }
                if (hasGround) {
                    if (const EntityHighlight* h = t->GetTileHighlightData())
                        r->SubmitTileHighlight(x * 128, z * 128, level, *h);
                }
                for (int32_t i = 0; i < t->m_spriteCount && i < Square::MAX_SPRITES; ++i) {
                    Sprite* o = t->m_sprites[size_t(i)].get();
                    // A 2 by 2 object listed in four tiles is handed over from the first one
                    // visited, with that tile's layer and level; the mark makes the other three
                    // skip it.
                    if (o == nullptr || o->m_cycle == m_cycleNo) continue;
                    o->m_cycle = m_cycleNo;
                    AppendDrawOrder(o->m_typeCode);
                    // Worked on as a copy, so that the size filled in below does not change the
                    // sprite's own highlight.
                    EntityHighlight highlight = o->m_highlight;
                    if (highlight.SouthWestOnly()) {
                        highlight.m_tileWidth = 1;
                        highlight.m_tileLength = 1;
                    } else {
                        // Both bounds are inclusive, hence the 1: tiles 10 to 12 give a width of
                        // 3.
                        highlight.m_tileWidth = uint8_t(o->m_maxTileX - o->m_minTileX + 1);
                        highlight.m_tileLength = uint8_t(o->m_maxTileZ - o->m_minTileZ + 1);
                    }
                    submit(o->m_model, layer, level, o->m_angle, o->m_x, o->m_y, o->m_z, o->m_typeCode,
                           Kind::LOCATION_OR_ENTITY, highlight);
                }
            }
        }
    }
}

void world::SubmitDebugPointLight(int32_t cycle) {
    if (!m_showDebugPointLight || m_modelLitRendererMw7 == nullptr) return;
    DemoPointLightSource light;
    // While the mouse is off the ground, m_mouseoverGroundFine keeps its last hit and the light
    // stays there. The source is a local of this method, so the renderer must be done with it when
    // the call returns.
    m_modelLitRendererMw7->SubmitLightSource(light, m_mouseoverGroundFine.x, m_mouseoverGroundFine.y - 32,
                                             m_mouseoverGroundFine.z, 0, cycle);
}

void world::UpdateMousePickingHeptar(int32_t cx, int32_t cy, int32_t cz, int32_t pitch, int32_t yaw) {
    // The camera the render thread paints with: the viewport's "field of
    // view" is the classic zoom of the scene, over the viewport's size.
    const math::Rect<int>& viewport = MousePickingHelper::GetViewportRect();
    const math::Matrix44T<float> view =
        HeptarModelLitRenderer::CreateViewMatrix(math::Vector3T<int>(cx, cy, cz), math::Vector2T<int>(pitch, yaw));
    const math::Matrix44T<float> projection = HeptarModelLitRenderer::CreateProjectionMatrix(
        MousePickingHelper::GetViewportFov(), viewport.width, viewport.height);
    // Has to be stored before the mouse vectors are calculated: those calls receive a screen point
    // and no camera, for the hover and for the click alike.
    MousePickingHelper::SetViewProjectionMatrix(view * projection);

    math::Vector3T<int> start, end, tile, fine;
    MousePickingHelper::CalculateMouseWorldVectorHeptar(
        math::Vector2T<int>(MousePickingHelper::GetMouseScreenX(), MousePickingHelper::GetMouseScreenY()), start, end);
    // Set from the hover position alone; the click below reuses start and end for its own ray
    // without setting it again.
    MousePickingHelper::SetMouseWorldVector(start, end);
    // A miss leaves the mouseover fields at the last ground that was hit.
    if (MousePickingHelper::GetGroundIntersection(*this, start, end, tile, fine)) {
        m_mouseoverGroundX = tile.x;
        m_mouseoverGroundY = tile.y;
        m_mouseoverGroundZ = tile.z;
        m_mouseoverGroundFine = fine;
    }
    if (!m_click) return;
    // The click is answered in the frame it was asked for, as the classic
    // traversal answers it.
    m_click = false;
    MousePickingHelper::CalculateMouseWorldVectorHeptar(math::Vector2T<int>(m_clickX, m_clickY), start, end);
    if (MousePickingHelper::GetGroundIntersection(*this, start, end, tile, fine)) {
        m_groundX = tile.x;
        m_groundY = tile.y;
        m_groundZ = tile.z;
    }
}

}  // namespace tvk::quellmark::dash3d
