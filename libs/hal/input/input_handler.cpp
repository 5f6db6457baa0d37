#include "hal/input/input_handler.h"

#include "core/assert.h"

namespace tvk::input {

namespace {
template <class List, class... Args>
bool Offer(List& list, Args... args) {
    return list.CallListeners([&](auto& listener) { return listener(args...); });
}
// Offered to the listeners but reported as not handled, whatever they did.
template <class List, class... Args>
bool OfferAndPassOn(List& list, Args... args) {
    Offer(list, args...);
    return false;
}
// A touch goes to the gestures first, then to the listeners.
template <class List>
bool OfferTouch(gesture::GestureManager& gestures, void (gesture::GestureManager::*track)(uint64_t, float, float),
                List& list, uint64_t id, float x, float y) {
    (gestures.*track)(id, x, y);
    return Offer(list, id, x, y);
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

bool InputHandler::OnMMouseDown(float x, float y) { return OfferAndPassOn(mMouseDown, x, y); }
bool InputHandler::OnMMouseUp(float x, float y) { return OfferAndPassOn(mMouseUp, x, y); }
bool InputHandler::OnRMouseDown(float x, float y) { return OfferAndPassOn(rMouseDown, x, y); }
bool InputHandler::OnRMouseUp(float x, float y) { return OfferAndPassOn(rMouseUp, x, y); }

bool InputHandler::OnMouseMove(float x, float y) { return Offer(mouseMove, x, y); }
bool InputHandler::OnMouseWheel(float x, float y, float dx, float dy) { return Offer(mouseWheel, x, y, dx, dy); }
bool InputHandler::OnLowLevelMouseDown(int a, int b, int c, int d) { return Offer(m_lowLevelMouseDown, a, b, c, d); }
bool InputHandler::OnLowLevelMouseMove(int a, int b, int c, int d) { return Offer(m_lowLevelMouseMove, a, b, c, d); }
bool InputHandler::OnKeyDown(int code) { return Offer(keyDown, code); }
bool InputHandler::OnKeyUp(int code) { return Offer(keyUp, code); }
bool InputHandler::OnKeyChar(int code) { return Offer(keyChar, code); }

bool InputHandler::OnFirstTouchDown(uint64_t id, float x, float y) { return OfferAndPassOn(firstTouchDown, id, x, y); }

bool InputHandler::OnTouchDown(uint64_t id, float x, float y) {
    return OfferTouch(m_gestureManager, &gesture::GestureManager::OnTouchDown, touchDown, id, x, y);
}

bool InputHandler::OnTouchMove(uint64_t id, float x, float y) {
    return OfferTouch(m_gestureManager, &gesture::GestureManager::OnTouchMove, touchMove, id, x, y);
}

bool InputHandler::OnTouchUp(uint64_t id, float x, float y) {
    return OfferTouch(m_gestureManager, &gesture::GestureManager::OnTouchUp, touchUp, id, x, y);
}

bool InputHandler::OnTouchCanceled(uint64_t id, float x, float y) {
    return OfferTouch(m_gestureManager, &gesture::GestureManager::OnTouchUp, touchCanceled, id, x, y);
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
