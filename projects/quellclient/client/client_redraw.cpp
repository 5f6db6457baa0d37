// The client's part of a game-shell pass: the in-game draw, and the present
// that meets the app thread's next frame; the interface area they work in.
#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/map_components_drawer.h"
#include "quellclient/sound/bgsound.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark {

void Client::GetInterfaceSize(int32_t& width, int32_t& height) {
    if (graphics::VYRPixToolkit* toolkit = GetPixToolkit()) {
        width = toolkit->GetScreen().GetUIWidth();
        height = toolkit->GetScreen().GetUIHeight();
    } else {
        width = GetCanvasWidth();
        height = GetCanvasHeight();
    }
}

std::string Client::GetMapBuildLoadingText() { return m_buildArea.LoadingText(); }

void Client::GameDraw() {
    if (graphics::Pix2D* target = GetFrameTarget()) target->Cls();
    m_screenAreas.BeginFrame();
    m_interfaceTree.m_drawCycle = m_gameSession.GetLoopCycle();
    m_viewportDrawX = -1;
    m_viewportDrawY = -1;
    // No top-level interface is drawn yet, so no game-screen component asks
    // for the scene: it fills the whole frame. Over it the minimap, compass
    // and world map of the open interface, then the open minimenu and the
    // click feedback.
    if (graphics::Pix2D* target = GetFrameTarget()) GameDrawMain(0, 0, target->GetWidth(), target->GetHeight(), 0);
    if (graphics::Pix2D* target = GetFrameTarget()) {
        MapComponentsDrawer(*this).Draw(*target);
        if (m_minimenu.IsOpen()) m_minimenu.Draw(*target);
        if (m_clientSwitches.m_clickFeedback) m_minimenu.DrawFeedback(*target);
    }
    // The ambient sounds of the elapsed ticks are consumed.
    PlayerTable::LocalPlayerPlace place;
    if (m_playerTable.GetLocalPlayerPlace(place))
        bgsound::DoMix(place.level, place.fineX, place.fineZ, m_gameSession.GetTicksSinceDraw());
    m_gameSession.ResetTicksSinceDraw();
}

void Client::MainRedraw(bool fullRedraw, float tickFraction) {
    m_tickFraction = tickFraction;
    m_windowLayout.ApplyWindowModeWhenDue(static_cast<int64_t>(SystemTimer::GetTimeMS()));
    m_frameComposer.ComposeFrame(fullRedraw);
    // Presenting the toolkit's frame meets the app thread at the renderer's
    // barrier: that is what paces the logic thread, whose loop never sleeps.
    if (graphics::VYRPixToolkit* toolkit = GetPixToolkit()) toolkit->Render(0, 0);
    m_screenAreas.ClearBlits();
    if (m_buildArea.IsMapRebuildRequested()) RebuildMap();
}

}  // namespace tvk::quellmark
