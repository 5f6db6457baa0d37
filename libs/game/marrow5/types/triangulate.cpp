/*
 * Cuts a polygon into triangles by removing one ear at a time. ConvertPolygon rejects bad input,
 * pairs the corners with their original indices, takes a winding flag from the signs of the turns
 * and calls ProcessPolygonList until fewer than three corners remain or no ear is found. The
 * working list shrinks with each ear, while the indices stored in it still refer to the caller's
 * points.
 */
#include "game/marrow5/types/triangulate.h"

#include "logger/logger.h"

namespace tvk::game {

namespace {
// Neighbours wrap round the closed outline; testing for 0 first keeps the unsigned index from
// underflowing.
size_t Prev(size_t i, size_t size) { return (i == 0 ? size : i) - 1; }
size_t Next(size_t i, size_t size) { return i + 1 < size ? i + 1 : 0; }
}  // namespace

// The sign tells which way a, b, c turn: (0,0), (1,0), (1,1) gives 1, and the reverse order gives
// -1. Coordinates are widened before subtracting, so the difference of two int32_t values cannot
// overflow.
int64_t Triangulate::Cross(const std::vector<SourcePoint>& list, size_t a, size_t b, size_t c) {
    const Point& pa = list[a].point;
    const Point& pb = list[b].point;
    const Point& pc = list[c].point;
    return (int64_t(pa.x) - pc.x) * (int64_t(pb.y) - pc.y) - (int64_t(pa.y) - pc.y) * (int64_t(pb.x) - pc.x);
}

bool Triangulate::TestPolygonWinding(const std::vector<SourcePoint>& list) {
    size_t negative = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Cross(list, Prev(i, list.size()), i, Next(i, list.size())) < 0) ++negative;
    }
    return negative > list.size() - negative;
}

// The point is inside when it lies on the same side of the three edges, whichever way the triangle
// turns.
bool Triangulate::PointInTriangle(const std::vector<SourcePoint>& list, size_t p, size_t a, size_t b, size_t c) {
    const bool ab = Cross(list, p, a, b) < 0;
    const bool bc = Cross(list, p, b, c) < 0;
    const bool ca = Cross(list, p, c, a) < 0;
    return ab == bc && bc == ca;
}

bool Triangulate::ProcessPolygonList(std::vector<int32_t>& triangles, std::vector<SourcePoint>& list, bool winding,
                                     bool* failed) {
    const size_t size = list.size();
    for (size_t i = 0; i < size; ++i) {
        const size_t prev = Prev(i, size);
        const size_t next = Next(i, size);
        int64_t c = Cross(list, prev, i, next);
        if (!winding) c = -c;
        // Passes over corners that bend inwards, and also straight ones (c == 0), which would give
        // a triangle without area.
        if (c >= 0) continue;
        bool ear = true;
        for (size_t j = 0; j < size && ear; ++j) {
            if (j != prev && j != i && j != next && PointInTriangle(list, j, prev, i, next)) ear = false;
        }
        if (!ear) continue;
        if (winding) {
            triangles.insert(triangles.end(), {list[next].index, list[i].index, list[prev].index});
        } else {
            triangles.insert(triangles.end(), {list[prev].index, list[i].index, list[next].index});
        }
        // Positions after i shift here and size is out of date, so the function returns and the
        // next call starts afresh.
        list.erase(list.begin() + std::ptrdiff_t(i));
        // Clipping the last triangle leaves two corners, which ends the loop without setting
        // *failed.
        return list.size() >= 3;
    }
    LOG_WARN("%s: unable to process given polygon", "ProcessPolygonList");
    *failed = true;
    return false;
}

bool Triangulate::ConvertPolygon(std::vector<int32_t>& triangles, const std::vector<Point>& points) {
    triangles.clear();
    if (points.size() < 3) {
        LOG_WARN("%s: There must be at least one triangle", "ConvertPolygon");
        return false;
    }
    if (points.front() == points.back()) {
        LOG_WARN("%s: unable to process given polygon, first and last points must NOT be the same position, one "
                 "should be removed",
                 "ConvertPolygon");
        return false;
    }
    std::vector<SourcePoint> list;
    list.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) list.push_back({points[i], int32_t(i)});
    const bool winding = TestPolygonWinding(list);
    triangles.reserve(points.size());
    bool failed = false;
    // The unit square (0,0), (1,0), (1,1), (0,1) takes two calls and gives 3,0,1 and 3,1,2.
    while (ProcessPolygonList(triangles, list, winding, &failed)) {
    }
    return !failed;
}

}  // namespace tvk::game
