#pragma once
// The scene's small geometric questions: where a line meets a sphere (the
// camera's clearance) and whether a 2-D point lies in a triangle.
#include <cstdint>

#include "math/vector/vector2.h"
#include "math/vector/vector3.h"

namespace tvk::math {

class GeometryTests {
public:
    struct Intersection {
        Vector3T<double> first;
        Vector3T<double> second;
        int32_t count = 0;  // 1 for a tangent, else 2
    };

    // `direction` is expected to be of unit length. Leaves `out` untouched
    // when the line misses.
    static bool SphereLineTest(Intersection& out, const Vector3T<double>& origin, const Vector3T<double>& direction,
                               const Vector3T<double>& centre, double radius);
    // The side of p relative to the edge a -> b.
    static float Cross(const Vector2T<float>& p, const Vector2T<float>& a, const Vector2T<float>& b);
    // Either winding; a point on an edge is inside only for the winding that
    // makes inner points' crosses positive.
    static bool PointTriangle2DTest(const Vector2T<float>& p, const Vector2T<float>& a, const Vector2T<float>& b,
                                    const Vector2T<float>& c);
};

}  // namespace tvk::math
