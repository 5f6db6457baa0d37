#include "hal/render/device/memory_profile.h"

namespace tvk::render {

const char* GetMemoryProfileName(int32_t profile) {
    static const char* const NAMES[] = {"Low", "Medium", "High", "High + Uncompressed", "Ultra"};
    return profile >= 0 && profile < 5 ? NAMES[profile] : "";
}

}  // namespace tvk::render
