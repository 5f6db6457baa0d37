// What applies each device option once the client is set up, and what an
// option follows. The client's handlers ignore the value they are passed
// and read the options instead.
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/sidebars/logic_render_core.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::option {

void DeviceOptions::BindHandlers() {
    Client* client = Client::Instance();
    if (client != nullptr) {
        const auto windowMode = [client](const auto&) { client->GetWindowLayout().OnWindowModeChanged(); };
        m_windowMode.Bind(windowMode);
        m_windowWidth.Bind(windowMode);
        m_windowHeight.Bind(windowMode);
        m_uiQuality.Bind([client](const ScaledUIQuality&) { client->GetWindowLayout().OnScaledUIQualityChanged(); });
        m_fpsLimit.Bind([client](const int32_t& fps) { client->SetFrameRate(fps); });
        m_brightness.Bind([this, client](const int32_t&) { client->GetDeviceFeedback().OnBrightnessChanged(GetGamma()); });
        m_windowTopmost.Bind([client](const bool&) { client->GetWindowLayout().OnWindowTopmostChanged(); });
        m_masterVolume.Bind([client](const int32_t&) { client->GetSoundSystem().OnMidiVolumeChanged(); });
    }
    m_drawDistance.Bind([](const int32_t& distance) { dash3d::world::SetDrawDistance(distance); });
    m_muteTitleScreen.Bind([](const bool&) {
        if (TitleScreen::IsOpen()) TitleScreen::OnMuteTitleScreenChanged();
    });
    m_titleVolume.Bind([](const int32_t&) {
        if (TitleScreen::IsOpen()) TitleScreen::OnMidiVolumeChanged();
    });
    m_fullscreen.Bind([this](const bool& fullScreen) {
        if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore()) {
            core->SetFullScreen(fullScreen);
            // The request counts from the moment it is made: a window that
            // stays as it was (a manager that takes no window full screen)
            // may say so before the next tick reads it, and is followed.
            m_windowFullScreenSeen = true;
            m_windowFullScreen = fullScreen;
        }
        if (TitleScreen::IsOpen()) TitleScreen::OnFullscreenChanged();
    });
    m_antiAliasingSampleLevel.Bind([](const int32_t& level) {
        if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore())
            core->SetAntialiasingSampleLevel(level);
    });
    ForEachOption([](IOption& option) { option.TriggerValueChangedHandler(); });
}

void DeviceOptions::FollowWindowFullScreen() {
    QuellRenderCore_LogicThread_Common* core = m_isStartup ? nullptr : sidebars::GetLogicRenderCore();
    if (core == nullptr) return;
    // As the render core last had the window, with the requests not yet
    // carried out: the option's own request counts from the moment it is
    // made, so only a change it did not ask for (the full-screen key, the
    // manager's own key or a pager's ask) is taken over.
    const RenderState& state = core->GetLogicRenderState();
    const bool fullScreen = state.m_windowProperties.GetIsFullScreen(state.m_windowSetOptions);
    const bool changed = m_windowFullScreenSeen && m_windowFullScreen != fullScreen;
    m_windowFullScreenSeen = true;
    m_windowFullScreen = fullScreen;
    if (changed && GetFullscreen() != fullScreen) m_fullscreen.SetValue(fullScreen, true);
}

}  // namespace tvk::quellmark::option
