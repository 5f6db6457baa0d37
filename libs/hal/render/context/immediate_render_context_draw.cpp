// The back end's vertex input, whole-state binding, draws, dispatches,
// copies and resolves.
#include <GL/glew.h>

#include <mutex>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_target_resolver.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "logger/logger.h"

namespace tvk::render {
namespace {

// Applies every entry of one of a state's lists; a list that outgrew its
// fixed room is still applied whole, with a warning naming it.
template <class List, class Apply>
void ApplyAll(const List& list, const char* name, Apply apply) {
    if (list.has_overflowed()) LOG_WARN("%s has overflowed (%zu), consider increasing size", name, list.size());
    // Entries are applied in list order, so if a list holds the same slot twice, the later entry
    // is the one left bound. An empty list applies nothing and leaves whatever an earlier state
    // bound in those slots.
    for (const auto& entry : list) apply(entry);
}

}  // namespace

// Shared precondition of the raw draws and of the dispatch. A secondary context is excused from
// the frame requirement, but it still has to be on its own thread and locked.
void ImmediateRenderContext::ValidateState() const {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(m_InsideBeginEnd || m_Desc.m_SecondaryContext);
    TVK_ASSERT(IsLocked());
}

// ---- default VAO and vertex input ----

void ImmediateRenderContext::SetDefaultVAO() {
    // Without vertex array object support there is nothing to bind, and once the context is lost
    // no OpenGL call is made. Both cases return before the check at the end, so a caller cannot
    // take a return from here as proof that the default VAO is current.
    if (!RenderDevice::Instance().GetDeviceCaps().m_GLVertexArrayObjects || IsGLContextLost()) return;
    if (!m_defaultVAO.IsValid()) {
        LOG_WARN("m_defaultVAO was invalid, this should only happen during device resets");
        return;
    }
    // The cached VAO name decides whether a bind is needed, so repeated calls with the default VAO
    // current cost no OpenGL call.
    if (m_StateCache.m_VAO != m_defaultVAO.GetNativeVAO()) m_defaultVAO.Bind(*this);
    CheckDefaultVAOBound();
}

// Compares against the state cache and does not query OpenGL. A VAO bound by a direct call that
// bypasses the cache would go unnoticed here, so VAO binds must be recorded in m_StateCache.m_VAO.
void ImmediateRenderContext::CheckDefaultVAOBound() const {
    TVK_ASSERT(m_StateCache.m_VAO == m_defaultVAO.GetNativeVAO());
}

// Passes the address of the parameter as a one-entry array, so only stream 0 changes; names cached
// for streams 1 to 7 stay as they were.
void ImmediateRenderContext::SetVertexBuffer(const VertexBuffer* buffer, unsigned, unsigned) {
    SetVertexBuffers(1, &buffer);
}

void ImmediateRenderContext::SetVertexBuffers(unsigned count, const VertexBuffer* const* buffers, const unsigned*,
                                              const unsigned*) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(count > 0);
    CheckDefaultVAOBound();
    // There are eight streams. Entries from the ninth on are ignored, and with a smaller count the
    // remaining streams keep their cached names: a count of 2 rewrites streams 0 and 1 and leaves
    // 2 to 7 alone.
    for (unsigned i = 0; i < count && i < 8; ++i) {
        const VertexBuffer* vertexBuffer = buffers[i];
        if (vertexBuffer == nullptr) {
            // A null entry clears the stream's cached name without an OpenGL call, so the stream
            // does not carry over a buffer from an earlier state.
            m_StateCache.m_GLVertexBuffers[i] = 0;
            continue;
        }
        const uint32_t glVB = vertexBuffer->GetNativeBuffer();
        TVK_ASSERT(glVB);
        TVK_ASSERT((vertexBuffer->GetCreationFlags() & DISABLE_MARK_AS_DEAD) == 0);
        glBindBuffer(GL_ARRAY_BUFFER, glVB);
        TVK_CHECK_GL_ERROR("glBindBuffer GL_ARRAY_BUFFER");
        // The cached name is what counts later. OpenGL has one GL_ARRAY_BUFFER binding, so after
        // the loop it holds just the last buffer bound, while SetVertexDeclaration needs the name
        // of every stream and takes them from this array.
        m_StateCache.m_GLVertexBuffers[i] = glVB;
    }
}

void ImmediateRenderContext::SetVertexBuffers(unsigned count, const unsigned* glBuffers, const unsigned*,
                                              const unsigned*) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(count > 0);
    CheckDefaultVAOBound();
    for (unsigned i = 0; i < count && i < 8; ++i) {
        // Zero means an unused stream: the bind is skipped, but the zero is still cached below so
        // that an older name does not survive in that stream.
        if (glBuffers[i] != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, glBuffers[i]);
            TVK_CHECK_GL_ERROR("glBindBuffer GL_ARRAY_BUFFER");
        }
        m_StateCache.m_GLVertexBuffers[i] = glBuffers[i];
    }
}

void ImmediateRenderContext::SetIndexBuffer(const IndexBuffer* indexBuffer, unsigned) {
    // In OpenGL the element array binding is part of the bound VAO. Were a state's own VAO current
    // here, the call would silently replace that VAO's index buffer, so the default VAO must be
    // bound first.
    CheckDefaultVAOBound();
    if (indexBuffer != nullptr) {
        TVK_ASSERT(indexBuffer->GetNativeBuffer());
        TVK_ASSERT((indexBuffer->GetCreationFlags() & DISABLE_MARK_AS_DEAD) == 0);
    }
    // A null buffer becomes name 0, which unbinds the index buffer from the default VAO and
    // records 0 in the cache.
    SetIndexBuffer(indexBuffer != nullptr ? indexBuffer->GetNativeBuffer() : 0u);
}

void ImmediateRenderContext::SetIndexBuffer(unsigned glBuffer, unsigned) {
    TVK_ASSERT(IsContextThread());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glBuffer);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_ELEMENT_ARRAY_BUFFER");
    m_StateCache.m_GLIndexBuffer = glBuffer;
}

void ImmediateRenderContext::SetVertexDeclaration(const VertexDeclaration* pVertexDecl) {
    TVK_ASSERT(m_InsideBeginEnd && pVertexDecl);
    if (pVertexDecl == nullptr) return;
    SetDefaultVAO();
    // The attributes are set up from the buffer names cached by SetVertexBuffers, so the buffers
    // have to be set before the declaration. After changing a vertex buffer, set the declaration
    // again, because OpenGL attribute pointers keep the buffer that was bound when they were
    // specified.
    BindVertexAttributes(*pVertexDecl, m_StateCache.m_GLVertexBuffers);
}

// ---- whole states ----

void ImmediateRenderContext::SetInputAssemblerState(const InputAssemblerState* pIAState) {
    TVK_ASSERT(IsContextThread());
    // A null state selects the default VAO and goes no further: the vertex and index buffers last
    // set on it stay in place.
    if (pIAState == nullptr) {
        SetDefaultVAO();
        return;
    }
    // Binding refreshes the state's name caches and VAO, which are a cache
    // of what the state describes rather than part of its value.
    InputAssemblerState* state = const_cast<InputAssemblerState*>(pIAState);
    if (state->ShouldUseVAO()) {
        // The state's VAO is bound again in three cases: it has none yet, another VAO is current,
        // or its VAO is no longer valid. If none of these holds, drawing twice with the same state
        // makes no vertex input call the second time.
        if (!state->GetVAO() || m_StateCache.m_VAO != state->GetNativeVAO() || !state->GetVAO()->IsValid()) {
            state->BindVAO(*this);
            TVK_ASSERT(pIAState->IsValidCachedState());
        }
        // A state with its own VAO is complete at this point, since the VAO carries its buffers
        // and attributes. Running on into the setters below would trip their check that the
        // default VAO is bound.
        return;
    }
    // This path relies on the names cached in the state, so they must be current already; unlike
    // the VAO path, nothing here refreshes them.
    TVK_ASSERT(pIAState->IsValidCachedState());
    // The order matters: the VAO comes first because the index buffer and the attributes are
    // stored in it, and the declaration comes last because it reads the vertex buffer names cached
    // just before.
    SetDefaultVAO();
    SetIndexBuffer(pIAState->GetGLIndexBuffer());
    // All eight streams are passed, unused ones as 0, so names left by the previous state are
    // overwritten. GetGLVertexBuffers must therefore point at eight entries.
    SetVertexBuffers(8, pIAState->GetGLVertexBuffers());
    SetVertexDeclaration(pIAState->GetVertexDeclaration());
}

void ImmediateRenderContext::SetRenderPipelineState(const RenderPipelineState* pRPState) {
    TVK_ASSERT(IsContextThread());
    // A default-constructed state stands in for null, so null takes the same path as a real state
    // and resets to default values instead of keeping the previous ones.
    const RenderPipelineState defaults;
    const RenderPipelineState& state = pRPState != nullptr ? *pRPState : defaults;
    SetBlendState(state.GetBlendState());
    SetDepthStencilState(state.GetDepthStencilState());
    SetRasteriserState(state.GetRasteriserState());
    // The program has to be current before the texture pairs below are applied, because
    // SetPSTextureSamplerPair writes each texture's unit into a sampler uniform of
    // m_pShaderProgram. With the order reversed, the units would go to the previous program.
    SetShaders(state.GetShaderProgram());
    ApplyAll(state.GetVSConstBuffers(), "RPState VSConstBuffers",
             [this](const auto& entry) { SetVSShaderConstBuffer(entry.first, entry.second); });
    ApplyAll(state.GetVSStorageBuffers(), "RPState VSStorageBuffers",
             [this](const auto& entry) { SetShaderStorageBuffer(entry.first, entry.second); });
    ApplyAll(state.GetVSTextureSamplerPairs(), "RPState VSTextureSamplerPairs",
             [](const ShaderTextureSamplerData& pair) {
                 // One entry in this list is already misuse; a state without vertex textures has
                 // an empty list and never reaches the assertion.
                 TVK_ASSERT(!pair.m_pSamplerState);
                 TVK_ASSERT_ALWAYS("Vertex-shader textures are not supported by this back end\nNot supported");
             });
    ApplyAll(state.GetPSConstBuffers(), "RPState PSConstBuffers",
             [this](const auto& entry) { SetPSShaderConstBuffer(entry.first, entry.second); });
    ApplyAll(state.GetPSStorageBuffers(), "RPState PSStorageBuffers",
             [this](const auto& entry) { SetShaderStorageBuffer(entry.first, entry.second); });
    ApplyAll(state.GetPSTextureSamplerPairs(), "RPState PSTextureSamplerPairs",
             [this](const ShaderTextureSamplerData& pair) {
                 SetPSTextureSamplerPair(pair.m_TextureSlot, pair.m_pTexture, pair.m_SamplerIndex, pair.m_pSamplerState,
                                         pair.m_Optional);
             });
}

void ImmediateRenderContext::SetComputePipelineState(const ComputePipelineState* pCPState) {
    TVK_ASSERT(IsContextThread());
    const ComputePipelineState defaults{};
    const ComputePipelineState& state = pCPState != nullptr ? *pCPState : defaults;
    // The program is set first for the same reason as in the render pipeline: the texture pairs
    // below store their units in its sampler uniforms.
    SetShaders(state.GetShaderProgram());
    ApplyAll(state.GetCSConstBuffers(), "CPState CSConstBuffers",
             [this](const auto& entry) { SetCSShaderConstBuffer(entry.first, entry.second); });
    ApplyAll(state.GetCSTextureSamplerPairs(), "CPState CSTextureSamplerPairs",
             [this](const ShaderTextureSamplerData& pair) {
                 TVK_ASSERT(!pair.m_pSamplerState);
                 // Compute texture pairs carry no sampler state, so null is passed on as the
                 // temporary sampler.
                 SetCSTextureSamplerPair(pair.m_TextureSlot, pair.m_pTexture, pair.m_SamplerIndex, nullptr,
                                         pair.m_Optional);
             });
    ApplyAll(state.GetCSTextureImages(), "CPState CSTextureImages", [this](const ShaderTextureImageData& image) {
        SetCSTextureImage(image.m_ImageUnit, image.m_pTexture, image.m_Access);
    });
}

void ImmediateRenderContext::SetOutputMergerState(const OutputMergerState* pOMState) {
    TVK_ASSERT(IsContextThread());
    if (pOMState == nullptr) return;
    // An empty viewport list keeps the viewport set before, whereas an empty scissor list below
    // switches the scissor test off. A state that omits its viewport thus depends on what was
    // drawn before it.
    if (!pOMState->GetViewports().empty()) {
        SetViewports(pOMState->GetViewports().data(), pOMState->GetViewports().size());
    }
    if (!pOMState->GetScissorRects().empty()) {
        // One scissor rectangle is supported: the first is used and further ones are ignored.
        const math::Rect<unsigned int>& rect = pOMState->GetScissorRects()[0];
        SetScissorRectangle(true, int(rect.x), int(rect.y), int(rect.width), int(rect.height));
    } else {
        SetScissorRectangle(false, 0, 0, 0, 0);
    }
    TVK_ASSERT(pOMState->GetRenderTargets());
    if (pOMState->GetRenderTargets() != nullptr) SetRenderTargets(pOMState->GetRenderTargets());
}

void ImmediateRenderContext::BindDrawCallState(const DrawCallState& drawCallState) {
    SetInputAssemblerState(drawCallState.GetInputAssemblerStatePtr());
    SetRenderPipelineState(drawCallState.GetRenderPipelineStatePtr());
    TVK_ASSERT(drawCallState.HasOutputMergerState());
    const OutputMergerState* outputMerger = drawCallState.GetOutputMergerStatePtr();
    if (outputMerger == nullptr) return;
    // The targets must be bound before the clears below, which act on the bound set. The viewport
    // and scissor rectangle are applied in the same call, ahead of the clears too; OpenGL limits
    // clears by the scissor rectangle but not by the viewport.
    SetOutputMergerState(outputMerger);
    const uint32_t flags = outputMerger->GetClearFlags();
    // A colour request with an empty colour list clears nothing. Otherwise the first colour is
    // used, and since it is passed as a list of one, it serves for every colour draw buffer of the
    // set.
    if ((flags & OutputMergerState::CLEAR_COLOUR) != 0 && !outputMerger->GetClearColours().empty()) {
        const math::Vector4T<float>& colour = outputMerger->GetClearColours()[0];
        const math::Vector4 clearColour(colour.x, colour.y, colour.z, colour.w);
        ClearRenderTargets(&clearColour, 1);
    }
    if ((flags & (OutputMergerState::CLEAR_DEPTH | OutputMergerState::CLEAR_STENCIL)) != 0) {
        ClearDepthStencilTarget(outputMerger->GetDepthClear(), outputMerger->GetStencilClear(), flags);
    }
}

void ImmediateRenderContext::BindDrawCallState(DrawCallState& drawCallState) {
    // The cast picks the const overload; without it this call would resolve to the same function
    // and recurse forever. The draws taking a DrawCallState& come through here, so a state used
    // for three draws clears before the first one only, unless a clear is requested again.
    BindDrawCallState(static_cast<const DrawCallState&>(drawCallState));
    if (drawCallState.HasOutputMergerState()) drawCallState.GetOutputMergerState().ResetClears();
}

void ImmediateRenderContext::BindDispatchCallState(const DispatchCallState& dispatchCallState) {
    SetComputePipelineState(dispatchCallState.GetComputePipelineStatePtr());
}

// ---- buffers and textures of programs ----

void ImmediateRenderContext::SetShaderConstBuffer(unsigned index, const ShaderConstBuffer* pShaderConstBuffer) {
    TVK_ASSERT(m_InsideBeginEnd && pShaderConstBuffer);
    if (pShaderConstBuffer == nullptr) return;
    const uint32_t buffer = pShaderConstBuffer->GetNativeBuffer();
    TVK_ASSERT(pShaderConstBuffer->GetNativeBuffer() > 0);
    // Indices beyond the cached range are never treated as cached, so they are bound at each call
    // instead of reading past the array.
    const bool cached = index < m_StateCache.m_GLUniformBuffers.size() &&
                        m_StateCache.m_GLUniformBuffers[index] == buffer;
    // The cache can skip a bind only on devices whose capability permits it. On the others every
    // call binds, though the name is still recorded below.
    if (RenderDevice::Instance().GetDeviceCaps().m_GLBindBufferBaseStateCache && cached) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, index, buffer);
    TVK_CHECK_GL_ERROR("glBindBufferBase GL_UNIFORM_BUFFER");
    if (index < m_StateCache.m_GLUniformBuffers.size()) m_StateCache.m_GLUniformBuffers[index] = buffer;
}

void ImmediateRenderContext::SetShaderStorageBuffer(unsigned slot, const ShaderStorageBuffer* pShaderStorageBuffer) {
    TVK_ASSERT(m_InsideBeginEnd && pShaderStorageBuffer);
    // GL_INVALID_INDEX is what OpenGL returns when a program has no block of the name asked for,
    // so it means a failed lookup and not a binding point. Storage buffers have no cache here:
    // each call binds.
    TVK_ASSERT(slot != GL_INVALID_INDEX);
    if (pShaderStorageBuffer == nullptr) return;
    TVK_ASSERT(pShaderStorageBuffer->GetNativeBuffer() > 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, slot, pShaderStorageBuffer->GetNativeBuffer());
    TVK_CHECK_GL_ERROR("glBindBufferBase GL_SHADER_STORAGE_BUFFER");
}

namespace {
// The texture's sampler for this use and the program's sampler uniform.
void BindSampledTexture(ImmediateRenderContext& context, const ShaderProgram* program, unsigned slot,
                        const Texture* pTexture, int location, const SamplerState* sampler, bool mayBeMissing,
                        int32_t unitLimit) {
    // The null test after the assertion covers execution that continues past it. A texture without
    // native resources is an expected case instead: it is logged and skipped, and the unit keeps
    // its previous texture.
    TVK_ASSERT(pTexture);
    if (pTexture == nullptr) return;
    if (!pTexture->IsCreated()) {
        LOG_WARN("Texture bound without native resources - binding skipped");
        return;
    }
    if (!mayBeMissing && location < 0) {
        // Said once a process: the same program binds it at every draw.
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                     "Sampler uniform has probably been optimised out unexpectedly or of the incorrect type (i.e. "
                     "multi-sampled texture)");
    }
    // This slot value would wrap round to unit 0 when 1 is added and so replace the texture kept
    // there.
    TVK_ASSERT(slot != 0xFFFFFFFFu);
    // Slots are shifted up by one because unit 0 is reserved for the invalid texture. With a limit
    // of 16 units, slot 14 goes to unit 15 and is the last that fits; slot 15 would need unit 16
    // and is refused below.
    const unsigned unit = slot + 1;
    TVK_ASSERT_MSG(int32_t(unit) < unitLimit, "Attempting to bind to texture slot %u, which exceeds maximum textures slots of %u",
                   unit, unsigned(unitLimit));
    if (int32_t(unit) >= unitLimit) return;
    context.BindTexture(*pTexture, unit);
    // The sampler state and the uniform are caches of the texture's and the
    // program's, changed by binding as they are for every draw.
    const_cast<Texture*>(pTexture)->SetTemporarySamplerState(sampler);
    TVK_ASSERT_MSG(pTexture->GetDesc().m_GPUAccess != GL_WRITE_ONLY, "Cannot bind write-only texture for sampling");
    // The uniform gets the unit, not the slot: slot 2 stores 3. A negative location means the
    // program has no such uniform; the texture is still bound to its unit, but no uniform is
    // written.
    if (program != nullptr && location >= 0) {
        const_cast<ShaderProgram*>(program)->SetShaderConstSampler(location, int(unit));
    }
}
}  // namespace

void ImmediateRenderContext::SetPSTextureSamplerPair(unsigned slot, const Texture* pTexture, int location,
                                                     const SamplerState* sampler, bool mayBeMissing) {
    BindSampledTexture(*this, m_pShaderProgram, slot, pTexture, location, sampler, mayBeMissing,
                       RenderDevice::Instance().GetDeviceCaps().m_MaxFSTextureUnits);
}

void ImmediateRenderContext::SetCSTextureSamplerPair(unsigned slot, const Texture* pTexture, int location,
                                                     const SamplerState* sampler, bool mayBeMissing) {
    BindSampledTexture(*this, m_pShaderProgram, slot, pTexture, location, sampler, mayBeMissing,
                       RenderDevice::Instance().GetDeviceCaps().m_MaxCSTextureUnits);
}

void ImmediateRenderContext::SetCSTextureImage(unsigned slot, const Texture* pTexture, uint32_t access) {
    TVK_ASSERT(pTexture);
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    if (!caps.m_ImageLoadStore) {
        LOG_ERROR("ImmediateRenderContext::SetCSTextureImage: Image Load/Store is unsupported on this device. Skipping binding.");
        return;
    }
    if (pTexture == nullptr) return;
    if (!pTexture->IsCreated()) {
        LOG_WARN("Texture bound without native resources - binding skipped");
        return;
    }
    TVK_ASSERT_MSG(int32_t(slot) < caps.m_MaxShaderImageUnits,
                   "Attempting to bind to image slot %u, which exceeds maximum images slots of %u", slot,
                   unsigned(caps.m_MaxShaderImageUnits));
    // Image units are numbered separately from texture units and none is reserved, so the slot is
    // used unshifted: with a limit of 8, slots 0 to 7 are valid.
    if (int32_t(slot) >= caps.m_MaxShaderImageUnits) return;
    if (slot < m_StateCache.m_GLImageTextures.size() &&
        m_StateCache.m_GLImageTextures[slot] == pTexture->GetNativeTextureId()) {
        return;
    }
    // Binds mip level 0 with layering on, so for an array, cube or 3D texture the shader can reach
    // all layers. BindImageTexture binds a chosen level without layering, which for such textures
    // exposes layer 0 alone.
    glBindImageTexture(slot, pTexture->GetNativeTextureId(), 0, GL_TRUE, 0, access,
                       GLFormat(pTexture->GetDesc().m_Format).m_internalFormat);
    TVK_CHECK_GL_ERROR("glBindImageTexture");
    if (slot < m_StateCache.m_GLImageTextures.size()) {
        m_StateCache.m_GLImageTextures[slot] = pTexture->GetNativeTextureId();
    }
}

void ImmediateRenderContext::SetVSTextureSamplerPair(unsigned, const Texture*, unsigned, const SamplerState*, bool) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT_ALWAYS("\nNot supported");
}

void ImmediateRenderContext::BindImageTexture(unsigned unit, const Texture* pTexture, int level, LockType lockType) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(pTexture);
    if (pTexture == nullptr) return;
    // Without image load and store the entry point is missing altogether.
    if (!RenderDevice::Instance().GetDeviceCaps().m_ImageLoadStore) {
        LOG_ERROR("ImmediateRenderContext::BindImageTexture: Image Load/Store is unsupported on this device. Skipping binding.");
        return;
    }
    if (!pTexture->IsCreated()) {
        LOG_WARN("Texture bound without native resources - binding skipped");
        return;
    }
    glBindImageTexture(unit, pTexture->GetNativeTextureId(), level, GL_FALSE, 0, GetGLMapAccessFlags(lockType),
                       GLFormat(pTexture->GetDesc().m_Format).m_internalFormat);
    TVK_CHECK_GL_ERROR("glBindImageTexture");
}

// ---- draws ----

void ImmediateRenderContext::DrawPrimitives(PrimitiveType type, unsigned start, unsigned count) {
    TVK_ASSERT(VerifyVertexCount(type, int(count)));
    ValidateState();
    // The primitive type is handed to OpenGL unchanged, so PrimitiveType values must be OpenGL
    // modes. The same holds in the other draws, and for IndexType in the indexed ones.
    glDrawArrays(type, GLint(start), GLsizei(count));
    TVK_CHECK_GL_ERROR("glDrawArrays");
    m_stats.AddDrawCall();
    m_stats.AddPrimitives(type, int(count));
}

// Each draw of a multi-draw must make one primitive of its mode: a fixed
// minimum of three would refuse valid line and point draws.
void ImmediateRenderContext::DrawMultiPrimitives(PrimitiveType type, unsigned drawCount, const int* firsts,
                                                 const int* counts) {
    ValidateState();
    for (unsigned i = 0; i < drawCount; ++i) TVK_ASSERT_MSG(VerifyVertexCount(type, counts[i]), "vertexCount[%u]", i);
    glMultiDrawArrays(type, firsts, counts, GLsizei(drawCount));
    TVK_CHECK_GL_ERROR("glMultiDrawArrays");
    m_stats.AddDrawCall();
    // The whole batch counts as one draw call, but primitives are added draw by draw, because
    // counts cannot be summed for strips: strips of 4 and 5 vertices make 2 + 3 = 5 triangles,
    // while one strip of 9 would make 7.
    for (unsigned i = 0; i < drawCount; ++i) m_stats.AddPrimitives(type, counts[i]);
}

void ImmediateRenderContext::DrawIndexedPrimitives(PrimitiveType type, unsigned indexCount, unsigned startIndex,
                                                   IndexType indexType) {
    ValidateState();
    TVK_ASSERT_MSG(VerifyVertexCount(type, int(indexCount)), "indexCount");
    // With an index buffer bound, OpenGL reads the pointer argument as a byte offset into it.
    // Starting at index 6 with 2-byte indices gives offset 12. The product is formed in uintptr_t,
    // so on a 64-bit build a large start index does not wrap at 32 bits.
    const uintptr_t byteOffset = uintptr_t(startIndex) * GetIndexTypeSize(indexType);
    glDrawElements(type, GLsizei(indexCount), GLenum(indexType), reinterpret_cast<const void*>(byteOffset));
    TVK_CHECK_GL_ERROR("glDrawElements");
    m_stats.AddDrawCall();
    m_stats.AddPrimitives(type, int(indexCount));
}

void ImmediateRenderContext::DrawMultiIndexedPrimitives(PrimitiveType type, unsigned drawCount, const int* counts,
                                                        const void* const* offsets, IndexType indexType) {
    ValidateState();
    for (unsigned i = 0; i < drawCount; ++i) TVK_ASSERT_MSG(VerifyVertexCount(type, counts[i]), "indexCount[%u]", i);
    // The offsets are byte offsets into the bound index buffer, one per draw, and go to OpenGL as
    // given; unlike the start index of the single draw, they are not scaled by the index size.
    glMultiDrawElements(type, counts, GLenum(indexType), offsets, GLsizei(drawCount));
    TVK_CHECK_GL_ERROR("glMultiDrawElements");
    m_stats.AddDrawCall();
    for (unsigned i = 0; i < drawCount; ++i) m_stats.AddPrimitives(type, counts[i]);
}

void ImmediateRenderContext::DrawPrimitives(DrawCallState& state, PrimitiveType type, unsigned start, unsigned count) {
    // Checked ahead of the bind because binding has effects of its own: it carries out the state's
    // clears and resets the requests.
    TVK_ASSERT(VerifyVertexCount(type, int(count)));
    BindDrawCallState(state);
    DrawPrimitives(type, start, count);
}

void ImmediateRenderContext::DrawMultiPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount,
                                                 const int* firsts, const int* counts) {
    BindDrawCallState(state);
    DrawMultiPrimitives(type, drawCount, firsts, counts);
}

void ImmediateRenderContext::DrawIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned indexCount,
                                                   unsigned startIndex) {
    const IndexBuffer* indexBuffer =
        state.HasInputAssemblerState() ? state.GetInputAssemblerState().GetIndexBuffer() : nullptr;
    TVK_ASSERT_MSG(indexBuffer != nullptr, "IAState.GetIndexBuffer()");
    // Returning before the bind leaves the state untouched: its clears are neither carried out nor
    // reset, and they remain pending for the next draw.
    if (indexBuffer == nullptr) return;
    BindDrawCallState(state);
    // The index type comes from the state's own buffer, so the offset computed in the overload
    // without a state matches the data that was just bound.
    DrawIndexedPrimitives(type, indexCount, startIndex, indexBuffer->GetDataType());
}

void ImmediateRenderContext::DrawMultiIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount,
                                                        const int* counts, const void* const* offsets) {
    const IndexBuffer* indexBuffer =
        state.HasInputAssemblerState() ? state.GetInputAssemblerState().GetIndexBuffer() : nullptr;
    TVK_ASSERT_MSG(indexBuffer != nullptr, "IAState.GetIndexBuffer()");
    if (indexBuffer == nullptr) return;
    BindDrawCallState(state);
    DrawMultiIndexedPrimitives(type, drawCount, counts, offsets, indexBuffer->GetDataType());
}

void ImmediateRenderContext::DispatchCompute(unsigned x, unsigned y, unsigned z) {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    if (caps.m_ComputeShaders) {
        const unsigned groupCountX = x, groupCountY = y, groupCountZ = z;
        // The arguments count work groups, not shader invocations: an image 128 pixels wide
        // processed with a local size of 8 needs x = 16. Each axis has its own device limit, and
        // zero, which OpenGL accepts as no work, is treated here as a caller's mistake.
        TVK_ASSERT(groupCountX > 0u && groupCountX <= (unsigned)caps.m_ComputeMaxWorkGroupCountX);
        TVK_ASSERT(groupCountY > 0u && groupCountY <= (unsigned)caps.m_ComputeMaxWorkGroupCountY);
        TVK_ASSERT(groupCountZ > 0u && groupCountZ <= (unsigned)caps.m_ComputeMaxWorkGroupCountZ);
        ValidateState();
        glDispatchCompute(x, y, z);
        TVK_CHECK_GL_ERROR("glDispatchCompute");
    } else {
        LOG_ERROR("ImmediateRenderContext::DispatchCompute: Compute shaders are unsupported on this device. Skipping dispatch.");
    }
    m_stats.AddDispatchCall();
}

void ImmediateRenderContext::DispatchCompute(DispatchCallState& state, unsigned x, unsigned y, unsigned z) {
    BindDispatchCallState(state);
    DispatchCompute(x, y, z);
}

// ---- copies ----

void ImmediateRenderContext::CopyColourTargetData(const Texture* pDstTargetTexture, unsigned, unsigned mipLevel,
                                                  unsigned dstX, unsigned dstY, unsigned srcX, unsigned srcY,
                                                  unsigned width, unsigned height, CubeFace face) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(pDstTargetTexture != nullptr);
    TVK_ASSERT(m_StateCache.m_pRenderTargets);
    if (pDstTargetTexture == nullptr || m_StateCache.m_pRenderTargets == nullptr) return;
    if (!pDstTargetTexture->IsCreated()) {
        LOG_WARN("%s called on non-existent texture", "CopyColourTargetData");
        return;
    }
    TVK_ASSERT((dstX + width) <= pDstTargetTexture->GetDesc().m_Width);
    TVK_ASSERT((dstY + height) <= pDstTargetTexture->GetDesc().m_Height);
    // Starts out empty and takes the destination's mutex only when textures are written under a
    // mutex. Declared at function scope, it holds the lock through either copy path and releases
    // it at whichever return is taken.
    std::unique_lock<std::mutex> writeLock;
    if (Texture::UseGLWriteMutex()) writeLock = std::unique_lock<std::mutex>(pDstTargetTexture->GetGLWriteMutex());
    const RenderTargets::TextureList& colourTargets = m_StateCache.m_pRenderTargets->GetColourTargetTextures();
    // Null when the bound set has no colour texture; the copy then goes through the framebuffer
    // path further down.
    const Texture* pSrcColourTargetTex = colourTargets.empty() ? nullptr : colourTargets[0];
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    // The direct image copy needs the device capability, a created source, matching texture types
    // and two different textures. It works on texture names, so it disturbs neither texture units
    // nor framebuffer bindings.
    if (caps.m_GLCopyImageRenderTargets && pSrcColourTargetTex != nullptr && pSrcColourTargetTex->IsCreated() &&
        pSrcColourTargetTex->GetType() == pDstTargetTexture->GetType() && pSrcColourTargetTex != pDstTargetTexture) {
        TVK_ASSERT(pDstTargetTexture->GetDesc().m_SampleCount == 1 && pSrcColourTargetTex->GetDesc().m_SampleCount == 1);
        TVK_ASSERT(pSrcColourTargetTex->GetDesc().m_SampleCount == pDstTargetTexture->GetDesc().m_SampleCount);
        glCopyImageSubData(pSrcColourTargetTex->GetNativeTextureId(), GLenum(pSrcColourTargetTex->GetType()), 0,
                           GLint(srcX), GLint(srcY), 0, pDstTargetTexture->GetNativeTextureId(),
                           GLenum(pDstTargetTexture->GetType()), 0, GLint(dstX), GLint(dstY), 0, GLsizei(width),
                           GLsizei(height), 1);
        TVK_CHECK_GL_ERROR("glCopyImageSubData");
        return;
    }
    TVK_ASSERT(GetFormatDepthBits(pDstTargetTexture->GetDesc().m_Format) == 0 || caps.m_DepthTextureLoad);
    // glCopyTexSubImage2D reads the bound framebuffer and writes to the texture on the active
    // unit, so the destination borrows unit 0. The saveRestore object must stay a named local: its
    // lifetime has to span both the bind and the copy.
    ActiveTextureSaveRestore saveRestore(*this);
    BindTexture(*pDstTargetTexture, 0);
    // OpenGL writes a cube map through one of its face targets and does not accept the cube target
    // itself here, so a cube destination needs an explicit face. Other textures use their own
    // type.
    const GLenum target = face == CUBEFACE_UNKNOWN ? GLenum(pDstTargetTexture->GetType()) : GLenum(face);
    glCopyTexSubImage2D(target, GLint(mipLevel), GLint(dstX), GLint(dstY), GLint(srcX), GLint(srcY), GLsizei(width),
                        GLsizei(height));
    TVK_CHECK_GL_ERROR("glCopyTexSubImage2D");
}

void ImmediateRenderContext::ResolveColourTargetData(const RenderTargets* pDstRenderTargets, unsigned resolveMask,
                                                     const math::Rect<unsigned>& srcRectIn,
                                                     const math::Rect<unsigned>& dstRectIn) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT_MSG((resolveMask & GL_STENCIL_BUFFER_BIT) == 0, "Resolving stencil buffers is not currently supported");
    TVK_ASSERT((resolveMask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)) != 0);
    TVK_ASSERT(m_StateCache.m_pRenderTargets);
    TVK_ASSERT(pDstRenderTargets);
    if (m_StateCache.m_pRenderTargets == nullptr || pDstRenderTargets == nullptr) return;
    // The source is implied: it is whichever set was last bound through SetRenderTargets, so
    // callers bind the source before resolving.
    const RenderTargets& src = *m_StateCache.m_pRenderTargets;
    const Texture* pSrcColourTargetTex = src.GetColourTargetTextures().empty() ? nullptr : src.GetColourTargetTextures()[0];
    const Texture* pSrcDepthStencilTargetTex = src.GetDepthStencilTargetTexture();
    const Texture* pDstColourTargetTex =
        pDstRenderTargets->GetColourTargetTextures().empty() ? nullptr : pDstRenderTargets->GetColourTargetTextures()[0];
    const Texture* pDstDepthStencilTargetTex = pDstRenderTargets->GetDepthStencilTargetTexture();
    const bool colour = (resolveMask & GL_COLOR_BUFFER_BIT) != 0;
    const bool depth = (resolveMask & GL_DEPTH_BUFFER_BIT) != 0;
    TVK_ASSERT(!colour || (pSrcColourTargetTex && pSrcColourTargetTex->IsCreated()));
    TVK_ASSERT(!depth || (pSrcDepthStencilTargetTex && pSrcDepthStencilTargetTex->IsCreated()));
    TVK_ASSERT(!colour || (pDstColourTargetTex && pDstColourTargetTex->IsCreated()));
    TVK_ASSERT(!depth || (pDstDepthStencilTargetTex && pDstDepthStencilTargetTex->IsCreated()));

    // Size and sample count are read from the colour texture if there is one, even for a
    // depth-only resolve. The textures of one set are thus taken to agree in both.
    const Texture* srcSizeTex = pSrcColourTargetTex != nullptr ? pSrcColourTargetTex : pSrcDepthStencilTargetTex;
    const Texture* dstSizeTex = pDstColourTargetTex != nullptr ? pDstColourTargetTex : pDstDepthStencilTargetTex;
    if (srcSizeTex == nullptr || dstSizeTex == nullptr) return;
    const unsigned srcWidth = srcSizeTex->GetDesc().m_Width, srcHeight = srcSizeTex->GetDesc().m_Height;
    const unsigned srcSamples = srcSizeTex->GetDesc().m_SampleCount;
    const unsigned dstWidth = dstSizeTex->GetDesc().m_Width, dstHeight = dstSizeTex->GetDesc().m_Height;
    const unsigned dstSamples = dstSizeTex->GetDesc().m_SampleCount;
    math::Rect<unsigned> srcRect = srcRectIn;
    // A zero width or height stands for the whole target, and the given origin is dropped as well:
    // on a 1280x720 source, (10, 10, 0, 50) becomes (0, 0, 1280, 720). The destination rectangle
    // follows the same rule with its own size.
    if (srcRect.width == 0 || srcRect.height == 0) srcRect = math::Rect<unsigned>(0, 0, srcWidth, srcHeight);
    math::Rect<unsigned> dstRect = dstRectIn;
    if (dstRect.width == 0 || dstRect.height == 0) dstRect = math::Rect<unsigned>(0, 0, dstWidth, dstHeight);
    // The old contents are given up only when the resolve covers the whole destination. With a
    // smaller rectangle the pixels around it have to survive.
    if (dstRect.x == 0 && dstRect.y == 0 && dstRect.width == dstWidth && dstRect.height == dstHeight) {
        pDstRenderTargets->Invalidate();
    }
    const bool sizeDiffers = srcRect.width != dstRect.width || srcRect.height != dstRect.height;
    const bool wholeTargetOfSource =
        dstRect.x == 0 && dstRect.y == 0 && dstRect.width == srcWidth && dstRect.height == srcHeight;
    // Bit 0x40000000 of the mask rules out a blit altogether, while 0x10000000 rules it out for
    // multisampled sources only. Depth between different sizes is excluded because OpenGL blits
    // depth with GL_NEAREST alone, and a resizing blit below uses GL_LINEAR. A source with two or
    // more samples also needs a destination rectangle at the origin with the source's full size:
    // for 1280x720, exactly (0, 0, 1280, 720).
    const bool blitAllowed = (resolveMask & 0x40000000u) == 0 && !(sizeDiffers && depth) &&
                             m_GLCoreProfileVerMajor >= 3 &&
                             (((resolveMask & 0x10000000u) == 0 && srcSamples >= 2 && wholeTargetOfSource) ||
                              (srcSamples <= 1 && dstSamples <= 1));
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    const bool colourCopyable = !colour || (pSrcColourTargetTex && pDstColourTargetTex &&
                                            pSrcColourTargetTex->GetType() != TEXTURE_TYPE_RENDERBUFFER &&
                                            pDstColourTargetTex->GetType() != TEXTURE_TYPE_RENDERBUFFER);
    const bool depthCopyable = !depth || (pSrcDepthStencilTargetTex && pDstDepthStencilTargetTex);
    // An image copy neither scales nor resolves samples, so sizes and sample counts must match.
    // Going from 4 samples to 1 is never a copy; 4 to 4 is one if the device has the multisample
    // capability.
    const bool copyAllowed = !sizeDiffers &&
                             (caps.m_GLCopyImageRenderTargetsMultisample ||
                              (caps.m_GLCopyImageRenderTargets && srcSamples <= 1)) &&
                             colourCopyable && depthCopyable && srcSamples == dstSamples;
    // The copy is preferred when both ways are possible, as it leaves the framebuffer bindings
    // alone. The two mask bits that restrict the blit have no say in it.
    if (copyAllowed) {
        auto copy = [&](const Texture* from, const Texture* to) {
            glCopyImageSubData(from->GetNativeTextureId(), GLenum(from->GetType()), 0, GLint(srcRect.x),
                               GLint(srcRect.y), 0, to->GetNativeTextureId(), GLenum(to->GetType()), 0,
                               GLint(dstRect.x), GLint(dstRect.y), 0, GLsizei(srcRect.width),
                               GLsizei(srcRect.height), 1);
            TVK_CHECK_GL_ERROR("glCopyImageSubData");
        };
        if (colour) copy(pSrcColourTargetTex, pDstColourTargetTex);
        if (depth) copy(pSrcDepthStencilTargetTex, pDstDepthStencilTargetTex);
    } else if (blitAllowed) {
        // Only the draw binding moves to the destination; the read binding is left as it was,
        // since the blit takes its pixels from there.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pDstRenderTargets->GetNativeFBOId());
        TVK_CHECK_GL_ERROR("glBindFramebuffer GL_DRAW_FRAMEBUFFER");
        // The blit takes corners, not sizes: (10, 20, 100, 50) is passed as 10, 20, 110, 70. The
        // mask is cut down to the colour and depth bits because OpenGL rejects the extra control
        // bits it may carry.
        glBlitFramebuffer(GLint(srcRect.x), GLint(srcRect.y), GLint(srcRect.x + srcRect.width),
                          GLint(srcRect.y + srcRect.height), GLint(dstRect.x), GLint(dstRect.y),
                          GLint(dstRect.x + dstRect.width), GLint(dstRect.y + dstRect.height),
                          resolveMask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT),
                          sizeDiffers ? GL_LINEAR : GL_NEAREST);
        TVK_CHECK_GL_ERROR("glBlitFramebuffer");
        // The state cache still names the source as bound, and SetRenderTargets skips sets it
        // believes are bound. Without this restore, later draws would land in the destination.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_StateCache.m_RenderTargetsFBO);
        TVK_CHECK_GL_ERROR("glBindFramebuffer GL_DRAW_FRAMEBUFFER");
    } else {
        // The quad reads its source as textures, which a render buffer cannot serve as.
        TVK_ASSERT((!pSrcColourTargetTex || pSrcColourTargetTex->GetType() != TEXTURE_TYPE_RENDERBUFFER) &&
                   (!pSrcDepthStencilTargetTex || pSrcDepthStencilTargetTex->GetType() != TEXTURE_TYPE_RENDERBUFFER));
        TVK_ASSERT(m_resolver);
        if (m_resolver) {
            const RenderTargets* pSource = m_StateCache.m_pRenderTargets;
            // Taken by value before the resolver runs, because a viewport set during the quad's
            // draw would overwrite the cached one. The source set is remembered for the same
            // reason.
            const Viewport viewport = m_StateCache.m_Viewports[0];
            m_resolver->ResolveViaQuad(*this, pSrcColourTargetTex, pSrcDepthStencilTargetTex, pDstRenderTargets,
                                       resolveMask, srcRect, dstRect);
            // The copy and the blit leave the source bound, and callers go on
            // drawing into it: the quad's draw must not change that.
            SetRenderTargets(pSource);
            SetViewports(&viewport, 1);
        }
    }
    // Reached by all three ways. The copy and the blit never bind the destination through
    // SetRenderTargets, so it is marked here instead.
    pDstRenderTargets->SetNeedsInvalidated();
}

void ImmediateRenderContext::MemoryBarrier(unsigned bits) {
    // The bits are OpenGL barrier bits that name how the data will be used next, not how it was
    // written: after a shader stores to an image that is then sampled,
    // GL_TEXTURE_FETCH_BARRIER_BIT is the one to pass.
    glMemoryBarrier(bits);
    TVK_CHECK_GL_ERROR("glMemoryBarrier");
}

void ImmediateRenderContext::FlushTextureCache() {
    TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_GLTextureBarrier);
    // The entry point belongs to an extension and may be null without it, so the capability is
    // tested again after the assertion.
    if (!RenderDevice::Instance().GetDeviceCaps().m_GLTextureBarrier) return;
    // Makes pixels already rendered visible to later texture fetches, which is needed when a
    // texture is sampled while it is still attached to the bound framebuffer.
    glTextureBarrierNV();
    TVK_CHECK_GL_ERROR("glTextureBarrierNV");
}

}  // namespace tvk::render
