#pragma once
// The water's emissive map and its colour, source, scale, refraction
// depth, mode, flow and blend, set from a water's parameters before it is
// drawn and dropped at the end of the frame.
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/vector/vector2.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class WaterParameters;

class WaterEmissiveShaderEffect final : public ShaderEffect {
public:
    void SetParameters(const WaterParameters& water, uint32_t textureSlot);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void OnEndFrame() override;

    const math::Vector4T<float>& GetColourSource() const { return m_colourSource; }
    const math::Vector4T<float>& GetScaleDepthModeExists() const { return m_scaleDepthModeExists; }
    const math::Vector4T<float>& GetFlowSpeedRotationUVScale() const { return m_flowSpeedRotationUVScale; }
    const math::Vector2T<float>& GetMapScaleUVMode() const { return m_mapScaleUVMode; }
    int32_t GetTextureSlot() const { return m_textureSlot; }

private:
    int32_t m_textureSlot = -1;
    shared_ptr<render::Texture> m_texture;
    math::Vector4T<float> m_colourSource{1.0f, 1.0f, 1.0f, 1.0f};
    math::Vector4T<float> m_scaleDepthModeExists{0.0f, 0.0f, 0.0f, 0.0f};
    math::Vector4T<float> m_flowSpeedRotationUVScale{1.0f, 0.0f, 1.0f, 1.0f};
    math::Vector2T<float> m_mapScaleUVMode{1.0f, 0.0f};
    float m_blend = 0.0f;
};

}  // namespace tvk::graphics
