// The heatmap's two passes against the plainest loops doing the same work in
// the same rounds: Render of 2,048 blobs of radius 12 against an add loop
// over the same 25 x 25 images at the same places followed by the same colour
// pass, and the colour pass against a copy of the picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "quellclient/heatmap/heatmap.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::Heatmap;
using tvk::quellmark::graphics::Pix32;

constexpr int kSize = 256;
constexpr int kRadius = 12;
constexpr int kStamp = 2 * kRadius + 1;

// Points spread over the picture by a multiplicative hash, as tile positions.
std::vector<std::pair<int, int>> Points() {
    std::vector<std::pair<int, int>> points;
    for (uint32_t i = 0; i < uint32_t(Heatmap::kMaxPoints); ++i) {
        const uint32_t h = i * 2654435761u;
        points.emplace_back(int(h % uint32_t(kSize / 2)), int((h >> 12) % uint32_t(kSize / 2)));
    }
    return points;
}

void BM_RenderStamping(benchmark::State& state) {
    // Zoom 2 and spread 1 make radius 12.
    Heatmap heatmap(1.0f);
    const auto points = Points();
    for (const auto& [x, z] : points) heatmap.AddDataPoint(x, z);
    const Pix32 sprite = [&] {
        const Pix32& s = heatmap.GetHeatmapSprite(kRadius);
        Pix32 copy(s.m_width, s.m_height);
        std::memcpy(copy.m_pixels.data(), s.m_pixels.data(), size_t(s.m_width * s.m_height) * 4);
        return copy;
    }();
    Pix32 target(kSize, kSize);
    Pix32 plain(kSize, kSize);
    // The same places Render stamps at, clipped alike.
    std::vector<tvk::math::Rect<int>> rects;
    std::vector<std::pair<int, int>> corners;
    const tvk::math::Rect<int> bounds(0, 0, kSize, kSize);
    for (const auto& [x, z] : points) {
        tvk::math::Rect<int> r;
        tvk::math::Rect<int>(x * 2 - kRadius, kSize - z * 2 - kRadius, kStamp, kStamp).Clip(bounds, r);
        rects.push_back(r);
        corners.emplace_back(x * 2 - kRadius, kSize - z * 2 - kRadius);
    }
    int64_t stamped = 0;
    for (const auto& r : rects) stamped += int64_t(r.width) * r.height;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            std::memset(target.m_pixels.data(), 0, size_t(kSize * kSize) * 4);
            heatmap.Render(0, 0, target, 2.0f);
            benchmark::DoNotOptimize(target.m_pixels.data());
        },
        [&] {
            std::memset(plain.m_pixels.data(), 0, size_t(kSize * kSize) * 4);
            for (size_t i = 0; i < rects.size(); ++i) {
                const auto& r = rects[i];
                const int sx = r.x - corners[i].first;
                const int sy = r.y - corners[i].second;
                for (int row = 0; row < r.height; ++row) {
                    for (int col = 0; col < r.width; ++col) {
                        plain.m_pixels[size_t((r.y + row) * kSize + r.x + col)] +=
                            sprite.m_pixels[size_t((sy + row) * kStamp + sx + col)];
                    }
                }
            }
            // Render ends with the colour pass; so does the baseline, leaving
            // the stamping as the difference.
            Heatmap::ColourPass(plain);
            benchmark::DoNotOptimize(plain.m_pixels.data());
        });
    state.counters["stamped_px"] = double(stamped);
    state.counters["ns_per_stamped_px"] =
        benchmark::Counter(state.counters["path_ns"] / double(stamped));
}
BENCHMARK(BM_RenderStamping)->UseManualTime();

void BM_ColourPass(benchmark::State& state) {
    Heatmap heatmap(1.0f);  // fills the ramp
    Pix32 weights(kSize, kSize);
    for (size_t i = 0; i < size_t(kSize * kSize); ++i) weights.m_pixels[i] = uint32_t(i * 97u % 6000u);
    Pix32 target(kSize, kSize);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            std::memcpy(target.m_pixels.data(), weights.m_pixels.data(), size_t(kSize * kSize) * 4);
            Heatmap::ColourPass(target);
            benchmark::DoNotOptimize(target.m_pixels.data());
        },
        [&] {
            std::memcpy(target.m_pixels.data(), weights.m_pixels.data(), size_t(kSize * kSize) * 4);
            benchmark::DoNotOptimize(target.m_pixels.data());
        });
}
BENCHMARK(BM_ColourPass)->UseManualTime();

}  // namespace
