// The camera operations that message the server: the follow camera, which
// for staff in free-camera mode moves the player to where it looks, the
// teleport request, and the way out of free-camera mode. Logic thread only.
#include "quellclient/camera/camera_state.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/dash3d/raster/follow_eye.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

namespace {

// CamFollow asks for a move only on loop cycles divisible by this, so a focus that keeps crossing
// tiles does not send a message for each one.
constexpr int32_t FREECAM_TELEPORT_TICKS = 50;
constexpr int32_t FREECAM_STAFF_LEVEL = 2;

}  // namespace

// Tiles are world tiles, not build-area ones. The order of the fields and the byte form of each
// are the message's layout, so neither can change alone. Without the key, 0 goes in its place.
void CameraState::TelePlayer(int32_t x, int32_t z, int32_t level, bool withFreecamKey) {
    shared::ClientMessage message = m_client.GetGameSession().MakeMessage(shared::ClientProt::TELEPORT);
    message.p.p1_alt2(level);
    message.p.p2(z);
    message.p.p4_alt3(uint32_t(withFreecamKey ? GetFreecamKey() : 0));
    message.p.p2_alt3(x);
    m_client.GetGameSession().Send(std::move(message));
}

// The mode turns normal here without waiting for an answer, so the next GlFollowCamera trails the
// player again.
void CameraState::ExitFreecamMode() {
    m_client.GetGameSession().Send(m_client.GetGameSession().MakeMessage(shared::ClientProt::FREECAM_EXIT));
    SetFollowCameraMode(shared::FOLLOW_CAMERA_NORMAL);
}

void CameraState::CamFollow(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t zoomA, int32_t zoomB) {
    // zoomB is passed on as the viewport height that scales zoomA.
    const dash3d::FollowEyeOffset eye = dash3d::FollowEye(pitch, yaw, GetAdjustedCameraZoom(zoomA, zoomB));
    const CameraPlace place{x - eye.dx, y - eye.dy, z - eye.dz, pitch, yaw};
    if (IsCinemaCamera())
        SetCameraReturn(place);
    else
        SetCamera(place);

    if (GetFollowCameraMode() != shared::FOLLOW_CAMERA_FREE ||
        m_client.GetLoginAttempt().GetStaffModLevel() < FREECAM_STAFF_LEVEL ||
        m_client.GetGameSession().GetLoopCycle() % FREECAM_TELEPORT_TICKS != 0)
        return;
    PlayerTable::LocalPlayerPlace player;
    if (!m_client.GetPlayerTable().GetLocalPlayerPlace(player)) return;
    const int32_t tileX = GetFollowFocusX() >> 7;
    const int32_t tileZ = GetFollowFocusZ() >> 7;
    // Already on the focus tile, so nothing is sent. Otherwise focus x 6500 is tile 50, and an
    // origin of 3200 makes it world tile 3250.
    if (tileX == player.fineX >> 7 && tileZ == player.fineZ >> 7) return;
    TelePlayer(tileX + m_client.GetBuildArea().GetOriginX(), tileZ + m_client.GetBuildArea().GetOriginZ(), player.level,
               true);
}

}  // namespace tvk::quellmark
