#pragma once
// The module of VOLUMETRIC_SCATTERING: sunlit fog. For every pixel of a
// view it marches the view ray through the sun's cascaded shadows and
// accumulates lit and unlit in-scattering and extinction, normally at half
// resolution (ray march, a depth-aware blur each way, then a depth-aware
// upsample onto the view). The forward pass runs it after the opaque scene;
// forward shaders that fog per object read its constants. Its parameters
// ease to what the world's environment sets. Render thread only.
#include <cstdint>
#include <memory>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "graphics/postprocess/depth_down_sampler_filter.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/textures/texture.h"
#include "math/easing/transitionable.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
class Texture2D;
struct Viewport;
}  // namespace tvk::render
namespace tvk::graphicutils {
class RenderToTextureHelper;
}
namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class EffectManager;
class MW7Core;
class SceneViewData;

struct VolumetricScatteringParams {
    float m_density = 1.0f;
    float m_inScatteringAmount = 1.0f;
    float m_outScatteringAmount = 1.0f;
    float m_skyBoxDensityMultiplier = 1.0f;
    float m_shadowExaggerationFactor = 1.0f;
    float m_scatteringDirectionG = 0.8f;
    float m_skyScatteringDirectionG = 0.8f;
    float m_edgeSharpness = 40.0f;
    math::Vector3T<float> m_litFogColour{1.0f, 0.7f, 0.5f};
    float m_padding = 0.0f;
    math::Vector3T<float> m_unlitFogColour{0.025f, 0.025f, 0.025f};
    float m_litFogIntensity = 1.0f;
    float m_unlitFogIntensity = 1.0f;
};

class VolumetricScatteringEffect final : public ShaderEffect {
public:
    static constexpr int BAYER_DITHER_SIZE = 4;

    explicit VolumetricScatteringEffect(MW7Core& core);
    ~VolumetricScatteringEffect() override;

    bool Initialise() override { return CreateRenderingResources(); }
    // At least the Medium GPU memory profile.
    bool IsSupported() const override;
    bool IsReady() const;
    // Nothing to draw: the sun or its shadows off, no density, or neither
    // scattering amount.
    bool CanSkip(const EffectManager& effects) const;
    // Eases the first ten values to the caller's; the intensities stay.
    void SetParams(const VolumetricScatteringParams& params, int64_t durationMs, uint64_t nowMs);
    const VolumetricScatteringParams& GetShaderParams() const { return m_shaderParams; }

    // The view's matrices and depth parameters, its targets at its
    // viewport's size and the programs for its shadow quality.
    void Update(EffectManager& effects, const SceneViewData& view);
    // Draws the fog of the view copied into GetResolvedRT() onto
    // `destination` over `viewport`.
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Viewport& viewport,
                graphicutils::RenderToTextureHelper& helper);
    const shared_ptr<render::RenderTargets>& GetResolvedRT() const { return m_resolvedRT; }
    const shared_ptr<render::RenderTargets>& GetHalfResDepthRT() const { return m_halfResDepthRT; }
    const shared_ptr<render::RenderTargets>& GetHalfResVolumetricsRT1() const { return m_halfResVolumetricsRT1; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    bool OnQualityChange(GraphicsQuality quality) override;

    bool CreateShaders();
    void DestroyShaders();
    bool CreateRenderTargets(const render::Texture::Desc& colour, const render::Texture::Desc& depth, uint32_t width,
                             uint32_t height);
    void DestroyRenderTargets();
    // Replaces the dither texture only when the new one was made.
    bool SetDitherTexture(const uint8_t* bytes, uint32_t width, uint32_t height);
    bool CreateBayesianDitherTexture();
    // The 128 x 128 blue-noise table in place of the ordered dither.
    bool CreateBlueNoiseDitherTexture();
    // The ground-fog noise is compiled out of the march: nothing to make.
    bool CreateNoiseTexture() { return true; }

    // The "Volumetrics" panel and the flagged targets stacked from the top
    // of the viewport.
    // The module's controls as a group on the page "Effects".
    void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) override;
    void InitialiseTweakVars(tweak::Container& group, EffectManager& effects);
    void RenderDebug(const render::Viewport& viewport) const override;

    void SetHalfResolution(bool on) { m_halfResolution = on; }
    bool GetHalfResolution() const { return m_halfResolution; }
    void SetBilateralBlur(bool on) { m_bilateralBlur = on; }
    void SetSampleCount(int count) { m_sampleCount = count; }
    int GetDitherSize() const { return m_ditherSize; }
    int GetShadowQuality() const { return m_shadowQuality; }
    const math::Vector4T<float>& GetDepthLinearisation() const { return m_zBufferParams; }

    // (1 - g^2, 1 + g^2, 2g, pi/4): the Mie phase's terms.
    static math::Vector4T<float> PackMieGParams(float g);

private:
    void UpdateParams(const EffectManager& effects);
    void SetSharedShaderConstants(render::ShaderProgram& program) const;
    void SetSunConstants(render::DrawCallState& state, render::RenderContext& context,
                         render::ShaderProgram& program) const;

    MW7Core& m_core;
    bool m_showDitherTexture = false;
    bool m_showDepthTarget = false;
    bool m_showHalfResDepthTarget = false;
    bool m_showRayMarchTarget1 = false;
    bool m_showRayMarchTarget2 = false;
    int m_sampleCount = 32;
    bool m_bilateralBlur = true;
    bool m_halfResolution = true;
    int m_ditherSize = BAYER_DITHER_SIZE;
    math::Matrix44T<float> m_viewMatrix;
    math::Matrix44T<float> m_invViewProjMatrix;
    math::Vector4T<float> m_zBufferParams;
    math::Vector3T<float> m_cameraPosition;
    std::unique_ptr<render::ShaderProgram> m_rayMarchProgram;
    std::unique_ptr<render::ShaderProgram> m_bilateralBlurProgram;
    std::unique_ptr<render::ShaderProgram> m_bilateralUpsampleProgram;
    bool m_multisampledDepth = false;
    bool m_constBuffersBound = false;
    shared_ptr<render::RenderTargets> m_resolvedRT;
    shared_ptr<render::RenderTargets> m_halfResDepthRT;
    shared_ptr<render::RenderTargets> m_halfResVolumetricsRT1;
    shared_ptr<render::RenderTargets> m_halfResVolumetricsRT2;
    shared_ptr<render::Texture2D> m_ditherTexture;
    // What scene shaders read as the volumetrics' result: nothing in front
    // and the scene wholly behind (0, 0, 0, 1). The effect applies its
    // result itself, after the scene, so the scene's own reading must
    // change nothing; unbound, that sampler reads whatever texture unit it
    // defaults to.
    shared_ptr<render::Texture2D> m_neutralResultTexture;
    int m_shadowQuality = -1;
    // Density, in- and out-scattering, sky box multiplier, exaggeration,
    // the two Gs and the edge sharpness.
    math::Transitionable<float> m_params[8];
    math::Transitionable<math::Vector3T<float>> m_litFogColour;
    math::Transitionable<math::Vector3T<float>> m_unlitFogColour;
    VolumetricScatteringParams m_shaderParams;
    math::Vector3T<float> m_litColour;
    math::Vector3T<float> m_unlitColour;
    postprocess::DepthDownSamplerFilter m_depthDownSampler;
};

}  // namespace tvk::graphics
