// How a standalone location takes part in the frame: whether it is drawn in
// a view, what it hands the renderer, how it answers picking and how its
// highlight follows the player's interest.
#include "core/assert.h"
#include "game/marrow5/assetbuilder/entities/change_location_request.h"
#include "game/marrow5/assetbuilder/entities/location.h"
#include "game/marrow5/assetbuilder/entities/location_animated_model.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

namespace {
// Tiles seen from level 0 only: a roof over them stays.
constexpr int LINK_VISIBLE_BELOW = 8;

bool IsGroundDecoration(LocShape shape) { return shape == LocShape::GROUNDDECOR; }
}  // namespace

// The gate for drawing, asked first when drawables are gathered. A true result guarantees a parent
// type, a shown type and a finished model that is ready to render, and the gathering code
// dereferences these without testing them again.
bool Location::CanRender() const {
    if (m_parentType == nullptr || m_hidden || m_locType == nullptr) return false;
    const graphics::Model* model = m_model.IsTaskDone() ? m_model.GetObj().get() : nullptr;
    if (model == nullptr || !model->IsReadyToRender()) return false;
    // An empty base model rules the location out only while there is no animated model to draw in
    // its place.
    if (m_animatedModel == nullptr && model->GetTotalBatchCount() == 0) return false;
    if (m_locType->IsMarrow5Only()) return false;
    // A replacement shows once its animation can play from the first frame.
    if (m_changeRequest != nullptr && m_model.GetObj()->IsLoaded() && NeedsAnimatedModel()) {
        // This wait applies only while a change request is held. Without one, a location whose
        // animated model is not ready yet is drawn with its plain model.
        return m_animatedModel != nullptr && m_animatedModel->IsReady(FrameCount(m_logicTick), m_logicTick);
    }
    return true;
}

// The two tests add up: a view with both reflection and shadow passes must satisfy both. A missing
// type blocks only shadow views.
bool Location::FilterRenderPasses(const graphics::SceneViewData& view) const {
    const LocShape shape = m_locData.GetShape();
    if (view.HasRenderPass(graphics::RenderPassType::WATER_REFLECTION) && (m_secondary || IsGroundDecoration(shape))) {
        return false;
    }
    if (!view.HasShadowPass()) return true;
    return m_locType != nullptr && m_locType->CastsShadows(shape) && !IsGroundDecoration(shape);
}

// True means the location is left out of the view. Views with neither forward lighting nor object
// highlight always get false, so a shadow-only view still sees roofs that the main view has
// removed. The selective test needs both the world setting and at least one removed roof;
// otherwise the level limit decides.
bool Location::IsLocationRoofRemoved(const graphics::SceneViewData& view) const {
    using graphics::RenderPassType;
    if (!view.HasRenderPass(RenderPassType::FORWARD_LIGHTING) && !view.HasRenderPass(RenderPassType::OBJECT_HIGHLIGHT)) {
        return false;
    }
    const WorldBase* world = GetWorld().get();
    if (world == nullptr) return false;
    const RemoveRoof& roofs = world->GetRemoveRoof();
    if (roofs.AnyRoofRemoved() && world->IsRemoveRoofSelective()) return IsLocationRoofRemovedSelective(roofs, *world);
    return IsLocationRoofRemovedNonSelective(view, *world);
}

bool Location::IsLocationRoofRemovedSelective(const RemoveRoof& roofs, const WorldBase& world) const {
    if (m_locType == nullptr) return false;
    const int level = GetLevel();
    const bool origin = roofs.IsRoofRemoved(level, uint32_t(m_worldX), uint32_t(m_worldZ));
    // The link flags are read only if the origin tile's roof is removed. If bit 8 is set there,
    // the location stays whatever its other tiles say, because both the early return and the
    // footprint scan need linkOK.
    const bool linkOK =
        !origin ||
        (world.GetLinkMap().GetTileLinkZero(level, uint32_t(m_worldX), uint32_t(m_worldZ)) & LINK_VISIBLE_BELOW) == 0;
    if (origin && linkOK) return true;
    const int width = m_locType->GetGridWidth(m_locData.GetRot());
    const int length = m_locType->GetGridLength(m_locData.GetRot());
    const bool largerThanATile = width >= 2 || (width == 1 && length >= 2);
    // Past this point the origin tile is not removed, so only a centre piece covering more tiles
    // can still be hidden. A 2 by 3 piece at (10, 20) is checked over x 10 to 11 and z 20 to 22,
    // and one removed tile, say (11, 22), hides all of it.
    if (!LocShapes::IsCentrePieceShape(m_locData.GetShape()) || !largerThanATile || !linkOK) return false;
    for (int dx = 0; dx < width; ++dx) {
        for (int dz = 0; dz < length; ++dz) {
            if (roofs.IsRoofRemoved(level, uint32_t(m_worldX + dx), uint32_t(m_worldZ + dz))) return true;
        }
    }
    return false;
}

bool Location::IsLocationRoofRemovedNonSelective(const graphics::SceneViewData& view, const WorldBase& world) const {
    using graphics::RenderPassType;
    if (m_locType == nullptr) return false;
    // The view keeps no minimap starting level: the minimap draws from 0.
    int limit = world.GetMaxRenderLevel();
    // The minimap test comes first, so its limit of 0 wins even if the view also has a shadow or
    // reflection pass.
    if (view.HasRenderPass(RenderPassType::MINIMAP)) {
        limit = 0;
    } else if (view.HasShadowPass() || view.HasRenderPass(RenderPassType::WATER_REFLECTION)) {
        limit = 4;
    }
    const int level = GetLevel();
    const int maxRemoveRoof = GetMaximumRemoveRoofLevel();
    // The location must stand above the limit and its roof removal level must reach the limit.
    // With a limit of 1 and a removal level of 1, a location on level 2 is affected and one on
    // level 1 is not. A removal level of -1 exempts it at any limit.
    const bool affected = maxRemoveRoof != -1 && level > limit && maxRemoveRoof >= limit;
    if (!affected) return false;
    const LinkMap& links = world.GetLinkMap();
    const int width = m_locType->GetGridWidth(m_locData.GetRot());
    const int length = m_locType->GetGridLength(m_locData.GetRot());
    int flags = links.GetTileLinkZero(level, uint32_t(m_worldX), uint32_t(m_worldZ));
    for (int dx = 0; dx < width; ++dx) {
        for (int dz = 0; dz < length; ++dz) {
            // Flags are ANDed over the footprint, so bit 8 survives only if every tile has it.
            // Tiles with 8, 10 and 8 give 8 and the location stays; a single 0 among them clears
            // the bit and it is removed.
            flags &= links.GetTileLinkZero(level, uint32_t(m_worldX + dx), uint32_t(m_worldZ + dz));
        }
    }
    return (flags & LINK_VISIBLE_BELOW) == 0;
}

void Location::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                      const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                      const graphics::EffectManager& effects) {
    if (!CanRender() || !FilterRenderPasses(view) || IsLocationRoofRemoved(view)) return;
    if (!m_ShowLocations) return;
    // The animated model takes over only once it has a current model; until then the plain one is
    // drawn. Either way the world transform is set before gathering, and picking later reads that
    // transform from the model.
    if (m_animatedModel != nullptr && m_animatedModel->GetCurrentModel() != nullptr) {
        const uint32_t frame = FrameCount(m_logicTick);
        m_animatedModel->SetPointLightBounds(GetWorldPosition(), m_parentType->GetGridWidth(m_locData.GetRot()),
                                             m_parentType->GetGridLength(m_locData.GetRot()));
        m_animatedModel->SetWorldTransform(world, frame);
        m_animatedModel->GatherDrawableElements(queue, core, view, effects);
    } else {
        TVK_ASSERT_MSG(m_model.IsTaskDone(), "m_model.IsTaskDone()");
        const shared_ptr<graphics::Model>& model = m_model.GetObj();
        TVK_ASSERT_MSG(model->IsLoaded(), "model->IsLoaded()");
        model->SetWorldTransform(world);
        model->GatherDrawableElements(queue, core, view, effects);
        graphics::Model::DeferredRenderKeepAlive(model);
    }
    // Effects are reached only when the location itself is drawn, so a hidden or roof-removed
    // location shows none.
    GatherVFXDrawables(queue, core, view, effects);
}

bool Location::UsesTrianglePicking() const {
    return m_locType != nullptr && m_locType->GetCustomBounding() == nullptr;
}

bool Location::UsesFastPickingTests() const { return m_locType == nullptr || m_locType->UseFastPickingTests(); }

// Picks the model by the same preference as drawing, animated before plain, so the triangles
// tested are those on screen. Callers must ask UsesTrianglePicking first, since a type with custom
// bounding fails the assert.
bool Location::PickTest(graphics::PickingHelper& helper) {
    TVK_ASSERT_MSG(UsesTrianglePicking(), "UsesTrianglePicking()");
    graphics::Model* model = nullptr;
    if (m_animatedModel != nullptr && m_animatedModel->GetCurrentModel() != nullptr) {
        model = m_animatedModel->GetCurrentModel().get();
    } else if (m_model.IsTaskDone()) {
        model = m_model.GetObj().get();
    }
    if (model == nullptr) return false;
    return helper.PickTest(model->GetWorldTransform(), model->GetBatchList(), false, UsesFastPickingTests(), -1);
}

// The option names are checked before the override, so a type whose names are all empty gets no
// highlight even if it has an override.
int Location::GetHighlightType() const {
    if (m_locType == nullptr) return HIGHLIGHT_TYPE_NONE;
    bool anyOption = false;
    for (const std::string& name : m_locType->GetOpNames()) anyOption = anyOption || !name.empty();
    if (!anyOption) return HIGHLIGHT_TYPE_NONE;
    if (m_locType->HasHighlightOverride()) return m_locType->GetHighlightOverride();
    return HIGHLIGHT_TYPE_LOCATION;
}

void Location::UpdateHighlighting(unsigned logicTick) {
    graphics::Model* model = nullptr;
    if (m_animatedModel != nullptr && m_animatedModel->GetCurrentModel() != nullptr) {
        model = m_animatedModel->GetCurrentModel().get();
    } else {
        model = m_model.GetObj().get();
    }
    const WorldBase* world = GetWorld().get();
    if (world == nullptr || model == nullptr) return;
    const SceneManagerBase* scene = world->GetSceneManager();
    if (scene != nullptr && scene->GetEntityHighlightGlobalState().IsEnabled()) {
        const EntityHighlightGlobalState& global = scene->GetEntityHighlightGlobalState();
        int type = GetHighlightType();
        // A location without options of its own still runs through the highlight state after a
        // recent interaction, using the plain location type.
        if (type == HIGHLIGHT_TYPE_NONE && m_highlightState.WasInteractedWithRecently()) type = HIGHLIGHT_TYPE_LOCATION;
        if (type != HIGHLIGHT_TYPE_NONE) {
            const bool allowed =
                EntityHighlightGlobalState::m_allowExamineOnlyHighlights || m_locType == nullptr || !m_locType->IsExamineOnly();
            const EntityHighlightVisualConfig& config = EntityHighlightVisualConfig::GetDefault(type);
            // An always-on highlight reports itself visible before Update, so that the state and
            // the Evaluate call after it already count this tick.
            if (config.m_mode == EntityHighlightVisualConfig::MODE_ALWAYS_ON) m_highlightState.NotifyVisible(logicTick);
            m_highlightState.Update(global, FrameTime::GetFrameDelta(), logicTick);
            EntityHighlightVisualData data;
            // A disallowed examine-only location passes a factor of 0 instead of skipping the
            // block, so its state keeps advancing.
            if (config.Evaluate(m_highlightState, global, data, allowed ? 1.0f : 0.0f)) {
                model->SetHighlight(data.width, data.colour);
            } else {
                model->ClearHighlight();
            }
            return;
        }
    }
    // Reached when highlighting is disabled or no type applies; clearing here keeps an earlier
    // highlight from staying on the model.
    model->ClearHighlight();
}

void Location::NotifyPickable(unsigned tick, bool visibleNow, float distanceSquared) {
    if (GetHighlightType() == HIGHLIGHT_TYPE_NONE) return;
    // The type is non-null here, because GetHighlightType returns none for a missing one.
    NotifyPickableHighlight(m_highlightState, HIGHLIGHT_TYPE_LOCATION, m_locType.get(), tick, visibleNow,
                            distanceSquared);
}

}  // namespace tvk::game
