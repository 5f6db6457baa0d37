#pragma once
// The client's sound tree and the effects waiting to play: the PCM output,
// the master and sound-effect mixers, the decimator, the three MIDI players,
// the sound queue with the 50 synthesised effects its entries load into, and
// whether a jingle interrupts the music. Loading builds the tree; the
// client's sound code plays through it.
#include <array>
#include <cstdint>
#include <memory>

#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

namespace sound {
class TvkFX;
class Decimator;
class Mixer;
class PCMPlayer;
}  // namespace sound
namespace midi2 {
class MidiPlayerMainThread;
}

class SoundSystem {
public:
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // The sound queue: sound effects waiting for their delay, positional
    // ones (zone area sounds, animation sounds) with their build-area tile
    // and range in tiles, the others with position 0. Its effects, once
    // loaded, are kept beside it in GetTvkFx().
    static constexpr int32_t SOUND_QUEUE_SIZE = 50;
    struct QueuedSound {
        int32_t id = 0;        // in the sound-effect archive
        int32_t loops = 0;     // times to play
        int32_t delay = 0;     // logic ticks to wait; -100 once played or dropped
        int32_t position = 0;  // x << 16 | z << 8 | range, 0 for none
    };
    const std::array<QueuedSound, SOUND_QUEUE_SIZE>& GetSoundQueue() const { return m_soundQueue; }
    int32_t GetSoundQueueCount() const { return m_soundQueueCount; }
    sound::PCMPlayer* GetPcmPlayer() const { return m_pcmPlayer.get(); }
    const shared_ptr<sound::Mixer>& GetMasterMixer() const { return m_masterMixer; }
    const shared_ptr<sound::Mixer>& GetSoundEffectMixer() const { return m_soundEffectMixer; }
    const sound::Decimator* GetDecimator() const { return m_decimator.get(); }
    const std::array<shared_ptr<midi2::MidiPlayerMainThread>, 3>& GetMidiPlayers() const { return m_pMidi; }
    bool IsJinglePlaying() const { return m_jinglePlaying; }
    // The 50 synthesised sound effects the area sounds mix (made with the
    // client object; asserted).
    using TvkFxArray = std::array<shared_ptr<sound::TvkFX>, SOUND_QUEUE_SIZE>;
    void SetJinglePlaying(bool playing) { m_jinglePlaying = playing; }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    bool m_jinglePlaying = false;
    std::array<QueuedSound, SOUND_QUEUE_SIZE> m_soundQueue{};
    int32_t m_soundQueueCount = 0;
    std::unique_ptr<TvkFxArray> m_pTvkFx = std::make_unique<TvkFxArray>();
    std::unique_ptr<sound::PCMPlayer> m_pcmPlayer;
    shared_ptr<sound::Mixer> m_soundEffectMixer;
    shared_ptr<sound::Mixer> m_masterMixer;
    std::unique_ptr<sound::Decimator> m_decimator;
    std::array<shared_ptr<midi2::MidiPlayerMainThread>, 3> m_pMidi{};
};

}  // namespace tvk::quellmark
