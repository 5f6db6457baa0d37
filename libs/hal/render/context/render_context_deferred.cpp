// The deferring side of the render context: the "Deferred Render" thread's
// start, loop and stop, the frame protocol on the recording thread, the
// immediate and synchronous commands, per-frame scratch memory, and the
// rules that keep objects alive (or report them dead) while frames still
// refer to them.
#include <GL/glew.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/render_resource.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread.h"
#include "hal/time/fps_counter.h"
#include "hal/time/system_timer.h"
#include "hal/window/window_thread.h"
#include "heap/bucket_manager.h"
#include "heap/heap_interface.h"
#include "logger/logger.h"
#include "tvl/containers/swapping_double_buffer.h"

namespace tvk::render {

namespace {
// Persistent use that defeats deferral is reported once it has lasted this
// many consecutive frames.
constexpr uint32_t DEFERRAL_WARNING_FRAMES = 1000;

// Drops the references of one owner from a keep-alive set.
void DropOwned(KeepAliveSet& set, OwnerThread owner) {
    for (auto it = set.begin(); it != set.end();) {
        it = it->m_owner == owner ? set.erase(it) : std::next(it);
    }
}

void ServeWindowThread() {
    if (window_thread::IsWindowThread()) {
        window_thread::RunPendingTasks();
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(500));
}
}  // namespace

// ---- start and stop ----

bool RenderContext::InitDeferred(const RenderContextDesc& desc) {
    TVK_ASSERT(this_thread::IsMainThread());
    m_deferredFrames = std::make_unique<SwappingDoubleBuffer<DeferredFrameData>>();
    m_renderThread = std::make_unique<Thread>();
    const RenderContextDesc* pDesc = &desc;
    if (m_renderThread->Start("Deferred Render", nullptr, [this, pDesc] { RenderThread(*pDesc); }) != 0) {
        LOG_ERROR("Failed to start the Deferred Render thread");
        m_renderThread.reset();
        m_deferredFrames.reset();
        return false;
    }
    // The render thread makes its context on the window; window work it
    // hands to this thread keeps running meanwhile.
    while (!m_renderThreadStarted.load()) {
        ServeWindowThread();
    }
    if (m_renderThreadInitialised) {
        PostInit(desc);
    }
    return m_renderThreadInitialised;
}

void RenderContext::RenderThread(const RenderContextDesc& desc) {
    this_thread::SetThreadName("Deferred Render");
    TVK_ASSERT(desc.m_DeferredContext);
    // Replay's small allocations come from this thread's own buckets rather
    // than contending with the main thread's.
    BucketManager::Init(16, 0);
    static constexpr size_t BUCKETS[][3] = {{4, 4, 4},      {8, 4, 8},      {16, 4, 16},    {32, 4, 32},
                                            {48, 4, 16},    {64, 4, 64},    {96, 4, 32},    {128, 4, 64},
                                            {512, 4, 64},   {1024, 4, 64},  {2048, 4, 64},  {4096, 12, 64}};
    for (const auto& bucket : BUCKETS) {
        BucketManager::CreateBucket(bucket[0], bucket[1], bucket[2]);
    }
    RenderDevice::Instance().OnContextPreCreate(*this);
    m_renderThreadInitialised = m_immediateContext.Create(desc);
    m_renderThreadStarted = true;
    if (m_renderThreadInitialised) {
        m_fpsCounter = std::make_unique<FPSCounter>();
        RenderThreadMainLoop();
    }
    ResetKeepAliveSharedPtrs(OWNER_THREAD_RENDER);
    {
        std::lock_guard<ImmediateRenderContext> lock(m_immediateContext);
        m_immediateContext.DestroyRenderingResources();
    }
    m_renderThreadResourcesDestroyed.Signal();
    m_deferredFramesReleased.Wait();
    m_immediateContext.Destroy();
    BucketManager::PrintMetrics();
    m_destroyRenderThreadFence.Signal();
}

void RenderContext::StopRenderThread() {
    if (!m_deferredFrames) {
        return;
    }
    TVK_ASSERT(GetDesc().m_DeferredContext);
    m_renderThreadRunning = false;
    m_deferredFrames->Terminate();
    m_renderThreadResourcesDestroyed.Wait();
    m_writeFrame = nullptr;
    m_deferredFrames.reset();
    m_outsideBeginEndDeferredFunctions.clear();
    m_pendingKeepAlivePtrs.clear();
    m_pendingAlivePtrs.clear();
    m_deferredFramesReleased.Signal();
}

// ---- the render thread's loop ----

void RenderContext::RenderThreadMainLoop() {
    while (m_renderThreadRunning.load()) {
        TVK_ASSERT(!m_isDeadObjectsMutexLocked);
        RunImmediateRenderFunction(false);
        m_readFrame = nullptr;
        while (m_readFrame == nullptr && m_renderThreadRunning.load()) {
            TVK_ASSERT(!m_isDeadObjectsMutexLocked);
            m_readFrame = m_deferredFrames->ConsumerTryLockBuffer();
            if (m_readFrame == nullptr && m_renderThreadRunning.load()) {
                // Preempted: the producer has left the buffer's handshake,
                // so a between-frames command may replace the buffer.
                if (const DeferredRenderFunction* command = m_betweenFramesFunction.exchange(nullptr)) {
                    (*command)(*this);
                    m_immediateFunctionFence.Signal();
                }
                RunImmediateRenderFunction(false);
            }
        }
        if (!m_renderThreadRunning.load()) {
            return;
        }
        TVK_ASSERT(m_readFrame);
        std::unique_lock<ImmediateRenderContext> lock(m_immediateContext);
        if (m_readFrame->m_syncFence.IsCreated()) {
            m_readFrame->m_syncFence.WaitServer();
            m_readFrame->m_syncFence.Destroy();
        } else if (!IsGLContextLost()) {
            // The recording side finished its GPU work instead (see End):
            // the frame's uploads and commands are still good to replay.
            // (With the GL contexts lost no fence is made, and that is
            // expected.)
            LOG_WARN("readFrame->m_syncFence not created, replaying frame after a finish.");
        }
        for (const DeferredRenderFunction& command : m_readFrame->m_functions) {
            if (!m_renderThreadRunning.load()) break;
            RunImmediateRenderFunction(true);
            if (!m_renderThreadRunning.load()) break;
            command(*this);
        }
        UnlockDeadObjectsMutex();
        if (!m_renderThreadRunning.load()) {
            return;
        }
        if (m_enablePresent.load()) {
            m_immediateContext.Present();
        }
        lock.unlock();
        m_readFrame = nullptr;
        m_deferredFrames->ConsumerUnlockBuffer();
        UnlockDeadObjectsMutex();
    }
}

void RenderContext::ResetDeferredFrames() {
    if (!ShouldDefer() || !m_deferredFrames) return;
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(m_writeFrame == nullptr);
    if (m_writeFrame != nullptr) return;
    std::atomic<bool> parked{false};
    Fence released;
    std::atomic<bool>* pParked = &parked;
    Fence* pReleased = &released;
    const DeferredRenderFunction park = [pParked, pReleased](RenderContext& context) {
        // The frames' references the render thread owns are dropped here, on
        // their thread; those pending for the next frame stay.
        for (int i = 0; i < context.m_deferredFrames->GetNumBuffers(); ++i) {
            DropOwned(context.m_deferredFrames->GetBufferUnsafe(i)->m_keepAlivePtrs, OWNER_THREAD_RENDER);
        }
        pParked->store(true);
        pReleased->Wait();
    };
    m_immediateFunctionFence.Reset();
    const DeferredRenderFunction* pPrevious = m_betweenFramesFunction.exchange(&park);
    TVK_ASSERT(pPrevious == nullptr);
    // Returns once the render thread has finished its replay and met the
    // handshake; it then runs the command above.
    m_deferredFrames->PreemptConsumer();
    while (!parked.load()) {
        ServeWindowThread();
    }
    m_deferredFrames = std::make_unique<SwappingDoubleBuffer<DeferredFrameData>>();
    released.Signal();
    m_immediateFunctionFence.Wait();
}

// ---- recording frames ----

void RenderContext::BeginDeferredFrame() {
    m_writeFrame = m_deferredFrames->ProducerLockBuffer();
    // References the render thread should have dropped remain when a replay
    // was cut short; they must not be dropped here.
    for (const KeepAliveSharedPtrAndOwner& entry : m_writeFrame->m_keepAlivePtrs) {
        if (entry.m_ptr && entry.m_owner == OWNER_THREAD_RENDER) {
            m_pendingKeepAlivePtrs.insert(entry);
        }
    }
    m_writeFrame->Clear();

    RunOnRenderThread([](RenderContext& context) {
        context.m_enablePresent = true;
        context.m_skipCurrentDrawCall = false;
        context.m_skipCurrentDispatchCall = false;
    });
    RunOnRenderThread([](RenderContext& context) { context.m_immediateContext.Begin(); });
    RunOnRenderThread([](RenderContext& context) {
        if (context.m_fpsCounter) context.m_fpsCounter->RecordDrawStartTime(SystemTimer::GetTimeNS());
    });
    RunOnRenderThread([](RenderContext& context) { context.CleanUpDeadObjects(); });

    for (const DeferredRenderFunction& command : m_outsideBeginEndDeferredFunctions) {
        m_writeFrame->m_functions.push_back(command);
    }
    m_outsideBeginEndDeferredFunctions.clear();
    KeepAliveSet pending;
    pending.swap(m_pendingKeepAlivePtrs);
    for (const KeepAliveSharedPtrAndOwner& entry : pending) {
        KeepAliveSharedPtr(entry.m_ptr, entry.m_owner);
    }
    std::vector<const void*> alive;
    alive.swap(m_pendingAlivePtrs);
    for (const void* object : alive) {
        AddAliveObject(object);
    }
}

void RenderContext::EndDeferredFrame(const DeferredRenderFunction& endCommand) {
    RunOnRenderThread([](RenderContext& context) { context.m_immediateContext.End(); });
    RunOnRenderThread([](RenderContext& context) {
        if (context.m_fpsCounter) {
            context.m_fpsCounter->RecordDrawEndTime(SystemTimer::GetTimeNS());
            context.m_fpsCounter->UpdateFPSCounter();
        }
        DropOwned(context.m_readFrame->m_keepAlivePtrs, OWNER_THREAD_RENDER);
    });
    if (endCommand) {
        RunOnRenderThread(endCommand);
    }
    if (m_immediateFunctionRan.exchange(false)) {
        ++m_framesWithImmediateFunctions;
        if (m_framesWithImmediateFunctions > DEFERRAL_WARNING_FRAMES) {
            LOG_WARN("Immediate render functions are being submitted every frame. This will significantly diminish "
                     "the performance benefits of deferred rendering.");
        }
    } else {
        m_framesWithImmediateFunctions = 0;
    }
    TVK_ASSERT(m_writeFrame);
    if (m_writeFrame == nullptr) return;
    if (!m_writeFrame->m_syncFence.Create() && !IsGLContextLost()) {
        // Without a fence the render thread cannot order its replay after
        // this thread's GPU work (uploads above all): that work is finished
        // here instead, so the frame can still be replayed. With the GL
        // contexts lost there is no work left to finish.
        glFinish();
    }
    m_writeFrame = nullptr;
    m_deferredFrames->ProducerUnlockBuffer();
}

// ---- commands outside the frame order ----

void RenderContext::RunOnRenderThread(const DeferredRenderFunction& command) {
    if (!ShouldDefer()) {
        if (command) command(*this);
        return;
    }
    TVK_ASSERT(this_thread::IsMainThread());
    if (m_writeFrame != nullptr) {
        m_writeFrame->m_functions.push_back(command);
    } else {
        m_outsideBeginEndDeferredFunctions.push_back(command);
    }
}

void RenderContext::RunImmediatelyOnRenderThread(const DeferredRenderFunction& command) {
    if (!ShouldDefer()) {
        if (command) command(*this);
        return;
    }
    TVK_ASSERT(this_thread::IsMainThread());
    m_immediateFunctionFence.Reset();
    const DeferredRenderFunction* pPreviousFunction = m_immediateFunction.exchange(&command);
    TVK_ASSERT(pPreviousFunction == nullptr);
    if (m_deferredFrames) m_deferredFrames->PreemptConsumer();
}

void RenderContext::RunImmediateRenderFunction(bool insideFrame) {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (const DeferredRenderFunction* command = m_immediateFunction.exchange(nullptr)) {
        std::lock_guard<ImmediateRenderContext> lock(m_immediateContext);
        (*command)(*this);
        m_immediateFunctionRan = true;
        m_immediateFunctionFence.Signal();
    }
    if (!insideFrame) {
        UnlockDeadObjectsMutex();
    }
}

void RenderContext::RunSynchronouslyOnRenderThread(const DeferredRenderFunction& command, bool useSyncFences) {
    if (!ShouldDefer()) {
        std::lock_guard<RenderContext> lock(*this);
        if (command) command(*this);
        return;
    }
    TVK_ASSERT(this_thread::IsMainThread());
    if (!m_deferredFrames) {
        LOG_WARN("m_deferredFrames was null during RunSynchronouslyOnRenderThread - function discarded. This is ok "
                 "during shutdown");
        return;
    }
    // A lost device, or GL contexts lost with the display or the window
    // (whose fences would be made and waited on without their calls), has
    // no GPU work to order; nor has a calling thread without a GL context of
    // its own (the main thread as the deferred context starts, before its
    // own context is made): a fence made there is none, and one waited on
    // there is waited on by no context.
    const RenderDevice* device = RenderDevice::InstancePtr();
    if (GetReadyState() == RenderContextReadyState::STATE_LOST || IsGLContextLost() || device == nullptr ||
        device->GetCurrentThreadRenderContext() == nullptr) {
        useSyncFences = false;
    }
    SyncFence mainFence;
    SyncFence renderFence;
    if (useSyncFences && !mainFence.Create()) {
        LOG_WARN("Failed to create sync fence for main thread side of synchronous render function");
    }
    SyncFence* pMain = &mainFence;
    SyncFence* pRender = &renderFence;
    const DeferredRenderFunction* pCommand = &command;
    const DeferredRenderFunction wrapper = [useSyncFences, pMain, pRender, pCommand](RenderContext& context) {
        if (useSyncFences && pMain->IsCreated()) {
            pMain->WaitServer();
            pMain->Destroy();
        }
        if (*pCommand) (*pCommand)(context);
        if (useSyncFences && context.GetReadyState() == RenderContextReadyState::STATE_READY &&
            !pRender->Create()) {
            LOG_WARN("Failed to create sync fence for render thread side of synchronous render function");
        }
    };
    RunImmediatelyOnRenderThread(wrapper);
    m_immediateFunctionFence.Wait();
    if (mainFence.IsCreated()) mainFence.Destroy();
    if (renderFence.IsCreated()) {
        renderFence.WaitServer();
        renderFence.Destroy();
    }
}

void RenderContext::RunImmediatelyAndServeWindow(const DeferredRenderFunction& command) {
    if (!ShouldDefer()) {
        if (command) command(*this);
        return;
    }
    std::atomic<bool> done{false};
    std::atomic<bool>* pDone = &done;
    const DeferredRenderFunction* pCommand = &command;
    const DeferredRenderFunction wrapper = [pDone, pCommand](RenderContext& context) {
        (*pCommand)(context);
        pDone->store(true);
    };
    // Waking an idle render thread blocks until it is between frames, and the
    // command may need this thread's window work first: another thread wakes
    // it while this one serves the window.
    TVK_ASSERT(this_thread::IsMainThread());
    m_immediateFunctionFence.Reset();
    const DeferredRenderFunction* pPreviousFunction = m_immediateFunction.exchange(&wrapper);
    TVK_ASSERT(pPreviousFunction == nullptr);
    MultiBuffer<DeferredFrameData>* frames = m_deferredFrames.get();
    std::thread waker([frames] {
        if (frames) frames->PreemptConsumer();
    });
    while (!done.load()) {
        ServeWindowThread();
    }
    waker.join();
    m_immediateFunctionFence.Wait();
}

// ---- scratch memory ----

ScratchAllocation RenderContext::AllocateScratch(size_t size, size_t alignment) {
    ScratchAllocation scratch;
    if (!GetDesc().m_DeferredContext) {
        LOG_ERROR("RenderContext::AllocateScratch: Allocating scratch is only allowed from deferred render contexts.");
        TVK_ASSERT_ALWAYS("false");
        return scratch;
    }
    if (m_writeFrame == nullptr) {
        LOG_ERROR("RenderContext::AllocateScratch: Allocating scratch is only allowed during begin/end");
        TVK_ASSERT_ALWAYS("false");
        return scratch;
    }
    scratch.m_size = size;
    scratch.m_source = ScratchAllocation::SOURCE_SCRATCH;
    scratch.m_data = m_writeFrame->TakeScratch(size, alignment);
    if (scratch.m_data == nullptr) {
        LOG_WARN("RenderContext::AllocateScratch: Out of scratch memory for alloc of %zu bytes. Falling back to "
                 "global heap allocation.",
                 size);
        scratch.m_data = aligned_alloc(size, alignment);
        scratch.m_source = ScratchAllocation::SOURCE_HEAP;
    }
    TVK_ASSERT(scratch.m_data != nullptr);
    m_writeFrame->m_scratchAllocations.push_back(scratch);
    return scratch;
}

// ---- keeping objects alive ----

void RenderContext::KeepAliveSharedPtr(const shared_ptr<const void>& sharedPtr, OwnerThread ownerThread) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(sharedPtr);
    if (!sharedPtr || !GetDesc().m_DeferredContext || !m_renderThreadRunning.load()) {
        return;
    }
    AddAliveObject(sharedPtr.get());
    KeepAliveSharedPtrAndOwner entry{sharedPtr, ownerThread};
    if (m_writeFrame != nullptr) {
        m_writeFrame->m_keepAlivePtrs.insert(entry);
    } else {
        m_pendingKeepAlivePtrs.insert(entry);
    }
}

bool RenderContext::IsKeepAliveSharedPtrInternal(const void* object) const {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(object);
    const KeepAliveSet& set = m_writeFrame != nullptr ? m_writeFrame->m_keepAlivePtrs : m_pendingKeepAlivePtrs;
    for (const KeepAliveSharedPtrAndOwner& entry : set) {
        if (entry == object) return true;
    }
    return false;
}

void RenderContext::ResetKeepAliveSharedPtrs(OwnerThread ownerThread) {
    if (m_deferredFrames) {
        for (int i = 0; i < m_deferredFrames->GetNumBuffers(); ++i) {
            DropOwned(m_deferredFrames->GetBufferUnsafe(i)->m_keepAlivePtrs, ownerThread);
        }
    }
    DropOwned(m_pendingKeepAlivePtrs, ownerThread);
}

void RenderContext::AddAliveObject(const void* object) {
    TVK_ASSERT(object);
    if (object == nullptr || !GetDesc().m_DeferredContext) return;
    // The frames belong to the recording thread. Objects made on worker
    // threads (with their own contexts) are not used by recorded commands
    // before the main thread declares them.
    if (!this_thread::IsMainThread()) return;
    if (m_writeFrame != nullptr) {
        m_writeFrame->m_alivePtrs.insert(object);
    } else {
        m_pendingAlivePtrs.push_back(object);
    }
}

void RenderContext::AddDeadObject(const RenderResource* object) {
    TVK_ASSERT(!IsContextThread());
    TVK_ASSERT(object);
    if (object == nullptr || !GetDesc().m_DeferredContext) return;
    {
        std::lock_guard<std::mutex> lock(m_undeadObjectsMutex);
        for (auto it = m_undeadObjects.begin(); it != m_undeadObjects.end();) {
            it = *it == object ? m_undeadObjects.erase(it) : std::next(it);
        }
    }
    std::lock_guard<std::mutex> lock(m_deadObjectsMutex);
    m_deadObjects[object] = 3;
}

void RenderContext::RemoveDeadObject(const RenderResource* object) {
    TVK_ASSERT(object);
    if (object == nullptr || !GetDesc().m_DeferredContext) return;
    std::lock_guard<std::mutex> lock(m_undeadObjectsMutex);
    m_undeadObjects.push_back(object);
}

void RenderContext::CleanUpDeadObjects() {
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    TVK_ASSERT(GetDesc().m_DeferredContext);
    LockDeadObjectsMutex();
    if (m_deadObjects.empty()) {
        m_framesWithDeadObjects = 0;
    } else {
        ++m_framesWithDeadObjects;
        if (m_framesWithDeadObjects > DEFERRAL_WARNING_FRAMES) {
            LOG_WARN("Dead objects are being recorded every frame. This will significantly diminish the "
                     "performance benefits of deferred rendering. See RenderResource");
        }
        for (auto it = m_deadObjects.begin(); it != m_deadObjects.end();) {
            const int8_t before = it->second--;
            it = (before == 1 || it->second < 0) ? m_deadObjects.erase(it) : std::next(it);
        }
    }
    std::lock_guard<std::mutex> lock(m_undeadObjectsMutex);
    for (const RenderResource* object : m_undeadObjects) {
        m_deadObjects.erase(object);
    }
    m_undeadObjects.clear();
}

bool RenderContext::IsObjectAlive(const RenderResource* object) const {
    if (object == nullptr || !GetDesc().m_DeferredContext) {
        return true;
    }
    TVK_ASSERT(RenderDevice::Instance().IsRenderThread());
    if (m_readFrame == nullptr) {
        return true;
    }
    LockDeadObjectsMutex();
    const void* address = object;
    if (m_deadObjects.find(object) != m_deadObjects.end()) {
        return m_readFrame->m_alivePtrs.find(address) != m_readFrame->m_alivePtrs.end();
    }
    const RenderResourceLivenessMethod method = object->GetLivenessMethod();
    TVK_ASSERT_MSG(method != RenderResourceLivenessMethod::INVALID,
                   "pDead->m_livenessMethod != RenderResourceLivenessMethod::INVALID");
    TVK_ASSERT_MSG(method != RenderResourceLivenessMethod::KEEP_ALIVE_SHARED_PTR ||
                       m_readFrame->m_alivePtrs.find(address) != m_readFrame->m_alivePtrs.end(),
                   "pDead->m_livenessMethod != RenderResourceLivenessMethod::KEEP_ALIVE_SHARED_PTR || "
                   "m_readFrame->m_alivePtrs.find(pDead) != m_readFrame->m_alivePtrs.end()");
    return true;
}

void RenderContext::LockDeadObjectsMutex() const {
    TVK_ASSERT(GetDesc().m_DeferredContext);
    if (!m_isDeadObjectsMutexLocked) {
        m_deadObjectsMutex.lock();
        m_isDeadObjectsMutexLocked = true;
    }
}

void RenderContext::UnlockDeadObjectsMutex() const {
    if (m_isDeadObjectsMutexLocked) {
        m_isDeadObjectsMutexLocked = false;
        m_deadObjectsMutex.unlock();
    }
}

}  // namespace tvk::render
