/*
 * Feeds one voice to the master bus from whichever source holds its samples, then advances that
 * source by the count the master reports, so the next call carries on from there.
 */
#include "hal/audio/audio_send.h"

#include "hal/audio/audio_buss.h"
#include "hal/audio/voice_instance.h"

namespace tvk::hal::audio {

void AudioSend::Mix(AudioBuffer& outputBuffer, bool noMix) {
    if (m_paused || !m_destinationBuss || !m_masterBuss) return;
    const float gain = m_destinationBuss->GetTotalGainOfChain() * m_voice.GetGain();
    if (m_voice.IsEncoded()) {
        const int n = m_masterBuss->MixFromBuffer(outputBuffer, noMix, gain);
        outputBuffer.ConsumedSamples(n, true);
        return;
    }
    const std::shared_ptr<AudioBufferHandler>& handler = m_voice.GetAudioBufferHandler();
    if (!handler) return;
    const int n = m_masterBuss->MixFromBufferWithResample(*handler, noMix, gain, m_voice.GetPan());
    handler->ConsumedSamples(n);
}

// Without a destination, Mix returns early until a new one is set.
void AudioSend::Free() {
    m_paused = false;
    m_destinationBuss.reset();
}

}  // namespace tvk::hal::audio
