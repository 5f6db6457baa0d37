#pragma once
// The part of a water's look that a water record sets and the water's
// parameters take over as they are: emissive flow, reflection, extinction
// and caustics. The patch configuration and the parameters both hold it.
#include <cstdint>

#include "math/vector/vector3.h"

namespace tvk::graphics {

enum class WaterEmissiveMapMode : uint8_t {};
enum class WaterEmissiveUVMode : uint8_t {};

struct WaterLook {
    math::Vector3T<float> m_emissiveColour{0.0f, 0.0f, 0.0f};
    float m_emissiveMapRefractionDepth = 0.0f;
    WaterEmissiveMapMode m_emissiveMapMode{};
    WaterEmissiveUVMode m_emissiveUVMode{1};
    float m_emissiveFlowSpeed = 0.0f;
    float m_emissiveFlowRotationDegrees = 0.0f;
    float m_emissiveBlend = 0.0f;
    float m_fresnelBias = 0.0f;
    float m_reflectionStrength = 1.0f;
    math::Vector3T<float> m_extinctionRGBDepthMetres{45.0f, 75.0f, 300.0f};
    math::Vector3T<float> m_extinctionOpaqueWaterColour{0.616f, 0.616f, 0.616f};
    float m_extinctionVisibilityMetres = 50.0f;
    float m_causticsScale = 5.0f;
    float m_causticsRefractionScale = 0.18f;
    float m_causticsDepthFadeCutoff = 2400.0f;
    float m_causticsDepthFadeScale = 3.0f;
    float m_causticsEdgeFadeStart = 100.0f;
    float m_causticsEdgeFadeEnd = 200.0f;
    float m_causticsOverWaterFadeStart = 700.0f;
    float m_causticsOverWaterFadeEnd = 2300.0f;
};

}  // namespace tvk::graphics
