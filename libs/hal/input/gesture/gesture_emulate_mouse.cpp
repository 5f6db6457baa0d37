/*
 * Holds the left press back until a touch proves to be a tap or a drag. The first touch down
 * starts a gesture and its clock; OnTouchMove, OnTouchUp and OnTouchUpdate then settle what it
 * becomes. m_buttonDownSent means the press is sent or no longer wanted, and m_gestureFinished
 * that no release is due; Reset or the next touch that lands with none down clears both.
 * OnTouchUpdate has to run regularly, since a still finger sends no move that could trigger the
 * right-click.
 */
#include "hal/input/gesture/gesture_emulate_mouse.h"

#include "hal/input/input.h"
#include "hal/input/key_codes.h"
#include "hal/time/system_timer.h"

namespace tvk::input::gesture {

namespace {
constexpr float kDragStartDistanceSquared = 100.0f;  // 10 points
constexpr int64_t kThreeFingerClickMS = 301;
constexpr size_t kTouchesInPlace = 10;

int64_t NowMS() { return static_cast<int64_t>(SystemTimer::GetTimeMS()); }
}  // namespace

GestureEmulateMouse::GestureEmulateMouse(Input* input) : Gesture("EmulateMouse"), m_input(input) {
    m_touches.reserve(kTouchesInPlace);
}

GestureEmulateMouse::RunningTouch* GestureEmulateMouse::Find(uint64_t id) {
    for (RunningTouch& touch : m_touches) {
        if (touch.id == id) {
            return &touch;
        }
    }
    return nullptr;
}

int64_t GestureEmulateMouse::SincePress() const { return NowMS() - m_pressTime; }

void GestureEmulateMouse::Reset() {
    m_touches.clear();
    m_buttonDownSent = false;
    m_gestureFinished = false;
    m_rightClickPending = false;
    m_primaryTouch = kNoTouch;
}

bool GestureEmulateMouse::OnTouchDown(GestureManager* /*manager*/, uint64_t id, float x, float y) {
    m_rightClickPending = false;
    if (m_touches.empty()) {
        m_pressTime = NowMS();
        m_primaryTouch = id;
        m_rightClickPending = true;
        m_buttonDownSent = false;
        m_gestureFinished = false;
        m_input->OnMouseMove(x, y);
        m_input->OnFirstTouchDown(id, x, y);
    }
    const TouchPoint press(id, x, y);
    if (RunningTouch* existing = Find(id)) {
        // A repeated press of a known id restarts it in place, so it is not counted as another
        // finger.
        existing->press = existing->current = press;
    } else {
        m_touches.push_back(RunningTouch{id, press, press});
    }
    return true;
}

bool GestureEmulateMouse::OnTouchMove(GestureManager* /*manager*/, uint64_t id, float x, float y) {
    RunningTouch* touch = Find(id);
    if (touch == nullptr) {
        return true;
    }
    touch->current = TouchPoint(id, x, y);
    if (id == m_primaryTouch) {
        // A move by (5, 5) gives 50 and may still become a tap; (20, 0) gives 400 and starts a
        // drag.
        if (!m_buttonDownSent && touch->press.DistanceSquared(x, y) > kDragStartDistanceSquared) {
            m_rightClickPending = false;
            if (m_touches.size() == 1) {
                if (SincePress() < m_rightClickTime) {
                    m_leftButtonMode = 0;
                }
            } else {
                // With more fingers down, both flags are set without sending a press, so the first
                // finger neither drags nor clicks.
                m_buttonDownSent = true;
                m_gestureFinished = true;
            }
            if (!m_buttonDownSent) {
                // Presses where the finger landed; the move after this block then takes the
                // pointer to the current position.
                m_input->OnMouseMove(touch->press.x, touch->press.y);
                if (m_leftButtonMode == 0) {
                    m_input->OnLMouseDown(touch->press.x, touch->press.y);
                }
                m_buttonDownSent = true;
            }
        }
        m_input->OnMouseMove(x, y);
    } else if (m_touches.size() == 3 && SincePress() >= kThreeFingerClickMS) {
        // The keys stay down after the click; OnTouchUp releases them when a finger lifts while
        // three are down.
        m_input->OnKeyDown(KEY_SHIFT_LEFT);
        m_input->OnKeyDown(KEY_CONTROL_LEFT);
        m_input->OnMouseMove(x, y);
        m_input->OnLMouseDown(x, y);
        m_input->OnLMouseUp(x, y);
    }
    return true;
}

bool GestureEmulateMouse::OnTouchUp(GestureManager* /*manager*/, uint64_t id, float x, float y) {
    m_rightClickPending = false;
    if (m_touches.size() == 3) {
        m_input->OnKeyUp(KEY_CONTROL_LEFT);
        m_input->OnKeyUp(KEY_SHIFT_LEFT);
        m_buttonDownSent = true;
        m_gestureFinished = true;
    } else if (!m_buttonDownSent) {
        if (m_touches.size() == 1) {
            if (SincePress() <= m_rightClickTime) {
                m_leftButtonMode = 0;
            }
        } else {
            m_buttonDownSent = true;
            m_gestureFinished = true;
        }
    }

    TouchPoint press(id, x, y);
    if (RunningTouch* touch = Find(id)) {
        // Copied before the erase, which leaves touch pointing at another element or past the end.
        press = touch->press;
        m_touches.erase(m_touches.begin() + (touch - m_touches.data()));
    }

    // A tap gets here with no press sent, so the press goes out now, at the point where the finger
    // landed.
    if (!m_buttonDownSent) {
        m_input->OnMouseMove(press.x, press.y);
        if (m_leftButtonMode == 0) {
            m_input->OnLMouseDown(press.x, press.y);
        }
        m_buttonDownSent = true;
    }
    if (!m_gestureFinished) {
        m_input->OnMouseMove(x, y);
        if (m_leftButtonMode == 0) {
            m_input->OnLMouseUp(x, y);
        }
        m_primaryTouch = kNoTouch;
        m_gestureFinished = true;
    }
    return true;
}

bool GestureEmulateMouse::OnTouchUpdate() {
    // At 600 ms nothing happens, at 601 ms it clicks. Setting both flags keeps the later lift from
    // adding a left click.
    if (m_rightClickPending && !m_touches.empty() && SincePress() > m_rightClickTime) {
        const TouchPoint& press = m_touches.front().press;
        m_input->OnRMouseDown(press.x, press.y);
        m_buttonDownSent = true;
        m_input->OnRMouseUp(press.x, press.y);
        m_gestureFinished = true;
        m_rightClickPending = false;
    }
    return true;
}

}  // namespace tvk::input::gesture
