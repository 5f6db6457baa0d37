#pragma once
// A named snapshot of everything a developer tunes on the version-7 renderer:
// the effect switches, fog, scattering, ambient occlusion, sunlight, tone
// mapping, volumetrics and anti-aliasing. Presets store one each, and the
// settings window reads the live state into one and applies one back.
#include <cstdint>
#include <map>
#include <string>

#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_params.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/sunlight_options.h"
#include "graphics/marrow7/renderer/renderpasses/ssao_pass.h"

namespace tvk::quellmark {

struct DistanceFogParams {
    bool m_enabled = false;
    float m_intensity = 0.0f;
    float m_startDistance = 0.0f;
};

struct TonemappingParams {
    bool m_enabled = false;
    float m_exposureKey = 0.0f;
    float m_maxWhiteLum = 1.0f;
    float m_minBlackLum = 0.0f;
};

// Toggle label -> on; a label that is absent leaves its effect alone.
using EffectToggleMap = std::map<std::string, bool>;

struct HeptarDebugConfiguration {
    bool m_debugPointLight = false;
    EffectToggleMap m_effects;
    int32_t m_effectTransitionTimeMilliseconds = 600;
    DistanceFogParams m_fog;
    ::tvk::graphics::SimpleScatteringParams m_lightScattering;
    ::tvk::graphics::SSAOPass::Mode m_ssaoMode = ::tvk::graphics::SSAOPass::MODE_ALCHEMY;
    ::tvk::graphics::SSAOParams m_ssao;
    bool m_terrainBlend = false;
    ::tvk::graphics::SunlightOptions m_sunlight;
    TonemappingParams m_tonemapping;
    ::tvk::graphics::VolumetricScatteringParams m_volumetrics;
    int32_t m_sampleLevel = 0;
};

}  // namespace tvk::quellmark
