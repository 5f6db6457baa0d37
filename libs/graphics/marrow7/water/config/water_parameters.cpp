#include "graphics/marrow7/water/config/water_parameters.h"

#include "hal/render/textures/texture.h"

namespace tvk::graphics {

namespace {

WaterParameters::Layers NormalLayerPresets() {
    WaterParameters::Layers l{};
    l[0].flowSpeed = 1.1f;
    l[0].uvDistortion = 0.25f;
    l[0].uvScale[0] = -0.87f;
    l[0].uvScale[1] = -1.2f;
    l[1].flowSpeed = 0.8f;
    l[1].uvDistortion = 0.25f;
    l[1].flowRotationDegrees = -25.0f;
    l[2].flowSpeed = 0.8f;
    l[2].uvDistortion = 0.25f;
    l[2].uvRotationDegrees = -90.0f;
    l[2].flowRotationDegrees = 25.0f;
    return l;
}

WaterParameters::Layers MacroLayerPresets() {
    WaterParameters::Layers l{};
    l[0].sampleWeight = 0.5f;
    l[0].flowSpeed = 0.8f;
    l[0].uvScale[1] = 2.0f;
    l[0].uvRotationDegrees = -45.0f;
    l[1].sampleWeight = 0.8f;
    l[1].flowSpeed = 1.0f;
    l[1].uvScale[1] = 2.0f;
    l[1].flowRotationDegrees = 180.0f;
    l[2].sampleWeight = 0.33f;
    l[2].flowSpeed = 0.33f;
    l[2].uvRotationDegrees = 90.0f;
    l[2].flowRotationDegrees = 20.0f;
    return l;
}

}  // namespace

WaterParameters::Layers WaterParameters::m_normalMapParamsOverride = NormalLayerPresets();
WaterParameters::Layers WaterParameters::m_normalMapMacroParamsOverride = MacroLayerPresets();

void WaterParameters::ClearTextures() {
    for (auto& texture : m_normalMapTextures) texture.reset();
    m_foamTexture.reset();
    m_emissiveMapTexture.reset();
}

}  // namespace tvk::graphics
