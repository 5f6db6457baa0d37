#pragma once
// What the shader text builders read of the device: its capability record
// and GPU vendor. Taken from the render device when one exists (the default
// record and an unknown vendor otherwise); tests hand in a record of their
// own.
#include "hal/render/device/gpu_vendor.h"
#include "hal/render/device/render_device_caps.h"

namespace tvk::graphics {

struct ShaderBuildFacts {
    render::RenderDeviceCaps m_caps;
    hardware::GPUVendor m_vendor = hardware::GPU_VENDOR_UNKNOWN;

    static ShaderBuildFacts FromDevice();
};

}  // namespace tvk::graphics
