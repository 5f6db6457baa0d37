// The classic world scene's visibility: the first frame after the tables are
// marked for recomputing (every tile test works out its points), later frames
// (every test a cached read), and the frame's occluder choice with point
// tests against 500 active occluders. Baselines: reading a plain bool array
// of as many entries as the frame tests, and plain box tests of the same
// points against the same boxes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::dash3d::Pix3D;
using tvk::quellmark::dash3d::world;

// The client's 4:3 virtual viewport, the camera 600 above its focus.
void ResetTables() { world::ResetVisCalc(std::vector<int32_t>(9, -600), 500, 800, 445, 334); }

// A pitch slice looking down on the area ahead, facing south.
constexpr int kPitchSlice = 3, kYawSlice = 0;

int FrameTileTests(int range) {
    int visible = 0;
    for (int dx = 0; dx <= 2 * range; ++dx)
        for (int dz = 0; dz <= 2 * range; ++dz) visible += world::GetTileVisibility(dx, dz);
    return visible;
}

int BoolArrayReads(const std::vector<bool>& cells) {
    int visible = 0;
    for (bool b : cells) visible += b;
    return visible;
}

void Prepare(int range) {
    Pix3D::InitTables();
    ResetTables();
    world::SetDrawDistance(range);
    world::SetVisCalcCameraAngle(kPitchSlice, kYawSlice);
}

// Arg: the draw distance (25 or 90).
void BM_FirstFrameAfterReset(benchmark::State& state) {
    const int range = int(state.range(0));
    Prepare(range);
    const size_t tiles = size_t(2 * range + 1) * size_t(2 * range + 1);
    std::vector<bool> cells(tiles);
    for (size_t i = 0; i < tiles; i += 3) cells[i] = true;
    int visible = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            ResetTables();
            visible = FrameTileTests(range);
            benchmark::DoNotOptimize(visible);
        },
        [&] { benchmark::DoNotOptimize(BoolArrayReads(cells)); });
    state.counters["tiles"] = double(tiles);
    state.counters["visible"] = double(visible);
}
BENCHMARK(BM_FirstFrameAfterReset)->Arg(25)->Arg(90)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LaterFrames(benchmark::State& state) {
    const int range = int(state.range(0));
    Prepare(range);
    FrameTileTests(range);  // the cold frame
    const size_t tiles = size_t(2 * range + 1) * size_t(2 * range + 1);
    std::vector<bool> cells(tiles);
    for (size_t i = 0; i < tiles; i += 3) cells[i] = true;
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(FrameTileTests(range)); },
        [&] { benchmark::DoNotOptimize(BoolArrayReads(cells)); });
    state.counters["tiles"] = double(tiles);
}
BENCHMARK(BM_LaterFrames)->Arg(25)->Arg(90)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct Box {
    int32_t minX, maxX, minZ, maxZ, y;
};

// 500 one-tile floors around the camera, which stands 1,500 above them; the
// frame's tile tests all answer visible so that every floor is chosen.
void BM_OccludersChosenAndTested(benchmark::State& state) {
    Prepare(world::MIN_DRAW_DISTANCE);
    const int range = world::GetDrawDistance();
    for (int dx = 0; dx <= 2 * range; ++dx)
        for (int dz = 0; dz <= 2 * range; ++dz) {
            world::SetTileVisDirtyAt(kPitchSlice, kYawSlice, dx, dz, false);
            world::SetTileVisDataAt(kPitchSlice, kYawSlice, dx, dz, true);
        }
    tvk::Array<int32_t> heights(uint64_t(4 * 105 * 105));
    world scene(4, 104, 104, range, heights, nullptr);
    world::m_maxLevel = 0;
    world::m_gx = world::m_gz = 52;
    world::m_cx = world::m_cz = 52 * 128 + 64;
    world::m_cy = -1500;
    std::vector<Box> boxes;
    for (int i = 0; i < world::OCCLUDERS_PER_LEVEL; ++i) {
        const int tx = 41 + i % 23, tz = 41 + i / 23;
        boxes.push_back({tx * 128, tx * 128 + 128, tz * 128, tz * 128 + 128, 0});
        scene.SetOcclude(0, 4, tx * 128, tx * 128 + 128, tz * 128, tz * 128 + 128, 0, 0);
    }
    // Points just under the floors' level, spread over a wider area: most
    // are behind no floor, so most tests run through every occluder.
    struct Point {
        int32_t x, y, z;
    };
    std::vector<Point> points;
    uint32_t seed = 99;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        points.push_back({int32_t(20 * 128 + (seed >> 8) % (64 * 128)), 40, int32_t(20 * 128 + (seed >> 16) % (64 * 128))});
    }
    int hidden = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            scene.CalcOcclude();
            hidden = 0;
            for (const Point& p : points) hidden += scene.Occluded(p.x, p.y, p.z);
            benchmark::DoNotOptimize(hidden);
        },
        [&] {
            int inside = 0;
            for (const Point& p : points)
                for (const Box& b : boxes)
                    if (p.y > b.y && p.x >= b.minX && p.x <= b.maxX && p.z >= b.minZ && p.z <= b.maxZ) {
                        ++inside;
                        break;
                    }
            benchmark::DoNotOptimize(inside);
        });
    if (scene.GetActiveOccluderCount() != world::MAX_ACTIVE_OCCLUDERS)
        tvk::bench::SkipRun(state, "not every floor was chosen");
    state.counters["active"] = double(scene.GetActiveOccluderCount());
    state.counters["hidden"] = double(hidden);
    world::m_maxLevel = 3;
    world::m_gx = world::m_gz = world::m_cx = world::m_cy = world::m_cz = 0;
}
BENCHMARK(BM_OccludersChosenAndTested)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
