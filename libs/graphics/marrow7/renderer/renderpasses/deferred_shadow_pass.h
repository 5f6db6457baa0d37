#pragma once
// Resolves the sun's cascaded shadows into the screen-space shadow buffer
// from the G-buffer: one full-screen quad whose pixels read the scene depth
// and normal and look the shadow up once, so that the lit passes read one
// texel of the buffer instead of filtering the atlas themselves.
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/renderer/renderpasses/fullscreen_quad_pass.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class DeferredShadowPass final : public FullscreenQuadPass {
public:
    DeferredShadowPass();
    ~DeferredShadowPass() override;

    void SetGBufferRT(const shared_ptr<render::RenderTargets>& target) { m_GBufferRT = target; }
    void SetShadowBufferRT(const shared_ptr<render::RenderTargets>& target) { m_ShadowBufferRT = target; }

    // False without a shadow buffer; else the shadow buffer's whole size.
    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    // Both targets must have been handed over.
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void DestroyRenderingResources() override;

    // What Render gives the shader, from the view and the sun.
    struct Constants {
        math::Matrix44T<float> m_sceneInvView;
        math::Matrix44T<float> m_sceneInvProjSunlightView;
        math::Vector3T<float> m_invViewSpaceSunDirection;
    };
    static Constants BuildConstants(const math::Matrix44T<float>& view, const math::Matrix44T<float>& viewProjection,
                                    const math::Matrix44T<float>& sunlightView,
                                    const math::Vector3T<float>& sunDirection);
    const EffectList& GetEffectList() const { return m_effectList; }

private:
    void SetShaderConstants(render::ShaderProgram& program, const Constants& constants) const;

    EffectList m_effectList;
    shared_ptr<render::RenderTargets> m_GBufferRT;
    shared_ptr<render::RenderTargets> m_ShadowBufferRT;
    render::InputAssemblerState m_inputAssemblerState;
};

}  // namespace tvk::graphics
