// What one game-shell pass draws by main state, and the message box.
#include "quellclient/redraw/frame_composer.h"

#include <algorithm>
#include <string>

#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/sound/bgsound.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellclient/worldmap/worldmap.h"

namespace tvk::quellmark {

graphics::Pix2D* FrameComposer::GetFrameTarget() const {
    if (m_frameTarget != nullptr) return m_frameTarget;
    graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit();
    // The toolkit's drawer has no pixels before its screen has a canvas.
    if (toolkit != nullptr && toolkit->GetPix2D().GetWidth() > 0) return &toolkit->GetPix2D();
    return nullptr;
}

void FrameComposer::MessageBox(const std::string& text, bool flush) {
    m_lastMessageBoxText = text;
    graphics::Pix2D* target = GetFrameTarget();
    const shared_ptr<jstring::PixfontGeneric>& font = m_client.GetAssetLoader().GetAssets().m_fontP12;
    if (target == nullptr || !font || target->GetWidth() <= 0) return;
    const int x = m_client.GetSafeArea().x;
    const int y = m_client.GetSafeArea().y;
    const int w = font->PredictWidthMultiline(text, 250);
    const int n = font->PredictLinesMultiline(text, 250);
    target->FillRect(x, y, w + 8, 13 * n + 8, 0x000000);
    target->DrawRect(x, y, w + 8, 13 * n + 8, 0xFFFFFF);
    font->DrawStringMultiline(text, x + 4, y + 4, w, 13 * n, 0xFFFFFF, -1, 0, 0, 13, *target);
    m_client.DirtyArea(x, y, w + 8, 13 * n + 8);
    if (!flush) m_client.GetScreenAreas().MarkBlit(x + 4, y + 4, w, 13 * n);
}

void FrameComposer::ComposeFrame(bool fullRedraw) {
    if (fullRedraw) m_client.GetScreenAreas().RedrawAll();
    // The world map's square images age once a redraw, shown or not.
    if (worldmap::Worldmap* map = m_client.GetWorldmap()) map->Service();
    graphics::Pix2D* target = GetFrameTarget();
    const bool titleState = m_client.GetMainStates().GetMainState() == STATE_TITLESCREEN || m_client.GetMainStates().GetMainState() == STATE_TITLESCREEN_LOGIN_ERROR;
    if (titleState && TitleScreen::m_worldSwitcherOpen && target != nullptr) {
        // The switcher takes the whole title frame while it is open, in the
        // title screen's bold and small fonts.
        const shared_ptr<jstring::PixfontGeneric>& large = m_client.GetAssetLoader().GetAssets().GetFontB12();
        const auto small = m_client.GetAssetLoader().GetAssets().GetFontMap().find(Font::P11_FULL);
        if (large && small != m_client.GetAssetLoader().GetAssets().GetFontMap().end() && small->second) {
            TitleScreen::WorldSwitchRender(*large, *small->second, *target);
        }
    } else if (m_client.GetMainStates().GetMainState() < 21 || m_client.GetMainStates().GetMainState() == STATE_ERROR) {
        // Before the fonts are in, the title screen shows only its loading
        // screen, which brings its own.
        const auto& fonts = m_client.GetAssetLoader().GetAssets().GetFontMap();
        const auto font = [&](Font id) {
            const auto found = fonts.find(id);
            return found != fonts.end() ? found->second : shared_ptr<jstring::PixfontGeneric>();
        };
        if (target != nullptr && !TitleScreen::m_backgroundMode)
            TitleScreen::Draw(m_client.GetAssetLoader().GetAssets().GetFontB12(), font(Font::P11_FULL),
                              font(Font::P12_FULL), false, *target);
    } else if (m_client.GetMainStates().GetMainState() == STATE_MAP_BUILD) {
        MessageBox(m_client.GetBuildArea().LoadingText(), false);
    } else if (m_client.GetMainStates().GetMainState() == STATE_GAME) {
        m_client.GetFrameComposer().GameDraw();
    } else if (m_client.GetMainStates().GetMainState() == STATE_RECONNECT) {
        MessageBox(std::string("Connection lost") + "<br>" + "Please wait - attempting to reestablish", false);
    } else if (m_client.GetMainStates().GetMainState() == STATE_WORLD_HOP) {
        MessageBox("Please wait...", false);
    } else if (m_client.GetMainStates().GetMainState() == STATE_WORLD_HOP_LOGIN) {
        MessageBox("Completing world transfer", false);
    }
}

void FrameComposer::GameDraw() {
    graphics::Pix2D* target = GetFrameTarget();
    if (target != nullptr) target->Cls();
    m_client.GetInterfaceDraw().SetupInterfaceRenderer();
    // The interfaces' models move on by the ticks since the last redraw.
    GameSession& session = m_client.GetGameSession();
    const int32_t top = m_client.GetInterfaceTree().GetToplevelInterface();
    if (top != -1) {
        m_client.GetInterfaceAnimation().SetCycles(session.GetTicksSinceDraw());
        m_client.GetInterfaceAnimation().AnimateInterface(top);
    }
    m_client.GetScreenAreas().BeginFrame();
    m_client.GetInterfaceTree().SetDrawCycle(session.GetLoopCycle());
    // The top-level interface draws the scene where its game view component
    // is; over it the click feedback and the open minimenu.
    if (target != nullptr) {
        int32_t width = 0, height = 0;
        m_client.GetInterfaceSize(width, height);
        m_client.GetInterfaceDraw().DrawTopLevel(width, height);
        target->ResetClipping();
        minimenu::Minimenu& menu = m_client.GetMinimenu();
        if (m_client.GetClientSwitches().m_clickFeedback) menu.DrawFeedback(*target);
        if (menu.IsOpen()) menu.Draw(*target);
    }
    // The ambient sounds of the ticks since the last redraw are consumed.
    PlayerTable::LocalPlayerPlace place;
    if (m_client.GetPlayerTable().GetLocalPlayerPlace(place))
        bgsound::DoMix(place.level, place.fineX, place.fineZ, session.GetTicksSinceDraw());
    session.ResetTicksSinceDraw();
}

float FrameComposer::TakeFrameTimeStep() {
    const uint64_t now = SystemTimer::GetTimeNS();
    const float step = m_lastFrameTimeNS == 0 ? 0.0f : float(double(now - m_lastFrameTimeNS) * 1e-9);
    m_lastFrameTimeNS = now;
    return step;
}

}  // namespace tvk::quellmark
