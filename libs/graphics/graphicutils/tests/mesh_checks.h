#pragma once
// Checks shared by the mesh builder tests: which way each triangle faces
// for a convex shape around the origin, and whether a list of lines or
// triangles names only vertices that exist.
#include <cmath>
#include <cstdint>
#include <vector>

#include "math/vector/vector3.h"

namespace tvk::graphicutils::test {

using Points = std::vector<math::Vector3T<float>>;

// +1 for a triangle counter-clockwise seen from outside, -1 for clockwise, 0
// for a degenerate one (a pole's or a seam's).
inline std::vector<int> Facing(const Points& p, const std::vector<uint32_t>& indices) {
    std::vector<int> facing;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const auto& a = p[indices[t]];
        const auto& b = p[indices[t + 1]];
        const auto& c = p[indices[t + 2]];
        const math::Vector3T<float> ab = b - a, ac = c - a;
        const math::Vector3T<float> cross(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z,
                                          ab.x * ac.y - ab.y * ac.x);
        const math::Vector3T<float> centre = (a + b + c) / 3.0f;
        const float area = cross.Length();
        if (area < 1e-6f) {
            facing.push_back(0);
            continue;
        }
        facing.push_back(cross.x * centre.x + cross.y * centre.y + cross.z * centre.z > 0 ? 1 : -1);
    }
    return facing;
}

inline bool AllBelow(const std::vector<uint32_t>& indices, uint32_t count) {
    for (uint32_t i : indices) {
        if (i >= count) return false;
    }
    return true;
}

// Vertex buffers start filled with this, so a test sees how far a builder wrote.
constexpr float UNTOUCHED = -1234.5f;

}  // namespace tvk::graphicutils::test
