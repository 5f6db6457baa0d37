#pragma once
// The application's single top-level window: title, minimum size, a saved
// position that survives between runs, size and move tracking, full screen
// and focus. The native window belongs to the window thread (see
// window_thread.h): every native call runs there, the rest of the program
// talks to the window from the app thread, which sees size and move changes
// once per frame in Update.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "bytepacking/packet.h"
#include "hal/menu/menu_item.h"
#include "hal/window/window_corner.h"
#include "hal/window/window_frame.h"
#include "hal/window/window_geometry.h"
#include "hal/window/window_owner.h"
#include "math/geometry/point.h"
#include "math/geometry/rect.h"
#include "tvl/functional/event_listeners.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

struct SDL_Window;
union SDL_Event;

namespace tvk {

class OpenGLView;
class SystemInitParams;

struct WindowInitParams {
    uint32_t width = 0;
    uint32_t height = 0;
    std::string title;  // empty: "VyrApp"
    int32_t minClientWidth = -1;  // -1: no minimum
    int32_t minClientHeight = -1;
    Packet savedPosition;  // 16 bytes from an earlier run, or empty
    // Copied with the record from the start-up parameters; not read here.
    bool systemFlag = true;
    uint64_t systemValue = 0;
};

class Window {
public:
    using SizeChangedHandler = std::function<bool(float, float)>;
    using WindowClosedHandler = std::function<bool()>;
    using SavePositionHook = std::function<void(const Window*)>;

    // Builds the native window on the window thread and returns once it is on
    // screen. The owner's SaveWindowPosition(const Window*), when it has one,
    // is called from SaveWindowPosition.
    template <class App>
    Window(App* app, const SystemInitParams& systemParams, const WindowInitParams& params)
        : Window(static_cast<WindowOwner*>(app), MakeSaveHook(app), systemParams, params) {}
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void RegisterSizeChangedHandler(SizeChangedHandler* handler) { m_sizeChangedListeners.Register(handler); }
    void UnregisterSizeChangedHandler(SizeChangedHandler* handler) { m_sizeChangedListeners.Unregister(handler); }
    void RegisterWindowClosedHandler(WindowClosedHandler* handler) { m_windowClosedListeners.Register(handler); }
    void UnregisterWindowCloseddHandler(WindowClosedHandler* handler) { m_windowClosedListeners.Unregister(handler); }

    // App thread. Sizes are client (content) sizes in points.
    void SetSize(float w, float h);
    void SetMinClientSize(int w, int h);
    float GetWidth() const { return m_width.load(); }
    float GetHeight() const { return m_height.load(); }
    int GetClientWidth() const { return m_clientWidth.load(); }
    int GetClientHeight() const { return m_clientHeight.load(); }
    // The largest content the work area of the window's screen holds, its
    // decoration counted (as last read): a size asked past it is cut to it.
    math::Point<int> GetLargestClientSize() const {
        const SizePair largest = m_largestContent.load();
        return {largest.x, largest.y};
    }
    // (x, y) is the frame's top-left corner, y downwards from the top of the
    // first display.
    void SetPosition(int x, int y);
    math::Rect<int> GetWindowFrame() const;
    math::Point<int> GetCentrePoint() const;
    void GetMonitors(fixed_vector<math::Rect<int>, 12>& monitors) const;
    void GetMonitorResolution(unsigned& w, unsigned& h) const;
    NativeScreen GetCurrentScreen() const;
    NativeScreen GetMenuScreen() const;
    math::Rect<int> GetScrolledRect() const;
    void OnScroll() {}
    math::Rect<unsigned> GetSafeAreaInsets() const;
    math::Rect<unsigned> GetSafeAreaInsetsImpl() const { return math::Rect<unsigned>(0, 0, 0, 0); }
    void OnUpdateSafeArea();

    bool IsFullScreen() const { return m_fullScreen.load(); }
    bool WasFullScreenInPreviousSession() const { return m_fullScreen.load(); }
    bool IsMaximized() const { return m_maximised.load(); }
    bool IsLiveResizing() const { return m_liveResizing.load(); }
    bool IsFixedModeEnabled() const;
    int GetWindowMode() const;
    bool SupportsFullScreen() const { return false; }
    bool SupportsFixedScreen() const { return true; }
    bool IsResizable() const { return m_resizable; }

    SDL_Window* GetNativeWindow() const { return m_native; }
    const WindowInitParams& GetWindowInitParams() const { return m_params; }
    const shared_ptr<OpenGLView>& GetView() const { return m_view; }
    MenuItem& GetRootMenuItem() { return m_rootMenu; }

    bool SetFullScreen(bool on);
    void SetTopmost(bool topmost);
    void SetResizable(bool resizable);
    void SetWindowTitle(const char* title);
    void SetFocusWindow();
    void SetFocusGame() { SetFocusWindow(); }
    void SetForeground();
    void Show(bool) {}
    void SetView(const shared_ptr<OpenGLView>& view);
    void SetNativeApplication(void* app) { m_nativeApplication = app; }
    void MenuSetup();
    void SetSafeAreaCallback(std::function<void()> callback) { m_safeAreaCallback = std::move(callback); }

    // App thread, once per frame: reports a size or move seen since the last
    // frame to the size listeners (the window's own, which asks the server
    // for what SetSize is given, is not told), then saves the position;
    // saves it too when only the place to save has changed (a put-back
    // landed, which the video library tells as no move).
    // Pumps the native events first when the app thread is the window thread.
    void Update();
    void SaveWindowPosition();
    // The content rectangle as four big-endian 32-bit values: x, y, width,
    // height (bottom-left origin, points).
    void GetWindowSavePositionData(Packet& packet) const;

    // Window thread: the native notifications.
    void OnSize();
    void OnMove();
    // The frame the manager holds the window in moved or changed, which
    // the window is not always told of: its place is read again, and told
    // as a move when it changed.
    void OnFrameMoved();
    // A close request: the app thread asks the closed listeners and the
    // window closes (is hidden) when none of them objects. Never waits.
    void OnClose();
    void OnFocus(bool focused);
    void SetLiveResizing(bool resizing) { m_liveResizing.store(resizing); }
    void SetIsFullScreenFlag(bool fullScreen);
    void RestoreWindow();
    void UpdateRestoreRect();
    void OnMenuItemSelected(unsigned commandId);
    // Window thread: one native event addressed to this window.
    void HandleNativeEvent(const SDL_Event& event);
    // Window thread: one event of the window system's own (SDL_SYSWMEVENT),
    // addressed to any window.
    void HandleSystemEvent(const SDL_Event& event);
    // Window thread, at every pump: the placement's answers and waits.
    void AdvancePlacement();
    // Window thread: whether its placement still waits for the manager (a
    // move asked and not yet answered, a new manager's frame settling).
    bool IsPlacing() const { return m_placement.IsPlacing(); }
    // Window thread: whether a put-back after another manager's takeover is
    // under way: the record is then the put-back's target, not where the
    // content stands.
    bool IsPuttingBack() const { return m_placement.IsPuttingBack(); }

    // App thread: the closed listeners in registration order; true (close)
    // when none of them returns true.
    bool AskWindowClosedListeners();
    // Whether the native window is shown (false once closed).
    bool IsOpen() const { return m_open.load(); }

private:
    Window(WindowOwner* app, SavePositionHook saveHook, const SystemInitParams& systemParams,
           const WindowInitParams& params);

    template <class App>
    static SavePositionHook MakeSaveHook(App* app) {
        if constexpr (requires(const Window* w) { app->SaveWindowPosition(w); }) {
            return [app](const Window* w) { app->SaveWindowPosition(w); };
        } else {
            return {};
        }
    }

    void Create();
    void Destroy();
    void RefreshScreens();
    // The work area (y upwards) of the screen that holds most of content.
    math::Rect<double> WorkAreaOf(const math::Rect<double>& content) const;
    // The geometry as the server has it (the size from window_size.h, the
    // place from window_corner.h). `windowed`: the window stands windowed,
    // whatever its size.
    void ReadNativeGeometry(bool windowed = false);
    // Under the geometry lock: whether a content of w x h read now stands
    // windowed, as far as the window knows (neither it nor its manager
    // holding it full screen, and not of a screen's size: a manager's
    // full-screen geometry may be read before its state says so).
    bool StandsWindowed(int w, int h, uint32_t flags) const;
    // Under the geometry lock: a windowed reading of the content (its
    // place where a placement under way takes it) and its borders, kept
    // as the content's windowed rectangle unless it is a step of the
    // manager's own (`surely`: it is the window's).
    void KeepWindowed(const math::Rect<double>& content, const window::Borders& borders, bool surely);
    // Window thread: the geometry read again when the place the
    // placement keeps the window at changed across `step` (a takeover
    // begun, a put-back asked, landed or given up).
    template <class Step>
    void FollowPlacement(Step&& step);
    // Window thread: the frame to give back once full screen is left, and
    // to save meanwhile: the content as it stood windowed.
    void HoldRestoreRect();
    // The content's size read last becomes the size the program works with.
    void StoreClientSize();
    void LoseInputFocus();
    bool OwnSizeHandler(float w, float h);
    // Window thread: the decoration around the content (the placement's
    // reading once it has one, else the video library's).
    window::Borders DecorationBorders() const;
    math::Rect<double> FirstDisplay() const;
    void ApplyMinimumSize(int32_t minWidth, int32_t minHeight);
    // Window thread: whether the manager holds the window maximised or full
    // screen (a minimum is then held back).
    bool IsHeldMaximised() const;
    void Raise();
    // Window thread: into full screen (the manager's, the window's own
    // where no manager holds the screen) or out of it; under a manager that
    // takes no window full screen (twm) the window stays windowed, its
    // flag saying so.
    void ApplyFullScreen(bool on);
    // Window thread, no manager holding the screen: the window covers the
    // screen that holds most of it (own_full_screen.h). False when it
    // could not.
    bool CoverItsScreen();
    // Window thread: a manager taking over the window while it covers its
    // screen itself holds it full screen from its state, or, one that takes
    // no window full screen (twm), has it give back its windowed rectangle.
    void FollowTakeoverOfOwnFullScreen(const SDL_Event& event);
    // Window thread: the rectangle held to give back at a leave (native),
    // brought inside its work area as the start brings a window; the hold
    // ends. False with none held.
    bool TakeRestoreRect(math::Rect<double>& native);
    // Window thread: the held rectangle given back after the window's own
    // full screen.
    void RestoreFromItsOwnFullScreen();
    // Window thread: the manager's own change of its full screen (its key,
    // a pager's or a task bar's ask), which the window's state follows.
    void FollowManagersFullScreen(bool on);

    EventListeners<SizeChangedHandler> m_sizeChangedListeners;
    EventListeners<WindowClosedHandler> m_windowClosedListeners;
    shared_ptr<OpenGLView> m_view;
    std::atomic<float> m_width{0.0f};
    std::atomic<float> m_height{0.0f};
    std::atomic<int32_t> m_clientWidth{0};
    std::atomic<int32_t> m_clientHeight{0};
    // Written by the window thread, read whole by the render thread. The pair
    // is aligned to its size: an atomic of a 4-aligned pair of ints is a
    // plain 8-byte load under one compiler and a call into libatomic, which
    // nothing links, under another.
    struct alignas(8) SizePair {
        int32_t x;
        int32_t y;
    };
    static_assert(sizeof(SizePair) == alignof(SizePair), "a lock-free atomic is aligned to its size");
    std::atomic<SizePair> m_largestContent{SizePair{0, 0}};
    bool m_resizable = true;
    WindowOwner* m_app = nullptr;
    SavePositionHook m_saveHook;
    void* m_nativeApplication = nullptr;
    std::atomic<bool> m_fullScreen{false};
    bool m_created = false;
    WindowInitParams m_params;
    MenuItem m_rootMenu;
    bool m_menuEnabled = true;
    std::function<void()> m_safeAreaCallback;
    std::atomic<bool> m_dirty{false};
    bool m_safeAreaValid = false;
    math::Rect<unsigned> m_safeAreaInsets{0, 0, 0, 0};
    SizeChangedHandler m_ownSizeHandler;

    SDL_Window* m_native = nullptr;
    uint32_t m_nativeId = 0;
    std::atomic<bool> m_maximised{false};
    std::atomic<bool> m_liveResizing{false};
    std::atomic<bool> m_open{false};
    // Window thread: the minimum last set, and the one last asked of the manager.
    math::Point<int> m_minimumWanted{0, 0};
    math::Point<int> m_minimumAsked{0, 0};
    // Window thread: the content's place under the manager, kept after the show.
    window::ContentPlacement m_placement;
    // Window thread: the manager's frame, whose moves the window reads.
    window::FrameWatch m_frameWatch;

    // Written on the window thread, read anywhere.
    mutable std::mutex m_geometryMutex;
    math::Rect<double> m_cachedFrame;
    math::Rect<double> m_cachedContent;
    // The content's rectangle the record saves: where it stands, or where
    // the placement is taking it (a takeover's put-back under way: not the
    // corner the manager that ended gave it back at). Set on the window
    // thread at each reading; m_recordMoved once it has changed since the
    // app thread last saved.
    math::Rect<double> m_recordContent;
    std::atomic<bool> m_recordMoved{false};
    // The frame before full screen and its borders then; held while the
    // window is full screen, whoever entered it (the saved record is then
    // the content inside it).
    math::Rect<double> m_restoreFrame;
    window::Borders m_restoreBorders;
    bool m_restoreHeld = false;
    // The content as last read while the window stood windowed, with its
    // borders then: what a full screen gives back. By the time the
    // manager's state says full screen, the window may have read the full
    // screen's geometry already.
    math::Rect<double> m_windowedContent;
    window::Borders m_windowedBorders;
    bool m_hasWindowed = false;
    // Window thread: whether the manager held the window full screen at its
    // last change of the window's state.
    bool m_managerFullScreen = false;
    // Window thread: the window covers its screen itself, no manager
    // holding the screen (CoverItsScreen). Ends at its leave, or once a
    // manager takes the window over.
    bool m_ownFullScreen = false;
    // Window thread: a manager that takes windows full screen took the
    // window over while it covered its screen itself, and holds it full
    // screen from its state. The window stood windowed at the rectangle it
    // kept: a maximised state the manager added on the way (kwin's, to a
    // window it manages at its screen's size) is the manager's, and the
    // leave asks it away too. Ends at the leave of that full screen (the
    // window's or the manager's), or at the window's next enter.
    bool m_takenOverFromItsOwn = false;
    fixed_vector<NativeScreen, 12> m_screens;
    math::Rect<double> m_firstDisplay;  // native coordinates
    window::Borders m_borders;
    int m_screenOfWindow = 0;

    // Lets work queued for later see whether the window still exists.
    shared_ptr<Window*> m_alive;
};

}  // namespace tvk
