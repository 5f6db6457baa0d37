// The minimenu's per-tick sort of 400 entries in its worst order (every
// plain op below every sinking one, so each pass lifts one entry to the top)
// against std::stable_sort of the same entries into the same order, in the
// same rounds. Both start each round by restoring the unsorted entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "quellclient/minimenu/minimenu.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::minimenu::Minimenu;
using tvk::quellmark::minimenu::MinimenuEntry;
using tvk::quellmark::minimenu::MinimenuOps;
using tvk::quellmark::minimenu::MinimenuSubject;
using tvk::quellmark::minimenu::MinimenuSubjType;

void BM_MinimenuSortWorstOrder(benchmark::State& state) {
    constexpr int32_t kEntries = 400;
    Minimenu menu;
    for (int32_t i = 0; i < kEntries; ++i) {
        const bool plain = i < kEntries / 2;
        menu.AddEntry(plain ? "Talk-to" : "Examine",
                      MinimenuSubject::CreateSubject("<col=ffff00>Guard", MinimenuSubjType::NPC, i, 0, -1),
                      plain ? MinimenuOps::OP_NPC1 : MinimenuOps::OP_NPC_EXAMINE, false, i, 1, 2, 0);
    }
    std::vector<MinimenuEntry> unsorted;
    for (int32_t i = 0; i < kEntries; ++i) unsorted.push_back(menu.GetEntry(i));
    std::vector<MinimenuEntry> copy;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int32_t i = 0; i < kEntries; ++i) menu.GetEntry(i) = unsorted[size_t(i)];
            menu.Sort();
            benchmark::DoNotOptimize(menu.GetEntry(kEntries - 1).R());
        },
        [&] {
            copy = unsorted;
            std::stable_sort(copy.begin(), copy.end(),
                             [](const MinimenuEntry& a, const MinimenuEntry& b) { return a.R() > 1000 && b.R() <= 999; });
            benchmark::DoNotOptimize(copy.back().R());
        });
}
BENCHMARK(BM_MinimenuSortWorstOrder)->UseManualTime();

}  // namespace

