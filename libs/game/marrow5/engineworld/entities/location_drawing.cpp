// How a standalone location takes part in the frame: whether it is drawn in
// a view, what it hands the renderer, how it answers picking and how its
// highlight follows the player's interest.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/assert.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_animated_model.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_shapes.h"
#include "graphics/marrow7/materials/render_pass_type.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

namespace {
// Tiles seen from level 0 only: a roof over them stays.
constexpr int LINK_VISIBLE_BELOW = 8;

bool IsGroundDecoration(LocShape shape) { return shape == LocShape::GROUNDDECOR; }
}  // namespace

// Gate for everything GatherDrawableElements does afterwards. That method reads the grid size from
// m_parentType without a check of its own, so the null test here must stay even though the shown
// type is m_locType.
bool Location::CanRender() const {
    if (m_parentType == nullptr || m_hidden || m_locType == nullptr) return false;
    // The model object is only asked for once its build task is done; until then the location
    // counts as having no model and is not drawn.
    const graphics::Model* model = m_model.IsTaskDone() ? m_model.GetObj().get() : nullptr;
    if (model == nullptr || !model->IsReadyToRender()) return false;
    // A base model without batches has nothing to draw by itself, but it must not stop a location
    // that has an animated model, since that one does the drawing.
    if (m_animatedModel == nullptr && model->GetTotalBatchCount() == 0) return false;
    if (m_locType->IsMarrow5Only()) return false;
    // A replacement shows once its animation can play from the first frame.
    if (m_changeRequest != nullptr && m_model.GetObj()->IsLoaded() && NeedsAnimatedModel()) {
        // While the animated model has not been created yet this is false as well, so a
        // replacement that needs animation stays undrawn instead of showing its still model first.
        return m_animatedModel != nullptr && m_animatedModel->IsReady(FrameCount(m_logicTick), m_logicTick);
    }
    return true;
}

// The reflection test comes first because it can reject a view whatever its other passes are. A
// view without a shadow pass then accepts the location; with one, the shape must cast shadows and
// must not be a ground decoration.
bool Location::FilterRenderPasses(const graphics::SceneViewData& view) const {
    const LocShape shape = m_locData.GetShape();
    if (view.HasRenderPass(graphics::RenderPassType::WATER_REFLECTION) && (m_secondary || IsGroundDecoration(shape))) {
        return false;
    }
    if (!view.HasShadowPass()) return true;
    return m_locType != nullptr && m_locType->CastsShadows(shape) && !IsGroundDecoration(shape);
}

bool Location::IsLocationRoofRemoved(const graphics::SceneViewData& view) const {
    using graphics::RenderPassType;
    // Roof removal only counts where the player sees the result. In a view with shadow or
    // reflection passes alone the location stays, so a roof hidden from the player can still cast
    // its shadow.
    if (!view.HasRenderPass(RenderPassType::FORWARD_LIGHTING) && !view.HasRenderPass(RenderPassType::OBJECT_HIGHLIGHT)) {
        return false;
    }
    const WorldBase* world = GetWorld().get();
    if (world == nullptr) return false;
    const RemoveRoof& roofs = world->GetRemoveRoof();
    // Both conditions are needed: in selective mode with no roof removed at the moment, the
    // decision falls through to the level-based rule below.
    if (roofs.AnyRoofRemoved() && world->IsRemoveRoofSelective()) return IsLocationRoofRemovedSelective(roofs, *world);
    return IsLocationRoofRemovedNonSelective(view, *world);
}

// Decides by the tiles whose roofs are removed. The origin tile settles it for small pieces; a
// centrepiece covering several tiles also goes when another tile of its footprint has its roof
// removed.
bool Location::IsLocationRoofRemovedSelective(const RemoveRoof& roofs, const WorldBase& world) const {
    if (m_locType == nullptr) return false;
    const int level = GetLevel();
    const bool origin = roofs.IsRoofRemoved(level, uint32_t(m_worldX), uint32_t(m_worldZ));
    // The link flag matters only when the origin's roof is removed. If it is removed but the tile
    // is flagged, linkOK is false and the location stays, whatever the rest of its footprint says.
    const bool linkOK =
        !origin ||
        (world.GetLinkMap().GetTileLinkZero(level, uint32_t(m_worldX), uint32_t(m_worldZ)) & LINK_VISIBLE_BELOW) == 0;
    if (origin && linkOK) return true;
    const int width = m_locType->GetGridWidth(m_locData.GetRot());
    const int length = m_locType->GetGridLength(m_locData.GetRot());
    const bool largerThanATile = width >= 2 || (width == 1 && length >= 2);
    if (!LocShapes::IsCentrePieceShape(m_locData.GetShape()) || !largerThanATile || !linkOK) return false;
    // Reached only when the origin's roof is still there. For a centrepiece 2 wide and 1 long, the
    // tiles at dx 0 and dx 1 are tested; a removed roof at dx 1 alone is enough to hide the whole
    // piece.
    for (int dx = 0; dx < width; ++dx) {
        for (int dz = 0; dz < length; ++dz) {
            if (roofs.IsRoofRemoved(level, uint32_t(m_worldX + dx), uint32_t(m_worldZ + dz))) return true;
        }
    }
    return false;
}

// Decides by level: a location above the limit goes if its maximum remove-roof level reaches the
// limit, unless its whole footprint carries the link flag.
bool Location::IsLocationRoofRemovedNonSelective(const graphics::SceneViewData& view, const WorldBase& world) const {
    using graphics::RenderPassType;
    if (m_locType == nullptr) return false;
    // The view keeps no minimap starting level: the minimap draws from 0.
    int limit = world.GetMaxRenderLevel();
    if (view.HasRenderPass(RenderPassType::MINIMAP)) {
        limit = 0;
    } else if (view.HasShadowPass() || view.HasRenderPass(RenderPassType::WATER_REFLECTION)) {
        // With this limit only a location above level 4 could be affected, so these views keep
        // everything at level 4 and below.
        limit = 4;
    }
    const int level = GetLevel();
    const int maxRemoveRoof = GetMaximumRemoveRoofLevel();
    // With limit 1, a location on level 2 whose maximum remove-roof level is 1 is affected. The
    // same location on level 1 is not, because the level must be strictly above the limit.
    const bool affected = maxRemoveRoof != -1 && level > limit && maxRemoveRoof >= limit;
    if (!affected) return false;
    const LinkMap& links = world.GetLinkMap();
    const int width = m_locType->GetGridWidth(m_locData.GetRot());
    const int length = m_locType->GetGridLength(m_locData.GetRot());
    // The flags of all footprint tiles are ANDed, so the bit survives only if every tile has it.
    // Two tiles with 8 and 8 keep the location; 8 and 0 give 0, and it is removed. Starting from
    // the origin's flags means no separate first-tile case is needed.
    int flags = links.GetTileLinkZero(level, uint32_t(m_worldX), uint32_t(m_worldZ));
    for (int dx = 0; dx < width; ++dx) {
        for (int dz = 0; dz < length; ++dz) {
            flags &= links.GetTileLinkZero(level, uint32_t(m_worldX + dx), uint32_t(m_worldZ + dz));
        }
    }
    return (flags & LINK_VISIBLE_BELOW) == 0;
}

void Location::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                      const math::Matrix44T<float>& world, const graphics::SceneViewData& view,
                                      const graphics::EffectManager& effects) {
    // Cheapest knowledge first: CanRender guarantees the types and a ready model for all that
    // follows, then the view's passes and the roofs are checked. A location stopped here gets no
    // debug output and no effects either.
    if (!CanRender() || !FilterRenderPasses(view) || IsLocationRoofRemoved(view)) return;
    // Shown whatever m_ShowLocations says, so hidden locations can be found.
    DebugPrimitiveOutput(view);
    if (!m_ShowLocations) return;
    // The animated model takes over only once it has a current model; until then the still model
    // is drawn. PickTest and UpdateHighlighting make the same choice, so keep the three in step.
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
        // PickTest reads this transform back from the model, so picking follows the placement set
        // here.
        model->SetWorldTransform(world);
        model->GatherDrawableElements(queue, core, view, effects);
        graphics::Model::DeferredRenderKeepAlive(model);
    }
    // Effects are gathered after either kind of model, but not when m_ShowLocations is off,
    // because of the return above.
    GatherVFXDrawables(queue, core, view, effects);
}

namespace {

constexpr uint32_t HIGHLIGHT_BOX_COLOUR = 0x11ffffffu;
constexpr uint32_t LABEL_COLOUR = 0xff80ff80u;
constexpr uint32_t LABEL_BOX_COLOUR = 0x6080ff80u;

// Declared apart from its definition because GCC does not accept the attribute there. It lets the
// compiler check the arguments, from the second on, against the format string.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    // Longer results are cut to 255 characters plus the terminator. Text of unknown length, such
    // as a type's name, is therefore better appended to the string, as DebugText does with names.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string VectorText(const math::Vector3& v) { return Printed("(%g, %g, %g)", v.x, v.y, v.z); }

// There is no default case, so a compiler with switch warnings can point out a new enumerator that
// lacks a name. A raw value outside the enumeration ends at UNKNOWN.
const char* HillChangeName(int32_t type) {
    switch (graphics::HillChange(type)) {
        case graphics::HillChange::NONE: return "NONE";
        case graphics::HillChange::FOLLOW_FLOOR: return "FOLLOW_FLOOR";
        case graphics::HillChange::FOLLOW_FLOOR_BASE: return "FOLLOW_FLOOR_BASE";
        case graphics::HillChange::KEEP: return "KEEP";
        case graphics::HillChange::HANG_FROM_CEILING: return "HANG_FROM_CEILING";
        case graphics::HillChange::STRETCH_TO_CEILING: return "STRETCH_TO_CEILING";
    }
    return "UNKNOWN";
}

}  // namespace

std::string Location::DebugText() const {
    const int level = GetLevel();
    // Keeps the tile's position inside its 64 by 64 map square: world tile 3222 is 50 * 64 + 22,
    // so it prints as 22.
    const int x = m_worldX & 63, z = m_worldZ & 63;
    const shared_ptr<LocType>& shown = m_locType != nullptr ? m_locType : m_parentType;
    std::string text;
    if (shown != nullptr) {
        text = Printed("[LOC] [%d,%d,%d] ", level, x, z);
        const int heightMapLevel = GetHeightMapLevel();
        if (heightMapLevel != level) text += Printed("(lvl %d) ", heightMapLevel);
        text += Printed("%d", shown->GetMyID());
        if (!shown->GetName().empty()) text += "(" + shown->GetName() + ")";
        if (m_parentType != nullptr && m_parentType->IsMultiLoc()) {
            // GetMultiLocValue fills these in. A varbit still at -1 afterwards means that a plain
            // variable selects the variant, and the label names that variable instead.
            int value = 0, variable = -1, varbit = -1, varbitBase = -1;
            m_parentType->GetMultiLocValue(value, variable, varbit, varbitBase, m_playerVarDomain, m_configProvider);
            text += varbit == -1 ? Printed("\nMulti Var %d=%d", variable, value)
                                 : Printed("\nMulti Varbit %d[in %d]=%d)", varbit, varbitBase, value);
        }
        if (m_parentType != nullptr && m_parentType != shown) {
            text += Printed("\nParentType=%d", m_parentType->GetMyID());
            if (!m_parentType->GetName().empty()) text += "(" + m_parentType->GetName() + ")";
        }
    } else {
        text = Printed("[%d,%d,%d] %d, [%s]", level, x, z, m_id,
                       m_locType != nullptr ? m_locType->GetName().c_str() : "");
    }
    graphics::GraphNode* node = GetNode();
    const math::Vector3 at = node != nullptr ? node->GetWorldTranslation() : GetWorldPosition();
    text += "\nNode Position:" + CoordFine(level, at).ToString();
    text += std::string("\n") + LocShapes::GetShapeDescription(GetShape());
    if (m_animatedModel != nullptr) text += std::string("\n") + m_animatedModel->ToString();

    const LocShape shape = GetShape();
    if (shown != nullptr && (shape == LocShape::CENTREPIECE_STRAIGHT || shape == LocShape::CENTREPIECE_DIAGONAL)) {
        std::string items;
        // Empty before the first item and a comma from then on, so the list has no leading or
        // trailing separator.
        const char* separator = "";
        auto add = [&](const std::string& item) {
            items += separator + item;
            separator = ", ";
        };
        // The neutral values: a resize of one and offsets of zero change nothing, so only settings
        // that differ from them are listed.
        const math::Vector3 one(1.0f, 1.0f, 1.0f), zero(0.0f, 0.0f, 0.0f);
        if (!(shown->GetResize() == one)) add("Resize=" + VectorText(shown->GetResize()));
        if (!(shown->GetOffset() == zero)) add("Offset=" + VectorText(shown->GetOffset()));
        if (!(shown->GetPostOffset() == zero)) add("Post-Offset=" + VectorText(shown->GetPostOffset()));
        if (shown->GetHillChangeType() != 0) {
            add(Printed("HillChange=%s (skip:%s)", HillChangeName(shown->GetHillChangeType()),
                        m_onFlatGround ? "yes" : "no"));
        }
        if (!items.empty()) text += "\n<col=ffffff>LocType: " + items;
        if (GetRotation90() != Rotation90::NONE) {
            text += Printed("\n<col=ffff80>Location: Rotation90=%d", int(GetRotation90()));
        }
    }
    return text;
}

void Location::DebugPrimitiveOutput(const graphics::SceneViewData& view) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    graphics::GraphNode* node = GetNode();
    if (collector == nullptr || node == nullptr) return;
    // The highlight box is added in whichever view gets this far, while the label and its box
    // below need the forward lighting pass.
    if (m_debugPrimitiveAABBOnHighlight && m_highlightState.GetAlpha() > 0.0f) {
        collector->AddAABB(node->GetWorldAABB(), DebugDataBasic(HIGHLIGHT_BOX_COLOUR, 2));
    }
    // The cursor test runs only when the label is not already on for everything and the mouseover
    // option is set.
    const bool wanted = m_debugPrimitiveText || (m_debugPrimitiveTextOnMouseover && PickTestDebugCursor());
    if (!wanted || !view.HasRenderPass(graphics::RenderPassType::FORWARD_LIGHTING)) return;
    collector->AddText(node->GetWorldTranslation(), DebugText(), DebugDataBasic(LABEL_COLOUR, 1));
    collector->AddAABB(node->GetWorldAABB(), DebugDataBasic(LABEL_BOX_COLOUR, 2));
}

bool Location::UsesTrianglePicking() const {
    return m_locType != nullptr && m_locType->GetCustomBounding() == nullptr;
}

bool Location::UsesFastPickingTests() const { return m_locType == nullptr || m_locType->UseFastPickingTests(); }

// Callers must check UsesTrianglePicking first: a location without a type, or with a custom
// bounding, must not come here. No model yet simply means no hit.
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

int Location::GetHighlightType() const {
    if (m_locType == nullptr) return HIGHLIGHT_TYPE_NONE;
    // One non-empty option name is enough. With none the location has no highlight at all, and
    // even the type's own override is not consulted.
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
        // A recent interaction keeps the highlight going for a location that offers no options.
        // This can also happen without a type, which is why m_locType is tested for null just
        // below.
        if (type == HIGHLIGHT_TYPE_NONE && m_highlightState.WasInteractedWithRecently()) type = HIGHLIGHT_TYPE_LOCATION;
        if (type != HIGHLIGHT_TYPE_NONE) {
            const bool allowed =
                EntityHighlightGlobalState::m_allowExamineOnlyHighlights || m_locType == nullptr || !m_locType->IsExamineOnly();
            const EntityHighlightVisualConfig& config = EntityHighlightVisualConfig::GetDefault(type);
            // Must come before Update, so that the state is advanced with this tick's visibility
            // already noted.
            if (config.m_mode == EntityHighlightVisualConfig::MODE_ALWAYS_ON) m_highlightState.NotifyVisible(logicTick);
            m_highlightState.Update(global, FrameTime::GetFrameDelta(), logicTick);
            EntityHighlightVisualData data;
            // An examine-only location that is not allowed a highlight still has its state
            // updated; it just passes 0 instead of 1 as the last factor here.
            if (config.Evaluate(m_highlightState, global, data, allowed ? 1.0f : 0.0f)) {
                model->SetHighlight(data.width, data.colour);
            } else {
                model->ClearHighlight();
            }
            // Leaves before the final clear, which would otherwise wipe the highlight just set.
            // That clear serves the other cases: highlighting disabled, no scene manager, or no
            // highlight type.
            return;
        }
    }
    model->ClearHighlight();
}

void Location::NotifyPickable(unsigned tick, bool visibleNow, float distanceSquared) {
    // GetHighlightType gives NONE for a missing type, so m_locType is not null past this line.
    if (GetHighlightType() == HIGHLIGHT_TYPE_NONE) return;
    NotifyPickableHighlight(m_highlightState, HIGHLIGHT_TYPE_LOCATION, m_locType.get(), tick, visibleNow,
                            distanceSquared);
}

}  // namespace tvk::game
