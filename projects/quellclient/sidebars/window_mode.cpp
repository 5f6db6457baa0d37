// The window mode: the canvas size it asks for, the half-second wait after
// the last resize, the report to the server, and the window requests that go
// to the render thread through the render core's logic-thread facade.
#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/sidebars/logic_render_core.h"
#include "quellclient/sidebars/window_layout.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

namespace {
// The window's settings are device options; without a store the defaults
// stand and changes are dropped.
struct WindowSettings {
    ClientWindowMode mode = CLIENT_WINDOW_MODE_RESIZABLE;
    int32_t width = 800;
    int32_t height = 600;
    bool topmost = false;
    ScaledUIQuality quality = ScaledUIQuality::LANCZOS2;
};
WindowSettings ReadWindowSettings(const option::DeviceOptions* options) {
    WindowSettings settings;
    if (options == nullptr) return settings;
    settings.mode = options->GetWindowMode();
    settings.width = options->GetWindowWidth();
    settings.height = options->GetWindowHeight();
    settings.topmost = options->GetWindowTopmost();
    settings.quality = options->GetUIQuality();
    return settings;
}
constexpr int32_t MAX_CANVAS_WIDTH = 7680;
constexpr int32_t MAX_CANVAS_HEIGHT = 2160;
constexpr int64_t RESIZE_SETTLE_MS = 500;
// A window manager may refuse the saved size (a smaller screen): after this
// many asks the window's own size is taken.
constexpr int MAX_SAVED_SIZE_ASKS = 3;

// The side of the saved size to keep for a frame side of `frame`: where
// the window fills its screen's work area (`largest`, 0 unknown) short of
// the saved side, the window was cut to the screen and the saved side is
// kept for a larger one; any other is the window's (the player's resize,
// the manager's).
int32_t KeptSide(int32_t saved, int32_t frame, int32_t largest) {
    return largest > 0 && saved > frame && frame >= largest ? saved : frame;
}
}  // namespace

bool WindowLayout::IsFullScreen() const {
    QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore();
    if (core == nullptr) return false;
    const RenderState& state = core->GetLogicRenderState();
    return state.m_windowProperties.GetIsFullScreen(state.m_windowSetOptions);
}

bool WindowLayout::NotifyResize() {
    // Every resize moves the deadline: the mode change follows the last one.
    m_windowResizeDeadline = static_cast<int64_t>(SystemTimer::GetTimeMS()) + RESIZE_SETTLE_MS;
    // The full screen's size is the screen's: the saved window size stays
    // the windowed one, which a start that opens in full screen asks for
    // before it goes full screen.
    if (IsFullScreen()) return true;
    int32_t width = 0, height = 0;
    const bool held = HoldsSavedSize(width, height);
    if (!m_savedSizeReached) {
        // Not stored yet: the settle deadline asks the window again.
        if (!held && m_savedSizeAsks < MAX_SAVED_SIZE_ASKS) return true;
        m_savedSizeReached = true;
    }
    // The interface layers are laid out again here once a top-level
    // interface can be open; there is none yet.
    SetWindowWidth(width, false);
    SetWindowHeight(height, false);
    return true;
}

bool WindowLayout::HoldsSavedSize(int32_t& width, int32_t& height) const {
    const WindowSettings saved = ReadWindowSettings(m_client.GetComputerSettings().GetDeviceOptions());
    int32_t largestWidth = 0, largestHeight = 0;
    if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore()) {
        const RenderState::WindowProperties& properties = core->GetLogicRenderState().m_windowProperties;
        largestWidth = properties.m_largestClientWidth;
        largestHeight = properties.m_largestClientHeight;
    }
    width = KeptSide(saved.width, m_client.GetFrameWidth(), largestWidth);
    height = KeptSide(saved.height, m_client.GetFrameHeight(), largestHeight);
    return width == saved.width && height == saved.height;
}

bool WindowLayout::ApplyWindowModeWhenDue(int64_t nowMs) {
    // A window cut to its screen at the start has no resize to tell of: it
    // holds the saved size once the screen's work area is known (a frame
    // or two after its first size).
    int32_t width = 0, height = 0;
    if (!m_savedSizeReached && m_savedSizeAsks > 0 && !IsFullScreen() && HoldsSavedSize(width, height))
        m_savedSizeReached = true;
    if (m_windowResizeDeadline == 0 || nowMs <= m_windowResizeDeadline) return false;
    const MainState state = m_client.GetMainStates().GetMainState();
    if (!(state < STATE_TITLESCREEN_LOGIN_ERROR || state == STATE_LOGIN || state == STATE_GAME)) return false;
    if (!m_savedSizeReached) ++m_savedSizeAsks;
    OnWindowModeChanged();
    return true;
}

void WindowLayout::OnWindowModeChanged() {
    m_windowResizeDeadline = 0;
    const WindowSettings window = ReadWindowSettings(m_client.GetComputerSettings().GetDeviceOptions());
    // Binding the options asks first; each settled resize short of the
    // saved size asks again.
    if (!m_savedSizeReached && m_savedSizeAsks == 0 && m_client.GetComputerSettings().GetDeviceOptions() != nullptr)
        m_savedSizeAsks = 1;
    m_resizableLayout = window.mode == CLIENT_WINDOW_MODE_RESIZABLE || m_client.GetSettings().IsMobileClientType();
    if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore()) {
        // Full screen (or about to be), the window keeps the screen's size;
        // the windowed size is the one it comes back to.
        const bool fullScreen = IsFullScreen();
        if (!m_client.GetSettings().IsMobileClientType() && !fullScreen) core->SetClientSize(window.width, window.height);
        core->SetResizable(!fullScreen);
    }
    if (m_resizableLayout) {
        const math::Rect<int> top = m_client.GetTopSize();
        m_client.SetDesiredCanvasSize(std::min(MAX_CANVAS_WIDTH, top.width), std::min(MAX_CANVAS_HEIGHT, top.height));
    } else {
        float zoom = 1.0f;
        if (graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit())
            zoom = std::max(1.0f, toolkit->GetScreen().GetZoomValue());
        TVK_ASSERT_MSG(m_client.GetMinimumCanvasWidth() >= javapal::RadiZeved::MIN_FIXED_WIDTH,
                       "The fixed canvas width should never be smaller than %i, it is currently set to: %i",
                       javapal::RadiZeved::MIN_FIXED_WIDTH, m_client.GetMinimumCanvasWidth());
        m_client.SetDesiredCanvasSize(
            static_cast<int>(std::lround(static_cast<float>(m_client.GetMinimumCanvasWidth()) * zoom)),
            static_cast<int>(std::lround(zoom * static_cast<float>(javapal::RadiZeved::MIN_FIXED_HEIGHT))));
    }
    const MainState state = m_client.GetMainStates().GetMainState();
    if (state >= STATE_MAP_BUILD && state != STATE_ERROR) SendWindowMode();
}

bool WindowLayout::SendWindowMode() {
    ClientMessageSink* const sink = m_client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return false;
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(shared::ClientProt::WINDOW_STATUS, sink->GetOutgoingEncryption());
    message.p.p1(ReadWindowSettings(m_client.GetComputerSettings().GetDeviceOptions()).mode);
    message.p.p2(javapal::RadiZeved::GetCanvasWidth());
    message.p.p2(javapal::RadiZeved::GetCanvasHeight());
    sink->SendClientMessage(std::move(message));
    return true;
}

// The setters go through the device options, whose handlers apply them.
void WindowLayout::SetWindowMode(int32_t mode) {
    if (option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions())
        options->SetWindowMode(static_cast<ClientWindowMode>(mode));
}

void WindowLayout::SetWindowWidth(int32_t width, bool notify) {
    if (option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions())
        options->SetWindowWidth(width, notify);
}

void WindowLayout::SetWindowHeight(int32_t height, bool notify) {
    if (option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions())
        options->SetWindowHeight(height, notify);
}

void WindowLayout::SetWindowTopmost(bool topmost) {
    if (option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions())
        options->SetWindowTopmost(topmost);
}

void WindowLayout::OnWindowTopmostChanged() {
    if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore())
        core->SetWindowTopmost(ReadWindowSettings(m_client.GetComputerSettings().GetDeviceOptions()).topmost);
}

void WindowLayout::SetUIQuality(ScaledUIQuality quality) {
    if (option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions())
        options->SetUIQuality(quality);
}

void WindowLayout::OnScaledUIQualityChanged() {
    if (graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit())
        toolkit->SetScaledUIQuality(ReadWindowSettings(m_client.GetComputerSettings().GetDeviceOptions()).quality);
}

void Client::CheckResize() {
    m_windowLayout.ProcessSideBarRequests();
    RadiZeved::CheckResize();
}

void Client::QuickResize() {
    // The window may not be made smaller than the canvas the frame needs.
    // Asked at every resize, a maximise's and a restore's among them: the
    // window passes only a change on to the manager.
    if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore())
        core->SetMinClientSize(GetMinimumCanvasWidth(), GetMinimumCanvasHeight());
    RadiZeved::QuickResize();
}

}  // namespace tvk::quellmark
