#pragma once
// What the version-7 scene's entities read of the frame the render thread
// is drawing: the highest classic level the camera leaves visible and the
// render thread's frame count.
#include <cstdint>

namespace tvk::quellmark::heptar {

int32_t CurrentCameraLevel();
uint32_t CurrentRenderFrame();

}  // namespace tvk::quellmark::heptar
