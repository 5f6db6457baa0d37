// A world-list reply of 500 worlds parsed and put in the switcher's order
// (players descending first), against the same parse followed by the
// standard library's sort with the same comparison, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "quellclient/titlescreen/game_world.h"
#include "support/baseline.h"
#include "testworld/world_messages/world_list_reply.h"

namespace {

using tvk::quellmark::GameWorld;

// Times decoding and sorting one generated world list by two sorting routes. The encoded reply is
// built once, before the rounds, and each side parses it into a fresh list, so neither side starts
// from a list that an earlier round has sorted. Both sides share the ordering and direction
// tables, which leaves the sorting algorithm as the only difference.
constexpr int kWorlds = 500;
const std::array<int32_t, 4> kOrdering = {1, 0, 2, 3};
const std::array<int32_t, 4> kDirs = {0, 1, 1, 1};

std::vector<uint8_t> Reply() {
    std::vector<tvk::testworld::ListedWorld> worlds;
    uint32_t seed = 12345;
    for (int i = 0; i < kWorlds; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The constant seed gives the same list on each run. The remainder is 0 to 2099, so the
        // count runs from -1 to 2098 and fits an int16_t.
        const int16_t players = int16_t((seed >> 8) % 2100) - 1;
        worlds.push_back({uint16_t(i + 1), (seed >> 4) & 0x1, "world" + std::to_string(i + 1) + ".example",
                          i % 3 == 0 ? "-" : "Activity " + std::to_string(i % 17), uint8_t(i % 8), players});
    }
    return tvk::testworld::EncodeWorldList(worlds);
}

void BM_ParseAndSortWorldList(benchmark::State& state) {
    const std::vector<uint8_t> reply = Reply();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            GameWorld::List list;
            GameWorld::ParseList(reply.data(), reply.size(), list);
            // Takes the index of the last element, not the end: 499 for 500 worlds.
            GameWorld::QuickSort(list, 0, int32_t(list.size()) - 1, kOrdering, kDirs);
            benchmark::DoNotOptimize(list.data());
        },
        [&] {
            GameWorld::List list;
            GameWorld::ParseList(reply.data(), reply.size(), list);
            std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                // std::sort needs a strict ordering, so equal worlds must yield false here: < 0,
                // not <= 0.
                return GameWorld::CompareOrdered(*a, *b, kOrdering, kDirs) < 0;
            });
            benchmark::DoNotOptimize(list.data());
        });
    state.SetItemsProcessed(state.iterations() * kWorlds);
}
BENCHMARK(BM_ParseAndSortWorldList)->UseManualTime();

}  // namespace
