/*
 * Decides 2-D overlaps from the signs of cross products, without working out where shapes meet.
 * LineLineIntersection is the base: the triangle and rectangle segment tests first reject by
 * extents, then run it against each edge.
 */
#include "math/volumes/intersection_2d.h"

#include <algorithm>

namespace tvk::math {

int LineWindingType(float ax, float ay, float bx, float by, float cx, float cy) {
    // Twice the signed triangle area. For (0,0), (1,0), (1,1) it is -1, giving 2; with (1,-1) as
    // the last point it is 1, giving 1.
    const float v = (by - cy) * (bx - ax) + (cx - bx) * (by - ay);
    if (v == 0.0f) return 0;
    return v > 0.0f ? 1 : 2;
}

bool PointOnLineSegment(float px, float py, float qx, float qy, float rx, float ry) {
    // This proves q is on the segment only when the three points are already known to be
    // collinear.
    return qx <= std::max(px, rx) && qx >= std::min(px, rx) && qy <= std::max(py, ry) && qy >= std::min(py, ry);
}

bool LineLineIntersection(float a1x, float a1y, float a2x, float a2y, float b1x, float b1y, float b2x, float b2y) {
    const int o1 = LineWindingType(a1x, a1y, a2x, a2y, b1x, b1y);
    const int o2 = LineWindingType(a1x, a1y, a2x, a2y, b2x, b2y);
    const int o3 = LineWindingType(b1x, b1y, b2x, b2y, a1x, a1y);
    const int o4 = LineWindingType(b1x, b1y, b2x, b2y, a2x, a2y);
    // Each segment's ends fall on different sides of the other. Collinear counts as a value of its
    // own, so an end touching the other segment's interior also passes here.
    if (o1 != o2 && o3 != o4) return true;
    // Collinear segments give 0 four times and get past the test above; they meet only if an end
    // lies within the other's extent.
    if (o1 == 0 && PointOnLineSegment(a1x, a1y, b1x, b1y, a2x, a2y)) return true;
    if (o2 == 0 && PointOnLineSegment(a1x, a1y, b2x, b2y, a2x, a2y)) return true;
    if (o3 == 0 && PointOnLineSegment(b1x, b1y, a1x, a1y, b2x, b2y)) return true;
    if (o4 == 0 && PointOnLineSegment(b1x, b1y, a2x, a2y, b2x, b2y)) return true;
    return false;
}

namespace {

float Edge(float px, float py, float ax, float ay, float bx, float by) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

bool TrianglePointIntersection(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    const float e0 = Edge(px, py, ax, ay, bx, by);
    const float e1 = Edge(px, py, bx, by, cx, cy);
    const float e2 = Edge(px, py, cx, cy, ax, ay);
    // Equal signs accept either winding; a zero, meaning on an edge line, fails both halves.
    return (e0 > 0.0f && e1 > 0.0f && e2 > 0.0f) || (e0 < 0.0f && e1 < 0.0f && e2 < 0.0f);
}

bool TriangleLineIntersection(float l1x, float l1y, float l2x, float l2y, float ax, float ay, float bx, float by,
                              float cx, float cy) {
    const float tMinX = std::min({ax, bx, cx}), tMaxX = std::max({ax, bx, cx});
    const float tMinY = std::min({ay, by, cy}), tMaxY = std::max({ay, by, cy});
    if (std::max(l1x, l2x) < tMinX || std::min(l1x, l2x) > tMaxX) return false;
    if (std::max(l1y, l2y) < tMinY || std::min(l1y, l2y) > tMaxY) return false;
    // A segment wholly inside the triangle crosses no edge and gives false.
    return LineLineIntersection(l1x, l1y, l2x, l2y, ax, ay, bx, by) ||
           LineLineIntersection(l1x, l1y, l2x, l2y, bx, by, cx, cy) ||
           LineLineIntersection(l1x, l1y, l2x, l2y, ax, ay, cx, cy);
}

bool RectLineIntersection(const Rect<float>& rect, float p1x, float p1y, float p2x, float p2y) {
    const float l = rect.x, t = rect.y, r = rect.Right(), b = rect.Bottom();
    if ((p1x < l && p2x < l) || (p1x > r && p2x > r) || (p1y < t && p2y < t) || (p1y > b && p2y > b)) return false;
    // Needed because a segment wholly inside the rectangle crosses none of its sides.
    if (rect.IsInside(p1x, p1y) || rect.IsInside(p2x, p2y)) return true;
    return LineLineIntersection(p1x, p1y, p2x, p2y, l, t, r, t) || LineLineIntersection(p1x, p1y, p2x, p2y, r, t, r, b) ||
           LineLineIntersection(p1x, p1y, p2x, p2y, r, b, l, b) || LineLineIntersection(p1x, p1y, p2x, p2y, l, b, l, t);
}

}  // namespace tvk::math
