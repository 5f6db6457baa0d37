#pragma once
// Keyboard, mouse and gamepad control of an EulerCamera. Each frame Update
// reads the input state into two accumulators (camera-local translation in
// units per second, yaw/pitch/roll in degrees per second) and, when a camera
// is attached, applies them scaled by the frame time. Without a camera the
// accumulators keep growing and the first attached frame applies the sum.
// The debug form flies the developer's free camera: no vertical movement or
// key rotation, and a middle-button drag rotates only when it starts right
// of x = 400 (the left strip belongs to the developer panels).
#include "graphics/view/camera.h"
#include "hal/input/input_types.h"
#include "hal/input/key_codes.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

class EulerCamController {
public:
    // Raises the movement speed while held; minus lowers it.
    static constexpr int SPEED_UP_KEY = input::KEY_EQUALS;

    EulerCamController(float speed, float rotationSpeed) : m_speed(speed), m_rotationSpeed(rotationSpeed) {}
    virtual void UpdateFromInputState();
    virtual ~EulerCamController() = default;

    void Update(float dt);
    void UpdateGamepadFromInputState();

    void SetCamera(EulerCamera* camera) { m_camera = camera; }
    EulerCamera* GetCamera() const { return m_camera; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    float GetRotationSpeed() const { return m_rotationSpeed; }
    const math::Vector3T<float>& GetTranslation() const { return m_translation; }
    const math::Vector3T<float>& GetRotation() const { return m_rotation; }

protected:
    // W and S move forward and back, A and D left and right, by `step`.
    void MoveOnTheGround(float step);
    // The mouse drag: rotates by 6 degrees per pixel while m_rotateByMouse.
    void UpdateMouseDrag(input::MouseButton button, bool startsRotation);

    math::Vector3T<float> m_translation{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_rotation{0.0f, 0.0f, 0.0f};
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    bool m_mouseHeld = false;
    bool m_rotateByMouse = true;
    EulerCamera* m_camera = nullptr;
    float m_speed;
    float m_boost = 5.0f;
    float m_rotationSpeed;
    bool m_lastRotationButton = false;
    bool m_gamepadRotation = false;
};

class ClientDebugCamController : public EulerCamController {
public:
    static constexpr float ROTATION_START_MIN_X = 400.0f;

    ClientDebugCamController() : EulerCamController(2048.0f, 50.0f) {}
    void UpdateFromInputState() override;
};

}  // namespace tvk::graphics
