#pragma once
// Stands in for another device while it lives: the device's own capability
// record, changed through Get() and put back as it was when the value ends.
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/thread_pool.h"

namespace tvk::test {

class CapsOverride {
public:
    CapsOverride() : m_caps(Caps()), m_saved(m_caps) {}
    ~CapsOverride() {
        // Programs made while it lived may still be linking on the shared
        // pool, reading the record: each worker finishes what it holds first.
        if (ThreadPoolSingleton::Exists()) ThreadPoolSingleton::InstancePtr()->RunOnceOnAllThreads("CapsOverride", [] {});
        m_caps = m_saved;
    }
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

// A context that reports the minimum core profile (OpenGL 2.1) while the
// value lives; the driver's own version is put back when it ends.
class MinimumCoreProfile {
public:
    explicit MinimumCoreProfile(render::ImmediateRenderContext& context)
        : m_context(context),
          m_savedMajor(context.m_GLCoreProfileVerMajor),
          m_savedMinor(context.m_GLCoreProfileVerMinor) {
        m_context.m_GLCoreProfileVerMajor = 2;
        m_context.m_GLCoreProfileVerMinor = 1;
    }
    ~MinimumCoreProfile() {
        m_context.m_GLCoreProfileVerMajor = m_savedMajor;
        m_context.m_GLCoreProfileVerMinor = m_savedMinor;
    }
    MinimumCoreProfile(const MinimumCoreProfile&) = delete;
    MinimumCoreProfile& operator=(const MinimumCoreProfile&) = delete;

private:
    render::ImmediateRenderContext& m_context;
    int32_t m_savedMajor;
    int32_t m_savedMinor;
};

}  // namespace tvk::test
