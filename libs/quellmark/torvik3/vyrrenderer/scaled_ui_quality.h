#pragma once
// The filter the GPU path uses when it scales the interface buffer up to the
// viewport. Its values belong to the device options; the canvas and the
// screen only carry it to the render thread.
#include <cstdint>

namespace tvk::quellmark {

enum class ScaledUIQuality : int32_t {};

}  // namespace tvk::quellmark
