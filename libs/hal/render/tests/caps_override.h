#pragma once
// Stands in for another device while it lives: the device's own capability
// record, changed through Get() and put back as it was when the value ends.
#include "hal/render/device/render_device.h"

namespace tvk::test {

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

// A device without compressed formats: textures are asked for raw.
class NoCompressedTextures : public CapsOverride {
public:
    NoCompressedTextures() {
        Get().m_CompressedTexturesDXT = false;
        Get().m_CompressedTexturesETC = false;
    }
};

}  // namespace tvk::test
