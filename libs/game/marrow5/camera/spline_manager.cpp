/*
 * Turns joints that arrive one by one into cubic splines held in two slots. NewSpline must come
 * first, since a slot expects 0 joints until then and AddJoint refuses every joint number. The
 * first joint waits in the slot's part until the second completes a segment; later joints extend
 * the spline.
 */
#include "game/marrow5/camera/spline_manager.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {
bool ValidIndex(int index) { return index == 0 || index == 1; }
}  // namespace

void SplineManager::NewSpline(int index, int jointCount) {
    if (!ValidIndex(index)) return;
    if (jointCount < 2) {
        LOG_ERROR("%s: New spline must have at least 2 joints. Count supplied: %d", "NewSpline", jointCount);
        return;
    }
    m_splines[size_t(index)].Clear();
    m_parts[size_t(index)] = SplinePart {};
    m_jointCounts[size_t(index)] = jointCount;
}

BSplineCubic& SplineManager::GetSpline(int index) {
    TVK_ASSERT_MSG(ValidIndex(index), "valid");
    return m_splines[size_t(ValidIndex(index) ? index : 0)];
}

void SplineManager::AddJoint(int index, int joint, const math::Vector3T<float>& first,
                             const math::Vector3T<float>& second, float roll) {
    if (!ValidIndex(index) || joint < 0 || joint >= m_jointCounts[size_t(index)]) return;
    BSplineCubic& spline = m_splines[size_t(index)];
    SplinePart& part = m_parts[size_t(index)];
    if (spline.GetSegmentCount() == 0) {
        if (!part.pending) {
            part = SplinePart {true, second, first, 1.0f};
            return;
        }
        // Runs position, control, control, position: here `second` is the joint's position and
        // `first` its control, the reverse of later joints.
        spline = BSplineCubic(ToSplineVector(part.second), ToSplineVector(part.first), ToSplineVector(first), ToSplineVector(second),
                              part.roll, roll);
        part.pending = false;
        return;
    }
    // Mirrors the outgoing control through the joint to get the incoming one: position 600 with
    // control 700 gives 2 * 600 - 700 = 500.
    const SplineVector p = ToSplineVector(first);
    spline.AddSegment(p, p * 2.0 - ToSplineVector(second), roll);
}

}  // namespace tvk::game
