#pragma once
// The classic path's part of the render thread: its programs, the texture
// atlas the classic triangles sample (the texture cells, and the colour table
// in the rows below them, so that a pixel takes one fetch), the quad, and the
// depth-stencil states of its drawing modes. With anti-aliasing (a sample
// count above 1) the frame is drawn into multisampled colour and depth
// buffers of the back buffer's size and resolved into the back buffer.
//
// Each 3-D frame the draw list of the render state is written into vertex
// buffers of 2 MiB: triangles as they came, uploaded models transformed,
// bucket-sorted and written with their outline and tint quad. The frame's
// draws are a list of sections (a mode, a buffer, a vertex count, the scene
// settings or tint); buffers and sections alternate between two slots, so
// the GPU may still read the previous frame's while the next is written.
//
// The scene is a painter's list: where two faces overlap, the later one
// shows. While the client's depth buffer is off, each face's depth is its
// place in the list (a later face nearer), so the opaque draws go first,
// last to first, with the depth test and without blending, and hidden
// pixels are never shaded; the see-through and stencil draws follow in the
// list's order, tested against them. Each pixel ends as the list's order
// paints it.
#include <cstdint>
#include <memory>
#include <vector>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/queries/query.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_render_buffer.h"
#include "math/vector/vector3.h"
#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/quellrendercore/render_thread_common.h"
#include "quellmark/quellrendercore/vbo_mapper.h"
#include "tvl/containers/round_robin.h"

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
    // The atlas texture: the cells' 2048 rows, then the colour table's 512
    // (its 128 columns at the left).
    static constexpr unsigned ATLAS_TEXTURE_HEIGHT = ATLAS_SIZE + COLTAB_HEIGHT;
    static constexpr unsigned ATLAS_CELL = 128;
    static constexpr int MAX_ATLAS_TEXTURES = 255;
    static constexpr float NEAR_PLANE = 75.0f;
    static constexpr float FAR_PLANE = 10000.0f;
    static constexpr uint32_t TRIANGLE_VB_BYTES = 2 * 1024 * 1024;
    static constexpr uint32_t TRIANGLE_VB_VERTICES = TRIANGLE_VB_BYTES / sizeof(TriangleVertexData);
    static constexpr size_t MAX_UPLOADED_MODELS = 32768;
    // The faces a frame may have for their list order to be their depth:
    // 16 steps of a 24-bit depth buffer apart. A larger frame is drawn in the
    // list's order without the depth buffer.
    static constexpr int MAX_ORDERED_FACES = 1 << 20;

    // One draw of the frame.
    struct VertexBufferSection {
        StencilMode m_stencilMode = StencilMode::PLAIN;
        // Which buffer of the frame.
        int32_t m_bufferIndex = 0;
        int32_t m_vertexCount = 0;
        // Whether any face of the draw is see-through (opacity below 255):
        // only those draws blend.
        bool m_blended = true;
        // Used by UISCENE_TRANSFORM.
        UISceneSettings m_settings;
        TintMode m_tint;
    };
    using SectionList = std::vector<VertexBufferSection>;

    QuellRenderCore_RenderThread_JavaStyle();
    virtual ~QuellRenderCore_RenderThread_JavaStyle();

    static QuellRenderCore_RenderThread_JavaStyle& Instance();

    // The whole colour table: 65536 texels of 4 bytes, 128 a row, into the
    // atlas texture's rows from ATLAS_SIZE on.
    void UploadColTab(const uint8_t* data);
    // A 128 x 128 image into atlas cell index + 1; cell 0 stays white for
    // untextured faces. An index outside 0 to 254 has no cell.
    void UploadTexture(int index, const uint8_t* data);

    void SetDepthBufferEnabled(bool enabled) { SetupDepthStencils(enabled); }
    // When opaque draws go front to back by the list order's depth (where
    // the frame allows it at all). The depth test costs more than it spares
    // where faces seldom overlap, so by default a frame in every
    // PROBE_INTERVAL is drawn in the list's order while the fragments its
    // triangles make are counted, and the frames go front to back while the
    // counts (read a few probes late, so the GPU is never waited for) reach
    // FRONT_TO_BACK_FRAGMENTS a pixel of the view.
    enum class FrontToBack { NEVER, WHERE_IT_PAYS, ALWAYS };
    static constexpr unsigned PROBE_INTERVAL = 16;
    static constexpr float FRONT_TO_BACK_FRAGMENTS = 1.5f;
    void SetOpaqueFrontToBack(FrontToBack when) { m_frontToBack = when; }
    // The last probe's count over the view's pixels; 0 before the first.
    float GetFragmentsPerPixel() const { return m_fragmentsPerPixel; }
    // Whether the last DrawTriangles drew its opaque draws front to back.
    bool GetLastFrameFrontToBack() const { return m_lastFrameFrontToBack; }
    const render::DepthStencilState& GetOrderedDepthStencilState(StencilMode mode, bool blended) const {
        return mode == StencilMode::PLAIN && !blended ? m_orderedOpaqueState : m_orderedStates[static_cast<int>(mode)];
    }
    bool IsDepthBufferEnabled() const { return m_depthBufferMode == 1; }
    const render::DepthStencilState& GetDepthStencilState(StencilMode mode) const {
        return m_depthStencilStates[static_cast<int>(mode)];
    }
    bool ShouldUseRenderTargets() const { return m_sampleCount > 1; }
    bool GetUseRenderTargets() const { return m_useRenderTargets; }

    void PaintJavaStyle(render::RenderContext& context);
    // Once a frame: frees and uploads of models are taken over (a frame
    // that does not draw 3-D drops the temporary ones); a 3-D frame writes
    // its draw list into the write slot's buffers and sections.
    void UploadVertexBuffer(bool draw3D);
    // The sections of the read slot, drawn into the render view.
    void DrawTriangles(render::RenderContext& context);
    // Clears the colour targets to the sky colour.
    void DrawSkybox(render::RenderContext& context);
    // The slot just written becomes the one drawn.
    void AdvanceTriangleBuffers();
    // A free buffer, or a new one, appended to the write slot.
    render::VertexBuffer* GetNextWriteVB();

    // -1 keeps a component: 63, 7 and 63. The packed colour's RGB, brightened
    // as the triangle shaders brighten the colour table, as float HSL.
    static math::Vector3T<float> GetBrightnessAdjustedHSL(int8_t hue, int8_t saturation, int8_t lightness);

    UploadedModels& GetVyrUploadedModels() { return m_uploadedModels; }
    const SectionList& GetWriteSections() const { return m_vbSections.GetWrite(); }
    const SectionList& GetReadSections() const { return m_vbSections.GetRead(); }
    const std::vector<render::VertexBuffer*>& GetReadBuffers() const { return m_triangleVBs.GetRead(); }
    size_t GetFreeBufferCount() const { return m_freeTriangleVBs.size(); }
    size_t GetCreatedBufferCount() const { return m_allTriangleVBs.size(); }
    // Sections drawn by the last DrawTriangles (for tests and statistics).
    int GetLastDrawnSectionCount() const { return m_lastDrawnSections; }
    VBOMapper& GetVBOMapper() { return m_vboMapper; }

    // The multisampled colour buffer; null without render targets.
    const render::TextureRenderBuffer* GetColourRenderBuffer() const { return m_colourRenderBuffer.get(); }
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
    // Selects the program and binds the atlas and the colour table to it.
    void SetTriangleShader(render::ShaderProgram& program, render::DrawCallState& state);
    void SetTriangleShaderUniforms(render::ShaderProgram& program);
    // The depth-stencil states of the list order's depth and the rasteriser
    // state that keeps the near and far planes' cut.
    void CreateOrderedStates();
    // Whether this frame's opaque draws can go front to back: the client's
    // depth buffer off, a depth buffer under the target, the faces few
    // enough.
    bool CanDrawFrontToBack(render::RenderContext& context, int faces) const;

    bool m_useRenderTargets = false;
    VBOMapper m_vboMapper;
    std::unique_ptr<render::TextureRenderBuffer> m_colourRenderBuffer;
    std::unique_ptr<render::TextureRenderBuffer> m_depthRenderBuffer;
    shared_ptr<render::RenderTargets> m_renderTargets;
    render::Texture2D m_textureAtlas{"TextureAtlas"};
    render::VertexBuffer m_quadVertexBuffer;
    render::ShaderProgram m_quadProgram{"Quad"};
    render::ShaderProgram m_triangleProgram{"Triangle"};
    render::ShaderProgram m_tintedTriangleProgram{"TintedTriangle"};
    // Every triangle buffer made (they live until the resources go), the
    // buffers of the two frames' slots and the free ones.
    std::vector<std::unique_ptr<render::VertexBuffer>> m_allTriangleVBs;
    RoundRobin<std::vector<render::VertexBuffer*>> m_triangleVBs;
    std::vector<render::VertexBuffer*> m_freeTriangleVBs;
    // The Triangle program reads the colour normalised, the TintedTriangle
    // program as it is stored.
    render::VertexDeclaration m_inputLayout;
    render::VertexDeclaration m_tintedInputLayout;
    UploadedModels m_uploadedModels;
    RoundRobin<SectionList> m_vbSections;
    render::DrawCallState m_triangleDrawState;
    int m_lastDrawnSections = 0;
    render::DepthStencilState m_depthStencilStates[DEPTH_STENCIL_MODES];
    // -1 before the first set-up, else 1 with a depth buffer and 0 without.
    int m_depthBufferMode = -1;
    FrontToBack m_frontToBack;  // WHERE_IT_PAYS, from the constructor
    bool m_lastFrameFrontToBack = false;
    shared_ptr<render::Query> m_fragmentCount;
    unsigned m_framesSinceProbe = PROBE_INTERVAL;
    float m_fragmentsPerPixel = 0.0f;
    render::DepthStencilState m_orderedStates[DEPTH_STENCIL_MODES];
    render::DepthStencilState m_orderedOpaqueState;
    render::RasteriserState m_clippedRasteriserState;
    // A buffer's triangles last to first, each with its corners in their
    // order: the opaque draws' indices.
    render::IndexBuffer m_reversedTriangles;
    // The frame's draws in list order, kept for their capacity.
    struct DrawPlace {
        int section;
        int settings;
        int offset;
        int firstFace;
    };
    std::vector<DrawPlace> m_drawOrder;
};

}  // namespace tvk::quellmark
