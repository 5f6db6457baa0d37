#pragma once
// The water's foam map and its scale and depth, set from a water's
// parameters before it is drawn and dropped at the end of the frame.
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class WaterParameters;

class WaterFoamShaderEffect final : public ShaderEffect {
public:
    void SetParameters(const WaterParameters& water, int32_t textureSlot);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void OnEndFrame() override;

    int32_t GetTextureSlot() const { return m_textureSlot; }
    float GetFoamScale() const { return m_foamScale; }
    float GetDepthFoam() const { return m_depthFoam; }

private:
    int32_t m_textureSlot = -1;
    shared_ptr<render::Texture> m_foamTexture;
    float m_foamScale = 0.0f;
    float m_depthFoam = 0.0f;
};

}  // namespace tvk::graphics
