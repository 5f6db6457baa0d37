#pragma once
// The filter the GPU path uses when it scales the interface image up to the
// screen. Its values belong to the device options; the canvas and the
// screen only carry it to the render thread.
#include <cstdint>

namespace tvk::quellmark {

enum class ScaledUIQuality : int32_t {
    NONE = 0,
    BILINEAR = 1,
    LANCZOS2 = 2,
};

}  // namespace tvk::quellmark
