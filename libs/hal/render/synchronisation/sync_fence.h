#pragma once
// One OpenGL fence sync object: created after submitting work, then waited on
// by the CPU or the GPU, or polled. Devices without fence support fall back
// to flush and finish. Render thread (or the thread owning the context).
#include <atomic>
#include <cstdint>

typedef struct __GLsync* GLsync;

namespace tvk::render {

class SyncFence {
public:
    static constexpr uint32_t MAX_LIVE_FENCES = 512;

    SyncFence() = default;
    ~SyncFence() { Destroy(); }
    SyncFence(const SyncFence&) = delete;
    SyncFence& operator=(const SyncFence&) = delete;
    SyncFence(SyncFence&& other) noexcept : m_GLSync(other.m_GLSync) { other.m_GLSync = nullptr; }
    SyncFence& operator=(SyncFence&& other) noexcept;

    // True when a fence exists afterwards. A failed glFenceSync gives its
    // count back.
    bool Create();
    // The OpenGL wait status; `timeoutMs` in milliseconds.
    uint32_t WaitClient(double timeoutMs);
    void WaitServer();
    bool HasBeenNotified();
    bool IsCreated() const { return m_GLSync != nullptr; }
    void Destroy() { ReleaseNativeResources(); }
    void ReleaseNativeResources();

    // Live fences on devices with fence support.
    static uint32_t GetLiveCount() { return m_count.load(); }
    // Fault injection: the next `count` creations fail as a refused
    // glFenceSync does.
    static void FailNextCreates(uint32_t count) { m_failCreates.store(count); }

private:
    static bool ConsumeCreateFailure();

    GLsync m_GLSync = nullptr;
    static std::atomic<uint32_t> m_count;
    static std::atomic<uint32_t> m_failCreates;
};

}  // namespace tvk::render
