/*
 * Reads the device afresh on each call and caches nothing, so facts taken before a device exists
 * stay at their defaults.
 */
#include "graphics/marrow7/materials/shaders/shared/shader_build_facts.h"

#include "hal/render/device/render_device.h"

namespace tvk::graphics {

ShaderBuildFacts ShaderBuildFacts::FromDevice() {
    ShaderBuildFacts facts;
    if (const render::RenderDevice* device = render::RenderDevice::InstancePtr()) {
        facts.m_caps = device->GetDeviceCaps();
        facts.m_vendor = device->GetGPUVendor();
    }
    return facts;
}

}  // namespace tvk::graphics
