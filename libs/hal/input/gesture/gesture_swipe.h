#pragma once
// Swipe recogniser: one or more fingers moving together mostly along one axis
// (at least twice as far as across it). Raised when the last finger lifts.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "hal/input/gesture/gesture.h"
#include "hal/input/gesture/touch_point.h"

namespace tvk::input::gesture {

enum SwipeDirection : int32_t {
    SWIPE_UP = 1,  // y decreased
    SWIPE_DOWN = 2,
    SWIPE_LEFT = 3,
    SWIPE_RIGHT = 4,
};

struct GestureEvent_Swipe {
    TouchPoint start;  // mean of the strokes' first points
    TouchPoint end;    // mean of the strokes' last points
    int32_t direction = 0;
    int32_t touchCount = 0;
};

class GestureSwipe : public Gesture<GestureEvent_Swipe> {
public:
    struct RunningTouch {
        uint64_t m_touchID = kNoTouch;
        std::vector<TouchPoint> m_points;  // the first is the press
        int32_t m_pointCount = 0;

        void AddPoint(uint64_t touchId, float x, float y);
        bool IsHorizontal(bool& positive) const;
        bool IsVertical(bool& positive) const;
    };

    GestureSwipe() : Gesture("Swipe") {}

    bool OnTouchDown(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchMove(GestureManager* manager, uint64_t id, float x, float y) override;
    bool OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) override;

private:
    std::unordered_map<uint64_t, RunningTouch> m_running;
    std::unordered_map<uint64_t, RunningTouch> m_finished;
};

}  // namespace tvk::input::gesture
