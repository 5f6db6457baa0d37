#pragma once
// Screen-space ambient occlusion from the G-buffer into the core's SSAO
// target: Alchemy (mode 1), horizon-based with an optional separable
// geometry-aware blur through a temporary target (mode 2), an external
// renderer (mode 3, which this system does not have) or nothing (mode 0).
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/renderer/renderpasses/fullscreen_quad_pass.h"
#include "hal/render/textures/texture_2d.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
class ShaderProgram;
}  // namespace tvk::render

namespace tvk::graphics {

class SSAOContext;

class SSAOPass final : public FullscreenQuadPass {
public:
    enum Mode : int32_t { MODE_OFF = 0, MODE_ALCHEMY = 1, MODE_HBAO = 2, MODE_HBAO_PLUS = 3 };
    static constexpr const char* m_SSAOModeNiceNames[4] = {"Off", "Alchemy", "HBAO", "HBAO+"};
    static inline int32_t m_SSAOMode = MODE_ALCHEMY;

    SSAOPass();
    ~SSAOPass() override;

    void SetGBufferRT(const shared_ptr<render::RenderTargets>& gBuffer) { m_GBufferRT = gBuffer; }
    const shared_ptr<render::RenderTargets>& GetGBufferRT() const { return m_GBufferRT; }
    void SetSSSAORT(const shared_ptr<render::RenderTargets>& target) { m_SSAORT = target; }
    void SetSSAOContext(SSAOContext* context) { m_SSAOContext = context; }

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void CreateRenderingResources() override;
    void DestroyRenderingResources() override;

    // No occlusion anywhere: the SSAO target cleared to white.
    void ClearSSAORT(MW7Core& core);
    void SetSharedState(render::DrawCallState& state, render::RenderContext& context, render::ShaderProgram& program,
                        const SceneViewData& view);

    const EffectList& GetEffectList() const { return m_effectList; }
    const render::Texture2D& GetNoiseTexture() const { return m_noiseTexture; }
    const render::Texture2D& GetRotationTexture() const { return m_rotationTexture; }

private:
    SSAOContext* m_SSAOContext = nullptr;
    shared_ptr<render::RenderTargets> m_GBufferRT;
    shared_ptr<render::RenderTargets> m_SSAORT;
    render::Texture2D m_noiseTexture{"SSAONoise"};
    render::Texture2D m_rotationTexture{"SSAORotation"};
    EffectList m_effectList;
    render::InputAssemblerState m_inputAssemblerState;
    render::InputAssemblerState m_blurInputAssemblerState;
};

}  // namespace tvk::graphics
