/*
 * Tests points against a patch's rotated rectangle and copies a water record's look into a patch
 * config. The two functions use separate parts of the config: the test reads position, size and
 * rotation, and the copy writes none of these. A config can therefore be placed and given its look
 * in either order.
 */
#include "graphics/marrow7/water/config/water_patch_config.h"

#include <cmath>

#include "math/colour/packed_colour.h"

namespace tvk::graphics {

bool WaterPatchConfig::IsPointInside(uint32_t x, uint32_t z, float margin) const {
    // Height is left out by setting y to 0. The coordinates become float before the subtraction,
    // so a point below the centre gives a negative offset and no unsigned wrap.
    const math::Vector3T<float> offset(float(x) - m_position.x, 0.0f, float(z) - m_position.z);
    // Undoes the patch's rotation, which lets the next line compare along the rectangle's own
    // axes.
    const math::Vector3T<float> local = offset * m_rotation.Inverse();
    // The sizes are full widths, hence the halves. Unrotated, a 40 x 20 rectangle with margin 1
    // reaches 21 from its centre in x and 11 in z.
    return std::abs(local.x) <= float(m_sizeX) * 0.5f + margin && std::abs(local.z) <= float(m_sizeZ) * 0.5f + margin;
}

void ApplyToWaterPatchConfig(const game::WaterType& type, WaterPatchConfig& config) {
    config.m_waterTypeID = type.GetMyID();
    config.m_flowNoiseScale = type.GetFlowNoise();
    config.m_waterDepthFoam = type.GetDepthFoam();
    config.m_foamMaterialID = type.GetFoamMaterialID();
    config.m_foamMaterialScale = type.GetFoamMaterialScale();
    for (int i = 0; i < 3; ++i) {
        config.m_normalMapMaterialIDs[size_t(i)] = type.GetNormalMapMaterialID(i);
        config.m_normalMapMaterialScales[size_t(i)] = type.GetNormalMapMaterialScale(i);
        config.m_normalMapParams[size_t(i)] = type.GetNormalMapParams(i);
        config.m_normalMapMacroParams[size_t(i)] = type.GetNormalMapMacroParams(i);
    }
    config.m_stillWaterNormalStrength = type.GetStillWaterNormalStrength();
    config.m_specularShininess = type.GetSpecularShininess();
    config.m_specularPower = type.GetSpecularFactor();
    config.m_fresnelBias = type.GetFresnelBias();
    config.m_reflectionStrength = type.GetReflectionStrength();
    config.m_emissiveMapMaterialID = type.GetEmissiveMapMaterialID();
    config.m_emissiveMapMaterialScale = type.GetEmissiveMapMaterialScale();
    config.m_emissiveUVScale = type.GetEmissiveUVScale();
    // The record packs its colours into integers; this one and the opaque water colour are
    // unpacked to three floats, while m_baseColour stays packed.
    config.m_emissiveColour = math::Colour3FromR8G8B8A8(type.GetEmissiveRGB());
    config.m_emissiveSource = type.GetEmissiveSource();
    config.m_emissiveScale = type.GetEmissiveScale();
    config.m_emissiveMapRefractionDepth = type.GetEmissiveMapRefractionDepth();
    // A plain cast, so the enum's numbering has to match the numbers in the record.
    config.m_emissiveMapMode = WaterEmissiveMapMode(type.GetEmissiveMapMode());
    config.m_emissiveFlowSpeed = type.GetEmissiveFlowSpeed();
    config.m_emissiveFlowRotationDegrees = type.GetEmissiveFlowRotationDegrees();
    config.m_emissiveUVMode = WaterEmissiveUVMode(type.GetEmissiveUVMode());
    config.m_emissiveBlend = type.GetEmissiveBlend();
    config.m_extinctionRGBDepthMetres = type.GetExtinctionRGBDepthMetres();
    config.m_extinctionOpaqueWaterColour = math::Colour3FromR8G8B8A8(type.GetExtinctionOpaqueWaterColour());
    config.m_extinctionVisibilityMetres = type.GetExtinctionVisibilityMetres();
    const std::array<float, 8>& caustics = type.GetCaustics();
    // The caustics values are told apart by position alone, so the order of these eight lines is
    // the record's array order.
    config.m_causticsScale = caustics[0];
    config.m_causticsRefractionScale = caustics[1];
    config.m_causticsDepthFadeCutoff = caustics[2];
    config.m_causticsDepthFadeScale = caustics[3];
    config.m_causticsEdgeFadeStart = caustics[4];
    config.m_causticsEdgeFadeEnd = caustics[5];
    config.m_causticsOverWaterFadeStart = caustics[6];
    config.m_causticsOverWaterFadeEnd = caustics[7];
    config.m_baseColour = type.GetBaseRGBA();
}

}  // namespace tvk::graphics
