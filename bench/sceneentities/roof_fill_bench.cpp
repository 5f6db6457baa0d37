// The worst case of the selective roof removal a world runs once a tick: the
// player under one removable roof region that fills the whole 255 x 255
// window of the fill, with three levels above to stamp. Against a plain
// breadth-first walk (a vector queue and a byte a tile) over the same tiles
// and the same link reads, in the same run: the difference is what the
// painting's progress bits, the diagonal rule and the stamps above cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/scene/tests/test_ground.h"
#include "game/marrow5/scene/world_base.h"
#include "support/baseline.h"

namespace {

using tvk::game::CoordGrid;
using tvk::DataStatus;
using tvk::game::LinkMap;
using tvk::game::MapSquareStatus;
using tvk::game::WorldBase;

constexpr int kCentre = 50;  // the centre square; the grid is 5 x 5 squares around it
constexpr int kStartX = kCentre * 64 + 32, kStartZ = kCentre * 64 + 32;
constexpr int kWindowMin = -128, kWindowEnd = 127;  // of the fill, about the start
constexpr int kSide = kWindowEnd - kWindowMin;      // 255

// Every tile of the squares removes its roof on level 0; the levels above
// are plain (no tile seen from the ground only), so each visited tile is
// stamped three times.
class RoofWorld {
public:
    RoofWorld() {
        m_world.SetCentreSquarePosition(kCentre, kCentre);
        m_world.GetMapSquares().Resize(kCentre - 2, kCentre + 2, kCentre - 2, kCentre + 2);
        for (int x = kCentre - 2; x <= kCentre + 2; ++x) {
            for (int z = kCentre - 2; z <= kCentre + 2; ++z) {
                MapSquareStatus& cell = m_world.GetMapSquares().At(x, z);
                cell.mapSquare = tvk::make_shared<tvk::test::TestSquare>(true);
                cell.status = &DataStatus::READY;
                tvk::test::TestGround& ground = tvk::test::GroundOf(cell.mapSquare);
                for (int tx = 0; tx < 64; ++tx) {
                    for (int tz = 0; tz < 64; ++tz) ground.SetTileLink(0, tx, tz, int8_t(LinkMap::REMOVE_ROOF));
                }
            }
        }
        m_world.SetRemoveRoofSelective(true);
    }
    WorldBase& World() { return m_world; }

private:
    WorldBase m_world;
};

// The tiles of the window reached from the start over removable-roof
// tiles, eight ways; what the fill visits when the region is one piece.
size_t PlainBreadthFirst(const LinkMap& links, std::vector<std::pair<int, int>>& queue,
                         std::vector<uint8_t>& visited) {
    queue.clear();
    visited.assign(size_t(kSide) * kSide, 0);
    const auto index = [](int x, int z) { return size_t(x - kStartX - kWindowMin) * kSide + size_t(z - kStartZ - kWindowMin); };
    queue.emplace_back(kStartX, kStartZ);
    visited[index(kStartX, kStartZ)] = 1;
    for (size_t next = 0; next < queue.size(); ++next) {
        const auto [x, z] = queue[next];
        if (!links.IsRemoveRoof(0, uint32_t(x), uint32_t(z))) continue;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dz = -1; dz <= 1; ++dz) {
                const int nx = x + dx, nz = z + dz;
                if (nx < kStartX + kWindowMin || nx >= kStartX + kWindowEnd || nz < kStartZ + kWindowMin ||
                    nz >= kStartZ + kWindowEnd || visited[index(nx, nz)] != 0) {
                    continue;
                }
                visited[index(nx, nz)] = 1;
                queue.emplace_back(nx, nz);
            }
        }
    }
    return queue.size();
}

void BM_RoofFillWorstCaseAgainstPlainBreadthFirst(benchmark::State& state) {
    RoofWorld roofs;
    WorldBase& world = roofs.World();
    const CoordGrid start(0, kCentre, kCentre, kStartX & 63, kStartZ & 63);
    std::vector<std::pair<int, int>> queue;
    std::vector<uint8_t> visited;
    queue.reserve(size_t(kSide) * kSide);
    const size_t tiles = PlainBreadthFirst(world.GetLinkMap(), queue, visited);
    if (tiles != size_t(kSide) * kSide) {
        std::fprintf(stderr, "the walk reached %zu tiles, not the whole window\n", tiles);
        std::abort();
    }
    unsigned tick = 1;
    world.RemoveRoofSelective(tick, start);
    // The stamps cover the part of the window that the removal keeps.
    const tvk::game::RemoveRoof& roof = world.GetRemoveRoof();
    if (!roof.IsRoofRemoved(3, uint32_t(roof.GetFirstTileX()), uint32_t(roof.GetFirstTileZ()))) {
        std::fprintf(stderr, "the fill did not reach the removal's window corner\n");
        std::abort();
    }
    tvk::bench::CompareWithBaseline(
        state, [&] { world.RemoveRoofSelective(++tick, start); },
        [&] { benchmark::DoNotOptimize(PlainBreadthFirst(world.GetLinkMap(), queue, visited)); });
    state.counters["tiles"] = double(tiles);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tiles));
}
BENCHMARK(BM_RoofFillWorstCaseAgainstPlainBreadthFirst)->Unit(benchmark::kMicrosecond);

}  // namespace
