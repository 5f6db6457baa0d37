/*
 * Ties listener objects to the render device's lists: each hands its own pointer over and has its
 * destructor take it back. Registration of the first two types goes through Instance and needs a
 * live device. Removal, and both ends of the secondary-context type, go through InstancePtr and
 * skip the device call when it returns null.
 */
#include "hal/render/device/render_device_callback.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"

namespace tvk::render {

RenderDeviceCallback::RenderDeviceCallback(bool registerNow, int priority) {
    if (registerNow) {
        RegisterRenderDeviceCallback(priority);
    }
}

RenderDeviceCallback::~RenderDeviceCallback() { UnregisterRenderDeviceCallback(); }

void RenderDeviceCallback::RegisterRenderDeviceCallback(int priority) {
    if (m_Registered) {
        return;
    }
    TVK_ASSERT(priority >= 0 && priority < RenderDevice::CALLBACK_PRIORITY_COUNT);
    // Stored before the device receives the pointer, so GetPriority already answers correctly if
    // the device asks for it during RegisterCallback.
    m_Priority = priority;
    RenderDevice::Instance().RegisterCallback(this);
    m_Registered = true;
}

void RenderDeviceCallback::UnregisterRenderDeviceCallback() {
    if (!m_Registered) {
        return;
    }
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->UnregisterCallback(this);
        m_Registered = false;
    }
}

RenderDeviceOnEndFrame::RenderDeviceOnEndFrame(bool registerNow) {
    if (registerNow) {
        RegisterOnEndFrame();
    }
}

RenderDeviceOnEndFrame::~RenderDeviceOnEndFrame() {
    if (m_Registered) {
        if (RenderDevice* device = RenderDevice::InstancePtr()) {
            device->UnregisterOnEndFrame(this);
        }
    }
}

void RenderDeviceOnEndFrame::RegisterOnEndFrame() {
    RenderDevice::Instance().RegisterOnEndFrame(this);
    m_Registered = true;
}

RenderDeviceSecondaryContext::RenderDeviceSecondaryContext() {
    // With no device at this moment the object stays unlisted, as nothing here tries again later.
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->RegisterSecondaryContext(this);
    }
}

RenderDeviceSecondaryContext::~RenderDeviceSecondaryContext() {
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->UnregisterSecondaryContext(this);
    }
}

}  // namespace tvk::render
