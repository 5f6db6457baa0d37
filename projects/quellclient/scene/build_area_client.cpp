// What a build tells the client around it: the build's end (message 17),
// a window that is not full-screen (message 88), and the move of what the
// client keeps in build-area tiles when the area shifts. Logic thread only.
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/sidebars/logic_render_core.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

void BuildArea::SendMapBuilt() {
    m_client.GetGameSession().Send(m_client.GetGameSession().MakeMessage(shared::ClientProt::MAP_BUILD_COMPLETE));
    javapal::RadiZeved::DoneSlowUpdate();
}

namespace {
// The fixed value message 88 carries: a mark of our own, as no server asks
// for a particular one.
constexpr int32_t WINDOWED_BUILD_MARK = 0x51574E44;
}  // namespace

void BuildArea::SendWindowedAfterBuild() {
    // Without a render core (a test's client) the window counts as windowed,
    // which is how it opens.
    if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore()) {
        const RenderState& state = core->GetLogicRenderState();
        if (state.m_windowProperties.GetIsFullScreen(state.m_windowSetOptions)) return;
    }
    shared::ClientMessage message = m_client.GetGameSession().MakeMessage(shared::ClientProt::UNNAMED_88);
    message.p.p4(WINDOWED_BUILD_MARK);
    m_client.GetGameSession().Send(std::move(message));
}

void BuildArea::MoveClientContents(int32_t dx, int32_t dz) {
    m_client.GetNpcTable().Shift(dx, dz);
    m_client.GetPlayerTable().Shift(dx, dz);
    // Projectiles and map animations are placed in the old area's
    // coordinates: they end with it. So do the queued area sounds.
    m_client.GetWorldEffects().ClearDynamicObjects();
    m_client.GetSoundSystem().ClearQueue();
    m_client.GetCameraState().Shift(dx, dz);
    m_client.GetMinimenu().OnMapRebuild(dx, dz);
}

}  // namespace tvk::quellmark
