#pragma once
// Bases for objects that must hear of device events: RenderDeviceCallback for
// device loss and window resize (called by priority 0..3, then registration
// order), RenderDeviceOnEndFrame for the end of every frame (called from the
// last registered to the first). Both unregister themselves on destruction,
// as does RenderDeviceSecondaryContext.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "math/geometry/rect.h"

namespace tvk::render {

class RenderDeviceCallback {
public:
    // Registers at once with `priority` when `registerNow` is set.
    RenderDeviceCallback(bool registerNow, int priority);
    virtual ~RenderDeviceCallback();
    RenderDeviceCallback(const RenderDeviceCallback&) = delete;
    RenderDeviceCallback& operator=(const RenderDeviceCallback&) = delete;

    // Every GPU object of the device must be released.
    virtual void OnDeviceLost() {}
    virtual void OnWindowResize(const math::Rect<unsigned int>& /*rect*/) {}

    // No effect once registered: the first registration fixes the priority.
    // The render device must exist.
    void RegisterRenderDeviceCallback(int priority);
    // Nothing when not registered or when the device is already gone.
    void UnregisterRenderDeviceCallback();

    bool IsRegistered() const { return m_Registered; }
    int GetPriority() const { return m_Priority; }

private:
    bool m_Registered = false;
    int32_t m_Priority = 1;
};

class RenderDeviceOnEndFrame {
public:
    explicit RenderDeviceOnEndFrame(bool registerNow);
    virtual ~RenderDeviceOnEndFrame();
    RenderDeviceOnEndFrame(const RenderDeviceOnEndFrame&) = delete;
    RenderDeviceOnEndFrame& operator=(const RenderDeviceOnEndFrame&) = delete;

    virtual void OnEndFrame() {}

    // The render device must exist; registering twice adds no second call.
    void RegisterOnEndFrame();

    bool IsRegistered() const { return m_Registered; }

private:
    bool m_Registered = false;
};

// A client that needs its own work on every secondary context: told once
// the pool's contexts exist, and before they go. Registers itself with the
// device that exists at construction (main thread).
class RenderDeviceSecondaryContext {
public:
    RenderDeviceSecondaryContext();
    virtual ~RenderDeviceSecondaryContext();
    RenderDeviceSecondaryContext(const RenderDeviceSecondaryContext&) = delete;
    RenderDeviceSecondaryContext& operator=(const RenderDeviceSecondaryContext&) = delete;

    virtual bool SecondaryContextCreate() = 0;
    virtual void SecondaryContextDestroy() = 0;
};

// One priority group of device callbacks: membership and call order.
struct DeviceCallbacks {
    std::unordered_set<RenderDeviceCallback*> m_CallbackSet;
    std::vector<RenderDeviceCallback*> m_CallbackList;
};

}  // namespace tvk::render
