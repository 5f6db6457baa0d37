#pragma once
// How light dies out with depth under the water: the depth per colour
// channel, the colour of opaque water, the visibility and the inverse of
// the view's view-projection, from which the shader rebuilds positions.
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

class WaterParameters;

class WaterExtinctionShaderEffect final : public ShaderEffect {
public:
    void SetParameters(const WaterParameters& water, const math::Matrix44T<float>& viewProjection);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

    const math::Vector3T<float>& GetRGBDepth() const { return m_rgbDepth; }
    const math::Matrix44T<float>& GetInverseViewProjection() const { return m_inverseViewProjection; }

private:
    math::Vector3T<float> m_rgbDepth{45.0f, 75.0f, 300.0f};
    math::Vector3T<float> m_opaqueWaterColour{1.0f, 1.0f, 1.0f};
    float m_visibility = 10.0f;
    math::Matrix44T<float> m_inverseViewProjection;
};

}  // namespace tvk::graphics
