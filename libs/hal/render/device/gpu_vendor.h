#pragma once
// The GPU vendor as told by the OpenGL vendor and renderer strings. Other
// parts of the device key workarounds on it (integrated-GPU rating, fence
// trust, serialised texture writes, vendor memory queries).
#include <cstdint>

namespace tvk::hardware {

enum GPUVendor : int32_t {
    GPU_VENDOR_UNKNOWN = -1,
    GPU_VENDOR_AMD = 0,
    GPU_VENDOR_INTEL = 1,
    GPU_VENDOR_NVIDIA = 2,
    GPU_VENDOR_IMAGINATION = 3,
    GPU_VENDOR_QUALCOMM = 4,
    GPU_VENDOR_ARM = 5,
    GPU_VENDOR_BROADCOM = 6,
    GPU_VENDOR_VIVANTE = 7,
    GPU_VENDOR_APPLE = 9,
    GPU_VENDOR_ARM_MALI = 10,
};

// Case-sensitive: the named vendors by substring first, then AMD, Intel and
// NVIDIA by the vendor string's first letter; anything else is unknown.
GPUVendor DetectGPUVendor(const char* vendor, const char* renderer);

}  // namespace tvk::hardware

namespace tvk::hardware {
// A laptop GPU by its renderer string: any vendor but AMD and NVIDIA,
// "Mobility" or " Go", a digit before the first 'M', or for AMD a space
// before it and a digit after it.
bool IsMobileDesktopGPU(GPUVendor vendor, const char* renderer);
}  // namespace tvk::hardware
