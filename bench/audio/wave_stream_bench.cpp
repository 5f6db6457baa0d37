// BM_MixWaveStreams: 32 audible looping wave streams in a mixer, mixed into
// 256-frame stereo blocks at 22050 Hz (the budget's full load), against a
// plain loop adding (gain * s) >> 6 for the same streams and frames in the
// same rounds. The argument is the rate in percent: 100 takes the
// sample-for-sample loops, 97 the interpolating ones. "block_ms" must stay
// far inside the 11.6 ms a block lasts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::sound;

constexpr int STREAMS = 32;
constexpr int FRAMES = PCMPlayer::BUF_SIZE;

void BM_MixWaveStreams(benchmark::State& state) {
    PCMPlayer::Init(22050, true);
    std::vector<int8_t> samples(22050);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int8_t((i * 37) ^ (i >> 3));
    const std::vector<int8_t> copy = samples;
    auto wave = tvk::make_shared<Wave>(22050, std::vector<int8_t>(copy), 100, 22000);
    Mixer mixer;
    for (int i = 0; i < STREAMS; ++i) {
        auto stream = WaveStream::NewRatePercent(wave, int(state.range(0)), 64 + i, 4 * i);
        stream->SetLoopCount(-1);
        mixer.PlayStream(stream);
    }
    std::vector<int> buffer(2 * FRAMES);
    std::vector<int> plain(2 * FRAMES);
    const int gain = 16384;
    size_t cursor = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            std::fill(buffer.begin(), buffer.end(), 0);  // as the player clears each block
            mixer.DoMix(buffer.data(), 0, FRAMES);
            benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
            std::fill(plain.begin(), plain.end(), 0);
            for (int s = 0; s < STREAMS; ++s) {
                const int8_t* in = copy.data() + cursor;
                for (int f = 0; f < FRAMES; ++f) {
                    const int v = (gain * (in[f] * 256)) >> 6;
                    plain[2 * f] += v;
                    plain[2 * f + 1] += v;
                }
            }
            cursor = (cursor + FRAMES) % (copy.size() - FRAMES);
            benchmark::DoNotOptimize(plain.data());
        });
    const double pathMs = state.counters["path_ns"] * 1e-6;
    state.counters["block_ms"] = pathMs;
    state.counters["frames_per_ms"] = pathMs > 0 ? FRAMES / pathMs : 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * FRAMES);
}
BENCHMARK(BM_MixWaveStreams)->Arg(100)->Arg(97);

}  // namespace
