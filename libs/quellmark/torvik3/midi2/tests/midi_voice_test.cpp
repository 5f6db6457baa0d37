// The voices of the MIDI player on patches and waves loaded from the test
// world: note on and off, portamento, exclusive classes, sustain, sample
// offset, the cuts, and the rate, volume and pan a voice plays at.
#include <gtest/gtest.h>

#include "quellmark/torvik3/midi2/tests/voice_fixture.h"

namespace {

using namespace tvk::quellmark::midi2;
using namespace tvk::quellmark::midi2::test;
using tvk::cachegen::PatchFixture;

constexpr int UPDATE = 220;  // samples between voice updates at 22050 Hz

int Event(int status, int first, int second) { return status | first << 8 | second << 16; }
int Controller(int channel, int number, int value) { return Event(0xB0 | channel, number, value); }

PatchFixture LoopedPatch() { return OneWavePatch(WaveCode(LOOPED_TONE, true, true), Release(0)); }

struct Band : VoicePlayer {
    explicit Band(const std::vector<PatchFixture>& patches = {LoopedPatch()}, std::vector<int> keys = {36, 38, 60, 64, 67, 69, 81})
        : VoicePlayer(patches) {
        EXPECT_TRUE(Load(KeysSong(keys)));
    }
};

TEST(MidiVoices, ASecondNoteOnOfAKeyReleasesTheFirst) {
    Band v;
    MidiPlayer& p = *v.player;
    p.PlayNote2(0, 60, 100);
    p.PlayNote2(0, 60, 100);
    ASSERT_EQ(v.Voices(), 2u);
    EXPECT_EQ(v.Voice(0)->m_releasePosition, 0);
    EXPECT_TRUE(v.Voice(1)->IsHeld());
    EXPECT_EQ(p.m_notesByKey[0][60].get(), v.Voice(1));
    // The released one rings out through its release envelope and leaves.
    v.MixVoices(UPDATE * 5);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_TRUE(v.Voice(0)->IsHeld());
}

TEST(MidiVoices, PortamentoGlidesOneVoiceAndKeepsTheOnlyHeldNote) {
    Band v;
    MidiPlayer& p = *v.player;
    p.ProcessMidi2(Controller(0, 65, 127));
    p.PlayNote2(0, 60, 100);
    MidiNote* voice = v.Voice(0);
    const int rateAt60 = p.GetRateRaw(*voice);
    p.PlayNote2(0, 64, 100);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_EQ(voice->m_key, 64);
    EXPECT_EQ(voice->m_pitch, (60 - 69) * 256 + 4 * 256);
    EXPECT_EQ(voice->m_portamentoOffset, -1024);
    EXPECT_EQ(voice->m_portamentoFactor, 4096);
    EXPECT_EQ(p.GetRateRaw(*voice), rateAt60);  // the sounding pitch does not jump
    EXPECT_FALSE(p.m_notesByKey[0][60]);
    EXPECT_EQ(p.m_notesByKey[0][64].get(), voice);

    // The glide ends after about 16 updates at the default portamento time.
    v.MixVoices(UPDATE * 17 + 1);
    EXPECT_EQ(voice->m_portamentoFactor, 0);
    p.PlayNote2(0, 69, 100);
    EXPECT_EQ(voice->m_portamentoOffset, -5 * 256);

    // Note off of the only held note releases nothing: the next note glides
    // from it. Portamento off then releases it.
    p.StopNote2(0, 69, 0);
    EXPECT_TRUE(voice->IsHeld());
    EXPECT_FALSE(p.m_notesByKey[0][69]);
    p.ProcessMidi2(Controller(0, 65, 0));
    EXPECT_EQ(voice->m_releasePosition, 0);
}

TEST(MidiVoices, PortamentoNoteOffReleasesWhenAnotherNoteIsHeld) {
    Band v;
    MidiPlayer& p = *v.player;
    p.PlayNote2(0, 60, 100);
    p.PlayNote2(0, 64, 100);  // two voices: portamento was off
    p.ProcessMidi2(Controller(0, 65, 127));
    p.StopNote2(0, 64, 0);
    EXPECT_EQ(v.Voice(1)->m_releasePosition, 0);
    EXPECT_TRUE(v.Voice(0)->IsHeld());
}

TEST(MidiVoices, ExclusiveClassCutsTheHeldNoteAndItsReleasedNoteRingsOn) {
    PatchFixture drums = LoopedPatch();
    drums.classes = {1};  // every key in class 0
    Band v({drums});
    MidiPlayer& p = *v.player;
    p.PlayNote2(0, 36, 100);
    MidiNote* first = v.Voice(0);
    p.PlayNote2(0, 38, 100);
    EXPECT_EQ(first->m_releasePosition, 0);
    EXPECT_FALSE(p.m_notesByKey[0][36]);
    EXPECT_EQ(p.m_notesByClass[0][0].get(), v.Voice(1));
    v.MixVoices(UPDATE * 5);
    ASSERT_EQ(v.Voices(), 1u);  // the cut note rang out

    // The holder of the class slot keeps ringing after its note off ...
    p.StopNote2(0, 38, 0);
    v.MixVoices(UPDATE * 20);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_EQ(v.Voice(0)->m_releasePosition, 0);
    // ... until another note of its class starts.
    p.PlayNote2(0, 36, 100);
    v.MixVoices(UPDATE * 5);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_EQ(v.Voice(0)->m_key, 36);
    // A program change forgets the class slots but not the sounding notes.
    p.SetInst2(0, 7);
    EXPECT_FALSE(p.m_notesByClass[0][0]);
    EXPECT_EQ(v.Voices(), 1u);
}

TEST(MidiVoices, TheSustainPedalHoldsTheRelease) {
    Band v;
    MidiPlayer& p = *v.player;
    p.ProcessMidi2(Controller(0, 64, 127));
    p.PlayNote2(0, 60, 100);
    p.StopNote2(0, 60, 0);
    v.MixVoices(UPDATE * 10);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_EQ(v.Voice(0)->m_releasePosition, 0);
    p.ProcessMidi2(Controller(0, 64, 0));
    v.MixVoices(UPDATE * 5);
    EXPECT_EQ(v.Voices(), 0u);
}

TEST(MidiVoices, EventsStartAndStopNotes) {
    Band v;
    MidiPlayer& p = *v.player;
    p.ProcessMidi2(Event(0x90, 60, 100));
    p.ProcessMidi2(Event(0x93, 64, 100));
    p.ProcessMidi2(Event(0x90, 67, 100));
    ASSERT_EQ(v.Voices(), 3u);
    p.ProcessMidi2(Event(0x90, 60, 0));  // velocity 0: a note off
    EXPECT_EQ(v.Voice(0)->m_releasePosition, 0);
    EXPECT_FALSE(p.m_notesByKey[0][60]);
    p.ProcessMidi2(Event(0x80, 67, 64));
    EXPECT_EQ(v.Voice(2)->m_releasePosition, 0);
    p.PlayNote2(0, 67, 100);
    p.AllNotesOff2(-1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(v.Voice(i)->IsHeld()) << i;
    EXPECT_FALSE(p.m_notesByKey[3][64]);
}

TEST(MidiVoices, AllSoundOffCutsAtOnceThroughTheDeadStreamMixer) {
    Band v;
    MidiPlayer& p = *v.player;
    p.PlayNote2(0, 60, 100);
    p.PlayNote2(1, 64, 100);
    v.MixVoices(UPDATE * 2);
    p.AllSoundOff2(1);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_EQ(v.Voice(0)->m_channel, 0);
    EXPECT_FALSE(p.m_notesByKey[1][64]);
    EXPECT_FALSE(v.Mixer().DeadMixer().GetStreams().Empty());
    p.AllSoundOff2(-1);
    EXPECT_EQ(v.Voices(), 0u);
    // The ramp-outs finish and leave the dead-stream mixer.
    v.MixVoices(UPDATE * 2);
    v.MixVoices(1);
    EXPECT_TRUE(v.Mixer().DeadMixer().GetStreams().Empty());
}

TEST(MidiVoices, AMissingPatchOrWaveMakesNoSound) {
    PatchFixture partial = LoopedPatch();
    partial.waveRuns = {50};
    partial.waveCodes = {0, WaveCode(LOOPED_TONE, true, true)};  // keys below 50 have none
    partial.waveVolumes = {127};
    Band v({partial}, {60});
    MidiPlayer& p = *v.player;
    p.PlayNote2(0, 40, 100);  // no wave on the key
    p.PlayNote2(0, 70, 100);  // the song never plays it: its wave was not obtained
    p.SetInst2(0, 5);         // no such patch
    p.PlayNote2(0, 60, 100);
    EXPECT_EQ(v.Voices(), 0u);
    p.SetInst2(0, 0);
    p.PlayNote2(0, 60, 100);
    EXPECT_EQ(v.Voices(), 1u);
}

TEST(MidiVoices, SampleOffsetStartsAOneShotWaveAtItsMiddle) {
    Band v({OneWavePatch(WaveCode(SHORT_TONE, false, true), Release(0))}, {69});
    MidiPlayer& p = *v.player;
    p.ProcessMidi2(Controller(0, 16, 64));  // 8192
    p.PlayNote2(0, 69, 100);
    MidiNote& note = *v.Voice(0);
    const int samples = int(note.m_wave->m_samples.size());
    EXPECT_EQ(note.m_stream->GetPositionFine(), samples * 128);
    EXPECT_EQ(note.m_stream->GetVolumeFine(), 0);  // the first update ramps it up
    v.MixVoices(1);
    EXPECT_EQ(note.m_stream->GetVolumeFine(), p.GetVolume(note));
}

TEST(MidiVoices, RateFollowsTheKeyThePitchWheelAndStaysPositive) {
    Band v;
    MidiPlayer& p = *v.player;
    p.PlayNote2(0, 69, 100);
    p.PlayNote2(0, 81, 100);
    MidiNote& at69 = *v.Voice(0);
    MidiNote& at81 = *v.Voice(1);
    EXPECT_EQ(p.GetRateRaw(at69), 256);  // the wave's own rate
    EXPECT_EQ(p.GetRateRaw(at81), 512);  // an octave up
    p.PitchWheel2(0, 16383);              // about two semitones up at range 256
    EXPECT_EQ(p.GetRateRaw(at69), 287);
    at69.m_pitch = -100000;
    EXPECT_EQ(p.GetRateRaw(at69), 1);
}

TEST(MidiVoices, VolumeFollowsTheChannelTheEnvelopesAndThePlayer) {
    tvk::quellmark::sound::SetMainThread();
    MidiPlayer p;
    MidiNote note;
    note.m_volume = 32768;  // the note's own volume passes the channel factor through
    // Default controllers: volume 12800, expression 16383.
    EXPECT_EQ(p.GetVolume(note), 19997);
    p.m_volume[0] = 16256;
    EXPECT_EQ(p.GetVolume(note), 32254);
    p.m_globalVolume = 128;
    EXPECT_EQ(p.GetVolume(note), 16127);
    auto e = tvk::make_shared<EnvelopeSet>();
    e->m_volumeEnvelope = {0, 64, 2, 0};  // full to silent over 512 steps
    note.m_envelopes = e;
    note.m_envelopePosition = 256;
    EXPECT_EQ(p.GetVolume(note), 8064);
    e->m_releaseEnvelope = {0, 64, 1, 0};
    note.m_releasePosition = 128;
    EXPECT_EQ(p.GetVolume(note), 4032);
    e->m_decay = 100;
    note.m_decayPosition = 512;  // 2^-1: half
    EXPECT_EQ(p.GetVolume(note), 2016);
    p.m_globalVolume = 0;
    EXPECT_EQ(p.GetVolume(note), 0);
}

TEST(MidiVoices, PanCombinesTheChannelAndTheKey) {
    tvk::quellmark::sound::SetMainThread();
    MidiPlayer p;
    MidiNote note;
    struct Case { int channel, key, pan; };
    const Case cases[] = {{8192, 64, 8192}, {8192, 128, 16384}, {8192, 0, 0},
                          {0, 64, 0},       {16383, 64, 16383}, {4096, 32, 2048}};
    for (const Case& c : cases) {
        p.m_pan[0] = c.channel;
        note.m_pan = c.key;
        EXPECT_EQ(p.GetPan(note), c.pan) << c.channel << " " << c.key;
    }
}

}  // namespace
