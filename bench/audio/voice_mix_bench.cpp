// BM_DeviceCallbackPeriod: the device's pull of one 1024-frame period (4096
// bytes) out of a prepared output buffer, under the audio lock as the
// device's thread takes it, against a memcpy of the same 4096 bytes in the
// same rounds. Re-marking the output buffer full is part of each round.
//
// BM_MixerPass64ResamplingVoices: one mixer pass of 64 decoded voices at
// 32000 Hz into a 44100 Hz master bus (linear interpolation), the master
// drained after each pass, against a plain loop summing as many samples of
// the same sources at the same gains into two channels. The audio system
// starts as the client starts it, with its worker tasks declared, so the
// mixer worker runs beside the benchmark: each pass holds the audio lock, as
// the worker's does, and starts from an empty master bus.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "hal/audio/audio_api.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/audio_tasks.h"
#include "hal/audio/voice_instance.h"
#include "hal/task/task_runner.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk::hal::audio;

void BM_DeviceCallbackPeriod(benchmark::State& state) {
    for (std::unique_ptr<AudioBuffer>& buffer : AudioRenderer::m_outputBuffers) {
        buffer = std::make_unique<AudioBuffer>(1024, 2, 44100, AudioFormat::PCM16_INTERLEAVED);
        for (int i = 0; i < 2048; ++i) buffer->GetDataShort(0)[i] = int16_t(i * 7);
    }
    std::vector<uint8_t> stream(4096), from(4096, 3), to(4096);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
            AudioRenderer::m_outputBuffers[AudioRenderer::m_outputBuffersIndex]->Reset(
                AudioBuffer::RESET_READ_OFFSET | AudioBuffer::RESET_READABLE | AudioBuffer::RESET_WRITE_OFFSET |
                    AudioBuffer::RESET_WRITABLE,
                true);
            AudioRenderer::BufferMasterOutput(stream.data(), int(stream.size()));
            benchmark::DoNotOptimize(stream.data());
        },
        [&] {
            std::memcpy(to.data(), from.data(), to.size());
            benchmark::DoNotOptimize(to.data());
        });
    for (std::unique_ptr<AudioBuffer>& buffer : AudioRenderer::m_outputBuffers) buffer.reset();
    state.SetBytesProcessed(int64_t(state.iterations()) * 4096);
}
BENCHMARK(BM_DeviceCallbackPeriod);

void BM_MixerPass64ResamplingVoices(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    constexpr int kSourceSamples = 16384;
    constexpr float kGain = 0.01f;
    DeclareAudioTasks(tvk::getTaskRunner());
    AudioAPI api;
    if (!api.StartAudioSystem(AudioSystemStartParams(), nullptr)) {
        tvk::bench::SkipRun(state, "the audio system did not start");
        return;
    }
    AudioMixer& mixer = *api.GetRenderer()->GetMixer();
    auto source = std::make_shared<AudioBuffer>(kSourceSamples, 1, 32000);
    for (int i = 0; i < kSourceSamples; ++i) source->GetData(0)[i] = float(i % 100) / 100.0f;
    source->WroteSamples(kSourceSamples);
    for (int v = 0; v < AudioMixer::VOICE_COUNT; ++v) {
        VoiceInstance* voice = mixer.ClaimVoice(BUSS_MASTER);
        voice->ConfigureVoice(std::make_shared<VoiceInstance::SoundData>(VoiceInstance::SoundData{source}),
                              AudioFormat::FLOAT);
        voice->SetLoopIterations(-1);
        voice->SetGain(kGain);
        voice->SetPriority(1.0f);
        voice->Start();
    }
    AudioBuffer& master = *mixer.GetMasterBuss()->GetBuffer();
    std::vector<float> sum[2] = {std::vector<float>(4096), std::vector<float>(4096)};
    int mixed = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
            master.ConsumedSamples(master.GetNumberSamplesCanBeRead(0), true);
            mixer.MixVoices(0.0001f);
            mixed = master.GetNumberSamplesCanBeRead(0);
            master.ConsumedSamples(mixed, true);
            benchmark::DoNotOptimize(master.GetData(0));
        },
        [&] {
            const float* in = source->GetData(0);
            for (int v = 0; v < AudioMixer::VOICE_COUNT; ++v) {
                for (int c = 0; c < 2; ++c) {
                    float* out = sum[c].data();
                    for (int j = 0; j < mixed; ++j) out[j] += in[j] * kGain;
                }
            }
            benchmark::DoNotOptimize(sum[0].data());
        });
    state.counters["samples_per_pass"] = double(mixed);
    api.StopAudioSystem();
}
BENCHMARK(BM_MixerPass64ResamplingVoices);

}  // namespace
