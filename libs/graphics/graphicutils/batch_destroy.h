#pragma once
// Releasing GPU objects off the main thread. A BatchDestroy holds a list of
// objects (pooled batch instances, shared atlas references); when it is
// destroyed on the main thread it hands them to the BatchDestroyHelper of
// their type, which releases them in a thread-pool task after the frame.
// Elsewhere, or while the device cannot manage buffers from other threads,
// they are released at once. A helper follows the device: when the
// device's pool contexts go (the device is being destroyed) it releases
// what is pending under that device and lets go of it, and it registers
// again with the next device at its next use. The BatchDestroyManager pauses every helper
// (before the device goes: the pending objects are released at once and
// running releases are waited for) and resumes them.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/thread/thread_pool.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"
#include "tvl/functional/singleton.h"

namespace tvk::graphicutils {

class BatchDestroyManager : public AutoSingleton<BatchDestroyManager> {
public:
    using Callback = std::function<void()>;

    void AddPauseCallback(Callback callback) { m_pause.push_back(std::move(callback)); }
    void AddResumeCallback(Callback callback) { m_resume.push_back(std::move(callback)); }
    // Every callback in the order added.
    void Pause();
    void Resume();

private:
    std::vector<Callback> m_pause;
    std::vector<Callback> m_resume;
};

template <class T>
class BatchDestroy;

// Waits, polling every millisecond up to `waits` times, until `remaining`
// is zero; then logs at error level how many are left and asserts.
bool WaitForBatchDestroys(const std::atomic<int>& remaining, unsigned waits);

template <class T>
class BatchDestroyHelper : public AutoSingleton<BatchDestroyHelper<T>>,
                           public render::RenderDeviceOnEndFrame,
                           public render::RenderDeviceSecondaryContext {
public:
    static constexpr unsigned ITERATION_WAIT_TIME_MS = 1;
    static constexpr unsigned MAX_WAITS = 1000;

    BatchDestroyHelper() : RenderDeviceOnEndFrame(false) {
        BatchDestroyManager& manager = BatchDestroyManager::Instance();
        manager.AddPauseCallback([] {
            if (BatchDestroyHelper* helper = BatchDestroyHelper::InstancePtr()) helper->OnPause();
        });
        manager.AddResumeCallback([] {
            if (BatchDestroyHelper* helper = BatchDestroyHelper::InstancePtr()) helper->OnResume();
        });
        Attach();
    }
    ~BatchDestroyHelper() override {
        // A queued task still reaches this helper: let the queue drain first.
        WaitForBatchDestroys(m_tasks, MAX_WAITS);
        std::vector<T> left;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            left.swap(m_pending);
        }
    }

    // Deferring needs a ready device, with render contexts on the pool's
    // threads, that manages buffers from other threads and is not being
    // reset, and this helper registered with it.
    bool UseDestroyList() const {
        if (!m_enabled || !m_attached) return false;
        const render::RenderDevice* device = render::RenderDevice::InstancePtr();
        if (device == nullptr || device->GetPrimaryRenderContext() == nullptr) return false;
        return device->GetReadyState() == render::RenderContextReadyState::STATE_READY &&
               device->GetDeviceCaps().m_MultithreadedBufferManagement && device->HasThreadPoolRenderContexts() &&
               !device->GetPrimaryRenderContext()->IsDeviceResetInProgress();
    }
    // Registered with the device's end of frame and told when its pool
    // contexts go.
    bool IsAttached() const { return m_attached; }

    // Takes the batch's objects when deferring; otherwise leaves them.
    void OnDestroy(BatchDestroy<T>& batch) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_attached) Attach();
        if (!UseDestroyList()) return;
        std::vector<T>& objects = batch.Get();
        m_pending.reserve(m_pending.size() + objects.size());
        for (T& object : objects) m_pending.push_back(std::move(object));
        objects.clear();
    }

    void OnEndFrame() override { Flush(); }

    // Releases the pending objects in a task named "Flush".
    void Flush() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pending.empty()) return;
        }
        ++m_tasks;
        (void)ThreadPoolSingleton::Instance().AddTask("Flush", [this] {
            std::vector<T> objects;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_inFlight += int(m_pending.size());
                objects.swap(m_pending);
            }
            const int count = int(objects.size());
            objects.clear();
            m_inFlight -= count;
            --m_tasks;
        });
    }

    // Stops deferring, releases the pending objects now and waits for
    // releases under way.
    void OnPause() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_enabled = false;
        }
        ReleasePendingAndWait();
    }
    void OnResume() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enabled = true;
    }

    size_t GetPendingCount() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pending.size();
    }
    int GetInFlightCount() const { return m_inFlight.load(); }
    bool IsEnabled() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_enabled;
    }

    // The pool's contexts of the device are going, and with them the device:
    // what it still owes is released now, under it, and the helper lets go.
    bool SecondaryContextCreate() override { return true; }
    void SecondaryContextDestroy() override {
        ReleasePendingAndWait();
        if (!m_attached) return;
        if (render::RenderDevice* device = render::RenderDevice::InstancePtr()) device->UnregisterOnEndFrame(this);
        m_attached = false;
    }

private:
    // With a device that has its pool contexts (main thread).
    void Attach() {
        render::RenderDevice* device = render::RenderDevice::InstancePtr();
        if (device == nullptr || !device->HasThreadPoolRenderContexts() || !this_thread::IsMainThread()) return;
        RegisterOnEndFrame();
        device->RegisterSecondaryContext(this);
        m_attached = true;
    }
    void ReleasePendingAndWait() {
        std::vector<T> objects;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            objects.swap(m_pending);
        }
        objects.clear();
        WaitForBatchDestroys(m_inFlight, MAX_WAITS);
    }

    std::vector<T> m_pending;
    bool m_enabled = true;
    bool m_attached = false;
    mutable std::mutex m_mutex;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_tasks{0};  // flush tasks queued or running
};

template <class T>
class BatchDestroy {
public:
    BatchDestroy() = default;
    explicit BatchDestroy(std::vector<T> objects) : m_objects(std::move(objects)) {}
    BatchDestroy(BatchDestroy&&) noexcept = default;
    BatchDestroy& operator=(BatchDestroy&& other) noexcept {
        if (this != &other) {
            Release();
            m_objects = std::move(other.m_objects);
        }
        return *this;
    }
    BatchDestroy(const BatchDestroy&) = delete;
    BatchDestroy& operator=(const BatchDestroy&) = delete;
    ~BatchDestroy() { Release(); }

    std::vector<T>& Get() { return m_objects; }
    const std::vector<T>& Get() const { return m_objects; }

private:
    void Release() {
        if (!m_objects.empty() && this_thread::IsMainThread()) BatchDestroyHelper<T>::Instance().OnDestroy(*this);
        m_objects.clear();
    }

    std::vector<T> m_objects;
};

}  // namespace tvk::graphicutils
