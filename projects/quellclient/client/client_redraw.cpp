// The client's part of a game-shell pass: the present that meets the app
// thread's next frame, and the interface area the pass works in.
#include <algorithm>
#include <limits>

#include "debug/debug_ui_manager.h"
#include "hal/time/system_timer.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/client/client.h"
#include "quellmark/quellrendercore/quell_render_core.h"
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

void Client::MainRedraw(bool fullRedraw, float tickFraction) {
    // The render thread changes path at the flip that brings the switch the
    // last map build applied.
    if (QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore(); core != nullptr && core->IsLogicThread()) {
        QuellRenderCore_LogicThread_Common& logic = *core;
        logic.SetUsingHeptar(m_buildArea.IsUsingHeptar());
    }
    m_frameComposer.SetTickFraction(tickFraction);
    m_windowLayout.ApplyWindowModeWhenDue(static_cast<int64_t>(SystemTimer::GetTimeMS()));
    m_frameComposer.ComposeFrame(fullRedraw);
    // The developer console over everything the frame drew.
    if (m_ownConsole) m_ownConsole->Draw();
    // Presenting the toolkit's frame meets the app thread at the renderer's
    // barrier: that is what paces the logic thread, whose loop never sleeps.
    if (graphics::VYRPixToolkit* toolkit = GetPixToolkit()) {
        const uint64_t start = SystemTimer::GetTimeNS();
        toolkit->Render(0, 0);
        m_frameComposer.AddFlipTime(int64_t(SystemTimer::GetTimeNS() - start));
    }
    m_screenAreas.ClearBlits();
    DrawDebugUI();
    if (m_buildArea.IsMapRebuildRequested()) m_buildArea.RebuildMap();
}

void Client::DrawDebugUI() {
    debug::DebugUIManager* debugUI = debug::DebugUIManager::InstancePtr();
    if (debugUI == nullptr || !debugUI->IsFrameStarted()) return;
    const math::Rect<int> backBuffer = GetTopSize();
    debugUI->MainDraw(nullptr, backBuffer.width, backBuffer.height);
    // The dependency needs a time step above zero.
    const float step = std::max(m_frameComposer.TakeFrameTimeStep(), std::numeric_limits<float>::min());
    debugUI->NotifyFrameStart(step, backBuffer.width, backBuffer.height, GetSafeArea());
}

}  // namespace tvk::quellmark
