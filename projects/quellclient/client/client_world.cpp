// The client's side of the build area: the entry points the messages and
// the login use, and what a rebuild's shift of the area does to the state
// the client keeps in build-area tiles. Logic thread only.
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/rebuild_messages.h"
#include "quellclient/messages/zone_messages.h"
#include "quellclient/sidebars/logic_render_core.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/sound/tvk_fx.h"

namespace tvk::quellmark {

bool Client::RebuildPacket(bool regionMode, core::SuperPacket& packet) {
    return messages::OnRebuild(*this, regionMode, packet);
}

bool Client::ZonePacket(int32_t id, core::SuperPacket& packet) { return messages::OnZoneMessage(*this, id, packet); }

void Client::DropConnectionAsLost() {
    if (m_gameCon) m_gameCon->Close();
    LostCon();
}

void Client::SendMapBuilt() {
    Send(MakeMessage(shared::ClientProt::MAP_BUILD_COMPLETE));
    DoneSlowUpdate();
}

namespace {
// The fixed value message 88 carries: a mark of our own, as no server asks
// for a particular one.
constexpr int32_t WINDOWED_BUILD_MARK = 0x51574E44;
}  // namespace

void Client::SendWindowedAfterBuild() {
    // Without a render core (a test's client) the window counts as windowed,
    // which is how it opens.
    if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore()) {
        const RenderState& state = core->GetLogicRenderState();
        if (state.m_windowProperties.GetIsFullScreen(state.m_windowSetOptions)) return;
    }
    shared::ClientMessage message = MakeMessage(shared::ClientProt::UNNAMED_88);
    message.p.p4(WINDOWED_BUILD_MARK);
    Send(std::move(message));
}

void Client::OnBuildAreaMoved(int32_t dx, int32_t dz) {
    m_npcTable.Shift(dx, dz);
    m_playerTable.Shift(dx, dz);
    // Projectiles and map animations are placed in the old area's
    // coordinates: they end with it. So do the queued area sounds.
    m_worldEffects.ClearDynamicObjects();
    m_soundSystem.ClearQueue();
    m_cameraState.Shift(dx, dz);
    m_minimenu.OnMapRebuild(dx, dz);
}

}  // namespace tvk::quellmark
