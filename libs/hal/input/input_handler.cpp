#include "hal/input/input_handler.h"

#include "core/assert.h"

namespace tvk::input {

namespace {
template <class List, class... Args>
bool Offer(List& list, Args... args) {
    return list.CallListeners([&](auto& listener) { return listener(args...); });
}
}  // namespace

InputHandler::InputHandler() = default;

InputHandler::~InputHandler() {
    TVK_ASSERT(lMouseDown.empty());
    TVK_ASSERT(lMouseUp.empty());
    TVK_ASSERT(rMouseDown.empty());
    TVK_ASSERT(rMouseUp.empty());
    TVK_ASSERT(mMouseDown.empty());
    TVK_ASSERT(mMouseUp.empty());
    TVK_ASSERT(mouseMove.empty());
    TVK_ASSERT(mouseWheel.empty());
    TVK_ASSERT(keyDown.empty());
    TVK_ASSERT(keyUp.empty());
    TVK_ASSERT(keyChar.empty());
    TVK_ASSERT(touchDown.empty());
    TVK_ASSERT(touchMove.empty());
    TVK_ASSERT(touchUp.empty());
    TVK_ASSERT(touchCanceled.empty());
    TVK_ASSERT(gamePadButton.empty());
    TVK_ASSERT(gamePadAxis.empty());
    TVK_ASSERT(gamePadTrigger.empty());
    TVK_ASSERT(genericDeviceArrival.empty());
    TVK_ASSERT(m_lowLevelMouseDown.empty());
    TVK_ASSERT(m_lowLevelMouseMove.empty());
}

bool InputHandler::OnLMouseDown(float x, float y) { return Offer(lMouseDown, x, y); }
bool InputHandler::OnLMouseUp(float x, float y) { return Offer(lMouseUp, x, y); }

bool InputHandler::OnMMouseDown(float x, float y) {
    Offer(mMouseDown, x, y);
    return false;
}

bool InputHandler::OnMMouseUp(float x, float y) {
    Offer(mMouseUp, x, y);
    return false;
}

bool InputHandler::OnRMouseDown(float x, float y) {
    Offer(rMouseDown, x, y);
    return false;
}

bool InputHandler::OnRMouseUp(float x, float y) {
    Offer(rMouseUp, x, y);
    return false;
}

bool InputHandler::OnMouseMove(float x, float y) { return Offer(mouseMove, x, y); }
bool InputHandler::OnMouseWheel(float x, float y, float dx, float dy) { return Offer(mouseWheel, x, y, dx, dy); }
bool InputHandler::OnLowLevelMouseDown(int a, int b, int c, int d) { return Offer(m_lowLevelMouseDown, a, b, c, d); }
bool InputHandler::OnLowLevelMouseMove(int a, int b, int c, int d) { return Offer(m_lowLevelMouseMove, a, b, c, d); }
bool InputHandler::OnKeyDown(int code) { return Offer(keyDown, code); }
bool InputHandler::OnKeyUp(int code) { return Offer(keyUp, code); }
bool InputHandler::OnKeyChar(int code) { return Offer(keyChar, code); }

bool InputHandler::OnFirstTouchDown(uint64_t id, float x, float y) {
    Offer(firstTouchDown, id, x, y);
    return false;
}

bool InputHandler::OnTouchDown(uint64_t id, float x, float y) {
    m_gestureManager.OnTouchDown(id, x, y);
    return Offer(touchDown, id, x, y);
}

bool InputHandler::OnTouchMove(uint64_t id, float x, float y) {
    m_gestureManager.OnTouchMove(id, x, y);
    return Offer(touchMove, id, x, y);
}

bool InputHandler::OnTouchUp(uint64_t id, float x, float y) {
    m_gestureManager.OnTouchUp(id, x, y);
    return Offer(touchUp, id, x, y);
}

bool InputHandler::OnTouchCanceled(uint64_t id, float x, float y) {
    m_gestureManager.OnTouchUp(id, x, y);
    return Offer(touchCanceled, id, x, y);
}

bool InputHandler::OnTextCommand(TextCommand command) { return Offer(textCommand, command); }

bool InputHandler::OnText(const std::string& text, int value) {
    shared_ptr<InputTextHandler> handler = m_textHandler.lock();
    if (!handler) {
        return false;
    }
    handler->OnText(std::string(text), value);
    return true;
}

void InputHandler::Reset() {
    lMouseDown.Reset();
    lMouseUp.Reset();
    mMouseDown.Reset();
    mMouseUp.Reset();
    rMouseDown.Reset();
    rMouseUp.Reset();
    mouseMove.Reset();
    mouseWheel.Reset();
    keyDown.Reset();
    keyUp.Reset();
    keyChar.Reset();
    touchDown.Reset();
    touchMove.Reset();
    touchUp.Reset();
    touchCanceled.Reset();
    gamePadButton.Reset();
    gamePadAxis.Reset();
    gamePadTrigger.Reset();
    genericDeviceArrival.Reset();
    m_lowLevelMouseDown.Reset();
    m_lowLevelMouseMove.Reset();
    m_gestureManager.Reset();
}

}  // namespace tvk::input
