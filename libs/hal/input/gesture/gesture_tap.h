#pragma once
// Tap and double-tap recognisers. A tap is a single touch released within
// 180 ms of its press and less than 8 points from it; a double tap is a second
// tap released within 300 ms of the first tap's press, and raises the first.
#include "hal/input/gesture/gesture.h"
#include "hal/input/gesture/touch_point.h"

namespace tvk::input::gesture {

class GestureTap : public Gesture<TouchPoint> {
public:
    GestureTap() : Gesture("Tap") {}

    bool OnTouchDown(GestureManager*, uint64_t, float, float) override { return false; }
    bool OnTouchMove(GestureManager*, uint64_t, float, float) override { return false; }
    bool OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) override;
};

class GestureDoubleTap : public Gesture<TouchPoint> {
public:
    GestureDoubleTap() : Gesture("DoubleTap") {}

    bool OnTouchDown(GestureManager*, uint64_t, float, float) override { return false; }
    bool OnTouchMove(GestureManager*, uint64_t, float, float) override { return false; }
    bool OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) override;

    void Tapped(const TouchPoint& press, uint64_t id, float x, float y);

private:
    TouchPoint m_previousTap;
};

// Whether the release of `id` at (x, y) completes a tap; fills `press`.
bool IsTap(const GestureManager& manager, uint64_t id, float x, float y, TouchPoint& press);

}  // namespace tvk::input::gesture
