#include "hal/window/opengl_view.h"

#include <SDL.h>

#include <cstring>

#include "core/assert.h"
#include "hal/input/input.h"
#include "hal/input/key_codes.h"
#include "hal/window/key_translation.h"
#include "hal/window/window.h"
#include "hal/window/window_size.h"
#include "hal/window/window_thread.h"
#include "image/rgba_image.h"
#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk {

namespace {

// The two keys left of 1 (ANSI grave, ISO section) also open the console.
bool IsConsoleKey(int code) { return code == 50 || code == 10; }

// Appends the UTF-16 units of a UTF-8 text; malformed bytes are skipped.
void Utf8ToUtf16(const char* text, std::vector<uint16_t>& out) {
    const size_t length = std::strlen(text);
    for (size_t pos = 0; pos < length;) {
        uint32_t c = stringtools::DecodeUTF8Codepoint(text, length, pos);
        if (c == stringtools::UTF8_INVALID) continue;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(uint16_t(0xD800 + (c >> 10)));
            out.push_back(uint16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(uint16_t(c));
        }
    }
}

}  // namespace

OpenGLView::OpenGLView(float x, float y, float, float, Window* window, input::Input* input)
    : m_window(window), m_input(input) {
    TVK_ASSERT_MSG(window != nullptr, "window");
    window_thread::DispatchSync([this, x, y] {
        m_frame.x = x;
        m_frame.y = y;
        OnSize();
        OnMove();
    });
}

OpenGLView::~OpenGLView() {
    // Cursor work queued for the window thread refers to this view: the
    // teardown is queued behind it.
    if (window_thread::IsWindowThread()) window_thread::RunPendingTasks();
    window_thread::DispatchSync([this] {
        if (m_shownCursor != nullptr) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(m_shownCursor);
            m_shownCursor = nullptr;
        }
    });
    std::lock_guard<std::mutex> lock(m_cursorMutex);
    ReleaseCursorImage();
}

SDL_Window* OpenGLView::GetNativeWindow() const { return m_window != nullptr ? m_window->GetNativeWindow() : nullptr; }

void OpenGLView::OnSize() {
    // The server's size, not the one the video library assumes (see
    // window_size.h). The GL drawable follows the native window by itself:
    // no context update is needed after a geometry change.
    const window::ServerSize size = window::ReadServerSize(GetNativeWindow());
    std::lock_guard<std::mutex> lock(m_sizeMutex);
    m_frame.width = size.width;
    m_frame.height = size.height;
    m_backingRect = math::Rect<double>(m_frame.x, m_frame.y, size.drawableWidth, size.drawableHeight);
}

void OpenGLView::OnMove() {
    if (m_window == nullptr) return;
    const NativeScreen screen = m_window->GetCurrentScreen();
    std::lock_guard<std::mutex> lock(m_nativeFullscreenMutex);
    m_nativeFullscreenResolution = {int(screen.frame.width), int(screen.frame.height)};
}

void OpenGLView::GetBackingSize(unsigned& w, unsigned& h) {
    std::lock_guard<std::mutex> lock(m_sizeMutex);
    w = unsigned(m_backingRect.width);
    h = unsigned(m_backingRect.height);
}

void OpenGLView::GetBackingSize(int& w, int& h) {
    std::lock_guard<std::mutex> lock(m_sizeMutex);
    w = int(m_backingRect.width);
    h = int(m_backingRect.height);
}

math::Rect<double> OpenGLView::GetFrame() {
    std::lock_guard<std::mutex> lock(m_sizeMutex);
    return m_frame;
}

std::pair<int, int> OpenGLView::GetNativeFullscreenResolution() {
    std::lock_guard<std::mutex> lock(m_nativeFullscreenMutex);
    if (m_nativeFullscreenResolution.first != 0 || m_nativeFullscreenResolution.second != 0) {
        return m_nativeFullscreenResolution;
    }
    return {0, 0};
}

bool OpenGLView::IsFullScreen() const { return m_window != nullptr && m_window->IsFullScreen(); }

bool OpenGLView::SetFullScreen(bool on) {
    if (m_window != nullptr) m_window->SetFullScreen(on);
    return true;
}

void OpenGLView::HandleInput(float dt) {
    if (m_input != nullptr) m_input->Update(dt);
}

// --- event translation (window thread) -----------------------------------------

bool OpenGLView::HandleInputEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (m_input == nullptr) return true;
            // Native mouse positions already count from the view's top-left
            // corner, in points.
            const float x = float(event.button.x), y = float(event.button.y);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_LEFT) {
                down ? m_input->OnLMouseDown(x, y) : m_input->OnLMouseUp(x, y);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                down ? m_input->OnRMouseDown(x, y) : m_input->OnRMouseUp(x, y);
            } else {
                // Every button beyond the first two counts as the middle one.
                down ? m_input->OnMMouseDown(x, y) : m_input->OnMMouseUp(x, y);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (m_input != nullptr) m_input->OnMouseMove(float(event.motion.x), float(event.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (m_input == nullptr) return true;
            // Deltas in lines; horizontal positive means leftwards here.
            const float dy = event.wheel.preciseY;
            const float dx = event.wheel.preciseX != 0.0f ? -event.wheel.preciseX : 0.0f;
            float vertical = dy * 0.125f;
            if (dy > 0.0f && dy < 8.0f) vertical = 1.0f;
            if (dy < 0.0f && dy > -8.0f) vertical = -1.0f;
            m_input->OnMouseWheel(dx * 0.125f, vertical);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (m_input == nullptr) return true;
            // Finger positions come as fractions of the window; touches go
            // on in points, as the mouse does.
            const math::Rect<double> frame = GetFrame();
            const float x = float(double(event.tfinger.x) * frame.width);
            const float y = float(double(event.tfinger.y) * frame.height);
            const uint64_t id = uint64_t(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                m_input->OnTouchDown(id, x, y);
            } else if (event.type == SDL_FINGERUP) {
                m_input->OnTouchUp(id, x, y);
            } else {
                m_input->OnTouchMove(id, x, y);
            }
            return true;
        }
        case SDL_KEYDOWN:
            FlagsChanged(KeyEventModifiers(event));
            if (window::ModifierKeyCode(event.key.keysym.scancode) < 0) HandleKeyDown(event);
            return true;
        case SDL_KEYUP:
            FlagsChanged(KeyEventModifiers(event));
            if (window::ModifierKeyCode(event.key.keysym.scancode) < 0) HandleKeyUp(event);
            return true;
        case SDL_TEXTINPUT:
            HandleText(event.text.text);
            return true;
        default:
            return false;
    }
}

void OpenGLView::HandleKeyDown(const SDL_Event& event) {
    if (m_input == nullptr) return;
    const int key = window::KeyCodeFromScancode(event.key.keysym.scancode);
    if (key < 0) return;
    if (IsConsoleKey(key)) m_input->OnKeyDown(input::KEY_CONSOLE);
    const int code = key == input::KEY_NUMPAD_ENTER ? input::KEY_RETURN : key;
    m_input->OnKeyDown(code);
    if (code == input::KEY_BACKSPACE) {
        m_input->OnKeyChar(8);
        return;
    }
    // The printable text arrives as its own text event; the control
    // characters a key's text carries are never sent that way.
    int c = window::ControlCharacterOfKey(key);
    if (c == 9 && m_shiftDown) c = 25;  // back tab
    if (c != 0 && !m_commandDown) m_input->OnKeyChar(c);
}

void OpenGLView::HandleKeyUp(const SDL_Event& event) {
    if (m_input == nullptr) return;
    const int key = window::KeyCodeFromScancode(event.key.keysym.scancode);
    if (key < 0) return;
    if (IsConsoleKey(key)) m_input->OnKeyUp(input::KEY_CONSOLE);
    // Released as the key it was pressed as, so it does not stay down.
    m_input->OnKeyUp(key == input::KEY_NUMPAD_ENTER ? input::KEY_RETURN : key);
}

void OpenGLView::HandleText(const char* utf8) {
    if (m_input == nullptr || m_commandDown) return;
    std::vector<uint16_t> units;
    Utf8ToUtf16(utf8, units);
    for (uint16_t c : units) {
        if (!window::IsFunctionKeyCharacter(c)) m_input->OnKeyChar(c);
    }
}

void OpenGLView::ForgetModifiers() {
    m_capsDown = m_shiftDown = m_controlDown = m_altDown = m_commandDown = false;
}

void OpenGLView::HandleSystemEvent(const SDL_Event& event) {
    // Each native event comes just before what the library makes of it: a
    // key event's state is for the key event next, and any other event ends
    // it (a key event the library drops has none).
    m_nativeModifiersPending = window::NativeKeyModifiers(event, GetNativeWindow(), m_nativeModifiers,
                                                          m_nativeModifiersKnown);
}

unsigned OpenGLView::KeyEventModifiers(const SDL_Event& event) {
    // The library counts a modifier down only from its own press: one a
    // manager kept (mutter holds the Super key's press back at times) would
    // never count. The key's own event names the modifiers the server had.
    const unsigned tracked = event.key.keysym.mod;
    if (!m_nativeModifiersPending) return tracked;
    m_nativeModifiersPending = false;
    return window::MergeKeyModifiers(tracked, m_nativeModifiers, m_nativeModifiersKnown, event.key.keysym.scancode);
}

void OpenGLView::FlagsChanged(unsigned modState) {
    struct Modifier {
        unsigned mask;
        int code;
        bool OpenGLView::*flag;
    };
    static constexpr Modifier MODIFIERS[] = {
        {KMOD_CAPS, 57, &OpenGLView::m_capsDown},
        {KMOD_SHIFT, input::KEY_SHIFT_LEFT, &OpenGLView::m_shiftDown},
        {KMOD_CTRL, input::KEY_CONTROL_LEFT, &OpenGLView::m_controlDown},
        {KMOD_ALT, input::KEY_ALT_LEFT, &OpenGLView::m_altDown},
        {KMOD_GUI, input::NOWARN_KEY_WIN_LEFT, &OpenGLView::m_commandDown},
    };
    for (const Modifier& m : MODIFIERS) {
        const bool down = (modState & m.mask) != 0;
        if (down == this->*m.flag) continue;
        this->*m.flag = down;
        if (m_input == nullptr) continue;
        down ? m_input->OnKeyDown(m.code) : m_input->OnKeyUp(m.code);
    }
}

}  // namespace tvk
