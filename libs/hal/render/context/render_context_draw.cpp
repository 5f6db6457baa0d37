// The render context's states, draws, dispatches, clears and copies. Each
// call checks what it is given; a deferring context records it (the
// caller's arrays into the frame's scratch, call-state parts into the
// frame's pools, fixed-function states by description), otherwise it goes to
// the back end at once. A recorded command replays through the same checks
// on the render thread, where a dead object drops the next draw.
#include "core/assert.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {

// Never recorded: it goes straight to the back end, so the caller must already be on the render
// thread.
void RenderContext::SetDefaultVAO() {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    m_immediateContext.SetDefaultVAO();
}

// Accepts only nullptr, which resets the back end's input assembler. A non-null state fails the
// assertion and is then ignored, so nothing is recorded that would point at the caller's object.
void RenderContext::SetInputAssemblerState(const InputAssemblerState* pIAState) {
    TVK_ASSERT_MSG(pIAState == nullptr,
                   "InputAssemblerStates should be used via DrawCallState - only SetInputAssemblerState(nullptr) is allowed");
    if (pIAState != nullptr) return;
    Forward([](RenderContext& context) { context.m_immediateContext.SetInputAssemblerState(nullptr); });
}

namespace {
// What the recording side knows afterwards: the state's first viewport and
// scissor rectangle, and its targets.
void TrackOutputMerger(RenderState& tracked, const OutputMergerState& output) {
    // The tracked copy is written when the bind is recorded, ahead of the render thread. Later
    // calls on the recording side, such as the depth clear, the colour copy and the resolve, read
    // their current targets from it.
    if (!output.GetViewports().empty()) {
        tracked.m_Viewports[0] = output.GetViewports()[0];
    } else {
        // Without viewports the tracked ones become empty rectangles with the full 0 to 1 depth
        // range, so no size from an earlier bind lingers.
        Viewport none;
        none.m_X = none.m_Y = none.m_Width = none.m_Height = 0;
        none.m_MinDepth = 0.0f;
        none.m_MaxDepth = 1.0f;
        tracked.m_Viewports[0] = tracked.m_Viewports[1] = none;
    }
    if (!output.GetScissorRects().empty()) {
        tracked.m_ScissorEnabled = true;
        // Only the first rectangle is tracked; the full list still reaches the back end through
        // the copied output-merger state.
        tracked.m_ScissorRect = output.GetScissorRects()[0];
    } else {
        tracked.m_ScissorEnabled = false;
        tracked.m_ScissorRect = math::Rect<unsigned int>(0, 0, 0, 0);
    }
    TVK_ASSERT_MSG(output.GetRenderTargets() != nullptr, "m_pRenderTargets");
    tracked.m_pRenderTargets = output.GetRenderTargets();
}
}  // namespace

// An output-merger state with render targets is required; without one nothing is bound. When the
// call need not be deferred, the caller's state goes straight to the back end. Otherwise its parts
// are copied into the write frame and a command is recorded that binds the copies later, so the
// caller may change or reuse its own state as soon as this returns.
void RenderContext::BindDrawCallState(DrawCallState& drawCallState) {
    TVK_ASSERT(drawCallState.HasOutputMergerState());
    if (!drawCallState.HasOutputMergerState()) return;
    OutputMergerState& output = drawCallState.GetOutputMergerState();
    const RenderTargets* renderTargets = output.GetRenderTargets();
    TVK_ASSERT(renderTargets);
    if (renderTargets == nullptr) return;
    if (!ShouldDefer()) {
        TVK_ASSERT(renderTargets->CheckTexturesAlive(*this));
        // Only the main thread updates the tracked targets here. A bind made on another thread
        // must not overwrite what the main thread has recorded since.
        if (this_thread::IsMainThread()) m_currentState.m_pRenderTargets = renderTargets;
        m_immediateContext.BindDrawCallState(drawCallState);
        return;
    }
    TVK_ASSERT(m_writeFrame);
    if (m_writeFrame == nullptr) return;
    TrackOutputMerger(m_currentState, output);
    renderTargets->KeepAlive();
    // Runs on the caller's own input state, before that state is copied for the frame.
    if (drawCallState.HasInputAssemblerState()) drawCallState.GetInputAssemblerState().OnBind();
    {
        // Holds the frame's copies instead of the caller's parts. The command captures it by
        // value, so it outlives this block. Parts the caller left out stay absent and are not
        // checked on replay.
        DrawCallState recorded;
        if (drawCallState.HasInputAssemblerState()) {
            recorded.SetInputAssemblerState(
                m_writeFrame->m_inputAssemblerStates.Copy(drawCallState.GetInputAssemblerState()));
        }
        if (drawCallState.HasRenderPipelineState()) {
            recorded.SetRenderPipelineState(
                m_writeFrame->m_renderPipelineStates.Copy(drawCallState.GetRenderPipelineState()));
        }
        // The copy has to be taken before the clear request is reset below, because the recorded
        // state must still carry the request. If a state with clear flags is bound twice, the
        // first command clears and the second finds flags of 0.
        recorded.SetOutputMergerState(m_writeFrame->m_outputMergerStates.Copy(output));
        RunOnRenderThread([recorded](RenderContext& context) { context.BindDrawCallStateInternal(recorded); });
    }
    // A clear request clears once, whichever context it went through.
    output.SetClearColours(nullptr, 0);
    // Depth 1.0 and stencil 0 are the values left in the caller's state; with the flags at 0 they
    // request nothing.
    output.SetDepthStencilClear(1.0f, 0);
    output.SetClearFlags(0);
}

namespace {
// Every buffer of a (slot, buffer) list is alive and has its store.
template <class List>
bool BuffersAlive(const RenderContext& context, const List& list) {
    for (const auto& entry : list) {
        // The liveness test has to come first. The pointer was stored when the command was
        // recorded and its object may have been destroyed since, so IsCreated may be called only
        // once the object is known to be alive. The null test guards the same call.
        if (!context.IsObjectAlive(entry.second) || (entry.second != nullptr && !entry.second->IsCreated())) {
            return false;
        }
    }
    return true;
}

// Every texture of a list (sampler pairs or images) is alive and created.
template <class List>
bool TexturesAlive(const RenderContext& context, const List& list) {
    for (const auto& entry : list) {
        // Same order as for buffers: liveness first, then null, and only then a call through the
        // pointer.
        if (!context.IsObjectAlive(entry.m_pTexture) || (entry.m_pTexture && !entry.m_pTexture->IsCreated())) {
            return false;
        }
    }
    return true;
}

// The program is alive and still has its linked native program.
bool ProgramAlive(const RenderContext& context, const ShaderProgram* program) {
    // The && keeps the getter from running on a dead program. A living program whose native handle
    // is 0 counts as unusable too.
    return context.IsObjectAlive(program) &&
           (program == nullptr || const_cast<ShaderProgram*>(program)->GetNativeShaderProgram() != 0);
}

// Replaying a recorded binding: the render thread of a deferring context,
// which may have been shut down since the binding was recorded.
bool ReadyToReplay(const RenderContext& context) {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    TVK_ASSERT(context.GetDesc().m_DeferredContext);
    // Only the ready state decides the result; the thread and the deferral setting are
    // preconditions checked by assertion. A lost context makes the caller skip its draw or
    // dispatch.
    return context.GetReadyState() == RenderContextReadyState::STATE_READY;
}

// Everything a recorded draw-call state refers to is alive and still has its
// native object.
bool Usable(const RenderContext& context, const DrawCallState& state) {
    // A missing input assembler part is acceptable and skips this whole block, as a missing
    // pipeline does further down.
    if (const InputAssemblerState* input = state.GetInputAssemblerStatePtr()) {
        const IndexBuffer* indices = input->GetIndexBuffer();
        if (!context.IsObjectAlive(indices) || (indices != nullptr && indices->GetNativeBuffer() == 0)) return false;
        const auto& buffers = input->GetVertexBuffers();
        for (size_t slot = 0; slot < buffers.size(); ++slot) {
            // Empty slots are allowed, so a state that uses slots 0 and 2 passes with slot 1 null.
            if (buffers[slot] == nullptr) continue;
            // The native name comes from the input state's own array, which runs parallel to the
            // buffer list: the same slot indexes both, so the two must stay the same length.
            if (!context.IsObjectAlive(buffers[slot]) || input->GetGLVertexBuffers()[slot] == 0) return false;
        }
        if (!context.IsObjectAlive(input->GetVertexDeclaration())) return false;
    }
    const RenderPipelineState* pipeline = state.GetRenderPipelineStatePtr();
    // One dead object anywhere in the pipeline rejects the whole state. A new kind of resource
    // added to the pipeline state needs its own test here, or a replay could reach it after its
    // destruction.
    return pipeline == nullptr ||
           (ProgramAlive(context, pipeline->GetShaderProgram()) && context.IsObjectAlive(pipeline->GetBlendState()) &&
            context.IsObjectAlive(pipeline->GetDepthStencilState()) &&
            context.IsObjectAlive(pipeline->GetRasteriserState()) &&
            TexturesAlive(context, pipeline->GetPSTextureSamplerPairs()) &&
            TexturesAlive(context, pipeline->GetVSTextureSamplerPairs()) &&
            BuffersAlive(context, pipeline->GetVSConstBuffers()) &&
            BuffersAlive(context, pipeline->GetPSConstBuffers()) &&
            BuffersAlive(context, pipeline->GetVSStorageBuffers()) &&
            BuffersAlive(context, pipeline->GetPSStorageBuffers()));
}

// The same for a recorded dispatch state.
bool Usable(const RenderContext& context, const DispatchCallState& state) {
    const ComputePipelineState* compute = state.GetComputePipelineStatePtr();
    // Images are checked by the same helper as sampler pairs, since it needs nothing from an entry
    // but m_pTexture.
    return compute == nullptr || (ProgramAlive(context, compute->GetShaderProgram()) &&
                                  TexturesAlive(context, compute->GetCSTextureSamplerPairs()) &&
                                  BuffersAlive(context, compute->GetCSConstBuffers()) &&
                                  TexturesAlive(context, compute->GetCSTextureImages()));
}
}  // namespace

// Replays a recorded bind. On failure the back end keeps its earlier bindings, so the draw that
// follows has to be skipped; otherwise it would run with the state of some previous draw.
void RenderContext::BindDrawCallStateInternal(const DrawCallState& state) {
    if (!ReadyToReplay(*this) || !Usable(*this, state)) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.BindDrawCallState(state);
}

// Takes one of three routes: an immediate context binds directly, the context's own thread of a
// deferring one binds with the replay checks, and other threads record a copy. Unlike a draw-call
// bind, it tracks nothing and leaves the caller's state unchanged.
void RenderContext::BindDispatchCallState(DispatchCallState& dispatchCallState) {
    // An immediate context must not go through BindDispatchCallStateInternal, because
    // ReadyToReplay asserts that the context is a deferring one.
    if (!GetDesc().m_DeferredContext) {
        m_immediateContext.BindDispatchCallState(dispatchCallState);
        return;
    }
    if (IsContextThread()) {
        BindDispatchCallStateInternal(dispatchCallState);
        return;
    }
    TVK_ASSERT(m_writeFrame);
    if (m_writeFrame == nullptr) return;
    // As with draws, the pipeline part is copied into the frame, so the command doesn't depend on
    // the lifetime of the caller's state.
    DispatchCallState recorded;
    if (dispatchCallState.HasComputePipelineState()) {
        recorded.SetComputePipelineState(
            m_writeFrame->m_computePipelineStates.Copy(dispatchCallState.GetComputePipelineState()));
    }
    RunOnRenderThread([recorded](RenderContext& context) { context.BindDispatchCallStateInternal(recorded); });
}

// Marks the dispatch, not a draw, as skipped; the two are tracked by separate calls.
void RenderContext::BindDispatchCallStateInternal(const DispatchCallState& state) {
    if (!ReadyToReplay(*this) || !Usable(*this, state)) {
        SkipCurrentDispatchCall();
        return;
    }
    m_immediateContext.BindDispatchCallState(state);
}

void RenderContext::SetViewports(const Viewport* pViewports, size_t numViewports) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(numViewports > 0);
    TVK_ASSERT(numViewports <= MAX_RENDER_TARGET_TEXTURES);
    // Rejects the call before anything is written, since the loop below would run past the tracked
    // array for larger counts.
    if (numViewports == 0 || numViewports > MAX_RENDER_TARGET_TEXTURES) return;
    // Entries past numViewports keep their earlier values: setting one viewport leaves
    // m_Viewports[1] as it was.
    for (size_t i = 0; i < numViewports; ++i) m_currentState.m_Viewports[i] = pViewports[i];
    if (ShouldDefer()) {
        // pViewports may point at the caller's local array, so the command gets a copy in the
        // frame's scratch, whose pointer and size it captures.
        const WrapArray<const Viewport> copy = AllocateScratchArrayAndCopy(*this, pViewports, numViewports);
        RunOnRenderThread(
            [copy](RenderContext& context) { context.m_immediateContext.SetViewports(copy.data(), copy.size()); });
        return;
    }
    m_immediateContext.SetViewports(pViewports, numViewports);
}

void RenderContext::SetScissorRectangle(bool enable, int x, int y, int width, int height) {
    TVK_ASSERT(this_thread::IsMainThread());
    // The tracked rectangle changes at once, while the back end receives the values when the
    // command runs.
    m_currentState.m_ScissorEnabled = enable;
    m_currentState.m_ScissorRect =
        math::Rect<unsigned int>(unsigned(x), unsigned(y), unsigned(width), unsigned(height));
    Forward([enable, x, y, width, height](RenderContext& context) {
        context.m_immediateContext.SetScissorRectangle(enable, x, y, width, height);
    });
}

// Passes a fixed-function state on by its description. The description is copied here and a
// temporary object is built from it when the command runs, so the caller may destroy its own state
// right after the call. State must be default constructible and offer Desc, GetDesc, Create and
// Destroy; `set` is the back end's setter for that type.
template <class State>
void RenderContext::ForwardStateCopy(const State* state, void (ImmediateRenderContext::*set)(const State*)) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(state);
    if (state == nullptr) return;
    const typename State::Desc desc = state->GetDesc();
    Forward([desc, set](RenderContext& context) {
        State temporary;
        // The temporary lives only until the setter returns, so the setter must take what it needs
        // from the object during the call.
        temporary.Create(desc);
        (context.m_immediateContext.*set)(&temporary);
        temporary.Destroy();
    });
}

void RenderContext::SetBlendState(const BlendState* pBlendState) {
    ForwardStateCopy(pBlendState, &ImmediateRenderContext::SetBlendState);
}

void RenderContext::SetRasteriserState(const RasteriserState* pRasterState) {
    ForwardStateCopy(pRasterState, &ImmediateRenderContext::SetRasteriserState);
}

void RenderContext::SetDepthStencilState(const DepthStencilState* pDepthStencilState) {
    ForwardStateCopy(pDepthStencilState, &ImmediateRenderContext::SetDepthStencilState);
}

namespace {

// Whether a draw may use `object` (absent counts only when `optional`):
// alive and, for `Created`, created. Otherwise the current draw is skipped.
template <bool Created, class Object>
bool UsableOrSkip(RenderContext& context, const Object* object, bool optional) {
    bool usable = object == nullptr ? optional : context.IsObjectAlive(object);
    // With if constexpr, a type without IsCreated still compiles when Created is false, because
    // the discarded branch is not instantiated. By this point a non-null object that is still
    // usable has been found alive, so calling it is allowed.
    if constexpr (Created) usable = usable && (object == nullptr || object->IsCreated());
    // The skip mark affects the draw that comes next, not this call; the caller only learns that
    // it must not bind.
    if (!usable) context.SkipCurrentDrawCall();
    return usable;
}

}  // namespace

void RenderContext::SetVertexBuffer(const VertexBuffer* buffer, unsigned a, unsigned b) {
    // The recorded command calls this same method again. On replay Defer declines and control
    // falls through to the check below, so liveness is judged when the buffer is bound, not when
    // the call was recorded.
    if (Defer([buffer, a, b](RenderContext& context) { context.SetVertexBuffer(buffer, a, b); })) return;
    // A null vertex buffer counts as unusable and drops the next draw.
    if (UsableOrSkip<true>(*this, buffer, false)) m_immediateContext.SetVertexBuffer(buffer);
}

void RenderContext::SetIndexBuffer(const IndexBuffer* buffer, unsigned a) {
    if (Defer([buffer, a](RenderContext& context) { context.SetIndexBuffer(buffer, a); })) return;
    // Null is accepted here, unlike for vertex buffers, and is passed on to the back end.
    if (UsableOrSkip<true>(*this, buffer, true)) m_immediateContext.SetIndexBuffer(buffer);
}

void RenderContext::SetVertexDeclaration(const VertexDeclaration* pVertexDecl) {
    if (Defer([pVertexDecl](RenderContext& context) { context.SetVertexDeclaration(pVertexDecl); })) return;
    // Null is accepted, and only liveness is tested for a declaration.
    if (UsableOrSkip<false>(*this, pVertexDecl, true)) m_immediateContext.SetVertexDeclaration(pVertexDecl);
}

void RenderContext::SetVSShaderConstBuffer(unsigned slot, const ShaderConstBuffer* buffer) {
    if (Defer([slot, buffer](RenderContext& context) { context.SetVSShaderConstBuffer(slot, buffer); })) return;
    // A constant buffer is required: null drops the next draw, and the slot keeps its earlier
    // binding.
    if (UsableOrSkip<true>(*this, buffer, false)) m_immediateContext.SetVSShaderConstBuffer(slot, buffer);
}

void RenderContext::SetPSShaderConstBuffer(unsigned slot, const ShaderConstBuffer* buffer) {
    if (Defer([slot, buffer](RenderContext& context) { context.SetPSShaderConstBuffer(slot, buffer); })) return;
    if (UsableOrSkip<true>(*this, buffer, false)) m_immediateContext.SetPSShaderConstBuffer(slot, buffer);
}

void RenderContext::SetPSTextureSamplerPair(unsigned slot, const Texture* texture, int location,
                                            const SamplerState* sampler, bool optional) {
    Forward([slot, texture, location, sampler, optional](RenderContext& context) {
        context.m_immediateContext.SetPSTextureSamplerPair(slot, texture, location, sampler, optional);
    });
}

void RenderContext::SetVSTextureSamplerPair(unsigned slot, const Texture* texture, unsigned samplerIndex,
                                            const SamplerState* sampler, bool optional) {
    Forward([slot, texture, samplerIndex, sampler, optional](RenderContext& context) {
        context.m_immediateContext.SetVSTextureSamplerPair(slot, texture, samplerIndex, sampler, optional);
    });
}

// Binds nothing: a call only fails the assertion.
void RenderContext::SetVertexBuffers(unsigned, const VertexBuffer* const*, const unsigned*, const unsigned*) {
    TVK_ASSERT_ALWAYS("SetVertexBuffers is not supported - bind vertex buffers through a DrawCallState");
}

void RenderContext::BindImageTexture(unsigned unit, const Texture* texture, int level, LockType lockType) {
    if (ShouldDefer()) {
        RunOnRenderThread([texture, unit, level, lockType](RenderContext& context) {
            context.BindImageTexture(unit, texture, level, lockType);
        });
        return;
    }
    // Reached directly or on replay. A null texture passes through to the back end, while a dead
    // one drops the next draw.
    if (UsableOrSkip<false>(*this, texture, true)) m_immediateContext.BindImageTexture(unit, texture, level, lockType);
}

void RenderContext::FlushTextureCache() {
    Forward([](RenderContext& context) { context.m_immediateContext.FlushTextureCache(); });
}

void RenderContext::SetTexturesFromStateCache() {
    // The state cache belongs to the immediate context, so it is reached only from inside the
    // command and never while recording.
    Forward([](RenderContext& context) { context.m_immediateContext.GetStateCache().SetTextures(); });
}

void RenderContext::DrawPrimitives(PrimitiveType type, int first, int count) {
    if (Defer([type, first, count](RenderContext& context) { context.DrawPrimitives(type, first, count); })) return;
    // PreDrawCall decides whether the draw goes out, which is where a skip requested by an earlier
    // failed bind takes effect. PostDrawCall follows in either case, so the two stay paired even
    // for a dropped draw.
    if (PreDrawCall()) m_immediateContext.DrawPrimitives(type, unsigned(first), unsigned(count));
    PostDrawCall();
}

void RenderContext::DrawIndexedPrimitives(PrimitiveType type, unsigned indexCount, unsigned startIndex,
                                          IndexType indexType) {
    if (Defer([type, indexCount, startIndex, indexType](RenderContext& context) {
            context.DrawIndexedPrimitives(type, indexCount, startIndex, indexType);
        }))
        return;
    if (PreDrawCall()) m_immediateContext.DrawIndexedPrimitives(type, indexCount, startIndex, indexType);
    PostDrawCall();
}

void RenderContext::DrawMultiPrimitives(PrimitiveType type, unsigned drawCount, const int* firsts, const int* counts) {
    if (ShouldDefer()) {
        // Both arrays are copied because the caller's may be gone by the time the command runs.
        // Each must hold at least drawCount elements.
        const WrapArray<const int> firstsCopy = AllocateScratchArrayAndCopy(*this, firsts, drawCount);
        const WrapArray<const int> countsCopy = AllocateScratchArrayAndCopy(*this, counts, drawCount);
        RunOnRenderThread([type, drawCount, firstsCopy, countsCopy](RenderContext& context) {
            context.DrawMultiPrimitives(type, drawCount, firstsCopy.data(), countsCopy.data());
        });
        return;
    }
    if (PreDrawCall()) m_immediateContext.DrawMultiPrimitives(type, drawCount, firsts, counts);
    PostDrawCall();
}

void RenderContext::DrawMultiIndexedPrimitives(PrimitiveType type, unsigned drawCount, const int* counts,
                                               const void* const* offsets, IndexType indexType) {
    if (ShouldDefer()) {
        const WrapArray<const int> countsCopy = AllocateScratchArrayAndCopy(*this, counts, drawCount);
        // Copies the offset values themselves, not any memory they might point to.
        const WrapArray<const void* const> offsetsCopy = AllocateScratchArrayAndCopy(*this, offsets, drawCount);
        RunOnRenderThread([type, drawCount, countsCopy, offsetsCopy, indexType](RenderContext& context) {
            context.DrawMultiIndexedPrimitives(type, drawCount, countsCopy.data(), offsetsCopy.data(), indexType);
        });
        return;
    }
    if (PreDrawCall()) m_immediateContext.DrawMultiIndexedPrimitives(type, drawCount, counts, offsets, indexType);
    PostDrawCall();
}

void RenderContext::DrawPrimitives(DrawCallState& state, PrimitiveType type, int first, int count) {
    // The bind must be recorded before the draw. If it fails on replay, its skip mark then falls
    // on this draw.
    BindDrawCallState(state);
    DrawPrimitives(type, first, count);
}

namespace {
// Fetches the index buffer that an indexed draw takes its index type from. A state with no input
// assembler part and one with no index buffer give the same result: a failed assertion and null.
const IndexBuffer* IndexBufferOf(DrawCallState& state) {
    const IndexBuffer* indexBuffer =
        state.HasInputAssemblerState() ? state.GetInputAssemblerState().GetIndexBuffer() : nullptr;
    TVK_ASSERT_MSG(indexBuffer != nullptr, "drawCallState.GetInputAssemblerState().GetIndexBuffer()");
    return indexBuffer;
}
}  // namespace

void RenderContext::DrawIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned indexCount,
                                          unsigned startIndex) {
    // Looked up before the bind, so a state without indices returns with nothing bound and its
    // clear request still pending.
    const IndexBuffer* indexBuffer = IndexBufferOf(state);
    if (indexBuffer == nullptr) return;
    BindDrawCallState(state);
    // The index type is read now and recorded by value, so the replayed draw need not touch the
    // buffer object to find it.
    DrawIndexedPrimitives(type, indexCount, startIndex, indexBuffer->GetIndexType());
}

void RenderContext::DrawMultiPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount, const int* firsts,
                                        const int* counts) {
    BindDrawCallState(state);
    DrawMultiPrimitives(type, drawCount, firsts, counts);
}

void RenderContext::DrawMultiIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount,
                                               const int* counts, const void* const* offsets) {
    const IndexBuffer* indexBuffer = IndexBufferOf(state);
    if (indexBuffer == nullptr) return;
    BindDrawCallState(state);
    DrawMultiIndexedPrimitives(type, drawCount, counts, offsets, indexBuffer->GetIndexType());
}

void RenderContext::DispatchCompute(unsigned x, unsigned y, unsigned z) {
    if (Defer([x, y, z](RenderContext& context) { context.DispatchCompute(x, y, z); })) return;
    // Follows the pattern of the draws: a failed dispatch bind suppresses this call, and
    // PostDispatchCall runs either way.
    if (PreDispatchCall()) m_immediateContext.DispatchCompute(x, y, z);
    PostDispatchCall();
}

void RenderContext::DispatchCompute(DispatchCallState& state, unsigned x, unsigned y, unsigned z) {
    BindDispatchCallState(state);
    DispatchCompute(x, y, z);
}

void RenderContext::MemoryBarrier(unsigned bits) {
    Forward([bits](RenderContext& context) { context.m_immediateContext.MemoryBarrier(bits); });
}

void RenderContext::ClearRenderTargets(const RenderTargets* pDstColourTargets, const math::Vector4* colours,
                                       size_t count) {
    TVK_ASSERT(pDstColourTargets);
    if (pDstColourTargets == nullptr) return;
    if (this_thread::IsMainThread()) pDstColourTargets->KeepAlive();
    if (ShouldDefer()) {
        // One colour is enough because the back end is given at most one: a count of 4 is recorded
        // as 4 and becomes 1 below. With a count of 0 the array isn't read, and the default vector
        // is passed along but not used.
        const math::Vector4 first = count > 0 ? colours[0] : math::Vector4();
        // The address of `first` points into the command's own capture, which stays valid while
        // the command runs.
        RunOnRenderThread([pDstColourTargets, first, count](RenderContext& context) {
            context.ClearRenderTargets(pDstColourTargets, &first, count);
        });
        return;
    }
    const bool alive = pDstColourTargets->CheckTexturesAlive(*this);
    TVK_ASSERT(alive);
    if (alive) m_immediateContext.ClearRenderTargets(pDstColourTargets, colours, count > 0 ? 1 : 0);
}

// Clears whichever targets are bound at that point in the command order. The tracked targets are
// captured now and compared with the bound ones on replay, so a mismatch discards the clear
// instead of wiping another surface.
void RenderContext::ClearDepthStencilTarget(float depth, unsigned stencil, unsigned flags) {
    const RenderTargets* currentRT = m_currentState.m_pRenderTargets;
    TVK_ASSERT(currentRT);
    if (currentRT == nullptr) return;
    if (this_thread::IsMainThread()) currentRT->KeepAlive();
    if (ShouldDefer()) {
        // The command goes to the back end itself instead of calling this method again, because
        // m_currentState may have moved on by then. After bind A, clear, bind B, the tracked
        // targets can already be B while the clear is replayed with A bound.
        RunOnRenderThread([currentRT, depth, stencil, flags](RenderContext& context) {
            if (!context.IsCurrentRenderTargetAlive(currentRT)) {
                TVK_ASSERT_ALWAYS("IsCurrentRenderTargetAlive(currentRT)");
                return;
            }
            context.m_immediateContext.ClearDepthStencilTarget(depth, stencil, flags);
        });
        return;
    }
    TVK_ASSERT(IsCurrentRenderTargetAlive(currentRT));
    m_immediateContext.ClearDepthStencilTarget(depth, stencil, flags);
}

// Here the targets are an argument, so the command can safely call the method again and no
// comparison with the bound targets is needed.
void RenderContext::ClearDepthStencilTarget(const RenderTargets* pRenderTargets, float depth, unsigned stencil,
                                            unsigned flags) {
    TVK_ASSERT(pRenderTargets);
    if (pRenderTargets == nullptr) return;
    if (this_thread::IsMainThread()) pRenderTargets->KeepAlive();
    if (ShouldDefer()) {
        RunOnRenderThread([pRenderTargets, depth, stencil, flags](RenderContext& context) {
            context.ClearDepthStencilTarget(pRenderTargets, depth, stencil, flags);
        });
        return;
    }
    const bool alive = pRenderTargets->CheckTexturesAlive(*this);
    TVK_ASSERT(alive);
    if (alive) m_immediateContext.ClearDepthStencilTarget(pRenderTargets, depth, stencil, flags);
}

void RenderContext::CopyColourTargetData(const Texture* dst, unsigned, unsigned mipLevel, unsigned dstX, unsigned dstY,
                                         unsigned srcX, unsigned srcY, unsigned width, unsigned height, CubeFace face) {
    // The copy reads from the targets current at the time of the call. As in the clear without
    // explicit targets, they are captured for the check on replay and not looked up again there.
    const RenderTargets* current = m_currentState.m_pRenderTargets;
    if (current != nullptr && this_thread::IsMainThread()) current->KeepAlive();
    if (ShouldDefer()) {
        RunOnRenderThread(
            [dst, current, mipLevel, dstX, dstY, srcX, srcY, width, height, face](RenderContext& context) {
                if (!context.IsObjectAlive(dst) || (dst != nullptr && !dst->IsCreated())) {
                    context.SkipCurrentDrawCall();
                    return;
                }
                if (!context.IsCurrentRenderTargetAlive(current)) {
                    TVK_ASSERT_ALWAYS("IsCurrentRenderTargetAlive(currentRT)");
                    return;
                }
                // The method's unnamed second argument is ignored; the back end receives 0 in its
                // place.
                context.m_immediateContext.CopyColourTargetData(dst, 0, mipLevel, dstX, dstY, srcX, srcY, width, height,
                                                                face);
            });
        return;
    }
    TVK_ASSERT(current == nullptr || IsCurrentRenderTargetAlive(current));
    m_immediateContext.CopyColourTargetData(dst, 0, mipLevel, dstX, dstY, srcX, srcY, width, height, face);
}

void RenderContext::ResolveColourTargetData(const RenderTargets* pDstRenderTargets, unsigned resolveMask,
                                            const math::Rect<unsigned>& srcRect, const math::Rect<unsigned>& dstRect) {
    const RenderTargets* source = m_currentState.m_pRenderTargets;
    if (this_thread::IsMainThread()) {
        if (source != nullptr) source->KeepAlive();
        if (pDstRenderTargets != nullptr) pDstRenderTargets->KeepAlive();
    }
    // One lambda serves both the immediate and the recorded route, so the liveness checks run in
    // each. The rectangles arrive by reference and are captured by value, since the caller's may
    // not exist on replay.
    auto resolve = [source, pDstRenderTargets, resolveMask, srcRect, dstRect](RenderContext& context) {
        // Evaluated left to right: the source must be the bound target, and the destination is
        // tested for null before it is called.
        const bool alive = context.IsCurrentRenderTargetAlive(source) && pDstRenderTargets != nullptr &&
                           pDstRenderTargets->CheckTexturesAlive(context);
        TVK_ASSERT(alive);
        if (alive) context.m_immediateContext.ResolveColourTargetData(pDstRenderTargets, resolveMask, srcRect, dstRect);
    };
    Forward(resolve);
}

// Guards calls that act on the bound targets without naming them. It compares with what the back
// end has really bound, not with m_currentState, which can be ahead of the replay.
bool RenderContext::IsCurrentRenderTargetAlive(const RenderTargets* rt) const {
    if (rt == nullptr || !rt->IsCreated()) return false;
    const RenderTargets* bound = m_immediateContext.GetBoundRenderTargets();
    // Compared by address: another RenderTargets object counts as a mismatch even if it uses the
    // same textures.
    if (bound != rt) {
        LOG_WARN("Unexpected render target bound (%u bound, expected %u) - call discarded",
                 m_immediateContext.GetStateCache().m_RenderTargetsFBO, rt->GetNativeFBOIdUnchecked());
        TVK_ASSERT_ALWAYS("Unexpected render target bound");
        return false;
    }
    return rt->CheckTexturesAlive(*this);
}

}  // namespace tvk::render
