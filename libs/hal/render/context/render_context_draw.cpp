// The render context's states, draws, dispatches, clears and copies. This
// context does not record: each call checks what it is given and goes to
// the back end at once.
#include "core/assert.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::render {

void RenderContext::SetDefaultVAO() {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    m_immediateContext.SetDefaultVAO();
}

void RenderContext::SetInputAssemblerState(const InputAssemblerState* pIAState) {
    TVK_ASSERT_MSG(pIAState == nullptr,
                   "InputAssemblerStates should be used via DrawCallState - only SetInputAssemblerState(nullptr) is allowed");
    if (pIAState != nullptr) return;
    m_immediateContext.SetInputAssemblerState(nullptr);
}

void RenderContext::BindDrawCallState(DrawCallState& drawCallState) {
    TVK_ASSERT(drawCallState.HasOutputMergerState());
    if (!drawCallState.HasOutputMergerState()) return;
    const RenderTargets* renderTargets = drawCallState.GetOutputMergerState().GetRenderTargets();
    TVK_ASSERT(renderTargets);
    if (renderTargets == nullptr) return;
    TVK_ASSERT(renderTargets->CheckTexturesAlive(*this));
    if (this_thread::IsMainThread()) m_currentState.m_pRenderTargets = renderTargets;
    m_immediateContext.BindDrawCallState(drawCallState);
}

void RenderContext::BindDispatchCallState(DispatchCallState& dispatchCallState) {
    m_immediateContext.BindDispatchCallState(dispatchCallState);
}

void RenderContext::SetViewports(const Viewport* pViewports, size_t numViewports) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(numViewports > 0);
    TVK_ASSERT(numViewports <= MAX_RENDER_TARGET_TEXTURES);
    if (numViewports == 0 || numViewports > MAX_RENDER_TARGET_TEXTURES) return;
    for (size_t i = 0; i < numViewports; ++i) m_currentState.m_Viewports[i] = pViewports[i];
    m_immediateContext.SetViewports(pViewports, numViewports);
}

void RenderContext::SetScissorRectangle(bool enable, int x, int y, int width, int height) {
    TVK_ASSERT(this_thread::IsMainThread());
    m_currentState.m_ScissorEnabled = enable;
    m_currentState.m_ScissorRect = math::Rect<unsigned int>(unsigned(x), unsigned(y), unsigned(width), unsigned(height));
    m_immediateContext.SetScissorRectangle(enable, x, y, width, height);
}

// The back end never keeps the caller's object: a copy made from its
// description is applied and dropped.
void RenderContext::SetBlendState(const BlendState* pBlendState) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(pBlendState);
    if (pBlendState == nullptr) return;
    BlendState temporary;
    temporary.Create(pBlendState->GetDesc());
    m_immediateContext.SetBlendState(&temporary);
    temporary.Destroy();
}

void RenderContext::SetRasteriserState(const RasteriserState* pRasterState) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(pRasterState);
    if (pRasterState == nullptr) return;
    RasteriserState temporary;
    temporary.Create(pRasterState->GetDesc());
    m_immediateContext.SetRasteriserState(&temporary);
    temporary.Destroy();
}

void RenderContext::SetDepthStencilState(const DepthStencilState* pDepthStencilState) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(pDepthStencilState);
    if (pDepthStencilState == nullptr) return;
    DepthStencilState temporary;
    temporary.Create(pDepthStencilState->GetDesc());
    m_immediateContext.SetDepthStencilState(&temporary);
    temporary.Destroy();
}

void RenderContext::SetVertexBuffer(const VertexBuffer* buffer, unsigned, unsigned) {
    if (buffer == nullptr || !IsObjectAlive(buffer) || !buffer->IsCreated()) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.SetVertexBuffer(buffer);
}

void RenderContext::SetIndexBuffer(const IndexBuffer* buffer, unsigned) {
    if (buffer != nullptr && (!IsObjectAlive(buffer) || !buffer->IsCreated())) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.SetIndexBuffer(buffer);
}

void RenderContext::SetVertexDeclaration(const VertexDeclaration* pVertexDecl) {
    if (!IsObjectAlive(pVertexDecl)) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.SetVertexDeclaration(pVertexDecl);
}

void RenderContext::SetVSShaderConstBuffer(unsigned slot, const ShaderConstBuffer* buffer) {
    if (buffer == nullptr || !IsObjectAlive(buffer) || !buffer->IsCreated()) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.SetVSShaderConstBuffer(slot, buffer);
}

void RenderContext::SetPSShaderConstBuffer(unsigned slot, const ShaderConstBuffer* buffer) {
    if (buffer == nullptr || !IsObjectAlive(buffer) || !buffer->IsCreated()) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.SetPSShaderConstBuffer(slot, buffer);
}

void RenderContext::SetPSTextureSamplerPair(unsigned slot, const Texture* texture, int location,
                                            const SamplerState* sampler, bool optional) {
    m_immediateContext.SetPSTextureSamplerPair(slot, texture, location, sampler, optional);
}

void RenderContext::DrawPrimitives(PrimitiveType type, int first, int count) {
    if (PreDrawCall()) m_immediateContext.DrawPrimitives(type, unsigned(first), unsigned(count));
    PostDrawCall();
}

void RenderContext::DrawIndexedPrimitives(PrimitiveType type, unsigned indexCount, unsigned startIndex,
                                          IndexType indexType) {
    if (PreDrawCall()) m_immediateContext.DrawIndexedPrimitives(type, indexCount, startIndex, indexType);
    PostDrawCall();
}

void RenderContext::DrawMultiPrimitives(PrimitiveType type, unsigned drawCount, const int* firsts, const int* counts) {
    if (PreDrawCall()) m_immediateContext.DrawMultiPrimitives(type, drawCount, firsts, counts);
    PostDrawCall();
}

void RenderContext::DrawMultiIndexedPrimitives(PrimitiveType type, unsigned drawCount, const int* counts,
                                               const void* const* offsets, IndexType indexType) {
    if (PreDrawCall()) m_immediateContext.DrawMultiIndexedPrimitives(type, drawCount, counts, offsets, indexType);
    PostDrawCall();
}

void RenderContext::DrawPrimitives(DrawCallState& state, PrimitiveType type, int first, int count) {
    BindDrawCallState(state);
    DrawPrimitives(type, first, count);
}

namespace {
const IndexBuffer* IndexBufferOf(DrawCallState& state) {
    const IndexBuffer* indexBuffer =
        state.HasInputAssemblerState() ? state.GetInputAssemblerState().GetIndexBuffer() : nullptr;
    TVK_ASSERT_MSG(indexBuffer != nullptr, "drawCallState.GetInputAssemblerState().GetIndexBuffer()");
    return indexBuffer;
}
}  // namespace

void RenderContext::DrawIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned indexCount,
                                          unsigned startIndex) {
    const IndexBuffer* indexBuffer = IndexBufferOf(state);
    if (indexBuffer == nullptr) return;
    BindDrawCallState(state);
    DrawIndexedPrimitives(type, indexCount, startIndex, indexBuffer->GetIndexType());
}

void RenderContext::DrawMultiPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount,
                                        const int* firsts, const int* counts) {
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
    if (PreDispatchCall()) m_immediateContext.DispatchCompute(x, y, z);
    PostDispatchCall();
}

void RenderContext::DispatchCompute(DispatchCallState& state, unsigned x, unsigned y, unsigned z) {
    BindDispatchCallState(state);
    DispatchCompute(x, y, z);
}

void RenderContext::MemoryBarrier(unsigned bits) { m_immediateContext.MemoryBarrier(bits); }

void RenderContext::ClearRenderTargets(const RenderTargets* pDstColourTargets, const math::Vector4* colours,
                                       size_t count) {
    TVK_ASSERT(pDstColourTargets);
    if (pDstColourTargets == nullptr) return;
    TVK_ASSERT(pDstColourTargets->CheckTexturesAlive(*this));
    m_immediateContext.ClearRenderTargets(pDstColourTargets, colours, count > 0 ? 1 : 0);
}

void RenderContext::ClearDepthStencilTarget(float depth, unsigned stencil, unsigned flags) {
    const RenderTargets* currentRT = m_currentState.m_pRenderTargets;
    TVK_ASSERT(currentRT);
    if (currentRT == nullptr) return;
    TVK_ASSERT(IsCurrentRenderTargetAlive(currentRT));
    m_immediateContext.ClearDepthStencilTarget(depth, stencil, flags);
}

void RenderContext::ClearDepthStencilTarget(const RenderTargets* pRenderTargets, float depth, unsigned stencil,
                                            unsigned flags) {
    TVK_ASSERT(pRenderTargets);
    if (pRenderTargets == nullptr) return;
    TVK_ASSERT(pRenderTargets->CheckTexturesAlive(*this));
    m_immediateContext.ClearDepthStencilTarget(pRenderTargets, depth, stencil, flags);
}

void RenderContext::CopyColourTargetData(const Texture* dst, unsigned, unsigned mipLevel, unsigned dstX,
                                         unsigned dstY, unsigned srcX, unsigned srcY, unsigned width,
                                         unsigned height, CubeFace face) {
    TVK_ASSERT(m_currentState.m_pRenderTargets == nullptr || IsCurrentRenderTargetAlive(m_currentState.m_pRenderTargets));
    m_immediateContext.CopyColourTargetData(dst, 0, mipLevel, dstX, dstY, srcX, srcY, width, height, face);
}

void RenderContext::ResolveColourTargetData(const RenderTargets* pDstRenderTargets, unsigned resolveMask,
                                            const math::Rect<unsigned>& srcRect,
                                            const math::Rect<unsigned>& dstRect) {
    TVK_ASSERT(IsCurrentRenderTargetAlive(m_currentState.m_pRenderTargets));
    TVK_ASSERT(pDstRenderTargets && pDstRenderTargets->CheckTexturesAlive(*this));
    m_immediateContext.ResolveColourTargetData(pDstRenderTargets, resolveMask, srcRect, dstRect);
}

bool RenderContext::IsCurrentRenderTargetAlive(const RenderTargets* rt) const {
    if (rt == nullptr || !rt->IsCreated()) return false;
    const RenderTargets* bound = m_immediateContext.GetBoundRenderTargets();
    if (bound != rt) {
        LOG_WARN("Unexpected render target bound (%u bound, expected %u) - call discarded",
                 m_immediateContext.GetStateCache().m_RenderTargetsFBO, rt->GetNativeFBOIdUnchecked());
        TVK_ASSERT_ALWAYS("Unexpected render target bound");
        return false;
    }
    return rt->CheckTexturesAlive(*this);
}

}  // namespace tvk::render
