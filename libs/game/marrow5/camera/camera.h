#pragma once
// The game camera. Its process-wide debug switch turns on the dumps of the
// camera's splines and effects.
namespace tvk::game {

class Camera {
public:
    static bool m_debugCameraEffects;
};

}  // namespace tvk::game
