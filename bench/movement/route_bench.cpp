// Routes across a build area scattered with walls and solid locations: the
// route finder's search (static window, ring queue, no allocation) against a
// plain breadth-first search over the same map with the same step rules
// (a heap-allocated visited map and a std::queue), routes per second. And
// the worst case, a destination sealed off, so that the search floods every
// reachable tile and then scans for the nearest alternative, against a plain
// four-way flood of the same window in static arrays.
#include <benchmark/benchmark.h>

#include <queue>
#include <utility>
#include <vector>

#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/movement/route_finding.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::movement::CollisionMap;
using tvk::quellmark::movement::ExactTileDestination;
using tvk::quellmark::movement::RouteFinding;

// A loaded 104 x 104 map with every seventh tile solid and a wall line with
// gaps, so that routes bend.
CollisionMap Scattered() {
    CollisionMap map(104, 104);
    for (int x = 1; x < 99; ++x)
        for (int z = 1; z < 99; ++z) map.RemCMap(x, z, CollisionMap::NOT_LOADED);
    uint32_t seed = 12345;
    for (int i = 0; i < 1400; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = 1 + int(seed >> 8) % 98, z = 1 + int(seed >> 20) % 98;
        if ((x == 20 && z == 20) || (x == 80 && z == 75)) continue;
        map.AddLoc(x, z, 1, 1, true);
    }
    for (int z = 2; z < 97; ++z)
        if (z % 23 != 0) map.AddWall(50, z, 0, 0, false);
    return map;
}

// The same eight steps with the same masks, searched with standard
// containers; the number of tiles visited.
int PlainBfs(const CollisionMap& c, int sx, int sz, int dx, int dz) {
    auto open = [&](int x, int z, int32_t mask) { return (c.GetFlags(x, z) & mask) == 0; };
    std::vector<char> seen(104 * 104, 0);
    std::queue<std::pair<int, int>> queue;
    queue.emplace(sx, sz);
    seen[size_t(sx * 104 + sz)] = 1;
    int visited = 0;
    static const int kX[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, kZ[8] = {0, 0, -1, 1, -1, -1, 1, 1};
    while (!queue.empty()) {
        const auto [x, z] = queue.front();
        queue.pop();
        ++visited;
        if (x == dx && z == dz) return visited;
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kX[k], nz = z + kZ[k];
            if (nx < 0 || nz < 0 || nx >= 104 || nz >= 104 || seen[size_t(nx * 104 + nz)]) continue;
            bool ok = false;
            switch (k) {
                case 0: ok = open(nx, nz, CollisionMap::BLOCK_MOVE_WEST); break;
                case 1: ok = open(nx, nz, CollisionMap::BLOCK_MOVE_EAST); break;
                case 2: ok = open(nx, nz, CollisionMap::BLOCK_MOVE_SOUTH); break;
                case 3: ok = open(nx, nz, CollisionMap::BLOCK_MOVE_NORTH); break;
                case 4:
                    ok = open(nx, nz, CollisionMap::BLOCK_MOVE_SOUTHWEST) && open(x - 1, z, CollisionMap::BLOCK_MOVE_WEST) &&
                         open(x, z - 1, CollisionMap::BLOCK_MOVE_SOUTH);
                    break;
                case 5:
                    ok = open(nx, nz, CollisionMap::BLOCK_MOVE_SOUTHEAST) && open(x + 1, z, CollisionMap::BLOCK_MOVE_EAST) &&
                         open(x, z - 1, CollisionMap::BLOCK_MOVE_SOUTH);
                    break;
                case 6:
                    ok = open(nx, nz, CollisionMap::BLOCK_MOVE_NORTHWEST) && open(x - 1, z, CollisionMap::BLOCK_MOVE_WEST) &&
                         open(x, z + 1, CollisionMap::BLOCK_MOVE_NORTH);
                    break;
                default:
                    ok = open(nx, nz, CollisionMap::BLOCK_MOVE_NORTHEAST) && open(x + 1, z, CollisionMap::BLOCK_MOVE_EAST) &&
                         open(x, z + 1, CollisionMap::BLOCK_MOVE_NORTH);
                    break;
            }
            if (!ok) continue;
            seen[size_t(nx * 104 + nz)] = 1;
            queue.emplace(nx, nz);
        }
    }
    return visited;
}

void BM_RouteAcrossTheArea(benchmark::State& state) {
    const CollisionMap map = Scattered();
    const ExactTileDestination dest(80, 75, 1, 1);
    int32_t rx[RouteFinding::MAX_POINTS], rz[RouteFinding::MAX_POINTS];
    tvk::bench::CompareWithBaseline(
        state,
        [&] { benchmark::DoNotOptimize(RouteFinding::FindRoute(20, 20, 1, dest, map, true, rx, rz)); },
        [&] { benchmark::DoNotOptimize(PlainBfs(map, 20, 20, 80, 75)); });
}
BENCHMARK(BM_RouteAcrossTheArea)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An open, loaded 104 x 104 map with the destination (80, 75) walled in by a
// ring of solid tiles two thick, close enough that even a mover of five finds
// a tile within the alternative's reach outside it.
CollisionMap SealedDestination() {
    CollisionMap map(104, 104);
    for (int x = 1; x < 99; ++x)
        for (int z = 1; z < 99; ++z) map.RemCMap(x, z, CollisionMap::NOT_LOADED);
    for (int x = 76; x <= 84; ++x)
        for (int z = 71; z <= 79; ++z)
            if (x <= 77 || x >= 83 || z <= 72 || z >= 78) map.AddLoc(x, z, 1, 1, true);
    return map;
}

// The search window of a route from (sx, sz), flooded four ways with the
// route finder's per-direction masks; tiles outside the map are blocked.
// Static arrays cleared each search, as the route finder's are.
int PlainFlood(const CollisionMap& c, int sx, int sz) {
    constexpr int W = RouteFinding::WINDOW;
    static uint8_t seen[W][W];
    static int32_t queueX[W * W], queueZ[W * W];
    for (auto& column : seen)
        for (uint8_t& cell : column) cell = 0;
    const int ox = sx - RouteFinding::HALF_WINDOW, oz = sz - RouteFinding::HALF_WINDOW;
    static const int kX[4] = {-1, 1, 0, 0}, kZ[4] = {0, 0, -1, 1};
    static const int32_t kMask[4] = {CollisionMap::BLOCK_MOVE_WEST, CollisionMap::BLOCK_MOVE_EAST,
                                     CollisionMap::BLOCK_MOVE_SOUTH, CollisionMap::BLOCK_MOVE_NORTH};
    int head = 0, tail = 0;
    queueX[tail] = RouteFinding::HALF_WINDOW, queueZ[tail++] = RouteFinding::HALF_WINDOW;
    seen[RouteFinding::HALF_WINDOW][RouteFinding::HALF_WINDOW] = 1;
    while (head < tail) {
        const int x = queueX[head], z = queueZ[head++];
        for (int k = 0; k < 4; ++k) {
            const int nx = x + kX[k], nz = z + kZ[k];
            if (nx < 0 || nz < 0 || nx >= W || nz >= W || seen[nx][nz]) continue;
            const int mx = ox + nx, mz = oz + nz;
            if (mx < 0 || mz < 0 || mx >= 104 || mz >= 104 || (c.GetFlags(mx, mz) & kMask[k]) != 0) continue;
            seen[nx][nz] = 1;
            queueX[tail] = nx, queueZ[tail++] = nz;
        }
    }
    return tail;
}

// Arg: the mover's size (1, 2, or 5 for the large-mover search).
void BM_UnreachableWithAlternative(benchmark::State& state) {
    const int size = int(state.range(0));
    const CollisionMap map = SealedDestination();
    const ExactTileDestination dest(80, 75, 1, 1);
    int32_t rx[RouteFinding::MAX_POINTS], rz[RouteFinding::MAX_POINTS];
    int points = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            points = RouteFinding::FindRoute(20, 20, size, dest, map, true, rx, rz);
            benchmark::DoNotOptimize(points);
        },
        [&] { benchmark::DoNotOptimize(PlainFlood(map, 20, 20)); });
    // The alternative is the ring's outside, far from the start.
    if (points <= 0) tvk::bench::SkipRun(state, "no alternative route was found");
    state.counters["flooded"] = double(PlainFlood(map, 20, 20));
}
BENCHMARK(BM_UnreachableWithAlternative)->Arg(1)->Arg(2)->Arg(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
