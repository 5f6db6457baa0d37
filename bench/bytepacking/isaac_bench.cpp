// Key-stream words per second of the ISAAC generator, against a plain C-style
// ISAAC written after the published algorithm (the batch step unrolled by
// four, results taken from the end of each batch) in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "encryption/isaac.h"
#include "support/baseline.h"

namespace {

constexpr int kWords = 4096;

// The published generator's shape: global-style state in a struct, the step
// as a macro over pointers, a counter consumed downwards.
struct PlainIsaac {
    uint32_t rsl[256];
    uint32_t mm[256];
    uint32_t aa = 0, bb = 0, cc = 0;
    int cnt = 0;

    explicit PlainIsaac(uint32_t seed) {
        for (int i = 0; i < 256; ++i) rsl[i] = mm[i] = 0;
        for (int i = 0; i < 256; ++i) mm[i] = seed * 2654435761u + uint32_t(i) * 40503u;
        Step();
        cnt = 256;
    }
#define PLAIN_IND(x) (*(uint32_t*)((uint8_t*)(mm) + ((x) & ((255) << 2))))
#define PLAIN_STEP(mix, a, b, mm, m, m2, r, x) \
    {                                          \
        x = *m;                                \
        a = (a ^ (mix)) + *(m2++);             \
        *(m++) = y = PLAIN_IND(x) + a + b;     \
        *(r++) = b = PLAIN_IND(y >> 8) + x;    \
    }
    void Step() {
        uint32_t a, b, x, y, *m, *m2, *r, *mend;
        m = mm;
        r = rsl;
        a = aa;
        b = bb + (++cc);
        for (m = mm, mend = m2 = m + 128; m < mend;) {
            PLAIN_STEP(a << 13, a, b, mm, m, m2, r, x);
            PLAIN_STEP(a >> 6, a, b, mm, m, m2, r, x);
            PLAIN_STEP(a << 2, a, b, mm, m, m2, r, x);
            PLAIN_STEP(a >> 16, a, b, mm, m, m2, r, x);
        }
        for (m2 = mm; m2 < mend;) {
            PLAIN_STEP(a << 13, a, b, mm, m, m2, r, x);
            PLAIN_STEP(a >> 6, a, b, mm, m, m2, r, x);
            PLAIN_STEP(a << 2, a, b, mm, m, m2, r, x);
            PLAIN_STEP(a >> 16, a, b, mm, m, m2, r, x);
        }
        bb = b;
        aa = a;
    }
#undef PLAIN_STEP
#undef PLAIN_IND
    uint32_t Next() {
        if (cnt == 0) {
            Step();
            cnt = 256;
        }
        return rsl[--cnt];
    }
};

void BM_IsaacTakeNextValue(benchmark::State& state) {
    tvk::Isaac isaac({1, 2, 3, 4});
    PlainIsaac plain(1);
    uint32_t x = 0;
    uint32_t y = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < kWords; ++i) x ^= isaac.TakeNextValue();
            benchmark::DoNotOptimize(x);
        },
        [&] {
            for (int i = 0; i < kWords; ++i) y ^= plain.Next();
            benchmark::DoNotOptimize(y);
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kWords);
}
BENCHMARK(BM_IsaacTakeNextValue)->UseManualTime();

void BM_IsaacSeed(benchmark::State& state) {
    int seed = 0;
    for (auto _ : state) {
        tvk::Isaac isaac({seed++, 2, 3, 4});
        benchmark::DoNotOptimize(isaac.PollNextValue());
    }
}
BENCHMARK(BM_IsaacSeed);

}  // namespace
