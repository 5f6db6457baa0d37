#pragma once
// The software MIDI synthesiser: one stream of the classic stream tree that
// plays one song at a time. The main thread queues commands in the hand-over
// record; the audio worker pulls them at the start of every mix, cuts each
// block at the MIDI event times so events land on their exact sample, and
// applies the events to its channel controllers between slices.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "quellmark/torvik3/midi2/midi_mixer.h"
#include "quellmark/torvik3/midi2/midi_parser.h"
#include "quellmark/torvik3/midi2/midi_player_main_thread.h"
#include "quellmark/torvik3/midi2/patch.h"
#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::midi2 {

class MidiPlayer : public sound::PCMStream, public MidiPlayerMainThread {
public:
    // Main thread.
    MidiPlayer();
    ~MidiPlayer() override;

    void QueueSetGlobalVolume(int volume) override { m_xfer.m_globalVolume.store(volume); }
    int GetGlobalVolume() const override { return m_xfer.m_globalVolume.load(); }
    void QueuePlayFile(const MidiFile& file, bool loop, ErrorCapture& error) override;
    void QueueStopFile() override;
    bool IsPlayingFile() const override { return m_xfer.m_playing.load(); }
    void QueueSetDefInst(int channel, int instrument) override;
    void QueuePause(bool paused) override { m_xfer.m_paused.store(paused); }
    bool LoadAndQueuePatches(const MidiFile& file, torvik3::Cask& patches, sound::WaveCache& waves,
                             WaveQueue* queue, ErrorCapture& error) override;
    void QueueDropWaveIds() override;
    void QueueDropPatches() override;
    void SpawnWaveLoadingTask(shared_ptr<WaveQueue>&& queue) override;
    bool HasPatchesLoaded() const override;
    // The instrument of a patch id, empty when not loaded.
    shared_ptr<Patch> GetPatch(int id) const;
    void DropPatch(int id);

    // Audio worker.
    MidiMixer& GetMixer() { return *m_mixer; }
    shared_ptr<sound::PCMStream> SubstreamStart() override { return m_mixer; }
    shared_ptr<sound::PCMStream> SubstreamNext() override { return {}; }
    int SelfMixCost() override { return 0; }
    void DoMix(int* buffer, int offset, int frames) override;
    void PretendToMix(int frames) override;

    void ProcessMidi2(int event);
    void Reset2();
    void SetDefInst2(int channel, int instrument);
    void SetInst2(int channel, int instrument);
    void PitchWheel2(int channel, int value) { m_pitchWheel[size_t(channel)] = value; }
    void AllSoundOff2(int channel);
    void AllNotesOff2(int channel);
    void AllControllersOff2(int channel);
    void SetRetrigRate(int channel, int rate);

    // Voices (audio worker, under the patch lock while events run).
    void PlayNote2(int channel, int key, int velocity);
    void StopNote2(int channel, int key, int velocity);
    void CleanPorta(int channel);
    void CleanRetrig(int channel);
    int GetRateRaw(const MidiNote& note) const;
    int GetVolume(const MidiNote& note) const;
    int GetPan(const MidiNote& note) const;
    void SetSampleOffset(const MidiNote& note, bool looping) const;
    // Moves the envelopes on by 10 ms and ramps the stream there; true when
    // the voice ended in this slice and rendered the rest of it (into
    // buffer at offset for count samples, or skipped them without one).
    bool UpdateNote(MidiNote& note, int* buffer, int offset, int count);
    // True for a voice without a stream; a released one also leaves.
    bool UpdateStreamlessNote(MidiNote& note);

    // Channel state, for the voices and for inspection.
    static constexpr int CHANNELS = 16;
    using ChannelInts = std::array<int32_t, CHANNELS>;
    enum ChannelFlag : int { SUSTAIN = 1, PORTAMENTO = 2, RETRIGGER = 4 };
    ChannelInts m_channelFlags{};
    ChannelInts m_sampleOffset{};
    ChannelInts m_retriggerStep{};
    int32_t m_globalVolume = 256;
    int32_t m_tempoFactor = 1000000;
    bool m_paused = false;
    ChannelInts m_volume{}, m_pan{}, m_expression{}, m_defaultInstrument{}, m_instrument{}, m_bank{},
        m_pitchWheel{}, m_modulation{}, m_portamentoTime{}, m_parameterNumber{}, m_pitchBendRange{},
        m_retriggerRate{};
    // MIDI time of the next event and of the end of the output produced.
    int64_t NextEventTime() const { return m_nextEventTime; }
    int64_t SampleTime() const { return m_sampleTime; }
    bool HasSong() const { return m_parser.GotMidi(); }
    using NoteSlots = std::array<std::array<shared_ptr<MidiNote>, 128>, CHANNELS>;
    // The sounding note of each key, and the latest note of each exclusive
    // class, per channel.
    NoteSlots m_notesByKey;
    NoteSlots m_notesByClass;

private:
    struct ThreadStateTransfer {
        std::atomic<int32_t> m_globalVolume{256};
        std::atomic<bool> m_paused{false};
        std::atomic<bool> m_playQueued{false};
        MidiParser m_parser;
        bool m_loop = false;
        std::atomic<bool> m_stopQueued{false};
        std::atomic<bool> m_defInstQueued{false};
        std::vector<std::pair<int, int>> m_defInstQueue;
        std::atomic<bool> m_playing{false};
    };

    void PullXferStateIntoWorker();
    template <class MixFn>
    void Schedule(int offset, int frames, MixFn&& mix);
    void UpdateMidi();
    void EndSong();
    void Controller(int channel, int number, int value);
    // Releases a held note: its key slot is cleared by the caller.
    static void Release(MidiNote& note) { note.m_releasePosition = 0; }
    bool HoldsClassSlot(const MidiNote& note) const;
    // Takes an ended or cut voice out: its class slot and the voice list.
    void RemoveNote(MidiNote& note);

    // Patch ids (program plus bank bits) to instruments. The worker holds
    // the lock for the whole of its event processing.
    std::map<int, shared_ptr<Patch>> m_patches;
    mutable std::mutex m_patchMutex;
    ThreadStateTransfer m_xfer;
    std::mutex m_xferMutex;
    MidiParser m_parser;
    bool m_loop = false;
    int32_t m_track = 0;
    int32_t m_tick = 0;
    int64_t m_nextEventTime = 0;
    int64_t m_sampleTime = 0;
    shared_ptr<MidiMixer> m_mixer;
};

}  // namespace tvk::quellmark::midi2
