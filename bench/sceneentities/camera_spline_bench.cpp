// Distance lookups on a 30-segment camera spline (the parameter at a
// travelled distance, as the spline movement asks each tick): the spline's
// walk over its segments and arc-length samples, against a binary search of
// the same samples' running sums built once, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/marrow5/camera/bspline_cubic.h"
#include "support/baseline.h"

namespace {

using tvk::game::BSplineCubic;
using tvk::game::SplineVector;

constexpr int kSegments = 30;
constexpr int kLookups = 256;

// A winding spline of 30 segments, some 400 to 900 fine units each.
BSplineCubic WindingSpline() {
    BSplineCubic spline(SplineVector {0, 0, 0}, SplineVector {150, 40, 200}, SplineVector {300, 80, 400},
                        SplineVector {450, 60, 600}, 0, 0);
    for (int i = 1; i < kSegments; ++i) {
        const double a = 0.7 * i;
        const SplineVector end {450 + 500 * i * std::cos(a) * 0.2 + 600 * i, 60 + 30 * std::sin(a), 600.0 + 550 * i};
        spline.AddSegment(end, end - SplineVector {200 * std::cos(a), 10, 250}, 0);
    }
    return spline;
}

struct SampleTable {
    std::vector<double> ends;  // running sum at the end of every sample
    std::vector<int> segment;  // the segment of every sample
    std::vector<double> segmentStart;
    std::vector<size_t> sampleCount;

    explicit SampleTable(BSplineCubic& spline) {
        double sum = 0;
        for (int k = 0; k < spline.GetSegmentCount(); ++k) {
            segmentStart.push_back(sum);
            const std::vector<double>& samples = spline.GetSegment(k).GetArcLengthTable();
            sampleCount.push_back(samples.size());
            for (const double s : samples) {
                sum += s;
                ends.push_back(sum);
                segment.push_back(k);
            }
        }
    }
    double Parameter(double d) const {
        if (d <= 0) return 0;
        const auto it = std::upper_bound(ends.begin(), ends.end(), d);
        if (it == ends.end()) return double(segmentStart.size());
        const size_t i = size_t(it - ends.begin());
        const int k = segment[i];
        const size_t first = i - size_t(std::lower_bound(segment.begin(), segment.end(), k) - segment.begin());
        const double before = i > 0 && segment[i - 1] == k ? ends[i - 1] : segmentStart[size_t(k)];
        const double n = double(sampleCount[size_t(k)]);
        return k + double(first) / n + (d - before) / (ends[i] - before) / n;
    }
};

void BM_CameraSplineDistanceLookup(benchmark::State& state) {
    BSplineCubic spline = WindingSpline();
    const double length = spline.GetWorldLength();
    const SampleTable table(spline);
    std::vector<double> distances;
    for (int i = 0; i < kLookups; ++i) distances.push_back(length * ((i * 37) % kLookups) / kLookups);
    for (const double d : distances) {
        if (std::fabs(spline.GetParameterFromWorldDistance(d) - table.Parameter(d)) > 1e-9) {
            std::fprintf(stderr, "lookups disagree at %f\n", d);
            std::abort();
        }
    }
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (const double d : distances) benchmark::DoNotOptimize(spline.GetParameterFromWorldDistance(d));
        },
        [&] {
            for (const double d : distances) benchmark::DoNotOptimize(table.Parameter(d));
        });
    state.counters["samples"] = double(table.ends.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}
BENCHMARK(BM_CameraSplineDistanceLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
