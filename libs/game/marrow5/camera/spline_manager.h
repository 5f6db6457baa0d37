#pragma once
// Builds up to two splines from joints added one at a time: the first two
// joints make the first segment, every later joint (position, outgoing
// control) appends one.
#include <array>
#include <cstdint>

#include "game/marrow5/camera/bspline_cubic.h"

namespace tvk::game {

class SplineManager {
public:
    struct SplinePart {
        bool pending = false;
        math::Vector3T<float> second {0.0f, 0.0f, 0.0f};
        math::Vector3T<float> first {0.0f, 0.0f, 0.0f};
        float roll = 1.0f;
    };

    // Empties spline `index` (0 or 1) to receive `jointCount` joints; fewer
    // than 2 is refused with an error line.
    void NewSpline(int index, int jointCount);
    BSplineCubic& GetSpline(int index);
    void AddJoint(int index, int joint, const math::Vector3T<float>& first, const math::Vector3T<float>& second,
                  float roll);
    int GetExpectedJointCount(int index) const { return m_jointCounts[size_t(index)]; }

private:
    std::array<BSplineCubic, 2> m_splines;
    std::array<SplinePart, 2> m_parts;
    std::array<int32_t, 2> m_jointCounts {0, 0};
};

}  // namespace tvk::game
