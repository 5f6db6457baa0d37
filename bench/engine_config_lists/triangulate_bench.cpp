// Ear clipping of a map element's polygon at its largest stored size (255
// corners), concave (a star, so most corners are not ears), against a convex
// fan of the same corners, the least any triangulation of them can cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/marrow5/types/triangulate.h"
#include "support/baseline.h"

namespace {

using tvk::game::Triangulate;

constexpr int kCorners = 255;

// Alternating outer and inner radii around a circle.
std::vector<Triangulate::Point> Star() {
    std::vector<Triangulate::Point> points;
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2.0 * 3.14159265358979 * i / kCorners;
        const double radius = i % 2 == 0 ? 100000.0 : 60000.0;
        points.push_back({int32_t(radius * std::cos(angle)), int32_t(radius * std::sin(angle))});
    }
    return points;
}

void BM_EarClippingConcaveAgainstConvexFan(benchmark::State& state) {
    const std::vector<Triangulate::Point> star = Star();
    std::vector<int32_t> clipped, fan;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            clipped.clear();
            benchmark::DoNotOptimize(Triangulate::ConvertPolygon(clipped, star));
        },
        [&] {
            fan.clear();
            for (int32_t i = 1; i + 1 < kCorners; ++i) fan.insert(fan.end(), {0, i, i + 1});
            benchmark::DoNotOptimize(fan.data());
        });
    state.counters["triangles"] = double(clipped.size() / 3);
}
BENCHMARK(BM_EarClippingConcaveAgainstConvexFan);

}  // namespace
