/*
 * Turns the changing distance between two points into spread and squeeze steps, separately for
 * each axis. Init makes the three pairs equal, so the first step is measured from the starting
 * distance; after that the current pair is fed in and each step moves the last triggered pair
 * toward it.
 */
#include "ui/components/pinch_state.h"

#include <cstdlib>

#include "math/scalar/scalar.h"
#include "ui/components/component.h"

namespace tvk::ui {

namespace {

// The change of one axis's distance against the threshold: the fraction to
// move by and the result, or no step.
template <class Coordinate>
uint8_t Interpolate(PinchState::Pair& last, PinchState::Pair current, int32_t change, uint8_t threshold,
                    uint8_t spread, uint8_t squeeze, Coordinate coordinate) {
    float f = 0.0f;
    uint8_t result;
    // Both tests are strict, so a change equal to the threshold is no step, and a zero change
    // never reaches the division.
    if (change < -int32_t(threshold)) {
        f = float(threshold) / float(-change);
        result = squeeze;
    } else if (change > int32_t(threshold)) {
        f = float(threshold) / float(change);
        result = spread;
    } else {
        return PinchState::NO_STEP;
    }
    int32_t& a = coordinate(last.first);
    int32_t& b = coordinate(last.second);
    // Only this axis moves. With threshold 10 and a change of 25, f is 0.4: the distance closes by
    // about 10 and about 15 is left, enough for another step on the next call.
    a = int32_t(math::Lerp(float(a), float(coordinate(current.first)), f));
    b = int32_t(math::Lerp(float(b), float(coordinate(current.second)), f));
    return result;
}

}  // namespace

void PinchState::Init(const shared_ptr<Component>& component, const Pair& pair) {
    m_component = component;
    m_start = m_current = m_lastTriggered = pair;
    m_verticallyPinched = m_horizontallyPinched = false;
}

void PinchState::Clear() {
    m_component.reset();
    m_start = m_current = m_lastTriggered = Pair();
    m_verticallyPinched = m_horizontallyPinched = false;
}

// Counts the start pair, so replacing the current pair does not alter the result.
int32_t PinchState::GetPinchPointCount() const {
    return int32_t(m_start.first.m_id != PinchPoint::NO_POINT) + int32_t(m_start.second.m_id != PinchPoint::NO_POINT);
}

int32_t PinchState::GetDisplacementX(const Pair& p) { return std::abs(p.first.m_x - p.second.m_x); }
int32_t PinchState::GetDisplacementY(const Pair& p) { return std::abs(p.first.m_y - p.second.m_y); }

uint8_t PinchState::InterpolateX(uint8_t threshold) {
    const uint8_t r = Interpolate(m_lastTriggered, m_current, GetDisplacementX(m_current) - GetDisplacementX(m_lastTriggered),
                                  threshold, SPREAD_X, SQUEEZE_X, [](PinchPoint& p) -> int32_t& { return p.m_x; });
    // Stays set through later calls without a step, until Init, Clear or the setter changes it.
    if (r != NO_STEP) m_horizontallyPinched = true;
    return r;
}

uint8_t PinchState::InterpolateY(uint8_t threshold) {
    const uint8_t r = Interpolate(m_lastTriggered, m_current, GetDisplacementY(m_current) - GetDisplacementY(m_lastTriggered),
                                  threshold, SPREAD_Y, SQUEEZE_Y, [](PinchPoint& p) -> int32_t& { return p.m_y; });
    if (r != NO_STEP) m_verticallyPinched = true;
    return r;
}

}  // namespace tvk::ui
