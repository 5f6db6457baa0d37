#pragma once
// Ear-clipping triangulation of a simple polygon given by its corners (the
// first corner not repeated at the end). Triangles come out with the same
// corner order whatever the winding of the input.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::game {

class Triangulate {
public:
    struct Point {
        int32_t x;
        int32_t y;
        bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    };
    struct SourcePoint {
        Point point;
        int32_t index;
    };

    // Fills triangles with corner indices, three a triangle. False, with the
    // triangles found so far, for fewer than three corners, a repeated first
    // corner or a polygon with no clippable ear (outside data: logged, not
    // trapped).
    static bool ConvertPolygon(std::vector<int32_t>& triangles, const std::vector<Point>& points);

private:
    static int64_t Cross(const std::vector<SourcePoint>& list, size_t a, size_t b, size_t c);
    static bool TestPolygonWinding(const std::vector<SourcePoint>& list);
    static bool PointInTriangle(const std::vector<SourcePoint>& list, size_t p, size_t a, size_t b, size_t c);
    // Clips one ear; *failed when none can be clipped. True while three or
    // more corners remain.
    static bool ProcessPolygonList(std::vector<int32_t>& triangles, std::vector<SourcePoint>& list, bool winding,
                                   bool* failed);
};

}  // namespace tvk::game
