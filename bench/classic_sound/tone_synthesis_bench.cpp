// BM_TenToneEffect: a stored effect of ten 2-second tones (pitch and volume
// envelopes, two partials each) rendered into its 22050 Hz wave, against a
// plain sine-table loop that sums as many samples of ten tones (two partials
// each) into the same length in the same rounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "cachegen/sound_effect_encoder.h"
#include "quellmark/torvik3/sound/tvk_fx.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::sound;

void BM_TenToneEffect(benchmark::State& state) {
    tvk::cachegen::SynthEffect e;
    for (int i = 0; i < TvkFX::TONES; ++i) {
        tvk::cachegen::SynthTone t;
        t.pitch.form = 1 + i % 3;
        t.pitch.start = 200 + 40 * i;
        t.pitch.end = 400 + 40 * i;
        t.volume.points = {{0, 20000}, {30000, 50000}, {65535, 10000}};
        t.harmonics = {{100, 0, 0}, {40, 120, 5}};
        t.duration = 2000;
        e.tones[size_t(i)] = t;
    }
    const tvk::shared_ptr<TvkFX> fx = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(e));
    std::vector<int8_t> out;
    const size_t samples = 2 * 22050;
    std::vector<int32_t> table(32768);
    for (size_t i = 0; i < table.size(); ++i) table[i] = int32_t(std::lround(std::sin(i * 2 * M_PI / 32768) * 32767));
    std::vector<int32_t> acc(samples);
    std::vector<int8_t> plain(samples);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            fx->MakeSound(out);
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            std::fill(acc.begin(), acc.end(), 0);
            for (int tone = 0; tone < TvkFX::TONES; ++tone) {
                for (int partial = 0; partial < 2; ++partial) {
                    uint32_t phase = 0;
                    const uint32_t step = uint32_t((200 + 40 * tone) * (partial + 1)) * 97391u;
                    for (size_t i = 0; i < samples; ++i) {
                        acc[i] += (table[phase >> 17] * 8000) >> 15;
                        phase += step;
                    }
                }
            }
            for (size_t i = 0; i < samples; ++i) plain[i] = int8_t(std::clamp(acc[i] >> 8, -128, 127));
            benchmark::DoNotOptimize(plain.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples));
}
BENCHMARK(BM_TenToneEffect)->Unit(benchmark::kMillisecond);

}  // namespace
