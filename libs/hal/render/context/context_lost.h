#pragma once
// Whether the GL contexts are gone with the display they were made on, or
// can no longer be made current on the window destroyed under them (the
// window's close follows). The objects that own GL names then drop them
// without GL calls: a driver whose display connection has broken must not
// be called again, and one whose window has gone draws nowhere.
#include "hal/window/display_connection.h"

namespace tvk::render {

inline bool IsGLContextLost() { return display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed(); }

}  // namespace tvk::render
