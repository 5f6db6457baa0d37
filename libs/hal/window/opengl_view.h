#pragma once
// The drawing surface inside the main window and the entry point of all
// keyboard, mouse and wheel input: the render device makes its OpenGL context
// on the view's native window and sizes its back buffer from GetBackingSize;
// the window thread hands the view its native input events, which it turns
// into calls on the input system in view coordinates and the input key codes.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "math/geometry/rect.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
union SDL_Event;

namespace tvk {

class Window;
class RGBAImage;
namespace input {
class Input;
}

class OpenGLView {
public:
    // Made on the window thread (synchronously when called elsewhere). The
    // view covers the window's client area: width and height are not used.
    OpenGLView(float x, float y, float width, float height, Window* window, input::Input* input);
    virtual ~OpenGLView();
    OpenGLView(const OpenGLView&) = delete;
    OpenGLView& operator=(const OpenGLView&) = delete;

    // Window thread, after a geometry change: re-reads the frame (points) and
    // the drawable size (pixels).
    void OnSize();
    // Window thread, after a move: records the current screen's size.
    void OnMove();

    // Drawable size in pixels; any thread.
    void GetBackingSize(unsigned& w, unsigned& h);
    void GetBackingSize(int& w, int& h);
    std::pair<int, int> GetNativeFullscreenResolution();
    math::Rect<double> GetFrame();

    // The native window the render device makes its OpenGL context on.
    SDL_Window* GetNativeWindow() const;
    Window* GetWindow() const { return m_window; }
    input::Input* GetInput() const { return m_input; }

    bool IsFullScreen() const;
    bool SetFullScreen(bool on);
    bool HasFocus() const { return m_focused.load(); }
    void SetFocused(bool focused) { m_focused.store(focused); }

    float GetMainRenderTargetScaleFactor() const { return m_mainRenderTargetScaleFactor; }
    void SetMainRenderTargetScaleFactor(float f) { m_mainRenderTargetScaleFactor = f; }
    void SetFullScreenResolution(unsigned w, unsigned h) {
        m_fullScreenWidth = w;
        m_fullScreenHeight = h;
    }
    void GetFullScreenResolution(unsigned& w, unsigned& h) const {
        w = m_fullScreenWidth;
        h = m_fullScreenHeight;
    }
    void GetFixedMaxScreenSize(unsigned& w, unsigned& h) const {
        w = m_fixedMaxScreenWidth;
        h = m_fixedMaxScreenHeight;
    }
    bool HasFixedModeSetting() const { return m_fixedMaxScreenWidth != 0 && m_fixedMaxScreenHeight != 0; }

    // Nothing to do on this platform.
    void StartUpdating() {}
    void StopUpdating() {}
    void SetWindowEnabled(bool) {}

    // The mouse cursor over the view: an RGBA image (premultiplied alpha)
    // with its hot spot from the image's top-left corner, or the system
    // cursor. Any thread; the window thread shows the change.
    void SetCursor(const RGBAImage& image, unsigned hotX, unsigned hotY);
    void ResetCursor();
    SDL_Surface* GetCursorImage() const { return m_cursorImage; }
    std::pair<double, double> GetCursorHotspot() const { return {m_cursorHotX, m_cursorHotY}; }
    std::mutex& GetCursorMutex() { return m_cursorMutex; }
    // Window thread: shows the cursor state (the image, or the system cursor).
    void ApplyCursor();

    // Window thread: translates one native input event into input-system
    // calls. Answers whether the event was an input event of this view.
    bool HandleInputEvent(const SDL_Event& event);
    // Window thread: one window-system event. A key event's own modifier
    // state is kept for the library's key event that follows it.
    void HandleSystemEvent(const SDL_Event& event);
    // Window thread: the input system let go of every key (the focus lost,
    // full screen entered or left): the modifiers still held are reported
    // down again with the next key event.
    void ForgetModifiers();
    // Runs the input system's per-frame update.
    void HandleInput(float dt);

private:
    void HandleKeyDown(const SDL_Event& event);
    void HandleKeyUp(const SDL_Event& event);
    void HandleText(const char* utf8);
    void FlagsChanged(unsigned modState);
    // The modifier flags of a key event: the library's, with the native
    // state of the window-system event before it where one came.
    unsigned KeyEventModifiers(const SDL_Event& event);
    void ReleaseCursorImage();

    Window* m_window = nullptr;
    input::Input* m_input = nullptr;
    float m_mainRenderTargetScaleFactor = 1.0f;
    unsigned m_fullScreenWidth = 0;
    unsigned m_fullScreenHeight = 0;
    unsigned m_fixedMaxScreenWidth = 0;
    unsigned m_fixedMaxScreenHeight = 0;

    SDL_Surface* m_cursorImage = nullptr;
    double m_cursorHotX = 0.0;
    double m_cursorHotY = 0.0;
    std::vector<unsigned char> m_cursorPixels;
    std::mutex m_cursorMutex;
    SDL_Cursor* m_shownCursor = nullptr;  // window thread only

    std::atomic<bool> m_focused{true};
    math::Rect<double> m_frame;
    math::Rect<double> m_backingRect;
    std::mutex m_sizeMutex;
    std::pair<int, int> m_nativeFullscreenResolution{0, 0};
    std::mutex m_nativeFullscreenMutex;

    // Last seen modifier state (window thread).
    bool m_capsDown = false;
    bool m_shiftDown = false;
    bool m_controlDown = false;
    bool m_altDown = false;
    bool m_commandDown = false;
    // The modifiers the last native key event's state named, until the
    // library's key event for it takes them (window thread).
    bool m_nativeModifiersPending = false;
    unsigned m_nativeModifiers = 0;
    unsigned m_nativeModifiersKnown = 0;
};

}  // namespace tvk
