/*
 * Turns pointer positions into per-update pixel steps in two phases that share one record.
 * InitSwipe copies the settings, UpdateSwipe filters each step by axis and logs what it reports,
 * InitDrift turns that log into a speed, and UpdateDrift spends the speed until it calls Clear.
 * InitDrift empties the log, so a second call with no updates in between would start from a speed
 * of zero.
 */
#include "ui/components/swipe_state.h"

#include <cmath>

#include "ui/components/component.h"

namespace tvk::ui {

void SwipeState::InitSwipe(const shared_ptr<Component>& component, math::Vector2T<float> pointer, int32_t startX,
                           int32_t startY) {
    // A null component returns before anything changes, so an earlier swipe keeps its state.
    if (!component) return;
    const ComponentSwipeConfig& config = component->GetSwipeConfig();
    m_component = component;
    m_start = {startX, startY};
    m_last = {int32_t(pointer.x), int32_t(pointer.y)};
    m_swipeMovement = {0, 0};
    m_swipeTime = std::chrono::nanoseconds(0);
    m_verticallySwiped = m_horizontallySwiped = false;
    m_deadZoneVertical = config.GetDeadZoneVertical();
    m_deadZoneHorizontal = config.GetDeadZoneHorizontal();
    m_stopThreshold = 1.0f / std::pow(10.0f, float(config.GetStopExponent()));
    // The setting is a percentage clamped to 0 to 100: 25 becomes 0.25 and 250 becomes 1.0, which
    // IsDriftingEnabled reads as no drift.
    m_deceleration = float(std::min<int32_t>(std::max<int32_t>(config.GetDeceleration(), 0), 100)) * 0.01f;
    ClearSwipeDeltaHistory();
    m_drifting = false;
    m_driftDelta = {0.0f, 0.0f};
}

void SwipeState::AddToSwipeDeltaHistory(std::chrono::nanoseconds elapsed, int32_t dx, int32_t dy) {
    const SwipeDelta d{elapsed, dx, dy};
    if (m_history.size() < m_historyCapacity) {
        m_history.push_back(d);
        return;
    }
    // With a capacity of 8, the ninth entry lands in slot 0 and the head moves to 1. InitDrift
    // only sums the entries, so their rotated order does not matter.
    m_history[m_historyHead] = d;  // the oldest goes
    m_historyHead = (m_historyHead + 1) % m_historyCapacity;
}

SwipeState::Movement SwipeState::UpdateSwipe(int32_t x, int32_t y, std::chrono::nanoseconds elapsed) {
    const shared_ptr<Component> component = m_component.lock();
    if (!component) return {0, 0};
    Movement delta{x - m_last.x, y - m_last.y};
    m_last = {x, y};
    const uint8_t mask = component->GetSwipeConfig().GetDirectionMask();
    // A movement the component does not allow forgets that axis: its dead
    // zone must be crossed again.
    if ((delta.x > 0 && !(mask & TOWARD_PLUS_X)) || (delta.x < 0 && !(mask & TOWARD_MINUS_X))) {
        m_swipeMovement.x = m_applied.x = delta.x = 0;
        m_horizontallySwiped = false;
    }
    if ((delta.y > 0 && !(mask & TOWARD_PLUS_Y)) || (delta.y < 0 && !(mask & TOWARD_MINUS_Y))) {
        m_swipeMovement.y = m_applied.y = delta.y = 0;
        m_verticallySwiped = false;
    }
    m_swipeMovement = m_swipeMovement + delta;
    // Crossing the dead zone reports only the current step, not what was held back: with a zone of
    // 5, steps of 3 and 4 make 7, and the second call returns 4.
    if (!m_verticallySwiped && ((m_swipeMovement.y < -m_deadZoneVertical && (mask & TOWARD_MINUS_Y)) ||
                                (m_swipeMovement.y > m_deadZoneVertical && (mask & TOWARD_PLUS_Y)))) {
        m_deadZoneVertical = 0;
        m_verticallySwiped = true;
    }
    if (!m_horizontallySwiped && ((m_swipeMovement.x > m_deadZoneHorizontal && (mask & TOWARD_PLUS_X)) ||
                                  (m_swipeMovement.x < -m_deadZoneHorizontal && (mask & TOWARD_MINUS_X)))) {
        m_deadZoneHorizontal = 0;
        m_horizontallySwiped = true;
    }
    const Movement result{m_horizontallySwiped ? delta.x : 0, m_verticallySwiped ? delta.y : 0};
    // Held-back updates are logged too, as zero movement with their time, which lowers the average
    // speed InitDrift computes.
    AddToSwipeDeltaHistory(elapsed, result.x, result.y);
    m_applied = m_applied + result;
    return result;
}

void SwipeState::InitDrift() {
    if (IsDriftingEnabled()) {
        SwipeDelta sum;
        for (const SwipeDelta& d : m_history) sum += d;
        // Speed is in pixels per nanosecond: 10 pixels over 20 ms give 0.0000005. A sum with no
        // time is left unscaled rather than divided by zero.
        const float scale = sum.m_duration.count() > 0 ? 1.0f / float(sum.m_duration.count()) : 1.0f;
        m_driftSpeed = math::Vector2T<float>(float(sum.m_dx), float(sum.m_dy)) * scale;
        m_drifting = true;
    }
    ClearSwipeDeltaHistory();
}

SwipeState::Movement SwipeState::UpdateDrift(std::chrono::nanoseconds elapsed) {
    // The decay is per call, not per unit of time.
    m_driftSpeed = m_driftSpeed * (1.0f - m_deceleration);
    if (std::fabs(m_driftSpeed.x) < m_stopThreshold && std::fabs(m_driftSpeed.y) < m_stopThreshold) {
        Clear();
        return {0, 0};
    }
    const float t = float(elapsed.count());
    m_driftDelta = m_driftDelta + m_driftSpeed * t;
    // Gives out whole pixels and keeps the rest for the next call: 4.5 returns 4 and leaves 0.5,
    // and -2.25 returns -2 and leaves -0.25. Exactly 1.0 waits.
    const auto take = [](float& delta) {
        if (std::fabs(delta) <= 1.0f) return 0;
        const int32_t whole = int32_t(delta);
        delta -= float(whole);
        return whole;
    };
    const int32_t dx = take(m_driftDelta.x);
    return {dx, take(m_driftDelta.y)};
}

void SwipeState::Clear() {
    m_component.reset();
    m_start = m_last = m_swipeMovement = {0, 0};
    m_swipeTime = std::chrono::nanoseconds(0);
    m_verticallySwiped = m_horizontallySwiped = false;
    m_deadZoneVertical = m_deadZoneHorizontal = 0;
    m_stopThreshold = 0.0f;
    m_deceleration = 1.0f;
    ClearSwipeDeltaHistory();
    m_drifting = false;
    m_driftDelta = {0.0f, 0.0f};
}

}  // namespace tvk::ui
