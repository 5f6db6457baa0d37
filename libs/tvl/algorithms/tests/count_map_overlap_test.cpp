/*
 * Runs CountMapOverlap over a table of map pairs with empty, interleaved and partly shared keys,
 * up to the largest uint16_t key.
 */
#include "tvl/algorithms/count_map_overlap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace tvk {
namespace {

TEST(CountMapOverlap, CountsSharedKeysWhateverTheValues) {
    using Map = std::map<uint16_t, uint16_t>;
    struct Case {
        Map a, b;
        int shared;
    };
    const Case cases[] = {
        {{}, {}, 0},
        {{{1, 1}}, {}, 0},
        {{}, {{1, 1}}, 0},
        {{{1, 1}, {2, 2}}, {{1, 9}, {2, 8}}, 2},
        {{{1, 1}, {5, 1}, {9, 1}}, {{0, 1}, {5, 2}, {10, 3}}, 1},
        {{{1, 1}, {3, 1}, {5, 1}}, {{2, 1}, {4, 1}, {6, 1}}, 0},
        {{{0, 0}, {65535, 0}}, {{65535, 7}}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Algorithms::CountMapOverlap(c.a, c.b), c.shared);
        // Swapping the maps must not change the count, though the walk then advances through the
        // opposite branches.
        EXPECT_EQ(Algorithms::CountMapOverlap(c.b, c.a), c.shared);
    }
}

}  // namespace
}  // namespace tvk
