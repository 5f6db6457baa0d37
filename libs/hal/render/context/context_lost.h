#pragma once
// Whether the GL contexts are gone with the display they were made on. The
// objects that own GL names then drop them without GL calls: a driver whose
// display connection has broken must not be called again.
#include "hal/window/display_connection.h"

namespace tvk::render {

inline bool IsGLContextLost() { return display_connection::IsDisplayLost(); }

}  // namespace tvk::render
