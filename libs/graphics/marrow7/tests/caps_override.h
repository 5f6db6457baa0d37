#pragma once
// For tests: stands in for a lesser device while it lives. The capability
// record is the device's own, edited in place and put back afterwards.
#include "hal/render/device/render_device.h"

namespace tvk::graphics::test {

class CapsOverride {
public:
    CapsOverride() : m_caps(Caps()), m_saved(m_caps) {}
    ~CapsOverride() { m_caps = m_saved; }
    CapsOverride(const CapsOverride&) = delete;
    CapsOverride& operator=(const CapsOverride&) = delete;
    render::RenderDeviceCaps& Get() { return m_caps; }

private:
    static render::RenderDeviceCaps& Caps() {
        return const_cast<render::RenderDeviceCaps&>(render::RenderDevice::Instance().GetDeviceCaps());
    }
    render::RenderDeviceCaps& m_caps;
    render::RenderDeviceCaps m_saved;
};

}  // namespace tvk::graphics::test
