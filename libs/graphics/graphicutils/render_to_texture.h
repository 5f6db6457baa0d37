#pragma once
// Drawing a texture into a render-target set with the primitive programs:
// the one-shot RenderToTexture (a temporary indexed quad) and the reusable
// RenderToTextureHelper, which keeps three screen quads in device buffers
// (positions only, positions with texture coordinates, and those with a
// white vertex colour) and copies colour, depth or a cube face through
// them. The primitive shader family must exist. Render thread only.
#include <cstdint>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {
class SamplerState;
class ShaderProgram;
}  // namespace tvk::render

namespace tvk::graphicutils {

// Clears the destination (colour to transparent black, and its depth when
// it has one) and draws the source over its first colour target: a 2-D
// target through the textured colour program, a cube-map target's face
// `cubeFace` (0 to 5) through the cube program.
void RenderToTexture(const render::RenderTargets& destination, const render::Texture& source,
                     render::RenderContext& context, const render::DrawCallState& state, int32_t cubeFace);

class RenderToTextureHelper {
public:
    // Creates the quads at once.
    RenderToTextureHelper();
    virtual ~RenderToTextureHelper();
    RenderToTextureHelper(const RenderToTextureHelper&) = delete;
    RenderToTextureHelper& operator=(const RenderToTextureHelper&) = delete;

    virtual bool CreateRenderingResources();
    virtual void DestroyRenderingResources();

    // Copies the source over `viewport` of the destination (the whole first
    // colour target when null). Into a 2-D target a depth source copies its
    // depth when the destination has a depth texture, otherwise colour is
    // copied with depth testing off; into a cube-map target face `cubeFace`.
    void RenderTextureToQuad(render::RenderContext& context, const render::DrawCallState& state,
                             const render::RenderTargets* destination, const render::Texture* source,
                             const render::SamplerState* sampler, const render::Viewport* viewport,
                             int32_t cubeFace = 0) const;
    // The caller's program reads the source from `variable`; no matrices
    // are set.
    void RenderTextureToQuad(render::RenderContext& context, const render::DrawCallState& state,
                             const render::RenderTargets* destination, const render::Texture* source,
                             const render::SamplerState* sampler, const render::Viewport* viewport,
                             render::ShaderProgram& program, const HashedString& variable) const;
    // Copies the source's colour with every fragment at window depth
    // `depth`, clamped to 0..1.
    void RenderTextureToQuadDepth(render::RenderContext& context, const render::DrawCallState& state,
                                  const render::RenderTargets* destination, const render::Texture* source, float depth,
                                  const render::Viewport* viewport) const;

    // The strip of four vertices with the caller's state.
    void RenderQuad(render::RenderContext& context, render::DrawCallState& state) const;
    // The textured quad bound as the context's vertex buffer, then the strip.
    void RenderQuad(render::RenderContext& context) const;

    bool IsCreated() const { return m_quadUV.IsCreated(); }
    const render::VertexBuffer& GetPositionQuad() const { return m_quadPos; }
    const render::VertexBuffer& GetTexturedQuad() const { return m_quadUV; }
    const render::VertexBuffer& GetColouredTexturedQuad() const { return m_quadUVCol; }

private:
    void Draw(render::RenderContext& context, render::DrawCallState& state, render::ShaderProgram& program,
              const render::VertexBuffer& quad) const;

    render::VertexBuffer m_quadPos;
    render::VertexBuffer m_quadUV;
    render::VertexBuffer m_quadUVCol;
};

}  // namespace tvk::graphicutils
