#pragma once
// One touch sample: the touch id (all bits set for "no touch"), its position in
// view points and the time in milliseconds it was taken.
#include <cstdint>

#include "hal/time/system_timer.h"

namespace tvk::input::gesture {

constexpr uint64_t kNoTouch = ~0ull;

struct TouchPoint {
    uint64_t id = kNoTouch;
    float x = 0.0f;
    float y = 0.0f;
    int64_t time = 0;

    TouchPoint() = default;
    // Stamped with the current time.
    TouchPoint(uint64_t touchId, float px, float py)
        : id(touchId), x(px), y(py), time(static_cast<int64_t>(SystemTimer::GetTimeMS())) {}

    void Reset() { *this = TouchPoint(); }
    bool IsSet() const { return id != kNoTouch; }

    // Sums and averages of positions and times; the id is left alone.
    TouchPoint& operator+=(const TouchPoint& other) {
        x += other.x;
        y += other.y;
        time += other.time;
        return *this;
    }
    TouchPoint& operator/=(int n) {
        const float inverse = 1.0f / static_cast<float>(n);
        x *= inverse;
        y *= inverse;
        time /= n;
        return *this;
    }

    float DistanceSquared(float px, float py) const { return (px - x) * (px - x) + (py - y) * (py - y); }
};

}  // namespace tvk::input::gesture
