/*
 * Derives a circle or a capsule in pixels from a projected box, then answers hit tests on it in
 * integer coordinates. Both fill functions clear m_valid first and set it last, so a failed fill
 * leaves the old geometry in place but marked invalid. PointInside does not look at that flag, so
 * a caller has to ask IsValid first.
 */
#include "math/frustum/screen_shapes.h"

#include <algorithm>

#include "math/scalar/scalar.h"
#include "math/vector/vector4.h"

namespace tvk::math {

bool Sphere2D::Set(const Matrix44T<float>& view, const Matrix44T<float>& projection, const Matrix44T<float>& viewProj,
                   int width, int height, const AABB& box) {
    m_valid = 0;
    if (!box.IsValid()) return false;
    const Vector3T<float> c = box.GetCentrePos();
    const float r = box.GetMaximumRadius();
    Vector4T<float> v = Vector4T<float>(c, 1.0f) * viewProj;
    if (v.w < 0.0f) {
        // Centre behind the camera: only a camera inside the sphere sees it,
        // and then it covers the whole screen.
        if ((Vector4T<float>(c, 1.0f) * view).GetXYZ().Length() >= r) return false;
        m_centre = Point<int>(width / 2, height / 2);
        // No pixel on the screen is farther from the centre than this sum.
        m_radius = width + height;
        m_valid = 1;
        return true;
    }
    // A w of 0 leaves out the translation, so these are pure offsets. With radius 1.73, w 10,
    // projection scales of 1 and a 200 by 100 screen they come to 17.3 and 8.7 pixels, and the
    // larger wins.
    const Vector4T<float> ox = Vector4T<float>(r, 0, 0, 0) * projection / v.w;
    const Vector4T<float> oy = Vector4T<float>(0, r, 0, 0) * projection / v.w;
    v /= v.w;
    m_radius = RoundFloatToInt(std::max(width * 0.5f * ox.x, height * 0.5f * oy.y));
    m_centre = Point<int>(RoundFloatToInt(width * (v.x * 0.5f + 0.5f)), RoundFloatToInt(height * (v.y * 0.5f + 0.5f)));
    m_valid = 1;
    return true;
}

bool Sphere2D::PointInside(int x, int y, int extraRadius) const {
    const int dx = m_centre.x - x, dy = m_centre.y - y, r = m_radius + extraRadius;
    return dx * dx + dy * dy <= r * r;
}

bool Capsule2D::FillFromAABB(const Matrix44T<float>& projection, const Matrix44T<float>& viewProj, int width,
                             int height, const AABB& box) {
    m_valid = 0;
    const Vector3T<float> c = box.GetCentrePos();
    const float radius = std::max(box.GetLength() * 0.5f, box.GetWidth() * 0.5f);
    Vector4T<float> p0 = Vector4T<float>(c.x, box.GetMin().y, c.z, 1.0f) * viewProj;
    Vector4T<float> p1 = Vector4T<float>(c.x, box.GetMax().y, c.z, 1.0f) * viewProj;
    if (p0.w < 0.0f || p1.w < 0.0f) return false;
    const float w0 = p0.w, w1 = p1.w;
    p0 /= w0;
    p1 /= w1;
    if (p0.z < -1.0f || p1.z < -1.0f) return false;
    auto screenX = [width](float ndc) { return (ndc * 0.5f + 0.5f) * static_cast<float>(width); };
    auto screenY = [height](float ndc) { return (ndc * 0.5f + 0.5f) * static_cast<float>(height); };
    // The end with the greater depth sets the radius; equal depths use p1.
    const bool useP0 = p0.z > p1.z;
    const Vector4T<float>& q = useP0 ? p0 : p1;
    const float w = useP0 ? w0 : w1;
    // q.x * w restores clip x from before the division. At w 10 with radius 1 and an x scale of 1,
    // the shift is 0.1 in NDC, or 10 pixels of a width of 200.
    const float xOff = q.x * w + radius * projection[0][0] + projection[3][0];
    const float wOff = w + radius * projection[0][3] + projection[3][3];
    const float pixels = screenX(xOff / wOff) - screenX(q.x);
    m_a = Point<int>(static_cast<int>(screenX(p0.x)), static_cast<int>(screenY(p0.y)));
    m_b = Point<int>(static_cast<int>(screenX(p1.x)), static_cast<int>(screenY(p1.y)));
    m_radius = static_cast<int>(pixels);
    m_valid = 1;
    return true;
}

bool Capsule2D::PointInside(int x, int y, int extraRadius) const {
    const int dx = m_b.x - m_a.x, dy = m_b.y - m_a.y;
    const int lengthSq = dx * dx + dy * dy;
    const float t = static_cast<float>(x * dx + y * dy - (m_a.x * dx + m_a.y * dy));
    int ox, oy;
    // t is the projection onto the segment, not yet divided by its squared length. A zero-length
    // capsule gives t 0 and takes this branch, so the division below never sees a zero.
    if (t <= 0.0f) {
        ox = m_a.x - x;
        oy = m_a.y - y;
    } else if (t > static_cast<float>(lengthSq)) {
        ox = m_b.x - x;
        oy = m_b.y - y;
    } else {
        const float f = t / static_cast<float>(lengthSq);
        // For ends (10, 10) and (30, 10) and the point (20, 15), f is 0.5 and the offset is (0,
        // -5), so radius 5 fails on 25 < 25.
        ox = static_cast<int>(f * dx - x + m_a.x);
        oy = static_cast<int>(f * dy - y + m_a.y);
    }
    const int r = m_radius + extraRadius;
    return ox * ox + oy * oy < r * r;
}

void Capsule2D::GetBoundingBox(Rect<int>& rect) const {
    if (!m_valid) {
        rect.Set(0, 0, 0, 0);
        return;
    }
    const int left = std::min(m_a.x, m_b.x) - m_radius, right = std::max(m_a.x, m_b.x) + m_radius;
    const int top = std::min(m_a.y, m_b.y) - m_radius, bottom = std::max(m_a.y, m_b.y) + m_radius;
    rect.Set(left, top, right - left, bottom - top);
}

}  // namespace tvk::math
