// BM_HandOverToMasterBus: one 256-frame stereo block mixed into a 4096-sample
// master bus (as the classic player hands each block over), then the bus
// turned into a 1024-frame 16-bit output buffer (as the mixer worker does),
// against a memcpy of the same float samples in the same rounds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "hal/audio/audio_buffer.h"
#include "hal/audio/audio_buss.h"
#include "support/baseline.h"

namespace {

using namespace tvk::hal::audio;

void BM_HandOverToMasterBus(benchmark::State& state) {
    AudioBuffer block(256, 2, 22050);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 256; ++i) block.GetData(c)[i] = float(i % 64) / 64.0f;
    }
    block.WroteSamples(256);
    AudioBuss master(BUSS_MASTER, 22050, 2, 1.0f, 4096, true);
    AudioBuffer output(1024, 2, 22050, AudioFormat::PCM16_INTERLEAVED);
    std::vector<float> from(512, 0.25f), to(512);
    int blocks = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            AudioBuffer& bus = *master.GetBuffer();
            int read = 0, written = 0;
            for (int c = 0; c < 2; ++c) bus.WriteSamples(block, c, c, read, written, false, 1.0f, 0.0f);
            bus.WroteSamples(written);
            // Every fourth block fills one output period.
            if (++blocks % 4 == 0) master.MixToBuffer(&output);
            benchmark::DoNotOptimize(output.GetDataShort(0));
        },
        [&] {
            std::memcpy(to.data(), from.data(), to.size() * sizeof(float));
            benchmark::DoNotOptimize(to.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * 256);
}
BENCHMARK(BM_HandOverToMasterBus);

}  // namespace
