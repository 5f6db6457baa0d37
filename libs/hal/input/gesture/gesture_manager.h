#pragma once
// Follows the touches passed to one input handler and feeds them to the
// gesture recognisers added to it (not owned). Touch ids index a table of
// 256 presses; larger ids are ignored.
#include <cstdint>
#include <set>
#include <vector>

#include "hal/input/gesture/touch_point.h"

namespace tvk::input::gesture {

class GestureBase;

class GestureManager {
public:
    static constexpr uint64_t kMaxTouchIds = 256;

    GestureManager();

    void AddGesture(GestureBase* gesture);

    void OnTouchDown(uint64_t id, float x, float y);
    void OnTouchMove(uint64_t id, float x, float y);
    void OnTouchUp(uint64_t id, float x, float y);
    void Update();

    int GetNumTouches() const { return m_touchCount; }
    // The press of a touch that is down; a reset point otherwise.
    TouchPoint GetLastTouch(uint64_t id) const;

    void ResetTouches();
    void ResetGestures() { m_gestures.clear(); }
    void Reset() {
        ResetTouches();
        ResetGestures();
    }

private:
    int32_t m_touchCount = 0;
    std::vector<TouchPoint> m_lastTouches;
    std::set<GestureBase*> m_gestures;
};

}  // namespace tvk::input::gesture
