#pragma once
// A graphics preset: one raw value for each of the nineteen options a preset
// sets, and the comparisons automatic set-up makes between two presets. The
// custom player model count is neither compared nor printed (empty label).
#include <cstdint>

namespace tvk::game {

#define TVK_CLIENT_OPTIONS_CONFIG_FIELDS(X)                                                                       \
    X(m_antialiasingMode, "aa") X(m_antialiasingQuality, "aa quality") X(m_bloom, "bloom") X(m_dof, "dof")        \
    X(m_drawDistance, "draw distance") X(m_lightingQuality, "lighting") X(m_shadows, "shadows")                    \
    X(m_shadowQuality, "shadow quality") X(m_textures, "textures") X(m_reflections, "reflections")                 \
    X(m_ambientOcclusion, "ao") X(m_anisotropicFiltering, "anisotropic filtering")                                 \
    X(m_volumetricLighting, "volumetric lighting") X(m_groundDecor, "ground decor")                                \
    X(m_smoothClipFade, "smooth clip fade") X(m_canopyCutout, "canopy cutout")                                    \
    X(m_entityHighlights, "entity highlights") X(m_particleQuality, "particle quality")                            \
    X(m_customPlayerModelCount, "")

struct ClientOptionsConfig {
#define TVK_CONFIG_FIELD(field, label) int32_t field = 0;
    TVK_CLIENT_OPTIONS_CONFIG_FIELDS(TVK_CONFIG_FIELD)
#undef TVK_CONFIG_FIELD

    // Whether this config falls far enough below `baseline` that the baseline
    // should be given up: at once for the main switches, else by a weighted
    // score of the smaller steps.
    bool ShouldDowngradeFromBaseline(const ClientOptionsConfig& baseline) const;
    // Every field becomes the lower of this and the target.
    void DowngradeToTarget(const ClientOptionsConfig& target);
    // Logs each field against `other`'s at PRINTF.
    void PrintComparison(const ClientOptionsConfig& other) const;
};

}  // namespace tvk::game
