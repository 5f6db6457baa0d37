#pragma once
// The base of the passes that draw one full-screen quad with an engine
// shader: the quad's vertex layout (position and texture coordinates, 20
// bytes a vertex), its vertex buffer through a render-to-texture helper,
// and an identity projection.
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

class Shader;

class FullscreenQuadPass : public RenderPass {
public:
    // Makes the quad's resources at once.
    explicit FullscreenQuadPass(RenderPassType type);
    ~FullscreenQuadPass() override;

    virtual void CreateRenderingResources();
    virtual void DestroyRenderingResources();

    // Opaque blend, no depth and the default rasteriser on the state.
    void QuadBeginRender(render::DrawCallState& state, render::RenderContext& context, const SceneViewData& view);
    // The quad drawn with the state's program and targets.
    void QuadEndRender(render::DrawCallState& state, render::RenderContext& context);

    const render::VertexDeclaration& GetVertexDeclaration() const { return m_vertexDecl; }
    const math::Matrix44T<float>& GetQuadProjection() const { return m_projection; }
    graphicutils::RenderToTextureHelper& GetRenderToTexture() { return m_renderToTexture; }

protected:
    // The quad's stream, for a pass's own input-assembler state.
    void SetQuadStream(render::InputAssemblerState& input) const;
    // The engine shader of `type` for the quad, ready to draw: its program
    // and the quad's stream (through `input`) go into the state. None while
    // it is still being built.
    Shader* PrepareQuadShader(MW7Core& core, render::DrawCallState& state, EffectManager& effects, ShaderType type,
                              const EffectList& list, render::InputAssemblerState& input);

private:
    render::VertexDeclaration m_vertexDecl;
    graphicutils::RenderToTextureHelper m_renderToTexture;
    math::Matrix44T<float> m_projection;
};

}  // namespace tvk::graphics
