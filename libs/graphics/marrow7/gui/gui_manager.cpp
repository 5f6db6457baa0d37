/*
 * Collects 2D elements into one open batch of vertices and draws it with the state given to Begin.
 * AddElementInner admits a quad through AdmitQuad, which calls StartBatch when kind, texture, mask
 * or blend no longer fit, and then fills the vertices NextQuad hands out. Render chooses the
 * effects, uploads and draws the batch, and empties it through ResetBatchState. Elements must be
 * added between Begin and End, which keep a stack of draw states, and OnEndFrame rotates the
 * buffers afterwards. The projection is managed here too, and small scope objects restore it and
 * the clipping rectangle.
 */
#include "graphics/marrow7/gui/gui_manager.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/create_quad_list.h"
#include "graphics/marrow7/materials/shadereffects/vertex_transforms_2d_effect.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"
#include "logger/logger.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {

namespace {

// The returned state belongs to the BuiltinStates singleton, so callers must not free it. Alpha
// blending also serves a mode outside the listed ones.
const render::BlendState* BlendStateOf(GUIManager::BlendMode mode) {
    render::BuiltinStates& states = render::BuiltinStates::Instance();
    switch (mode) {
        case GUIManager::BLEND_NONE: return &states.m_OpaqueBlendState;
        case GUIManager::BLEND_PREMULTIPLIED_ALPHA: return &states.m_PremultipliedAlphaBlendState;
        case GUIManager::BLEND_ALPHA: break;
    }
    return &states.m_AlphaBlendState;
}

// Uploads a batch of `count` elements of `perElement` vertices each from the
// ring's memory and binds it as the draw's only stream; false when nothing is
// to be drawn (rendering switched off or the upload refused).
template <class V>
bool UploadBatch(internal::VertexSetupRingArray<V>& ring, uint32_t count, uint32_t perElement, uint64_t& uploaded,
                 render::DrawCallState& state) {
    TVK_ASSERT_MSG(count <= ring.m_vertexDataBuffer.size(), "count <= ring.m_vertexDataBuffer.size()");
    // The write position and the batch size advance together, and a mismatch would draw stale or
    // missing vertices. Three quads of four vertices must leave the position at 12.
    TVK_ASSERT_MSG(count * perElement == ring.m_vertexDataBufferPos, "count * perElement == ring.m_vertexDataBufferPos");
    if (!GUIManager::m_enableRendering) return false;
    const uint32_t bytes = count * perElement * uint32_t(sizeof(V));
    // Just the filled part is sent, not the whole array: 10 quads of 32-byte vertices make 1280
    // bytes.
    if (!ring.m_vertexBuffer.Update(0, bytes, ring.m_vertexDataBuffer.data())) return false;
    uploaded += bytes;
    // OnEndFrame rotates the buffers, so the stream is pointed at the current one for each draw
    // rather than once at creation.
    ring.m_inputAssemblerState.SetVertexStreamData(&ring.m_vertexDeclaration, &ring.m_vertexBuffer.CurrentBuffer());
    state.SetInputAssemblerState(&ring.m_inputAssemblerState);
    return true;
}

}  // namespace

namespace internal {


// Dropping the shader makes UpdateShader ask for a new one at the first draw after the resources
// are recreated. The vectors in main memory stay as they are; CreateRenderingResources refills or
// clears them.
void VertexSetupDynamic::Destroy() {
    m_vertexBuffer.Destroy();
    m_indexBuffer.Destroy();
    m_inputAssemblerState.Destroy();
    m_vertexDeclaration.Destroy();
    m_shader.reset();
}

template <class V>
void VertexSetupRingArray<V>::Destroy() {
    m_vertexBuffer.Destroy();
    m_inputAssemblerState.Destroy();
    m_indexBuffer.Destroy();
    m_vertexDeclaration.Destroy();
    m_shader.reset();
}

}  // namespace internal

// True for a program not fetched yet or one built for other effects. SetUpProgram asks this for
// each batch, so the shader manager is consulted again just when the effect list changes.
bool UpdateShader(const shared_ptr<Shader>& shader, const EffectList& effects) {
    return !shader || shader->GetEffects() != effects;
}

// The order matters: the projection is written into the VERTEX_TRANSFORMS2D effect, so that effect
// is enabled before UpdateProjection runs. The effects added here are a starting set; Render
// switches the texture, mask and premultiply ones to suit the batch.
bool GUIManager::Initialise(MW7Core* core) {
    TVK_ASSERT(core != nullptr);
    m_core = core;
    CreateRenderingResources();
    for (EffectType type : {DIFFUSE_MAP, GUI_MIPMAP, PREMULTIPLY_ALPHA, VERTEX_COLOUR, VERTEX_TRANSFORMS2D}) {
        m_effects.Add(type);
    }
    // The projection reaches the programs through its module.
    if (!m_core->GetEffectManager().IsEnabled(VERTEX_TRANSFORMS2D)) {
        m_core->GetEffectManager().EnableEffect(VERTEX_TRANSFORMS2D, true);
    }
    // Forced, so that the matrix is written even if the stored size already matches.
    UpdateProjection(true);
    return true;
}

// Builds the vertex layouts, arrays, index buffers and assembler states for the four batch kinds.
// A second call first destroys what the last one made. The result is false if a declaration or
// index buffer failed, yet the remaining steps still run.
bool GUIManager::CreateRenderingResources() {
    if (m_resourcesCreated) DestroyRenderingResources();
    // Order and formats must match the vertex structs member for member, because the stride checks
    // below compare just the total size. With float positions that total is 8 + 4 + 3 * 8 = 36
    // bytes.
    render::VertexElementDesc elements[] = {
        {0, "aVertexPosition2D", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0},
        {0, "aVertexColour", render::SHADER_INPUT_FORMAT_UBYTE4, true, render::VERTEX_USAGE_COLOUR, 0},
        {0, "aTextureUV", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 0},
        {0, "aTextureUVAtlasMin", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 1},
        {0, "aTextureUVAtlasExtents", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_TEXCOORD, 2}};
    bool ok = m_vertexPreciseTriangle.m_vertexDeclaration.Create(elements, std::size(elements));
    TVK_ASSERT_MSG(m_vertexPreciseTriangle.m_vertexDeclaration.GetVertexStride(0) == sizeof(GUIManagerVertexPrecise),
                   "m_vertexPreciseTriangle.m_vertexDeclaration.GetVertexStride() == sizeof(GUIManagerVertexPrecise)");
    // From here on the position is two shorts, 4 bytes instead of 8, so the total is 32. The float
    // declaration must be created before this entry is overwritten.
    elements[0] = {0, "aVertexPosition2D", render::SHADER_INPUT_FORMAT_SHORT2, false, render::VERTEX_USAGE_POSITION, 0};
    // The call stands left of the && so that it runs even after an earlier failure.
    ok = m_vertexTriangle.m_vertexDeclaration.Create(elements, std::size(elements)) && ok;
    TVK_ASSERT_MSG(m_vertexTriangle.m_vertexDeclaration.GetVertexStride(0) == sizeof(GUIManagerVertex),
                   "m_vertexTriangle.m_vertexDeclaration.GetVertexStride() == sizeof(GUIManagerVertex)");
    ok = m_vertexDynamic.m_vertexDeclaration.Create(elements, std::size(elements)) && ok;
    TVK_ASSERT_MSG(m_vertexDynamic.m_vertexDeclaration.GetVertexStride(0) == sizeof(GUIManagerVertex),
                   "m_vertexDynamic.m_vertexDeclaration.GetVertexStride() == sizeof(GUIManagerVertex)");
    // Lines take just the first two entries, position and colour, which come to 8 bytes.
    ok = m_vertexLine.m_vertexDeclaration.Create(elements, 2) && ok;
    TVK_ASSERT_MSG(m_vertexLine.m_vertexDeclaration.GetVertexStride(0) == sizeof(GUIManagerLineVertex),
                   "m_vertexLine.m_vertexDeclaration.GetVertexStride() == sizeof(GUIManagerLineVertex)");
    // Quads and lines are written by position, so their arrays get their full size now, and
    // SetBatchMode derives the batch limits from it. The triangle vectors start empty instead,
    // since their size is what DrawTriangles uploads.
    m_vertexPreciseTriangle.m_vertexDataBuffer.assign(4 * MAX_PRECISE_QUADS, GUIManagerVertexPrecise());
    m_vertexLine.m_vertexDataBuffer.assign(LINE_VERTICES, GUIManagerLineVertex());
    m_vertexDynamic.m_vertexDataBuffer.clear();
    m_vertexDynamic.m_vertexDataBuffer.reserve(internal::VertexSetupDynamic::CAPACITY);
    m_vertexDynamic.m_indexDataBuffer.clear();
    m_vertexDynamic.m_indexDataBuffer.reserve(internal::VertexSetupDynamic::CAPACITY);
    m_vertexTriangle.m_vertexDataBuffer.assign(QUAD_VERTICES, GUIManagerVertex());
    Array<uint16_t> quadIndexData;
    // The quad pattern does not change, so it is uploaded once and a batch draws the first six
    // indices per quad. Sixteen-bit indices reach 65536 vertices, so MAX_QUADS must not exceed
    // 16384.
    graphicutils::CreateQuadListIndices(quadIndexData, MAX_QUADS);
    TVK_ASSERT_MSG(quadIndexData.size() == (MAX_QUADS * 6), "quadIndexData.size() == (MAX_QUADS * 6)");
    ok = m_vertexTriangle.m_indexBuffer.Create(uint32_t(quadIndexData.size() * sizeof(uint16_t)), 0,
                                               quadIndexData.data(), render::INDEX_TYPE_USHORT) &&
         ok;
    // The float batch's quads are the first 128 of the same pattern.
    ok = m_vertexPreciseTriangle.m_indexBuffer.Create(MAX_PRECISE_QUADS * 6 * uint32_t(sizeof(uint16_t)), 0,
                                                      quadIndexData.data(), render::INDEX_TYPE_USHORT) &&
         ok;
    for (render::InputAssemblerState* assembler :
         {&m_vertexTriangle.m_inputAssemblerState, &m_vertexPreciseTriangle.m_inputAssemblerState,
          &m_vertexDynamic.m_inputAssemblerState, &m_vertexLine.m_inputAssemblerState}) {
        assembler->SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
        assembler->SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    }
    // Must follow the loop, which has set triangles for the line assembler as well.
    m_vertexLine.m_inputAssemblerState.SetPrimitiveType(render::PRIMITIVE_LINES);
    // The quad index buffers are fixed and can be attached here; DrawTriangles attaches its own
    // after uploading it.
    m_vertexTriangle.m_inputAssemblerState.SetIndexBuffer(&m_vertexTriangle.m_indexBuffer);
    m_vertexPreciseTriangle.m_inputAssemblerState.SetIndexBuffer(&m_vertexPreciseTriangle.m_indexBuffer);
    ResetBatchState();
    // Set even if a step failed, so that the next call destroys the partial set before it starts
    // again.
    m_resourcesCreated = true;
    return ok;
}

// Releases the buffers, declarations and shaders but leaves the batch state alone; Destroy and
// CreateRenderingResources reset that themselves.
void GUIManager::DestroyRenderingResources() {
    m_vertexDynamic.Destroy();
    m_vertexLine.Destroy();
    m_vertexPreciseTriangle.Destroy();
    m_vertexTriangle.Destroy();
    m_resourcesCreated = false;
}

// Elements still queued are dropped, not drawn. A viewport size of -1 cannot equal a real
// interface size, so in interface mode the next UpdateProjection rebuilds the matrix.
void GUIManager::Destroy() {
    m_effects.Remove(DIFFUSE_MAP);
    m_currentTexture = nullptr;
    m_currentTextureMask = nullptr;
    DestroyRenderingResources();
    m_viewportWidth = -1;
    m_viewportHeight = -1;
    ResetBatchState();
}

// Closes the frame. Leftover elements are reported and then discarded by ResetBatchState, because
// the buffers rotate here and the scope they belonged to should have ended.
void GUIManager::OnEndFrame() {
    if (m_currentBatchSize != 0) {
        LOG_WARN("GUIManager frame ended while %u elements are still waiting to be rendered", m_currentBatchSize);
    }
    m_vertexPreciseTriangle.m_vertexBuffer.RotateBuffers();
    m_vertexTriangle.m_vertexBuffer.RotateBuffers();
    m_vertexLine.m_vertexBuffer.RotateBuffers();
    m_vertexDynamic.m_vertexBuffer.RotateBuffers();
    m_vertexDynamic.m_indexBuffer.RotateBuffers();
    ResetBatchState();
    // Copied before the counter is cleared, so the finished frame's count can be read throughout
    // the next one.
    m_renderCallsLastFrame = m_renderCallsThisFrame;
    m_renderCallsThisFrame = 0;
    m_bytesUploadedThisFrame = 0;
    TVK_ASSERT_MSG(m_drawCallStates.empty(), "GUIManager has leaked DrawCallStates, check Begin/End calls");
}

// Scopes may nest. Elements waiting from an enclosing scope are drawn first, while that scope's
// state is still on top of the stack; after the push they would be drawn with the wrong one.
void GUIManager::Begin(const render::DrawCallState& state) {
    Render();
    TVK_ASSERT_MSG(state.HasOutputMergerState(), "drawCallState.HasOutputMergerState()");
    // Corners store y flipped by the projection height, so it is current
    // before the first element of the scope.
    UpdateProjection(false);
    m_drawCallStates.push_back(state);
    m_inBegin = true;
}

void GUIManager::End() {
    // Must come before the pop, because Render draws with the state on top of the stack.
    Render();
    m_inBegin = false;
    m_blendMode = BLEND_NONE;
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "!m_drawCallStates.empty()");
    if (!m_drawCallStates.empty()) m_drawCallStates.pop_back();
}

// Lets a caller that is about to release a texture have the elements that refer to it drawn first.
// Render already forgets the texture; the assignment at the end covers an empty batch.
void GUIManager::RemoveCurrentTexture(const render::Texture* texture) {
    if (texture != m_currentTexture) return;
    if (m_currentBatchSize != 0) Render();
    m_currentTexture = nullptr;
}

// Follows the same rule as RemoveCurrentTexture. If a batch is drawn here, the current texture is
// forgotten along with the mask.
void GUIManager::RemoveCurrentTextureMask(const render::Texture* texture) {
    if (texture != m_currentTextureMask) return;
    if (m_currentBatchSize != 0) Render();
    m_currentTextureMask = nullptr;
}

void GUIManager::SetBatchMode(BatchMode mode) {
    m_batchMode = mode;
    if (mode == BATCH_QUADS) {
        m_maxBatchSize = uint32_t(m_vertexTriangle.m_vertexDataBuffer.size() / 4);
        return;
    }
    if (mode == BATCH_PRECISE_QUADS) {
        m_maxBatchSize = uint32_t(m_vertexPreciseTriangle.m_vertexDataBuffer.size() / 4);
        return;
    }
    if (mode == BATCH_LINES) {
        m_maxBatchSize = uint32_t(m_vertexLine.m_vertexDataBuffer.size() / 2);
        return;
    }
    // Triangle lists are bounded by the room in their vectors instead.
    if (mode == BATCH_DYNAMIC) {
        m_maxBatchSize = uint32_t(m_vertexDynamic.m_vertexDataBuffer.size());
        return;
    }
    m_maxBatchSize = 0;
    TVK_ASSERT_ALWAYS("GUIManager: batch mode %d", int(mode));
}

// `blend` is changed in place for an opaque BLEND_NONE element, so the caller goes on with the
// batch's mode: colour 0xFF0000FF joins an alpha batch, while 0xFF000080 keeps BLEND_NONE and
// needs a new one. A null texture does not break a textured batch, but a null mask does break a
// masked one.
bool GUIManager::IsStateChangeNeeded(BlendMode& blend, BatchMode mode, uint32_t colour,
                                     const render::Texture* texture, const render::Texture* mask,
                                     bool maskTransition) const {
    // An opaque untinted element joins whatever batch is open.
    if (blend == BLEND_NONE && (colour & 0xFFu) == 0xFFu) blend = m_blendMode;
    // A batch without a texture yet takes the first one that comes.
    return mode != m_batchMode || (texture != nullptr && m_currentTexture != nullptr && texture != m_currentTexture) ||
           mask != m_currentTextureMask || maskTransition != m_maskTransition || blend != m_blendMode;
}

// Batch mode, blend mode and mask transition stay, so the next element of the same kind can join
// the emptied batch without StartBatch.
void GUIManager::ResetBatchState() {
    // A batch drawn or dropped forgets its textures: the next batch must not
    // bind one that its owner has released since (the world map lets its
    // ground pictures go between frames).
    m_currentTexture = nullptr;
    // With the mask forgotten, the next masked element differs from null and goes through
    // StartBatch, which sets it again.
    m_currentTextureMask = nullptr;
    m_currentBatchSize = 0;
    m_vertexTriangle.m_vertexDataBufferPos = 0;
    m_vertexPreciseTriangle.m_vertexDataBufferPos = 0;
    m_vertexLine.m_vertexDataBufferPos = 0;
    m_vertexDynamic.m_vertexDataBuffer.clear();
    m_vertexDynamic.m_indexDataBuffer.clear();
}

// Does nothing for an empty batch, so callers may flush without checking. The batch is reset even
// when an upload or a program is refused, so its elements are not tried again.
void GUIManager::Render(const render::SamplerState* sampler) {
    if (m_currentBatchSize == 0) return;
    UpdateProjection(false);
    // Lines carry no texture coordinates, so a current texture must not switch on the diffuse map
    // for them. Effects persist from batch to batch, which is why the other branch has to remove
    // them.
    if (m_currentTexture != nullptr && m_batchMode != BATCH_LINES) {
        m_effects.Add(DIFFUSE_MAP);
        m_effects.Set(GUI_MIPMAP, m_currentTexture->GetFaceMipLevels() >= 2);
        m_effects.Set(GUI_MASK, m_currentTextureMask != nullptr);
        m_effects.Set(GUI_MASK_TRANSITION, m_currentTextureMask != nullptr && m_maskTransition);
    } else {
        m_effects.Remove(DIFFUSE_MAP);
        m_effects.Remove(GUI_MASK);
        m_effects.Remove(GUI_MASK_TRANSITION);
    }
    m_effects.Set(PREMULTIPLY_ALPHA, m_blendMode == BLEND_PREMULTIPLIED_ALPHA);
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "Ensure Begin() is called with a valid DrawCallState before Render()");
    // Without a state there is nothing to draw with, so the elements are discarded and the next
    // batch starts empty.
    if (m_drawCallStates.empty()) {
        ResetBatchState();
        return;
    }
    render::DrawCallState& top = m_drawCallStates.back();
    // The pipeline choices below are attached to a copy, so they do not replace the pipeline of
    // the stored entry, which later batches of the scope start from.
    render::DrawCallState state = top;
    render::RenderPipelineState pipeline;
    if (top.HasRenderPipelineState()) pipeline = top.GetRenderPipelineState();
    render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    pipeline.SetBlendState(BlendStateOf(m_blendMode));
    // With depth off, later elements cover earlier ones, so the order of adding decides what is on
    // top. With culling off, a quad with mirrored corners still shows.
    pipeline.SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
    pipeline.SetRasteriserState(&builtins.m_CullNoneRasteriserState);
    state.SetRenderPipelineState(&pipeline);
    if (m_batchMode == BATCH_QUADS) DrawQuads(m_vertexTriangle, state, sampler);
    if (m_batchMode == BATCH_PRECISE_QUADS) DrawQuads(m_vertexPreciseTriangle, state, sampler);
    if (m_batchMode == BATCH_DYNAMIC) DrawTriangles(state, sampler);
    if (m_batchMode == BATCH_LINES) DrawLines(state);
    MW7Core::GetRenderContext().SetInputAssemblerState(nullptr);
    // A clear asked for with the state happens once, with its first batch.
    top.GetOutputMergerState().SetClearFlags(0);
    // Counts the batches handled, including one whose upload or program was refused.
    ++m_renderCallsThisFrame;
    ResetBatchState();
}

template <class V>
void GUIManager::DrawQuads(internal::VertexSetupRingArray<V>& quads, render::DrawCallState& state,
                           const render::SamplerState* sampler) {
    // Quads share corners through the index buffer: 10 quads upload 40 vertices and draw 60
    // indices. The vertex size then tells the two quad kinds apart.
    if (!UploadBatch(quads, m_currentBatchSize, 4, m_bytesUploadedThisFrame, state)) return;
    // The float batch takes no mask.
    if (!SetUpProgram(quads.m_shader, quads.m_vertexDeclaration, SHADER_TYPE_GUI, state, sampler,
                      sizeof(V) == sizeof(GUIManagerVertex))) {
        return;
    }
    MW7Core::GetRenderContext().DrawIndexedPrimitives(state, render::PRIMITIVE_TRIANGLES, m_currentBatchSize * 6, 0);
}

// `shader` is the vertex setup's own pointer, so a program fetched here is kept for later batches.
// `state` must already hold the pipeline state that Render attached, because the program and
// textures are set on it.
bool GUIManager::SetUpProgram(shared_ptr<Shader>& shader, const render::VertexDeclaration& declaration,
                              ShaderType type, render::DrawCallState& state, const render::SamplerState* sampler,
                              bool mask) {
    EffectManager& effects = m_core->GetEffectManager();
    // The line program takes only the projection and the vertex colour; the
    // texture switches the list keeps for the other kinds are no concern of it.
    EffectList lineEffects;
    for (EffectType effect : {VERTEX_TRANSFORMS2D, VERTEX_COLOUR}) lineEffects.Set(effect, m_effects.Contains(effect));
    const EffectList& requested = type == SHADER_TYPE_LINE ? lineEffects : m_effects;
    if (UpdateShader(shader, requested)) {
        shader = m_core->GetShaderManager().GetShader(type, effects, requested, &declaration, 0, -1);
    }
    // A program that is not ready costs this batch its draw; a later batch with the same effects
    // checks the same pointer again.
    if (!shader || !shader->IsReady()) return false;
    render::ShaderProgram& program = shader->GetProgram();
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    pipeline.SetShaderProgram(&program);
    effects.SetShaderConstants(state, MW7Core::GetRenderContext(), *shader, requested);
    if (type == SHADER_TYPE_LINE) return true;
    if (m_currentTexture != nullptr && m_effects.Contains(DIFFUSE_MAP)) {
        pipeline.SetPSTextureSamplerPair(DIFFUSE_MAP_SLOT, m_currentTexture,
                                         program.GetUniformLocationIndex(HashedString("uDiffuseMap")), sampler, false);
    }
    if (mask && m_currentTextureMask != nullptr && m_effects.Contains(GUI_MASK)) {
        pipeline.SetPSTextureSamplerPair(MASK_MAP_SLOT, m_currentTextureMask,
                                         program.GetUniformLocationIndex(HashedString("uMaskMap")), sampler, false);
    }
    return true;
}

// In this mode the batch size counts indices, not elements, so it goes to the draw call without a
// factor: two triangles make a batch size of 6.
void GUIManager::DrawTriangles(render::DrawCallState& state, const render::SamplerState* sampler) {
    internal::VertexSetupDynamic& dynamic = m_vertexDynamic;
    TVK_ASSERT_MSG(m_currentBatchSize == dynamic.m_indexDataBuffer.size(),
                   "m_currentBatchSize == m_vertexDynamic.m_indexDataBuffer.size()");
    if (!m_enableRendering) return;
    const uint32_t indexBytes = uint32_t(dynamic.m_indexDataBuffer.size() * sizeof(uint16_t));
    const uint32_t vertexBytes = uint32_t(dynamic.m_vertexDataBuffer.size() * sizeof(GUIManagerVertex));
    // Both uploads must succeed, as new indices over old vertices would draw the wrong shapes.
    if (!dynamic.m_indexBuffer.Update(0, indexBytes, dynamic.m_indexDataBuffer.data()) ||
        !dynamic.m_vertexBuffer.Update(0, vertexBytes, dynamic.m_vertexDataBuffer.data())) {
        return;
    }
    m_bytesUploadedThisFrame += indexBytes + vertexBytes;
    // The index buffer rotates just as the vertex buffer does, so both are attached again for each
    // draw.
    dynamic.m_inputAssemblerState.SetIndexBuffer(&dynamic.m_indexBuffer.CurrentBuffer());
    dynamic.m_inputAssemblerState.SetVertexStreamData(&dynamic.m_vertexDeclaration,
                                                      &dynamic.m_vertexBuffer.CurrentBuffer());
    state.SetInputAssemblerState(&dynamic.m_inputAssemblerState);
    if (!SetUpProgram(dynamic.m_shader, dynamic.m_vertexDeclaration, SHADER_TYPE_GUI, state, sampler, true)) return;
    MW7Core::GetRenderContext().DrawIndexedPrimitives(state, render::PRIMITIVE_TRIANGLES, m_currentBatchSize, 0);
}

// Lines use no index buffer: a line has two vertices of its own, so 5 lines draw 10 vertices.
void GUIManager::DrawLines(render::DrawCallState& state) {
    internal::VertexSetupRingArray<GUIManagerLineVertex>& lines = m_vertexLine;
    if (!UploadBatch(lines, m_currentBatchSize, 2, m_bytesUploadedThisFrame, state)) return;
    if (!SetUpProgram(lines.m_shader, lines.m_vertexDeclaration, SHADER_TYPE_LINE, state, nullptr, false)) return;
    MW7Core::GetRenderContext().DrawPrimitives(state, render::PRIMITIVE_LINES, 0, int(m_currentBatchSize * 2));
}

// The size passed counts just for a custom projection; in another mode the interface size replaces
// it. The early return spares a rebuild when neither size nor mode differs.
void GUIManager::SetProjection(ProjectionMode mode, int32_t width, int32_t height) {
    int32_t w = width;
    int32_t h = height;
    if (mode != ProjectionMode::PROJECTION_CUSTOM) {
        w = int32_t(m_core->GetInterfaceWidth());
        h = int32_t(m_core->GetInterfaceHeight());
    }
    if (w == m_viewportWidth && h == m_viewportHeight && mode == m_projectionMode) return;
    m_viewportWidth = w;
    m_viewportHeight = h;
    m_projectionMode = mode;
    UpdateProjection(true);
}

// In interface mode the size is read from the core on each call, so a resized interface is picked
// up at the next Begin or non-empty Render. Other modes keep the size SetProjection stored.
void GUIManager::UpdateProjection(bool force) {
    bool changed = false;
    if (m_projectionMode == ProjectionMode::PROJECTION_INTERFACE) {
        const int32_t w = int32_t(m_core->GetInterfaceWidth());
        const int32_t h = int32_t(m_core->GetInterfaceHeight());
        changed = w != m_viewportWidth || h != m_viewportHeight;
        m_viewportWidth = w;
        m_viewportHeight = h;
    }
    if (!force && !changed) return;
    const int32_t W = m_viewportWidth;
    const int32_t H = m_viewportHeight;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = W;
    int32_t h = H;
    // An override width of 0xFFFFFFFF reads as -1 when signed and means no override, so the whole
    // viewport is shown. The height test keeps the aspect division below from dividing by zero.
    if (m_projectionMode == ProjectionMode::PROJECTION_INTERFACE && int32_t(m_projectionOverrideWidth) >= 0 &&
        H > 0) {
        x = m_projectionOverrideX;
        y = m_projectionOverrideY;
        w = int32_t(m_projectionOverrideWidth);
        h = int32_t(m_projectionOverrideHeight);
        const float aspect = float(W) / float(H);
        // The override grows about its centre, in one direction, to the viewport's shape, so the
        // picture is not stretched. In a 1600x800 viewport, 400x100 at y 50 becomes 400x200 at y
        // 0, and 100x100 becomes 200x100 with x moved left by 50.
        if (h > 0 && float(w) / float(h) >= aspect) {
            const int32_t widened = int32_t(float(w) / aspect);
            y -= (widened - h) / 2;
            h = widened;
        } else {
            const int32_t widened = int32_t(aspect * float(h));
            x -= (widened - w) / 2;
            w = widened;
        }
    }
    // Tells whether the view reaches outside the viewport, which the widening above can cause even
    // for an override that lay inside.
    m_projectionExceedsViewport = x + w > W || x < 0 || y < 0 || y + h > H;
    math::Matrix44T<float> projection;
    // Screen y runs down while the projection's y runs up, so the vertical range is flipped: with
    // H at 1080, a rectangle at y 100 of height 200 spans 780 to 980. Stored corners are flipped
    // by the same height.
    math::Matrix44OrthographicLH(projection, float(x), float(x + w), float(H - y - h), float(H - y), 0.1f, 5000.0f,
                                 math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    m_core->GetEffectManager().GetEffect<VertexTransforms2D>(VERTEX_TRANSFORMS2D).SetTransforms(projection);
}

// Takes effect at once, but just in interface mode; under a custom projection the values are
// stored and wait.
void GUIManager::SetProjectionOverride(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    m_projectionOverrideX = x;
    m_projectionOverrideY = y;
    m_projectionOverrideWidth = width;
    m_projectionOverrideHeight = height;
    UpdateProjection(true);
}

void GUIManager::ResetProjectionOverride() { SetProjectionOverride(-1, -1, 0xFFFFFFFFu, 0xFFFFFFFFu); }

// A negative x or y wraps around here, and GUIProjectionSaveRestore casts it back: -1 becomes
// 4294967295 and then -1 again.
math::Rect<unsigned int> GUIManager::GetProjectionOverrideRect() const {
    return math::Rect<unsigned int>(unsigned(m_projectionOverrideX), unsigned(m_projectionOverrideY),
                                    m_projectionOverrideWidth, m_projectionOverrideHeight);
}

// (x2, y2) is the far corner, not a size; the variants below that take a width and height add them
// to the position first.
void GUIManager::AddElement(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua, float va,
                            float ub, float vb, const render::Texture* texture, BlendMode blend) {
    AddElementInner(x1, y1, x2, y2, colour, ua, va, ub, vb, texture, nullptr, false, blend, 1, 1);
}

void GUIManager::AddElement(const math::Rect<int>& rect, uint32_t colour, const math::Rect<float>& uv,
                            const render::Texture* texture, BlendMode blend) {
    AddElement(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, colour, uv.x, uv.y, uv.x + uv.width,
               uv.y + uv.height, texture, blend);
}

void GUIManager::AddTexturedRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                                      const math::Rect<float>& uv, const render::Texture* texture, BlendMode blend) {
    AddElementInner(x, y, x + width, y + height, colour, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, texture,
                    nullptr, false, blend, 1, 1);
}

// The texture range of 0 to 1 is a filler: AddElementInner replaces it with UNTEXTURED after
// clipping.
void GUIManager::AddColouredRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                                      BlendMode blend) {
    AddElementInner(x, y, x + width, y + height, colour, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr, false, blend, 1,
                    1);
}

void GUIManager::AddOutline(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, uint32_t colour,
                            BlendMode blend) {
    const int32_t t = thickness;
    AddColouredRectangle(x, y, width, t, colour, blend);
    AddColouredRectangle(x, y + height - t, width, t, colour, blend);
    // The sides are shortened by the thickness at both ends, so the corners are not covered twice
    // and a translucent colour stays even. A 100x50 outline 2 thick has sides of 2x46 starting at
    // y + 2.
    AddColouredRectangle(x, y + t, t, height - 2 * t, colour, blend);
    AddColouredRectangle(x + width - t, y + t, t, height - 2 * t, colour, blend);
}

// Makes the open batch fit the coming quad, which the caller must then write. When the batch is
// full or of another kind, IsStateChangeNeeded is not reached and does not adopt the old blend, so
// an opaque element starts the new batch with its own mode.
bool GUIManager::AdmitQuad(uint32_t colour, const render::Texture* texture, const render::Texture* mask,
                           bool maskTransition, BlendMode blend, BatchMode mode) {
    if (m_currentBatchSize >= m_maxBatchSize || m_batchMode != mode ||
        IsStateChangeNeeded(blend, mode, colour, texture, mask, maskTransition)) {
        StartBatch(mode, texture, blend, mask, maskTransition);
    }
    // A batch opened without a texture takes up this one, and the elements already in it are drawn
    // with it bound.
    if (texture != nullptr) m_currentTexture = texture;
    return true;
}

// The old batch is drawn first, because Render reads the mode, blend, texture and mask that are
// replaced below. Render also clears the texture and mask, so setting them earlier would lose
// them.
void GUIManager::StartBatch(BatchMode mode, const render::Texture* texture, BlendMode blend,
                            const render::Texture* mask, bool maskTransition) {
    Render();
    SetBatchMode(mode);
    if (texture != nullptr) {
        TVK_ASSERT_MSG(texture->IsCreated(), "GUIManager texture being added that has no native resources");
        m_currentTexture = texture;
    }
    m_blendMode = blend;
    TVK_ASSERT_MSG(mask == nullptr || mask->IsCreated(), "GUIManager textureMask being added that has no native resources");
    m_currentTextureMask = mask;
    m_maskTransition = maskTransition;
}

// Hands out four vertices for the caller to fill. It relies on AdmitQuad having made room in
// BATCH_PRECISE_QUADS first.
GUIManagerVertexPrecise* GUIManager::NextPreciseQuad() {
    GUIManagerVertexPrecise* v =
        &m_vertexPreciseTriangle.m_vertexDataBuffer[m_vertexPreciseTriangle.m_vertexDataBufferPos];
    m_vertexPreciseTriangle.m_vertexDataBufferPos += 4;
    ++m_currentBatchSize;
    return v;
}

// Needs a batch in BATCH_QUADS with room left. The position counts vertices, so the third quad of
// a batch starts at vertex 8.
GUIManagerVertex* GUIManager::NextQuad() {
    GUIManagerVertex* v = &m_vertexTriangle.m_vertexDataBuffer[m_vertexTriangle.m_vertexDataBufferPos];
    m_vertexTriangle.m_vertexDataBufferPos += 4;
    ++m_currentBatchSize;
    return v;
}

// The scope and clipping tests come before AdmitQuad, so a rejected element neither breaks the
// open batch nor takes a slot. The corners are written last, from the clipped values.
void GUIManager::AddElementInner(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua,
                                 float va, float ub, float vb, const render::Texture* texture,
                                 const render::Texture* mask, bool maskTransition, BlendMode blend, uint32_t repeatU,
                                 uint32_t repeatV) {
    TVK_ASSERT_MSG(!m_drawCallStates.empty(), "Ensure Begin() is called with a valid DrawCallState before submitting GUI elements to draw");
    if (m_drawCallStates.empty()) return;
    if (!m_core->ClippingTest(x1, y1, x2, y2)) return;
    AdmitQuad(colour, texture, mask, maskTransition, blend);
    // The sprite's rectangle is the one passed, before repeats and clipping.
    const std::array<float, 4> rectangle = internal::RepeatedRectangle(ua, va, ub, vb, repeatU, repeatV);
    const ClippingRectangle& clip = m_core->GetClippingRectangle();
    // A left edge of -1 stands for no clipping rectangle. ClipSpan is given positions and texture
    // coordinates together, so that a cut quad keeps the matching part of its texture.
    if (clip.m_left != -1) {
        internal::ClipSpan(x1, x2, ua, ub, clip.m_left, clip.m_right);
        internal::ClipSpan(y1, y2, va, vb, clip.m_top, clip.m_bottom);
    }
    // Set after the clipping so that the mark reaches the vertices unchanged. It has to travel in
    // the vertices because untextured quads can share a batch with textured ones.
    if (texture == nullptr) ua = va = ub = vb = UNTEXTURED;
    // The corners go round the edge: top left, top right, bottom right, bottom left. This order
    // must agree with the shared quad index pattern.
    const int32_t xs[4] = {x1, x2, x2, x1};
    const int32_t ys[4] = {y1, y1, y2, y2};
    internal::WriteQuadCorners(NextQuad(), xs, ys, m_viewportHeight, colour, ua, va, ub, vb, rectangle.data());
}

// Records the mode, size and override in force, and keeps a reference to the manager, which must
// outlive this object.
GUIProjectionSaveRestore::GUIProjectionSaveRestore(GUIManager& gui)
    : m_gui(gui),
      m_mode(gui.GetProjectionMode()),
      m_width(gui.GetLastViewportWidth()),
      m_height(gui.GetLastViewportHeight()),
      m_override(gui.GetProjectionOverrideRect()) {}

// The override comes last because it forces the matrix to be rebuilt even when SetProjection finds
// nothing changed. In interface mode the saved size gives way to the current interface size.
GUIProjectionSaveRestore::~GUIProjectionSaveRestore() {
    m_gui.SetProjection(m_mode, m_width, m_height);
    m_gui.SetProjectionOverride(int32_t(m_override.x), int32_t(m_override.y), m_override.width, m_override.height);
}

// Saves the rectangle in force now for the destructor to put back. Nested objects must end in
// reverse order, as scopes do, and the core must stay valid until then.
ClippingState::ClippingState(MW7Core* core)
    : m_core(core),
      m_left(core->GetClippingRectangle().m_left),
      m_top(core->GetClippingRectangle().m_top),
      m_right(core->GetClippingRectangle().m_right),
      m_bottom(core->GetClippingRectangle().m_bottom) {}

// The rectangle is kept as edges but set as a position and size: left 10 and right 110 go back as
// a width of 100.
ClippingState::~ClippingState() { m_core->SetClippingRectangle(m_left, m_top, m_right - m_left, m_bottom - m_top, true); }

}  // namespace tvk::graphics
