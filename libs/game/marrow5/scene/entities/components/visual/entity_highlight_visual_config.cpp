/*
 * Holds the default look of the highlight types and turns an entity's highlight state into an
 * outline width and colour. Evaluate first asks EvaluateAlpha for the opacity the mode allows, and
 * only a non-zero answer goes on to write the caller's data. The interpolation factor from the
 * state then drives both the brightening and the widening, so they rise and fall together.
 */
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"

#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "logger/logger.h"
#include "math/colour/colour_hsl.h"

namespace tvk::game {
namespace {

EntityHighlightVisualConfig Make(int32_t mode, float width, float r, float g, float b) {
    return EntityHighlightVisualConfig{mode, {width, {r, g, b}, {r, g, b}}};
}

using Config = EntityHighlightVisualConfig;
// The position in the table is the type number GetDefault indexes with, so moving a row changes
// which type gets its look.
const EntityHighlightVisualConfig m_perTypeParams[Config::TYPE_COUNT] = {
    Make(Config::MODE_ALWAYS_ON, 0.0f, 0.08f, 0.17f, 0.22f),
    Make(Config::MODE_ON_MOUSEOVER, 4.0f, 0.0f, 0.7f, 0.35f),
    Make(Config::MODE_ON_MOUSEOVER, 4.0f, 0.45f, 0.45f, 0.6f),
    Make(Config::MODE_ON_MOUSEOVER, 4.0f, 0.94f, 0.78f, 0.0f),    // NPCs with options
    Make(Config::MODE_ON_MOUSEOVER, 4.0f, 0.77f, 0.05f, 0.086f),  // attackable NPCs
    Make(Config::MODE_ON_MOUSEOVER, 4.0f, 0.075f, 0.91f, 0.86f),  // locations and their sections
    Make(Config::MODE_ON_MOUSEOVER, 6.0f, 0.88f, 0.65f, 0.35f),   // object stacks
    Make(Config::MODE_ALWAYS_ON, 4.0f, 0.94f, 0.78f, 0.0f),       // forced
};

}  // namespace

const char* const EntityHighlightVisualConfig::m_entityHighlightModeNames[4] = {
    "On Mouseover", "Radius Around Player", "Always-On", "Never-On"};

const EntityHighlightVisualConfig& EntityHighlightVisualConfig::GetDefault(int type) {
    if (type < 0 || type >= TYPE_COUNT) {
        LOG_ERROR("Attempted to call GetDefault for an invalid highlight type.");
        type = 0;
    }
    return m_perTypeParams[type];
}

// With the initial settings an outline gets 0.63 + 0.2 = 0.83 and a silhouette 0.3 + 0.2 = 0.5;
// the adjustment is added to both.
float EntityHighlightVisualConfig::GetDefaultAlpha(bool silhouette) {
    return (silhouette ? m_baseAlphaSilhouettes : m_baseAlphaOutlines) + m_runtimeAlphaAdjustment;
}

math::Vector4T<float> EntityHighlightVisualConfig::GetDefaultColour() const {
    const math::Vector3T<float>& c = m_defaults.colour;
    return math::Vector4T<float>(c.x, c.y, c.z, GetDefaultAlpha(IsSilhouette()));
}

float EntityHighlightVisualConfig::EvaluateAlpha(const EntityHighlightState& state,
                                                 const EntityHighlightGlobalState& global, float examineWeight) const {
    if (m_mode == MODE_NEVER_ON) return 0.0f;
    const bool interacted = state.WasInteractedWithRecently();
    // The radius replaces the state's opacity and ignores examineWeight; an interacted entity
    // skips it, so an interaction shows outside the circle as well.
    if (m_mode == MODE_RADIUS_AROUND_PLAYER && !interacted) return global.GetRadialHighlightAlpha(state.GetDistance());
    return state.GetAlpha() * (interacted ? 1.0f : examineWeight);
}

bool EntityHighlightVisualConfig::Evaluate(const EntityHighlightState& state, const EntityHighlightGlobalState& global,
                                           EntityHighlightVisualData& data, float examineWeight) const {
    const float alpha = EvaluateAlpha(state, global, examineWeight);
    if (alpha == 0.0f) return false;
    const float f = state.GetInterpolationFactor();
    data.width = m_defaults.outlineWidth;
    // Zero has to stay zero, because a width of 0 is what marks a silhouette.
    if (data.width != 0.0f) data.width += global.GetOutlineRadiusAdjustment();
    if (f != 0.0f) {
        math::ColourHSL hsl = math::RGBToHSL(m_defaults.colour);
        // At factor 0.5 a lightness of 0.45 moves to 0.65, half-way to the target of 0.85.
        hsl.lightness += (m_interactionLuminosityTarget - hsl.lightness) * f;
        data.colour = math::HSLToRGB(hsl, GetDefaultAlpha(IsSilhouette()));
        data.width *= 1.0f + f * m_scaleIncreaseOnInteraction;
    } else {
        data.colour = GetDefaultColour();
    }
    data.colour.w *= alpha;
    return true;
}

}  // namespace tvk::game
