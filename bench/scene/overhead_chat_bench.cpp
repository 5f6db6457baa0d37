// Stacking a frame's 50 overhead chat lines, all at one anchor (the worst
// case: every line climbs past every earlier one), against one plain pass
// over the same lines.
#include <benchmark/benchmark.h>

#include "quellclient/overlays/overhead_chat.h"

namespace {

using tvk::quellmark::OverheadChat;
using tvk::quellmark::OverheadChatEntry;

OverheadChat Lines() {
    OverheadChat chat;
    for (size_t i = 0; i < OverheadChat::MAX_ENTRIES; ++i) {
        OverheadChatEntry e;
        e.x = 200, e.y = 300, e.halfWidth = 40, e.height = 12, e.text = "Buying rune essence";
        chat.Add(e);
    }
    return chat;
}

void BM_OverheadChatStack50(benchmark::State& state) {
    OverheadChat chat = Lines();
    for (auto _ : state) {
        for (OverheadChatEntry& e : chat.GetEntries()) e.y = 300;
        chat.StackAll();
        benchmark::DoNotOptimize(chat.GetEntries().back().y);
    }
}
BENCHMARK(BM_OverheadChatStack50);

// Baseline: the same reset and one pass reading every line once.
void BM_OverheadChatOnePass50(benchmark::State& state) {
    OverheadChat chat = Lines();
    for (auto _ : state) {
        int32_t sum = 0;
        for (OverheadChatEntry& e : chat.GetEntries()) e.y = 300;
        for (const OverheadChatEntry& e : chat.GetEntries()) sum += e.y - e.height;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OverheadChatOnePass50);

}  // namespace
