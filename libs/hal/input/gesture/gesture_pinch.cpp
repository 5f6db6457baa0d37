/*
 * Turns the manager's touch count and presses into a stream of pinch states. OnTouchDown fills the
 * two presses and OnTouchMove the two offsets, and RaiseCurrent sends all four, not just what
 * changed. The presses double as running state: a move raises an event only while both are set and
 * exactly two fingers are down.
 */
#include "hal/input/gesture/gesture_pinch.h"

#include "hal/input/gesture/gesture_manager.h"

namespace tvk::input::gesture {

void GesturePinch::RaiseCurrent() {
    GestureEvent_Pinch event;
    event.firstPress = m_firstPress;
    event.firstMovement = m_firstMovement;
    event.secondPress = m_secondPress;
    event.secondMovement = m_secondMovement;
    Raise(event);
}

bool GesturePinch::OnTouchDown(GestureManager* manager, uint64_t id, float /*x*/, float /*y*/) {
    const int count = manager->GetNumTouches();
    if (count == 1) {
        m_firstPress = manager->GetLastTouch(id);
        return false;
    }
    if (count == 2) {
        m_secondPress = manager->GetLastTouch(id);
        m_firstMovement.Reset();
        m_secondMovement.Reset();
        RaiseCurrent();
        return true;
    }
    // With the presses reset, a fourth finger raises no second end, and moves stay silent when the
    // count falls back to two.
    if (m_firstPress.IsSet() || m_secondPress.IsSet()) {
        m_firstPress.Reset();
        m_secondPress.Reset();
        m_firstMovement.Reset();
        m_secondMovement.Reset();
        RaiseEnd();
    }
    return false;
}

bool GesturePinch::OnTouchMove(GestureManager* manager, uint64_t id, float x, float y) {
    if (!m_firstPress.IsSet() || !m_secondPress.IsSet() || manager->GetNumTouches() != 2) {
        return false;
    }
    if (id == m_firstPress.id) {
        m_firstMovement = TouchPoint(id, x - m_firstPress.x, y - m_firstPress.y);
    } else if (id == m_secondPress.id) {
        m_secondMovement = TouchPoint(id, x - m_secondPress.x, y - m_secondPress.y);
    } else {
        return false;
    }
    RaiseCurrent();
    return true;
}

bool GesturePinch::OnTouchUp(GestureManager* manager, uint64_t id, float /*x*/, float /*y*/) {
    // The count already excludes this finger, so lifting one of two leaves 1 and ends the pinch.
    // The last lift raises an end too, even after a single touch, so listeners must accept an end
    // without a start.
    if (manager->GetNumTouches() > 1) {
        return false;
    }
    if (id == m_firstPress.id) {
        m_firstPress.Reset();
    } else if (id == m_secondPress.id) {
        m_secondPress.Reset();
    }
    RaiseEnd();
    return true;
}

}  // namespace tvk::input::gesture
