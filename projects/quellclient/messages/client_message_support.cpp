// The client's small operations that server messages and the music manager
// call: the camera's yaw target, the clan variable container, the end of a
// song.
#include "game/marrow5/vars/var_domain_type.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t HALF_TURN = 1024;
constexpr int32_t FULL_TURN = 2048;

}  // namespace

// From the drawn camera's yaw: the cinematic tweens turn from there.
int32_t Client::WrapYawAngle(int32_t yaw) const {
    const int32_t cameraYaw = m_cameraState.GetCamera().yaw;
    const int32_t d = yaw - cameraYaw;
    if (d >= -HALF_TURN && d <= HALF_TURN) return yaw;
    return yaw < cameraYaw ? yaw + FULL_TURN : yaw - FULL_TURN;
}

void Client::OnMidiEnd(int32_t song) {
    if (!IsGameConnected() || song < 0) return;
    if (GetFinalMidiVolume() <= 0 || m_soundSystem.IsJinglePlaying()) return;
    shared::ClientMessage message = MakeMessage(shared::ClientProt::SOUND_SONGEND);
    message.p.p4(song);
    Send(std::move(message));
}

void Client::SongEnded(int group) {
    if (Client* client = Instance()) client->OnMidiEnd(group);
}

}  // namespace tvk::quellmark
