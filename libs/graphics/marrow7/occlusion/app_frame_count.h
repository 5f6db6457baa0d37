#pragma once
// The application frame count that the occlusion buffers age by: the
// graphics application's, or, in a process without one (tools and tests that
// drive the engine themselves), the count such a driver keeps here.
#include <cstdint>

namespace tvk::graphics {

uint32_t GetAppFrameCount();
// Used only while no graphics application exists.
void SetAppFrameCount(uint32_t frameCount);

}  // namespace tvk::graphics
