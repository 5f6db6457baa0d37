/*
 * Decides whether one set of graphics values falls far enough below another to count as a
 * downgrade, caps a set at a target, and logs two sets side by side.
 */
#include "game/marrow5/clientoptions/client_options_config.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::game {

bool ClientOptionsConfig::ShouldDowngradeFromBaseline(const ClientOptionsConfig& baseline) const {
    // Being lower in just one of these six fields decides the matter, whatever the others hold.
    if (m_antialiasingMode < baseline.m_antialiasingMode || m_dof < baseline.m_dof ||
        m_drawDistance < baseline.m_drawDistance || m_shadows < baseline.m_shadows ||
        m_textures < baseline.m_textures || m_lightingQuality < baseline.m_lightingQuality) {
        return true;
    }
    if (m_volumetricLighting == 0 && baseline.m_volumetricLighting > 0) return true;
    // Shortfalls only: a field above the baseline counts as 0 and cannot offset another.
    auto d = [&](int32_t ClientOptionsConfig::* field) { return float(std::max(0, baseline.*field - this->*field)); };
    const float score = 0.5f * (d(&ClientOptionsConfig::m_antialiasingQuality) + d(&ClientOptionsConfig::m_bloom) +
                                d(&ClientOptionsConfig::m_shadowQuality) + d(&ClientOptionsConfig::m_reflections) +
                                d(&ClientOptionsConfig::m_volumetricLighting) +
                                d(&ClientOptionsConfig::m_smoothClipFade) + d(&ClientOptionsConfig::m_canopyCutout) +
                                d(&ClientOptionsConfig::m_entityHighlights)) +
                        0.4f * d(&ClientOptionsConfig::m_groundDecor) +
                        0.75f * d(&ClientOptionsConfig::m_particleQuality) +
                        0.7f * d(&ClientOptionsConfig::m_ambientOcclusion) +
                        0.25f * d(&ClientOptionsConfig::m_anisotropicFiltering);
    // Bloom and shadow quality each one step lower give exactly 1.0, which is not enough; one step
    // less anisotropic filtering makes 1.25 and returns true.
    return score > 1.0f;
}

void ClientOptionsConfig::DowngradeToTarget(const ClientOptionsConfig& target) {
// Takes the smaller value field by field, so nothing is ever raised.
#define TVK_CONFIG_MIN(field, label) field = std::min(field, target.field);
    TVK_CLIENT_OPTIONS_CONFIG_FIELDS(TVK_CONFIG_MIN)
#undef TVK_CONFIG_MIN
}

void ClientOptionsConfig::PrintComparison(const ClientOptionsConfig& other) const {
    LOG_PRINTF("--------------------------------------");
// Fields with an empty label are left out of the log.
#define TVK_CONFIG_PRINT(field, label) \
    if (label[0] != '\0') LOG_PRINTF("Setting '%s' - %d (vs %d)", label, field, other.field);
    TVK_CLIENT_OPTIONS_CONFIG_FIELDS(TVK_CONFIG_PRINT)
#undef TVK_CONFIG_PRINT
    LOG_PRINTF("--------------------------------------");
}

}  // namespace tvk::game
