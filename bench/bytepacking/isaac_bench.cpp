// Key-stream words per second of the ISAAC generator, against a plain C-style
// ISAAC written after the published algorithm (the batch step unrolled by
// four, results taken from the end of each batch) in the same run, seeded
// alike: the benchmark first checks that both give the same words.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "encryption/isaac.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

constexpr int kWords = 4096;

// The published generator's shape: global-style state in a struct, the step
// as a macro over pointers, a counter consumed downwards. Seeded the published
// way, the seed in the first four result words and zeros elsewhere, so it gives
// the same stream as the generator under test.
struct PlainIsaac {
    uint32_t rsl[256];
    uint32_t mm[256];
    uint32_t aa = 0, bb = 0, cc = 0;
    int cnt = 0;

    explicit PlainIsaac(const uint32_t (&seed)[4]) {
        for (int i = 0; i < 256; ++i) rsl[i] = mm[i] = 0;
        for (int i = 0; i < 4; ++i) rsl[i] = seed[i];
        RandInit();
    }
#define PLAIN_MIX(a, b, c, d, e, f, g, h) \
    {                                     \
        a ^= b << 11; d += a; b += c;     \
        b ^= c >> 2;  e += b; c += d;     \
        c ^= d << 8;  f += c; d += e;     \
        d ^= e >> 16; g += d; e += f;     \
        e ^= f << 10; h += e; f += g;     \
        f ^= g >> 4;  a += f; g += h;     \
        g ^= h << 8;  b += g; h += a;     \
        h ^= a >> 9;  c += h; a += b;     \
    }
    void RandInit() {
        uint32_t a, b, c, d, e, f, g, h;
        a = b = c = d = e = f = g = h = 0x9e3779b9;
        for (int i = 0; i < 4; ++i) PLAIN_MIX(a, b, c, d, e, f, g, h);
        for (int pass = 0; pass < 2; ++pass) {
            const uint32_t* src = pass == 0 ? rsl : mm;
            for (int i = 0; i < 256; i += 8) {
                a += src[i]; b += src[i + 1]; c += src[i + 2]; d += src[i + 3];
                e += src[i + 4]; f += src[i + 5]; g += src[i + 6]; h += src[i + 7];
                PLAIN_MIX(a, b, c, d, e, f, g, h);
                mm[i] = a; mm[i + 1] = b; mm[i + 2] = c; mm[i + 3] = d;
                mm[i + 4] = e; mm[i + 5] = f; mm[i + 6] = g; mm[i + 7] = h;
            }
        }
        Step();
        cnt = 256;
    }
#undef PLAIN_MIX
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
    PlainIsaac plain({1, 2, 3, 4});
    // Word for word the same stream, across a few batches.
    for (int i = 0; i < 3 * tvk::Isaac::kSize; ++i) {
        if (isaac.TakeNextValue() != plain.Next()) {
            tvk::bench::SkipRun(state, "the generators' streams differ");
            return;
        }
    }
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
    if (x != y) tvk::bench::SkipRun(state, "the generators' streams differ");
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
