#include "graphics/marrow7/water/config/water_parameters.h"

#include "hal/render/textures/texture.h"

namespace tvk::graphics {

// The overrides start from the presets a water record starts from.
WaterParameters::Layers WaterParameters::m_normalMapParamsOverride = game::WaterType::DefaultNormalMapParams();
WaterParameters::Layers WaterParameters::m_normalMapMacroParamsOverride = game::WaterType::DefaultNormalMapMacroParams();

void WaterParameters::ClearTextures() {
    for (auto& texture : m_normalMapTextures) texture.reset();
    m_foamTexture.reset();
    m_emissiveMapTexture.reset();
}

}  // namespace tvk::graphics
