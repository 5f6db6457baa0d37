#pragma once
// A value that moves linearly from a start value to a target between two
// times (milliseconds of the caller's clock). Assigning sets the value at
// once; SetValue starts a move from wherever the value is at `now`. T is any
// type with + and - and multiplication by a float (floats and the float
// vectors).
#include <cstdint>

#include "math/vector/vector3.h"

namespace tvk::math {

template <class T>
class Transitionable {
public:
    Transitionable() : m_start(), m_target() {}
    Transitionable(const T& value) : m_start(value), m_target(value) {}  // NOLINT: a plain value converts
    Transitionable& operator=(const T& value) {
        m_start = value;
        m_target = value;
        m_startTime = 0;
        m_endTime = 0;
        return *this;
    }

    // A duration below 1 ms makes the target current for every later read.
    void SetValue(const T& target, int64_t durationMs, uint64_t nowMs) {
        if (durationMs < 1) {
            m_target = target;
            m_endTime = 0;
            return;
        }
        m_start = GetValue(nowMs);
        m_startTime = nowMs;
        m_target = target;
        m_endTime = nowMs + uint64_t(durationMs);
    }

    T GetValue(uint64_t nowMs) const {
        if (nowMs >= m_endTime) return m_target;
        if (nowMs < m_startTime) return m_start;
        const double fraction = double(nowMs - m_startTime) / double(m_endTime - m_startTime);
        return m_start + (m_target - m_start) * float(fraction);
    }

    // As GetValue, turning a unit vector along the great circle instead.
    T GetSlerpedValue(uint64_t nowMs) const {
        if (nowMs >= m_endTime) return m_target;
        if (nowMs < m_startTime) return m_start;
        const double fraction = double(nowMs - m_startTime) / double(m_endTime - m_startTime);
        return Vector3Slerp(m_start, m_target, float(fraction));
    }

    bool IsTransitioning(uint64_t nowMs) const { return m_startTime <= nowMs && nowMs < m_endTime; }
    const T& GetTarget() const { return m_target; }
    uint64_t GetEndTime() const { return m_endTime; }

private:
    T m_start;
    T m_target;
    uint64_t m_startTime = 0;
    uint64_t m_endTime = 0;
};

}  // namespace tvk::math
