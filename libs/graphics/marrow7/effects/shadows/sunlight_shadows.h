#pragma once
// The module of SUNLIGHT_SHADOWS: it owns the sun's cascade manager, made
// with the engine's cascade passes, chooses its configuration by graphics
// quality, and hands shaders the cascade constants (the "SunlightShadows"
// block, or plain uniforms without uniform buffers), the sun's light view
// matrix (the vertex-stage "SunlightViewTransform" block, or
// "uSunlightViewMatrix") and the shadow depth and translucency atlases. A
// shader that also lists DEFERRED_SHADOWS takes its shadow term from the
// shadow buffer instead and gets nothing from here.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "hal/render/buffers/device_buffers.h"
#include "math/easing/transitionable.h"
#include "math/matrix/matrix44.h"

namespace tvk::render {
struct Viewport;
}

namespace tvk::graphics {

class EffectManager;
class MW7Core;

class SunlightShadows final : public ShaderEffect {
public:
    static constexpr int CONST_BUFFER_SLOT = 2;
    static constexpr int VIEW_TRANSFORM_SLOT = 6;
    // The pixel-stage texture resources of the two atlases.
    static constexpr uint32_t SHADOW_MAP_SLOT_ID = 5;
    static constexpr uint32_t TRANSLUCENCY_MAP_SLOT_ID = 6;

    SunlightShadows(MW7Core& core, int constSlot, int viewTransformSlot);
    ~SunlightShadows() override;

    // The atlases' texture units, then the constant buffers.
    bool Initialise() override;
    DirLightCsmManager& GetSunlightCsmManager() { return m_csmManager; }
    const DirLightCsmManager& GetSunlightCsmManager() const { return m_csmManager; }

    // Copies the matrix and uploads it.
    void SetSunlightViewTransform(const math::Matrix44T<float>& transform);
    const math::Matrix44T<float>& GetSunlightViewTransform() const { return m_sunlightViewTransform; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void SetShaderConstantsDirect(render::DrawCallState& state, render::RenderContext& context,
                                  render::ShaderProgram& program) const;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    // The quality's cascade configuration, on a fresh stack, and the
    // manager rebuilt with it.
    bool OnQualityChange(GraphicsQuality quality) override;
    // The atlas of the quality, held back until then.
    bool OnLargeTargetsReleased() override;
    void RenderDebug(const render::Viewport& viewport) const override;
    // The module's controls as a group on the page "Effects".
    void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) override;
    void InitialiseTweakVars(tweak::Container& group, EffectManager& effects);

    // Once a frame after the cascades are drawn: the strength at the frame
    // time, the light view and the cascade constants.
    void Update();
    void UpdateShaderConstants();
    const DirLightCsmManager::ShaderConsts& GetShaderConsts() const { return m_shaderConsts; }

    // A duration below 1 ms jumps.
    void SetSunlightShadowStrength(float strength, int64_t durationMs, uint64_t nowMs);
    // The top of the stack is applied to the manager; the bottom one is
    // never popped.
    void PushConfig(const DirLightCsmManager::Config& config);
    void PopConfig();
    const DirLightCsmManager::Config& GetCurrentConfig() const;

private:
    MW7Core& m_core;
    DirLightCsmManager::ShaderConsts m_shaderConsts{};
    render::ShaderConstBuffer m_constBuffer;
    int m_constBufferSlot;
    std::vector<DirLightCsmManager::Config> m_configStack;
    DirLightCsmManager m_csmManager;
    math::Matrix44T<float> m_sunlightViewTransform;
    int m_shadowMapTextureSlot = -1;
    int m_translucencyMapTextureSlot = -1;
    render::ShaderConstBuffer m_viewTransformBuffer;
    int m_viewTransformBufferSlot;
    math::Transitionable<float> m_sunlightShadowStrength{1.0f};
};

}  // namespace tvk::graphics
