/*
 * Keeps the items lying on one tile as a list sorted by value and shows at most three of them.
 * AddObj, DelObj and AdjustCount edit the full list, and UpdateDisplayObjs copies the shown
 * entries out of it; models, transforms and highlights live on those copies. Build sorts, asks for
 * the models and copies them, MainLogic then stands them on the floor, and drawing and picking
 * wait until something is placed. A height of -1 means not known: as the position's y it makes
 * Build and MainLogic ask for the height again, and in m_floorHeight it makes the next tick place
 * the items anew.
 */
#include "game/marrow5/characters/obj_stack_entity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/characters/highlight_notice.h"
#include "game/marrow5/characters/link_constants.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/types/obj_type.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/random/random.h"

namespace tvk::game {

namespace {

using V3 = math::Vector3T<float>;

// The highlight states of piles advance once a logic tick.
constexpr float HIGHLIGHT_STEP_SECONDS = 0.02f;

bool IsZero(const V3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// Only a stackable type is weighed by its count, and one is added to it: cost 5 with count 99
// gives 500, while an unstackable item of cost 5 stays at 5. The count is widened before the
// addition, so the largest 32-bit count does not wrap to zero.
int64_t ObjStackEntry::GetObjEntrySortValue(const shared_ptr<ObjType>& type) const {
    const int64_t cost = type->GetCost();
    return type->GetStackable() == 1 ? cost * (int64_t(m_count) + 1) : cost;
}

// The provider must not be null, since LoadedType uses it unchecked. The translation is set before
// SetHeight, which finds the map square from the position.
ObjStackEntity::ObjStackEntity(graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                               const ConfigProvider* config, const CoordFine& coord)
    : Entity(node, world, ENTITY_TYPE_OBJECT, coord.level), m_configProvider(config), m_coord(coord) {
    TVK_ASSERT_MSG(m_configProvider != nullptr, "m_configProvider != nullptr");
    m_items.reserve(64);
    m_displayItems.reserve(4);
    SetTranslation(coord.position);
    SetHeight();
    SetNDCProjectionTestEnabled(false);
}

ObjStackEntity::~ObjStackEntity() = default;

// Readiness is told by the address of the shared READY status, not by its value. In any other
// state the result is null even if a record came back, so callers must expect null and try again
// later.
shared_ptr<ObjType> ObjStackEntity::LoadedType(uint32_t id) const {
    const DataStatus* status = nullptr;
    const shared_ptr<ObjType>& type = m_configProvider->GetConfig<ObjType>(int32_t(id), &status);
    return status == &DataStatus::READY ? type : nullptr;
}

// Runs again from Build and MainLogic for as long as y is -1, because the pile can exist before
// its terrain is built.
void ObjStackEntity::SetHeight() {
    World* world = WorldOf(*this);
    const MapSquare* square = nullptr;
    if (world != nullptr) square = static_cast<const MapSquare*>(world->GetClosestMapSquare(GetPosition()).mapSquare.get());
    // A missing world also leaves the square null and ends here, so the uses of world further down
    // always have one.
    if (square == nullptr || !square->IsTerrainBuilt()) {
        SetTranslationY(-1.0f);
        m_floorHeight = -1.0f;
        return;
    }
    const float height = GetAbsoluteFloorHeight(0, 0, HEIGHT_OFFSET_HIGHEST);
    SetTranslationY(height);
    if (height == -1.0f) return;
    const V3& at = GetPosition();
    // A tile is 128 units wide, so the shift by 7 gives the tile: x 6464 is tile 50. The last two
    // arguments are the pile's footprint of one tile by one.
    SetMaximumRemoveRoofLevel(RemoveRoof::CalculateMaxRemoveRoofLevel(world->GetLinkMap(), GetLevel(),
                                                                      int(at.x) >> 7, int(at.z) >> 7, 1, 1));
    // No real floor height equals this marker, so the next MainLogic sees a change and recomputes
    // the transforms.
    m_floorHeight = -1.0f;
}

// Does nothing once the order is final. Otherwise it also rebuilds the shown entries, which must
// follow the order.
void ObjStackEntity::SortAllObjs() {
    if (m_sorted || m_items.empty()) return;
    // Each record looked up once, not at every comparison.
    std::vector<std::pair<int64_t, size_t>> keys;
    keys.reserve(m_items.size());
    bool allLoaded = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const shared_ptr<ObjType> type = LoadedType(m_items[i].m_id);
        allLoaded = allLoaded && type != nullptr;
        // Unloaded types go first: they may turn out the most valuable.
        keys.emplace_back(type != nullptr ? m_items[i].GetObjEntrySortValue(type) : INT64_MAX, i);
    }
    // The sort is stable, so entries of equal value, the unloaded ones among them, keep their
    // earlier order and the pile does not reshuffle between builds.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ObjStackEntry> sorted;
    // The swap below hands this vector's storage to m_items, so the constructor's reserve of 64 is
    // repeated here.
    sorted.reserve(std::max<size_t>(64, m_items.size()));
    for (const auto& key : keys) sorted.push_back(m_items[key.second]);
    m_items.swap(sorted);
    // A type that arrives later may belong elsewhere in the order: the pile
    // sorts again at each build until every type is in.
    m_sorted = allLoaded;
    UpdateDisplayObjs();
}

// Picks the first entry, the next one with another id, and the last one that differs from both.
// Sorted ids 7, 7, 3, 9, 4 show 7, 3 and 4: the two most valuable kinds and the least valuable.
// The entries are copies made from m_items, where no model is ever stored, so each call drops the
// models held so far and Build has to fetch them again.
void ObjStackEntity::UpdateDisplayObjs() {
    if (GetWorld() == nullptr) return;
    m_displayItems.clear();
    if (!m_items.empty()) {
        const uint32_t first = m_items.front().m_id;
        m_displayItems.push_back(m_items.front());
        const auto second = std::find_if(m_items.begin(), m_items.end(),
                                         [&](const ObjStackEntry& e) { return e.m_id != first; });
        if (second != m_items.end()) {
            const uint32_t next = second->m_id;
            m_displayItems.push_back(*second);
            const auto last = std::find_if(m_items.rbegin(), m_items.rend(), [&](const ObjStackEntry& e) {
                return e.m_id != first && e.m_id != next;
            });
            if (last != m_items.rend()) m_displayItems.push_back(*last);
        }
    }
    // The new copies have no placement of their own yet, so the next tick must count as changed.
    m_floorHeight = -1.0f;
}

void ObjStackEntity::AddObj(uint32_t id, uint32_t count) {
    m_items.emplace_back(id, count);
    m_sorted = false;
    SortAllObjs();
}

// Removes only the first entry with this id; duplicates stay. Taking one out leaves the rest in
// order, so the shown entries are refreshed without a sort. An unknown id only causes that
// refresh.
void ObjStackEntity::DelObj(uint32_t id) {
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const ObjStackEntry& e) { return e.m_id == id; });
    if (found != m_items.end()) m_items.erase(found);
    UpdateDisplayObjs();
}

// An entry must match both id and old count, since a pile may hold several entries of one id. The
// new count can change the order, but the sort waits for the next Build; until then the shown
// copies keep the old count.
void ObjStackEntity::AdjustCount(uint32_t id, uint32_t oldCount, uint32_t newCount) {
    bool matched = false;
    for (ObjStackEntry& item : m_items) {
        if (item.m_id != id || item.m_count != oldCount) continue;
        item.m_count = newCount;
        matched = true;
    }
    if (matched) m_sorted = false;
}

bool ObjStackEntity::Contains(uint32_t id) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const ObjStackEntry& e) { return e.m_id == id; });
}

// Sorting comes first because it may replace the shown entries that the loop below works on.
// Always returns true, even while models are still missing.
bool ObjStackEntity::Build(graphics::MW7Core& core, AssetBuilder& builder) {
    const GraphicsApp* app = GraphicsApp::Instance();
    TVK_ASSERT_MSG(app == nullptr || app->IsInsideMainLogic(), "GraphicsApp::Instance()->IsInsideMainLogic()");
    World* world = WorldOf(*this);
    TVK_ASSERT_MSG(world != nullptr, "world != nullptr");
    SortAllObjs();
    if (!GetNode()->IsAttached()) {
        graphics::GraphNode* root = world->GetSceneGraph().GetRoot();
        TVK_ASSERT_MSG(root != nullptr, "rootNode != nullptr");
        root->AddChild(GetNode());
    }
    if (GetPosition().y == -1.0f) SetHeight();
    bool anyModel = false;
    for (ObjStackEntry& item : m_displayItems) {
        // Asked again at each Build until the request holds a model. The copy is made in the other
        // branch, so it comes at the earliest one Build after the request was filled.
        if (!item.m_modelRequest.IsTaskDone() || item.m_modelRequest.IsEmpty()) {
            if (const shared_ptr<ObjType> type = LoadedType(item.m_id)) {
                type->GetStackModel(&core, builder, item.m_modelRequest, int64_t(item.m_count));
            }
        } else if (item.m_model == nullptr && item.m_modelRequest.GetObj() != nullptr) {
            // Each item owns its copy: its transform and highlight are its own.
            item.m_model = graphics::ModelPool::MakeShared(*item.m_modelRequest.GetObj(), graphics::ModelCopyType::SHARE);
        }
        anyModel = anyModel || item.m_model != nullptr;
    }
    if (anyModel) UpdateHighlighting(m_logicTick);
    return true;
}

// Gives one shown item its world transform and lighting. The transform is recomputed only when
// changed is set; otherwise the stored one is applied again. The model must already exist. Setting
// stop tells MainLogic to give up on the whole pile for this tick.
void ObjStackEntity::PlaceItem(ObjStackEntry& item, float floor, bool changed, bool& stop) {
    TVK_ASSERT_MSG(item.m_model->IsLoaded(), "model->IsLoaded()");
    const shared_ptr<ObjType> type = LoadedType(item.m_id);
    World* world = WorldOf(*this);
    if (changed) {
        math::Matrix44T<float> m = GetNode()->GetWorldTransformationMatrix();
        // The offset and turn are drawn at random on each pass through here, so running it without
        // a change would make the item jump about.
        if (type != nullptr && type->HasRandomPosition()) {
            const float x = RANDOM_MARGIN + RANDOM_SPAN * math::FRand(1.0f);
            const float z = RANDOM_MARGIN + RANDOM_SPAN * math::FRand(1.0f);
            m.Translate(V3(x, GetRelativeFloorHeight(int(x), int(z), HEIGHT_OFFSET_HIGHEST), z));
            const float angle = math::FRand(2.0f * float(M_PI)) - float(M_PI);
            math::QuaternionT<float> turn;
            turn.FromAxisAngle(V3(0.0f, 1.0f, 0.0f), angle);
            math::Matrix44T<float> rotation;
            rotation.Set(turn, V3(0.0f, 0.0f, 0.0f));
            // The translation sits in row 3, so the rotation on the left acts first: the item
            // spins about its own upright axis and its position is kept.
            m = rotation * m;
        } else {
            m.Translate(V3(float(TILE_CENTRE), GetRelativeFloorHeight(TILE_CENTRE, TILE_CENTRE, HEIGHT_OFFSET_HIGHEST),
                           float(TILE_CENTRE)));
        }
        // Only on bare ground: on a table or a bridge the model stays level.
        if (GetAbsoluteFloorHeight(TILE_CENTRE, TILE_CENTRE, HEIGHT_OFFSET_NONE) == floor &&
            !world->GetHeightMap().ApplyHillRotation(GetHeightMapLevel(), item.m_model->GetAABB(), m,
                                                     HEIGHT_OFFSET_NONE)) {
            // The tilt could not be worked out. Both resets make the next tick start the placement
            // over, and the half-made matrix is never stored.
            m_placed = false;
            m_floorHeight = -1.0f;
            stop = true;
            return;
        }
        // Lifted slightly after the tilt, so the model does not lie exactly in the ground surface.
        m[3].y += GROUND_CLEARANCE;
        item.m_transform = m;
    }
    // Settled once, when the type is loaded; until then the state stays unknown and is asked again
    // each tick.
    if (item.m_shadowState == ObjStackEntry::SHADOW_UNKNOWN && type != nullptr) {
        item.m_shadowState = type->CastsShadows() ? ObjStackEntry::SHADOW_CASTS : ObjStackEntry::SHADOW_NONE;
    }
    const V3 at = item.m_transform[3].GetXYZ();
    // A map square is 64 tiles of 128 units, hence 8192: x 10000 lies in square 1. The item's own
    // position is used, and without a square the model keeps the coefficients it had.
    if (const shared_ptr<MapSquare> square = world->GetMapSquareEntity(int32_t(at.x) / 8192, int32_t(at.z) / 8192)) {
        item.m_model->GetIrradianceEffect().SetCoefficients(square->GetIrradianceSHConsts());
    }
    item.m_model->SetWorldTransform(item.m_transform);
    m_placed = true;
}

void ObjStackEntity::MainLogic(graphics::MW7Core& /*core*/, unsigned tick, const math::Matrix44T<float>& /*world*/) {
    TVK_ASSERT_MSG(GetWorld() != nullptr, "world");
    m_logicTick = tick;
    if (GetPosition().y == -1.0f) {
        SetHeight();
        if (GetPosition().y == -1.0f) {
            m_placed = false;
            return;
        }
        m_floorHeight = -1.0f;
    }
    const float h = GetAbsoluteFloorHeight(TILE_CENTRE, TILE_CENTRE, HEIGHT_OFFSET_HIGHEST);
    if (h == -1.0f) {
        m_placed = false;
        return;
    }
    // A settled pile on an unchanged floor keeps its transforms, random ones included. If the
    // floor moves, or the last tick placed nothing, all items are placed again.
    const bool changed = !m_placed || h != m_floorHeight;
    m_floorHeight = h;
    m_placed = false;
    for (auto it = m_displayItems.rbegin(); it != m_displayItems.rend(); ++it) {
        if (it->m_model == nullptr) {
            // Forces a change next tick, so that a model arriving later gets its transform.
            m_floorHeight = -1.0f;
            continue;
        }
        bool stop = false;
        PlaceItem(*it, h, changed, stop);
        if (stop) return;
    }
}

// One placed item is enough for m_placed, so single entries can still lack a model here; the loops
// that draw and pick check each one.
bool ObjStackEntity::CanRender() const {
    if (!m_showObjStacks || !m_placed || GetPosition().y == -1.0f) return false;
    return std::any_of(m_displayItems.begin(), m_displayItems.end(),
                       [](const ObjStackEntry& e) { return e.m_model != nullptr; });
}

// A view holding either pass is refused as a whole, whatever other passes it has.
bool ObjStackEntity::FilterRenderPasses(const graphics::SceneViewData& view) {
    return !view.HasShadowPass() && !view.HasRenderPass(graphics::RenderPassType::WATER_REFLECTION);
}

void ObjStackEntity::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                            const math::Matrix44T<float>& /*world*/,
                                            const graphics::SceneViewData& view,
                                            const graphics::EffectManager& effects) {
    if (!CanRender() || !FilterRenderPasses(view)) return;
    const World* world = WorldOf(*this);
    for (auto it = m_displayItems.rbegin(); it != m_displayItems.rend(); ++it) {
        ObjStackEntry& item = *it;
        if (item.m_model == nullptr) continue;
        TVK_ASSERT_MSG(item.m_model->IsLoaded(), "displayObj.m_model->IsLoaded()");
        const V3 at = item.m_transform[3].GetXYZ();
        // An item at exactly the origin is not drawn. A model copied in Build has no transform
        // from PlaceItem until the next MainLogic.
        if (IsZero(at)) continue;
        if (item.m_shadowState != ObjStackEntry::SHADOW_CASTS && view.HasShadowPass()) continue;
        if (world != nullptr) {
            // With selective removal the roof state of the item's own tile decides; otherwise the
            // pile's level is held against the world's highest rendered level.
            if (world->IsRemoveRoofSelective()) {
                CoordGrid tile(GetLevel(), math::Vector3(at.x, at.y, at.z));
                if (world->GetRemoveRoof().IsRoofRemoved(tile)) continue;
            } else if (LinkConstants::IsAffectedByMaxRenderLevel(GetLevel(), GetMaximumRemoveRoofLevel(),
                                                                 world->GetMaxRenderLevel())) {
                continue;
            }
        }
        item.m_model->SetWorldTransform(item.m_transform);
        item.m_model->GatherDrawableElements(queue, core, view, effects);
    }
    DebugPrimitiveOutput(view);
}

// Offers the pile for picking as one box around its shown models, so a hit means the pile and not
// a single item.
void ObjStackEntity::AddPickableEntity(WorldBase& world, const math::Matrix44T<float>& worldMatrix) {
    if (!CanRender()) return;
    math::AABB box;
    box.Reset();
    for (const ObjStackEntry& item : m_displayItems) {
        if (item.m_model == nullptr) continue;
        TVK_ASSERT_MSG(item.m_model->IsLoaded(), "displayObj.m_model->IsLoaded()");
        math::AABB moved = item.m_model->GetAABB();
        moved.Transform(item.m_transform);
        box.Union(moved);
    }
    const SceneManagerBase* scene = world.GetSceneManager();
    if (scene == nullptr || !box.IsValid()) return;
    const math::Rect<int>& rect = scene->GetGameSceneRect();
    if (HasAABB()) {
        GetBoundingCapsule().FillFromAABB(world.GetLastCameraProjectionMatrix(), world.GetLastViewProjectionMatrix(),
                                          rect.width, rect.height, GetWorldAABB());
    }
    const bool onScreen =
        GetBoundingSphere().Set(world.GetLastCameraViewMatrix(), world.GetLastCameraProjectionMatrix(),
                                world.GetLastViewProjectionMatrix(), rect.width, rect.height, box);
    // The union is in world space, while the entity's box is kept relative to its node, so the
    // node's translation is taken off.
    math::AABB local = box;
    local.Translate(-worldMatrix[3].GetXYZ());
    SetAABB(local);
    // The box is already stored by now, so an off-screen pile has a current one even though it is
    // not offered.
    if (!onScreen) return;
    if (WorldBase::m_debugPicking) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            const math::Sphere2D& sphere = GetBoundingSphere();
            collector->AddCircle2D(math::Vector2T<float>(float(sphere.m_centre.x + rect.x), float(sphere.m_centre.y + rect.y)),
                                   float(sphere.m_radius), true, DebugDataBasic(0x4000FF00, 0));
            collector->AddText(GetWorldAABB().GetCentrePos(), "Pick[ObjStackEntity]", DebugDataBasic(0xFF00FF00, 0));
        }
    }
    world.AddPickableEntity(shared_from_this());
}

// Outside the always-on mode, and the radius mode with value in range, the notice is dropped and
// the highlight state stays untouched. The global state may be null: the radius mode then never
// qualifies, while the always-on mode passes the null on.
void ObjStackEntity::NotifyPickable(unsigned tick, bool visible, float value) {
    using Config = EntityHighlightVisualConfig;
    const Config& config = Config::GetDefault(HIGHLIGHT_TYPE);
    const EntityHighlightGlobalState* global = GlobalHighlight(GetWorld().get());
    const bool qualifies = config.m_mode == Config::MODE_ALWAYS_ON ||
                           (config.m_mode == Config::MODE_RADIUS_AROUND_PLAYER && global != nullptr &&
                            global->GetRadialHighlightVisible(value));
    if (!qualifies) return;
    NoticePickable(m_highlightState, global, tick, visible, value);
}

void ObjStackEntity::NotifyInteracted(unsigned tick) { m_highlightState.NotifyInteracted(tick); }

// The mouse over the pile sends the same signal that the always-on mode sends at each update.
void ObjStackEntity::NotifyMouseover(unsigned tick) { m_highlightState.NotifyVisible(tick); }

void ObjStackEntity::UpdateHighlighting(unsigned tick) {
    using Config = EntityHighlightVisualConfig;
    if (GetWorld() == nullptr) return;
    for (const ObjStackEntry& item : m_displayItems) {
        // Waits until every shown item has its model, so the pile lights up as one and the loop
        // below can use the models unchecked. Leaving here does not clear a highlight already set.
        if (item.m_model == nullptr) return;
    }
    const EntityHighlightGlobalState* global = GlobalHighlight(GetWorld().get());
    if (global != nullptr && global->IsEnabled()) {
        const Config& config = Config::GetDefault(HIGHLIGHT_TYPE);
        if (config.m_mode == Config::MODE_ALWAYS_ON) m_highlightState.NotifyVisible(tick);
        m_highlightState.Update(*global, HIGHLIGHT_STEP_SECONDS, tick);
        EntityHighlightVisualData data;
        if (config.Evaluate(m_highlightState, *global, data, 1.0f)) {
            for (ObjStackEntry& item : m_displayItems) item.m_model->SetHighlight(data.width, data.colour);
            return;
        }
    }
    ClearHighlighting();
}

void ObjStackEntity::ClearHighlighting() {
    for (ObjStackEntry& item : m_displayItems) {
        if (item.m_model != nullptr) item.m_model->ClearHighlight();
    }
}

void ObjStackEntity::DebugPrimitiveOutput(const graphics::SceneViewData& view) const {
    const bool wanted = m_debugPrimitiveText || (m_debugPrimitiveTextOnMouseover && PickTestDebugCursor());
    if (!wanted || !view.HasRenderPass(graphics::RenderPassType::FORWARD_LIGHTING)) return;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const V3& tile = GetPosition();
    // Gives the tile within its map square of 64 by 64: x 10000 is tile 78 of the world and 14 of
    // the square.
    const int tileX = (int(tile.x) / 128) & 63;
    const int tileZ = (int(tile.z) / 128) & 63;
    float raise = 0.0f;
    for (auto it = m_displayItems.rbegin(); it != m_displayItems.rend(); ++it) {
        V3 at = it->m_transform[3].GetXYZ();
        if (IsZero(at)) continue;
        const shared_ptr<ObjType> type = LoadedType(it->m_id);
        char text[160];
        if (type != nullptr && !type->GetName().empty()) {
            snprintf(text, sizeof text, "[OBJSTACK] [%d,%d] %d(%s)", tileX, tileZ, int(it->m_id),
                     type->GetName().c_str());
        } else {
            snprintf(text, sizeof text, "[OBJSTACK] [%d,%d] %d", tileX, tileZ, int(it->m_id));
        }
        // Each line written sits 50 units above the one before, since the items share a tile and
        // their texts would overlap.
        at.y += raise;
        collector->AddText(at, text, DebugDataBasic(0xFFB0B0FF, 0));
        raise += 50.0f;
    }
}

// Once the world is reset, UpdateDisplayObjs and UpdateHighlighting return at once, and with
// m_placed cleared CanRender is false. Build and MainLogic assert a world, so neither may be
// called afterwards.
void ObjStackEntity::Destruct() {
    m_items.clear();
    m_displayItems.clear();
    if (GetNode() != nullptr) GetNode()->Detach();
    ResetWorld();
    m_floorHeight = -1.0f;
    m_placed = false;
}

}  // namespace tvk::game
