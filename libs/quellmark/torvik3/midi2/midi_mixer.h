#pragma once
// Renders the voices of one MIDI player: the player's only substream, mixed
// in the slices the player cuts at event times. Each voice is sliced again
// at its 10 ms update points; streams of voices that were cut or ended ramp
// out in a private mixer so a cut never clicks. Audio worker only.
#include <cstdint>

#include "quellmark/torvik3/midi2/midi_note.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::midi2 {

class MidiPlayer;

class MidiMixer : public sound::PCMStream {
public:
    // Voice and dead-stream counts at or below these are not reported.
    static constexpr int REPORTED_NOTES = 200;
    static constexpr int REPORTED_DEAD = 20;

    explicit MidiMixer(MidiPlayer& player) : m_player(player) {}
    ~MidiMixer() override;

    shared_ptr<sound::PCMStream> SubstreamStart() override;
    shared_ptr<sound::PCMStream> SubstreamNext() override;
    int SelfMixCost() override { return 0; }
    void DoMix(int* buffer, int offset, int frames) override;
    void PretendToMix(int frames) override;
    // One voice for one slice, restarting its wave on the retrigger clock;
    // end is the end of the whole block, where ramp-outs of old streams stop.
    void DoMix2(MidiNote& note, int* buffer, int offset, int count, int end);
    void PretendToMix2(MidiNote& note, int count);

    SharedPtrList<MidiNote>& Notes() { return m_notes; }
    sound::Mixer& DeadMixer() { return m_deadMixer; }
    MidiPlayer& Player() { return m_player; }

private:
    // Phase units a sample of the channel's retrigger clock; 0 when the
    // voice does not retrigger.
    int RetriggerStep(const MidiNote& note) const;
    // A fresh stream on the voice's wave taking over from the old one.
    shared_ptr<sound::WaveStream> RestartStream(MidiNote& note, int volumeRamp);
    void Report(int notes);

    SharedPtrList<MidiNote> m_notes;
    MidiNote* m_substreamCursor = nullptr;
    sound::Mixer m_deadMixer;
    int64_t m_lastReportTime = 0;
    MidiPlayer& m_player;
    int32_t m_reportedNotes = REPORTED_NOTES;
    int32_t m_reportedDead = REPORTED_DEAD;
};

}  // namespace tvk::quellmark::midi2
