#pragma once
// The one interface through which renderers issue GPU work. A render context
// owns its OpenGL back end (ImmediateRenderContext) and forwards each
// operation to it; the primary context is the one the main window draws with,
// used from the thread that created it under its context lock. A deferring
// context (deferred description, caller not on its thread) records each
// operation instead, into one of two frames that its "Deferred Render"
// thread replays and presents while the next one is recorded.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hal/render/context/deferred_frame_data.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/utils/format.h"
#include "math/geometry/rect.h"
#include "math/vector/vector4.h"
#include "hal/thread/fence.h"
#include "tvl/containers/multi_buffer.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/fixed_function.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class FPSCounter;
class Thread;
}  // namespace tvk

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
    // description's view and sizes the back buffer from it. A deferred
    // description (main thread) starts the "Deferred Render" thread, which
    // makes and owns the back end, and waits until it is up.
    bool Init(const RenderContextDesc& desc);
    // Sizes the back buffer from the view's backing size (non-zero).
    bool PostInit(const RenderContextDesc& desc);
    // Primary context: loses the device (running every device-loss callback)
    // and releases the rendering resources.
    void Shutdown();
    // Device loss: releases the back end's rendering resources. Not inside a frame.
    void OnDeviceLost() override;
    void OnWindowResize(const math::Rect<unsigned int>& /*rect*/) override {}

    // Set at Init; before it the context neither defers nor is secondary.
    const RenderContextDesc& GetDesc() const { return m_desc; }
    RenderContextReadyState GetReadyState() const { return m_immediateContext.GetReadyState(); }
    uint64_t GetThreadID() const { return m_immediateContext.GetThreadID(); }
    bool IsContextThread() const { return m_immediateContext.IsContextThread(); }
    // Whether operations from the calling thread would be recorded.
    bool ShouldDefer() const { return GetDesc().m_DeferredContext && !IsContextThread(); }
    bool IsInsideBeginEnd() const { return m_currentState.m_InsideBeginEnd; }
    const RenderState& GetCurrentState() const { return m_currentState; }
    bool IsDeviceResetInProgress() const { return m_deviceResetInProgress.load(); }

    // The draw-call counts of the back end, for the debug displays (read
    // from the main thread while the context counts: figures, not state).
    const RenderStats& GetStats() const { return m_immediateContext.GetStats(); }
    // The frame counter of the thread that presents, when the context has
    // one (a deferred context's replay thread); null otherwise.
    FPSCounter* GetFPSCounter() const { return m_fpsCounter.get(); }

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
    // The back end has no vertex-stage textures: an assertion failure there.
    void SetVSTextureSamplerPair(unsigned slot, const Texture* texture, unsigned samplerIndex,
                                 const SamplerState* sampler, bool optional);
    // Several vertex-buffer slots in one call are not supported: always an
    // assertion failure.
    void SetVertexBuffers(unsigned count, const VertexBuffer* const* buffers, const unsigned* strides,
                          const unsigned* offsets);
    // A dead texture drops the next draw (image bindings serve dispatches too).
    void BindImageTexture(unsigned unit, const Texture* texture, int level, LockType lockType);
    // Makes earlier writes to bound textures visible to later reads
    // (texture barrier; needs the device's support).
    void FlushTextureCache();
    // Writes every texture binding the back end's state cache holds back to
    // OpenGL, after code that bound textures behind its back.
    void SetTexturesFromStateCache();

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
    // On a deferring context also the point where the dead-object lock goes.
    void PostDrawCall() {
        m_skipCurrentDrawCall = false;
        if (GetDesc().m_DeferredContext) UnlockDeadObjectsMutex();
    }
    bool PreDispatchCall() const { return !m_skipCurrentDispatchCall; }
    void PostDispatchCall() {
        m_skipCurrentDispatchCall = false;
        if (GetDesc().m_DeferredContext) UnlockDeadObjectsMutex();
    }

    // Begin with `force`: opens a frame even while the device is lost.
    bool BeginInternal(bool force);
    // Ends the frame, then runs `endCommand` (when set).
    void EndInternal(const DeferredRenderFunction& endCommand);

    // Liveness of render resources for recorded commands (deferring contexts
    // only; elsewhere everything is alive and nothing needs keeping alive).
    // Render thread: false for a resource reported dead within the last two
    // frame starts, unless the frame being replayed declared it alive.
    bool IsObjectAlive(const RenderResource* object) const;
    // Main thread: declares an object alive for the frame being recorded.
    void AddAliveObject(const void* object);
    // Any thread but the context's: recorded commands replayed from now on
    // skip the resource. RemoveDeadObject undoes the report.
    void AddDeadObject(const RenderResource* object);
    void RemoveDeadObject(const RenderResource* object);
    // Main thread: holds the reference until the frame recorded now has
    // been replayed; the owner says which thread drops it.
    void KeepAliveSharedPtr(const shared_ptr<const void>& sharedPtr, OwnerThread ownerThread);
    bool IsKeepAliveSharedPtr(const void* object) const { return IsKeepAliveSharedPtrInternal(object); }
    bool IsKeepAliveSharedPtrInternal(const void* object) const;
    void ResetKeepAliveSharedPtrs(OwnerThread ownerThread);
    // Render thread, first command of each replayed frame: ages the reports.
    void CleanUpDeadObjects();
    void LockDeadObjectsMutex() const;
    void UnlockDeadObjectsMutex() const;

    // Run a command on the render thread. Deferring: appended to the frame
    // being recorded (or to the next one between frames); otherwise at once.
    void RunOnRenderThread(const DeferredRenderFunction& command);
    // Runs `op(*this)` now, or records it for the render thread when calls
    // from this thread are deferred.
    template <class Op>
    void Forward(const Op& op) {
        if (ShouldDefer()) {
            RunOnRenderThread(op);
            return;
        }
        op(*this);
    }
    // Records `op` for the render thread and answers true when calls from
    // this thread are deferred; false: the caller does the work now. For
    // calls whose deferred form runs the same call again on the render thread.
    template <class Op>
    bool Defer(const Op& op) {
        if (!ShouldDefer()) return false;
        RunOnRenderThread(op);
        return true;
    }
    // Forwards `set` of a copy of `state`, made from its description: the
    // back end never keeps the caller's object.
    template <class State>
    void ForwardStateCopy(const State* state, void (ImmediateRenderContext::*set)(const State*));
    // Deferring: the render thread runs the caller's command (not a copy) as
    // soon as it is between two commands; the caller keeps it alive until
    // the immediate fence is signalled. Otherwise at once.
    void RunImmediatelyOnRenderThread(const DeferredRenderFunction& command);
    // Returns once the command has run on the render thread; with sync
    // fences each side's GPU work is ordered before the other's.
    void RunSynchronouslyOnRenderThread(const DeferredRenderFunction& command, bool useSyncFences);
    // Main thread: as an immediate command, serving window tasks while it
    // waits (commands that make windows need the window thread).
    void RunImmediatelyAndServeWindow(const DeferredRenderFunction& command);
    // Render thread: runs the waiting immediate command, if any.
    void RunImmediateRenderFunction(bool insideFrame);
    // An immediate (or synchronous) command has been handed over and waits
    // for the render thread to be between two commands.
    bool IsImmediateCommandWaiting() const { return m_immediateFunction.load() != nullptr; }

    // Main thread, deferring, inside a frame: memory that lives until the
    // frame is recorded again. A request the frame's 16 MiB cannot hold
    // comes from the heap.
    ScratchAllocation AllocateScratch(size_t size, size_t alignment);

    // Main thread, deferring, outside a frame: replaces both frames with new,
    // empty ones once the render thread has replayed what was recorded. The
    // render thread is parked between frames meanwhile; commands recorded
    // outside a frame carry over into the next one.
    void ResetDeferredFrames();
    // Main thread: stops the render thread and releases the frames.
    void StopRenderThread();
    // Signalled as the render thread's last act.
    Fence& GetDestroyRenderThreadFence() { return m_destroyRenderThreadFence; }
    bool IsRenderThreadRunning() const { return m_renderThreadRunning.load(); }
    // Frames recorded while deferring (null otherwise), for inspection.
    MultiBuffer<DeferredFrameData>* GetDeferredFrames() const { return m_deferredFrames.get(); }
    // Render thread: what a replayed draw-call or dispatch state still refers
    // to is checked before the back end binds it.
    void BindDrawCallStateInternal(const DrawCallState& drawCallState);
    void BindDispatchCallStateInternal(const DispatchCallState& dispatchCallState);

private:
    // The colour-only clear on the bound set, after its write-mask checks.
    void ClearBoundRenderTargets(const math::Vector4* colours, size_t count);
    void RenderThread(const RenderContextDesc& desc);
    void RenderThreadMainLoop();
    bool InitDeferred(const RenderContextDesc& desc);
    void BeginDeferredFrame();
    void EndDeferredFrame(const DeferredRenderFunction& endCommand);

    ImmediateRenderContext m_immediateContext;
    // The description as Init was given it; the back end keeps its own copy,
    // made on the render thread.
    RenderContextDesc m_desc = UninitialisedDesc();
    static RenderContextDesc UninitialisedDesc() {
        RenderContextDesc desc;
        desc.m_DeferredContext = false;
        return desc;
    }
    std::unique_ptr<Thread> m_renderThread;
    std::atomic<bool> m_renderThreadRunning{true};
    // Cleared by FinishRendering; presenting a finished context is a misuse.
    std::atomic<bool> m_enablePresent{true};
    bool m_renderThreadInitialised = false;
    std::atomic<bool> m_renderThreadStarted{false};
    Fence m_renderThreadResourcesDestroyed;
    Fence m_deferredFramesReleased;
    Fence m_destroyRenderThreadFence;
    std::unique_ptr<MultiBuffer<DeferredFrameData>> m_deferredFrames;
    DeferredFrameData* m_writeFrame = nullptr;
    DeferredFrameData* m_readFrame = nullptr;
    std::vector<DeferredRenderFunction> m_outsideBeginEndDeferredFunctions;
    KeepAliveSet m_pendingKeepAlivePtrs;
    std::vector<const void*> m_pendingAlivePtrs;
    std::atomic<const DeferredRenderFunction*> m_immediateFunction{nullptr};
    // An immediate command that may run only between two frames, never
    // inside a replay (it changes what a replay reads).
    std::atomic<const DeferredRenderFunction*> m_betweenFramesFunction{nullptr};
    Fence m_immediateFunctionFence;
    uint32_t m_framesWithImmediateFunctions = 0;
    std::atomic<bool> m_immediateFunctionRan{false};
    std::atomic<bool> m_deviceResetInProgress{false};
    std::unordered_map<const RenderResource*, int8_t> m_deadObjects;
    mutable std::mutex m_deadObjectsMutex;
    mutable bool m_isDeadObjectsMutexLocked = false;
    uint32_t m_framesWithDeadObjects = 0;
    std::vector<const RenderResource*> m_undeadObjects;
    std::mutex m_undeadObjectsMutex;
    RenderState m_currentState;
    std::unique_ptr<FPSCounter> m_fpsCounter;
    bool m_skipCurrentDrawCall = false;
    bool m_skipCurrentDispatchCall = false;
};

}  // namespace tvk::render

namespace tvk::render {

// A view of `data`; on a deferring context (caller not on its thread) the
// view is of a copy in the frame's scratch, which outlives the caller's array.
template <class T>
WrapArray<const T> AllocateScratchArrayAndCopy(RenderContext& context, const T* data, size_t count) {
    if (data == nullptr || count == 0 || !context.ShouldDefer()) {
        return WrapArray<const T>(data, count);
    }
    const ScratchAllocation scratchMem = context.AllocateScratch(sizeof(T) * count, 16);
    TVK_ASSERT(scratchMem.m_data != nullptr);
    if (scratchMem.m_data == nullptr) return WrapArray<const T>();
    std::memcpy(scratchMem.m_data, data, sizeof(T) * count);
    return WrapArray<const T>(static_cast<const T*>(scratchMem.m_data), count);
}

}  // namespace tvk::render
