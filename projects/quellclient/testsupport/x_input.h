#pragma once
// The X server's own input (XTest) aimed at the client's window, as a person
// would give it: for the program tests that start the client and for the
// benchmarks that drive one in their own process. Included last: the X
// headers' macros would rename the words of headers after them.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace tvk::test {

using namespace std::chrono_literals;

// The X server's own input, aimed at the client's window.
class XInput {
public:
    explicit XInput(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
    ~XInput() {
        if (m_display != nullptr) XCloseDisplay(m_display);
    }
    bool Ok() const { return m_display != nullptr; }
    // The window's top-left on the screen, found by its title (under a
    // reparenting window manager the program's own window, inside the
    // manager's frame). A window that goes as the tree is read is passed by.
    bool FindWindow(const char* title) {
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        const bool found = Find(DefaultRootWindow(m_display), title);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return found;
    }
    // The window found last (None before one is found).
    ::Window FoundWindow() const { return m_window; }
    // Whether a manager's frame holds the found window now (it is no
    // longer a child of the root). False once it is gone.
    bool Framed() {
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        ::Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        const bool read = XQueryTree(m_display, m_window, &root, &parent, &children, &count) != 0;
        if (children != nullptr) XFree(children);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return read && parent != root;
    }
    // The window that holds the keyboard focus now: PointerRoot or None
    // when no window holds it.
    ::Window FocusedWindow() {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }
    // The found window's content on the screen now, its top-left and size
    // (a manager may have moved it since it was found). False once it is
    // gone.
    bool ContentRect(int& x, int& y, int& width, int& height) {
        if (m_window == None) return false;
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        ::Window child;
        XWindowAttributes attributes{};
        const bool read =
            XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child) != 0 &&
            XGetWindowAttributes(m_display, m_window, &attributes) != 0;
        XSync(m_display, False);
        XSetErrorHandler(previous);
        width = attributes.width;
        height = attributes.height;
        return read;
    }
    // The found window's decoration on the screen now, as a user sees and
    // takes hold of it: the extents a manager publishes around the content
    // (mutter's frame window reaches beyond them), else the outermost
    // window holding it, its X border counted; the content itself without
    // a manager. False once it is gone.
    bool DecorationRect(int& x, int& y, int& width, int& height) {
        if (!ContentRect(x, y, width, height)) return false;
        const XErrorHandler previous = XSetErrorHandler(&IgnoreError);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom extents = XInternAtom(m_display, "_NET_FRAME_EXTENTS", False);
        bool read = XGetWindowProperty(m_display, m_window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                       &after, &data) == Success;
        if (read && type == XA_CARDINAL && count == 4) {
            const long* side = reinterpret_cast<const long*>(data);  // left, right, top, bottom
            x -= int(side[0]);
            y -= int(side[2]);
            width += int(side[0] + side[1]);
            height += int(side[2] + side[3]);
        } else if (read) {
            ::Window outer = m_window, root = None, parent = None, *children = nullptr;
            unsigned n = 0;
            while ((read = XQueryTree(m_display, outer, &root, &parent, &children, &n) != 0)) {
                if (children != nullptr) XFree(children);
                if (parent == root) break;
                outer = parent;
            }
            XWindowAttributes frame{};
            read = read && XGetWindowAttributes(m_display, outer, &frame) != 0;
            x = frame.x;
            y = frame.y;
            width = frame.width + 2 * frame.border_width;
            height = frame.height + 2 * frame.border_width;
        }
        if (data != nullptr) XFree(data);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return read;
    }
    // The found window asked to close as a window manager's delete asks it
    // (twm's f.delete): WM_DELETE_WINDOW in a WM_PROTOCOLS message sent to
    // the window itself.
    bool SendDeleteWindow() {
        if (m_window == None) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent(m_display, m_window, False, NoEventMask, &event) != 0;
        XSync(m_display, False);
        return sent;
    }
    // The found window's close asked of an EWMH window manager as a pager
    // or a task bar asks it: _NET_CLOSE_WINDOW sent to the root window (the
    // manager then asks the window, as its own close button does).
    bool AskTheManagerToClose() {
        constexpr long kSourcePager = 2;
        return AskTheManager("_NET_CLOSE_WINDOW", {CurrentTime, kSourcePager});
    }
    // The found window maximised both ways (or restored) as a pager or a
    // task bar asks an EWMH window manager: _NET_WM_STATE sent to the root.
    bool AskTheManagerToMaximise(bool maximised) {
        return AskTheManagerForState(maximised, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // The same for full screen (`wmctrl -b add,fullscreen`, a task bar's
    // entry): the manager's own change, not the client's.
    bool AskTheManagerForFullScreen(bool fullScreen) {
        return AskTheManagerForState(fullScreen, "_NET_WM_STATE_FULLSCREEN", nullptr);
    }
    // The found window's decoration moved to x, y (its outer corner) by an
    // EWMH manager, as a pager or `wmctrl -e 0,x,y,-1,-1` asks it:
    // _NET_MOVERESIZE_WINDOW sent to the root, the window's own gravity
    // (north-west) and only the place given.
    bool AskTheManagerToMove(int x, int y) {
        constexpr long kXAndYGiven = 1L << 8 | 1L << 9;
        return AskTheManager("_NET_MOVERESIZE_WINDOW", {kXAndYGiven, x, y, -1, -1});
    }
    // The manager's state of the found window (its _NET_WM_STATE): whether
    // it holds it maximised both ways, and full screen.
    bool ManagerState(bool& maximised, bool& fullScreen) {
        maximised = fullScreen = false;
        if (m_window == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64, False,
                               XA_ATOM, &type, &format, &count, &after, &data) != Success) {
            return false;
        }
        int both = 0;
        for (unsigned long i = 0; i < count && type == XA_ATOM; ++i) {
            const Atom atom = reinterpret_cast<const Atom*>(data)[i];
            both += atom == XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
            both += atom == XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
            fullScreen |= atom == XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
        }
        if (data != nullptr) XFree(data);
        maximised = both == 2;
        return true;
    }
    // Two presses 160 ms apart, well inside a double click's 500 ms.
    void DoubleClick(int x, int y) {
        MoveTo(x, y);
        Press(60ms);
        std::this_thread::sleep_for(100ms);
        Press(60ms);
        std::this_thread::sleep_for(300ms);
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        Press(60ms);
        std::this_thread::sleep_for(300ms);
    }
    void RightClick(int x, int y) {
        MoveTo(x, y);
        Press(60ms, 3);
        std::this_thread::sleep_for(300ms);
    }
    // The found window's area of the screen from its top-left, at most w x h
    // and no further than the screen reaches, as 0xRRGGBB pixels a row after
    // another; w and h become the size taken. False if there is none.
    bool Grab(int& w, int& h, std::vector<uint32_t>& out) {
        const int screen = DefaultScreen(m_display);
        w = std::min(w, DisplayWidth(m_display, screen) - m_x);
        h = std::min(h, DisplayHeight(m_display, screen) - m_y);
        if (w <= 0 || h <= 0 || m_x < 0 || m_y < 0) return false;
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), m_x, m_y, unsigned(w), unsigned(h), AllPlanes,
                                  ZPixmap);
        if (image == nullptr) return false;
        out.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[size_t(y) * size_t(w) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return true;
    }
    // The pointer moved there, no button pressed.
    void Hover(int x, int y) { MoveTo(x, y); }
    // The same at a place of the screen, wherever the window is.
    void HoverOnTheScreen(int x, int y) {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        XSync(m_display, False);
    }
    // The found window destroyed by this connection, as another client of
    // the X server may do to any window (xdotool's windowclose): the window's
    // owner is not asked. True once the server has taken the request.
    bool DestroyFoundWindow() {
        if (m_window == None) return false;
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
        m_window = None;
        return true;
    }
    void Key(KeySym key) {
        const unsigned code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XSync(m_display, False);
        std::this_thread::sleep_for(m_keyHeld);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XSync(m_display, False);
        std::this_thread::sleep_for(m_keyGap);
    }
    // A key pressed, or released, alone.
    void KeyDown(KeySym key) { FakeKey(key, true); }
    void KeyUp(KeySym key) { FakeKey(key, false); }
    // How long a key is held and the pause after it (40 and 80 ms unless set).
    void SetKeyPace(std::chrono::milliseconds held, std::chrono::milliseconds gap) {
        m_keyHeld = held;
        m_keyGap = gap;
    }
    // Printable ASCII: a character its key gives only with Shift (":",
    // capitals) is typed with Shift held.
    void Type(const std::string& text) {
        for (char c : text) {
            const KeySym sym = KeySym(c);
            const KeyCode code = XKeysymToKeycode(m_display, sym);
            if (XkbKeycodeToKeysym(m_display, code, 0, 0) != sym && XkbKeycodeToKeysym(m_display, code, 0, 1) == sym) {
                Chord(XK_Shift_L, sym);
            } else {
                Key(sym);
            }
        }
    }
    // A key with a modifier held (Alt_L, Shift_L ...).
    void Chord(KeySym modifier, KeySym key) { Chord({modifier}, key); }
    // A key with modifiers held, pressed in their order (Super_L, then
    // Control_L ...) and released the other way round.
    void Chord(std::initializer_list<KeySym> modifiers, KeySym key) {
        std::vector<unsigned> held;
        for (KeySym modifier : modifiers) {
            held.push_back(XKeysymToKeycode(m_display, modifier));
            XTestFakeKeyEvent(m_display, held.back(), True, 0);
            XSync(m_display, False);
            std::this_thread::sleep_for(60ms);
        }
        Key(key);
        for (auto code = held.rbegin(); code != held.rend(); ++code) {
            XTestFakeKeyEvent(m_display, *code, False, 0);
            XSync(m_display, False);
            std::this_thread::sleep_for(80ms);
        }
    }
    // A key pressed while the server holds the modifiers `locked`
    // (Mod4Mask, ControlMask ...) with no press of theirs, and the keys
    // `pressed` held: the key's own event carries the locked ones, as when
    // another client (a manager's grab of the Super key) took a modifier's
    // own press.
    void KeyWithModifiersLocked(unsigned locked, std::initializer_list<KeySym> pressed, KeySym key) {
        XkbLockModifiers(m_display, XkbUseCoreKbd, locked, locked);
        XSync(m_display, False);
        std::this_thread::sleep_for(60ms);
        Chord(pressed, key);
        XkbLockModifiers(m_display, XkbUseCoreKbd, locked, 0);
        XSync(m_display, False);
        std::this_thread::sleep_for(80ms);
    }

private:
    static int IgnoreError(Display*, XErrorEvent*) { return 0; }
    void FakeKey(KeySym key, bool down) {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down ? True : False, 0);
        XSync(m_display, False);
        std::this_thread::sleep_for(60ms);
    }
    // One or two of the found window's states added or removed by the
    // manager, asked as a pager asks it.
    bool AskTheManagerForState(bool add, const char* state, const char* other) {
        constexpr long kSourcePager = 2;
        return AskTheManager("_NET_WM_STATE", {add ? 1 : 0,  // add, remove
                                               long(XInternAtom(m_display, state, False)),
                                               other != nullptr ? long(XInternAtom(m_display, other, False)) : 0,
                                               kSourcePager});
    }
    // A message about the found window sent to the root window, where an
    // EWMH manager takes it: its type and up to five 32-bit values.
    bool AskTheManager(const char* message, std::initializer_list<long> values) {
        if (m_window == None) return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, message, False);
        event.xclient.format = 32;
        int at = 0;
        for (long value : values) event.xclient.data.l[at++] = value;
        const bool sent = XSendEvent(m_display, DefaultRootWindow(m_display), False,
                                     SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
        XSync(m_display, False);
        return sent;
    }
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(m_display, -1, m_x + x, m_y + y, 0);
        XSync(m_display, False);
        std::this_thread::sleep_for(100ms);
    }
    // The button (the left one unless given) down for held, then up.
    void Press(std::chrono::milliseconds held, unsigned button = 1) {
        XTestFakeButtonEvent(m_display, button, True, 0);
        XSync(m_display, False);
        std::this_thread::sleep_for(held);
        XTestFakeButtonEvent(m_display, button, False, 0);
        XSync(m_display, False);
    }
    bool Find(::Window window, const char* title) {
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) != 0 && name != nullptr) {
            const bool match = std::string(name) == title;
            XFree(name);
            if (match) {
                ::Window child;
                XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &m_x, &m_y, &child);
                m_window = window;
                return true;
            }
        }
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) == 0) return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], title);
        if (children != nullptr) XFree(children);
        return found;
    }

    Display* m_display;
    ::Window m_window = None;
    int m_x = 0;
    int m_y = 0;
    std::chrono::milliseconds m_keyHeld = 40ms;
    std::chrono::milliseconds m_keyGap = 80ms;
};

}  // namespace tvk::test
