// The minimap's composing side: the element lists gathered from the map
// areas, the rotated window of the base, the element, icon, arrow and
// marker drawing, and the hand-over to the host's screen.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/minimap/mini_map.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/map/map_area.h"
#include "game/marrow5/map/map_area_list.h"
#include "game/marrow5/scene/map_square_location.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/sprites/sprite_atlas.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/time/frame_time.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"

namespace tvk::game {

namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr float kHalfPi = 1.5707964f;
// The debug views start this far down the interface.
constexpr int kDebugViewTop = 100;

// True only when the sprite reference, its atlas and the atlas texture all exist. Each link is
// tested in turn, so a null sprite is accepted and simply gives false.
bool HasAtlas(const shared_ptr<graphics::SpriteAtlasReference>& sprite) {
    return sprite && sprite->GetSpriteAtlas() && sprite->GetSpriteAtlas()->GetHALTexture();
}

// Dereferences the whole chain without a test, so callers check HasAtlas on the same sprite first.
// The result is a raw pointer that carries no ownership.
const render::Texture* AtlasTexture(const graphics::SpriteAtlasReference& sprite) {
    return sprite.GetSpriteAtlas()->GetHALTexture().get();
}

// The debug views draw over the whole interface into the host's open GUI
// scope; without one there is nowhere to put them.
template <class Draw>
void OnHostInterface(graphics::GUIManager& gui, Draw&& draw) {
    // The host's current state is reused for a scope of its own, and Render submits what draw()
    // queued before End closes it. The interface projection stays set afterwards, so code that
    // needs another projection must set it again.
    render::DrawCallState* current = gui.GetCurrentState();
    if (current == nullptr) return;
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_INTERFACE, 0, 0);
    gui.Begin(*current);
    draw();
    gui.Render();
    gui.End();
}

// A variable test passes only with a ready status and a true result.
bool Passes(const MapElementType& type, const VarDomain* vars, const ConfigProvider* config) {
    bool visible = false;
    return type.VariableTest(visible, vars, config) == &DataStatus::READY && visible;
}

}  // namespace

// ---- element lists ----

bool MiniMap::AddPendingMapElement(int tileX, int tileZ, int elementId) {
    // The result says whether this element is settled, not whether it was added. A type that is
    // missing for good returns true and is skipped; a type absent with another status returns
    // false, which makes the caller treat the whole list as incomplete.
    const DataStatus* status = nullptr;
    const shared_ptr<MapElementType>& type = m_config.GetConfig<MapElementType>(elementId, &status);
    if (!type) return status == &DataStatus::MISSING;
    if (const MapElementType::Polygon* polygon = type->GetPolygon()) {
        // The polygon's bounds are offsets in tiles from the element's own tile. The west and
        // south edges of the base are inclusive, the east and north ones exclusive. With the west
        // edge at 3200, an element at 3190 whose maxX is 4 ends at 3194 and is dropped as settled.
        // Elements without a polygon are not tested against the base.
        const int minX = tileX + polygon->minX, maxX = tileX + polygon->maxX;
        const int minZ = tileZ + polygon->minY, maxZ = tileZ + polygon->maxY;
        if (maxX < m_baseTileWest || minX >= m_baseTileEast || maxZ < m_baseTileSouth || minZ >= m_baseTileNorth) {
            return true;
        }
    }
    MapElementListEntry entry;
    entry.x = tileX * FINE_PER_TILE;
    entry.z = tileZ * FINE_PER_TILE;
    entry.typeId = elementId;
    entry.type = type;
    m_pendingElements.push_back(std::move(entry));
    return true;
}

// Refills m_pendingElements from nothing on each call and returns true only if nothing was still
// loading. The scan carries on after the first gap, so the other areas are asked to load in the
// same call instead of one per attempt. On false the list may be partly filled and must not be
// shown.
bool MiniMap::BuildMapElementList(World& world, int level) {
    m_pendingElements.clear();
    bool complete = true;
    MapAreaList& areas = m_sceneManager.GetMapAreaList();
    // Without the area records there is nothing to place yet; a store
    // without them has no static elements at all.
    const DataStatus* loaded = areas.LoadData();
    if (loaded == &DataStatus::NOTLOADED) return false;
    if (!areas.IsLoaded()) return true;
    // Null has two meanings here: no area covers the coordinate, which leaves the result complete,
    // or its elements are not loaded yet, which clears the flag. Callers skip the spot either way.
    const auto staticElements = [&](const CoordGrid& at) -> MapArea* {
        MapArea* area = areas.GetAreaByCoordinate(at);
        if (area != nullptr && !area->LoadStaticMapElements()) {
            complete = false;
            return nullptr;
        }
        return area;
    };
    for (int sx = m_baseMapSquareWest; sx < m_baseMapSquareEast; ++sx) {
        for (int sz = m_baseMapSquareSouth; sz < m_baseMapSquareNorth; ++sz) {
            const shared_ptr<MapSquare> square = world.GetMapSquareEntity(sx, sz);
            if (!square) {
                // A square known to be missing will not arrive, so it does not hold the list back.
                // With another status it may still come, and the list has to be built again.
                if (world.GetMapSquareStatus(sx, sz) != &DataStatus::MISSING) complete = false;
                continue;
            }
            const shared_ptr<ClientCompositeData>& composite = square->GetClientCompositeData();
            // A square without composite data shows its own ground, so its elements keep their
            // world tiles. One area can hold elements of several squares and levels, hence the
            // filter on both; without it an element would be added once for each square that
            // shares the area.
            if (!composite) {
                CoordGrid origin;
                origin.level = 0;
                origin.x = sx * 64;
                origin.z = sz * 64;
                MapArea* area = staticElements(origin);
                if (area == nullptr) continue;
                for (const MapArea::StaticMapElement& element : area->GetStaticMapElements()) {
                    if (element.coord.level != level || int(element.coord.GetMapSquareX()) != sx ||
                        int(element.coord.GetMapSquareZ()) != sz) {
                        continue;
                    }
                    if (!AddPendingMapElement(element.coord.x, element.coord.z, element.typeId)) complete = false;
                }
                continue;
            }
            for (int a = 0; a < 8; ++a) {
                for (int b = 0; b < 8; ++b) {
                    // Composite squares are put together from 8 by 8 zones of 8 tiles, each copied
                    // from somewhere else in the world. The zone lookup counts from one while a
                    // and b count from zero, so the first zone is asked for as 1, 1.
                    const ClientCompositeZone& zone = composite->GetZone(level, a + 1, b + 1);
                    if (!zone.IsValid()) continue;
                    CoordGrid source;
                    source.level = 0;
                    source.x = zone.zoneX * 8;
                    source.z = zone.zoneZ * 8;
                    MapArea* area = staticElements(source);
                    if (area == nullptr) continue;
                    for (const MapArea::StaticMapElement& element : area->GetStaticMapElements()) {
                        // The drawn level has already picked the zone, so elements are matched
                        // against the level and zone they are copied from. The area itself is
                        // looked up at level 0.
                        if (element.coord.level != zone.level || int(element.coord.x / 8) != zone.zoneX ||
                            int(element.coord.z / 8) != zone.zoneZ) {
                            continue;
                        }
                        // The low three bits are the offset inside an 8-tile zone: tile 3205 lies
                        // in zone 400 at offset 5. The zone's rotation is then applied to this
                        // offset, and a and b place the result in the destination square.
                        const int lx = element.coord.x & 7, lz = element.coord.z & 7;
                        int tx = 0, tz = 0;
                        switch (zone.rotation & 3) {
                            case 0: tx = 8 * a + lx; tz = 8 * b + lz; break;
                            case 1: tx = 8 * a + lz; tz = 8 * b + 8 - lx; break;
                            case 2: tx = 8 * a + 8 - lx; tz = 8 * b + 8 - lz; break;
                            default: tx = 8 * a + 8 - lz; tz = 8 * b + lx; break;
                        }
                        if (!AddPendingMapElement(sx * 64 + tx, sz * 64 + tz, element.typeId)) complete = false;
                    }
                }
            }
        }
    }
    return complete;
}

// Rebuilds the static list only when the base covers different map squares. The bounds are
// recorded after a complete build, so a failed one leaves the old elements on show and is tried
// again at the next call. The swap hands the old list to m_pendingElements, where the next build
// clears it.
void MiniMap::CheckMapElementList(World* world) {
    if (world == nullptr) return;
    const std::array<int, 4> bounds{{m_baseMapSquareWest, m_baseMapSquareSouth, m_baseMapSquareEast,
                                     m_baseMapSquareNorth}};
    if (bounds == m_shownBounds) return;
    if (!BuildMapElementList(*world, m_baseCentre.level < 0 ? 0 : m_baseCentre.level)) return;
    m_shownElements.swap(m_pendingElements);
    m_shownBounds = bounds;
}

// ---- composing ----

void MiniMap::SetupMiniMapCameraCompositeBuffer(const CoordFine& position, float angle) {
    // The eye sits 4096 above zero, and elements are projected at height zero, so they lie at
    // depth 4096, well inside the range of -128 to 8192 given below.
    const math::Vector3T<float> eye(position.position.x, 4096.0f, position.position.z);
    // Straight down as the base camera looks, turned about the vertical.
    const math::Matrix33T<float> rotation = math::Matrix33RotationX(kHalfPi) * math::Matrix33RotationY(angle);
    math::Matrix44T<float> view;
    math::Matrix44View(view, rotation, eye);
    // The base layer's scale: w / 16 compositing pixels a fine unit.
    const float h = 8.0f * float(m_compositingSize) / std::max(m_zoom, 0.0001f);
    math::Matrix44OrthographicLH(m_compositeProjection, -h, h, -h, h, -128.0f, 8192.0f,
                                 math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    m_sceneView.SetTransforms(view, math::Matrix44T<float>());
}

void MiniMap::RenderLayers(World& world, const CoordFine& position,
                           const std::function<void(MiniMap&, const CoordFine&)>& customLayer, float angle) {
    graphics::GUIManager& gui = m_core.GetGUIManager();
    // Comes before the composite target is bound and cleared. It may leave the interface
    // projection set, which the custom projection below replaces.
    DrawDebugTargets();
    const int C = m_compositingSize;
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    render::DrawCallState state;
    if (!graphics::RenderPass::DrawIntoWholeColourTarget(state, m_compositingRT.get())) return;
    context.SetRenderTargets(m_compositingRT.get());
    const render::Viewport viewport{0, 0, C, C};
    context.SetViewports(&viewport, 1);
    context.SetScissorRectangle(false, 0, 0, 0, 0);
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    context.ClearRenderTargets(m_compositingRT.get(), &black, 1);
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, C, C);
    gui.Begin(state);
    if (ENABLE_BASE_LAYER && GetBaseTexture() != nullptr) {
        uint32_t colour = kWhite;
        if (ENABLE_ENVIRONMENT_TINTING) {
            const auto& sunlight = m_sceneManager.GetEffectManager().GetEffect<graphics::SunlightDirectLighting>(
                graphics::SUNLIGHT_DIRECT_LIGHTING);
            // The ambient light is multiplied by four, clamped and rounded to a byte, with red in
            // the top byte and full alpha in the lowest. An ambient value of 0.1 becomes 0.4 and
            // then 102; values from 0.25 up saturate at 255.
            const math::Vector3T<float> ambient = sunlight.GetAmbientColour(FrameTime::GetCurrentTimeMS()) * 4.0f;
            const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            colour = byte(ambient.x) << 24 | byte(ambient.y) << 16 | byte(ambient.z) << 8 | 0xffu;
        }
        // Offsets between the view position and the base's centre. Sixteen fine units make one
        // base texel, and a texel is drawn w pixels wide. With C 400, S 256, w 2 and dx 160, the
        // quad runs from -76 to 436: 512 wide, with its centre 20 pixels left of the composite's,
        // because the view moved 10 texels east. The quad then turns about the composite's centre,
        // which stays on the view position.
        const float dx = position.position.x - m_baseCentre.position.x;
        const float dz = m_baseCentre.position.z - position.position.z;
        const float S = float(m_baseSize), w = m_zoom, half = float(C) / 2.0f;
        // The base camera looks down with north at the base's last rows,
        // which the GUI's rows run against: read upwards, the window has
        // the ground where the composite camera puts the elements.
        gui.AddElementPrecise(half - (S / 2 + dx / 16) * w, half - (S / 2 + dz / 16) * w, half + (S / 2 - dx / 16) * w,
                              half + (S / 2 - dz / 16) * w, colour, 0.0f, 1.0f, 1.0f, 0.0f, GetBaseTexture(),
                              graphics::GUIManager::BLEND_NONE, -angle, half, half);
    }
    // The elements and the custom layer below depend on this camera; the base quad above works out
    // its own placement from the same position, zoom and angle.
    SetupMiniMapCameraCompositeBuffer(position, angle);
    const float reach = float(C) * 1024.0f;
    const auto near = [&](const MapElementListEntry& entry) {
        return std::fabs(float(entry.x) - position.position.x) <= reach &&
               std::fabs(float(entry.z) - position.position.z) <= reach;
    };
    // The per-frame elements follow the static ones and the custom layer comes last, all in one
    // GUI scope. Entries are taken by reference because drawing one may fill in its cached type
    // and variant.
    for (std::vector<MapElementListEntry>* list : {&m_shownElements, &m_frameElements}) {
        for (MapElementListEntry& entry : *list) {
            if (near(entry)) DrawMapElement(entry);
        }
    }
    if (ENABLE_CUSTOM_LAYER && customLayer) customLayer(*this, position);
    gui.Render();
    gui.End();
    DrawDebugTileProgress(world, position);
}

// Shows the middle part of the square composite, m_width by m_height, in the given rectangle.
// Nothing is drawn without a composite texture or an open GUI scope of the host.
void MiniMap::RenderToGUI(graphics::GUIManager& gui, const math::Rect<int>& screenRect) {
    const render::Texture* texture = GetMiniMapRenderTexture();
    render::DrawCallState* current = gui.GetCurrentState();
    if (texture == nullptr || current == nullptr) return;
    const float C = float(m_compositingSize);
    // The share cut off each side. A composite of 512 shown 400 wide loses 56 pixels left and
    // right, so d is 0.109375. The vertical coordinates run from 1 - e down to e, which turns the
    // bottom-up rows of the composite upright.
    const float d = float((m_compositingSize - m_width) / 2) / C;
    const float e = float((m_compositingSize - m_height) / 2) / C;
    const render::DrawCallState state = *current;
    gui.Begin(state);
    gui.AddElement(screenRect.x, screenRect.y, screenRect.x + screenRect.width, screenRect.y + screenRect.height,
                   kWhite, d, 1.0f - e, 1.0f - d, e, texture, graphics::GUIManager::BLEND_ALPHA);
    gui.Render();
    gui.End();
}

// ---- drawing operations ----

void MiniMap::DrawMapElement(MapElementListEntry& entry) {
    // The type is looked up again on each draw until it is there, then kept in the entry so later
    // frames skip the lookup.
    if (!entry.type) entry.type = m_config.GetConfig<MapElementType>(entry.typeId);
    if (entry.type) DrawMapElement(entry.type, entry.x, entry.z, &entry);
}

void MiniMap::DrawMapElement(int typeId, int x, int z) {
    const shared_ptr<MapElementType>& type = m_config.GetConfig<MapElementType>(typeId);
    if (type) DrawMapElement(type, x, z, nullptr);
}

// The entry is optional and only receives the chosen variant. A variable test that fails stops the
// drawing only when there is a variable domain; without one, icons are still drawn, while polygons
// need the pass checked at the end.
void MiniMap::DrawMapElement(const shared_ptr<MapElementType>& typeIn, int x, int z, MapElementListEntry* entry) {
    if (!typeIn) return;
    const VarDomain* vars = m_varDomain;
    bool passed = Passes(*typeIn, vars, &m_config);
    if (vars != nullptr && !passed) return;
    shared_ptr<MapElementType> type = typeIn;
    // A multi type stands for one of several variants picked by the variables. The variant
    // replaces the type and must pass its own test, whose result also replaces the first. The
    // entry is updated even when there is no variant, so a stale one does not remain.
    if (type->IsMultiME()) {
        shared_ptr<MapElementType> variant = type->GetMultiME(vars, &m_config);
        if (entry != nullptr) entry->variant = variant;
        if (!variant) return;
        passed = Passes(*variant, vars, &m_config);
        if (vars != nullptr && !passed) return;
        type = variant;
    }
    if (!type->GetShowOnMiniMap()) return;
    const MapElementType::Polygon* polygon = type->GetPolygon();
    if (polygon == nullptr) {
        const ConfigSprites::Sprite& sprite = type->GetSprite(m_core, false);
        if (!ConfigSprites::IsReady(sprite) || !HasAtlas(sprite)) return;
        // A positive scale on the type wins over the map's default. With zoom 3 and scale 20 the
        // factor is 3.5 * 20 * 0.011 = 0.77, so a sprite 32 wide is drawn 24 wide after
        // truncation.
        const int scale = type->GetMinimapIconScale() > 0 ? type->GetMinimapIconScale() : m_miniMapElementScale;
        TVK_ASSERT_MSG(scale > 1, "miniMEScale > 1");
        const float s = (m_zoom + 0.5f) * float(scale) * 0.011f;
        const int w = int(float(sprite->GetWidth()) * s), h = int(float(sprite->GetHeight()) * s);
        // Offsets in pixels from the projected point to the box's starting corner. Alignment 1
        // centres the box on the point, 2 makes it end there, and other values let it start there.
        int dx = 0, dy = 0;
        if (type->GetHAlign() == 1) dx = -(w / 2);
        if (type->GetHAlign() == 2) dx = -w;
        if (type->GetVAlign() == 2) dy = -h;
        if (type->GetVAlign() == 1) dy = -(h / 2);
        DrawSprite(sprite, x, z, dx, dy, w, h);
        return;
    }
    if (passed) DrawPolygon(polygon, x, z);
}

// Projects each corner by itself, so the shape turns and scales with the map, whereas icons stay
// upright in the composite. The point list is flat, x then y, in the order the triangle indices
// refer to.
void MiniMap::DrawPolygon(const MapElementType::Polygon* polygon, int x, int z) {
    if (polygon == nullptr || polygon->points.empty()) return;
    graphics::GUIManager& gui = m_core.GetGUIManager();
    std::vector<math::Vector2T<int>> screen;
    screen.reserve(polygon->points.size());
    std::vector<int32_t> points;
    for (const Triangulate::Point& p : polygon->points) {
        screen.push_back(GetScreenPosition(x + int(p.x), z + int(p.y), m_sceneView));
        points.push_back(screen.back().x);
        points.push_back(screen.back().y);
    }
    if (!polygon->triangles.empty()) {
        gui.AddColouredTriangleList(points, polygon->triangles, polygon->fillRgba, graphics::GUIManager::BLEND_ALPHA);
    }
    // An edge whose colour index names no outline colour is not drawn.
    for (size_t i = 0; i < screen.size() && i < polygon->edgeColourIndices.size(); ++i) {
        const int index = polygon->edgeColourIndices[i];
        if (index < 0 || size_t(index) >= polygon->outlineRgba.size()) continue;
        // The last edge closes the outline: with four corners, edge 3 runs from corner 3 back to
        // corner 0.
        const size_t next = (i + 1) % screen.size();
        gui.AddGeneralLine(float(screen[i].x), float(screen[i].y), float(screen[next].x), float(screen[next].y), 1.0f,
                           polygon->outlineRgba[size_t(index)], graphics::GUIManager::BLEND_ALPHA);
    }
}

// Multiplies a row vector by view and then projection, and maps the range -1 to 1 onto 0 to C.
// With C 512, a projected x of 0.5 gives 384. The y is not turned over, so rows count upwards
// until RenderToGUI flips the picture. The result is not clipped and may lie outside the
// composite.
math::Vector2T<int> MiniMap::GetScreenPosition(int x, int z, const graphics::SceneViewData& view) const {
    const math::Matrix44T<float> m = view.GetViewTransforms().GetViewMatrix() * m_compositeProjection;
    const math::Vector4T<float> p = math::Vector4T<float>(float(x), 0.0f, float(z), 1.0f) * m;
    const float w = p.w != 0.0f ? p.w : 1.0f;
    const float C = float(m_compositingSize);
    return {int(std::lround(C * (p.x / w * 0.5f + 0.5f))), int(std::lround(C * (p.y / w * 0.5f + 0.5f)))};
}

void MiniMap::DrawSprite(const shared_ptr<graphics::SpriteAtlasReference>& sprite, int x, int z, int dx, int dy,
                         int width, int height) {
    const math::Vector2T<int> at = GetScreenPosition(x, z, m_sceneView);
    m_core.GetGUIManager().AddSprite(at.x + dx, at.y + dy, width, height, kWhite, sprite,
                                     graphics::GUIManager::BLEND_ALPHA);
}

bool MiniMap::DrawSpriteReference(const shared_ptr<graphics::SpriteAtlasReference>& sprite, int x, int z) {
    return DrawSpriteReference(sprite, x, z, 0, 0);
}

bool MiniMap::DrawSpriteReference(const shared_ptr<graphics::SpriteAtlasReference>& sprite, int x, int z, int a,
                                  int b) {
    if (!HasAtlas(sprite)) return false;
    // The size follows the requested zoom and not m_zoom: the factor is 1 at zoom 1 and 2 at zoom
    // 4. The parameters a and b are added in pixels to half the scaled size.
    const float s = m_requestedZoom / 3.0f + 0.6666666f;
    const graphics::SpriteAtlasMapping& mapping = sprite->GetRenderMapping();
    const math::Rect<float>& uv = mapping.m_uvRect;
    const int w = int(float(mapping.m_rect.width) * s), h = int(float(mapping.m_rect.height) * s);
    m_core.GetGUIManager().AddElementIn3DSpace(math::Vector3T<float>(float(x), 0.0f, float(z)), w, h,
                                               m_compositeProjection, m_sceneView.GetViewTransforms().GetViewMatrix(),
                                               kWhite, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height,
                                               AtlasTexture(*sprite), graphics::GUIManager::BLEND_ALPHA, true,
                                               w / 2 + a, h / 2 + b);
    return true;
}

// Projects with the scene view's own projection, unlike the composite drawing, which uses
// m_compositeProjection. The composite setup stores a default matrix there, so this call needs the
// scene view to hold a full camera of its own.
bool MiniMap::DrawMSI(int tileX, int tileZ, const MapSquareLocation& location, MSIType& msi, const LocType& locType,
                      graphics::GUIManager& gui) {
    const math::Vector3T<float> at(float(tileX * FINE_PER_TILE), 0.0f, float(tileZ * FINE_PER_TILE));
    // The offset and the location's rotation are summed in quarter turns and wrapped: 3 plus 2
    // gives 1. Locations whose icon does not rotate use 0.
    const int r = locType.ShouldMapSceneIconRotate()
                      ? (int(locType.GetMapSceneIconRotate90Offset()) + int(location.locData.GetRot())) & 3
                      : 0;
    const ConfigSprites::Sprite& sprite = msi.GetSprite(m_core, Rotation90(r), locType.ShouldMapSceneIconMirror());
    if (!HasAtlas(sprite)) return false;
    const int w = int(float(sprite->GetWidth()) * 1.8f), h = int(float(sprite->GetHeight()) * 1.8f);
    const int tint = msi.GetTint();
    // The tint has no alpha, so it is shifted up and given full opacity: 0x336699 becomes
    // 0x336699ff. Zero means untinted, drawn in white.
    const uint32_t colour = tint != 0 ? (uint32_t(tint) << 8) | 0xffu : kWhite;
    // A 3-D element keeps the projection's rows where a 3-D line (and the
    // scene) turns them over: with the view's y turned round the icon lands
    // on its tile among the terrain, the locations and the wall lines.
    math::Matrix44T<float> view = m_sceneView.GetViewTransforms().GetViewMatrix();
    for (int row = 0; row < 4; ++row) view.m[row].y = -view.m[row].y;
    const math::Rect<float>& uv = sprite->GetRenderMapping().m_uvRect;
    gui.AddElementIn3DSpace(at, w, h, m_sceneView.GetViewTransforms().GetProjMatrix(), view, colour, uv,
                            AtlasTexture(*sprite), graphics::GUIManager::BLEND_ALPHA, true);
    return true;
}

void MiniMap::DrawSquare(int x, int z) {
    m_core.GetGUIManager().AddLineIn3DSpace(math::Vector3T<float>(float(x - 25), 0.0f, float(z - 25)),
                                            math::Vector3T<float>(float(x + 25), 0.0f, float(z + 25)), 50.0f,
                                            m_compositeProjection, m_sceneView.GetViewTransforms().GetViewMatrix(), kWhite,
                                            graphics::GUIManager::BLEND_NONE, false);
}

void MiniMap::DrawLoggedInPlayer() {
    // Half the side of a square at the composite's centre, where the camera setup puts the view
    // position. At a requested zoom of 4 this is 4, so with a composite of 512 an 8 by 8 square
    // starts at 252. It grows more slowly than the zoom.
    const float a = m_requestedZoom * 0.6666667f + 1.3333333f;
    const float half = float(m_compositingSize) / 2.0f;
    m_core.GetGUIManager().AddColouredRectangle(int(std::lround(half - a)), int(std::lround(half - a)),
                                                int(std::lround(2 * a)), int(std::lround(2 * a)), kWhite,
                                                graphics::GUIManager::BLEND_NONE);
}

// Leaves v relative to the origin; the origin is not added back, and y is untouched. Callers rely
// on this when they compare the result with distances from the map's centre.
void MiniMap::RotateAroundOrigin(math::Vector3T<float>& v, const math::Vector3T<float>& origin, float angle) {
    const float x = v.x - origin.x, z = v.z - origin.z;
    const float c = std::cos(angle), s = std::sin(angle);
    v.x = x * c - z * s;
    v.z = z * c + x * s;
}

bool MiniMap::IsWithinMap(const CoordFine& position) const {
    math::Vector3T<float> v = position.position;
    RotateAroundOrigin(v, m_position.position, m_angle);
    // Half the shown size turned into fine units. At zoom 4 a width of 200 gives 400, because 100
    // pixels at a quarter pixel per unit cover that much. Points exactly on the border count as
    // inside.
    const float rx = float(m_width) * 8.0f / m_zoom, rz = float(m_height) * 8.0f / m_zoom;
    return v.x >= -rx && v.x <= rx && v.z >= -rz && v.z <= rz;
}

float MiniMap::ArrowCornerAngle(int width, int height) {
    const int wr = (width * 8) / 64 * 64, hr = (height * 8) / 64 * 64;
    return wr != 0 ? std::atan(float(hr / wr)) : kHalfPi;
}

bool MiniMap::DrawMapArrowEdge(float bearing, const shared_ptr<graphics::SpriteAtlasReference>& sprite, int width,
                               int height, const math::Vector3T<float>& target) {
    math::Vector3T<float> v = target;
    RotateAroundOrigin(v, m_position.position, m_angle);
    // The absolute values fold the target into one quadrant, so a single comparison with the
    // corner angle tells whether its direction leaves the map through a horizontal edge, sized by
    // the height, or a vertical one, sized by the width.
    const float theta = std::atan2(std::fabs(v.z), std::fabs(v.x));
    const float kappa = ArrowCornerAngle(m_width, m_height);
    const float extent = float(theta >= kappa ? m_height : m_width);
    if (!HasAtlas(sprite)) return false;
    // The sine of phi is the share of the direction that runs towards the chosen edge, so dividing
    // half the extent by it gives the distance from the centre to that edge. On a 200 by 200 map
    // with the bearing 30 degrees from the map's angle, phi is 120 degrees and d about 115.5. The
    // element is placed unrotated at that distance and then swung round the centre.
    const float phi = theta < kappa ? m_angle - bearing : kHalfPi + bearing - m_angle;
    const float s = std::sin(phi);
    const float d = s != 0.0f ? std::fabs((extent / 2.0f) / s) : extent / 2.0f;
    const float half = float(m_compositingSize) / 2.0f;
    const math::Rect<float>& uv = sprite->GetRenderMapping().m_uvRect;
    m_core.GetGUIManager().AddElementRotated(int(half - float(width) / 2), int(half - d), int(half + float(width) / 2),
                                             int(half + float(height) - d), kWhite, uv, AtlasTexture(*sprite),
                                             graphics::GUIManager::BLEND_ALPHA, bearing - m_angle, half, half);
    return true;
}

void MiniMap::DrawDebugTargets() {
    if (!DEBUG_BASE_RT && !DEBUG_BASE_DEPTH_BUFFER && !DEBUG_COMPOSITE_RT) return;
    const int quarter = int(m_core.GetInterfaceWidth()) / 4;
    struct View {
        bool shown;
        const render::Texture* texture;
        int side;
    };
    // The two base views take a quarter of the interface width and the composite half of that.
    // With a width of 1200 and all three on, they start at 0, 310 and 620. A view that is off or
    // has no texture takes no space.
    const View views[] = {
        {DEBUG_BASE_RT, GetBaseTexture(), quarter},
        {DEBUG_BASE_DEPTH_BUFFER, m_baseRT ? m_baseRT->GetDepthStencilTargetTexture() : nullptr, quarter},
        {DEBUG_COMPOSITE_RT, GetMiniMapRenderTexture(), quarter / 2},
    };
    graphics::GUIManager& gui = m_core.GetGUIManager();
    OnHostInterface(gui, [&] {
        // Left to right in that order, 10 pixels apart; each target turned
        // the way RenderToGUI shows the composite (rows bottom up).
        int x = 0;
        for (const View& view : views) {
            if (!view.shown || view.texture == nullptr) continue;
            gui.AddElement(x, kDebugViewTop, x + view.side, kDebugViewTop + view.side, kWhite, 0.0f, 1.0f, 1.0f,
                           0.0f, view.texture, graphics::GUIManager::BLEND_NONE);
            x += view.side + 10;
        }
    });
}

void MiniMap::DrawDebugTileProgress(const World& world, const CoordFine& position) {
    if (!DEBUG_TILE_PROGRESS) return;
    graphics::GUIManager& gui = m_core.GetGUIManager();
    const int quarter = int(m_core.GetInterfaceWidth()) / 4;
    // The base's squares share a quarter of the interface width in whole pixels; the lower limit
    // of one avoids a division by zero.
    const int cell = quarter / std::max(m_buildMapSquares, 1);
    OnHostInterface(gui, [&] {
        // Rows grow downwards on the interface while z grows to the north, so the northernmost
        // square gets row 0.
        const auto place = [&](const MapSquareState& s) {
            return math::Rect<int>((s.x - m_baseMapSquareWest) * cell,
                                   (m_baseMapSquareNorth - 1 - s.z) * cell + kDebugViewTop, cell, cell);
        };
        for (size_t i = 0; i < m_pending.size(); ++i) {
            // The front of the pending list is shown in translucent green, the rest in red.
            gui.AddColouredRectangle(place(m_pending[i]), i == 0 ? 0x00ff004fu : 0xff00004fu,
                                     graphics::GUIManager::BLEND_ALPHA);
        }
        // The view position in squares from the west and north edges, scaled to cells. The
        // fraction is kept until the line is drawn, so the cross moves within a cell and not in
        // steps of whole squares.
        const float fx = (position.position.x / float(FINE_PER_SQUARE) - float(m_baseMapSquareWest)) * float(cell);
        const float fz = (float(m_baseMapSquareNorth) - position.position.z / float(FINE_PER_SQUARE)) * float(cell) +
                         float(kDebugViewTop);
        gui.AddHorizontalLine(0, int(fz), quarter, 1, 0xff000080u, graphics::GUIManager::BLEND_ALPHA);
        gui.AddVerticalLine(int(fx), kDebugViewTop, quarter, 1, 0xff000080u, graphics::GUIManager::BLEND_ALPHA);
    });
    (void)world;
}

}  // namespace tvk::game
