#pragma once
// The water's three normal maps and three macro normal maps: their
// texture-coordinate motion (the vertex stage's "WaterNormalMapTexCoordParams"
// block) and their sample weights with the still-water strength (the pixel
// stage's "WaterNormalMapSamplingParams" block), set from a water's
// parameters before it is drawn. Which maps a quality samples is fixed
// here; a map without its texture has weight 0. Each water drawn in a frame
// keeps the blocks it was drawn with; the end of the frame rotates them.
#include <array>
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "hal/render/buffers/history_cached_dynamic_buffer.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

struct WaterNormalMapParams;
class WaterParameters;

class WaterNormalMapsShaderEffect final : public ShaderEffect {
public:
    struct NormalMapTexCoordTransformParams {
        math::Vector4T<float> m_flowSpeed{1.0f, 1.0f, 1.0f, 1.0f};
        math::Vector4T<float> m_uvScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
        math::Vector4T<float> m_uvRotation[2] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
        math::Vector4T<float> m_flowRotation[2] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
        void Set(const WaterNormalMapParams& params);
    };
    struct NormalMapSamplingParams {
        math::Vector4T<float> m_weightDistortion{0.0f, 0.0f, 0.0f, 0.0f};
        void Set(const WaterNormalMapParams& params, bool on);
    };
    struct TexCoordTransformConsts {
        NormalMapTexCoordTransformParams m_normal[3];
        NormalMapTexCoordTransformParams m_macro[3];
    };
    struct SamplingConsts {
        NormalMapSamplingParams m_normal[3];
        NormalMapSamplingParams m_macro[3];
        math::Vector4T<float> m_stillWaterNormalStrength{0.0f, 0.0f, 0.0f, 0.0f};
    };
    static_assert(sizeof(TexCoordTransformConsts) == 576);
    static_assert(sizeof(SamplingConsts) == 112);
    static constexpr int TEX_COORD_SLOT = 15;
    static constexpr int SAMPLING_SLOT = 16;

    static bool QualitySettingNormalMapEnabled(GraphicsQuality quality, uint32_t index);
    static bool QualitySettingNormalMapMacroEnabled(GraphicsQuality quality, uint32_t index);

    bool Initialise() override { return CreateRenderingResources(); }
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    void SetParameters(const WaterParameters& water, const std::array<int32_t, 3>& textureSlots);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    void OnEndFrame() override;

    const TexCoordTransformConsts& GetTexCoordConsts() const { return m_texCoordConsts; }
    const SamplingConsts& GetSamplingConsts() const { return m_samplingConsts; }
    const std::array<int32_t, 3>& GetTextureSlots() const { return m_normalMapTextureSlots; }
    const render::TypedShaderConstBuffer<TexCoordTransformConsts>& GetTexCoordConstBuffer() const {
        return m_texCoordConstBuffer;
    }
    const render::TypedShaderConstBuffer<SamplingConsts>& GetSamplingConstBuffer() const { return m_samplingConstBuffer; }

private:
    TexCoordTransformConsts m_texCoordConsts;
    SamplingConsts m_samplingConsts;
    render::TypedShaderConstBuffer<TexCoordTransformConsts> m_texCoordConstBuffer;
    render::TypedShaderConstBuffer<SamplingConsts> m_samplingConstBuffer;
    std::array<int32_t, 3> m_normalMapTextureSlots{-1, -1, -1};
    std::array<shared_ptr<render::Texture>, 3> m_normalMapTextures;
};

}  // namespace tvk::graphics
