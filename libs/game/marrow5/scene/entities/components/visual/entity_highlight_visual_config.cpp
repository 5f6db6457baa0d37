#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"

#include "logger/logger.h"

namespace tvk::game {
namespace {

EntityHighlightVisualConfig Make(int32_t mode, float width, float r, float g, float b) {
    return EntityHighlightVisualConfig{mode, {width, {r, g, b}, {r, g, b}}};
}

using Config = EntityHighlightVisualConfig;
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

float EntityHighlightVisualConfig::GetDefaultAlpha(bool silhouette) {
    return (silhouette ? m_baseAlphaSilhouettes : m_baseAlphaOutlines) + m_runtimeAlphaAdjustment;
}

math::Vector4T<float> EntityHighlightVisualConfig::GetDefaultColour() const {
    const math::Vector3T<float>& c = m_defaults.colour;
    return math::Vector4T<float>(c.x, c.y, c.z, GetDefaultAlpha(IsSilhouette()));
}

}  // namespace tvk::game
