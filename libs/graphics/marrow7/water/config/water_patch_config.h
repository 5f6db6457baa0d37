#pragma once
// The parameter block one water patch and its material are built from: the
// configured water rectangle (centre, size, rotation) and every value of the
// water's look that the water material and its parameters take over.
#include <array>
#include <cstdint>

#include "game/marrow5/types/water_type.h"
#include "graphics/marrow7/water/config/water_look.h"
#include "math/matrix/matrix33.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

struct WaterPatchConfig : WaterLook {
    // Whether world point (x, z) lies in the configured rectangle grown by
    // `margin` on every side, both bounds included.
    bool IsPointInside(uint32_t x, uint32_t z, float margin) const;

    int32_t m_waterTypeID = -1;
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    int32_t m_sizeX = 0;
    int32_t m_sizeZ = 0;
    math::QuaternionT<float> m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    math::Vector2T<float> m_flow{0.0f, 0.0f};  // the water's flow, per unit of time
    float m_flowNoiseScale = 0.0f;
    int32_t m_waterDepthFoam = 0;
    int32_t m_foamMaterialID = -1;
    float m_foamMaterialScale = 0.0f;
    std::array<int32_t, 3> m_normalMapMaterialIDs{-1, -1, -1};
    std::array<float, 3> m_normalMapMaterialScales{1.0f, 1.0f, 1.0f};
    int32_t m_emissiveMapMaterialID = -1;
    float m_emissiveMapMaterialScale = 1.0f;
    math::Vector2T<float> m_emissiveUVScale{1.0f, 1.0f};
    float m_emissiveSource = 1.0f;
    float m_emissiveScale = 1.0f;
    float m_stillWaterNormalStrength = 0.5f;
    std::array<WaterNormalMapParams, 3> m_normalMapParams{};
    std::array<WaterNormalMapParams, 3> m_normalMapMacroParams{};
    float m_specularShininess = 0.0f;
    int32_t m_specularPower = 0;
    uint32_t m_baseColour = 0;  // RGBA
    uint32_t m_auxValue = 0;    // the map's value for the water renderer, carried as read
    // Turns the default flow direction (0, 0, 1) onto the patch's flow.
    math::Matrix33T<float> m_flowRotation;
};

// Copies a water record into a patch config; placement fields are kept.
void ApplyToWaterPatchConfig(const game::WaterType& type, WaterPatchConfig& config);

}  // namespace tvk::graphics
