/*
 * Collects a stroke per finger and judges the strokes together once no finger is down. OnTouchDown
 * opens a stroke in m_running, OnTouchMove extends it and OnTouchUp shifts it to m_finished. When
 * m_running is empty, the strokes vote on axis and direction, and one event is raised if the votes
 * agree.
 */
#include "hal/input/gesture/gesture_swipe.h"

#include <cmath>
#include <cstdlib>

#include "core/assert.h"
#include "hal/input/gesture/gesture_manager.h"

namespace tvk::input::gesture {

void GestureSwipe::RunningTouch::AddPoint(uint64_t touchId, float x, float y) {
    if (!TVK_VERIFY(touchId == m_touchID)) {
        return;
    }
    m_points.emplace_back(touchId, x, y);
    ++m_pointCount;
}

bool GestureSwipe::RunningTouch::IsHorizontal(bool& positive) const {
    const TouchPoint& first = m_points.front();
    const TouchPoint& last = m_points.back();
    positive = first.x < last.x;
    // Just the two end points count, and the stroke must hold at least one point. A stroke that
    // never moved gives 0 >= 0 and passes both axis tests, which makes the vote in OnTouchUp fail.
    return std::fabs(last.x - first.x) >= 2.0f * std::fabs(last.y - first.y);
}

bool GestureSwipe::RunningTouch::IsVertical(bool& positive) const {
    const TouchPoint& first = m_points.front();
    const TouchPoint& last = m_points.back();
    positive = first.y < last.y;
    return std::fabs(last.y - first.y) >= 2.0f * std::fabs(last.x - first.x);
}

bool GestureSwipe::OnTouchDown(GestureManager* manager, uint64_t id, float /*x*/, float /*y*/) {
    RunningTouch stroke;
    stroke.m_touchID = id;
    stroke.m_points.push_back(manager->GetLastTouch(id));
    stroke.m_pointCount = 1;
    m_running[id] = std::move(stroke);
    return true;
}

bool GestureSwipe::OnTouchMove(GestureManager* /*manager*/, uint64_t id, float x, float y) {
    auto it = m_running.find(id);
    if (it != m_running.end()) {
        it->second.AddPoint(id, x, y);
    }
    return true;
}

bool GestureSwipe::OnTouchUp(GestureManager* /*manager*/, uint64_t id, float /*x*/, float /*y*/) {
    auto it = m_running.find(id);
    // The release position is not used: the stroke ends at its last move.
    if (it != m_running.end()) {
        m_finished[id] = std::move(it->second);
        m_running.erase(it);
    }
    if (!m_running.empty() || m_finished.empty()) {
        return false;
    }

    int horizontal = 0, vertical = 0, horizontalSum = 0, verticalSum = 0;
    TouchPoint firstSum, lastSum;
    for (const auto& [strokeId, stroke] : m_finished) {
        bool positive = false;
        if (stroke.IsHorizontal(positive)) {
            ++horizontal;
            horizontalSum += positive ? 1 : -1;
        }
        if (stroke.IsVertical(positive)) {
            ++vertical;
            verticalSum += positive ? 1 : -1;
        }
        firstSum += stroke.m_points.front();
        lastSum += stroke.m_points.back();
    }

    GestureEvent_Swipe event;
    bool agreed = false;
    if (horizontal == 0 && vertical > 0) {
        // Strokes add 1 or -1, so the sum's size equals the count only if they all point one way:
        // two down give 2 and 2, one down and one up give 2 and 0.
        agreed = vertical == std::abs(verticalSum);
        event.direction = verticalSum > 0 ? SWIPE_DOWN : SWIPE_UP;
        event.touchCount = vertical;
    } else {
        agreed = vertical == 0 && horizontal > 0 && horizontal == std::abs(horizontalSum);
        event.direction = horizontalSum > 0 ? SWIPE_RIGHT : SWIPE_LEFT;
        event.touchCount = horizontal;
    }
    if (agreed) {
        // A diagonal stroke votes for neither axis, yet it is in both sums and in this divisor.
        const int strokes = static_cast<int>(m_finished.size());
        event.start = firstSum;
        event.start /= strokes;
        event.end = lastSum;
        event.end /= strokes;
        Raise(event);
    }
    // Cleared even without an event, or these strokes would vote again in the next swipe.
    m_finished.clear();
    return false;
}

}  // namespace tvk::input::gesture
