#pragma once
// One swipe over a component: movement kept to the directions the
// component's swipe settings allow, held back until it leaves a dead zone,
// reported per update in whole pixels, and after release a drift whose speed
// decays each update until it falls below a stop threshold. A plain record
// of whoever feeds it the pointer; the component is held weakly, so a
// destroyed component ends the swipe.
#include <chrono>
#include <cstdint>
#include <vector>

#include "math/vector/vector2.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::ui {

class Component;

struct SwipeDelta {
    std::chrono::nanoseconds m_duration{0};
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    SwipeDelta& operator+=(const SwipeDelta& o) {
        m_duration += o.m_duration;
        m_dx += o.m_dx;
        m_dy += o.m_dy;
        return *this;
    }
};

class SwipeState {
public:
    // Bits of a component's direction mask.
    enum Direction : uint8_t { TOWARD_PLUS_X = 1, TOWARD_MINUS_X = 2, TOWARD_PLUS_Y = 4, TOWARD_MINUS_Y = 8 };
    using Movement = math::Vector2T<int32_t>;

    // The history keeps the last `historyCapacity` reported movements.
    explicit SwipeState(size_t historyCapacity = 8) : m_historyCapacity(historyCapacity ? historyCapacity : 1) {}

    void InitSwipe(const shared_ptr<Component>& component, math::Vector2T<float> pointer, int32_t startX, int32_t startY);
    Movement UpdateSwipe(int32_t x, int32_t y, std::chrono::nanoseconds elapsed);
    void InitDrift();
    Movement UpdateDrift(std::chrono::nanoseconds elapsed);
    void Clear();

    void SetComponent(const shared_ptr<Component>& component) { m_component = component; }
    void SetStartPosition(Movement p) { m_start = p; }
    void SetLastPosition(Movement p) { m_last = p; }
    void SetSwipeTime(std::chrono::nanoseconds t) { m_swipeTime = t; }
    void SetHorizontallySwiped(bool on) { m_horizontallySwiped = on; }
    void SetVerticallySwiped(bool on) { m_verticallySwiped = on; }
    void SetDeadZoneVertical(int32_t v) { m_deadZoneVertical = v; }
    void SetDeadZoneHorizontal(int32_t v) { m_deadZoneHorizontal = v; }
    void SetStopThreshold(float v) { m_stopThreshold = v; }
    void SetDriftSpeed(math::Vector2T<float> v) { m_driftSpeed = v; }
    void SetDriftDelta(math::Vector2T<float> v) { m_driftDelta = v; }
    void SetDeceleration(float v) { m_deceleration = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
    void ScaleDriftSpeed(float factor) { m_driftSpeed = m_driftSpeed * factor; }
    void ClearSwipeDeltaHistory() { m_history.clear(), m_historyHead = 0; }
    void AddToSwipeDeltaHistory(std::chrono::nanoseconds elapsed, int32_t dx, int32_t dy);
    bool IsDriftingEnabled() const { return m_deceleration < 0.9999f; }
    shared_ptr<Component> GetComponent() const { return m_component.lock(); }

    Movement GetStartPosition() const { return m_start; }
    Movement GetSwipeMovement() const { return m_swipeMovement; }
    Movement GetAppliedMovement() const { return m_applied; }
    bool IsHorizontallySwiped() const { return m_horizontallySwiped; }
    bool IsVerticallySwiped() const { return m_verticallySwiped; }
    int32_t GetDeadZoneVertical() const { return m_deadZoneVertical; }
    int32_t GetDeadZoneHorizontal() const { return m_deadZoneHorizontal; }
    float GetStopThreshold() const { return m_stopThreshold; }
    float GetDeceleration() const { return m_deceleration; }
    bool IsDrifting() const { return m_drifting; }
    math::Vector2T<float> GetDriftSpeed() const { return m_driftSpeed; }
    math::Vector2T<float> GetDriftDelta() const { return m_driftDelta; }
    size_t GetSwipeDeltaHistorySize() const { return m_history.size(); }

private:
    weak_ptr<Component> m_component;
    Movement m_start;
    Movement m_last;
    Movement m_swipeMovement;
    Movement m_applied;
    std::chrono::nanoseconds m_swipeTime{0};
    bool m_verticallySwiped = false;
    bool m_horizontallySwiped = false;
    int32_t m_deadZoneVertical = 0;
    int32_t m_deadZoneHorizontal = 0;
    size_t m_historyCapacity;
    std::vector<SwipeDelta> m_history;  // a ring once full; m_historyHead is the oldest
    size_t m_historyHead = 0;
    bool m_drifting = false;
    math::Vector2T<float> m_driftSpeed;
    math::Vector2T<float> m_driftDelta;
    float m_stopThreshold = 0.0f;
    float m_deceleration = 1.0f;
};

}  // namespace tvk::ui
