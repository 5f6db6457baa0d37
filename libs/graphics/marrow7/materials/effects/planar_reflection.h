#pragma once
// The planar reflection of water: how much the reflection map contributes
// and how strongly the water being drawn reflects, which the water
// renderer sets from the water's parameters before each water draw. The
// reflection-map targets and their binding belong to the reflection pass.
#include "graphics/marrow7/materials/effects/effect.h"

namespace tvk::graphics {

class PlanarReflection final : public ShaderEffect {
public:
    void SetReflectionMapContribution(float contribution) { m_reflectionMapContribution = contribution; }
    float GetReflectionMapContribution() const { return m_reflectionMapContribution; }
    void SetWaterReflectionStrength(float strength) { m_waterReflectionStrength = strength; }
    float GetWaterReflectionStrength() const { return m_waterReflectionStrength; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    float m_reflectionMapContribution = 1.0f;
    float m_waterReflectionStrength = 1.0f;
};

}  // namespace tvk::graphics
