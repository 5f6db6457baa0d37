// BM_AmbientRedraw: bgsound::DoMix over 500 ambient location records, once a
// call as a redraw makes it, with the player out of range of all of them
// (nothing is made or held) or in range of all (each call sets the volume of
// 500 running loops), against a plain loop over the same records' distance
// sums. Counter "records_per_us".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cachegen/sound_effect_encoder.h"
#include "quellclient/sound/bgsound.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/tvk_fx.h"
#include "quellmark/torvik3/sound/wave.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark;

constexpr int kRecords = 500;

class BenchOutput : public AmbientSoundOutput {
public:
    BenchOutput() {
        tvk::cachegen::SynthTone tone;
        tone.pitch.form = 2;
        tone.pitch.start = tone.pitch.end = 1000;
        tone.harmonics = {{100, 0, 0}};
        tone.duration = 200;
        tvk::cachegen::SynthEffect effect;
        effect.tones[0] = tone;
        m_wave = sound::TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(effect))->ToWave();
    }
    int32_t GetFinalAmbientVolume() const override { return 100; }
    tvk::shared_ptr<sound::Wave> LoadWave(int32_t) override { return m_wave; }
    sound::MixerMainThread* GetMixer() override { return &m_mixer; }

private:
    tvk::shared_ptr<sound::Wave> m_wave;
    sound::Mixer m_mixer;
};

// 500 records of 1 x 1 tiles with a 4-tile range, spread over the area.
void Place() {
    bgsound::Reset();
    for (int i = 0; i < kRecords; ++i) {
        bgsound record;
        record.m_minX = (i % 25) * 4 * 128;
        record.m_minZ = (i / 25) * 4 * 128;
        record.m_maxX = record.m_minX + 128;
        record.m_maxZ = record.m_minZ + 128;
        record.m_range = 4 * 128;
        record.m_sound = 1;
        bgsound::m_soundlist.push_back(record);
    }
}

// The same records' distances with nothing else done.
int64_t DistanceSums(int32_t x, int32_t z) {
    int64_t sum = 0;
    for (const bgsound& r : bgsound::m_soundlist) {
        const int32_t dx = x > r.m_maxX ? x - r.m_maxX : x < r.m_minX ? r.m_minX - x : 0;
        const int32_t dz = z > r.m_maxZ ? z - r.m_maxZ : z < r.m_minZ ? r.m_minZ - z : 0;
        sum += std::min(dx + dz - bgsound::NEAR, r.m_range);
    }
    return sum;
}

void BM_AmbientRedraw(benchmark::State& state) {
    const bool inRange = state.range(0) != 0;
    sound::PCMPlayer::Init(22050, false);
    BenchOutput output;
    bgsound::SetOutput(&output);
    Place();
    // In range of all: every record's player position is its own centre, so
    // the one position is given to each by making every rectangle cover it.
    if (inRange)
        for (bgsound& r : bgsound::m_soundlist) {
            r.m_minX = 0;
            r.m_minZ = 0;
            r.m_maxX = 128 * 100;
            r.m_maxZ = 128 * 100;
        }
    const int32_t x = inRange ? 64 * 100 : -100000;
    const int32_t z = inRange ? 64 * 100 : -100000;
    bgsound::DoMix(0, x, z, 1);  // the loops start before the timing
    tvk::bench::CompareWithBaseline(
        state, [&] { bgsound::DoMix(0, x, z, 1); }, [&] { benchmark::DoNotOptimize(DistanceSums(x, z)); });
    state.counters["records_per_us"] =
        benchmark::Counter(double(state.iterations()) * kRecords / 1e6, benchmark::Counter::kIsRate);
    bgsound::Reset();
    bgsound::SetOutput(nullptr);
}
BENCHMARK(BM_AmbientRedraw)->Arg(0)->Arg(1)->ArgName("in_range");

}  // namespace
