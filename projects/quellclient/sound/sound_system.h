#pragma once
// The client's sound tree and the effects waiting to play: the PCM output,
// the master and sound-effect mixers, the decimator, the three MIDI players,
// the sound queue with the 50 synthesised effects its entries load into, and
// whether a jingle interrupts the music. Loading builds the tree; the
// game plays its effects and music through it.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "quellclient/sound/bgsound.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

class Client;
namespace configdecoder {
class SeqType;
}
namespace torvik3 {
class Cask;
}

namespace sound {
class TvkFX;
class Decimator;
class Wave;
class Mixer;
class PCMPlayer;
}  // namespace sound
namespace midi2 {
class MidiPlayerMainThread;
}

// The ambient sounds of locations play through it while it lives.
class SoundSystem : public AmbientSoundOutput {
public:
    explicit SoundSystem(Client& client);
    ~SoundSystem() override;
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
    // The music manager cleared its requests: the server hears of the song
    // that ended (message 92) while music is audible and no jingle plays.
    void OnMidiEnd(int32_t song);
    // The music manager's listener: OnMidiEnd of the client, when there is one.
    static void SongEnded(int group);
    // The 50 synthesised sound effects the area sounds mix (made with the
    // client object; asserted).
    using TvkFxArray = std::array<shared_ptr<sound::TvkFX>, SOUND_QUEUE_SIZE>;
    TvkFxArray* GetTvkFx() const;
    void SetJinglePlaying(bool playing) { m_jinglePlaying = playing; }

    // Loading's sound tree with its output, at the low-memory rate or not.
    void Init(bool lowMem);
    // The sound tree without an output: the mixers, the three MIDI players
    // and the music manager, as loading builds them.
    void InitTreeForTesting();

    // The volumes sounds start at: the game option's percentage scaled (to
    // 0..127 for effects and ambient sounds, 0..255 for music) and by the
    // master volume, rounded; 0 is muted.
    int32_t GetFinalWaveVolume() const;
    int32_t GetFinalMidiVolume() const;
    int32_t GetFinalAmbientVolume() const override;
    // A synthesised sound of the sound-effect archive made into a wave at
    // the output's rate; none while it is not loaded. A stored sound that
    // does not decode is logged once and not asked for again.
    shared_ptr<sound::Wave> LoadWave(int32_t sound) override;
    sound::MixerMainThread* GetMixer() override;
    // The ambient volume percentage scaled to 0 to 127, times the master
    // volume (0 to 1), rounded half away from zero.
    static int32_t ComputeFinalAmbientVolume(int32_t ambientPercent, float masterVolume);
    // The music archive (asserted to be open).
    torvik3::Cask* GetMidi() const;
    // Server music requests: one song (-1 stops the music at once unless a
    // jingle plays), songs with their fades, a jingle that interrupts them.
    // During a jingle songs are kept to resume when it ends.
    void PlaySong(int32_t song);
    void PlaySongs(const std::vector<int32_t>& songs, int32_t fadeOutDelay, int32_t fadeOutDuration,
                   int32_t fadeInDelay, int32_t fadeInDuration);
    void PlayJingle(int32_t jingle, int32_t lengthMs);
    // Queues a sound effect without position; dropped silently when muted,
    // with no loops or with the queue full.
    void PlaySynth(int32_t sound, int32_t loops, int32_t delay);
    // A zone's area sound at a packed build-area position; dropped when the
    // ambient volume is muted, without loops or with the queue full.
    void QueueAreaSound(int32_t id, int32_t loops, int32_t delay, int32_t position);
    // Animation sounds at an entity's fine position: the frame's entry of
    // the sequence's sound list (key-frame map), packed id << 8 | loops << 4
    // | range.
    void TriggerSeqSound(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z);
    void TriggerSeqSoundKeyFramed(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z);
    void TriggerSeqSound(int32_t packed, int32_t x, int32_t z);
    // Once per logic tick: loads, plays and drops queued sounds, and brings
    // back the songs a finished jingle interrupted.
    void GlDoSoundsQueue();
    // Every queued sound dropped (a new session).
    void ClearQueue();
    // The music volume option changed.
    void OnMidiVolumeChanged();

private:
    static constexpr int RATE = 22050;
    void BuildTree();
    void QueueSound(int32_t id, int32_t loops, int32_t delay, int32_t position);
    void RemoveQueuedSound(int32_t index);

    // The client's own code works on these fields directly.
    friend class Client;
    friend class AssetLoader;

    Client& m_client;
    bool m_jinglePlaying = false;
    std::array<QueuedSound, SOUND_QUEUE_SIZE> m_soundQueue{};
    int32_t m_soundQueueCount = 0;
    std::unique_ptr<TvkFxArray> m_pTvkFx = std::make_unique<TvkFxArray>();
    std::set<int32_t> m_refusedEffects;  // sounds whose stored record does not decode
    std::unique_ptr<sound::PCMPlayer> m_pcmPlayer;
    shared_ptr<sound::Mixer> m_soundEffectMixer;
    shared_ptr<sound::Mixer> m_masterMixer;
    std::unique_ptr<sound::Decimator> m_decimator;
    std::array<shared_ptr<midi2::MidiPlayerMainThread>, 3> m_pMidi{};
};

}  // namespace tvk::quellmark
