#pragma once
// The window's layout as the logic thread keeps it: the side bars and their
// queued requests, whether the interface follows the window (the resizable
// layout), and the deadline the last resize set for applying the window
// mode. The window's settings themselves (mode, size, topmost, interface
// quality, the bars' width) are device options; their setters here go
// through the options, whose change handlers apply them.
#include <cstdint>

#include "quellclient/sidebars/side_bars.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/quellrendercore/scaled_ui_quality.h"

namespace tvk::quellmark {

class Client;

class WindowLayout {
public:
    explicit WindowLayout(Client& client) : m_client(client) {}
    WindowLayout(const WindowLayout&) = delete;
    WindowLayout& operator=(const WindowLayout&) = delete;

    // ---- Side bars ----
    // Queued for the next frame; a full queue is refused in the chat.
    void RequestOpenPopoutSideBar(sidebars::SideBarData data);
    void RequestClosePopoutSideBar(int32_t id);
    // Carries out the queued side-bar requests against the window as the
    // render thread last reported it, with its pending changes folded in.
    void ProcessSideBarRequests();
    // Closes every side bar at once (the title screen opening).
    void ClearSideBars();
    // Not when the window is maximized or (about to be) full screen, nor
    // before the render thread has reported a window.
    static bool ShouldExpandWindowForSideBars(const RenderState::WindowProperties& properties,
                                              const RenderState::WindowSetOptions& options);

    // ---- Display ratio ----
    // Scripts set it (never below 16:9); the layout keeps it for the view.
    static constexpr float MIN_DISPLAY_RATIO = 1.77778f;
    float GetDisplayRatio() const { return m_displayRatio; }
    void SetDisplayRatio(float ratio) { m_displayRatio = ratio; }

    // ---- Window mode ----
    // The frame's new size: the mode is applied once resizes settle, and
    // the size is stored once the window has reached the saved one.
    bool NotifyResize();
    // The canvas size for the window mode (the resizable layout follows the
    // window, up to 7680 x 2160; a fixed layout is the minimum width by 503
    // times the screen's zoom), reported to the server once connected.
    void OnWindowModeChanged();
    // Message 90: the window mode, then the canvas width and height.
    bool SendWindowMode();
    // The redraw's call: the mode change once the resize deadline has passed,
    // in main states below 11, 20 and 30. True when it was applied. Notes
    // first whether the window holds the saved size (as much of it as its
    // screen holds).
    bool ApplyWindowModeWhenDue(int64_t nowMs);
    // Store the option and run its change handler, as the option store does.
    void SetWindowMode(int32_t mode);
    void SetWindowTopmost(bool topmost);
    // With notify the window mode is applied again (the size options'
    // handler); a size the frame reports is recorded without it.
    void SetWindowWidth(int32_t width, bool notify);
    void SetWindowHeight(int32_t height, bool notify);
    void OnWindowTopmostChanged();
    // The interface quality option (always notifying) and its handler, which
    // gives it to the pixel toolkit.
    void SetUIQuality(ScaledUIQuality quality);
    void OnScaledUIQualityChanged();

    sidebars::SideBars& GetSideBars() { return m_sideBars; }
    int64_t GetWindowResizeDeadline() const { return m_windowResizeDeadline; }
    bool IsResizableLayout() const { return m_resizableLayout; }

private:
    // Whether the window is full screen or asked to be.
    bool IsFullScreen() const;
    // The size to store as the saved one for the frame's: the frame's,
    // but where the work area cut it short of the saved size, the saved
    // side (kept for a larger screen). True when that is the saved size.
    bool HoldsSavedSize(int32_t& width, int32_t& height) const;
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;

    Client& m_client;
    sidebars::SideBars m_sideBars;
    int64_t m_windowResizeDeadline = 0;
    bool m_resizableLayout = true;
    // The window opens at its first size and is then asked for the saved
    // one (cut to the screen by the window). Until it has that size (or has been asked a few times), its
    // resizes are not stored as the saved size: the opening size, arriving
    // late, would otherwise replace what the last run saved.
    bool m_savedSizeReached = false;
    int m_savedSizeAsks = 0;
    float m_displayRatio = MIN_DISPLAY_RATIO;
};

}  // namespace tvk::quellmark
