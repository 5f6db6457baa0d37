#pragma once
// One two-point pinch over a component: the distance between the points now
// against the distance at the last step taken, a step reported each time it
// has grown or shrunk by more than a threshold, across or down. A plain
// record of whoever feeds it the touches; the component is held weakly.
#include <cstdint>
#include <utility>

#include "tvl/memory/shared_ptr.h"

namespace tvk::ui {

class Component;

struct PinchPoint {
    static constexpr uint64_t NO_POINT = 0xFFFFFFFFu;
    uint64_t m_id = NO_POINT;
    int32_t m_x = 0;
    int32_t m_y = 0;
};

class PinchState {
public:
    using Pair = std::pair<PinchPoint, PinchPoint>;
    // What an interpolation found.
    enum Result : uint8_t { NO_STEP = 1, SPREAD_X = 2, SQUEEZE_X = 4, SPREAD_Y = 8, SQUEEZE_Y = 16 };

    void Init(const shared_ptr<Component>& component, const Pair& pair);
    void Clear();
    void SetStartPinchPair(const Pair& p) { m_start = p; }
    void SetCurrentPinchPair(const Pair& p) { m_current = p; }
    void SetLastTriggeredPinchPair(const Pair& p) { m_lastTriggered = p; }
    void SetHorizontallyPinched(bool on) { m_horizontallyPinched = on; }
    void SetVerticallyPinched(bool on) { m_verticallyPinched = on; }
    int32_t GetPinchPointCount() const;
    static int32_t GetDisplacementX(const Pair& p);
    static int32_t GetDisplacementY(const Pair& p);
    // A step once the distance changed by more than threshold; the last
    // triggered pair then moves about threshold toward the current one.
    uint8_t InterpolateX(uint8_t threshold);
    uint8_t InterpolateY(uint8_t threshold);

    shared_ptr<Component> GetComponent() const { return m_component.lock(); }
    const Pair& GetLastTriggeredPinchPair() const { return m_lastTriggered; }
    bool IsHorizontallyPinched() const { return m_horizontallyPinched; }
    bool IsVerticallyPinched() const { return m_verticallyPinched; }

private:
    weak_ptr<Component> m_component;
    Pair m_start;
    Pair m_current;
    Pair m_lastTriggered;
    bool m_verticallyPinched = false;
    bool m_horizontallyPinched = false;
};

}  // namespace tvk::ui
