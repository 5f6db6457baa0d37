/*
 * Lets a voice read a shared AudioBuffer from its own position at its own rate, by shifting each
 * request by that position and leaving the buffer's counters alone.
 */
#include "hal/audio/audio_buffer_handler.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

AudioBufferHandler::AudioBufferHandler(int safeSamples, std::shared_ptr<AudioBuffer> buffer)
    : m_buffer(std::move(buffer)), m_rate(0), m_safeSamples(safeSamples) {
    TVK_FATAL_IF(!m_buffer, "An AudioBufferHandler needs a buffer to read");
    // Copied once: a later SetRate on the buffer doesn't reach this handler.
    m_rate = m_buffer->SampleRate();
}

int AudioBufferHandler::GetNumberSamplesCanBeRead(int) const {
    const int readable = m_buffer->GetNumberSamplesCanBeRead(0);
    const int maximum = m_buffer->GetMaximumSamples();
    // A source still being decoded: the reader may be catching up with it.
    if (readable != maximum && readable > 0) {
        // These warnings don't change the result.
        if (m_readPosition >= readable) {
            LOG_DEBUG(
                "Warning, read all available samples, but we're still waiting on samples to decode, potential gap "
                "in playback for this sound.");
        } else if (readable < m_safeSamples && m_safeSamples <= maximum) {
            LOG_DEBUG(
                "Warning, we haven't managed to decode a safe number of samples while waiting for the rest of the "
                "samples to decode. Potential gap in playback for this sound.");
        }
    }
    // Channel 0 answers for all channels. With 1000 readable and position 400, 600 remain.
    return readable - m_readPosition;
}

float AudioBufferHandler::ReadSample(int channel, int index, bool normalise) const {
    return m_buffer->ReadSample(channel, index + m_readPosition, normalise);
}

// Scales the current rate, so calls compound: 48000 at 128 gives 24000, and a second call gives
// 12000.
void AudioBufferHandler::SetRate(int rate) { m_rate = unsigned(double(rate) / 256.0 * double(m_rate)); }

}  // namespace tvk::hal::audio
