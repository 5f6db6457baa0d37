#pragma once
// A second reader over a shared buffer: it keeps its own read position and
// playback rate, so several voices can play one decoded sound at once while
// the buffer's own position and counters stay untouched. The buffer may still
// be filling (a sound being decoded); the handler reads only what its
// counters declare readable.
#include <memory>

#include "hal/audio/audio_buffer.h"
#include "hal/audio/sample_readable.h"

namespace tvk::hal::audio {

class AudioBufferHandler final : public SampleReadable {
public:
    // `safeSamples`: below this many decoded samples a still-decoding source
    // is reported as at risk of a gap.
    AudioBufferHandler(int safeSamples, std::shared_ptr<AudioBuffer> buffer);

    int GetNumberSamplesCanBeRead(int channel) const override;
    int NumberOfChannels() const override { return m_buffer->NumberOfChannels(); }
    bool HasChannel(int channel) const override { return m_buffer->HasChannel(channel); }
    unsigned SampleRate() const override { return m_rate; }
    float ReadSample(int channel, int index, bool normalise) const override;
    // Speed in 1/256 steps, applied to the handler's current rate.
    void SetRate(int rate) override;
    const float* GetData(int channel) const override { return m_buffer->GetData(channel); }
    int GetReadOffsetSamples(int) const override { return m_readPosition; }
    int GetMaximumSamples() const override { return m_buffer->GetMaximumSamples(); }

    void ConsumedSamples(int n) { m_readPosition += n; }
    bool IsFinishedReading() const { return m_readPosition == m_buffer->GetMaximumSamples(); }
    // Back to the start: how a decoded voice loops.
    void ResetReadPosition() { m_readPosition = 0; }
    const std::shared_ptr<AudioBuffer>& GetBuffer() const { return m_buffer; }

private:
    std::shared_ptr<AudioBuffer> m_buffer;
    int m_readPosition = 0;
    unsigned m_rate;
    int m_safeSamples;
};

}  // namespace tvk::hal::audio
