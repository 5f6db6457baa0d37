/*
 * Drives a context from creation through frames to teardown, choosing at run time between calling
 * the OpenGL back end directly and recording a command for the render thread. Init stores the
 * description that this choice rests on, so it comes before the other calls. Begin and End toggle
 * a flag in the main-thread state, and work issued between them goes to the back end or into the
 * open frame. Operations that defer capture their arguments, and several call themselves again
 * during replay, when the same test sends them to the back end. A primary context needs Shutdown
 * before it is destroyed, while the render thread can still release GL resources.
 */
#include "hal/render/context/render_context.h"

#include <mutex>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/targets/render_targets.h"
#include "hal/thread/fence.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread.h"
#include "hal/time/fps_counter.h"
#include "hal/window/opengl_view.h"
#include "logger/logger.h"

namespace tvk::render {

RenderContext::RenderContext() : RenderDeviceCallback(false, 0) {}

RenderContext::~RenderContext() {
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        // The device hears of the destruction first, while the render thread and back end still
        // exist. It may already be gone itself, hence the pointer test.
        device->OnContextDestroyed(*this);
    }
    // Shutdown is what releases a primary context's frames. A secondary context has no Shutdown,
    // so its frames may still be there and go with StopRenderThread below.
    TVK_ASSERT(GetDesc().m_SecondaryContext || !m_deferredFrames);
    if (m_renderThread) {
        // Does nothing once Shutdown released the frames.
        StopRenderThread();
        // The thread works on this object's members, so it must have ended before they are
        // destroyed.
        m_renderThread->Join();
        m_renderThread.reset();
    } else {
        // Also reached when Init was never called.
        m_immediateContext.Destroy();
    }
}

bool RenderContext::Init(const RenderContextDesc& desc) {
    // Stored before anything else because GetDesc and ShouldDefer answer from this copy, and the
    // device is handed this context before the back end exists.
    m_desc = desc;
    if (desc.m_DeferredContext) {
        return InitDeferred(desc);
    }
    RenderDevice::Instance().OnContextPreCreate(*this);
    if (!m_immediateContext.Create(desc)) {
        return false;
    }
    // A secondary context has no back buffer to size.
    if (!desc.m_SecondaryContext) {
        PostInit(desc);
    }
    return true;
}

bool RenderContext::PostInit(const RenderContextDesc& desc) {
    unsigned width = 0;
    unsigned height = 0;
    if (desc.m_View) {
        desc.m_View->GetBackingSize(width, height);
    }
    TVK_ASSERT(width && height);
    // The command captures pointers to these locals. That works only because the call below
    // returns after the command has run; a command that was merely recorded would read a dead
    // stack frame.
    unsigned* pWidth = &width;
    unsigned* pHeight = &height;
    RunSynchronouslyOnRenderThread(
        [pWidth, pHeight](RenderContext& context) {
            context.GetImmediateContext().UpdateBackBuffer(*pWidth, *pHeight);
        },
        true);
    return true;
}

void RenderContext::Shutdown() {
    TVK_ASSERT(!GetDesc().m_SecondaryContext);
    m_deviceResetInProgress = true;
    // The loss must come before the render thread stops: OnDeviceLost runs a synchronous command
    // on that thread. The flag around it lets callbacks tell through IsDeviceResetInProgress that
    // a reset is under way.
    RenderDevice::Instance().TriggerDeviceLoss();
    if (GetDesc().m_DeferredContext) {
        StopRenderThread();
    } else {
        m_immediateContext.DestroyRenderingResources();
    }
    m_deviceResetInProgress = false;
}

void RenderContext::OnDeviceLost() {
    TVK_ASSERT(!IsInsideBeginEnd());
    RunSynchronouslyOnRenderThread([](RenderContext& context) { context.GetImmediateContext().OnDeviceLost(); },
                                   false);
}

ImmediateRenderContext& RenderContext::GetImmediateContext() {
    TVK_ASSERT(IsContextThread());
    return m_immediateContext;
}

const ImmediateRenderContext& RenderContext::GetImmediateContext() const {
    TVK_ASSERT(IsContextThread());
    return m_immediateContext;
}

bool RenderContext::LockContext() {
    TVK_ASSERT(IsContextThread());
    return m_immediateContext.LockContext();
}

void RenderContext::UnlockContext() {
    TVK_ASSERT(IsContextThread());
    m_immediateContext.UnlockContext();
}

bool RenderContext::IsLocked() const {
    TVK_ASSERT(IsContextThread());
    return m_immediateContext.IsLocked();
}

bool RenderContext::Begin() { return BeginInternal(false); }

// FinishRendering passes force to open its closing frame even when the device is not ready. The
// inside flag is set last, so a refused Begin leaves the context outside a frame and needs no End.
bool RenderContext::BeginInternal(bool force) {
    TVK_ASSERT(this_thread::IsMainThread());
    if (!TVK_VERIFY(!m_currentState.m_InsideBeginEnd)) {
        return false;
    }
    if (!force && GetReadyState() != RenderContextReadyState::STATE_READY) {
        return false;
    }
    if (GetDesc().m_DeferredContext) {
        BeginDeferredFrame();
    } else {
        m_immediateContext.Begin();
    }
    m_currentState.m_InsideBeginEnd = true;
    return true;
}

void RenderContext::End() {
    if (!TVK_VERIFY(m_currentState.m_InsideBeginEnd)) {
        return;
    }
    EndInternal(DeferredRenderFunction());
}

// Does not check that a frame is open; End and FinishRendering do that before calling. In the
// deferred case endCommand travels with the frame and runs on the render thread, otherwise it runs
// here before the call returns.
void RenderContext::EndInternal(const DeferredRenderFunction& endCommand) {
    TVK_ASSERT(this_thread::IsMainThread());
    m_currentState.m_InsideBeginEnd = false;
    if (GetDesc().m_DeferredContext) {
        EndDeferredFrame(endCommand);
        return;
    }
    m_immediateContext.End();
    if (endCommand) {
        endCommand(*this);
    }
}

void RenderContext::Present() {
    if (!GetDesc().m_DeferredContext) {
        m_immediateContext.Present();
        return;
    }
    // The render thread presents every replayed frame itself; between
    // frames there is nothing to present.
    if (ShouldDefer()) {
        // Between frames a recorded command would be carried into the next frame and present it
        // before its own drawing.
        if (m_writeFrame != nullptr) {
            RunOnRenderThread([](RenderContext& context) { context.m_immediateContext.Present(); });
        }
        return;
    }
    m_immediateContext.Present();
}

void RenderContext::FinishRendering() {
    const bool deferred = GetDesc().m_DeferredContext;
    if (!GetDesc().m_SecondaryContext) {
        TVK_ASSERT(this_thread::IsMainThread());
        // Presenting is switched off first, so that the closing frame below is not shown.
        RunSynchronouslyOnRenderThread([](RenderContext& context) { context.m_enablePresent = false; }, false);
        if (!deferred && IsGLContextLost()) {
            // Nothing can be drawn on a lost display, and a closing frame
            // would bind targets whose set-up the loss cut short: a frame
            // left open is closed, none is begun.
            std::unique_lock<RenderContext> lock(*this);
            if (IsInsideBeginEnd()) EndInternal(DeferredRenderFunction());
        } else if (!deferred || m_deferredFrames) {
            // The closing frame of an immediate context touches OpenGL here:
            // hold the context for it.
            std::unique_lock<RenderContext> lock;
            // Taken only for an immediate context. The main thread is not a deferring context's
            // thread, and LockContext asserts that it is called on that thread.
            if (!deferred) lock = std::unique_lock<RenderContext>(*this);
            // A frame the caller left open serves as the closing frame, since a second Begin
            // inside it would be refused.
            if (!IsInsideBeginEnd()) {
                BeginInternal(true);
            }
            Fence finished;
            Fence* pFinished = &finished;
            // Commands replay in order, so the signal at the end of this last frame means that
            // everything recorded earlier has run. The fence lives on this stack, and the wait
            // keeps it there until then. On an immediate context it is already signalled when Wait
            // is reached.
            EndInternal([pFinished](RenderContext& context) {
                context.m_enablePresent = false;
                pFinished->Signal();
            });
            finished.Wait();
        } else {
            LOG_ERROR("Attempting to finish rendering with no deferred frames.");
            TVK_ASSERT_ALWAYS("Attempting to finish rendering with no deferred frames.");
        }
        TVK_ASSERT(!m_writeFrame);
        TVK_ASSERT(m_outsideBeginEndDeferredFunctions.empty());
        TVK_ASSERT(!IsInsideBeginEnd());
    }
    RunSynchronouslyOnRenderThread(
        [](RenderContext& context) {
            TVK_ASSERT(!context.GetImmediateContext().IsInsideBeginEnd());
            TVK_ASSERT(context.GetDesc().m_SecondaryContext || !context.m_enablePresent);
            context.GetImmediateContext().FinishRendering();
            LOG_DEBUG("Finished rendering");
        },
        false);
    // Clearing the frames from the main thread relies on the waits above: nothing recorded is left
    // that could still need these references.
    if (deferred && !GetDesc().m_SecondaryContext && m_deferredFrames) {
        ResetKeepAliveSharedPtrs(OWNER_THREAD_MAIN);
        for (int i = 0; i < m_deferredFrames->GetNumBuffers(); ++i) {
            m_deferredFrames->GetBufferUnsafe(i)->m_alivePtrs.clear();
        }
    }
}

void RenderContext::SetVSyncMode(VSyncMode mode) {
    Forward([mode](RenderContext& context) { context.m_immediateContext.SetVSyncMode(mode); });
}

bool RenderContext::SetView(const shared_ptr<OpenGLView>& view) {
    if (ShouldDefer()) {
        // Capturing the shared pointer by value keeps the view alive until the command is
        // replayed.
        RunOnRenderThread([view](RenderContext& context) {
            const bool result = context.m_immediateContext.SetView(view);
            TVK_ASSERT(result);
        });
        return true;
    }
    return m_immediateContext.SetView(view);
}

RenderContextReadyState RenderContext::UpdateBackBufferSize(bool force) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(GetReadyState() == RenderContextReadyState::STATE_READY);
    unsigned width = m_immediateContext.GetBackBufferWidth();
    unsigned height = m_immediateContext.GetBackBufferHeight();
    if (!force && GetDesc().m_View) {
        unsigned viewWidth = 0;
        unsigned viewHeight = 0;
        GetDesc().m_View->GetBackingSize(viewWidth, viewHeight);
        // With a back buffer of 800x600 and a view now 1024x768, the new size is taken and the
        // update forced. With equal sizes an unforced call returns below without touching the back
        // end.
        if (viewWidth != width || viewHeight != height) {
            width = viewWidth;
            height = viewHeight;
            force = true;
        }
    }
    if (!force) {
        return GetReadyState();
    }
    m_immediateContext.UpdateBackBuffer(width, height);
    // A view with a zero side, as a minimised window may report, still reaches the back end, but
    // callbacks are not asked to size anything to an empty rectangle.
    if (width != 0 && height != 0) {
        RenderDevice::Instance().OnWindowResize(math::Rect<unsigned int>(0, 0, width, height));
    }
    // Asked for after the resize, so that the set bound is the one the back end holds now.
    if (const RenderTargets* backBuffer = GetBackBuffer()) {
        SetRenderTargets(backBuffer);
    }
    return GetReadyState();
}

// Runs twice when deferring. The main-thread pass declares the set alive and tracks it as current,
// then records the call; the replay skips the tracking, which belongs to the main thread, and does
// the binding.
void RenderContext::SetRenderTargets(const RenderTargets* pRenderTargets) {
    TVK_ASSERT(pRenderTargets);
    if (pRenderTargets == nullptr) {
        return;
    }
    if (this_thread::IsMainThread()) {
        pRenderTargets->KeepAlive();
        m_currentState.m_pRenderTargets = pRenderTargets;
    }
    if (Defer([pRenderTargets](RenderContext& context) { context.SetRenderTargets(pRenderTargets); })) return;
    const bool alive = pRenderTargets->CheckTexturesAlive(*this);
    TVK_ASSERT(alive);
    if (alive) m_immediateContext.SetRenderTargets(pRenderTargets);
}

void RenderContext::SetShaders(const ShaderProgram* program) {
    if (Defer([program](RenderContext& context) { context.SetShaders(program); })) return;
    // The command holds a bare pointer, and the program may have died between recording and
    // replay. Dropping the next draw keeps it from running with whichever program was bound
    // before.
    if (!IsObjectAlive(program)) {
        SkipCurrentDrawCall();
        return;
    }
    m_immediateContext.SetShaders(program);
}

void RenderContext::ClearRenderTargets(const math::Vector4* colours, size_t count) {
    TVK_ASSERT(count <= MAX_RENDER_TARGET_TEXTURES);
    // The array recorded below has two elements, so a count of 3 is cut to 2 before anything is
    // copied into it.
    if (count > MAX_RENDER_TARGET_TEXTURES) count = MAX_RENDER_TARGET_TEXTURES;
    // Read now and captured, because by the time of the replay the main thread may have moved on
    // to another set.
    const RenderTargets* current = m_currentState.m_pRenderTargets;
    if (current != nullptr && this_thread::IsMainThread()) current->KeepAlive();
    if (ShouldDefer()) {
        // Every colour goes with the command: the back end clears each
        // buffer to its own.
        math::Vector4 recorded[MAX_RENDER_TARGET_TEXTURES];
        for (size_t i = 0; i < count; ++i) recorded[i] = colours[i];
        RunOnRenderThread([current, count, recorded](RenderContext& context) {
            if (!context.IsCurrentRenderTargetAlive(current)) {
                TVK_ASSERT_ALWAYS("IsCurrentRenderTargetAlive(currentRT)");
                return;
            }
            context.ClearBoundRenderTargets(recorded, count);
        });
        return;
    }
    ClearBoundRenderTargets(colours, count);
}

void RenderContext::ClearBoundRenderTargets(const math::Vector4* colours, size_t count) {
    const BlendState::Desc& blend = m_immediateContext.GetStateCache().m_BlendStateDesc;
    for (size_t i = 0; i < count; ++i) {
        // OpenGL clears obey the colour write mask, so a masked channel would keep its old
        // contents.
        TVK_ASSERT_MSG(blend.m_RenderTargetBlend[i].m_RenderTargetWriteMask == COLOR_WRITE_ENABLE_ALL,
                       "m_immediateContext.GetStateCache().m_BlendStateDesc.m_RenderTargetBlend[i]."
                       "m_RenderTargetWriteMask == COLOR_WRITE_ENABLE_ALL");
    }
    m_immediateContext.ClearRenderTargets(colours, count);
}

void RenderContext::ReadColourTargetData(const RenderTargets* pSrcRenderTarget, void* out, Format format,
                                         unsigned, unsigned, unsigned x, unsigned y, unsigned width,
                                         unsigned height) {
    TVK_ASSERT(!ShouldDefer());
    if (pSrcRenderTarget == nullptr) pSrcRenderTarget = GetBackBuffer();
    TVK_ASSERT(pSrcRenderTarget);
    // The pixels must be in the caller's buffer on return, which a recorded command could not
    // provide. On this path the buffer is left untouched.
    if (ShouldDefer() || pSrcRenderTarget == nullptr) {
        return;
    }
    TVK_ASSERT(!pSrcRenderTarget->GetColourTargetTextures().empty());
    if (pSrcRenderTarget->GetColourTargetTextures().empty()) return;
    // Bound on the back end only: what callers track as current stays.
    m_immediateContext.SetRenderTargets(pSrcRenderTarget);
    m_immediateContext.ReadColourTargetData(out, format, 0, 0, x, y, width, height);
}

}  // namespace tvk::render
