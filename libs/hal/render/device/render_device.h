#pragma once
// The process-wide root of the OpenGL layer: owns the primary render context,
// knows each thread's render context and which thread renders, runs the
// device-wide notifications (device lost, window resized, end of frame) in
// their fixed order, and answers the driver's identity and capabilities.
// Created by the application frame before any context exists.
#include <atomic>
#include <map>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "hal/render/context/render_context.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/render/device/gpu_vendor.h"
#include "hal/render/device/memory_profile.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/utils/format.h"
#include "math/geometry/rect.h"
#include "tvl/fixed_function.h"
#include "tvl/singleton.h"

namespace tvk {
class ThreadPool;
}  // namespace tvk

namespace tvk::render {

class ImmediateRenderContext;

enum RenderDeviceInfoType : int32_t {
    DEVICE_INFO_API = 0,
    DEVICE_INFO_API_VERSION = 1,
    DEVICE_INFO_VENDOR = 2,
    DEVICE_INFO_RENDERER = 3,
    DEVICE_INFO_DRIVER_VERSION = 4,
    DEVICE_INFO_EXTENSIONS = 5,
};

// Work the render device hands to the application's main thread (texture
// uploads from threads that have no render context).
using MainThreadTask = fixedfunction::function<void(), 96>;
using MainThreadEventQueue = fixedfunction::function<void(const MainThreadTask&), 32>;

class RenderDevice : public Singleton<RenderDevice> {
public:
    static constexpr int CALLBACK_PRIORITY_COUNT = 4;
    using CapsCallback = render::CapsCallback;

    // Registers the one instance; a second construction is an invariant failure.
    RenderDevice();
    ~RenderDevice();

    // Main thread: brings up the primary context (always immediate first, so
    // the first context can read the capabilities). False when it fails.
    bool CreateRenderContexts(const RenderContextDesc& desc);

    // Main thread, device with m_MultiContext: gives every thread of the
    // shared pool a context of its own that shares the primary's objects.
    // False when any of them fails; pool work then runs on the caller's
    // thread, as on a single-context device.
    bool CreateSecondaryRenderContexts();
    // Main thread, before CreateRenderContexts: the pool's contexts are left
    // for CreateDelayedSecondaryRenderContexts, so that an application can
    // present its first frame before they are made. Until then pool work
    // runs on the caller's thread.
    void DelaySecondaryRenderContexts() { m_delaySecondaryContexts = true; }
    // Main thread: makes the pool's contexts that CreateRenderContexts left,
    // once; true when there are none to make or all were made.
    bool CreateDelayedSecondaryRenderContexts();
    bool AreSecondaryRenderContextsDelayed() const { return m_secondaryContextsDelayed; }
    void DestroySecondaryRenderContexts();
    // The calling thread's own secondary context (one per thread).
    bool CreateSecondaryRenderContext();
    void DestroySecondaryRenderContext();
    // Runs `task` on the primary context's thread and returns once it has
    // run: at once on that thread, otherwise through the creation loop of
    // CreateSecondaryRenderContexts. False when nothing takes it.
    bool RunOnPrimaryContextThread(const MainThreadTask& task);
    // Main thread: other threads may make their secondary contexts (their
    // requests reach this thread and are run here, with the window's tasks)
    // until `done` answers true. `done` is asked between rounds.
    void ServeSecondaryContextRequestsUntil(const fixedfunction::function<bool(), 64>& done);
    // Failure injection: the next `count` secondary contexts are refused.
    void FailNextSecondaryContexts(unsigned count) { m_failSecondaryContexts.store(count); }
    bool ConsumeSecondaryContextFailure();

    // From the main or render thread on a device whose pool threads own
    // contexts, `fn` runs as a pool task with that thread's context locked;
    // otherwise at once with the caller's context, the future already done.
    // On the main thread, contexts that went with an ended pool are made
    // first on the pool there is now (see AreThreadPoolRenderContextsLost).
    std::future<void> RunOnThreadPoolRenderContext(const char* name, const DeferredRenderFunction& fn);
    // Runs `fn` once with each pool thread's context and returns when all
    // have run; without pool contexts, once with the caller's context. Makes
    // lost contexts again first, as RunOnThreadPoolRenderContext does.
    void RunWithThreadPoolRenderContexts(const DeferredRenderFunction& fn);
    // True from the end of a shared pool whose threads owned contexts until
    // the main thread's next pool render work makes them on the pool of that
    // time (and the clients hear of them again). Meanwhile pool work runs on
    // the caller's thread.
    bool AreThreadPoolRenderContextsLost() const { return m_poolContextsLost.load(); }

    RenderContext* GetPrimaryRenderContext() const { return m_primaryRenderContext.get(); }
    RenderContext* GetCurrentThreadRenderContext() const;
    // The thread of the primary context.
    bool IsRenderThread() const;
    bool IsDeferredRendering() const;
    bool ShouldDefer() const { return IsDeferredRendering() && !IsRenderThread(); }
    // The primary context's state; STATE_LOST without one.
    RenderContextReadyState GetReadyState() const;
    // True once the first context has read the driver strings.
    bool IsRenderContextInit() const { return !m_renderer.empty(); }
    // Called by RenderContext::Init on the thread that will use the context.
    void OnContextPreCreate(RenderContext& context);
    // Called by a context going away: the calling thread forgets it.
    void OnContextDestroyed(RenderContext& context);

    // The application installs how tasks reach its main thread; without a
    // queue a task is refused (assertion) and dropped.
    void SetMainThreadEventQueue(const MainThreadEventQueue& queue);
    void QueueMainThreadEvent(const MainThreadTask& task);
    // Clears capabilities by CapOverride bits and re-applies the consistency
    // rules (for tools and tests that need a lesser device).
    void ApplyCapOverrides(uint32_t overrideBits);

    // Forwarded to the primary context.
    void RunOnRenderThread(const DeferredRenderFunction& command);
    void RunSynchronouslyOnRenderThread(const DeferredRenderFunction& command, bool useSyncFences);

    // Main thread. Device loss: finishes rendering, runs every device-loss
    // callback by priority and registration order, then the primary context's.
    void TriggerDeviceLoss();
    void FinishRenderingAndLoseDevice();
    // Main thread, device ready.
    void OnWindowResize(const math::Rect<unsigned int>& rect);
    // Main thread: calls the end-of-frame hooks, last registered first; nothing
    // while there is no ready primary context.
    void OnEndFrame();

    void RegisterCallback(RenderDeviceCallback* pDeviceCallback);
    void UnregisterCallback(RenderDeviceCallback* pDeviceCallback);
    void RegisterOnEndFrame(RenderDeviceOnEndFrame* pDeviceOnEndFrame);
    void UnregisterOnEndFrame(RenderDeviceOnEndFrame* pDeviceOnEndFrame);
    // Main thread; clients are told in address order.
    void RegisterSecondaryContext(RenderDeviceSecondaryContext* pDeviceSecondaryContext);
    void UnregisterSecondaryContext(RenderDeviceSecondaryContext* pDeviceSecondaryContext);

    // Once, by the first context on its thread: makes the built-in states,
    // reads the driver strings and the GPU vendor, the capabilities (handed
    // to `capsCallback` once settled) and the memory profiles.
    void OnRenderContextInit(const ImmediateRenderContext& context, const CapsCallback& capsCallback);
    // The CPU and GPU memory profiles from the machine's memory, the GPU
    // memory queries and the vendor.
    void EvaluateDeviceProfiles();
    // Samples limited to what multisample colour and depth textures take.
    void ValidateMSAATextureSamples(int& samples) const;
    Format GetLowestPrecisionRGBFloatFormat() const;
    bool IsMobileDesktopGPU() const;

    // Main thread: keeps the object alive until the recorded frame has been
    // replayed (nothing while the device does not defer).
    void KeepAliveSharedPtr(const shared_ptr<const void>& sharedPtr, OwnerThread ownerThread);
    template <class T>
    bool IsKeepAliveSharedPtr(const shared_ptr<T>& sharedPtr) const {
        return m_primaryRenderContext && m_primaryRenderContext->IsKeepAliveSharedPtr(sharedPtr.get());
    }

    // GPU memory accounting (innermost lock of the device). A size of 0 is
    // not tracked; a null type name counts as "Unknown".
    GPUMemoryAllocatorZone* RegisterObjectGPUMemory(const char* typeName, uint32_t size);
    void UnregisterObjectGPUMemory(const char* typeName, uint32_t size, GPUMemoryAllocatorZone* zone);
    uint64_t GetTotalAllocatedGPUMemory();
    // While enabled, a recorder adds up registrations per type name; a
    // disabled recorder keeps its figures and is still reported.
    void EnableGPUMemoryRecorder(const char* pRecorderName);
    void DisableGPUMemoryRecorder(const char* pRecorderName);
    // The zone tree and the recorders at PRINTF.
    void PrintMemoryUsageToConsole();
    void ClearGPUDeviceMemoryTracking() {}

    hardware::GPUVendor GetGPUVendor() const { return m_gpuVendor; }
    // Bytes; 0 when the driver offers no query. Need the context current.
    uint64_t GetAvailableGPUMemory() const;
    int64_t GetTotalGPUMemory() const;
    // Fills `out` with the information of `type` and answers its text; null
    // (with `out` empty) when OpenGL has no such string. Types above 5 leave
    // `out` alone. Types 1 to 5 need the context current.
    const char* GetDeviceInfo(std::string& out, RenderDeviceInfoType type) const;

    // GPU-memory zones of the calling thread (see ScopedGPUMemoryZone).
    // PushMemoryZone is false when the name is open on this thread already.
    bool PushMemoryZone(const char* name);
    void PopMemoryZone();
    GPUMemoryAllocatorZone* GetCurrentMemoryZone();
    GPUMemoryAllocatorZone* GetRootMemoryZone();
    // The root zone's own bytes per object name, in name order (a copy, as
    // the zones change under their lock).
    ObjectMemoryMap GetExclusiveObjectGPUMemory();

    const RenderDeviceCaps& GetDeviceCaps() const { return m_DeviceCaps; }
    // Whether every pool thread owns a secondary context that shares objects
    // with the primary one; until then pool work runs on the caller's thread.
    bool HasThreadPoolRenderContexts() const { return m_threadPoolContexts.load(); }
    const MemoryProfileInfo<CpuMemoryProfile>& GetCpuMemoryProfile() const { return m_cpuMemoryProfile; }
    const MemoryProfileInfo<GpuMemoryProfile>& GetGpuMemoryProfile() const { return m_gpuMemoryProfile; }

private:
    struct PoolEndWatch;
    // Runs the requests of threads making their contexts (creation loop).
    void RunPrimaryThreadRequests();
    // Main thread: a context on each thread of the shared pool (made if
    // there is none); false when any failed, the others then given back.
    bool CreatePoolRenderContexts();
    // Pool work may go to the pool's contexts; the clients hear of them.
    bool AnnouncePoolRenderContexts();
    // Each worker of `pool` gives its context back, on its own thread.
    void DestroyPoolRenderContexts(ThreadPool& pool);
    // Main thread: the lost pool contexts again, on the pool there is now.
    void RemakeLostPoolRenderContexts();
    // The shared pool ends (called while its workers still run): the
    // clients let go, each worker gives its context back on its own thread.
    void OnThreadPoolEnding(ThreadPool& pool);
    // Pool side: `fn` with the calling thread's context, locked.
    static void RunWithOwnContext(const DeferredRenderFunction& fn);
    // The GL major version used to pick the extension query.
    int GetExtensionQueryMajor() const;

    MainThreadEventQueue m_mainThreadEventQueue;
    std::mutex m_mainThreadEventQueueMutex;
    std::string m_renderer;
    std::string m_vendor;
    std::string m_version;
    hardware::GPUVendor m_gpuVendor = hardware::GPU_VENDOR_UNKNOWN;
    RenderDeviceCaps m_DeviceCaps;
    std::unique_ptr<RenderContext> m_primaryRenderContext;
    MemoryProfileInfo<CpuMemoryProfile> m_cpuMemoryProfile;
    MemoryProfileInfo<GpuMemoryProfile> m_gpuMemoryProfile;

    DeviceCallbacks m_callbacks[CALLBACK_PRIORITY_COUNT];
    std::mutex m_callbacksMutex;
    // Unregistrations that arrived while the device-loss callbacks ran.
    std::unordered_set<RenderDeviceCallback*> m_removedCallbacks;

    std::vector<RenderDeviceOnEndFrame*> m_onEndFrameHooks;
    std::vector<RenderDeviceOnEndFrame*> m_OnEndFrameQueue;
    // Recursive: a hook may register or unregister hooks from OnEndFrame.
    std::recursive_mutex m_onEndFrameMutex;
    bool m_isInOnEndFrame = false;

    bool m_deviceResetInProgress = false;
    std::atomic<bool> m_finishingRendering{false};
    std::atomic<bool> m_threadPoolContexts{false};
    // Set at the end of a pool that held contexts, cleared once they are
    // made again or the pool's contexts are given up.
    std::atomic<bool> m_poolContextsLost{false};
    std::unique_ptr<PoolEndWatch> m_poolEndWatch;
    // Asked for before the contexts; set while the pool's contexts wait.
    bool m_delaySecondaryContexts = false;
    bool m_secondaryContextsDelayed = false;
    // Work for the primary context's thread from threads making their
    // contexts; taken only while the creation loop runs.
    struct PrimaryThreadRequest;
    std::vector<PrimaryThreadRequest*> m_primaryThreadRequests;
    std::mutex m_primaryThreadRequestsMutex;
    bool m_takePrimaryThreadRequests = false;
    std::atomic<unsigned> m_failSecondaryContexts{0};
    std::set<RenderDeviceSecondaryContext*> m_secondaryContextClients;

    // Innermost lock of the device: nothing else is taken while it is held.
    std::mutex m_memoryTrackingMutex;
    // Held apart so that an exit() on another thread can leave it (its
    // destruction is the main thread's).
    std::unique_ptr<GPUMemoryAllocatorZoneMonitor> m_memoryZoneMonitor =
        std::make_unique<GPUMemoryAllocatorZoneMonitor>();
    uint64_t m_TotalAllocatedGPUMemory = 0;
    std::map<std::string, ObjectMemoryMap> m_memoryRecorders;
    std::map<std::string, ObjectMemoryMap*> m_enabledMemoryRecorders;
};

// The device's memory report ("printmemory").
void GPUMemoryReportToConsole();

}  // namespace tvk::render
