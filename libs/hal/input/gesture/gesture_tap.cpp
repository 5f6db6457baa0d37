/*
 * Recognises taps at the moment of release, from the press the manager still holds. Both
 * recognisers go through IsTap; the double tap then keeps the first tap's press in m_previousTap
 * and measures the second release against its time.
 */
#include "hal/input/gesture/gesture_tap.h"

#include "hal/input/gesture/gesture_manager.h"
#include "hal/time/system_timer.h"

namespace tvk::input::gesture {

namespace {
constexpr int64_t kTapMaxMS = 180;
constexpr float kTapMaxDistanceSquared = 64.0f;  // 8 points
constexpr int64_t kDoubleTapMaxMS = 300;
constexpr float kDoubleTapMaxDistanceSquared = 10000.0f;

int64_t NowMS() { return static_cast<int64_t>(SystemTimer::GetTimeMS()); }
}  // namespace

bool IsTap(const GestureManager& manager, uint64_t id, float x, float y, TouchPoint& press) {
    press = manager.GetLastTouch(id);
    // The count already excludes the lifted finger, so one other may still be down. The id check
    // fails when the manager holds no press for id.
    return manager.GetNumTouches() <= 1 && press.id == id && NowMS() - press.time <= kTapMaxMS &&
           press.DistanceSquared(x, y) < kTapMaxDistanceSquared;
}

bool GestureTap::OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) {
    TouchPoint press;
    if (!IsTap(*manager, id, x, y, press)) {
        return false;
    }
    Raise(press);
    return true;
}

bool GestureDoubleTap::OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) {
    TouchPoint press;
    if (!IsTap(*manager, id, x, y, press)) {
        return false;
    }
    Tapped(press, id, x, y);
    return true;
}

void GestureDoubleTap::Tapped(const TouchPoint& press, uint64_t /*id*/, float x, float y) {
    if (NowMS() - m_previousTap.time >= kDoubleTapMaxMS) {
        // Too late to complete a pair, so this tap becomes the first: a release 300 ms after the
        // earlier press starts over, one at 299 ms does not.
        m_previousTap = press;
        return;
    }
    if (press.DistanceSquared(x, y) < kDoubleTapMaxDistanceSquared) {
        Raise(m_previousTap);
    }
    m_previousTap.Reset();
}

}  // namespace tvk::input::gesture
