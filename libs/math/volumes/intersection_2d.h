#pragma once
// Small 2-D tests for picking and layout: orientation of three points,
// segments, triangles, rectangles and barycentric coordinates. Coordinates
// are passed as separate floats.
#include "core/assert.h"
#include "math/geometry/rect.h"

namespace tvk::math {

// 0 collinear, 1 and 2 the two turning directions.
int LineWindingType(float ax, float ay, float bx, float by, float cx, float cy);
// q within the bounding rectangle of p and r, edges included.
bool PointOnLineSegment(float px, float py, float qx, float qy, float rx, float ry);
bool LineLineIntersection(float a1x, float a1y, float a2x, float a2y, float b1x, float b1y, float b2x, float b2y);
// Strictly inside: points on an edge are outside.
bool TrianglePointIntersection(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);
// Rejects only when all three vertices lie beyond p +- margin on one side.
// Inline: pickers run it on every triangle of a model.
inline bool TrianglePointIntersectionFast(float px, float py, float ax, float ay, float bx, float by, float cx,
                                          float cy, float margin) {
    if (ax > px + margin && bx > px + margin && cx > px + margin) return false;
    if (ax < px - margin && bx < px - margin && cx < px - margin) return false;
    if (ay > py + margin && by > py + margin && cy > py + margin) return false;
    if (ay < py - margin && by < py - margin && cy < py - margin) return false;
    return true;
}
// The segment crosses one of the triangle's edges.
bool TriangleLineIntersection(float l1x, float l1y, float l2x, float l2y, float ax, float ay, float bx, float by,
                              float cx, float cy);
bool RectLineIntersection(const Rect<float>& rect, float p1x, float p1y, float p2x, float p2y);

// Barycentric coordinates of p with c as the base vertex; true when all
// three lie in 0..1.
template <class T>
bool GetBarycentricCoordinates(T& u, T& v, T& w, T px, T py, T ax, T ay, T bx, T by, T cx, T cy) {
    const T denominator = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    TVK_ASSERT(denominator != T(0));
    if (denominator == T(0)) {
        u = v = w = T(0);
        return false;
    }
    u = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / denominator;
    v = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / denominator;
    w = T(1) - u - v;
    auto in01 = [](T x) { return x >= T(0) && x <= T(1); };
    return in01(u) && in01(v) && in01(w);
}

}  // namespace tvk::math
