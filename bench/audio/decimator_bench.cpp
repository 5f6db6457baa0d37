// BM_Decimate: the rate decimator taking 1 MB of 8-bit samples from 22050
// to 11025 Hz, against a plain 14-tap loop over the same samples into the
// same output length in the same rounds. Both rounds start from a fresh copy
// of the input, as the decimator works in place.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/decimator.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::sound::Decimator;

void BM_Decimate(benchmark::State& state) {
    std::vector<int8_t> input(1 << 20);
    for (size_t i = 0; i < input.size(); ++i) input[i] = int8_t((i * 29) ^ (i >> 5));
    const Decimator decimator(22050, 11025);
    const std::vector<int>& taps = decimator.GetFilters()[0];
    std::vector<int8_t> work;
    std::vector<int8_t> plainWork;
    std::vector<int> acc(input.size() / 2 + Decimator::TAPS);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            work = input;
            decimator.Decimate(work);
            benchmark::DoNotOptimize(work.data());
        },
        [&] {
            plainWork = input;
            std::fill(acc.begin(), acc.end(), 0);
            for (size_t i = 0; i < plainWork.size(); ++i) {
                int* out = acc.data() + i / 2;
                for (int t = 0; t < Decimator::TAPS; ++t) out[t] += (int(plainWork[i]) * taps[size_t(t)]) >> 8;
            }
            benchmark::DoNotOptimize(acc.data());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(BM_Decimate)->Unit(benchmark::kMillisecond);

}  // namespace
