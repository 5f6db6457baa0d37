#pragma once
// The one interface through which renderers issue GPU work. A render context
// owns its OpenGL back end (ImmediateRenderContext) and forwards each
// operation to it; the primary context is the one the main window draws with,
// used from the thread that created it under its context lock.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/utils/format.h"
#include "math/geometry/rect.h"
#include "math/vector/vector4.h"
#include "tvl/fixed_function.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class RenderContext;
class RenderTargets;

class BlendState;
class ComputePipelineState;
class DepthStencilState;
class DispatchCallState;
class DrawCallState;
class IndexBuffer;
class InputAssemblerState;
class RasteriserState;
class RenderResource;
class ShaderConstBuffer;
class ShaderProgram;
class Texture;
class VertexBuffer;
class VertexDeclaration;

// A render command: runs with the context on its render thread.
using DeferredRenderFunction = fixedfunction::function<void(RenderContext&)>;

// The thread that may drop the last reference of a kept-alive object.
enum OwnerThread : int32_t { OWNER_THREAD_RENDER = 0, OWNER_THREAD_MAIN = 1 };

// What the issuing side knows of the bound state, kept by the context.
struct RenderState {
    bool m_InsideBeginEnd = false;
    const RenderTargets* m_pRenderTargets = nullptr;
    Viewport m_Viewports[2];
    bool m_ScissorEnabled = false;
    math::Rect<unsigned int> m_ScissorRect;
};

class RenderContext : public RenderDeviceCallback {
public:
    // The maximum number of colour targets of a set.
    static constexpr size_t MAX_RENDER_TARGET_TEXTURES = 2;

    // Unregistered: the device calls its primary context itself, after every
    // registered callback.
    RenderContext();
    ~RenderContext() override;

    // Makes this the calling thread's context, creates the back end on the
    // description's view and sizes the back buffer from it. Only immediate
    // (non-deferred) descriptions are accepted.
    bool Init(const RenderContextDesc& desc);
    // Sizes the back buffer from the view's backing size (non-zero).
    bool PostInit(const RenderContextDesc& desc);
    // Primary context: loses the device (running every device-loss callback)
    // and releases the rendering resources.
    void Shutdown();
    // Device loss: releases the back end's rendering resources. Not inside a frame.
    void OnDeviceLost() override;
    void OnWindowResize(const math::Rect<unsigned int>& /*rect*/) override {}

    const RenderContextDesc& GetDesc() const { return m_immediateContext.GetDesc(); }
    RenderContextReadyState GetReadyState() const { return m_immediateContext.GetReadyState(); }
    uint64_t GetThreadID() const { return m_immediateContext.GetThreadID(); }
    bool IsContextThread() const { return m_immediateContext.IsContextThread(); }
    // Whether operations from the calling thread would be recorded.
    bool ShouldDefer() const { return GetDesc().m_DeferredContext && !IsContextThread(); }
    bool IsInsideBeginEnd() const { return m_currentState.m_InsideBeginEnd; }
    const RenderState& GetCurrentState() const { return m_currentState; }
    bool IsDeviceResetInProgress() const { return m_deviceResetInProgress.load(); }

    // Context thread only.
    ImmediateRenderContext& GetImmediateContext();
    const ImmediateRenderContext& GetImmediateContext() const;

    SDL_GLContext GetOpenGLContext() const { return m_immediateContext.GetOpenGLContext(); }
    int GetGLCoreProfileVerMajor() const { return m_immediateContext.GetGLCoreProfileVerMajor(); }
    unsigned GetBackBufferWidth() const { return m_immediateContext.GetBackBufferWidth(); }
    unsigned GetBackBufferHeight() const { return m_immediateContext.GetBackBufferHeight(); }
    // The set standing for the window's framebuffer (null when none).
    RenderTargets* GetBackBuffer() const { return m_immediateContext.GetBackBuffer(); }

    // Main or context thread; `pRenderTargets` must not be null. The set
    // given on the main thread is what GetCurrentRenderTargets answers.
    void SetRenderTargets(const RenderTargets* pRenderTargets);
    const RenderTargets* GetCurrentRenderTargets() const { return m_currentState.m_pRenderTargets; }

    // Context thread only; nested locks are counted.
    bool LockContext();
    void UnlockContext();
    void lock() { LockContext(); }
    void unlock() { UnlockContext(); }
    bool IsLocked() const;

    // Main thread. Begin returns false, opening no frame, while the device is lost.
    bool Begin();
    void End();
    void Present();
    // Waits until every issued command has run and the GPU is idle; presenting
    // stays off afterwards.
    void FinishRendering();
    void SetVSyncMode(VSyncMode mode);
    // The back end of this platform cannot change its view: fails.
    bool SetView(const shared_ptr<OpenGLView>& view);
    // Main thread, device ready: re-reads the view's backing size (always
    // when forced) and, on a change, resizes the back buffer and tells the
    // device's callbacks. Answers the ready state.
    RenderContextReadyState UpdateBackBufferSize(bool force);

    // Makes the program current (null: none); skips a program already current.
    void SetShaders(const ShaderProgram* program);

    // Clears every colour target of the current set to the first colour
    // (count at most MAX_RENDER_TARGET_TEXTURES).
    void ClearRenderTargets(const math::Vector4* colours, size_t count);
    // Reads pixels of a set's colour target; null (or the back buffer set)
    // reads the back buffer.
    // Rows come bottom row first. Never recorded: the caller must be on the
    // context thread. The two unnamed values are unused.
    void ReadColourTargetData(const RenderTargets* pSrcRenderTarget, void* out, Format format, unsigned,
                              unsigned, unsigned x, unsigned y, unsigned width, unsigned height);

    // Render thread: binds the back end's default vertex-array object.
    void SetDefaultVAO();
    // Input-assembler states go through draw-call states: only null (the
    // default VAO) is accepted here.
    void SetInputAssemblerState(const InputAssemblerState* pIAState);
    // Binds the whole state (an output-merger state is required) and resets
    // its one-shot clear requests.
    void BindDrawCallState(DrawCallState& drawCallState);
    void BindDispatchCallState(DispatchCallState& dispatchCallState);
    // Main thread: 1 or 2 viewports.
    void SetViewports(const Viewport* pViewports, size_t numViewports);
    void SetScissorRectangle(bool enable, int x, int y, int width, int height);
    // Apply a temporary copy of the state's description.
    void SetBlendState(const BlendState* pBlendState);
    void SetRasteriserState(const RasteriserState* pRasterState);
    void SetDepthStencilState(const DepthStencilState* pDepthStencilState);
    void SetVertexBuffer(const VertexBuffer* buffer, unsigned = 0, unsigned = 0);
    void SetIndexBuffer(const IndexBuffer* buffer, unsigned = 0);
    void SetVertexDeclaration(const VertexDeclaration* pVertexDecl);
    void SetVSShaderConstBuffer(unsigned slot, const ShaderConstBuffer* buffer);
    void SetPSShaderConstBuffer(unsigned slot, const ShaderConstBuffer* buffer);
    void SetPSTextureSamplerPair(unsigned slot, const Texture* texture, int location, const SamplerState* sampler,
                                 bool optional);

    void DrawPrimitives(PrimitiveType type, int first, int count);
    void DrawIndexedPrimitives(PrimitiveType type, unsigned indexCount, unsigned startIndex, IndexType indexType);
    void DrawMultiPrimitives(PrimitiveType type, unsigned drawCount, const int* firsts, const int* counts);
    void DrawMultiIndexedPrimitives(PrimitiveType type, unsigned drawCount, const int* counts,
                                    const void* const* offsets, IndexType indexType);
    // Bind the state, then draw; the indexed forms take the state's index buffer type.
    void DrawPrimitives(DrawCallState& state, PrimitiveType type, int first, int count);
    void DrawIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned indexCount, unsigned startIndex);
    void DrawMultiPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount, const int* firsts,
                             const int* counts);
    void DrawMultiIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount, const int* counts,
                                    const void* const* offsets);
    void DispatchCompute(unsigned x, unsigned y, unsigned z);
    void DispatchCompute(DispatchCallState& state, unsigned x, unsigned y, unsigned z);
    void MemoryBarrier(unsigned bits);

    // Clears the colour targets of `pDstColourTargets` to the first colour.
    void ClearRenderTargets(const RenderTargets* pDstColourTargets, const math::Vector4* colours, size_t count);
    // Needs a current render-target set.
    void ClearDepthStencilTarget(float depth, unsigned stencil, unsigned flags);
    void ClearDepthStencilTarget(const RenderTargets* pRenderTargets, float depth, unsigned stencil, unsigned flags);
    // From the current set's first colour target.
    void CopyColourTargetData(const Texture* dst, unsigned, unsigned mipLevel, unsigned dstX, unsigned dstY,
                              unsigned srcX, unsigned srcY, unsigned width, unsigned height, CubeFace face);
    // From the current set into `pDstRenderTargets`.
    void ResolveColourTargetData(const RenderTargets* pDstRenderTargets, unsigned resolveMask,
                                 const math::Rect<unsigned>& srcRect, const math::Rect<unsigned>& dstRect);

    // A null or uncreated set is not alive; a set other than the one bound
    // is warned about and asserted.
    bool IsCurrentRenderTargetAlive(const RenderTargets* rt) const;
    // A binding referred to a dead object: the next draw (or dispatch) is dropped.
    void SkipCurrentDrawCall() { m_skipCurrentDrawCall = true; }
    void SkipCurrentDispatchCall() { m_skipCurrentDispatchCall = true; }
    bool PreDrawCall() const { return !m_skipCurrentDrawCall; }
    void PostDrawCall() { m_skipCurrentDrawCall = false; }
    bool PreDispatchCall() const { return !m_skipCurrentDispatchCall; }
    void PostDispatchCall() { m_skipCurrentDispatchCall = false; }

    // Begin with `force`: opens a frame even while the device is lost.
    bool BeginInternal(bool force);
    // Ends the frame, then runs `endCommand` (when set).
    void EndInternal(const DeferredRenderFunction& endCommand);

    // Liveness of render resources for recorded commands. This context never
    // records, so every object stays alive for its commands and nothing
    // needs keeping alive: the lists only fill while a frame is recorded.
    bool IsObjectAlive(const RenderResource* object) const;
    void AddAliveObject(const RenderResource* object);
    void AddDeadObject(const RenderResource* object);
    void RemoveDeadObject(const RenderResource* object);
    void KeepAliveSharedPtr(const shared_ptr<const void>& sharedPtr, OwnerThread ownerThread);
    bool IsKeepAliveSharedPtr(const void* object) const;

    // Run a command on the render thread: at once here; the synchronous form
    // holds the context lock while it runs.
    void RunOnRenderThread(const DeferredRenderFunction& command);
    void RunSynchronouslyOnRenderThread(const DeferredRenderFunction& command, bool useSyncFences);

private:
    // What the issuing side knows of the bound state.

    ImmediateRenderContext m_immediateContext;
    // Cleared by FinishRendering; presenting a finished context is a misuse.
    bool m_enablePresent = true;
    std::atomic<bool> m_deviceResetInProgress{false};
    RenderState m_currentState;
    // Guarded by m_deadObjectsMutex; filled only while recording.
    std::set<const RenderResource*> m_deadObjects;
    bool m_skipCurrentDrawCall = false;
    bool m_skipCurrentDispatchCall = false;
    mutable std::mutex m_deadObjectsMutex;
};

}  // namespace tvk::render
