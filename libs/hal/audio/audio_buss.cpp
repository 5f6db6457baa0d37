/*
 * Sums sources into a bus's float buffer, converts that buffer to the output's format and works
 * out a bus's gain along its parent chain. A pass runs PreMix, any number of MixFrom calls, then
 * PostMix: sources add on top of each other from one write offset, and PostMix declares the
 * largest count as written. MixToBuffer then converts the readable samples and consumes them. A
 * bus made without a buffer still takes part in the gain chain, while its sample methods do
 * nothing.
 */
#include "hal/audio/audio_buss.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/audio/audio_renderer.h"

namespace tvk::hal::audio {

// Indexed by BussType, so the order must follow the enum's values.
const char* const BussTypeStrings[BUSS_TYPE_COUNT] = {
    "MASTER",        "SFX",          "MUSIC",         "MUSIC_LOGIN",          "AMBIENT",
    "VOICEOVER",     "SFX_SUB",      "MUSIC_SUB",     "DIALOG_SUB",           "PLAYER_ANIMATION_SUB",
    "NPC_ANIMATION_SUB", "LOCATION_ANIMATION_SUB", "GENERAL_ANIMATION_SUB", "LOCATIONS_SUB",
    "LOCATION_RANDOM_SUB", "LOCATION_GENERIC_SUB"};

const std::shared_ptr<AudioBuss> AudioBuss::NullAudioBuss;

// The range check keeps a type outside the enum from indexing past the name table.
AudioBuss::AudioBuss(BussType type, unsigned rate, int channels, float priority, int bufferSamples, bool withBuffer)
    : m_name(type >= 0 && type < BUSS_TYPE_COUNT ? BussTypeStrings[type] : ""),
      m_sampleRate(rate),
      m_priority(priority),
      m_type(type) {
    if (withBuffer) m_buffer = std::make_unique<AudioBuffer>(bufferSamples, channels, rate, AudioFormat::FLOAT);
}

void AudioBuss::SetGain(float gain) { m_gain = std::clamp(gain, 0.0f, 1.0f); }

void AudioBuss::ClearSamples() {
    if (m_buffer) m_buffer->Reset(AudioBuffer::RESET_ALL, false);
}

void AudioBuss::PostMix() {
    // Sources overlap rather than follow one another, so the largest count is declared, not the
    // sum: mixes of 300 and 500 samples declare 500.
    if (m_buffer) m_buffer->WroteSamples(int(m_mostSamplesMixed));
}

bool AudioBuss::Service() {
    if (!m_gainFunction) return false;
    // Replaces what SetGain stored earlier, so with a gain function a manual gain lasts only until
    // the next call.
    SetGain(m_gainFunction());
    return true;
}

float AudioBuss::GetTotalGainOfChain() const {
    const float parent = m_parent ? m_parent->GetTotalGainOfChain() : 1.0f;
    // A bus without a parent takes 1.0 from above: 0.5 under 0.8 under a root at 1.0 gives 0.4.
    // The parent links must not form a loop, or the recursion would not end.
    return std::clamp(m_gain * parent, 0.0f, 1.0f);
}

bool AudioBuss::IsMixBussInChain(BussType type) const {
    // Starts at this bus, so its own type matches too.
    for (const AudioBuss* b = this; b != nullptr; b = b->m_parent.get()) {
        if (b->m_type == type) return true;
    }
    return false;
}

int AudioBuss::MixFromBuffer(const AudioBuffer& source, bool noMix, float gain) {
    if (!m_buffer) return 0;
    // Channel 0 speaks for all channels on both sides.
    const int count = std::min(source.GetNumberSamplesCanBeRead(0), m_buffer->GetNumberSamplesCanBeWritten(0));
    if (count <= 0) return 0;
    // With noMix nothing is added, yet the count is still recorded and returned, so a caller can
    // advance an unheard source at the same pace.
    if (!noMix) {
        const int targetMaximum = m_buffer->GetMaximumSamples();
        const int sourceMaximum = source.GetMaximumSamples();
        for (int i = 0; i < m_buffer->NumberOfChannels(); ++i) {
            const int from = source.HasChannel(i) ? i : 0;
            const float* in = source.GetData(from);
            float* out = m_buffer->GetData(i);
            if (in == nullptr || out == nullptr) continue;
            const int write = m_buffer->GetWriteOffsetSamples(i);
            const int read = source.GetReadOffsetSamples(from);
            for (int j = 0; j < count; ++j) {
                // Both buffers are rings: a write offset of 1000 in a 1024-sample buffer puts j =
                // 30 at index 6. The sum is not clamped here and may pass 1.0.
                out[(write + j) % targetMaximum] += in[(read + j) % sourceMaximum] * gain;
            }
        }
    }
    m_mostSamplesMixed = std::max(m_mostSamplesMixed, unsigned(count));
    return count;
}

int AudioBuss::MixFromBufferWithResample(const SampleReadable& source, bool noMix, float gain, float pan) {
    if (!m_buffer) return 0;
    int read = 0;
    int written = 0;
    for (int i = 0; i < m_buffer->NumberOfChannels(); ++i) {
        // Rate, gain and pan are applied inside WriteSamples; the counts used below are those left
        // after the last channel's call.
        m_buffer->WriteSamples(source, source.HasChannel(i) ? i : 0, i, read, written, noMix, gain, pan);
    }
    m_mostSamplesMixed = std::max(m_mostSamplesMixed, unsigned(written));
    return read;
}

void AudioBuss::MixToBuffer(AudioBuffer* output) {
    if (output == nullptr || !m_buffer) return;
    AudioBuffer& master = *m_buffer;
    // The data flag is left out, since a full block overwrites the old samples anyway.
    output->Reset(AudioBuffer::RESET_READ_OFFSET | AudioBuffer::RESET_READABLE | AudioBuffer::RESET_WRITE_OFFSET |
                      AudioBuffer::RESET_WRITABLE,
                  false);
    const int available = master.GetNumberSamplesCanBeRead(0);
    int space = output->GetNumberSamplesCanBeWritten(0);
    if (available < space) {
        // Too few samples for a full block: with 300 for a space of 512, clearing first leaves 212
        // samples of silence after them.
        output->Reset(AudioBuffer::RESET_DATA, false);
        space = available;
    }
    if (available > 0) {
        const int channels = output->NumberOfChannels();
        const int masterMax = master.GetMaximumSamples();
        const AudioFormat& format = output->Format();
        if (&format == &AudioFormat::PCM16_INTERLEAVED) {
            // The loop below writes without a modulo, so the block must fit before the buffer's
            // end. The interleaved write offset counts single samples, hence the division by the
            // channels.
            TVK_FATAL_IF(output->GetWriteOffsetSamples(0) / channels + space > output->GetMaximumSamples(),
                         "pAudioBuffer is showing signs of wrapping, despite having been reset.");
            int16_t* out = output->GetDataShort(0) + output->GetWriteOffsetSamples(0);
            for (int c = 0; c < channels; ++c) {
                const float* in = master.GetData(master.HasChannel(c) ? c : 0);
                const int from = master.GetReadOffsetSamples(master.HasChannel(c) ? c : 0);
                for (int j = 0; j < space; ++j) {
                    const float s = in[(from + j) % masterMax];
                    AudioRenderer::RecordDebugValue(c, s);
                    // Truncates toward zero, then clamps before the cast so that loud sums
                    // saturate: 0.5 gives 16383, while 1.5 gives 49150 and ends as 32767.
                    const double scaled = std::trunc(double(s) * 32767.0);
                    out[j * channels + c] = int16_t(std::clamp(scaled, -32768.0, 32767.0));
                }
            }
        } else if (&format == &AudioFormat::FLOAT || &format == &AudioFormat::FLOAT_INTERLEAVED) {
            const bool interleaved = format.m_interleaved;
            for (int c = 0; c < channels; ++c) {
                const float* in = master.GetData(master.HasChannel(c) ? c : 0);
                const int from = master.GetReadOffsetSamples(master.HasChannel(c) ? c : 0);
                float* out = output->GetData(c);
                const int to = output->GetWriteOffsetSamples(c);
                for (int j = 0; j < space; ++j) {
                    const float s = in[(from + j) % masterMax];
                    if (interleaved) {
                        // In stereo, frame 3 of channel 1 lands 7 past the write offset. Floats
                        // are not clamped, unlike in the 16-bit branch.
                        out[to + j * channels + c] = s;
                    } else {
                        out[to + j] = s;
                    }
                }
            }
        } else {
            // Formats without a direct loop above go one sample at a time through ReadSample and
            // WriteSample.
            output->Reset(AudioBuffer::RESET_DATA, false);
            for (int c = 0; c < channels; ++c) {
                for (int j = 0; j < space; ++j) {
                    const float s = master.ReadSample(master.HasChannel(c) ? c : 0, j, true);
                    AudioRenderer::RecordDebugValue(c, s);
                    output->WriteSample(s, c, j, true);
                }
            }
        }
    }
    // The whole buffer is declared written, not just the mixed part, so the silent tail counts as
    // output, even when nothing was available.
    output->WroteSamples(output->GetMaximumSamples());
    // The master is a mix target: what was read is zeroed for the next mix.
    master.ConsumedSamples(space, true);
}

}  // namespace tvk::hal::audio
