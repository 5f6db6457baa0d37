/*
 * Turns the server's camera packets into changes of the client's CameraState. The move, look and
 * rotate handlers decode into a small struct, take the cinematic camera, then store either a
 * target with rates or tweens that run over a number of cycles. The flags positionByCycles and
 * rotationByCycles record that choice separately, so a move by rate can go with a turn by cycles.
 * Vertical positions shrink as the camera rises, which is why a height above ground is subtracted
 * from GetAvH.
 */
#include "quellclient/messages/camera_messages.h"

#include <cmath>
#include <memory>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

namespace {

// A full turn is 2048 steps. The mask wraps an angle into 0-2047, negatives included: -512 & 2047
// is 1536.
constexpr int32_t FULL_TURN_MASK = 2047;
// From this rate2 upwards the handlers by rate also place or aim the camera at once; at 99 they
// only store the target.
constexpr int32_t JUMP_RATE2 = 100;
constexpr int32_t SHAKE_AXES = CameraState::SHAKE_AXES;
// 2048 steps over 2 pi radians: 2048 / 6.28319 is about 325.949.
constexpr double RADIANS_TO_ANGLE = 325.949;

// A tile is 128 units wide, so tile 10 gives 1344, the middle of 1280-1407.
int32_t TileCentre(int32_t tile) { return tile * 128 + 64; }

// Both angle tweens from the drawn camera's angles.
void TurnOverCycles(Client& client, int32_t pitch, int32_t yaw, int32_t cycles, int32_t easing) {
    // The pitch comes first in this function's parameters but second in CamRotate. Both are
    // int32_t, so swapped arguments would still compile.
    const CameraPlace& camera = client.GetCameraState().GetCamera();
    client.GetCameraState().SetCameraPitchTween(std::make_unique<CinemaCameraRotationTween>(camera.pitch, pitch, cycles, easing));
    client.GetCameraState().SetCameraYawTween(std::make_unique<CinemaCameraRotationTween>(camera.yaw, yaw, cycles, easing));
}

// Shared by the straight and the arc move, which differ only in the tween built at the end. The
// target height goes into the tween alone; cinema.moveTo gets just the tile, and its height and
// rates are not touched here.
bool ApplyMoveToCycles(Client& client, const CamMoveToCycles& m, bool arc) {
    client.GetCameraState().TakeCinemaCamera();
    CinemaCameraData& cinema = client.GetCameraState().GetCinemaCameraData();
    cinema.positionByCycles = true;
    cinema.moveTo.lx = m.x;
    cinema.moveTo.lz = m.z;
    cinema.ignoreTerrain = m.ignoreTerrain;
    const CameraPlace& camera = client.GetCameraState().GetCamera();
    const int32_t level = client.GetPlayerTable().GetPlayerLevel();
    const int32_t tx = TileCentre(m.x);
    const int32_t tz = TileCentre(m.z);
    int32_t startHeight;
    int32_t endHeight;
    // Both ends of the tween must use the same measure. Ignoring terrain they are vertical
    // positions, otherwise heights above the ground. With the camera at y -1000, ground -200 at
    // both ends and a message height of 500, the tween runs from -1000 to -700 in the first case
    // and from 800 to 500 in the second.
    if (m.ignoreTerrain) {
        startHeight = camera.y;
        endHeight = client.GetAvH(tx, tz, level) - m.height;
    } else {
        startHeight = client.GetAvH(camera.x, camera.z, level) - camera.y;
        endHeight = m.height;
    }
    if (arc) {
        client.GetCameraState().SetCameraPositionTween(std::make_unique<ArcMovementTween>(camera.x, camera.z, startHeight, tx, tz, endHeight,
                                                                         TileCentre(m.thirdX), TileCentre(m.thirdZ),
                                                                         m.cycles, m.easing));
    } else {
        client.GetCameraState().SetCameraPositionTween(std::make_unique<LinearMovementTween>(camera.x, camera.z, startHeight, tx, tz,
                                                                            endHeight, m.cycles, m.easing));
    }
    return true;
}

}  // namespace

// The read order is the wire order in all these decoders. Ok() is tested once at the end, so after
// a false return the struct may hold partly read values and the handlers drop it.
bool Decode(SuperPacket& p, CamRateTarget& out) {
    out.x = p.g1();
    out.z = p.g1();
    out.height = p.g2();
    out.rate = p.g1();
    out.rate2 = p.g1();
    return p.Ok();
}

bool DecodeMoveToCycles(SuperPacket& p, CamMoveToCycles& out) {
    out.x = p.g1();
    out.z = p.g1();
    out.height = p.g2();
    out.cycles = p.g2();
    // Only a byte of exactly 1 sets the flag; 0 and 2 both leave the terrain in use.
    out.ignoreTerrain = p.g1() == 1;
    out.easing = p.g1();
    return p.Ok();
}

// The third tile sits between the height and the cycles, so this layout needs its own decoder.
// thirdX and thirdZ stay 0 after DecodeMoveToCycles, whose caller never asks for an arc.
bool DecodeMoveToArc(SuperPacket& p, CamMoveToCycles& out) {
    out.x = p.g1();
    out.z = p.g1();
    out.height = p.g2();
    out.thirdX = p.g1();
    out.thirdZ = p.g1();
    out.cycles = p.g2();
    out.ignoreTerrain = p.g1() == 1;
    out.easing = p.g1();
    return p.Ok();
}

bool Decode(SuperPacket& p, CamRotateToCoordinate& out) {
    out.x = p.g1();
    out.z = p.g1();
    out.height = p.g2();
    out.cycles = p.g2();
    out.easing = p.g1();
    return p.Ok();
}

bool Decode(SuperPacket& p, CamRotate& out) {
    // Signed reads, since a change by OnCamRotateBy may go either way.
    out.yaw = p.g2s();
    out.pitch = p.g2s();
    out.cycles = p.g2();
    out.easing = p.g1();
    return p.Ok();
}

bool Decode(SuperPacket& p, CamShake& out) {
    out.axis = p.g1();
    out.random = p.g1();
    out.amplitude = p.g1();
    out.rate = p.g1();
    return p.Ok();
}

bool Decode(SuperPacket& p, CamSmoothReset& out) {
    out.moveRate = p.g1();
    out.moveRate2 = p.g1();
    out.lookRate = p.g1();
    out.lookRate2 = p.g1();
    return p.Ok();
}

// Takes target minus camera on each axis. A positive dy means the target lies below the camera and
// gives a positive pitch before the clamp.
LookAngles AnglesTowards(int32_t dx, int32_t dy, int32_t dz) {
    // Squared as doubles: a dx of 50000 gives 2,500,000,000, which would overflow int32_t.
    const double dist = std::sqrt(double(dx) * dx + double(dz) * dz);
    LookAngles out;
    out.pitch = dash3d::world::ClampPitchAngle(static_cast<int32_t>(std::atan2(double(dy), dist) * RADIANS_TO_ANGLE) &
                                               FULL_TURN_MASK);
    // The negated factor makes yaw grow towards negative x. The cast drops the fraction before the
    // mask: dx 0 with dz 128 gives 0, while dx 128 with dz 0 gives about -511.9995, cut to -511
    // and masked to 1537.
    out.yaw = static_cast<int32_t>(std::atan2(double(dx), double(dz)) * -RADIANS_TO_ANGLE) & FULL_TURN_MASK;
    return out;
}

bool OnCamMoveTo(Client& client, SuperPacket& p) {
    CamRateTarget m;
    if (!Decode(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_moveto lx:%d lz:%d hei:%d rate:%d rate2:%d", m.x, m.z, m.height, m.rate, m.rate2);
    client.GetCameraState().TakeCinemaCamera();
    CinemaCameraData& cinema = client.GetCameraState().GetCinemaCameraData();
    cinema.positionByCycles = false;
    cinema.moveTo = {m.x, m.z, m.height, m.rate, m.rate2};
    // The target is stored above in either case; this branch also puts the drawn camera there. It
    // edits a copy and hands it back through SetCamera, leaving pitch and yaw as they were.
    if (m.rate2 >= JUMP_RATE2) {
        CameraPlace camera = client.GetCameraState().GetCamera();
        camera.x = TileCentre(m.x);
        camera.z = TileCentre(m.z);
        // x and z must already hold the new place, because the ground is sampled under it and not
        // under the old one.
        camera.y = client.GetAvH(camera.x, camera.z, client.GetPlayerTable().GetPlayerLevel()) - m.height;
        client.GetCameraState().SetCamera(camera);
    }
    return true;
}

bool OnCamLookAt(Client& client, SuperPacket& p) {
    CamRateTarget m;
    if (!Decode(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_lookat lx:%i lz:%i hei:%i rate:%i rate2:%i", m.x, m.z, m.height, m.rate, m.rate2);
    client.GetCameraState().TakeCinemaCamera();
    CinemaCameraData& cinema = client.GetCameraState().GetCinemaCameraData();
    cinema.rotationByCycles = false;
    cinema.lookAt = {m.x, m.z, m.height, m.rate, m.rate2};
    // Aims from where the camera stands now, so a move that jumps has to come before a look that
    // jumps for the angles to fit the new place.
    if (m.rate2 >= JUMP_RATE2) {
        CameraPlace camera = client.GetCameraState().GetCamera();
        const int32_t tx = TileCentre(m.x);
        const int32_t tz = TileCentre(m.z);
        // The target's vertical position is ground minus height. With ground -200, height 100 and
        // camera y -1000, dy is 700.
        const int32_t dy = client.GetAvH(tx, tz, client.GetPlayerTable().GetPlayerLevel()) - camera.y - m.height;
        const LookAngles angles = AnglesTowards(tx - camera.x, dy, tz - camera.z);
        camera.pitch = angles.pitch;
        camera.yaw = angles.yaw;
        client.GetCameraState().SetCamera(camera);
    }
    return true;
}

bool OnCamMoveToCycles(Client& client, SuperPacket& p) {
    CamMoveToCycles m;
    if (!DecodeMoveToCycles(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_moveto_cycles lx:%d lz:%d hei:%d cycles:%d ignoreTerrain:%d easing:%d", m.x, m.z, m.height,
                 m.cycles, int(m.ignoreTerrain), m.easing);
    return ApplyMoveToCycles(client, m, false);
}

bool OnCamMoveToArc(Client& client, SuperPacket& p) {
    CamMoveToCycles m;
    if (!DecodeMoveToArc(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_moveto_arc lx:%d lz:%d hei:%d tertiaryx:%d tertiaryz:%d cycles:%d ignoreTerrain:%d easing:%d", m.x,
                 m.z, m.height, m.thirdX, m.thirdZ, m.cycles, int(m.ignoreTerrain), m.easing);
    return ApplyMoveToCycles(client, m, true);
}

bool OnCamRotateToCoordinate(Client& client, SuperPacket& p) {
    CamRotateToCoordinate m;
    if (!Decode(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_rotateto_coordinate lx:%d lz:%d hei:%d cycles:%d easing:%d", m.x, m.z, m.height, m.cycles,
                 m.easing);
    client.GetCameraState().TakeCinemaCamera();
    CinemaCameraData& cinema = client.GetCameraState().GetCinemaCameraData();
    cinema.rotationByCycles = true;
    // The rates in lookAt keep their values, as a turn over cycles has none of its own.
    cinema.lookAt.lx = m.x;
    cinema.lookAt.lz = m.z;
    cinema.lookAt.hei = m.height;
    const CameraPlace& camera = client.GetCameraState().GetCamera();
    const int32_t tx = TileCentre(m.x);
    const int32_t tz = TileCentre(m.z);
    const int32_t dy = client.GetAvH(tx, tz, client.GetPlayerTable().GetPlayerLevel()) - camera.y - m.height;
    const LookAngles angles = AnglesTowards(tx - camera.x, dy, tz - camera.z);
    TurnOverCycles(client, angles.pitch, client.GetCameraState().WrapYawAngle(angles.yaw), m.cycles, m.easing);
    return true;
}

bool OnCamRotateTo(Client& client, SuperPacket& p) {
    CamRotate m;
    if (!Decode(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_rotateto yaw:%d pitch:%d cycles:%d easing:%d", m.yaw, m.pitch, m.cycles, m.easing);
    client.GetCameraState().TakeCinemaCamera();
    client.GetCameraState().GetCinemaCameraData().rotationByCycles = true;
    // Masked first, so a signed angle such as -100 becomes 1948 before it is wrapped for the
    // tween.
    const int32_t yaw = client.GetCameraState().WrapYawAngle(m.yaw & FULL_TURN_MASK);
    const int32_t pitch = dash3d::world::ClampPitchAngle(m.pitch & FULL_TURN_MASK);
    TurnOverCycles(client, pitch, yaw, m.cycles, m.easing);
    return true;
}

bool OnCamRotateBy(Client& client, SuperPacket& p) {
    CamRotate m;
    if (!Decode(p, m)) return false;
    const CameraPlace& camera = client.GetCameraState().GetCamera();
    // The sum is masked, then clamped: a camera pitch of 200 changed by -100 gives 100, which is
    // held at 128.
    const int32_t pitch = dash3d::world::ClampPitchAngle((camera.pitch + m.pitch) & FULL_TURN_MASK);
    // Not masked or wrapped: a change past a half turn turns that far.
    const int32_t yaw = camera.yaw + m.yaw;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_rotateby yaw:%d (target yaw:%d) pitch:%d (target pitch:%d) cycles:%d easing:%d", m.yaw, yaw,
                 m.pitch, pitch, m.cycles, m.easing);
    client.GetCameraState().TakeCinemaCamera();
    client.GetCameraState().GetCinemaCameraData().rotationByCycles = true;
    TurnOverCycles(client, pitch, yaw, m.cycles, m.easing);
    return true;
}

bool OnCamShake(Client& client, SuperPacket& p) {
    CamShake m;
    if (!Decode(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("cam_shake axis:%d ran:%d amp:%d rate:%d", m.axis, m.random, m.amplitude, m.rate);
    // The axis comes from an unsigned byte, so an upper bound is enough. An axis out of range
    // changes nothing, yet the message still counts as handled.
    if (m.axis < SHAKE_AXES) client.GetCameraState().SetCameraShake(m.axis, m.random, m.amplitude, m.rate);
    return true;
}

bool OnCamSmoothReset(Client& client, SuperPacket& p) {
    // Only an easing back from a cinematic camera: otherwise the payload is
    // left unread.
    if (!client.GetCameraState().IsCinemaCamera()) return true;
    CamSmoothReset m;
    if (!Decode(p, m)) return false;
    CinemaCameraData& cinema = client.GetCameraState().GetCinemaCameraData();
    cinema.smoothReset = true;
    // Both parts go back to moving by rate. Only the rates are replaced, so the tiles and heights
    // from earlier messages stay in moveTo and lookAt.
    cinema.positionByCycles = false;
    cinema.rotationByCycles = false;
    cinema.moveTo.rate = m.moveRate;
    cinema.moveTo.rate2 = m.moveRate2;
    cinema.lookAt.rate = m.lookRate;
    cinema.lookAt.rate2 = m.lookRate2;
    client.GetCameraState().DisableCameraShakes();
    return true;
}

bool OnCamReset(Client& client, SuperPacket&) {
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("cam_reset");
    client.GetCameraState().ResetCinemaCamera();
    return true;
}

bool OnCamSetMode(Client& client, SuperPacket& p) {
    const int32_t mode = p.g1();
    if (!p.Ok()) return false;
    client.GetCameraState().SetFollowCameraMode(static_cast<shared::FollowCameraMode>(mode));
    return true;
}

bool OnCamFreecamKey(Client& client, SuperPacket& p) {
    const auto key = static_cast<int32_t>(p.g4());
    if (!p.Ok()) return false;
    // A repeated key must not recentre the free camera, so it ends here. The four bytes are
    // compared as a signed value: 0xFFFFFFFF arrives as -1.
    if (key == client.GetCameraState().GetFreecamKey()) return true;
    client.GetCameraState().SetFreecamKey(key);
    client.GetCameraState().ForceRecentreFreecam();
    return true;
}

}  // namespace tvk::quellmark::messages
