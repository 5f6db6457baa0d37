// The debug UI manager's render back end: the font texture, vertex layout
// and program on the render device, the hand-over of each finished frame
// from the logic thread to the render thread, and the drawing of a frame's
// draw lists over the back buffer.
#include <algorithm>
#include <sstream>
#include <string>

#include "core/assert.h"
#include "debug/debug_ui_manager.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_program_manager.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/textures/texture_2d.h"
#include "logger/logger.h"
#include "math/matrix/matrix44.h"
#include "math/matrix/projection.h"
#include "tvl/string/hashed_string.h"

namespace tvk::debug {

namespace {

// Follows the order and sizes of Vertex: 8 bytes of position, 8 of texture coordinates and 4 of
// colour make its 20. The names must match the attributes in kVertexBody.
const render::VertexElementDesc kVertexElements[] = {
    {0, "aVertexPosition2D", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0},
    {0, "aTextureUV", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0},
    {0, "aVertexColour", render::SHADER_INPUT_FORMAT_UBYTE4, true, render::VERTEX_USAGE_COLOUR, 0},
};

// Positions arrive in pixels. z is a constant 1.0, which lies inside the projection's depth range
// of 0.1 to 5000.
const char* const kVertexBody =
    "uniform mat4 uProjectionMatrix;\n"
    "attribute vec2 aVertexPosition2D;\n"
    "attribute vec2 aTextureUV;\n"
    "attribute vec4 aVertexColour;\n"
    "out vec4 vColour;\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "    vColour = aVertexColour;\n"
    "    vUV = aTextureUV;\n"
    "    gl_Position = uProjectionMatrix * vec4(aVertexPosition2D.xy, 1.0, 1.0);\n"
    "}\n";

// The font atlas is white with the glyph shapes in alpha, so the product takes the vertex colour.
const char* const kPixelBody =
    "in vec4 vColour;\n"
    "in vec2 vUV;\n"
    "uniform sampler2D uDiffuseMap;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(uDiffuseMap, vUV) * vColour;\n"
    "}\n";

const HashedString kProjection("uProjectionMatrix");
const HashedString kDiffuseMap("uDiffuseMap");

// The draw-list pointers and the lists themselves are the record's own.
void TakeLists(ImDrawData& to, ImDrawData& from) {
    // A move: clearing the source leaves one owner, so the lists are freed once. The target's own
    // list pointers are overwritten, so it must hold none.
    to.CmdLists = from.CmdLists;
    to.CmdListsCount = from.CmdListsCount;
    from.CmdLists = nullptr;
    from.CmdListsCount = 0;
}

}  // namespace

bool DebugUIManager::CreateRenderingResources() {
    // The layout comes first because the program is registered with m_vertexDeclaration.
    return CreateFontAndLayout() && CreateShader();
}

bool DebugUIManager::CreateFontAndLayout() {
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.FontGlobalScale = 1.0f;
    ImGui::GetStyle().ScaleAllSizes(1.0f);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    auto texture = make_shared<render::Texture2D>("IMGUI Font");
    render::Texture::Desc desc;
    desc.m_Width = uint32_t(width);
    desc.m_Height = uint32_t(height);
    desc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    desc.m_DataMipLevels = 1;
    render::TextureLevelData level {};
    // The pixels belong to the font atlas and are not freed here. At four bytes each, an atlas 512
    // wide and 64 high has rows of 2048 bytes and 131072 bytes in all.
    level.m_pData = pixels;
    level.m_RowPitch = uint32_t(width) * 4;
    if (pixels == nullptr || !texture->Create(desc, &level, uint32_t(width) * uint32_t(height) * 4)) return false;
    m_fontTexture = texture;
    // Cast to the base class before it becomes an untyped ID, because RenderImDrawData casts the
    // ID back to render::Texture. The ID does not own the texture; m_fontTexture keeps it alive.
    io.Fonts->SetTexID(static_cast<ImTextureID>(static_cast<render::Texture*>(m_fontTexture.get())));
    if (!m_vertexDeclaration.Create(kVertexElements, std::size(kVertexElements))) return false;
    TVK_ASSERT_MSG(m_vertexDeclaration.GetVertexStride(0) == sizeof(Vertex),
                   "m_vertexDeclaration.GetVertexStride() == sizeof(Vertex)");
    return true;
}

bool DebugUIManager::CreateShader() {
    // Start-up and the first draw can both call this. After a failure m_shader stays empty, so the
    // next call tries again.
    if (m_shader) return true;
    using render::PRECISION_HIGH;
    using render::PRECISION_MEDIUM;
    const render::ShaderPrecisionProfile vertexPrecision {
        {PRECISION_HIGH, PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM}};
    const render::ShaderPrecisionProfile pixelPrecision {
        {PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM}};
    render::VertexShaderSourceStream vertex(vertexPrecision);
    vertex << kVertexBody;
    render::PixelShaderSourceStream pixel(pixelPrecision);
    pixel << kPixelBody;
    const std::string vertexText = vertex.str(), pixelText = pixel.str();
    m_shader = render::ShaderProgramManager::Instance().RegisterFromSourceString(
        vertexText.c_str(), pixelText.c_str(), &m_vertexDeclaration, 1);
    if (m_shader) LOG_DEBUG("Debug UI program created");
    return bool(m_shader);
}

// Undoes the allocations of DeferToRenderThread: each cloned list, then the pointer array. A null
// array means that no frame is held.
void DebugUIManager::FreeLists(ImDrawList** lists, int count) {
    if (lists == nullptr) return;
    for (int i = 0; i < count; ++i) IM_DELETE(lists[i]);
    IM_FREE(lists);
}

// Frames go from pending to render to retired. With a Render after each hand-over, A and then B
// leave B drawn and A retired; handing over C then frees A here, on the thread that cloned it.
void DebugUIManager::DeferToRenderThread(ImDrawData* drawData) {
    // A shallow copy: the display size and the count carry over, but the list pointers still
    // belong to Dear ImGui and are replaced by clones.
    ImDrawData copy = *drawData;
    copy.CmdLists = nullptr;
    if (drawData->CmdListsCount > 0) {
        copy.CmdLists = static_cast<ImDrawList**>(IM_ALLOC(sizeof(ImDrawList*) * size_t(drawData->CmdListsCount)));
        for (int i = 0; i < drawData->CmdListsCount; ++i) copy.CmdLists[i] = drawData->CmdLists[i]->CloneOutput();
    } else {
        // An empty frame still replaces the one drawn: it has an empty list array.
        copy.CmdLists = static_cast<ImDrawList**>(IM_ALLOC(sizeof(ImDrawList*)));
        copy.CmdListsCount = 0;
    }
    ImDrawData toFree;
    toFree.Clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A frame the render thread never took.
        if (m_pendingDrawData.CmdLists != nullptr) TakeLists(toFree, m_pendingDrawData);
        m_pendingDrawData = copy;
        // Retired and pending lists are not held together: Render retires a frame only as it
        // empties pending, and this method empties the retired record whenever it fills pending.
        // So toFree holds nothing yet when there is a retired frame to take.
        if (m_retiredDrawData.CmdLists != nullptr) {
            TVK_ASSERT_MSG(toFree.CmdLists == nullptr, "toFree.CmdLists == nullptr");
            FreeLists(toFree.CmdLists, toFree.CmdListsCount);
            toFree.Clear();
            TakeLists(toFree, m_retiredDrawData);
        }
    }
    // Freed after the lock is released, so that the render thread does not wait for it.
    FreeLists(toFree.CmdLists, toFree.CmdListsCount);
}

void DebugUIManager::Render(render::RenderContext* context, int width, int height) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pendingDrawData.CmdLists != nullptr) {
            // What the last swap retired was freed by the hand-over since.
            if (m_retiredDrawData.CmdLists == nullptr) {
                TakeLists(m_retiredDrawData, m_renderDrawData);
            } else {
                FreeLists(m_renderDrawData.CmdLists, m_renderDrawData.CmdListsCount);
            }
            // Takes over the list pointers; clearing the pending ones below leaves a single owner
            // and marks the frame as taken.
            m_renderDrawData = m_pendingDrawData;
            m_pendingDrawData.CmdLists = nullptr;
            m_pendingDrawData.CmdListsCount = 0;
        }
    }
    // Drawn without the lock, so the logic thread can hand over another frame meanwhile; it does
    // not touch the render record's lists. When no new frame came, the last one is drawn again.
    if (m_renderDrawData.CmdLists != nullptr) RenderImDrawData(context, width, height, &m_renderDrawData);
}

int DebugUIManager::GetPendingListCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // -1 means that no frame is held, 0 that an empty one is.
    return m_pendingDrawData.CmdLists != nullptr ? m_pendingDrawData.CmdListsCount : -1;
}

int DebugUIManager::GetRenderListCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_renderDrawData.CmdLists != nullptr ? m_renderDrawData.CmdListsCount : -1;
}

bool DebugUIManager::HasRetiredFrame() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_retiredDrawData.CmdLists != nullptr;
}

void DebugUIManager::RenderImDrawData(render::RenderContext* context, int width, int height, ImDrawData* drawData) {
    TVK_ASSERT_MSG(m_fontTexture != nullptr, "m_fontTexture");
    // Reset before the early returns, so a call that draws nothing does not leave the last frame's
    // counts.
    m_renderRecord = RenderRecord();
    if (context == nullptr || !m_fontTexture) return;
    // A client that starts without the program (it compiles after the first
    // frame) makes it here when a window is drawn before then.
    if (!m_shader) {
        bool anything = false;
        for (int n = 0; n < drawData->CmdListsCount; ++n)
            anything = anything || drawData->CmdLists[n]->IdxBuffer.Size > 0;
        if (!anything || !CreateShader()) return;
    }
    m_vertexBuffer.RotateBuffers();
    m_indexBuffer.RotateBuffers();
    math::Matrix44T<float> projection;
    // Dear ImGui counts y downwards from the top, so height is passed ahead of 0 to turn the axis
    // over.
    math::Matrix44OrthographicLH(projection, 0.0f, float(width), float(height), 0.0f, 0.1f, 5000.0f,
                                 math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    render::ShaderProgram& program = *m_shader;
    if (!program.IsReady()) return;
    const int32_t samplerIndex = program.GetConstIndex(kDiffuseMap);
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        const ImDrawList* list = drawData->CmdLists[n];
        if (list->VtxBuffer.Size == 0 || list->IdxBuffer.Size == 0) continue;
        // The buffers serve one list at a time: its commands are issued before the next list is
        // uploaded. A list whose upload fails is left out, as its indices would not match the
        // buffers' contents.
        if (!m_vertexBuffer.Update(0, uint32_t(list->VtxBuffer.Size) * uint32_t(sizeof(ImDrawVert)),
                                   list->VtxBuffer.Data) ||
            !m_indexBuffer.Update(0, uint32_t(list->IdxBuffer.Size) * uint32_t(sizeof(ImDrawIdx)),
                                  list->IdxBuffer.Data))
            continue;
        render::DrawCallState state;
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        // Windows overlap by drawing order, so depth is off and later triangles blend over earlier
        // ones.
        pipeline.SetBlendState(&states.m_AlphaBlendState);
        pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
        pipeline.SetRasteriserState(&states.m_CullNoneRasteriserState);
        pipeline.SetShaderProgram(&program);
        render::OutputMergerState& output = state.GetOutputMergerState();
        render::Viewport viewport;
        viewport.m_Width = width;
        viewport.m_Height = height;
        output.SetViewports(&viewport, 1);
        output.SetRenderTargets(context->GetBackBuffer());
        render::InputAssemblerState& input = state.GetInputAssemblerState();
        input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
        input.SetVertexStreamData(&m_vertexDeclaration, &m_vertexBuffer.CurrentBuffer());
        input.SetIndexBuffer(&m_indexBuffer.CurrentBuffer());
        program.SetShaderConstMatrix4(kProjection, 1, &projection);
        for (const ImDrawCmd& command : list->CmdBuffer) {
            // This also passes over callback commands, which carry no elements; callbacks are not
            // run here.
            if (command.ElemCount == 0) continue;
            const ImVec4& clip = command.ClipRect;
            // Written as negations so that a NaN edge counts as empty too, before the conversions
            // to int below.
            if (!(clip.z > clip.x) || !(clip.w > clip.y)) {
                ++m_renderRecord.skippedCommands;
                continue;
            }
            // A copy for each command, so its scissor and texture do not carry over to the next.
            render::DrawCallState draw = state;
            // The clip holds left, top, right and bottom edges; the scissor takes a corner, with y
            // counted from the bottom, and a size. In an 800 by 600 frame, (10, 20, 110, 70) gives
            // x 10, y 600 - 70 = 530, width 100 and height 50. Clamping comes before the cast to
            // unsigned, which would turn a negative value into a huge one.
            const math::Rect<unsigned int> scissor(
                unsigned(std::clamp(int(clip.x), 0, width)), unsigned(std::clamp(int(float(height) - clip.w), 0, height)),
                unsigned(std::clamp(int(clip.z - clip.x), 0, width)), unsigned(std::clamp(int(clip.w - clip.y), 0, height)));
            draw.GetOutputMergerState().SetScissorRects(&scissor, 1);
            const render::Texture* texture = static_cast<const render::Texture*>(command.TextureId);
            draw.GetRenderPipelineState().SetPSTextureSamplerPair(0, texture, samplerIndex, nullptr, false);
            // The command's VtxOffset is not passed on, so the context must not be given the
            // RendererHasVtxOffset flag.
            context->DrawIndexedPrimitives(draw, render::PRIMITIVE_TRIANGLES, command.ElemCount, command.IdxOffset);
            ++m_renderRecord.drawCalls;
            m_renderRecord.lastTexture = texture;
            m_renderRecord.lastSamplerIndex = samplerIndex;
            m_renderRecord.lastScissor = scissor;
        }
    }
}

}  // namespace tvk::debug
