/*
 * Records presses and the number of touches down, and passes touches on to the recognisers. Their
 * return values are ignored, so one cannot keep a touch from the others. They read the count and
 * the presses back through the manager, which is why both are updated in a fixed order around the
 * loops.
 */
#include "hal/input/gesture/gesture_manager.h"

#include "hal/input/gesture/gesture.h"

namespace tvk::input::gesture {

GestureManager::GestureManager() : m_lastTouches(kMaxTouchIds) {}

// The set makes a second add of the same recogniser harmless, and it runs them in pointer order,
// not in the order added.
void GestureManager::AddGesture(GestureBase* gesture) { m_gestures.insert(gesture); }

void GestureManager::OnTouchDown(uint64_t id, float x, float y) {
    if (id >= kMaxTouchIds) {
        return;
    }
    ++m_touchCount;
    m_lastTouches[id] = TouchPoint(id, x, y);
    for (GestureBase* gesture : m_gestures) {
        gesture->OnTouchDown(this, id, x, y);
    }
}

void GestureManager::OnTouchMove(uint64_t id, float x, float y) {
    if (id >= kMaxTouchIds || !m_lastTouches[id].IsSet()) {
        return;  // not a touch that is down
    }
    for (GestureBase* gesture : m_gestures) {
        gesture->OnTouchMove(this, id, x, y);
    }
}

void GestureManager::OnTouchUp(uint64_t id, float x, float y) {
    if (id >= kMaxTouchIds) {
        return;
    }
    // Lowered before the loop, so recognisers see the fingers that remain; the press is reset
    // after it because IsTap still reads it.
    m_touchCount = m_touchCount > 0 ? m_touchCount - 1 : 0;
    for (GestureBase* gesture : m_gestures) {
        gesture->OnTouchUp(this, id, x, y);
    }
    m_lastTouches[id].Reset();
}

void GestureManager::Update() {
    for (GestureBase* gesture : m_gestures) {
        gesture->OnTouchUpdate();
    }
}

TouchPoint GestureManager::GetLastTouch(uint64_t id) const {
    return id < kMaxTouchIds ? m_lastTouches[id] : TouchPoint();
}

void GestureManager::ResetTouches() {
    m_touchCount = 0;
    for (TouchPoint& touch : m_lastTouches) {
        touch.Reset();
    }
}

}  // namespace tvk::input::gesture
