/*
 * Holds the shared plumbing for passes that draw a single screen-covering quad. The constructor
 * registers the vertex layout and builds the quad, and the destructor undoes both. For a draw, a
 * pass calls QuadBeginRender to set the fixed states, then PrepareQuadShader to add the program
 * and the vertex stream, then QuadEndRender to issue the quad with whatever the state holds by
 * then.
 */
#include "graphics/marrow7/renderer/renderpasses/fullscreen_quad_pass.h"

#include <iterator>

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::graphics {

FullscreenQuadPass::FullscreenQuadPass(RenderPassType type) : RenderPass(type) {
    // Virtual dispatch does not reach derived classes during construction, so an override in a
    // derived pass has to be called from that pass's own constructor.
    FullscreenQuadPass::CreateRenderingResources();
}

FullscreenQuadPass::~FullscreenQuadPass() { FullscreenQuadPass::DestroyRenderingResources(); }

void FullscreenQuadPass::CreateRenderingResources() {
    // A declaration with streams already exists and is registered, so a second call skips this
    // block and does not register it twice.
    if (m_vertexDecl.GetNumVertexStreams() == 0) {
        const render::VertexElementDesc elements[] = {(*SV_A_VERTEX_POSITION_FLOAT3).GetVertexElementDesc(0),
                                                      (*SV_A_TEXTURE_UV_FLOAT2).GetVertexElementDesc(0)};
        m_vertexDecl.Create(elements, std::size(elements));
        // Three floats for position and two for texture coordinates give 12 + 8 = 20 bytes, which
        // must match the struct the quad is filled from.
        TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(0) == sizeof(PrimVertPosUV),
                       "m_vertexDecl.GetVertexStride() == sizeof(PrimVertPosUV)");
        if (render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr()) {
            declarations->Register(&m_vertexDecl);
        }
    }
    m_renderToTexture.CreateRenderingResources();
}

void FullscreenQuadPass::DestroyRenderingResources() {
    m_renderToTexture.DestroyRenderingResources();
    // No streams means nothing was registered, so a repeated destroy stops here.
    if (m_vertexDecl.GetNumVertexStreams() == 0) return;
    if (render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr()) {
        // The manager was given the address of this member, so it has to let go before the
        // declaration is destroyed.
        declarations->Unregister(&m_vertexDecl);
    }
    m_vertexDecl.Destroy();
}

void FullscreenQuadPass::QuadBeginRender(render::DrawCallState& state, render::RenderContext&, const SceneViewData&) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    pipeline.SetBlendState(&states.m_OpaqueBlendState);
    pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
}

void FullscreenQuadPass::SetQuadStream(render::InputAssemblerState& input) const {
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
    input.SetVertexStreamData(&m_vertexDecl, &m_renderToTexture.GetTexturedQuad());
}

Shader* FullscreenQuadPass::PrepareQuadShader(MW7Core& core, render::DrawCallState& state, EffectManager& effects,
                                              ShaderType type, const EffectList& list,
                                              render::InputAssemblerState& input) {
    // On either null return the state is left untouched, so the caller must skip the draw.
    // PreRender comes before the readiness test, so a shader that is not ready still gets that
    // call on each attempt. On success the state keeps a pointer to `input`, which therefore has
    // to outlive the draw.
    shared_ptr<Shader>& shader =
        core.GetShaderManager().GetShader(type, effects, list, &m_vertexDecl, 0, int(GetRenderPassType()));
    if (!shader) return nullptr;
    shader->PreRender(effects);
    if (!shader->IsReady()) return nullptr;
    state.GetRenderPipelineState().SetShaderProgram(&shader->GetProgram());
    SetQuadStream(input);
    state.SetInputAssemblerState(&input);
    return shader.get();
}

void FullscreenQuadPass::QuadEndRender(render::DrawCallState& state, render::RenderContext& context) {
    m_renderToTexture.RenderQuad(context, state);
}

}  // namespace tvk::graphics
