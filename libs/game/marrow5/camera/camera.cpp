/*
 * Defines the process-wide camera debug switch, which starts out off.
 */
#include "game/marrow5/camera/camera.h"

namespace tvk::game {

bool Camera::m_debugCameraEffects = false;

}  // namespace tvk::game
