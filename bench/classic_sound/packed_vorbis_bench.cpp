// BM_PackedVorbisDecode: a 5-second packed compressed sound (a swept tone
// with noise, packed by cachegen's Vorbis packer) decoded whole into its
// 8-bit wave, against stb_vorbis decoding the same packets from their Ogg
// stream to floats in the same rounds. Items are samples.
//
// BM_PackedVorbisBudgetedCall: the same sound decoded under a budget of
// 2048 samples a call, as the wave cache spreads a long sound; the counter
// "longest_call_us" is the longest single call seen, "calls" the calls per
// decode.
#include <benchmark/benchmark.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "cachegen/packed_vorbis_encoder.h"
#include "quellmark/torvik3/sound/tvk_vorbis.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::sound;

struct Stream {
    tvk::cachegen::PackedVorbisSet set;
    tvk::shared_ptr<const VorbisSetup> setup;
    tvk::shared_ptr<TvkVorbis> sound;
    Stream() {
        tvk::cachegen::PackedVorbisTone tone;
        tone.m_frequency = 200;
        tone.m_frequencyEnd = 3000;
        tone.m_seconds = 5;
        tone.m_noise = 0.05f;
        tvk::cachegen::PackVorbisTones({tone}, set);
        setup = VorbisSetup::Parse(set.m_setupRecord.data(), set.m_setupRecord.size());
        sound = TvkVorbis::FromBytes(set.m_soundFiles[0].data(), set.m_soundFiles[0].size(), setup);
    }
};

size_t StbDecode(const std::vector<uint8_t>& ogg) {
    int used = 0, error = 0;
    stb_vorbis* v = stb_vorbis_open_pushdata(ogg.data(), int(ogg.size()), &used, &error, nullptr);
    size_t at = size_t(used), total = 0;
    while (v != nullptr && at < ogg.size()) {
        int channels = 0, samples = 0;
        float** output = nullptr;
        const int n = stb_vorbis_decode_frame_pushdata(v, ogg.data() + at, int(ogg.size() - at), &channels, &output,
                                                       &samples);
        if (n == 0 && samples == 0) break;
        at += size_t(n);
        if (samples > 0) benchmark::DoNotOptimize(output[0][0]);
        total += size_t(samples);
    }
    if (v != nullptr) stb_vorbis_close(v);
    return total;
}

void BM_PackedVorbisDecode(benchmark::State& state) {
    const Stream s;
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(s.sound->ToWave()); },
        [&] { benchmark::DoNotOptimize(StbDecode(s.set.m_oggStreams[0])); });
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.sound->m_sampleCount));
}
BENCHMARK(BM_PackedVorbisDecode)->Unit(benchmark::kMillisecond);

void BM_PackedVorbisBudgetedCall(benchmark::State& state) {
    const Stream s;
    double longest = 0;
    int calls = 0;
    for (auto _ : state) {
        tvk::shared_ptr<Wave> wave;
        calls = 0;
        while (!wave) {
            std::vector<int> budget {2048};
            const auto t0 = std::chrono::steady_clock::now();
            wave = s.sound->ToWaveMultistep(budget);
            const auto t1 = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::micro>(t1 - t0).count());
            ++calls;
        }
        benchmark::DoNotOptimize(wave);
    }
    state.counters["longest_call_us"] = longest;
    state.counters["calls"] = calls;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.sound->m_sampleCount));
}
BENCHMARK(BM_PackedVorbisBudgetedCall)->Unit(benchmark::kMillisecond);

}  // namespace
