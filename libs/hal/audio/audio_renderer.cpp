/*
 * Carries mixed sound from the master bus to the output device through a ring of buffers, and
 * lends out a fixed pool of decoders. Update fills the buffer at m_fillIndex once it has drained,
 * and BufferMasterOutput reads at m_outputBuffersIndex; both step through the ring the same way,
 * so frames leave in the order they were mixed. Both rely on the caller holding the audio lock.
 * Decoder lending uses atomics alone, and the debug trace has its own lock.
 */
#include "hal/audio/audio_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/assert.h"
#include "hal/audio/audio_mixer.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

std::mutex AudioRenderer::m_audioMutex;
std::mutex AudioRenderer::m_voiceInstanceGuardMutex;
std::unique_ptr<AudioBuffer> AudioRenderer::m_outputBuffers[OUTPUT_BUFFER_COUNT];
int AudioRenderer::m_outputBuffersIndex = 0;
std::atomic<bool> AudioRenderer::m_debugShowAudio{false};

namespace {

// Finished trace entries of both channels, beside the sums and extremes of the entry still being
// gathered; m_lock guards them.
struct DebugData {
    std::mutex m_lock;
    std::deque<float> m_history[2];
    double m_sum[2] = {0.0, 0.0};
    float m_min[2] = {0.0f, 0.0f};
    float m_max[2] = {0.0f, 0.0f};
    int m_count = 0;
};

DebugData& Debug() {
    static DebugData data;
    return data;
}

}  // namespace

AudioRenderer::AudioRenderer() = default;

// The mixer goes first: its voices give their decoders back.
AudioRenderer::~AudioRenderer() { m_mixer.reset(); }

void AudioRenderer::MakeOutputBuffers(int period, unsigned rate) {
    for (std::unique_ptr<AudioBuffer>& buffer : m_outputBuffers) {
        buffer = std::make_unique<AudioBuffer>(period, 2, rate, AudioFormat::PCM16_INTERLEAVED);
        buffer->WroteSamples(period);
    }
}

bool AudioRenderer::Init(AudioAPI& api, const AudioSystemStartParams& params) {
    m_startParams = params;
    m_scratch.assign(size_t(params.m_outputPeriod) * 4u, 0);
    // The mixer's worker starts at once and looks for it under the lock.
    std::unique_ptr<AudioMixer> mixer = m_mixer ? nullptr : std::make_unique<AudioMixer>(api, params);
    std::lock_guard<std::mutex> lock(m_audioMutex);
    // A mixer already in place is kept as it was built; new parameters then reach only
    // m_startParams and the scratch size.
    if (mixer) m_mixer = std::move(mixer);
    m_mixer->GetMasterBuss()->ClearSamples();
    for (std::unique_ptr<AudioBuffer>& buffer : m_outputBuffers) {
        if (buffer) buffer->Reset(AudioBuffer::RESET_ALL, false);
    }
    return true;
}

void AudioRenderer::Shutdown() {
    SetState(STATE_SHUT_DOWN);
    // The worker takes the audio lock: it is stopped before the lock is.
    if (m_mixer) m_mixer->ShutDown();
    // Declared outside the locked block, so the mixer is destroyed after the lock has been
    // released.
    std::unique_ptr<AudioMixer> mixer;
    {
        std::lock_guard<std::mutex> lock(m_audioMutex);
        m_fillIndex = 0;
        m_outputBuffersIndex = 0;
        mixer = std::move(m_mixer);
    }
}

void AudioRenderer::Update(float) {
    if (GetState() != STATE_RUNNING || !m_mixer) return;
    AudioBuffer* output = GetFillBuffer();
    // A partly read buffer is left alone: refilling waits until it is wholly drained, and one call
    // fills at most one buffer.
    if (output == nullptr || output->GetNumberBytesCanBeRead(0, 0) > 0) return;
    m_mixer->GetMasterBuss()->MixToBuffer(output);
    TVK_FATAL_IF(output->GetNumberBytesCanBeRead(0, 0) <= 0, "audioBuffer->GetNumberBytesCanBeRead(0, 0) > 0");
    m_fillIndex = (m_fillIndex + 1) % OUTPUT_BUFFER_COUNT;
}

int AudioRenderer::BufferMasterOutput(uint8_t* stream, int bytes) {
    int copied = 0;
    // Only whole 4-byte frames are copied. With 4096 bytes wanted and 1000 frames left, the first
    // pass takes 4000 bytes and the second takes 24 frames from the following buffer.
    while (copied + 4 <= bytes) {
        AudioBuffer* output = m_outputBuffers[m_outputBuffersIndex].get();
        const int frames = output != nullptr ? std::min(output->GetNumberSamplesCanBeRead(0), (bytes - copied) / 4) : 0;
        // An empty current buffer ends the copy without trying the next one, which keeps the ring
        // order.
        if (frames <= 0) break;
        const int16_t* from = output->GetDataShort(0) + output->GetReadOffsetSamples(0);
        std::memcpy(stream + copied, from, size_t(frames) * 4u);
        copied += frames * 4;
        output->ConsumedSamples(frames, false);
        if (output->GetNumberSamplesCanBeRead(0) == 0) {
            m_outputBuffersIndex = (m_outputBuffersIndex + 1) % OUTPUT_BUFFER_COUNT;
        }
    }
    if (copied < bytes) {
        if (copied == 0) LOG_WARN("Audio buffer underflow");
        std::memset(stream + copied, 0, size_t(bytes - copied));
    }
    return copied;
}

VoiceInstance* AudioRenderer::ClaimVoice(BussType type) { return m_mixer ? m_mixer->ClaimVoice(type) : nullptr; }

decoders::AudioDecoder* AudioRenderer::GetDecoder(const AudioFormat&) {
    for (int i = 0; i < DECODER_COUNT; ++i) {
        // Reset for each slot: a failed exchange stores true here, and the next comparison would
        // then match a decoder already lent.
        bool expected = false;
        if (m_decoderInUse[i].compare_exchange_strong(expected, true)) {
            m_decodersInUse.fetch_add(1);
            return &m_decoders[i];
        }
    }
    return nullptr;
}

void AudioRenderer::FreeDecoder(decoders::AudioDecoder* decoder) {
    // Compared as integers because the pointer may lie outside the array; null fails the lower
    // bound and is fatal too.
    TVK_FATAL_IF(!(uintptr_t(decoder) >= uintptr_t(&m_decoders[0]) &&
                   uintptr_t(decoder) < uintptr_t(&m_decoders[0]) + sizeof(m_decoders)),
                 "decoder >= &m_decoders[0] && uintptr_t(decoder) < uintptr_t(&m_decoders[0]) + sizeof(m_decoders)");
    const auto index = (uintptr_t(decoder) - uintptr_t(&m_decoders[0])) / sizeof(m_decoders[0]);
    // The exchange gives back the old flag, so freeing the same decoder twice lowers the count
    // once.
    if (m_decoderInUse[index].exchange(false)) m_decodersInUse.fetch_sub(1);
}

void AudioRenderer::InjectTestTone(AudioBuffer& buffer, int nsamples) {
    static double phase = 0.0;
    // Turns per sample: 300 / 22050 is about 0.0136, or 73.5 samples to a turn. A zero rate gives
    // a step of 0 instead of a division by zero.
    const double step = buffer.SampleRate() != 0 ? 300.0 / double(buffer.SampleRate()) : 0.0;
    int count = 0;
    for (int c = 0; c < buffer.NumberOfChannels(); ++c) {
        count = 0;
        while (buffer.CanWriteSample(c, count) && (nsamples < 0 || count < nsamples)) {
            buffer.WriteSample(float(std::sin(2.0 * M_PI * phase) * 0.9), c, count, true);
            ++count;
            phase += step;
            // Wrapped by a whole turn: restarting at 0 would drop the
            // fraction and flatten the tone (298 Hz at 22050 Hz).
            if (phase > 1.0) phase -= 1.0;
        }
    }
    buffer.WroteSamples(count);
}

void AudioRenderer::RecordDebugValue(int channel, float value) {
    if (!m_debugShowAudio.load(std::memory_order_relaxed) || channel < 0 || channel > 1) return;
    DebugData& d = Debug();
    std::lock_guard<std::mutex> lock(d.m_lock);
    d.m_sum[channel] += double(value);
    d.m_min[channel] = std::min(d.m_min[channel], value);
    d.m_max[channel] = std::max(d.m_max[channel], value);
    // Channel 1 closes an entry, so channel 0's value of a pair must be recorded first to land in
    // the same entry.
    if (channel != 1 || ++d.m_count < DEBUG_VALUES_PER_ENTRY) return;
    if (d.m_history[0].size() >= DEBUG_HISTORY) {
        d.m_history[0].pop_back();
        if (!d.m_history[1].empty()) d.m_history[1].pop_back();
    }
    // The sign of the sum picks which extreme stands for the entry: a sum of -3 stores the
    // minimum, a sum of 0 or more the maximum.
    for (int c = 0; c < 2; ++c) d.m_history[c].push_front(d.m_sum[c] < 0.0 ? d.m_min[c] : d.m_max[c]);
    for (int c = 0; c < 2; ++c) {
        d.m_sum[c] = 0.0;
        d.m_min[c] = 0.0f;
        d.m_max[c] = 0.0f;
    }
    d.m_count = 0;
}

std::vector<float> AudioRenderer::GetDebugHistory(int channel) {
    DebugData& d = Debug();
    std::lock_guard<std::mutex> lock(d.m_lock);
    if (channel < 0 || channel > 1) return {};
    return std::vector<float>(d.m_history[channel].begin(), d.m_history[channel].end());
}

void AudioRenderer::ClearDebugHistory() {
    DebugData& d = Debug();
    std::lock_guard<std::mutex> lock(d.m_lock);
    for (int c = 0; c < 2; ++c) {
        d.m_history[c].clear();
        d.m_sum[c] = 0.0;
        d.m_min[c] = 0.0f;
        d.m_max[c] = 0.0f;
    }
    d.m_count = 0;
}

}  // namespace tvk::hal::audio
