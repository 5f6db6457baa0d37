#pragma once
// The classic path's part of the render thread: its programs, the colour
// table and texture atlas the classic triangles sample, the quad, and the
// depth-stencil states of its drawing modes. With anti-aliasing (a sample
// count above 1) the frame is drawn into multisampled colour and depth
// buffers of the back buffer's size and resolved into the back buffer. The
// triangle lists themselves (transform, sort, vertex buffers, sections) are
// not built yet: the classic paint clears the frame, to the sky colour when
// the sky is shown.
#include <cstdint>
#include <memory>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_render_buffer.h"
#include "quellmark/quellrendercore/render_thread_common.h"

namespace tvk::render {
class RenderContext;
class RenderTargets;
}  // namespace tvk::render

namespace tvk::quellmark {

class QuellRenderCore_RenderThread_JavaStyle : public virtual QuellRenderCore_RenderThread_Common {
public:
    // The drawing modes of the classic triangles, each with its own
    // depth-stencil state.
    enum class StencilMode : int32_t {
        PLAIN = 0,
        MODEL_DECORATED = 1,
        MODEL_OUTLINE_ONLY = 2,
        TINT_QUAD = 3,
        OUTLINE = 4,
        UISCENE_TRANSFORM = 5,
    };
    static constexpr int DEPTH_STENCIL_MODES = 5;

    static constexpr unsigned COLTAB_WIDTH = 128;
    static constexpr unsigned COLTAB_HEIGHT = 512;
    static constexpr unsigned ATLAS_SIZE = 2048;
    static constexpr unsigned ATLAS_CELL = 128;
    static constexpr int MAX_ATLAS_TEXTURES = 255;
    static constexpr float NEAR_PLANE = 75.0f;
    static constexpr float FAR_PLANE = 10000.0f;

    QuellRenderCore_RenderThread_JavaStyle();
    virtual ~QuellRenderCore_RenderThread_JavaStyle();

    static QuellRenderCore_RenderThread_JavaStyle& Instance();

    // The whole colour table: 65536 texels of 4 bytes.
    void UploadColTab(const uint8_t* data);
    // A 128 x 128 image into atlas cell index + 1; cell 0 stays white for
    // untextured faces. An index outside 0 to 254 has no cell.
    void UploadTexture(int index, const uint8_t* data);

    void SetDepthBufferEnabled(bool enabled) { SetupDepthStencils(enabled); }
    bool IsDepthBufferEnabled() const { return m_depthBufferMode == 1; }
    const render::DepthStencilState& GetDepthStencilState(StencilMode mode) const {
        return m_depthStencilStates[static_cast<int>(mode)];
    }
    bool ShouldUseRenderTargets() const { return m_sampleCount > 1; }
    bool GetUseRenderTargets() const { return m_useRenderTargets; }

    void PaintJavaStyle(render::RenderContext& context);

    // The multisampled colour buffer; null without render targets.
    const render::TextureRenderBuffer* GetColourRenderBuffer() const { return m_colourRenderBuffer.get(); }
    const render::Texture2D& GetColourTableTexture() const { return m_colourTable; }
    const render::Texture2D& GetTextureAtlas() const { return m_textureAtlas; }
    render::ShaderProgram& GetQuadProgram() { return m_quadProgram; }
    render::ShaderProgram& GetTriangleProgram() { return m_triangleProgram; }
    render::ShaderProgram& GetTintedTriangleProgram() { return m_tintedTriangleProgram; }

protected:
    bool CreateJavaStyleResources();
    void DestroyJavaStyleResources();
    // Rebuilds the five states only when the depth mode changes.
    void SetupDepthStencils(bool depthBuffer);
    void UpdateUseRenderTargets() { m_useRenderTargets = ShouldUseRenderTargets(); }
    // Whether the render targets exist at this size and the current sample
    // count.
    bool RenderTargetsMatch(unsigned width, unsigned height) const;
    // (Re)makes the colour buffer (`colourFormat`), the depth-stencil buffer
    // and the render targets over them; false when one cannot be made.
    bool CreateRenderTargets(unsigned width, unsigned height, render::Format colourFormat);
    void ReleaseRenderTargets();

private:
    bool m_useRenderTargets = false;
    std::unique_ptr<render::TextureRenderBuffer> m_colourRenderBuffer;
    std::unique_ptr<render::TextureRenderBuffer> m_depthRenderBuffer;
    shared_ptr<render::RenderTargets> m_renderTargets;
    render::Texture2D m_colourTable{"ColTab"};
    render::Texture2D m_textureAtlas{"TextureAtlas"};
    render::VertexBuffer m_quadVertexBuffer;
    render::ShaderProgram m_quadProgram{"Quad"};
    render::ShaderProgram m_triangleProgram{"Triangle"};
    render::ShaderProgram m_tintedTriangleProgram{"TintedTriangle"};
    render::DepthStencilState m_depthStencilStates[DEPTH_STENCIL_MODES];
    // -1 before the first set-up, else 1 with a depth buffer and 0 without.
    int m_depthBufferMode = -1;
};

}  // namespace tvk::quellmark
