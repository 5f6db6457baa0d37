// The scripts' side-bar requests on the client object, and their outcome
// applied to the canvas, the window options and the window.
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/sidebars/logic_render_core.h"
#include "quellclient/sidebars/window_layout.h"

namespace tvk::quellmark {

namespace {

const RenderState* LogicRenderState() {
    QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore();
    return core != nullptr ? &core->GetLogicRenderState() : nullptr;
}

// The open bars' width is a device option (dropped without a store).
void SetSideBarsWidth(option::DeviceOptions* options, int32_t width) {
    if (options != nullptr) options->SetSideBarsWidth(width);
}

}  // namespace

void WindowLayout::RequestOpenPopoutSideBar(sidebars::SideBarData data) {
    std::string refusal;
    if (!m_sideBars.RequestOpen(data, refusal)) m_client.AddChat(refusal);
}

void WindowLayout::RequestClosePopoutSideBar(int32_t id) {
    std::string refusal;
    if (!m_sideBars.RequestClose(id, refusal)) m_client.AddChat(refusal);
}

bool WindowLayout::ShouldExpandWindowForSideBars(const RenderState::WindowProperties& properties,
                                                 const RenderState::WindowSetOptions& options) {
    // Before the render thread has reported a window there is none to grow.
    if (properties.IsEmpty()) return false;
    if (properties.GetIsMaximized()) return false;
    return !properties.GetIsFullScreen(options);
}

void WindowLayout::ProcessSideBarRequests() {
    if (!m_sideBars.HasRequests()) return;
    sidebars::SideBarWindow window;
    if (const RenderState* state = LogicRenderState()) {
        const RenderState::WindowProperties& properties = state->m_windowProperties;
        const RenderState::WindowSetOptions& options = state->m_windowSetOptions;
        window.expand = ShouldExpandWindowForSideBars(properties, options);
        window.frame = properties.GetWindowFrame(options);
        window.clientWidth = properties.GetClientRect(options).width;
        window.rightMost = properties.GetRightMostScreenPointForWindowExpansion(options);
    }
    const sidebars::SideBarOutcome outcome = m_sideBars.ProcessRequests(window, m_client.GetMinimumCanvasWidth(),
                                                                        m_client.GetSettings().IsMobileClientType());
    for (const sidebars::SideBarOutcome::Refusal& refusal : outcome.refusals) {
        if (refusal.shown) m_client.AddChat(refusal.text);
    }
    if (outcome.minimumCanvasWidth)
        m_client.SetMinimumCanvasSize(*outcome.minimumCanvasWidth, m_client.GetMinimumCanvasHeight());
    if (outcome.windowPosition) {
        // A position is only asked for when the window may grow, which needs
        // the render core's window state.
        if (QuellRenderCore_LogicThread_Common* core = sidebars::GetLogicRenderCore())
            core->SetWindowPos(outcome.windowPosition->x, outcome.windowPosition->y);
    }
    // A new window width applies the mode through its option's handler.
    if (outcome.windowWidth)
        SetWindowWidth(*outcome.windowWidth, true);
    else if (outcome.applyWindowMode)
        OnWindowModeChanged();
    SetSideBarsWidth(m_client.GetComputerSettings().GetDeviceOptions(), outcome.sideBarsWidth);
}

void WindowLayout::ClearSideBars() {
    bool expand = false;
    if (const RenderState* state = LogicRenderState())
        expand = ShouldExpandWindowForSideBars(state->m_windowProperties, state->m_windowSetOptions);
    const option::DeviceOptions* options = m_client.GetComputerSettings().GetDeviceOptions();
    const int32_t sideBarsWidth = options != nullptr ? options->GetSideBarsWidth() : 0;
    const sidebars::SideBarOutcome outcome = m_sideBars.Clear(
        expand, options != nullptr ? options->GetWindowWidth() : 800, m_client.GetMinimumCanvasWidth(), sideBarsWidth);
    if (outcome.windowWidth) SetWindowWidth(*outcome.windowWidth, true);
    // Without bars there is nothing to give back (at start-up the game shell
    // has no minimum canvas yet).
    if (outcome.minimumCanvasWidth && sideBarsWidth != 0)
        m_client.SetMinimumCanvasSize(*outcome.minimumCanvasWidth, m_client.GetMinimumCanvasHeight());
    SetSideBarsWidth(m_client.GetComputerSettings().GetDeviceOptions(), outcome.sideBarsWidth);
}

}  // namespace tvk::quellmark
