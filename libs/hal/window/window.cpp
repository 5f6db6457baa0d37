#include "hal/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/input/input_state.h"
#include "hal/thread/this_thread.h"
#include "hal/window/display_connection.h"
#include "hal/window/opengl_view.h"
#include "hal/window/own_full_screen.h"
#include "hal/window/window_corner.h"
#include "hal/window/window_frame.h"
#include "hal/window/window_requests.h"
#include "hal/window/window_size.h"
#include "hal/window/window_thread.h"
#include "logger/logger.h"

namespace tvk {

namespace {
constexpr const char* DEFAULT_TITLE = "VyrApp";
}

Window::Window(WindowOwner* app, SavePositionHook saveHook, const SystemInitParams&, const WindowInitParams& params)
    : m_app(app), m_saveHook(std::move(saveHook)), m_params(params), m_alive(make_shared<Window*>(this)) {
    m_width.store(float(params.width));
    m_height.store(float(params.height));
    if (!window_thread::IsInitialised()) {
        // No window thread yet: the constructing thread takes the role.
        window_thread::Init();
    }
    window_thread::DispatchSync([this] { Create(); });
}

Window::~Window() {
    // Work queued for the window thread may still refer to this window: it
    // runs before the teardown, which is queued behind it.
    if (window_thread::IsWindowThread()) window_thread::RunPendingTasks();
    window_thread::DispatchSync([this] { Destroy(); });
    m_alive.reset();
}

void Window::Create() {
    RefreshScreens();
    math::Rect<double> content;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        content = window::InitialContentRect(m_params.savedPosition, m_params.width, m_params.height,
                                             m_params.minClientWidth, m_params.minClientHeight, m_screens.data(),
                                             m_screens.size(), m_borders);
    }
    // A place saved on another screen (a larger one, a resolution since
    // lowered) would open the window partly or wholly off this one, and
    // without a manager nothing brings it back: the content is opened inside
    // the work area of its screen, moved only as far as it must. The
    // decoration a manager adds is counted once it is known, after the show.
    content = window::FitContentInArea(content, m_borders, WorkAreaOf(content), m_params.minClientWidth,
                                       m_params.minClientHeight);
    const math::Rect<double> native = window::FromBottomLeft(content, m_firstDisplay);
    const char* title = m_params.title.empty() ? DEFAULT_TITLE : m_params.title.c_str();
    // The video system's display may have gone since it was last spoken to;
    // the loss has then been said, and there is no window to make.
    if (display_connection::CheckNow()) return;
    // Another client of the display may destroy the window from the moment
    // the server makes it, while the video system still sets it up; it is
    // made hidden and shown once watched.
    display_connection::BeginWindowCreation();
    m_native = SDL_CreateWindow(title, int(native.x), int(native.y), std::max(1, int(native.width)),
                                std::max(1, int(native.height)),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (m_native == nullptr) {
        display_connection::WatchWindowDestruction(nullptr, nullptr);
        if (!display_connection::IsDisplayLost()) LOG_ERROR("Failed to create the window: %s", SDL_GetError());
        return;
    }
    m_nativeId = SDL_GetWindowID(m_native);
    window_thread::RegisterWindow(m_nativeId, this);
    display_connection::Watch(m_native);
    // Destroyed by another client of the display, the window is closed as a
    // close request closes it; nothing can be drawn on it any more.
    display_connection::WatchWindowDestruction(m_native, [this] { OnClose(); });
    // The minimum is a hint the manager reads as it maps the window: given
    // before the show, it asks for no move of the video library's own after
    // the window has been placed (one to where the library last believed
    // the window was, which fluxbox, answering late, left it at).
    if (m_params.minClientWidth != -1 && m_params.minClientHeight != -1) {
        ApplyMinimumSize(m_params.minClientWidth, m_params.minClientHeight);
    }
    // Already destroyed, there is nothing to show: the close follows.
    if (!display_connection::IsWindowDestroyed()) {
        display_connection::ShowWindow(m_native);
    }
    // A manager that frames the window puts the frame where the content was
    // asked for: the content is brought back there, its decoration inside
    // the screen. The start does not wait for the manager's answer.
    m_placement.Start(m_native, window::PointI(int(native.x), int(native.y)));
    m_frameWatch.Follow(m_native);
    m_open.store(true);
    // The size the manager gave, not the one asked: the client works with it
    // from its first frame on.
    ReadNativeGeometry();
    StoreClientSize();
    SetFocusWindow();
    m_created = true;
    m_ownSizeHandler = [this](float w, float h) { return OwnSizeHandler(w, h); };
    m_sizeChangedListeners.Register(&m_ownSizeHandler);
}

void Window::Destroy() {
    if (m_native == nullptr) return;
    window_thread::UnregisterWindow(m_nativeId);
    display_connection::UnwatchWindowDestruction(m_native);
    // A window of a lost display is left to the process's end.
    if (!display_connection::IsDisplayLost()) {
        display_connection::HideWindow(m_native);
        SDL_DestroyWindow(m_native);
    }
    m_native = nullptr;
    m_open.store(false);
}

math::Rect<double> Window::WorkAreaOf(const math::Rect<double>& content) const {
    math::Rect<double> firstDisplay;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        firstDisplay = m_firstDisplay;
    }
    const math::Rect<double> native = window::FromBottomLeft(content, firstDisplay);
    const math::Rect<int> area = window::NativeWorkAreaOf(window::PointI(int(native.x), int(native.y)),
                                                          window::PointI(int(native.width), int(native.height)));
    return window::ToBottomLeft(math::Rect<double>(area.x, area.y, area.width, area.height), firstDisplay);
}

void Window::RefreshScreens() {
    const int count = SDL_GetNumVideoDisplays();
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_screens.clear();
    SDL_Rect first{0, 0, 0, 0};
    if (count > 0) SDL_GetDisplayBounds(0, &first);
    m_firstDisplay = math::Rect<double>(first.x, first.y, first.w, first.h);
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        NativeScreen screen;
        screen.index = i;
        screen.frame = window::ToBottomLeft(math::Rect<double>(bounds.x, bounds.y, bounds.w, bounds.h), m_firstDisplay);
        m_screens.push_back(screen);
    }
}

void Window::ReadNativeGeometry(bool windowed) {
    if (m_native == nullptr) return;
    // The place as the server has it now, not the one the video library
    // computed through the window's parent as it stood at the last notice
    // (a new frame since moved, which told the window nothing).
    const window::PointI corner = window::ReadServerCorner(m_native);
    const int x = corner.x, y = corner.y;
    const window::ServerSize size = window::ReadServerSize(m_native);
    // Whether the window was told of this place: the library's reading of
    // its notices (the border's outer corner, where the window has an X
    // border of its own) says so. A place it was not told of, its frame
    // moved with no notice to it, is where it stands, but no windowed
    // place to give back after a full screen: it may be a step of the
    // manager's own change of its state (fluxbox moves its frame to the
    // screen's corner before it makes the window full screen and says so).
    int toldX = 0, toldY = 0;
    SDL_GetWindowPosition(m_native, &toldX, &toldY);
    const bool told = toldX + size.border == x && toldY + size.border == y;
    const int w = size.width, h = size.height;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_native, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int display = SDL_GetWindowDisplayIndex(m_native);
    const uint32_t flags = SDL_GetWindowFlags(m_native);
    const window::Borders decoration = m_placement.KnowsDecoration()
                                           ? m_placement.Decoration()
                                           : window::Borders{double(left), double(top), double(right), double(bottom)};
    const math::Rect<int> area = window::NativeWorkAreaOf(window::PointI(x, y), window::PointI(w, h));
    const math::Point<int> largest = window::LargestContentIn(area.width, area.height, decoration);
    m_largestContent.store(SizePair{largest.x, largest.y});
    // Windowed, the content stands where a placement under way is taking
    // it, not where the manager has it meanwhile: kwin shows its frame
    // before it has sized and placed it, the content a title lower than
    // asked, and a move asked may not be answered yet. A full screen
    // entered then gives back the place the start asked for.
    window::PointI aimed(x, y);
    const bool placing = m_placement.Aims(aimed);
    // Through another manager's takeover the record is of the place the
    // content is being put back to: a close in the middle of it saves that,
    // not the corner the manager that ended gave the window back at.
    window::PointI kept(x, y);
    m_placement.Keeps(kept);
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    m_borders = window::Borders{double(left), double(top), double(right), double(bottom)};
    m_cachedContent = window::ToBottomLeft(math::Rect<double>(x, y, w, h), m_firstDisplay);
    const math::Rect<double> record = window::ToBottomLeft(math::Rect<double>(kept.x, kept.y, w, h), m_firstDisplay);
    if (record.x != m_recordContent.x || record.y != m_recordContent.y || record.width != m_recordContent.width ||
        record.height != m_recordContent.height) {
        m_recordContent = record;
        m_recordMoved.store(true);
    }
    m_cachedFrame = window::FrameFromContent(m_cachedContent, m_borders);
    m_screenOfWindow = display >= 0 ? display : 0;
    m_maximised.store((flags & SDL_WINDOW_MAXIMIZED) != 0);
    if (windowed || ((told || placing) && StandsWindowed(w, h, flags))) {
        KeepWindowed(window::ToBottomLeft(math::Rect<double>(aimed.x, aimed.y, w, h), m_firstDisplay), m_borders,
                     windowed);
    }
}

void Window::KeepWindowed(const math::Rect<double>& content, const window::Borders& borders, bool surely) {
    if (m_hasWindowed && !surely) {
        const math::Rect<double>& kept = m_windowedContent;
        // The decoration is read as the manager publishes it, the place as
        // the library last heard of it: a new decoration may be read ahead
        // of the move that came with it, and nothing has moved yet. One
        // published at last (none before the manager framed the window) is
        // the one the content stands in.
        if (content.x == kept.x && content.y == kept.y && content.width == kept.width &&
            content.height == kept.height) {
            const window::Borders& was = m_windowedBorders;
            if (borders.left >= was.left && borders.top >= was.top && borders.right >= was.right &&
                borders.bottom >= was.bottom)
                m_windowedBorders = borders;
            return;
        }
        // Moved inside the frame it stood in, another decoration round it:
        // the manager changed the decoration around a content nobody moved,
        // as it begins a change of state (fluxbox takes its frame's border
        // away, then all of its decoration, before it tells the window its
        // full screen). It stands where it stood.
        const math::Rect<double> keptFrame = window::FrameFromContent(kept, m_windowedBorders);
        const bool otherDecoration = borders.left != m_windowedBorders.left || borders.top != m_windowedBorders.top ||
                                     borders.right != m_windowedBorders.right ||
                                     borders.bottom != m_windowedBorders.bottom;
        const bool insideItsFrame = content.x >= keptFrame.x && content.y >= keptFrame.y &&
                                    content.x + content.width <= keptFrame.x + keptFrame.width &&
                                    content.y + content.height <= keptFrame.y + keptFrame.height;
        if (otherDecoration && insideItsFrame)
            return;
    }
    m_windowedContent = content;
    m_windowedBorders = borders;
    m_hasWindowed = true;
}

bool Window::StandsWindowed(int w, int h, uint32_t flags) const {
    if ((flags & SDL_WINDOW_FULLSCREEN) != 0 || m_managerFullScreen || m_ownFullScreen) return false;
    for (const NativeScreen& screen : m_screens) {
        if (int(screen.frame.width) == w && int(screen.frame.height) == h) return false;
    }
    return true;
}

// --- size and position -------------------------------------------------------

void Window::SetSize(float w, float h) {
    m_width.store(w);
    m_height.store(h);
    m_params.width = static_cast<uint32_t>(std::lround(w));
    m_params.height = static_cast<uint32_t>(std::lround(h));
    m_sizeChangedListeners.CallListeners([w, h](SizeChangedHandler& fn) { return fn(w, h); });
}

void Window::SetMinClientSize(int w, int h) {
    m_params.minClientWidth = w;
    m_params.minClientHeight = h;
    window_thread::DispatchAsync([this, w, h] { ApplyMinimumSize(w, h); });
    const float width = m_width.load(), height = m_height.load();
    if (float(w) > width || float(h) > height) SetSize(std::max(width, float(w)), std::max(height, float(h)));
}

void Window::ApplyMinimumSize(int32_t minWidth, int32_t minHeight) {
    if (m_native == nullptr) return;
    // The native minimum stands in for clamping each proposed size: -1 (or
    // anything below one point) never raises.
    double w = 1.0, h = 1.0;
    window::ClampToMinimum(w, h, minWidth, minHeight);
    m_minimumWanted = math::Point<int>(std::max(1, int(w)), std::max(1, int(h)));
    // Asked again at every resize by its callers: the manager hears only a
    // change. Held maximised, the window asks it at the
    // first ask once restored (its callers ask at every resize, the
    // restore's among them): a change of the hints while maximised is a
    // restore to the maximised size under icewm, and asked at the restore's
    // own events, while the manager is still restoring, a walk by the frame
    // under fluxbox.
    if (m_minimumWanted == m_minimumAsked || IsHeldMaximised()) return;
    m_minimumAsked = m_minimumWanted;
    // The hint alone: a size or place sent with it would undo a resize the
    // manager is making meanwhile. A minimum above the size is asked for by
    // SetMinClientSize.
    window::SetMinimumSizeHint(m_native, m_minimumAsked.x, m_minimumAsked.y);
}

bool Window::IsHeldMaximised() const {
    return (SDL_GetWindowFlags(m_native) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0 ||
           window::IsHeldMaximised(m_native);
}

bool Window::OwnSizeHandler(float w, float h) {
    if (m_liveResizing.load()) return true;
    window_thread::DispatchAsync([this, w, h] {
        if (m_native == nullptr) return;
        const int tw = int(std::lround(w)), th = int(std::lround(h));
        // A request overtaken by a newer native size is stale: applying it
        // would fight the user's resize.
        if (int(std::lround(m_width.load())) != tw || int(std::lround(m_height.load())) != th) return;
        // Against the size last read from the server: the listeners told of
        // that size ask for nothing, so a newer size the server already
        // has (a resize from outside going on) is not fought.
        math::Rect<double> content;
        {
            std::lock_guard<std::mutex> lock(m_geometryMutex);
            content = m_cachedContent;
        }
        if (int(content.width) == tw && int(content.height) == th) return;
        // Asked for whatever it was saved at, the window is given no more
        // than its screen's work area holds, the decoration counted, and
        // never less than its minimum: the size asked is the one to come
        // back to on a larger screen, not one to open past this one's edges.
        const window::Borders borders = DecorationBorders();
        math::Rect<double> area = WorkAreaOf(content);
        math::Rect<int> kept;
        if (m_placement.KeptArea(kept)) {
            // A bar the manager put the window below, where it publishes
            // no work area, is left free too.
            const math::Rect<double> keptArea = window::ToBottomLeft(
                math::Rect<double>(kept.x, kept.y, kept.width, kept.height), FirstDisplay());
            const math::Rect<double> both = area.Intersection(keptArea);
            if (both.width > 0 && both.height > 0) area = both;
        }
        const math::Point<int> largest = window::LargestContentIn(int(area.width), int(area.height), borders);
        double fittedWidth = std::min(tw, largest.x), fittedHeight = std::min(th, largest.y);
        window::ClampToMinimum(fittedWidth, fittedHeight, m_params.minClientWidth, m_params.minClientHeight);
        const int fw = int(fittedWidth), fh = int(fittedHeight);
        // A resize keeps the top-left corner (y upwards: the top is y + height).
        math::Rect<double> asked = content;
        asked.width = fw;
        asked.height = fh;
        asked.y = content.y + content.height - fh;
        const math::Rect<double> fitted = window::FitContentInArea(asked, borders, area, m_params.minClientWidth,
                                                                   m_params.minClientHeight);
        // The manager may refuse or change it: the size had is told, as
        // after a resize from outside (and a size cut to the area is told
        // as the one had, whether it changed or not).
        if (int(content.width) != fw || int(content.height) != fh) window::RequestSize(m_native, fw, fh);
        // Grown past the area's right or bottom edge (a place left on a
        // smaller screen, its size saved on a larger one), it comes back
        // inside, as the start brings it.
        if (fitted.x != asked.x || fitted.y != asked.y) {
            const math::Rect<double> native = window::FromBottomLeft(content, FirstDisplay());
            m_placement.Refit(m_native, window::PointI(int(native.x), int(native.y)));
        }
        OnSize();
    });
    return true;
}

window::Borders Window::DecorationBorders() const {
    // A manager that publishes no extents (twm) frames the window all the
    // same: the placement has read its frame.
    if (m_placement.KnowsDecoration()) return m_placement.Decoration();
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    return m_borders;
}

math::Rect<double> Window::FirstDisplay() const {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    return m_firstDisplay;
}

void Window::SetPosition(int x, int y) {
    window_thread::DispatchAsync([this, x, y] {
        if (m_native == nullptr) return;
        math::Rect<double> frame, first;
        window::Borders borders;
        double screenHeight = 0.0;
        {
            std::lock_guard<std::mutex> lock(m_geometryMutex);
            frame = m_cachedFrame;
            first = m_firstDisplay;
            borders = m_borders;
            screenHeight = m_screens.empty() ? 0.0 : double(int(m_screens[0].frame.height));
        }
        // (x, y) is the frame's top-left corner counted from the top.
        frame.x = x;
        frame.y = screenHeight - y - frame.height;
        const math::Rect<double> native = window::FromBottomLeft(window::ContentFromFrame(frame, borders), first);
        SDL_SetWindowPosition(m_native, int(native.x), int(native.y));
        // A move made here is told like one made by the user.
        OnMove();
    });
}

math::Rect<int> Window::GetWindowFrame() const {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    const double screenHeight = m_screens.empty() ? 0.0 : double(int(m_screens[0].frame.height));
    const math::Rect<double>& f = m_cachedFrame;
    return math::Rect<int>(int(f.x), int(screenHeight - (f.y + f.height)), int(f.width), int(f.height));
}

math::Point<int> Window::GetCentrePoint() const {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    const math::Rect<double>& c = m_cachedContent;
    return math::Point<int>(int(c.x + c.width * 0.5), int(c.y + c.height * 0.5));
}

void Window::GetMonitors(fixed_vector<math::Rect<int>, 12>& monitors) const {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    if (m_screens.empty()) return;
    const int y0 = int(m_screens[0].frame.y);
    const size_t n = std::min<size_t>(m_screens.size(), 12);
    for (size_t i = 0; i < n; ++i) {
        const math::Rect<double>& f = m_screens[i].frame;
        monitors.push_back(math::Rect<int>(int(f.x), y0 - int(f.y), int(f.width), int(f.height)));
    }
}

void Window::GetMonitorResolution(unsigned& w, unsigned& h) const {
    const NativeScreen screen = GetCurrentScreen();
    w = unsigned(screen.frame.width);
    h = unsigned(screen.frame.height);
}

NativeScreen Window::GetCurrentScreen() const {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    if (m_screens.empty()) return NativeScreen{};
    int main = 0;
    for (size_t i = 0; i < m_screens.size(); ++i) {
        if (m_screens[i].index == m_screenOfWindow) main = int(i);
    }
    return m_screens[window::ScreenFromRect(m_screens.data(), m_screens.size(), m_cachedFrame, main)];
}

NativeScreen Window::GetMenuScreen() const {
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        if (!m_screens.empty()) return m_screens[0];
    }
    return GetCurrentScreen();
}

math::Rect<int> Window::GetScrolledRect() const { return math::Rect<int>(0, 0, int(GetWidth()), int(GetHeight())); }

math::Rect<unsigned> Window::GetSafeAreaInsets() const {
    return m_safeAreaValid ? m_safeAreaInsets : GetSafeAreaInsetsImpl();
}

void Window::OnUpdateSafeArea() {
    if (m_safeAreaCallback) m_safeAreaCallback();
}

// --- state -------------------------------------------------------------------

bool Window::IsFixedModeEnabled() const {
    if (IsFullScreen() || !m_view) return false;
    return m_view->HasFixedModeSetting();
}

int Window::GetWindowMode() const {
    if (m_view && m_view->HasFixedModeSetting()) return 1;
    return IsFullScreen() ? 3 : 2;
}

bool Window::SetFullScreen(bool on) {
    if (on) {
        if (m_fullScreen.load()) return true;
        m_fullScreen.store(true);
        window_thread::DispatchAsync([this] { ApplyFullScreen(true); });
    } else {
        if (!m_fullScreen.load()) return true;
        m_fullScreen.store(false);
        window_thread::DispatchAsync([this] { ApplyFullScreen(false); });
        if (m_menuEnabled) MenuSetup();
    }
    return true;
}

void Window::ApplyFullScreen(bool on) {
    if (m_native == nullptr) return;
    if (on) {
        const window::FullScreenWay way = window::FullScreenWayOf(m_native);
        if (way == window::FullScreenWay::StaysWindowed) {
            // The flag says what the window is: the Fullscreen option and
            // the title screen's box follow it, and the key's next press
            // asks again.
            LOG_INFO("The window manager takes no window full screen: the window stays windowed");
            SetIsFullScreenFlag(false);
            return;
        }
        m_takenOverFromItsOwn = false;
        m_placement.KeepFullScreen();
        UpdateRestoreRect();
        const bool entered = way == window::FullScreenWay::Own
                                 ? CoverItsScreen()
                                 : SDL_SetWindowFullscreen(m_native, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        if (!entered) {
            LOG_WARN("Failed to enter full screen: %s", SDL_GetError());
            {
                std::lock_guard<std::mutex> lock(m_geometryMutex);
                m_restoreHeld = false;
            }
            SetIsFullScreenFlag(false);
        } else {
            SetIsFullScreenFlag(true);
            OnSize();
        }
    } else if (m_ownFullScreen) {
        m_ownFullScreen = false;
        // Marked windowed before the put-back, which waits for a leave while
        // the state says full screen.
        window::UncoverScreen(m_native);
        SetIsFullScreenFlag(false);
        RestoreFromItsOwnFullScreen();
    } else {
        if ((SDL_GetWindowFlags(m_native) & SDL_WINDOW_FULLSCREEN) == 0) {
            // Entered by the manager, not by the library, which would ask nothing.
            window::AskToLeaveFullScreen(m_native);
        } else if (SDL_SetWindowFullscreen(m_native, 0) != 0) {
            LOG_WARN("Failed to leave full screen: %s", SDL_GetError());
        }
        // A manager that took the window over from its own full screen
        // and maximised it on the way (kwin) keeps it maximised through
        // the leave, at its work area's size, and gives it back from there
        // at a size of its own: the maximised states are asked away after
        // the leave (asked before it, kwin ignores them) and before the
        // rectangle's size. The manager reads the requests in order, and
        // the placement, which waits for that size, places the rectangle
        // once the manager's own restores are behind it.
        if (m_takenOverFromItsOwn) {
            m_takenOverFromItsOwn = false;
            window::AskToLeaveMaximised(m_native);
        }
        SetIsFullScreenFlag((SDL_GetWindowFlags(m_native) & SDL_WINDOW_FULLSCREEN) != 0);
        RestoreWindow();
    }
    LoseInputFocus();
}

bool Window::CoverItsScreen() {
    const NativeScreen screen = GetCurrentScreen();
    const math::Rect<double> native = window::FromBottomLeft(screen.frame, FirstDisplay());
    if (!window::CoverScreen(m_native, math::Rect<int>(int(native.x), int(native.y), int(native.width),
                                                       int(native.height)))) {
        SDL_SetError("the window's screen could not be covered");
        return false;
    }
    m_ownFullScreen = true;
    return true;
}

void Window::FollowTakeoverOfOwnFullScreen(const SDL_Event& event) {
    bool takesFullScreen = false;
    if (!m_ownFullScreen || !window::ManagerTookOver(event, m_native, takesFullScreen)) return;
    m_ownFullScreen = false;
    // A manager that takes windows full screen manages this one so from
    // the state it carries: its full screen is the window's from now on,
    // left as any the manager holds, to the rectangle kept at the enter.
    if (takesFullScreen) {
        m_takenOverFromItsOwn = true;
        return;
    }
    // One that takes none (twm) frames a window as large as the screen:
    // it is given back its windowed rectangle, in that frame.
    window::UncoverScreen(m_native);
    SetIsFullScreenFlag(false);
    RestoreFromItsOwnFullScreen();
    LoseInputFocus();
}

void Window::SetIsFullScreenFlag(bool fullScreen) { m_fullScreen.store(fullScreen); }

void Window::FollowManagersFullScreen(bool on) {
    m_fullScreen.store(on);
    if (!on) {
        // Left as a leave of the window's own: the library told, the size
        // and place before given back.
        ApplyFullScreen(false);
        return;
    }
    // Entered without the window: the library is not told (its enter would
    // read the frame the manager is changing): the window's own leave asks
    // the manager itself. What is given back at the leave, and saved
    // meanwhile, is the content as it stood windowed before the enter, not
    // as it is read now: the manager may have told the window its full
    // screen's size and place before its state (and a manager taking the
    // window over in full screen never saw it windowed, and gives back a
    // window as large as the screen).
    m_placement.KeepFullScreen();
    HoldRestoreRect();
    OnSize();
    LoseInputFocus();
}

void Window::UpdateRestoreRect() {
    // Asked by the window, the full screen has not begun: the content
    // stands windowed whatever its size, unless its manager holds it full
    // screen already.
    ReadNativeGeometry(!m_managerFullScreen && !window::IsHeldFullScreen(m_native));
    HoldRestoreRect();
}

void Window::HoldRestoreRect() {
    std::lock_guard<std::mutex> lock(m_geometryMutex);
    // The frame's borders with it: in full screen the manager takes the
    // decoration away, and the content given back is the one that stood
    // inside this frame, not the frame's size. Never read windowed (a
    // window made at its screen's size), it is what it is now.
    m_restoreBorders = m_hasWindowed ? m_windowedBorders : m_borders;
    m_restoreFrame = m_hasWindowed ? window::FrameFromContent(m_windowedContent, m_windowedBorders) : m_cachedFrame;
    m_restoreHeld = true;
}

bool Window::TakeRestoreRect(math::Rect<double>& native) {
    math::Rect<double> frame, firstDisplay;
    window::Borders borders;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        m_restoreHeld = false;
        if (m_restoreFrame.width <= 0.0 || m_restoreFrame.height <= 0.0) return false;
        frame = m_restoreFrame;
        borders = m_restoreBorders;
        firstDisplay = m_firstDisplay;
    }
    math::Rect<double> content = window::ContentFromFrame(frame, borders);
    // The place the manager gave is given back as it stood, its decoration
    // over the screen's edge where the manager left it so. A frame larger
    // than the work area (a window that opened in full screen from a record
    // of the full screen), or content off it, comes back inside it, title
    // bar and all, as at the start.
    const math::Rect<double> area = WorkAreaOf(frame);
    const bool frameFits = frame.width <= area.width && frame.height <= area.height;
    const bool contentOn = content.x >= area.x && content.y >= area.y &&
                           content.x + content.width <= area.x + area.width &&
                           content.y + content.height <= area.y + area.height;
    if (!frameFits || !contentOn) {
        content = window::FitContentInArea(content, borders, area, m_params.minClientWidth, m_params.minClientHeight);
    }
    native = window::FromBottomLeft(content, firstDisplay);
    native.width = std::max(1, int(native.width));
    native.height = std::max(1, int(native.height));
    return true;
}

void Window::RestoreWindow() {
    if (m_native == nullptr) return;
    math::Rect<double> native;
    if (!TakeRestoreRect(native)) return;
    const int width = int(native.width), height = int(native.height);
    const window::ServerSize had = window::ReadServerSize(m_native);
    // A manager that gives the size before back by itself is asked nothing.
    if (had.width != width || had.height != height) window::RequestSize(m_native, width, height);
    // The content where it stood, as at the start: a manager puts its frame
    // where a move asks for the content. The placement aims this size too:
    // a restore of the manager's own may land after the size was asked and
    // before its answer is read (fluxbox gives a window it took over in
    // full screen back at the screen's size), and a placement that took
    // that size for the window's would ask for it, fitted to the screen,
    // last.
    m_placement.Start(m_native, window::PointI(int(native.x), int(native.y)), window::PointI(width, height));
    OnSize();
    OnMove();
}

void Window::RestoreFromItsOwnFullScreen() {
    math::Rect<double> native;
    if (!TakeRestoreRect(native)) return;
    // Moved and sized in the placement's one ask, from the screen it
    // covers (on the root, or in the frame of a manager that took it over
    // meanwhile). Sized first, as RestoreWindow asks, it stood at the
    // screen's corner at the rectangle's size, which the placement read as
    // the area a manager had kept it to: it was given back in that corner.
    m_placement.Start(m_native, window::PointI(int(native.x), int(native.y)),
                      window::PointI(int(native.width), int(native.height)));
    OnSize();
    OnMove();
}

void Window::SetTopmost(bool topmost) {
    window_thread::DispatchAsync([this, topmost] {
        if (m_native != nullptr) SDL_SetWindowAlwaysOnTop(m_native, topmost ? SDL_TRUE : SDL_FALSE);
    });
}

void Window::SetResizable(bool resizable) {
    // The native window stays resizable whatever the flag says: nothing is
    // asked of it (the video library's change of the hints sends the size
    // it believes again).
    m_resizable = resizable;
}

void Window::SetWindowTitle(const char* title) {
    const std::string text = title != nullptr ? title : "";
    window_thread::DispatchSync([this, &text] {
        if (m_native != nullptr) SDL_SetWindowTitle(m_native, text.c_str());
    });
}

void Window::SetFocusWindow() {
    window_thread::DispatchSync([this] {
        if (m_native != nullptr) Raise();
    });
}

void Window::SetForeground() {
    window_thread::DispatchSync([this] {
        if (m_native == nullptr) return;
        display_connection::ShowWindow(m_native);
        Raise();
    });
}

void Window::Raise() {
    // The library's raise asks for the focus without a time.
    if (!window::RaiseWithTime(m_native)) SDL_RaiseWindow(m_native);
}

void Window::SetView(const shared_ptr<OpenGLView>& view) {
    // The window thread reads the view when it routes events: change it there.
    window_thread::DispatchSync([this, &view] {
        m_view = view;
        if (m_view) OnSize();
    });
}

void Window::MenuSetup() { m_rootMenu.Setup(*this); }

// --- per frame -----------------------------------------------------------------

void Window::Update() {
    // When the app thread owns the native window too, its events are
    // fetched here, once per frame.
    if (window_thread::IsWindowThread()) window_thread::PumpEvents();
    const bool recordMoved = m_recordMoved.exchange(false);
    if (!m_dirty.exchange(false)) {
        // The place to save changed with nothing told of a move: the
        // client's own put-back on the root lands where the video library
        // believes the window stands already.
        if (recordMoved) SaveWindowPosition();
        return;
    }
    const float w = m_width.load(), h = m_height.load();
    // The listeners are told of the size; the window's own handler, which
    // asks the server for a size, hears only asks (SetSize). A move read
    // ahead of the resize that came with it (a manager's restore) leaves the
    // size here the one before the resize: asked again, it would undo it.
    m_sizeChangedListeners.CallListeners(
        [this, w, h](SizeChangedHandler& fn) { return &fn != &m_ownSizeHandler && fn(w, h); });
    SaveWindowPosition();
}

void Window::SaveWindowPosition() {
    TVK_ASSERT(this_thread::IsMainThread());
    if (m_created && m_saveHook) m_saveHook(this);
}

void Window::GetWindowSavePositionData(Packet& packet) const {
    math::Rect<double> content;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        // In full screen, the content it will be given back: the next start
        // opens there (and, full screen again, comes back there), not at
        // the screen's size.
        content = m_restoreHeld ? window::ContentFromFrame(m_restoreFrame, m_restoreBorders) : m_recordContent;
    }
    packet = Packet(16);
    packet.p4(static_cast<int32_t>(content.x));
    packet.p4(static_cast<int32_t>(content.y));
    packet.p4(static_cast<int32_t>(content.width));
    packet.p4(static_cast<int32_t>(content.height));
}

// --- notifications (window thread) -------------------------------------------

void Window::OnSize() {
    ReadNativeGeometry();
    StoreClientSize();
    m_dirty.store(true);
    if (m_view) m_view->OnSize();
}

void Window::StoreClientSize() {
    math::Rect<double> content;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        content = m_cachedContent;
    }
    m_clientWidth.store(int32_t(content.width));
    m_clientHeight.store(int32_t(content.height));
    m_width.store(float(m_clientWidth.load()));
    m_height.store(float(m_clientHeight.load()));
}

void Window::OnMove() {
    m_dirty.store(true);
    ReadNativeGeometry();
    if (m_view) m_view->OnMove();
}

void Window::OnFrameMoved() {
    math::Rect<double> was, now;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        was = m_cachedContent;
    }
    ReadNativeGeometry();
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        now = m_cachedContent;
    }
    if (now.x == was.x && now.y == was.y) return;
    // Told like a move of the window's own: the place saved is the new one.
    m_dirty.store(true);
    if (m_view) m_view->OnMove();
}

bool Window::AskWindowClosedListeners() {
    const bool vetoed = m_windowClosedListeners.CallListeners([](WindowClosedHandler& fn) { return fn(); });
    return !vetoed;
}

void Window::OnClose() {
    // The app thread answers in its own time; the window thread never waits
    // for it, since the app thread may itself be waiting for the window thread.
    weak_ptr<Window*> alive = m_alive;
    auto ask = [alive] {
        shared_ptr<Window*> window = alive.lock();
        if (!window) return;
        Window* self = *window;
        if (!self->AskWindowClosedListeners()) return;
        // Queued behind this, the teardown of the window cannot overtake it.
        window_thread::DispatchAsync([self] {
            if (self->m_native == nullptr) return;
            display_connection::HideWindow(self->m_native);
            self->m_open.store(false);
        });
    };
    if (m_app != nullptr) {
        m_app->RunOnAppThread(WindowOwner::AppThreadTask(ask));
    } else {
        ask();
    }
}

void Window::OnFocus(bool focused) {
    if (m_view) m_view->SetFocused(focused);
}

void Window::LoseInputFocus() {
    input::Input* input = m_app != nullptr ? m_app->GetInputHAL() : nullptr;
    if (input != nullptr) input::InputState::OnKillFocus(input);
    // Released there, a modifier still held (the full-screen key's, held
    // for its next press) is told down again by its next key event.
    if (m_view) m_view->ForgetModifiers();
}

void Window::OnMenuItemSelected(unsigned commandId) {
    if (const MenuItem* item = m_rootMenu.FindByCommandID(commandId)) item->Run();
}

template <class Step>
void Window::FollowPlacement(Step&& step) {
    window::PointI was, now;
    const bool placing = m_placement.IsPlacing();
    const bool kept = m_placement.Keeps(was);
    step();
    const bool keeps = m_placement.Keeps(now);
    if (placing != m_placement.IsPlacing() || kept != keeps || (keeps && now != was)) ReadNativeGeometry();
}

void Window::HandleSystemEvent(const SDL_Event& event) {
    if (m_native == nullptr) return;
    // Where no manager holds the screen nobody gives the focus: a click
    // into the window takes it.
    window::TakeFocusOnClick(event, m_native);
    math::Rect<double> standing;
    {
        std::lock_guard<std::mutex> lock(m_geometryMutex);
        standing = window::FromBottomLeft(m_cachedContent, m_firstDisplay);
    }
    FollowPlacement(
        [&] { m_placement.OnSystemEvent(event, window::PointI(int(standing.x), int(standing.y))); });
    if (m_frameWatch.MayHaveMoved(event, m_native)) OnFrameMoved();
    if (window::IsNewSizeOf(event, m_native, m_clientWidth.load(), m_clientHeight.load())) OnSize();
    if (m_view) m_view->HandleSystemEvent(event);
    FollowTakeoverOfOwnFullScreen(event);
    // Covering its screen itself, the window wrote its state: no manager's.
    if (m_ownFullScreen) return;
    bool held = false;
    const bool stateChanged = window::ManagerFullScreenOf(event, m_native, held);
    if (stateChanged) m_placement.NoteManagersFullScreen(held);
    if (stateChanged && held != m_managerFullScreen) {
        m_managerFullScreen = held;
        // A change towards the state the window asked for is the answer to
        // its own request; one away from it the manager made by itself.
        if (held != m_fullScreen.load()) FollowManagersFullScreen(held);
    }
}

void Window::AdvancePlacement() {
    if (m_native == nullptr) return;
    // Read while placing, the content stood where the placement aimed it;
    // once it has ended, it stands where the manager left it (a move it
    // kept the window from: no notice of a move comes), or where the
    // put-back on the root put it (the video library believed it there
    // already, and tells no move): the record is of that place.
    FollowPlacement([&] { m_placement.Advance(m_native); });
}

void Window::HandleNativeEvent(const SDL_Event& event) {
    if (event.type == SDL_DISPLAYEVENT) {
        RefreshScreens();
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {
        if (m_view) m_view->HandleInputEvent(event);
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            OnSize();
            break;
        case SDL_WINDOWEVENT_MOVED:
            OnMove();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            OnFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            OnFocus(false);
            LoseInputFocus();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            OnClose();
            break;
        default:
            break;
    }
}

}  // namespace tvk
