/*
 * Owns the primary OpenGL context, which may live on a render thread of its own, and hands
 * secondary contexts to the pool threads so that they can do render work too. Each thread finds
 * its context through thread-local pointers, and work that needs the primary's thread is run there
 * or queued for the main thread to serve. Clients with pool resources are told after the pool
 * contexts are made and before they go. The device also runs the loss, resize and end-of-frame
 * callbacks, fills in the capabilities and memory profiles from the first context, and keeps the
 * GPU memory totals by zone and recorder.
 */
#include "hal/render/device/render_device.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "core/assert.h"
#include "hal/hardware/hardware_info.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/fence.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "hal/window/display_connection.h"
#include "hal/window/window_thread.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {
// The per-thread data has no destructor of its own: the device is destroyed
// by whoever ends the process, and an exit() from any thread destroys the
// exiting thread's thread-locals before the static objects, the device
// among them, which then still reads and clears these. The device alone owns
// what they point to and frees it (DestroySecondaryRenderContext); a thread
// that ends without that leaves its context behind rather than making GL
// calls from the thread's exit.
//
// The calling thread's secondary context.
thread_local RenderContext* g_secondaryRenderContext = nullptr;
// The calling thread's current context, of the device that set it (a later
// device at the same address must not find an old one).
struct CurrentContext {
    // Compared with the asking device and not followed, so an entry may outlast its device.
    const RenderDevice* device;
    RenderContext* context;
};
thread_local CurrentContext g_currentRenderContext = {nullptr, nullptr};

// Set by the process's exit handlers, before any static object made after
// the first device is destroyed: see ~RenderDevice.
std::atomic<bool> g_processExiting{false};

// What an exit() leaves standing is the process's to its end: held here
// (never freed), the contexts and the monitor stay reachable, as they are,
// rather than lost blocks to a leak check. Secondary contexts are listed
// while they live, since the threads that hold them may end first.
struct LeftToTheEnd {
    std::mutex lock;
    std::vector<void*> blocks;  // under lock
};
LeftToTheEnd& GetLeftToTheEnd() {
    // A plain pointer has no destructor to run at exit, so the list can still be used while static
    // objects are being destroyed.
    static auto* left = new LeftToTheEnd();
    return *left;
}
void HoldToTheEnd(void* block) {
    // Releasing an empty unique_ptr gives null, which needs no place in the list.
    if (block == nullptr) return;
    LeftToTheEnd& left = GetLeftToTheEnd();
    std::lock_guard<std::mutex> guard(left.lock);
    left.blocks.push_back(block);
}
void ReleaseFromTheEnd(void* block) {
    LeftToTheEnd& left = GetLeftToTheEnd();
    std::lock_guard<std::mutex> guard(left.lock);
    // A block that was not listed changes nothing.
    left.blocks.erase(std::remove(left.blocks.begin(), left.blocks.end(), block), left.blocks.end());
}

RenderContext* CurrentContextOf(const RenderDevice* device) {
    return g_currentRenderContext.device == device ? g_currentRenderContext.context : nullptr;
}
void SetCurrentContext(const RenderDevice* device, RenderContext* context) {
    // A null context clears the device as well. The call replaces whatever the thread had,
    // including another device's entry, so a caller that must not do that checks first, as
    // OnContextDestroyed does.
    g_currentRenderContext = {context != nullptr ? device : nullptr, context};
}

// Sending work to threads of which some have no context would trip every
// such task: the pool gives its contexts up and its work runs on the
// caller's thread.
void SayPoolRenderContextsFailed() {
    if (!IsGLContextLost()) {
        LOG_ERROR("Failed to init the thread-pool render contexts: pool render work runs on the calling thread");
    }
}

// The window-system layer that makes the OpenGL contexts on this platform.
constexpr const char* DEVICE_INFO_API_NAME = "OpenGL";
constexpr const char* DEVICE_INFO_API_PLATFORM = " (SDL)";
// Room reserved per extension name in the joined list.
constexpr size_t EXTENSION_NAME_RESERVE = 40;
}  // namespace

// The pool's threads are the pool's: at its end their contexts go back on
// them, and a pool made later gets contexts of its own when work asks.
struct RenderDevice::PoolEndWatch final : ThreadPoolEndListener {
    // The watch keeps a reference, so it must go before the device does; ~RenderDevice resets it
    // first.
    explicit PoolEndWatch(RenderDevice& device) : m_device(device) { ThreadPoolSingleton::AddEndListener(this); }
    ~PoolEndWatch() { ThreadPoolSingleton::RemoveEndListener(this); }
    void OnThreadPoolEnding(ThreadPool& pool) override { m_device.OnThreadPoolEnding(pool); }
    RenderDevice& m_device;
};

RenderDevice::RenderDevice() {
    // The static's initialiser runs once per process, so a second device does not register the
    // handler again.
    static const bool watchingExit = [] { return std::atexit([] { g_processExiting.store(true); }) == 0; }();
    (void)watchingExit;
    for (DeviceCallbacks& group : m_callbacks) {
        group.m_CallbackList.reserve(16);
    }
    m_onEndFrameHooks.reserve(128);
    m_poolEndWatch = std::make_unique<PoolEndWatch>(*this);
}

// In an orderly end the primary context goes last: the builtin states and the secondary contexts,
// which share with it, are let go while it still stands. The deferred checks near the end also
// read it.
RenderDevice::~RenderDevice() {
    // A pool that ends after this has nothing of this device.
    m_poolEndWatch.reset();
    if (g_processExiting.load()) {
        // An exit() with the device still standing (nothing stopped it in
        // order): the threads that draw may still run, and the window
        // thread's state and the pool may be gone before it. The contexts
        // and GL objects are left to the process's end rather than released
        // through them.
        HoldToTheEnd(m_primaryRenderContext.release());
        // The monitor's destructor asserts the main thread and empty zone stacks, and an exit() in
        // the middle of work promises neither.
        HoldToTheEnd(m_memoryZoneMonitor.release());
        return;
    }
    BuiltinStates::Destroy();
    DestroySecondaryRenderContexts();
    TVK_ASSERT(!g_secondaryRenderContext);
    if (ThreadPoolSingleton* pool = ThreadPoolSingleton::InstancePtr()) {
        // The current-context pointers are thread-local, so each worker has to check its own.
        pool->RunOnceOnAllThreads("~RenderDevice",
                                  [this] { TVK_ASSERT(!CurrentContextOf(this)); });
    }
    SetCurrentContext(this, nullptr);
    if (IsDeferredRendering() && m_primaryRenderContext->GetDeferredFrames() == nullptr) {
        // The render thread's last act; a context never shut down still has
        // its frames and stops its thread as it goes.
        m_primaryRenderContext->GetDestroyRenderThreadFence().Wait();
    }
    m_primaryRenderContext.reset();
}

RenderContext* RenderDevice::GetCurrentThreadRenderContext() const {
    return CurrentContextOf(this);
}

bool RenderDevice::IsRenderThread() const {
    return m_primaryRenderContext && this_thread::GetThreadID() == m_primaryRenderContext->GetThreadID();
}

// Asks the context that was really made, not the one requested. Where the device lacks support the
// immediate context stays, and this is false although deferred rendering was asked for.
bool RenderDevice::IsDeferredRendering() const {
    return m_primaryRenderContext && m_primaryRenderContext->GetDesc().m_DeferredContext;
}

RenderContextReadyState RenderDevice::GetReadyState() const {
    // No context counts as lost, so callers that test for STATE_READY need no null check of their
    // own.
    return m_primaryRenderContext ? m_primaryRenderContext->GetReadyState() : RenderContextReadyState::STATE_LOST;
}

void RenderDevice::OnContextPreCreate(RenderContext& context) {
    SetCurrentContext(this, &context);
}

void RenderDevice::OnContextDestroyed(RenderContext& context) {
    // The context may be ending on a thread that has another one current; that entry must stay.
    if (CurrentContextOf(this) == &context) SetCurrentContext(this, nullptr);
}

// Makes an immediate context first even when a deferred one is wanted, because the capabilities
// that decide on deferred rendering are filled in from an initialised context. If support is
// there, that context is replaced by a deferred one; if not, it is kept and the call still
// succeeds. Pool contexts come last, since they copy the primary's description.
bool RenderDevice::CreateRenderContexts(const RenderContextDesc& desc) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(!m_primaryRenderContext);
    if (m_primaryRenderContext) {
        return false;
    }
    const RenderContextDesc deferredDesc = desc;
    TVK_ASSERT(!deferredDesc.m_SecondaryContext);
    // A secondary context needs a primary to share with.
    if (deferredDesc.m_SecondaryContext) {
        return false;
    }

    RenderContextDesc immediateDesc = deferredDesc;
    immediateDesc.m_DeferredContext = false;
    m_primaryRenderContext = std::make_unique<RenderContext>();
    if (!m_primaryRenderContext->Init(immediateDesc)) {
        if (!IsGLContextLost()) LOG_ERROR("Failed to init non-deferred main thread primary context");
        return false;
    }

    if (deferredDesc.m_DeferredContext) {
        if (m_DeviceCaps.m_DeferredRendering) {
            LOG_DEBUG("Deferred rendering enabled, creating deferred render context");
            m_primaryRenderContext->Shutdown();
            // Assigning the new context directly would construct it while the old one was still
            // alive; the reset makes sure the two never overlap.
            m_primaryRenderContext.reset();
            m_primaryRenderContext = std::make_unique<RenderContext>();
            if (!m_primaryRenderContext->Init(deferredDesc)) {
                LOG_ERROR("Failed to init deferred render thread primary context");
                return false;
            }
        } else {
            LOG_DEBUG("Deferred rendering disabled due to lack of device support");
        }
    }
    if (m_DeviceCaps.m_MultiContext) {
        // Pool contexts are a help, not a need: without them pool work runs
        // on the caller's thread.
        if (m_delaySecondaryContexts) {
            // CreateDelayedSecondaryRenderContexts makes them later, unless
            // DestroySecondaryRenderContexts clears the flag first.
            m_secondaryContextsDelayed = true;
        } else {
            CreateSecondaryRenderContexts();
        }
    }
    return true;
}

bool RenderDevice::CreateDelayedSecondaryRenderContexts() {
    TVK_ASSERT(this_thread::IsMainThread());
    // Nothing waiting counts as success, so a repeated call is harmless.
    if (!m_secondaryContextsDelayed) {
        return true;
    }
    // Cleared before the attempt, so a failure is reported once and not tried again by the next
    // call.
    m_secondaryContextsDelayed = false;
    return CreateSecondaryRenderContexts();
}

// Lives on the stack of the thread that asks. The queue holds its address, which is good just
// until m_done is signalled.
struct RenderDevice::PrimaryThreadRequest {
    MainThreadTask m_task;
    Fence m_done;
};

// Runs the task on the thread that holds the primary context and returns after it has run. On that
// thread it is a plain call; the main thread of a deferred device sends it to the render thread;
// other threads queue it for the main thread. False means nobody is taking requests and the task
// was not run.
bool RenderDevice::RunOnPrimaryContextThread(const MainThreadTask& task) {
    if (IsRenderThread() || (!m_primaryRenderContext && this_thread::IsMainThread())) {
        task();
        return true;
    }
    if (IsDeferredRendering() && this_thread::IsMainThread()) {
        // Just the address is captured, which relies on the call below not returning before the
        // task has run.
        const MainThreadTask* pTask = &task;
        m_primaryRenderContext->RunImmediatelyAndServeWindow([pTask](RenderContext&) { (*pTask)(); });
        return true;
    }
    PrimaryThreadRequest request{task, {}};
    {
        std::lock_guard<std::mutex> lock(m_primaryThreadRequestsMutex);
        // The flag is tested and the request queued under one lock. A request is thus either
        // refused or in the queue before the flag drops, where the last sweep of
        // ServeSecondaryContextRequestsUntil finds it; otherwise this thread could wait for ever.
        if (!m_takePrimaryThreadRequests) {
            return false;
        }
        m_primaryThreadRequests.push_back(&request);
    }
    // Waits outside the lock, since the main thread needs it to collect the request.
    request.m_done.Wait();
    return true;
}

// Keeps the main thread useful while it waits for other threads that may in turn need it. A plain
// wait would deadlock: a pool thread making its context waits in RunOnPrimaryContextThread for
// this very thread.
void RenderDevice::ServeSecondaryContextRequestsUntil(const fixedfunction::function<bool(), 64>& done) {
    TVK_ASSERT(this_thread::IsMainThread());
    bool wasTaking;
    {
        std::lock_guard<std::mutex> lock(m_primaryThreadRequestsMutex);
        // Calls may nest. The old value is put back at the end, so an inner call does not stop an
        // outer one from taking requests.
        wasTaking = m_takePrimaryThreadRequests;
        m_takePrimaryThreadRequests = true;
    }
    // The condition is first asked after requests are being accepted, so it may itself start the
    // work it waits for, as CreatePoolRenderContexts does.
    while (!done()) {
        RunPrimaryThreadRequests();
        if (window_thread::IsWindowThread()) {
            window_thread::RunPendingTasks();
        }
        // A pool thread busy with other work (a web request waiting on its
        // peer) holds this wait up; the window's events are not read
        // meanwhile, so a display gone is looked for here, and its loss,
        // said, lets the process's stop begin (and that work be abandoned).
        (void)display_connection::CheckServerGone();
        std::this_thread::sleep_for(std::chrono::nanoseconds(500));
    }
    {
        std::lock_guard<std::mutex> lock(m_primaryThreadRequestsMutex);
        m_takePrimaryThreadRequests = wasTaking;
    }
    // Catches requests queued between the last round and the moment the flag was put back; their
    // threads are still waiting.
    RunPrimaryThreadRequests();
}

// Takes one from a count of failures to act out and says whether there was one. With a count of 2,
// two calls give true and the third false.
bool RenderDevice::ConsumeSecondaryContextFailure() {
    unsigned count = m_failSecondaryContexts.load();
    // A failed exchange reloads count, so the loop tries again with the fresh value and never
    // takes the counter below zero, even with several threads asking at once.
    while (count != 0 && !m_failSecondaryContexts.compare_exchange_weak(count, count - 1)) {
    }
    return count != 0;
}

bool RenderDevice::CreateSecondaryRenderContext() {
    // Pool threads arrive here together; the lock lets one context be made at a time.
    static std::mutex creationMutex;
    std::lock_guard<std::mutex> lock(creationMutex);
    TVK_ASSERT(m_primaryRenderContext);
    if (!m_primaryRenderContext) {
        return false;
    }
    RenderContextDesc desc = m_primaryRenderContext->GetDesc();
    desc.m_SecondaryContext = true;
    // A secondary context draws directly on its own thread, even when the primary is deferred.
    desc.m_DeferredContext = false;
    // The view stays the primary's alone: its holders are counted.
    desc.m_View.reset();
    TVK_ASSERT(!g_secondaryRenderContext);
    g_secondaryRenderContext = new RenderContext();
    // Listed before Init, so that an exit() during a long Init already finds it held.
    HoldToTheEnd(g_secondaryRenderContext);
    if (!g_secondaryRenderContext->Init(desc)) {
        // A lost display has been reported once already.
        if (!IsGLContextLost()) LOG_ERROR("Failed to init secondary RenderContext");
        // Takes the half-made context off the list and clears both thread-local pointers, so the
        // thread is left as one that never had a context.
        DestroySecondaryRenderContext();
        return false;
    }
    return true;
}

// Acts on the calling thread alone, since the pointers are thread-local; pool contexts have to be
// destroyed by running this on the pool. A thread without a context may call it too.
void RenderDevice::DestroySecondaryRenderContext() {
    SetCurrentContext(this, nullptr);
    // Its destruction may still look up the thread's context.
    RenderContext* context = g_secondaryRenderContext;
    g_secondaryRenderContext = nullptr;
    // Off the list before the delete, so the list never holds a freed address.
    if (context != nullptr) ReleaseFromTheEnd(context);
    delete context;
}

// All or nothing: if one context fails, those already made are destroyed and pool render work
// stays on the caller's thread. The result also covers the clients' own creation, but a client's
// failure leaves the contexts in place.
bool RenderDevice::CreateSecondaryRenderContexts() {
    LOG_DEBUG("Initialising secondary render contexts");
    display_connection::StopHereForTesting("secondary-contexts");
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(m_DeviceCaps.m_MultiContext);
    m_poolContextsLost = false;
    bool result = true;
    // With deferred rendering the primary belongs to the render thread, so the main thread needs a
    // secondary of its own. It is made first, and the pool is not tried when it fails.
    if (IsDeferredRendering()) {
        result = CreateSecondaryRenderContext();
    }
    if (result) {
        result = CreatePoolRenderContexts();
    }
    if (!result) {
        SayPoolRenderContextsFailed();
        DestroySecondaryRenderContexts();
        return false;
    }
    return AnnouncePoolRenderContexts();
}

// Has each pool thread make its own context while this thread serves their requests, and says
// whether all succeeded. A failure leaves the other threads' contexts standing for the caller to
// destroy.
bool RenderDevice::CreatePoolRenderContexts() {
    TVK_ASSERT(this_thread::IsMainThread());
    ThreadPoolSingleton& pool = ThreadPoolSingleton::Instance();
    const unsigned threads = pool.GetNumberOfThreads();
    std::atomic<unsigned> finished{0};
    std::atomic<bool> created{true};
    std::vector<std::future<void>> done;
    // Pool threads need this thread for their contexts (and maybe for
    // windows): its work keeps running while they finish.
    ServeSecondaryContextRequestsUntil([&] {
        // The tasks start in the first round, once requests are being accepted. Started any
        // earlier, a quick thread could ask for the primary's thread, be refused and fail to make
        // its context.
        if (done.empty()) {
            done = pool.RunOnceOnAllThreadsAsync("CreateSecondaryRenderContexts", [this, &finished, &created] {
                if (!CreateSecondaryRenderContext()) {
                    created = false;
                }
                // Counted after a failure as well, or the wait would not end when one thread
                // fails.
                ++finished;
            });
        }
        return finished.load() >= threads;
    });
    // The count reaches its end just before the tasks do. They refer to the local variables here,
    // so the tasks must be over before this returns.
    for (std::future<void>& future : done) {
        future.wait();
    }
    return created.load();
}

void RenderDevice::DestroyPoolRenderContexts(ThreadPool& pool) {
    pool.RunOnceOnAllThreads("DestroySecondaryRenderContexts", [this] { DestroySecondaryRenderContext(); });
}

bool RenderDevice::AnnouncePoolRenderContexts() {
    // Set before the clients are called, so that render work they start from
    // SecondaryContextCreate can already go to the pool.
    m_threadPoolContexts = true;
    bool result = true;
    for (RenderDeviceSecondaryContext* client : m_secondaryContextClients) {
        // The call stands before "&& result" so that one client's failure does not keep the later
        // clients from being called.
        result = client->SecondaryContextCreate() && result;
    }
    return result;
}

// Gives a new pool its contexts after the old pool took its own with it. The exchange is the last
// test in the condition: on the wrong thread or with the device not ready the mark stays set for a
// later call, and once taken it lets just one caller go on.
void RenderDevice::RemakeLostPoolRenderContexts() {
    // The device's own contexts must stand: without them the lost ones wait.
    if (!this_thread::IsMainThread() || GetReadyState() != RenderContextReadyState::STATE_READY ||
        !m_poolContextsLost.exchange(false)) {
        return;
    }
    LOG_DEBUG("Initialising secondary render contexts on a new thread pool");
    if (!CreatePoolRenderContexts()) {
        SayPoolRenderContextsFailed();
        // The threads that did succeed give their contexts up. The main thread's own context is
        // not touched, unlike in DestroySecondaryRenderContexts.
        DestroyPoolRenderContexts(ThreadPoolSingleton::Instance());
        return;
    }
    (void)AnnouncePoolRenderContexts();
}

void RenderDevice::OnThreadPoolEnding(ThreadPool& pool) {
    // What an exit() leaves standing stays as it is (see ~RenderDevice).
    if (g_processExiting.load() || !m_threadPoolContexts.load()) {
        return;
    }
    LOG_DEBUG("Destroying the secondary render contexts of an ending thread pool");
    // Clients let go while the contexts still exist; new pool work runs on
    // the caller's thread from here on.
    for (RenderDeviceSecondaryContext* client : m_secondaryContextClients) {
        client->SecondaryContextDestroy();
    }
    m_threadPoolContexts = false;
    // Work queued before goes first: once every worker has been here, each
    // job queued earlier has been taken, and a worker busy with one gives
    // its context back only after it.
    pool.RunOnceOnAllThreads("Flush", [] {});
    DestroyPoolRenderContexts(pool);
    // Set at the very end; the next render work for the pool that comes from the main thread of a
    // ready device then makes new contexts.
    m_poolContextsLost = true;
}

void RenderDevice::RegisterSecondaryContext(RenderDeviceSecondaryContext* pDeviceSecondaryContext) {
    TVK_ASSERT(pDeviceSecondaryContext);
    TVK_ASSERT(tvk::this_thread::IsMainThread());
    if (pDeviceSecondaryContext != nullptr) {
        // Registering alone calls nothing: a client that joins when the contexts already stand
        // hears of them at the next announcement.
        m_secondaryContextClients.insert(pDeviceSecondaryContext);
    }
}

void RenderDevice::UnregisterSecondaryContext(RenderDeviceSecondaryContext* pDeviceSecondaryContext) {
    TVK_ASSERT(pDeviceSecondaryContext);
    TVK_ASSERT(tvk::this_thread::IsMainThread());
    m_secondaryContextClients.erase(pDeviceSecondaryContext);
}

// Runs what other threads have queued for the primary context's thread and wakes them one by one.
void RenderDevice::RunPrimaryThreadRequests() {
    std::vector<PrimaryThreadRequest*> requests;
    {
        std::lock_guard<std::mutex> lock(m_primaryThreadRequestsMutex);
        // Taken out in one go so the tasks run without the lock. Requests that come in meanwhile
        // wait for the next round.
        requests.swap(m_primaryThreadRequests);
    }
    for (PrimaryThreadRequest* request : requests) {
        if (IsDeferredRendering() && !IsRenderThread()) {
            // The primary context lives on the deferred render thread.
            const MainThreadTask* pTask = &request->m_task;
            m_primaryRenderContext->RunImmediatelyAndServeWindow([pTask](RenderContext&) { (*pTask)(); });
        } else {
            request->m_task();
        }
        // The last touch of the request: once signalled, the waiting thread may return and its
        // stack frame, with the request in it, is gone.
        request->m_done.Signal();
    }
}

void RenderDevice::DestroySecondaryRenderContexts() {
    LOG_DEBUG("Destroying secondary render contexts");
    // Contexts still waiting to be made, or lost with a pool, are not made
    // after this.
    m_secondaryContextsDelayed = false;
    m_poolContextsLost = false;
    // Clients let go while the contexts still exist.
    if (m_threadPoolContexts.load()) {
        for (RenderDeviceSecondaryContext* client : m_secondaryContextClients) {
            client->SecondaryContextDestroy();
        }
    }
    m_threadPoolContexts = false;
    if (ThreadPoolSingleton* pool = ThreadPoolSingleton::InstancePtr()) {
        // Done whether or not the contexts were announced, because a failed creation can leave
        // contexts on some of the threads.
        DestroyPoolRenderContexts(*pool);
    }
    // This is the main thread's own context under deferred rendering.
    if (!IsRenderThread() && g_secondaryRenderContext) {
        DestroySecondaryRenderContext();
    }
}

// Runs fn once, on a pool thread when that is possible and otherwise at once on the calling
// thread's context. Work is passed on just from the main or render thread, so a task already on a
// pool thread runs nested work itself instead of waiting for a free worker.
std::future<void> RenderDevice::RunOnThreadPoolRenderContext(const char* name, const DeferredRenderFunction& fn) {
    // A cheap look on a busy path; the exchange in RemakeLostPoolRenderContexts is what decides.
    if (m_poolContextsLost.load(std::memory_order_relaxed)) {
        RemakeLostPoolRenderContexts();
    }
    if ((this_thread::IsMainThread() || IsRenderThread()) && m_DeviceCaps.m_MultithreadedBufferManagement &&
        m_threadPoolContexts.load()) {
        // fn is copied into the task, which may run after this call has returned and the caller's
        // function is gone.
        return ThreadPoolSingleton::Instance().AddTask(name, [fn] { RunWithOwnContext(fn); });
    }
    RenderContext* pRenderContext = GetCurrentThreadRenderContext();
    TVK_ASSERT(pRenderContext);
    if (pRenderContext != nullptr) {
        fn(*pRenderContext);
    }
    // The work is already done, so the future is ready and callers can wait on it the same way in
    // both cases.
    std::promise<void> done;
    done.set_value();
    return done.get_future();
}

// Runs fn on the context of each pool thread, possibly several at once, or a single time on the
// caller when the pool has no contexts. fn must be right for any number of runs.
void RenderDevice::RunWithThreadPoolRenderContexts(const DeferredRenderFunction& fn) {
    if (m_poolContextsLost.load(std::memory_order_relaxed)) {
        RemakeLostPoolRenderContexts();
    }
    if (!m_threadPoolContexts.load()) {
        RenderContext* pRenderContext = GetCurrentThreadRenderContext();
        TVK_ASSERT(pRenderContext);
        if (pRenderContext != nullptr) {
            fn(*pRenderContext);
        }
        return;
    }
    // fn is captured by reference, which relies on this call waiting for all the threads.
    ThreadPoolSingleton::Instance().RunOnceOnAllThreads("RunWithThreadPoolRenderContexts",
                                                        [&fn] { RunWithOwnContext(fn); });
}

// Locks the thread's context for as long as fn runs. Without a context fn is skipped.
void RenderDevice::RunWithOwnContext(const DeferredRenderFunction& fn) {
    RenderContext* pRenderContext = Instance().GetCurrentThreadRenderContext();
    TVK_ASSERT(pRenderContext);
    if (pRenderContext == nullptr) {
        return;
    }
    std::lock_guard<RenderContext> lock(*pRenderContext);
    fn(*pRenderContext);
}

// The zone functions below all take the memory-tracking mutex, because the monitor and its
// per-thread stacks have no lock of their own. Which zone is current still depends on the calling
// thread.
bool RenderDevice::PushMemoryZone(const char* name) {
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    return m_memoryZoneMonitor->PushZone(name);
}

void RenderDevice::PopMemoryZone() {
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    m_memoryZoneMonitor->PopZone();
}

GPUMemoryAllocatorZone* RenderDevice::GetCurrentMemoryZone() {
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    return m_memoryZoneMonitor->GetCurrentZone();
}

GPUMemoryAllocatorZone* RenderDevice::GetRootMemoryZone() {
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    return m_memoryZoneMonitor->GetRootZone();
}

ObjectMemoryMap RenderDevice::GetExclusiveObjectGPUMemory() {
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    // Returned by value, so the caller reads a copy taken under the lock while other threads go on
    // allocating.
    return m_memoryZoneMonitor->GetRootZone()->GetExclusiveObjectMemory();
}

void RenderDevice::SetMainThreadEventQueue(const MainThreadEventQueue& queue) {
    std::lock_guard<std::mutex> lock(m_mainThreadEventQueueMutex);
    m_mainThreadEventQueue = queue;
}

void RenderDevice::QueueMainThreadEvent(const MainThreadTask& task) {
    std::lock_guard<std::mutex> lock(m_mainThreadEventQueueMutex);
    TVK_ASSERT_MSG(m_mainThreadEventQueue, "No main-thread event queue installed; task dropped");
    if (m_mainThreadEventQueue) {
        // The queue function runs with the mutex held, so it should just store the task; running
        // it there would deadlock if the task queued another event.
        m_mainThreadEventQueue(task);
    }
}

void RenderDevice::ApplyCapOverrides(uint32_t overrideBits) {
    // Bits add up over calls, and none is taken back here.
    m_DeviceCaps.m_CapOverrides |= overrideBits;
    m_DeviceCaps.ApplyCapOverrides();
    // Must follow the overrides, since switching one capability can leave others that depend on it
    // inconsistent.
    m_DeviceCaps.ApplyConsistencyRules();
}

void RenderDevice::RunOnRenderThread(const DeferredRenderFunction& command) {
    TVK_ASSERT(m_primaryRenderContext);
    if (m_primaryRenderContext) {
        m_primaryRenderContext->RunOnRenderThread(command);
    }
}

void RenderDevice::RunSynchronouslyOnRenderThread(const DeferredRenderFunction& command, bool useSyncFences) {
    TVK_ASSERT(m_primaryRenderContext);
    if (m_primaryRenderContext) {
        m_primaryRenderContext->RunSynchronouslyOnRenderThread(command, useSyncFences);
    }
}

// Drains the rendering, tells the callbacks in priority order that the device is lost, then the
// primary context, and at the end marks the context lost. Callbacks may unregister themselves or
// others during the pass, but new registrations are refused until it is over.
void RenderDevice::TriggerDeviceLoss() {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(m_primaryRenderContext);
    if (!m_primaryRenderContext) {
        return;
    }
    TVK_ASSERT(!m_primaryRenderContext->IsInsideBeginEnd());

    FinishRenderingAndLoseDevice();

    // Must be up before the mutex is taken: it turns an UnregisterCallback from inside a callback
    // into a mark, where it would otherwise lock the same mutex again.
    m_deviceResetInProgress = true;
    TVK_ASSERT(m_removedCallbacks.empty());
    LOG_DEBUG("Running OnDeviceLost callbacks");
    {
        std::lock_guard<std::mutex> lock(m_callbacksMutex);
        for (DeviceCallbacks& group : m_callbacks) {
            // Unregistrations during the pass only mark the callback, so the
            // list does not change under this loop.
            for (RenderDeviceCallback* callback : group.m_CallbackList) {
                // A callback that an earlier one has unregistered may already be destroyed, so its
                // address is compared but not followed.
                if (m_removedCallbacks.find(callback) == m_removedCallbacks.end()) {
                    callback->OnDeviceLost();
                }
            }
        }
    }
    m_primaryRenderContext->OnDeviceLost();
    LOG_DEBUG("Finished running OnDeviceLost callbacks");
    m_deviceResetInProgress = false;

    std::unordered_set<RenderDeviceCallback*> removed;
    // With the reset flag down, UnregisterCallback now really removes. The swap leaves the set
    // empty, as the next loss expects.
    removed.swap(m_removedCallbacks);
    for (RenderDeviceCallback* callback : removed) {
        UnregisterCallback(callback);
    }

    // FinishRenderingAndLoseDevice sets the state just when it was ready, so it is set here for
    // the other cases as well.
    m_primaryRenderContext->RunSynchronouslyOnRenderThread(
        [](RenderContext& context) { context.GetImmediateContext().SetReadyState(RenderContextReadyState::STATE_LOST); },
        false);
}

void RenderDevice::FinishRenderingAndLoseDevice() {
    TVK_ASSERT(this_thread::IsMainThread());
    // A device that is already lost or not yet ready has nothing to finish, so calling again does
    // no harm.
    if (GetReadyState() != RenderContextReadyState::STATE_READY) {
        return;
    }
    m_finishingRendering = true;
    RenderContext* current = GetCurrentThreadRenderContext();
    // Under deferred rendering the main thread has a secondary context of its own; its work is
    // finished before the primary's. Without it both pointers are the same and the primary is
    // finished once.
    if (current != nullptr && current != m_primaryRenderContext.get()) {
        current->FinishRendering();
    }
    m_primaryRenderContext->FinishRendering();
    // Run on the context's own thread, and waited for, so the device already reads as lost when
    // this returns.
    m_primaryRenderContext->RunSynchronouslyOnRenderThread(
        [](RenderContext& context) { context.GetImmediateContext().SetReadyState(RenderContextReadyState::STATE_LOST); },
        false);
    m_finishingRendering = false;
}

void RenderDevice::OnWindowResize(const math::Rect<unsigned int>& rect) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT(GetReadyState() == RenderContextReadyState::STATE_READY);
    // Held while the callbacks run and not recursive, so a callback must not register or
    // unregister from inside OnWindowResize.
    std::lock_guard<std::mutex> lock(m_callbacksMutex);
    for (DeviceCallbacks& group : m_callbacks) {
        for (RenderDeviceCallback* callback : group.m_CallbackList) {
            if (callback != nullptr) {
                callback->OnWindowResize(rect);
            }
        }
    }
}

// Calls the hooks from a copy of the list, last one first. The mutex is recursive, so a hook may
// register or unregister on the same thread: a hook added during the pass is first called next
// frame, and one removed before its turn is not called at all.
void RenderDevice::OnEndFrame() {
    TVK_ASSERT(this_thread::IsMainThread());
    if (!m_primaryRenderContext || GetReadyState() != RenderContextReadyState::STATE_READY) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_onEndFrameMutex);
    TVK_ASSERT(!m_isInOnEndFrame);
    if (m_isInOnEndFrame) {
        return;
    }
    m_isInOnEndFrame = true;
    TVK_ASSERT(m_OnEndFrameQueue.empty());
    m_OnEndFrameQueue = m_onEndFrameHooks;
    while (!m_OnEndFrameQueue.empty()) {
        RenderDeviceOnEndFrame* hook = m_OnEndFrameQueue.back();
        // Taken off before the call, so a hook that unregisters or destroys itself leaves nothing
        // of itself in the queue.
        m_OnEndFrameQueue.pop_back();
        if (hook != nullptr) {
            hook->OnEndFrame();
        }
    }
    m_isInOnEndFrame = false;
}

void RenderDevice::RegisterCallback(RenderDeviceCallback* pDeviceCallback) {
    TVK_ASSERT(pDeviceCallback);
    TVK_ASSERT_MSG(!m_deviceResetInProgress, "Attempting to change device reset callback list while iterating over it");
    // The loss pass holds the (non-recursive) mutex while it calls out.
    if (pDeviceCallback == nullptr || m_deviceResetInProgress) {
        return;
    }
    const int priority = pDeviceCallback->GetPriority();
    // The priority is used as an index into m_callbacks, so it must lie in 0 to
    // CALLBACK_PRIORITY_COUNT - 1.
    if (!TVK_VERIFY(priority >= 0 && priority < CALLBACK_PRIORITY_COUNT)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_callbacksMutex);
    DeviceCallbacks& group = m_callbacks[priority];
    // The set refuses duplicates, while the list keeps the order of registration, in which the
    // callbacks of one priority are called.
    if (group.m_CallbackSet.insert(pDeviceCallback).second) {
        group.m_CallbackList.push_back(pDeviceCallback);
    }
}

void RenderDevice::UnregisterCallback(RenderDeviceCallback* pDeviceCallback) {
    TVK_ASSERT(pDeviceCallback);
    TVK_ASSERT(tvk::this_thread::IsMainThread());
    if (pDeviceCallback == nullptr) {
        return;
    }
    if (m_deviceResetInProgress) {
        // A loss pass is walking the lists; TriggerDeviceLoss does the removal once it has
        // finished.
        m_removedCallbacks.insert(pDeviceCallback);
        return;
    }
    std::lock_guard<std::mutex> lock(m_callbacksMutex);
    // Looks through all groups rather than asking the callback for its priority, so the object is
    // not called and this can be used from its destructor.
    for (DeviceCallbacks& group : m_callbacks) {
        if (group.m_CallbackSet.erase(pDeviceCallback) != 0) {
            std::vector<RenderDeviceCallback*>& list = group.m_CallbackList;
            list.erase(std::remove(list.begin(), list.end(), pDeviceCallback), list.end());
        }
    }
}

void RenderDevice::RegisterOnEndFrame(RenderDeviceOnEndFrame* pDeviceOnEndFrame) {
    TVK_ASSERT(pDeviceOnEndFrame);
    if (pDeviceOnEndFrame == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_onEndFrameMutex);
    // A second registration is ignored, so one call of UnregisterOnEndFrame is enough to be rid of
    // a hook.
    if (std::find(m_onEndFrameHooks.begin(), m_onEndFrameHooks.end(), pDeviceOnEndFrame) == m_onEndFrameHooks.end()) {
        m_onEndFrameHooks.push_back(pDeviceOnEndFrame);
    }
}

// Removing B from A, B, C, D leaves A, D, C, so hooks must not count on the order in which they
// are called.
void RenderDevice::UnregisterOnEndFrame(RenderDeviceOnEndFrame* pDeviceOnEndFrame) {
    TVK_ASSERT(pDeviceOnEndFrame);
    if (pDeviceOnEndFrame == nullptr) {
        return;
    }
    // Removal moves the last entry into the freed place.
    auto removeFrom = [pDeviceOnEndFrame](std::vector<RenderDeviceOnEndFrame*>& hooks) {
        auto it = std::find(hooks.begin(), hooks.end(), pDeviceOnEndFrame);
        if (it != hooks.end()) {
            *it = hooks.back();
            hooks.pop_back();
        }
    };
    std::lock_guard<std::recursive_mutex> lock(m_onEndFrameMutex);
    removeFrom(m_onEndFrameHooks);
    if (m_isInOnEndFrame) {
        // During a pass the queue is a separate copy; without this a hook just unregistered,
        // perhaps destroyed, would still be called.
        removeFrom(m_OnEndFrameQueue);
    }
}

// Fills in the device's facts from the first context, each step from the one before: the strings
// give the vendor, vendor and renderer give the capabilities, and the vendor also picks the memory
// queries behind the profiles. It makes GL queries, so that context must be current on the calling
// thread.
void RenderDevice::OnRenderContextInit(const ImmediateRenderContext& context, const CapsCallback& capsCallback) {
    TVK_ASSERT_MSG(!IsRenderContextInit(),
                   "Only the first render context to be initialised should call this (check IsRenderContextInit)");
    BuiltinStates::Create();
    GetGLString(m_renderer, GL_RENDERER);
    GetGLString(m_vendor, GL_VENDOR);
    GetGLString(m_version, GL_VERSION);

    m_gpuVendor = hardware::DetectGPUVendor(m_vendor.c_str(), m_renderer.c_str());
    if (m_gpuVendor != hardware::GPU_VENDOR_UNKNOWN) {
        LOG_DEBUG("GPU vendor ID: %i", static_cast<int>(m_gpuVendor));
    } else {
        LOG_WARN("Unknown GPU vendor");
    }
    m_DeviceCaps.Initialise(m_gpuVendor, std::string(m_renderer), context.GetGLCoreProfileVerMajor(),
                            context.GetGLCoreProfileVerMinor(), context.GetDesc().m_DeferredContext, capsCallback);
    EvaluateDeviceProfiles();
}

void RenderDevice::EvaluateDeviceProfiles() {
    const hardware::HardwareInfo& hardwareInfo = hardware::HardwareInfo::Instance();
    // Bytes to MiB: a driver figure of 4194304 KiB comes back as 4294967296 bytes and gives 4096.
    const uint64_t gpuMemoryMB = static_cast<uint64_t>(GetTotalGPUMemory()) >> 20;
    const int coreMajor = m_primaryRenderContext ? m_primaryRenderContext->GetGLCoreProfileVerMajor() : 0;
    // The driver's GPU figure is preferred and the hardware probe's is used when that is 0. If
    // both are 0, the GPU is rated as sharing system memory. Negative probe results become 0,
    // since as unsigned numbers they would be huge.
    EvaluateMemoryProfiles(static_cast<uint32_t>(std::max(0, hardwareInfo.GetSystemMemoryMB())),
                           static_cast<uint32_t>(gpuMemoryMB != 0 ? gpuMemoryMB
                                                                  : uint64_t(std::max(0, hardwareInfo.GetGpuMemoryMB()))),
                           m_gpuVendor, m_primaryRenderContext != nullptr, coreMajor, m_cpuMemoryProfile,
                           m_gpuMemoryProfile);
}

void RenderDevice::ValidateMSAATextureSamples(int& samples) const {
    if (m_DeviceCaps.m_MultisampleTextures) {
        // Lowers the count but never raises it, and takes the smaller limit so that colour and
        // depth can match: 8 wanted with limits of 4 and 8 gives 4.
        samples = std::min(samples, std::min(m_DeviceCaps.m_MaxColourTextureSamples, m_DeviceCaps.m_MaxDepthTextureSamples));
    } else {
        samples = 1;
    }
}

// Tried from 32 to 64 to 128 bits per pixel. The last resort is not a float format: it holds
// values from 0 to 1, so callers must cope with brighter values being cut off.
Format RenderDevice::GetLowestPrecisionRGBFloatFormat() const {
    if (m_DeviceCaps.m_PackedFloatColourTargets) return FORMAT_R11G11B10_FLOAT;
    if (m_DeviceCaps.m_HalfFloatColourTargets) return FORMAT_R16G16B16A16_FLOAT;
    if (m_DeviceCaps.m_FloatColourTargets) return FORMAT_R32G32B32A32_FLOAT;
    return FORMAT_R8G8B8_UNORM;
}

bool RenderDevice::IsMobileDesktopGPU() const { return hardware::IsMobileDesktopGPU(m_gpuVendor, m_renderer.c_str()); }

void RenderDevice::KeepAliveSharedPtr(const shared_ptr<const void>& sharedPtr, OwnerThread ownerThread) {
    // Without a primary context nothing is held, and the object lives just as long as its other
    // owners.
    if (m_primaryRenderContext) {
        m_primaryRenderContext->KeepAliveSharedPtr(sharedPtr, ownerThread);
    }
}

// Adds an object's size to the total, the enabled recorders and the calling thread's current zone.
// The caller must keep the returned zone and give it to UnregisterObjectGPUMemory, since another
// zone may be current, or another thread running, when the object goes.
GPUMemoryAllocatorZone* RenderDevice::RegisterObjectGPUMemory(const char* typeName, uint32_t size) {
    // Both directions ignore a size of 0, so the null zone returned here is not missed later.
    if (size == 0) {
        return nullptr;
    }
    const std::string name = typeName != nullptr ? typeName : "Unknown";
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    for (auto& [recorderName, recorder] : m_enabledMemoryRecorders) {
        (*recorder)[name].m_size += size;
    }
    m_TotalAllocatedGPUMemory += size;
    GPUMemoryAllocatorZone* pCurrentZone = m_memoryZoneMonitor->GetCurrentZone();
    TVK_ASSERT(pCurrentZone != nullptr);
    if (pCurrentZone != nullptr) {
        pCurrentZone->AddMemoryAllocation(name, size);
    }
    return pCurrentZone;
}

void RenderDevice::UnregisterObjectGPUMemory(const char* typeName, uint32_t size, GPUMemoryAllocatorZone* memoryZone) {
    if (size == 0) {
        return;
    }
    // Must choose the same name as RegisterObjectGPUMemory did, including "Unknown" for null, or
    // the amount would be taken from another entry.
    const std::string name = typeName != nullptr ? typeName : "Unknown";
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    for (auto& [recorderName, recorder] : m_enabledMemoryRecorders) {
        auto objAllocationIt = recorder->find(name);
        // A recorder switched on after the object was registered may not know the name; there is
        // nothing to take off then.
        if (objAllocationIt != recorder->end()) {
            TVK_ASSERT(objAllocationIt->second.m_size >= size);
            objAllocationIt->second.m_size -= std::min<uint64_t>(size, objAllocationIt->second.m_size);
        }
    }
    TVK_ASSERT(m_TotalAllocatedGPUMemory >= size);
    // The sizes are unsigned, so the subtraction is capped: taking 150 from 100 leaves 0 instead
    // of wrapping round to a huge total.
    m_TotalAllocatedGPUMemory -= std::min<uint64_t>(size, m_TotalAllocatedGPUMemory);
    TVK_ASSERT(memoryZone);
    if (memoryZone != nullptr) {
        memoryZone->RemoveMemoryAllocation(name, size);
    }
}

uint64_t RenderDevice::GetTotalAllocatedGPUMemory() {
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    return m_TotalAllocatedGPUMemory;
}

void RenderDevice::EnableGPUMemoryRecorder(const char* pRecorderName) {
    TVK_ASSERT(pRecorderName != nullptr);
    if (pRecorderName == nullptr) return;
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    // A recorder that was enabled before goes on from its old counts. The enabled list points into
    // this map, so an entry must stay here while it is enabled.
    ObjectMemoryMap& recorder = m_memoryRecorders[pRecorderName];
    m_enabledMemoryRecorders[pRecorderName] = &recorder;
}

void RenderDevice::DisableGPUMemoryRecorder(const char* pRecorderName) {
    TVK_ASSERT(pRecorderName != nullptr);
    if (pRecorderName == nullptr) return;
    std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
    // Just stops the counting: the recorder keeps its figures, and the memory report still prints
    // them.
    m_enabledMemoryRecorders.erase(pRecorderName);
}

void RenderDevice::PrintMemoryUsageToConsole() {
    std::vector<std::string> lines;
    lines.emplace_back("\nGPU Memory Report");
    lines.emplace_back("--------------------------------------");
    {
        // Lines are gathered under the lock and logged after it.
        std::lock_guard<std::mutex> lock(m_memoryTrackingMutex);
        if (GPUMemoryAllocatorZone* root = m_memoryZoneMonitor->GetRootZone()) {
            // Brings the totals that include child zones up to date before they are printed.
            root->UpdateInclusiveMemory();
            root->PrintToConsole(0, lines);
        }
        if (!m_memoryRecorders.empty()) {
            lines.emplace_back("\nMemory Recorders:");
            char text[1200];
            for (const auto& [recorderName, recorder] : m_memoryRecorders) {
                // Names too long for the buffer are cut, not overrun.
                std::snprintf(text, sizeof(text), "\t<%s>", recorderName.c_str());
                lines.emplace_back(text);
                for (const auto& [name, memory] : recorder) {
                    std::snprintf(text, sizeof(text), "\t\t%s Memory: %.2lfMb", name.c_str(),
                                  static_cast<double>(Bytes2Megabytes(memory.m_size)));
                    lines.emplace_back(text);
                }
            }
        }
    }
    lines.emplace_back("");
    for (const std::string& line : lines) {
        // Passed as an argument and not as the format, so a percent sign in a zone or type name is
        // printed as it is.
        LOG_PRINTF("%s", line.c_str());
    }
}

void GPUMemoryReportToConsole() {
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->PrintMemoryUsageToConsole();
    }
}

int RenderDevice::GetExtensionQueryMajor() const {
    // 0 stands for no primary context yet.
    return m_primaryRenderContext ? m_primaryRenderContext->GetGLCoreProfileVerMajor() : 0;
}

// Gives bytes; 0 means that the driver offers no figure, not that memory is full. The NVX
// extension is asked first and the ATI query is left to AMD.
uint64_t RenderDevice::GetAvailableGPUMemory() const {
    if (QueryGLExtension("GL_NVX_gpu_memory_info", GetExtensionQueryMajor())) {
        GLint kib = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, &kib);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX");
        // Widened before multiplying: 8388608 KiB is 8 GiB in bytes, more than 32 bits hold.
        return static_cast<uint64_t>(kib) * 1024u;
    }
    if (m_gpuVendor == hardware::GPU_VENDOR_AMD) {
        // The ATI query writes four integers, so the array must have room for all of them; the
        // first is the total free in that pool.
        GLint info[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, info);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_TEXTURE_FREE_MEMORY_ATI");
        return static_cast<uint64_t>(info[0]) * 1024u;
    }
    return 0;
}

// Gives bytes, or 0 when neither query applies, which sends EvaluateDeviceProfiles to the hardware
// probe. The NVX figure is a real total, whereas the AMD one is the sum of what the buffer,
// texture and renderbuffer pools have free when asked.
int64_t RenderDevice::GetTotalGPUMemory() const {
    int64_t totalKiB = 0;
    if (QueryGLExtension("GL_NVX_gpu_memory_info", GetExtensionQueryMajor())) {
        GLint kib = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, &kib);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX");
        totalKiB = kib;
    }
    if (m_gpuVendor == hardware::GPU_VENDOR_AMD) {
        GLint info[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VBO_FREE_MEMORY_ATI, info);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_VBO_FREE_MEMORY_ATI");
        totalKiB += info[0];
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, info);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_TEXTURE_FREE_MEMORY_ATI");
        totalKiB += info[0];
        glGetIntegerv(GL_RENDERBUFFER_FREE_MEMORY_ATI, info);
        TVK_CHECK_GL_ERROR("glGetIntegerv GL_RENDERBUFFER_FREE_MEMORY_ATI");
        totalKiB += info[0];
    }
    // The sum is kept in 64 bits, so neither adding the pools nor turning KiB into bytes
    // overflows.
    return totalKiB * 1024;
}

// The result points into out and is good until out is changed or destroyed. Null means the GL
// string could not be read. An unknown type leaves out as it was and returns its present text. All
// but the API name query GL, so a context must be current.
const char* RenderDevice::GetDeviceInfo(std::string& out, RenderDeviceInfoType type) const {
    switch (type) {
        case DEVICE_INFO_API: {
            char text[64];
            std::snprintf(text, sizeof(text), "%s %s", DEVICE_INFO_API_NAME, DEVICE_INFO_API_PLATFORM);
            out.assign(text);
            break;
        }
        case DEVICE_INFO_API_VERSION:
        case DEVICE_INFO_DRIVER_VERSION:
            // GL has one version string, which serves for both the API and the driver version.
            if (!CopyGlStringToBuffer(out, GL_VERSION)) return nullptr;
            break;
        case DEVICE_INFO_VENDOR:
            if (!CopyGlStringToBuffer(out, GL_VENDOR)) return nullptr;
            break;
        case DEVICE_INFO_RENDERER:
            if (!CopyGlStringToBuffer(out, GL_RENDERER)) return nullptr;
            break;
        case DEVICE_INFO_EXTENSIONS: {
            GLint count = 0;
            // Core profiles list extensions by index alone, so the count is read first and the
            // names are joined with spaces.
            glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            TVK_CHECK_GL_ERROR("glGetIntegerv GL_NUM_EXTENSIONS");
            out.clear();
            // A count of 0 or less needs no room; a negative one cast to size_t would ask for an
            // enormous amount.
            if (count > 0) {
                out.reserve(static_cast<size_t>(count) * EXTENSION_NAME_RESERVE);
            }
            for (GLint i = 0; i < count; ++i) {
                const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
                TVK_CHECK_GL_ERROR("glGetStringi GL_EXTENSIONS");
                if (name == nullptr) {
                    continue;
                }
                // The space goes in front of each name but the first, so skipped names leave no
                // double or trailing spaces.
                if (!out.empty()) {
                    out.push_back(' ');
                }
                out.append(reinterpret_cast<const char*>(name));
            }
            break;
        }
        default:
            break;
    }
    return out.c_str();
}

}  // namespace tvk::render
