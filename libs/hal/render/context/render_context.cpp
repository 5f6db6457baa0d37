#include "hal/render/context/render_context.h"

#include <mutex>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/fence.h"
#include "hal/thread/this_thread.h"
#include "hal/window/opengl_view.h"
#include "logger/logger.h"

namespace tvk::render {

RenderContext::RenderContext() : RenderDeviceCallback(false, 0) {}

RenderContext::~RenderContext() {
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->OnContextDestroyed(*this);
    }
    m_immediateContext.Destroy();
}

bool RenderContext::Init(const RenderContextDesc& desc) {
    // Recording and the replaying render thread are not part of this device.
    TVK_ASSERT_MSG(!desc.m_DeferredContext, "Only immediate render contexts can be created");
    if (desc.m_DeferredContext) {
        return false;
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
    RunSynchronouslyOnRenderThread(
        [width, height](RenderContext& context) { context.GetImmediateContext().UpdateBackBuffer(width, height); },
        true);
    return true;
}

void RenderContext::Shutdown() {
    TVK_ASSERT(!GetDesc().m_SecondaryContext);
    m_deviceResetInProgress = true;
    RenderDevice::Instance().TriggerDeviceLoss();
    m_immediateContext.DestroyRenderingResources();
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

bool RenderContext::BeginInternal(bool force) {
    TVK_ASSERT(this_thread::IsMainThread());
    if (!TVK_VERIFY(!m_currentState.m_InsideBeginEnd)) {
        return false;
    }
    if (!force && GetReadyState() != RenderContextReadyState::STATE_READY) {
        return false;
    }
    m_immediateContext.Begin();
    m_currentState.m_InsideBeginEnd = true;
    return true;
}

void RenderContext::End() {
    if (!TVK_VERIFY(m_currentState.m_InsideBeginEnd)) {
        return;
    }
    EndInternal(DeferredRenderFunction());
}

void RenderContext::EndInternal(const DeferredRenderFunction& endCommand) {
    TVK_ASSERT(this_thread::IsMainThread());
    m_currentState.m_InsideBeginEnd = false;
    m_immediateContext.End();
    if (endCommand) {
        endCommand(*this);
    }
}

void RenderContext::Present() { m_immediateContext.Present(); }

void RenderContext::FinishRendering() {
    if (!GetDesc().m_SecondaryContext) {
        TVK_ASSERT(this_thread::IsMainThread());
        RunSynchronouslyOnRenderThread([](RenderContext& context) { context.m_enablePresent = false; }, false);
        // The closing frame touches OpenGL: hold the context for it.
        std::lock_guard<RenderContext> lock(*this);
        if (!IsInsideBeginEnd()) {
            BeginInternal(true);
        }
        Fence finished;
        Fence* pFinished = &finished;
        EndInternal([pFinished](RenderContext& context) {
            context.m_enablePresent = false;
            pFinished->Signal();
        });
        finished.Wait();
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
}

void RenderContext::SetVSyncMode(VSyncMode mode) { m_immediateContext.SetVSyncMode(mode); }

bool RenderContext::SetView(const shared_ptr<OpenGLView>& view) { return m_immediateContext.SetView(view); }

RenderContextReadyState RenderContext::UpdateBackBufferSize(bool force) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(GetReadyState() == RenderContextReadyState::STATE_READY);
    unsigned width = m_immediateContext.GetBackBufferWidth();
    unsigned height = m_immediateContext.GetBackBufferHeight();
    if (!force && GetDesc().m_View) {
        unsigned viewWidth = 0;
        unsigned viewHeight = 0;
        GetDesc().m_View->GetBackingSize(viewWidth, viewHeight);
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
    if (width != 0 && height != 0) {
        RenderDevice::Instance().OnWindowResize(math::Rect<unsigned int>(0, 0, width, height));
    }
    if (const RenderTargets* backBuffer = GetBackBuffer()) {
        SetRenderTargets(backBuffer);
    }
    return GetReadyState();
}

void RenderContext::SetRenderTargets(const RenderTargets* pRenderTargets) {
    TVK_ASSERT(pRenderTargets);
    if (pRenderTargets == nullptr) {
        return;
    }
    if (this_thread::IsMainThread()) {
        m_currentState.m_pRenderTargets = pRenderTargets;
    }
    TVK_ASSERT(pRenderTargets->CheckTexturesAlive(*this));
    m_immediateContext.SetRenderTargets(pRenderTargets);
}

void RenderContext::SetShaders(const ShaderProgram* program) { m_immediateContext.SetShaders(program); }

void RenderContext::ClearRenderTargets(const math::Vector4* colours, size_t count) {
    TVK_ASSERT(count <= MAX_RENDER_TARGET_TEXTURES);
    m_immediateContext.ClearRenderTargets(colours, count);
}

void RenderContext::ReadColourTargetData(const RenderTargets* pSrcRenderTarget, void* out, Format format,
                                         unsigned, unsigned, unsigned x, unsigned y, unsigned width,
                                         unsigned height) {
    TVK_ASSERT(!ShouldDefer());
    if (pSrcRenderTarget == nullptr) pSrcRenderTarget = GetBackBuffer();
    TVK_ASSERT(pSrcRenderTarget);
    if (ShouldDefer() || pSrcRenderTarget == nullptr) {
        return;
    }
    TVK_ASSERT(!pSrcRenderTarget->GetColourTargetTextures().empty());
    if (pSrcRenderTarget->GetColourTargetTextures().empty()) return;
    // Bound on the back end only: what callers track as current stays.
    m_immediateContext.SetRenderTargets(pSrcRenderTarget);
    m_immediateContext.ReadColourTargetData(out, format, 0, 0, x, y, width, height);
}

bool RenderContext::IsObjectAlive(const RenderResource* object) const {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (object == nullptr || !GetDesc().m_DeferredContext) {
        return true;
    }
    std::lock_guard<std::mutex> lock(m_deadObjectsMutex);
    return m_deadObjects.find(object) == m_deadObjects.end();
}

void RenderContext::AddAliveObject(const RenderResource* object) { RemoveDeadObject(object); }

void RenderContext::AddDeadObject(const RenderResource* object) {
    TVK_ASSERT(this_thread::IsMainThread());
    std::lock_guard<std::mutex> lock(m_deadObjectsMutex);
    m_deadObjects.insert(object);
}

void RenderContext::RemoveDeadObject(const RenderResource* object) {
    std::lock_guard<std::mutex> lock(m_deadObjectsMutex);
    m_deadObjects.erase(object);
}

void RenderContext::KeepAliveSharedPtr(const shared_ptr<const void>& sharedPtr, OwnerThread) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(sharedPtr);
    // A context that does not record runs every command before the caller
    // can drop the object: nothing to hold.
}

bool RenderContext::IsKeepAliveSharedPtr(const void*) const {
    TVK_ASSERT(this_thread::IsMainThread());
    return false;
}

void RenderContext::RunOnRenderThread(const DeferredRenderFunction& command) {
    if (command) {
        command(*this);
    }
}

void RenderContext::RunSynchronouslyOnRenderThread(const DeferredRenderFunction& command, bool useSyncFences) {
    // Fences order the work of two threads; an immediate context runs the
    // command here and now.
    (void)useSyncFences;
    std::lock_guard<RenderContext> lock(*this);
    if (command) {
        command(*this);
    }
}

}  // namespace tvk::render
