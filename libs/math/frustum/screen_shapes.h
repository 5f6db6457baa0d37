#pragma once
// Integer screen-space shapes that entities fill for mouse picking: a circle
// and a capsule in pixels, refilled every picking pass. Screen mapping is
// (ndc * 0.5 + 0.5) * size with no flip of y.
#include <cstdint>

#include "math/geometry/point.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"

namespace tvk::math {

struct Sphere2D {
    Point<int> m_centre;
    int m_radius = 0;
    uint8_t m_valid = 0;

    // Returns the valid flag.
    bool Set(const Matrix44T<float>& view, const Matrix44T<float>& projection, const Matrix44T<float>& viewProj,
             int width, int height, const AABB& box);
    // The rim counts as inside.
    bool PointInside(int x, int y, int extraRadius) const;
    bool IsValid() const { return m_valid != 0; }
};

struct Capsule2D {
    Point<int> m_a;
    Point<int> m_b;
    int m_radius = 0;
    uint8_t m_valid = 0;

    Capsule2D() = default;
    // Not valid until filled.
    Capsule2D(const Point<int>& a, const Point<int>& b, int radius) : m_a(a), m_b(b), m_radius(radius) {}

    // Returns the valid flag.
    bool FillFromAABB(const Matrix44T<float>& projection, const Matrix44T<float>& viewProj, int width, int height,
                      const AABB& box);
    // The rim is outside.
    bool PointInside(int x, int y, int extraRadius) const;
    void GetBoundingBox(Rect<int>& rect) const;
    bool IsValid() const { return m_valid != 0; }
};

}  // namespace tvk::math
