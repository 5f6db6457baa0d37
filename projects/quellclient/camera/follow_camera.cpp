// The follow camera's tick: the focus trails the local player (or, in the
// developer's free-camera mode, moves with keys), the lowest pitch rises
// where the ground around the focus rises, and the orbit angles turn with
// the arrow keys or a one-pointer drag, with momentum. Logic thread only.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quellclient/camera/camera_state.h"
#include "quellclient/client/client.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t FOCUS_JUMP = 500;
constexpr int32_t FOCUS_TRAIL = 16;
// 512 to 12799 are tiles 4 to 99, so a scan of four tiles each way stays within tiles 0 to 103.
constexpr int32_t RISE_SCAN_MIN = 512;
constexpr int32_t RISE_SCAN_MAX = 12799;
constexpr int32_t RISE_SCAN_TILES = 4;
constexpr int32_t RISE_FACTOR = 192;
constexpr int32_t PITCH_FLOOR_MIN = 32768;
constexpr int32_t PITCH_FLOOR_MAX = 98048;
constexpr int32_t PITCH_FLOOR_RISE = 24;
constexpr int32_t PITCH_FLOOR_FALL = 80;
// Client key codes.
namespace clientkey = input::clientkey;

// The direction the movement keys ask for, -1 for none.
int32_t FreeCamDirection(const ClientInputHandler& input) {
    const bool w = input.KeyHeld(clientkey::W);
    const bool s = !w && input.KeyHeld(clientkey::S);
    if (input.KeyHeld(clientkey::A)) return s ? 1280 : w ? 1792 : 1536;
    if (input.KeyHeld(clientkey::D)) return s ? 768 : w ? 256 : 512;
    if (w) return 0;
    if (s) return 1024;
    return -1;
}

// A speed moved three quarters of the way towards a target speed.
int32_t TowardsSpeed(int32_t speed, int32_t target) { return speed + (3 * target - 3 * speed) / 4; }

}  // namespace

// The focus moves before the angles turn. The free camera leaves the pitch floor as it was, since
// only GlTrailPlayer updates it.
void CameraState::GlFollowCamera() {
    if (GetFollowCameraMode() == shared::FOLLOW_CAMERA_FREE)
        GlFreeCamera();
    else
        GlTrailPlayer();
    GlOrbitAngles();
}

void CameraState::GlTrailPlayer() {
    PlayerTable::LocalPlayerPlace player;
    // With no local player, the focus and the pitch floor keep their last values.
    if (!m_client.GetPlayerTable().GetLocalPlayerPlace(player)) return;
    const int32_t dx = player.fineX - m_focusX;
    const int32_t dz = player.fineZ - m_focusZ;
    // A gap of more than 500 units on either axis, as after a teleport, is jumped at once; a
    // smaller one closes by a sixteenth a tick. A gap of 160 closes by 10, and one under 16 stays,
    // as the division gives 0.
    if (std::abs(dx) > FOCUS_JUMP || std::abs(dz) > FOCUS_JUMP) {
        m_focusX = player.fineX;
        m_focusZ = player.fineZ;
    } else {
        m_focusX += dx / FOCUS_TRAIL;
        m_focusZ += dz / FOCUS_TRAIL;
    }

    // The highest ground within four tiles of the focus lifts the floor.
    const int32_t level = player.level;
    int32_t rise = 0;
    if (m_focusX >= RISE_SCAN_MIN && m_focusX <= RISE_SCAN_MAX && m_focusZ >= RISE_SCAN_MIN &&
        m_focusZ <= RISE_SCAN_MAX) {
        const int32_t h0 = m_client.GetAvH(m_focusX, m_focusZ, level);
        const int32_t tileX = m_focusX >> 7;
        const int32_t tileZ = m_focusZ >> 7;
        for (int32_t x = tileX - RISE_SCAN_TILES; x <= tileX + RISE_SCAN_TILES; ++x) {
            for (int32_t z = tileZ - RISE_SCAN_TILES; z <= tileZ + RISE_SCAN_TILES; ++z) {
                // On a bridge tile the ground comes from the level above; the limit of 2 keeps
                // that level at 3 or below.
                const int32_t tileLevel = level <= 2 && ClientBuildGround::IsBridge(x, z) ? level + 1 : level;
                // Smaller heights are higher up, so ground above the focus gives a positive
                // difference.
                rise = std::max(rise, h0 - ClientBuildGround::GetGroundHeight(tileLevel, x, z));
            }
        }
        // The floor is a pitch times 256. Rises up to 170 units leave it at the minimum, pitch
        // 128, and from 511 units it is at the maximum, pitch 383.
        rise *= RISE_FACTOR;
    }
    const int32_t target = std::clamp(rise, PITCH_FLOOR_MIN, PITCH_FLOOR_MAX);
    // The floor climbs faster than it sinks: a gap of 24000 closes by 1000 a tick upwards but by
    // 300 downwards.
    if (target > m_pitchFloor)
        m_pitchFloor += (target - m_pitchFloor) / PITCH_FLOOR_RISE;
    else if (target < m_pitchFloor)
        m_pitchFloor += (target - m_pitchFloor) / PITCH_FLOOR_FALL;
    // The height comes from the ground under the player, not under the trailing focus, and the
    // offset is subtracted because up is negative.
    m_focusY = m_client.GetAvH(player.fineX, player.fineZ, level) - m_focusHeightOffset;
}

void CameraState::GlFreeCamera() {
    const ClientInputHandler& input = m_client.GetInputHandler();
    CheckRecentreFreecam();
    const int32_t direction = FreeCamDirection(input);
    const int32_t vertical = input.KeyHeld(clientkey::R) ? -1 : input.KeyHeld(clientkey::F) ? 1 : 0;
    int32_t target = 0;
    if (direction != -1 || vertical != 0) {
        target = 16 * m_freeCamSpeeds[input.KeyHeld(clientkey::SHIFT) ? 1 : 0];
        // Kept after the keys are let go, so the camera glides on the same way while its speed
        // runs down.
        m_freeCamDirection = direction;
        m_freeCamVertical = vertical;
    }
    // With the default speed of 12 the target is 192, reached in eight steps of 24. Slowing takes
    // off about a tenth a tick, and rounding down brings it all the way to 0.
    if (m_freeCamSpeed < target)
        m_freeCamSpeed = std::min(target, m_freeCamSpeed + target / 8);
    else if (m_freeCamSpeed > target)
        m_freeCamSpeed = m_freeCamSpeed * 9 / 10;

    if (m_freeCamSpeed < 1) {
        m_freeCamDirection = -1;
        m_freeCamVertical = -1;
    } else {
        const int32_t v = m_freeCamSpeed / 16;
        if (m_freeCamDirection >= 0) {
            // The direction is relative to the drawn camera's yaw, and the mask keeps the index
            // inside the tables even when the difference is negative.
            const size_t angle = size_t((m_freeCamDirection - m_camera.yaw) & 2047);
            m_focusX += v * dash3d::Pix3D::GetSinTable()[angle] / 65536;
            m_focusZ += v * dash3d::Pix3D::GetCosTable()[angle] / 65536;
        }
        // Up is negative, so R raises the focus and the cap at 0 stops F from taking it below
        // height 0.
        if (m_freeCamVertical != 0) m_focusY = std::min(0, m_focusY + v * m_freeCamVertical);
    }
    if (input.KeyHeld(clientkey::ESCAPE)) m_client.GetCameraState().ExitFreecamMode();
}

void CameraState::GlOrbitAngles() {
    const ClientInputHandler& input = m_client.GetInputHandler();
    if (input.GetCurrentAction() == ClientInputHandler::ACTION_DRAG_SCREEN) {
        const ClientInputHandler::Position p = input.GetCurrentPosition(0);
        const int32_t dy = p.y - m_dragLastY;
        const int32_t dx = m_dragLastX - p.x;
        // How far a drag of one pixel turns the camera is a game option.
        const float sensitivity = m_client.GetGameOptions().GetCameraSensitivity();
        m_orbitPitchSpeed = static_cast<int32_t>(std::lround(sensitivity * float(dy)));
        m_orbitYawSpeed = static_cast<int32_t>(std::lround(sensitivity * float(dx)));
        // The reference point moves only halfway to the pointer, so a drag fades out instead of
        // stopping dead: from 100 with the pointer at 140 it goes to 120, then 130. A gap of one
        // pixel is closed at once, since the average of 100 and 101 rounds down to 100 and the
        // turn would never end.
        m_dragLastY = std::abs(dy) == 1 ? p.y : (m_dragLastY + p.y) / 2;
        m_dragLastX = std::abs(dx) == 1 ? p.x : (m_dragLastX + p.x) / 2;
    } else {
        if (input.KeyHeld(clientkey::LEFT))
            m_orbitYawSpeed = TowardsSpeed(m_orbitYawSpeed, -24);
        else if (input.KeyHeld(clientkey::RIGHT))
            m_orbitYawSpeed = TowardsSpeed(m_orbitYawSpeed, 24);
        else
            m_orbitYawSpeed /= 2;
        if (input.KeyHeld(clientkey::UP))
            m_orbitPitchSpeed = TowardsSpeed(m_orbitPitchSpeed, 12);
        else if (input.KeyHeld(clientkey::DOWN))
            m_orbitPitchSpeed = TowardsSpeed(m_orbitPitchSpeed, -12);
        else
            m_orbitPitchSpeed /= 2;
        const ClientInputHandler::Position first = input.GetCurrentPosition(0);
        // Following the pointer between drags makes the next drag start from where the pointer is,
        // not from where the last one ended.
        m_dragLastX = first.x;
        m_dragLastY = first.y;
    }
    // Last tick's steps turn the camera; this tick's speeds are next tick's.
    m_cameraYaw = (m_cameraYaw + m_cameraYawStep) & 2047;
    m_cameraPitch += m_cameraPitchStep;
    m_cameraYawStep = m_orbitYawSpeed / 2;
    m_cameraPitchStep = m_orbitPitchSpeed / 2;
    // The clamp comes after the step, so a step cannot leave the pitch out of range.
    m_cameraPitch = dash3d::world::ClampPitchAngle(m_cameraPitch);
}

}  // namespace tvk::quellmark
