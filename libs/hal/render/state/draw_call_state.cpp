/*
 * Holds the state of a draw or dispatch call in parts that are created on first access from
 * per-type pools, and copied or shared depending on who owns them. Setters mostly record pointers
 * and small values; the input assembler also tracks native GL buffer names, because a vertex array
 * object (VAO) is valid only for the names it was built with. A changed name or declaration drops
 * the VAO. Binding then refreshes the names, asks the manager for a matching object and builds one
 * if none is usable. The output merger and compute parts are plain records that their Clear
 * methods reset for reuse.
 */
#include "hal/render/state/draw_call_state.h"

#include <GL/glew.h>

#include <algorithm>
#include <new>

#include "core/assert.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_array_object.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {

// ---- call-state parts ----

template <class T>
bool CallStatePart<T>::Owns() const {
    // Pool membership is what marks a part as owned. A pointer to an object from elsewhere is
    // merely borrowed, and its lifetime is up to whoever made it.
    const bool result = m_part != nullptr && GetStateObjectPool<T>().is_owner(m_part);
    TVK_ASSERT(!result || this_thread::IsMainThread());
    return result;
}

template <class T>
T* CallStatePart<T>::GetOrCreate() {
    // A part that is already set is returned as it is, borrowed or owned, so writing through the
    // result may change an object that others see.
    if (m_part == nullptr) {
        void* memory = GetStateObjectPool<T>().allocate();
        TVK_ASSERT(memory);
        m_part = new (memory) T();
    }
    return m_part;
}

template <class T>
void CallStatePart<T>::Clear() {
    if (m_part != nullptr && GetStateObjectPool<T>().is_owner(m_part)) {
        // The object was built with placement new in pool memory, so its destructor has to be
        // called by hand before the memory goes back.
        m_part->~T();
        GetStateObjectPool<T>().deallocate(m_part);
        m_part = nullptr;
    }
}

template <class T>
void CallStatePart<T>::CopyFrom(const CallStatePart& other) {
    if (other.m_part != nullptr && GetStateObjectPool<T>().is_owner(other.m_part)) {
        m_part = new (GetStateObjectPool<T>().allocate()) T(*other.m_part);
    } else {
        m_part = other.m_part;
    }
}

// The member templates are defined in this source file, so other files can link only to the types
// instantiated here; a new part type needs its own line.
template class CallStatePart<InputAssemblerState>;
template class CallStatePart<RenderPipelineState>;
template class CallStatePart<OutputMergerState>;
template class CallStatePart<ComputePipelineState>;

DrawCallState& DrawCallState::operator=(const DrawCallState& other) {
    // Skipping self-assignment keeps a part from being copied from itself.
    if (this != &other) {
        m_inputAssembler = other.m_inputAssembler;
        m_renderPipeline = other.m_renderPipeline;
        m_outputMerger = other.m_outputMerger;
    }
    return *this;
}

InputAssemblerState& DrawCallState::GetInputAssemblerState() { return *m_inputAssembler.GetOrCreate(); }
RenderPipelineState& DrawCallState::GetRenderPipelineState() { return *m_renderPipeline.GetOrCreate(); }
OutputMergerState& DrawCallState::GetOutputMergerState() { return *m_outputMerger.GetOrCreate(); }
// The const getters also create a missing part, so reading a state that was never set can allocate
// from the pool and yields a default-constructed part.
const InputAssemblerState& DrawCallState::GetInputAssemblerState() const {
    return *m_inputAssembler.GetOrCreate();
}
const RenderPipelineState& DrawCallState::GetRenderPipelineState() const {
    return *m_renderPipeline.GetOrCreate();
}
const OutputMergerState& DrawCallState::GetOutputMergerState() const {
    return *m_outputMerger.GetOrCreate();
}

void DrawCallState::Clear() {
    m_inputAssembler.Clear();
    m_renderPipeline.Clear();
    m_outputMerger.Clear();
}

DispatchCallState& DispatchCallState::operator=(const DispatchCallState& other) {
    if (this != &other) m_computePipeline = other.m_computePipeline;
    return *this;
}
ComputePipelineState& DispatchCallState::GetComputePipelineState() { return *m_computePipeline.GetOrCreate(); }
const ComputePipelineState& DispatchCallState::GetComputePipelineState() const {
    return *m_computePipeline.GetOrCreate();
}

// ---- input assembly ----

uint32_t InputAssemblerState::GetNativeVAO() const {
    // 0 is GL's name for no vertex array object.
    return m_VAO ? m_VAO->GetNativeVAO() : 0;
}

void InputAssemblerState::SetVertexStreamData(const VertexDeclaration* decl, unsigned count,
                                              const VertexBuffer* const* buffers, const unsigned*, const unsigned*) {
    TVK_ASSERT(count <= MAX_STREAMS);
    // Declarations are compared by content, not address: two equal ones at different addresses
    // keep the VAO, while going to or from null drops it.
    const bool declChanged = (decl == nullptr) != (m_pVertexDecl == nullptr) ||
                             (decl != nullptr && m_pVertexDecl != nullptr && *decl != *m_pVertexDecl);
    if (declChanged) ResetVAO();
    m_pVertexDecl = decl;
    m_VertexBuffers.clear();
    // The loop repeats the limit so that an oversized count cannot overrun the streams where
    // asserts are compiled out.
    for (unsigned i = 0; i < count && i < MAX_STREAMS; ++i) m_VertexBuffers.push_back(buffers[i]);
    UpdateVertexBufferNames();
}

void InputAssemblerState::SetVertexStreamData(const VertexDeclaration* decl, const VertexBuffer* buffer) {
    // Passing the address of the parameter works because the pointer is copied into
    // m_VertexBuffers before the call returns.
    SetVertexStreamData(decl, 1, &buffer);
}

void InputAssemblerState::SetIndexBuffer(const IndexBuffer* indexBuffer, unsigned) {
    TVK_ASSERT(indexBuffer == nullptr || indexBuffer->GetNativeBuffer());
    m_pIndexBuffer = indexBuffer;
    UpdateIndexBufferName();
}

void InputAssemblerState::UpdateVertexBufferNames() {
    // Unused streams must be 0 so that a shorter list counts as a change: going from names {5, 6}
    // to {5} compares {5, 0} with {5, 6} and drops the VAO.
    uint32_t names[MAX_STREAMS] = {};
    for (size_t i = 0; i < m_VertexBuffers.size(); ++i) {
        names[i] = m_VertexBuffers[i] != nullptr ? m_VertexBuffers[i]->GetNativeBuffer() : 0;
    }
    if (!std::equal(names, names + MAX_STREAMS, m_GLVertexBuffers)) {
        std::copy(names, names + MAX_STREAMS, m_GLVertexBuffers);
        ResetVAO();
    }
    // With the flag set no VAO may be kept, even when the names are unchanged.
    if ((m_Flags & FLAG_NO_VAO) != 0) ResetVAO();
}

void InputAssemblerState::UpdateIndexBufferName() {
    const uint32_t name = m_pIndexBuffer != nullptr ? m_pIndexBuffer->GetNativeBuffer() : 0;
    if (name != m_GLIndexBuffer) {
        m_GLIndexBuffer = name;
        ResetVAO();
    }
    if ((m_Flags & FLAG_NO_VAO) != 0) ResetVAO();
}

void InputAssemblerState::Clear() {
    m_PrimitiveType = -1;
    m_pVertexDecl = nullptr;
    m_VertexBuffers.clear();
    m_pIndexBuffer = nullptr;
    m_Flags = 0;
    ResetVAO();
}

bool InputAssemblerState::ShouldUseVAO() const {
    return RenderDevice::Instance().GetDeviceCaps().m_GLUseVertexArrayObjects && (m_Flags & FLAG_NO_VAO) == 0;
}

void InputAssemblerState::ResetVAO() {
    // The manager holds every object a state holds, so a state is never the last owner.
    TVK_ASSERT(!m_VAO.unique());
    // An empty pointer has no owners and so is not unique, which lets repeated resets pass the
    // assert above.
    m_VAO.reset();
}

void InputAssemblerState::OnBind() {
    // Names are read again at bind time because a buffer may have been re-created under the same
    // pointer since it was set. This must precede the lookup below, which would otherwise search
    // with old names.
    UpdateVertexBufferNames();
    UpdateIndexBufferName();
    if (ShouldUseVAO() && (!m_VAO || !m_VAO->IsValid())) {
        // The result may be empty or no longer valid; BindVAO checks for that and creates the
        // object.
        if (VAOManager* manager = VAOManager::InstancePtr()) m_VAO = manager->Get(*this);
    }
    TVK_ASSERT(IsValid());
}

// Checks every stream slot, not just the filled ones, so a declaration that expects data on a
// stream with no buffer is caught. A buffer on a stream the declaration does not use is accepted.
bool InputAssemblerState::IsValid() const {
    for (unsigned stream = 0; stream < MAX_STREAMS; ++stream) {
        const VertexBuffer* buffer = stream < m_VertexBuffers.size() ? m_VertexBuffers[stream] : nullptr;
        const uint32_t stride = m_pVertexDecl != nullptr ? m_pVertexDecl->GetVertexStride(stream) : 0;
        if (buffer != nullptr) {
            if (!buffer->IsCreated()) {
                LOG_WARN("Vertex buffer destroyed while still attached to IAState");
                return false;
            }
            // The size must be a whole number of vertices: with stride 32, 96 bytes pass (3
            // vertices) and 100 fail with 4 left over. Stride 0 is tested first to avoid dividing
            // by zero.
            if (stride != 0 && buffer->GetSizeInBytes() % stride != 0) {
                TVK_FATAL(
                    "The vertex buffer and the vertex declaration don't match! Vertex buffer size: %d, Vertex Stride: "
                    "%d",
                    int(buffer->GetSizeInBytes()), int(stride));
                return false;
            }
        } else if (stride != 0) {
            TVK_FATAL("A vertex declaration is set on a stream with no vertex buffer!");
            return false;
        }
    }
    if (m_pIndexBuffer != nullptr && !m_pIndexBuffer->IsCreated()) {
        LOG_WARN("Index buffer destroyed while still attached to IAState");
        return false;
    }
    return true;
}

bool InputAssemblerState::IsValidCachedState() const {
    // Works from the names stored at the last update and does not look at the buffer objects, so
    // it is cheaper than IsValid but does not notice a buffer destroyed since.
    return m_GLVertexBuffers[0] != 0 && (!ShouldUseVAO() || (m_VAO && m_VAO->IsValid()));
}

// Tries the cheapest way first: the VAO in hand, then the one OnBind gets from the manager, and
// creation last. The creation path returns early because CreateVAO does the binding work itself.
void InputAssemblerState::BindVAO(ImmediateRenderContext& context) {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    TVK_ASSERT(ShouldUseVAO());
    if (!m_VAO || !m_VAO->IsValid()) {
        OnBind();
        if (!m_VAO || !m_VAO->IsValid()) {
            CreateVAO(context);
            return;
        }
    }
    m_VAO->Bind(context);
}

void InputAssemblerState::CreateVAO(ImmediateRenderContext& context) {
    TVK_ASSERT(ShouldUseVAO());
    VAOManager& manager = VAOManager::Instance();
    // An object that is present but invalid is rebuilt in place, so other states sharing it get
    // the new one too; registering another would split them.
    if (m_VAO) {
        TVK_ASSERT(!m_VAO->IsValid());
        TVK_ASSERT(m_VAO == VAOManager::Instance().Get(*this));
        m_VAO->Create(context);
    } else {
        m_VAO = manager.Register(*this, context);
    }
    // GL stores the element array binding inside the bound VAO, so this relies on Create or
    // Register having left the new object bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_GLIndexBuffer);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_ELEMENT_ARRAY_BUFFER");
    // The direct GL call bypasses the state cache, so the cache is told the new name; otherwise it
    // would go on comparing against the old one.
    context.GetStateCache().m_GLIndexBuffer = m_GLIndexBuffer;
    // With no layout for stream 0 there are no attributes to describe, so the array buffer is
    // unbound and the VAO carries just the index buffer.
    if (m_pVertexDecl == nullptr || m_pVertexDecl->GetVertexStride(0) == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        TVK_CHECK_GL_ERROR("glBindBuffer GL_ARRAY_BUFFER");
        return;
    }
    BindVertexAttributes(*m_pVertexDecl, m_GLVertexBuffers);
}

void InputAssemblerState::BindIndexBuffer() const {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_GLIndexBuffer);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_ELEMENT_ARRAY_BUFFER");
}

// ---- output merger ----

void OutputMergerState::SetRenderTargets(const RenderTargets* pRenderTargets) {
    TVK_ASSERT(pRenderTargets);
    m_pRenderTargets = pRenderTargets;
    // Viewports already in the list win, including those derived from earlier targets; Clear or
    // SetViewports has to empty it before sizes are derived again. A 1280 by 720 colour target
    // gives the viewport {0, 0, 1280, 720}.
    if (pRenderTargets == nullptr || !m_Viewports.empty()) return;
    for (const Texture* colourTarget : pRenderTargets->GetColourTargetTextures()) {
        TVK_ASSERT(colourTarget != nullptr);
        if (colourTarget == nullptr) continue;
        Viewport viewport{0, 0, int32_t(colourTarget->GetDesc().m_Width), int32_t(colourTarget->GetDesc().m_Height)};
        m_Viewports.push_back(viewport);
    }
}

void OutputMergerState::SetViewports(const Viewport* viewports, unsigned count) {
    // The list is emptied before the source is read, so the argument must not point into it. The
    // scissor and clear-colour setters work the same way.
    m_Viewports.clear();
    for (unsigned i = 0; i < count; ++i) m_Viewports.push_back(viewports[i]);
}

void OutputMergerState::SetScissorRects(const math::Rect<unsigned int>* rects, unsigned count) {
    m_ScissorRects.clear();
    for (unsigned i = 0; i < count; ++i) m_ScissorRects.push_back(rects[i]);
}

void OutputMergerState::SetClearColours(const math::Vector4T<float>* colours, unsigned count) {
    m_ClearColours.clear();
    for (unsigned i = 0; i < count; ++i) m_ClearColours.push_back(colours[i]);
}

void OutputMergerState::Clear() {
    m_Viewports.clear();
    m_ScissorRects.clear();
    m_ClearColours.clear();
    m_pRenderTargets = nullptr;
    m_ClearFlags = 0;
    // 1.0 is the far end of the default GL depth range, so GL_LESS accepts anything nearer after a
    // clear.
    m_DepthClear = 1.0f;
    m_StencilClear = 0;
}

// ---- compute ----

namespace {
template <class List, class Entry>
void AppendUniqueCompute(List& list, const Entry& entry) {
    AppendUniqueStateEntry(list, entry, "ComputePipelineState");
}
}  // namespace

void ComputePipelineState::SetCSTextureSamplerPair(uint32_t slot, const Texture* texture, int32_t samplerIndex,
                                                   const SamplerState* sampler, bool optional) {
    AppendUniqueCompute(m_CSTextureSamplerPairs,
                        ShaderTextureSamplerData{texture, sampler, slot, samplerIndex, optional});
}

void ComputePipelineState::SetCSTextureImage(uint32_t unit, const Texture* texture, uint32_t access) {
    // Members not assigned below keep the defaults of the structure.
    ShaderTextureImageData image;
    image.m_pTexture = texture;
    image.m_ImageUnit = unit;
    image.m_Access = access;
    AppendUniqueCompute(m_CSTextureImages, image);
}

void ComputePipelineState::SetCSShaderConstBuffer(uint32_t slot, const ShaderConstBuffer* buffer) {
    AppendUniqueCompute(m_CSShaderConstBuffers, std::make_pair(slot, buffer));
}

void ComputePipelineState::Clear() {
    m_pShaderProgram = nullptr;
    m_CSShaderConstBuffers.clear();
    m_CSTextureSamplerPairs.clear();
    m_CSTextureImages.clear();
}

bool ComputePipelineState::operator==(const ComputePipelineState& other) const {
    // The program is compared by address, so two separately made programs count as different even
    // with identical source. It comes first, which spares the list comparisons when the programs
    // differ.
    return m_pShaderProgram == other.m_pShaderProgram && m_CSShaderConstBuffers == other.m_CSShaderConstBuffers &&
           m_CSTextureSamplerPairs == other.m_CSTextureSamplerPairs && m_CSTextureImages == other.m_CSTextureImages;
}

}  // namespace tvk::render
