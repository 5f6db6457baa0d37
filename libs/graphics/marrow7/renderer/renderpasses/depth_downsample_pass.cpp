#include "graphics/marrow7/renderer/renderpasses/depth_downsample_pass.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "math/geometry/rect.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

DepthDownsamplePass::DepthDownsamplePass() : FullscreenQuadPass(RenderPassType::DEPTH_DOWNSAMPLE) {
    m_effectList.Set(MSAA, false);
    m_effectList.Add(VIEWPORTLOOKUPSCALE);
    render::BlendStateDesc desc;
    render::RenderTargetBlendDesc& target = desc.m_RenderTargetBlend[0];
    target.m_BlendEnable = true;
    target.m_SrcBlend = render::BLEND_FACTOR_ONE;
    target.m_DestBlend = render::BLEND_FACTOR_ONE;
    target.m_BlendOp = render::BLEND_OP_MIN;
    target.m_SrcBlendAlpha = render::BLEND_FACTOR_ONE;
    target.m_DestBlendAlpha = render::BLEND_FACTOR_ONE;
    target.m_BlendOpAlpha = render::BLEND_OP_MIN;
    m_blendState.Create(desc);
}

DepthDownsamplePass::~DepthDownsamplePass() { DepthDownsamplePass::DestroyRenderingResources(); }

ShaderType DepthDownsamplePass::ChooseShaderType(render::Format destinationFormat) {
    return destinationFormat == render::FORMAT_R32_FLOAT || destinationFormat == render::FORMAT_R16_FLOAT
               ? SHADER_TYPE_DEPTH_DOWNSAMPLE
               : SHADER_TYPE_DEPTH_DOWNSAMPLE_PACKED;
}

void DepthDownsamplePass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                                 const SceneViewData& view, DrawableQueue&) {
    if (m_depthTexture == nullptr) return;
    TVK_ASSERT_MSG(stateIn.HasOutputMergerState() && stateIn.GetOutputMergerState().GetRenderTargets() &&
                       !stateIn.GetOutputMergerState().GetViewports().empty(),
                   "drawCallState.GetOutputMergerState().GetRenderTargets() && "
                   "!drawCallState.GetOutputMergerState().GetViewports().empty()");
    if (!stateIn.HasOutputMergerState() || stateIn.GetOutputMergerState().GetRenderTargets() == nullptr) return;
    const render::RenderTargets* destination = stateIn.GetOutputMergerState().GetRenderTargets();
    if (destination->GetColourTargetTextures().empty()) return;
    const render::Texture* colour = destination->GetColourTargetTextures()[0];
    render::RenderContext& context = MW7Core::GetRenderContext();

    render::DrawCallState state = stateIn;
    QuadBeginRender(state, context, view);
    if (m_combineWithPrevious) {
        state.GetRenderPipelineState().SetBlendState(&m_blendState);
    } else {
        const math::Vector4T<float> transparent(0.0f, 0.0f, 0.0f, 0.0f);
        state.GetOutputMergerState().SetClearColours(&transparent, 1);
        state.GetOutputMergerState().SetClearFlags(render::OutputMergerState::CLEAR_COLOUR);
    }
    m_effectList.Set(MSAA, m_depthTexture->GetDesc().m_SampleCount >= 2);

    ViewportLookupScale& lookup = effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE);
    const ViewportLookupScale::Data saved = lookup.GetData();
    const render::Texture::Desc& source = m_depthTexture->GetDesc();
    if (!view.GetRenderTargetViewports().empty()) {
        lookup.SetViewportLookupScale(view.GetRenderTargetViewports()[0],
                                      math::Vector2T<float>(float(source.m_Width), float(source.m_Height)));
    }

    if (Shader* shader = PrepareQuadShader(core, state, effects, ChooseShaderType(colour->GetDesc().m_Format),
                                           m_effectList, m_inputAssemblerState)) {
        render::ShaderProgram& program = shader->GetProgram();
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        effects.SetShaderConstants(state, context, *shader, m_effectList);
        lookup.SetShaderConstants(state, program);
        static const HashedString texelSize("uTexelSize");
        static const HashedString depthTexture("uDepthTexture");
        const render::Texture::Desc& target = colour->GetDesc();
        program.SetShaderConstFloat2(texelSize, 1.0f / float(target.m_Width), 1.0f / float(target.m_Height));
        pipeline.SetPSTextureSamplerPair(0, m_depthTexture, program.GetUniformLocationIndex(depthTexture),
                                         &render::BuiltinStates::Instance().m_PointClampSamplerState, false);
        QuadEndRender(state, context);
        state.SetInputAssemblerState(nullptr);
    }
    if (OcclusionManager::m_ShowDownsampledGPUDepthBuffer) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddImage2D(colour, math::Rect<float>(0.6f, 0.6f, 0.4f, 0.4f), math::Vector2T<float>(0.0f, 0.0f),
                                  math::Vector2T<float>(1.0f, 1.0f), false, false, false, DebugDataBasic());
        }
    }
    lookup.SetData(saved);
}

void DepthDownsamplePass::DestroyRenderingResources() {
    FullscreenQuadPass::DestroyRenderingResources();
    m_depthTexture = nullptr;
    m_inputAssemblerState.Destroy();
}

}  // namespace tvk::graphics
