// The frame of one game-shell pass: what is drawn by main state, the screen
// areas that interface drawing registers and marks, the message box, and
// the present that meets the app thread's next frame.
#include <algorithm>
#include <string>

#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark {

std::string Client::GetMapBuildLoadingText() { return m_buildArea.LoadingText(); }

graphics::Pix2D* Client::GetFrameTarget() const {
    if (m_frameTarget != nullptr) return m_frameTarget;
    graphics::VYRPixToolkit* toolkit = GetPixToolkit();
    // The toolkit's drawer has no pixels before its screen has a canvas.
    if (toolkit != nullptr && toolkit->GetPix2D().GetWidth() > 0) return &toolkit->GetPix2D();
    return nullptr;
}

void Client::MessageBox(const std::string& text, bool flush) {
    m_lastMessageBoxText = text;
    graphics::Pix2D* target = GetFrameTarget();
    const shared_ptr<jstring::PixfontGeneric>& font = m_assets.m_fontP12;
    if (target == nullptr || !font || target->GetWidth() <= 0) return;
    const int x = GetSafeArea().x;
    const int y = GetSafeArea().y;
    const int w = font->PredictWidthMultiline(text, 250);
    const int n = font->PredictLinesMultiline(text, 250);
    target->FillRect(x, y, w + 8, 13 * n + 8, 0x000000);
    target->DrawRect(x, y, w + 8, 13 * n + 8, 0xFFFFFF);
    font->DrawStringMultiline(text, x + 4, y + 4, w, 13 * n, 0xFFFFFF, -1, 0, 0, 13, *target);
    DirtyArea(x, y, w + 8, 13 * n + 8);
    if (!flush) BlitArea(x + 4, y + 4, w, 13 * n);
}


void Client::GameDraw() {
    if (graphics::Pix2D* target = GetFrameTarget()) target->Cls();
    m_screenAreas.BeginFrame();
    m_interfaceTree.m_drawCycle = m_gameSession.m_loopCycle;
    m_viewportDrawX = -1;
    m_viewportDrawY = -1;
    // No top-level interface is drawn yet: the interface layers are not part
    // of the client. The ambient sounds of the elapsed ticks are consumed.
    m_gameSession.m_ticksSinceDraw = 0;
}

void Client::ComposeFrame(bool fullRedraw) {
    if (fullRedraw) m_screenAreas.RedrawAll();
    graphics::Pix2D* target = GetFrameTarget();
    const bool titleState = m_mainState == STATE_TITLESCREEN || m_mainState == STATE_TITLESCREEN_LOGIN_ERROR;
    if (titleState && TitleScreen::m_worldSwitcherOpen && target != nullptr) {
        // The switcher takes the whole title frame while it is open.
        const auto large = m_assets.m_fontMap.find(Font::P12_FULL);
        const auto small = m_assets.m_fontMap.find(Font::P11_FULL);
        if (large != m_assets.m_fontMap.end() && small != m_assets.m_fontMap.end() && large->second && small->second) {
            TitleScreen::WorldSwitchRender(*large->second, *small->second, *target);
        }
    } else if (m_mainState < 21 || m_mainState == STATE_ERROR) {
        const auto p11 = m_assets.m_fontMap.find(Font::P11_FULL);
        const auto p12 = m_assets.m_fontMap.find(Font::P12_FULL);
        const bool fonts = m_assets.m_fontB12 && p11 != m_assets.m_fontMap.end() && p12 != m_assets.m_fontMap.end() &&
                           p11->second && p12->second;
        if (target != nullptr && fonts && TitleScreen::IsOpen() && !TitleScreen::m_backgroundMode && TitleScreen::m_titleBack) {
            TitleScreen::Draw(m_assets.m_fontB12, p11->second, p12->second, false, *target);
        } else if (target != nullptr && m_assets.m_fontB12 && target->GetWidth() > 0) {
            // Before the title screen opens only the loading box shows.
            TitleScreen::DrawLoading(*target, *m_assets.m_fontB12, (target->GetWidth() - 765) / 2);
        }
    } else if (m_mainState == STATE_MAP_BUILD) {
        MessageBox(GetMapBuildLoadingText(), false);
    } else if (m_mainState == STATE_GAME) {
        GameDraw();
    } else if (m_mainState == STATE_RECONNECT) {
        MessageBox(std::string("Connection lost") + "<br>" + "Please wait - attempting to reestablish", false);
    } else if (m_mainState == STATE_WORLD_HOP) {
        MessageBox("Please wait...", false);
    } else if (m_mainState == STATE_WORLD_HOP_LOGIN) {
        MessageBox("Completing world transfer", false);
    }
}

void Client::MainRedraw(bool fullRedraw, float tickFraction) {
    m_tickFraction = tickFraction;
    ApplyWindowModeWhenDue(static_cast<int64_t>(SystemTimer::GetTimeMS()));
    ComposeFrame(fullRedraw);
    // Presenting the toolkit's frame meets the app thread at the renderer's
    // barrier: that is what paces the logic thread, whose loop never sleeps.
    if (graphics::VYRPixToolkit* toolkit = GetPixToolkit()) toolkit->Render(0, 0);
    m_screenAreas.ClearBlits();
    if (m_buildArea.IsMapRebuildRequested()) RebuildMap();
}

}  // namespace tvk::quellmark
