#include "hal/input/input.h"

#include "hal/input/input_handler.h"
#include "hal/input/input_log_streams.h"
#include "hal/input/input_state.h"

namespace tvk::input {

// Defined with the input system so that any program using input registers them.
const logger::LogStream LOGGER_KEYBOARD("Keyboard", "Input", logger::LOGLEVEL_WARN);
const logger::LogStream LOGGER_MOUSE("Mouse", "Input", logger::LOGLEVEL_WARN);

Input::Input() = default;
Input::~Input() = default;

void Input::Shutdown() {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    m_activeHandler = nullptr;
}

void Input::Activate(InputHandler* handler) {
    if (handler != nullptr) {
        handler->SetOwner(this);
    }
    m_activeHandler = handler;
}

void Input::SetDefaultInputHandler(InputHandler* handler) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    m_defaultHandler = handler;
    if (handler != nullptr) {
        handler->SetOwner(this);
    }
    if (m_activeHandler == nullptr) {
        m_activeHandler = handler;
    }
}

void Input::RegisterInputHandler(const char* name, InputHandler* handler) {
    handler->SetOwner(this);
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    m_handlers[name] = handler;
}

void Input::UnregisterInputHandler(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    m_handlers.erase(name);
}

void Input::SelectInputHandler(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    auto it = name != nullptr ? m_handlers.find(name) : m_handlers.end();
    if (it == m_handlers.end()) {
        if (m_activeHandler != m_defaultHandler) {
            Activate(m_defaultHandler);
        }
        return;
    }
    if (m_activeHandler != it->second) {
        Activate(it->second);
        m_selectionStack.push_back(it->first);
    }
}

void Input::DeselectInputHandler(const char* name) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    if (name != nullptr) {
        for (auto it = m_selectionStack.rbegin(); it != m_selectionStack.rend(); ++it) {
            if (*it == name) {
                m_selectionStack.erase(std::next(it).base());
                break;
            }
        }
        if (!m_selectionStack.empty()) {
            auto registered = m_handlers.find(m_selectionStack.back());
            if (registered != m_handlers.end()) {
                Activate(registered->second);
                return;
            }
        }
    }
    Activate(m_defaultHandler);
}

InputHandler* Input::GetActiveInputHandler() const {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    return m_activeHandler;
}

InputHandler* Input::GetDefaultInputHandler() const {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    return m_defaultHandler;
}

// The lock stays held for the whole dispatch; listeners may re-enter on the
// same thread (register handlers, post further events).
template <class Offer>
bool Input::Dispatch(Offer offer) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    // Step by name rather than by iterator: a listener may register or
    // unregister handlers (even the one being offered) while we walk.
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        const std::string name = it->first;
        if (offer(*it->second)) {
            return true;
        }
        it = m_handlers.upper_bound(name);
    }
    if (m_activeHandler != nullptr) {
        offer(*m_activeHandler);
    }
    return false;
}

template <class Offer>
void Input::DispatchToActive(Offer offer) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    if (m_activeHandler != nullptr) {
        offer(*m_activeHandler);
    }
}

void Input::OnLMouseDown(float x, float y) {
    InputState::OnMouseDown(MOUSE_BUTTON_LEFT, x, y);
    Dispatch([=](InputHandler& h) { return h.OnLMouseDown(x, y); });
}

void Input::OnLMouseUp(float x, float y) {
    InputState::OnMouseUp(MOUSE_BUTTON_LEFT, x, y);
    Dispatch([=](InputHandler& h) { return h.OnLMouseUp(x, y); });
}

void Input::OnMMouseDown(float x, float y) {
    InputState::OnMouseDown(MOUSE_BUTTON_MIDDLE, x, y);
    DispatchToActive([=](InputHandler& h) { return h.OnMMouseDown(x, y); });
}

void Input::OnMMouseUp(float x, float y) {
    InputState::OnMouseUp(MOUSE_BUTTON_MIDDLE, x, y);
    DispatchToActive([=](InputHandler& h) { return h.OnMMouseUp(x, y); });
}

void Input::OnRMouseDown(float x, float y) {
    InputState::OnMouseDown(MOUSE_BUTTON_RIGHT, x, y);
    DispatchToActive([=](InputHandler& h) { return h.OnRMouseDown(x, y); });
}

void Input::OnRMouseUp(float x, float y) {
    InputState::OnMouseUp(MOUSE_BUTTON_RIGHT, x, y);
    DispatchToActive([=](InputHandler& h) { return h.OnRMouseUp(x, y); });
}

void Input::OnMouseMove(float x, float y) {
    m_mouseX = x;
    m_mouseY = y;
    if (!Dispatch([=](InputHandler& h) { return h.OnMouseMove(x, y); })) {
        InputState::OnMouseMove(x, y);
    }
}

void Input::OnMouseWheel(float dx, float dy) {
    const float x = m_mouseX, y = m_mouseY;
    Dispatch([=](InputHandler& h) { return h.OnMouseWheel(x, y, dx, dy); });
}

void Input::OnLowLevelMouseDown(int a, int b, int c, int d) {
    Dispatch([=](InputHandler& h) { return h.OnLowLevelMouseDown(a, b, c, d); });
}

void Input::OnLowLevelMouseMove(int a, int b, int c, int d) {
    Dispatch([=](InputHandler& h) { return h.OnLowLevelMouseMove(a, b, c, d); });
}

void Input::OnKeyDown(int code) {
    // Kept for the application's shortcuts even when a handler takes it.
    InputState::OnKeyPressed(code);
    if (!Dispatch([=](InputHandler& h) { return h.OnKeyDown(code); })) {
        InputState::OnKeyDown(code);
    }
}

void Input::OnKeyUp(int code) {
    // Released before anyone hears of it, so a consumed key never sticks.
    InputState::OnKeyUp(code);
    Dispatch([=](InputHandler& h) { return h.OnKeyUp(code); });
}

void Input::OnKeyChar(int code) {
    Dispatch([=](InputHandler& h) { return h.OnKeyChar(code); });
}

void Input::OnFirstTouchDown(uint64_t id, float x, float y) {
    Dispatch([=](InputHandler& h) { return h.OnFirstTouchDown(id, x, y); });
}

void Input::OnTouchDown(uint64_t id, float x, float y) {
    InputState::UpdateTouch(id, true, x, y);
    Dispatch([=](InputHandler& h) { return h.OnTouchDown(id, x, y); });
}

void Input::OnTouchMove(uint64_t id, float x, float y) {
    InputState::UpdateTouch(id, true, x, y);
    Dispatch([=](InputHandler& h) { return h.OnTouchMove(id, x, y); });
}

void Input::OnTouchUp(uint64_t id, float x, float y) {
    InputState::UpdateTouch(id, false, x, y);
    Dispatch([=](InputHandler& h) { return h.OnTouchUp(id, x, y); });
}

void Input::OnTouchCanceled(uint64_t id, float x, float y) {
    Dispatch([=](InputHandler& h) { return h.OnTouchCanceled(id, x, y); });
}

void Input::OnTextCommand(TextCommand command) {
    DispatchToActive([=](InputHandler& h) { return h.OnTextCommand(command); });
}

bool Input::OnText(const std::string& text, int value) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    return m_activeHandler != nullptr && m_activeHandler->OnText(text, value);
}

void Input::Update(float /*dt*/) {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    if (m_activeHandler != nullptr) {
        m_activeHandler->GetGestureManager().Update();
    }
}

int Input::GetNumTouches() const {
    std::lock_guard<std::recursive_mutex> lock(m_handlerLock);
    return m_activeHandler != nullptr ? m_activeHandler->GetGestureManager().GetNumTouches() : 0;
}

}  // namespace tvk::input
