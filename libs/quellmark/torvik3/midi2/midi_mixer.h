#pragma once
// Renders the voices of one MIDI player: the player's only substream, mixed
// in the slices the player cuts at event times. Streams of voices that were
// cut ramp out in a private mixer so a cut never clicks.
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::midi2 {

class MidiPlayer;

class MidiMixer : public sound::PCMStream {
public:
    explicit MidiMixer(MidiPlayer& player) : m_player(player) {}

    shared_ptr<sound::PCMStream> SubstreamStart() override { return {}; }
    shared_ptr<sound::PCMStream> SubstreamNext() override { return {}; }
    int SelfMixCost() override { return 0; }
    void DoMix(int* buffer, int offset, int frames) override { m_deadMixer.DoMix(buffer, offset, frames); }
    void PretendToMix(int frames) override { m_deadMixer.PretendToMix(frames); }

    sound::Mixer& DeadMixer() { return m_deadMixer; }
    MidiPlayer& Player() { return m_player; }

private:
    sound::Mixer m_deadMixer;
    MidiPlayer& m_player;
};

}  // namespace tvk::quellmark::midi2
