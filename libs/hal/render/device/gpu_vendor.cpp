/*
 * Sorts GPUs by matching words and letters in the driver's strings, with a null string matching no
 * word.
 */
#include "hal/render/device/gpu_vendor.h"

#include <cstring>

namespace tvk::hardware {

namespace {
bool Contains(const char* text, const char* word) { return text != nullptr && std::strstr(text, word) != nullptr; }
}  // namespace

GPUVendor DetectGPUVendor(const char* vendor, const char* renderer) {
    if (vendor == nullptr || vendor[0] == '\0') {
        return GPU_VENDOR_UNKNOWN;
    }
    // The words must be tried before the first letters: "ARM" and "Apple" would otherwise fall
    // under 'A' and "Imagination" under 'I'.
    if (Contains(vendor, "Qualcomm")) return GPU_VENDOR_QUALCOMM;
    if (Contains(vendor, "ARM")) return Contains(renderer, "Mali") ? GPU_VENDOR_ARM_MALI : GPU_VENDOR_ARM;
    if (Contains(vendor, "Broadcom")) return GPU_VENDOR_BROADCOM;
    if (Contains(vendor, "Vivante")) return GPU_VENDOR_VIVANTE;
    if (Contains(vendor, "Imagination")) return GPU_VENDOR_IMAGINATION;
    if (Contains(vendor, "Apple")) return GPU_VENDOR_APPLE;
    switch (vendor[0]) {
        case 'N': return GPU_VENDOR_NVIDIA;
        case 'I': return GPU_VENDOR_INTEL;
        case 'A': return GPU_VENDOR_AMD;
        default: return GPU_VENDOR_UNKNOWN;
    }
}

}  // namespace tvk::hardware

namespace tvk::hardware {

bool IsMobileDesktopGPU(GPUVendor vendor, const char* renderer) {
    if (vendor != GPU_VENDOR_AMD && vendor != GPU_VENDOR_NVIDIA) return true;
    if (renderer == nullptr) return false;
    if (Contains(renderer, "Mobility") || Contains(renderer, " Go")) return true;
    const char* m = std::strchr(renderer, 'M');
    // Just the first 'M' counts, and it needs a character before it to look at. "860M" passes by
    // the digit before it, "R9 M370" for AMD by the space and the digit after. Reading m[1] stays
    // in bounds, since it is at worst the terminator.
    if (m == nullptr || m == renderer) return false;
    const char before = m[-1];
    if (before >= '0' && before <= '9') return true;
    return vendor == GPU_VENDOR_AMD && before == ' ' && m[1] >= '0' && m[1] <= '9';
}

}  // namespace tvk::hardware
