#pragma once
// What carries a voice's samples into the master bus: the voice always mixes
// into the master, and its destination bus contributes only its chain gain
// (and, through the voice, its priority).
#include <memory>

namespace tvk::hal::audio {

class AudioBuss;
class AudioBuffer;
class VoiceInstance;

class AudioSend {
public:
    explicit AudioSend(VoiceInstance& voice) : m_voice(voice) {}

    void SetMasterBuss(const std::shared_ptr<AudioBuss>& master) { m_masterBuss = master; }
    void SetDestinationBuss(const std::shared_ptr<AudioBuss>& destination) { m_destinationBuss = destination; }
    const std::shared_ptr<AudioBuss>& GetDestinationBuss() const { return m_destinationBuss; }

    // Mixes the voice (its output buffer when encoded, its handler when
    // decoded) into the master at the chain gain times the voice's gain, and
    // consumes what was mixed. With noMix only the time passes.
    void Mix(AudioBuffer& outputBuffer, bool noMix);
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }
    // Clears paused and the destination; the master stays.
    void Free();

private:
    std::shared_ptr<AudioBuss> m_destinationBuss;
    std::shared_ptr<AudioBuss> m_masterBuss;
    VoiceInstance& m_voice;
    bool m_paused = false;
};

}  // namespace tvk::hal::audio
