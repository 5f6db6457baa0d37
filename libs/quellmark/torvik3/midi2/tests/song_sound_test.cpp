// A song played end to end: patches and waves from the test world, the
// player scheduling its events in a classic mixer tree, the voice sounding
// at the note's frequency from the sample its note on falls on until its
// release has run out after the note off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "quellmark/torvik3/midi2/tests/voice_fixture.h"
#include "quellmark/torvik3/sound/mixer.h"

namespace {

using namespace tvk::quellmark::midi2;
using namespace tvk::quellmark::midi2::test;

bool Silent(const std::vector<int>& stereo, int from, int to) {
    for (int i = from * 2; i < to * 2; ++i)
        if (stereo[size_t(i)] != 0) return false;
    return true;
}

int Peak(const std::vector<int>& stereo, int from, int to) {
    int peak = 0;
    for (int i = from * 2; i < to * 2; ++i) peak = std::max(peak, std::abs(stereo[size_t(i)]));
    return peak;
}

int ZeroCrossings(const std::vector<int>& stereo, int from, int to) {
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        if ((stereo[size_t(i - 1) * 2] < 0) != (stereo[size_t(i) * 2] < 0)) ++crossings;
    return crossings;
}

TEST(SongSound, ANoteSoundsAtItsFrequencyBetweenTheSamplesTheScheduleGives) {
    VoicePlayer v({OneWavePatch(WaveCode(LOOPED_TONE, true, true), Release(0))});
    ASSERT_TRUE(v.LoadAndPlay(OneNoteSong(48, 96, 96)));

    auto root = tvk::make_shared<tvk::quellmark::sound::Mixer>();
    root->PlayStream(v.player);
    constexpr int FRAMES = 28000;  // past the end of track at tick 240, sample 27568
    std::vector<int> out(size_t(FRAMES) * 2);
    for (int at = 0; at < FRAMES; at += 256) root->DoMix(out.data(), at, std::min(256, FRAMES - at));

    // 96 ticks a quarter at 500000 us: a sample lasts 4353 time units, so
    // tick 48 is due at sample 5514 and tick 144 at 16541.
    constexpr int NOTE_ON = 5514, NOTE_OFF = 16541;
    EXPECT_TRUE(Silent(out, 0, NOTE_ON));
    EXPECT_FALSE(Silent(out, NOTE_ON, NOTE_ON + 20));
    // 440 Hz: 2 x 440 x 10000 / 22050 crossings in 10000 samples.
    EXPECT_NEAR(ZeroCrossings(out, NOTE_ON + 500, NOTE_ON + 10500), 399, 3);
    EXPECT_FALSE(Silent(out, NOTE_OFF - 100, NOTE_OFF));
    // Updates fall every 220 samples from the note on; the release passes
    // its last point at the third after the note off.
    constexpr int ENDED = NOTE_ON + 220 * 53;
    EXPECT_FALSE(Silent(out, NOTE_OFF, ENDED - 220));
    // The release has brought the level to 0 there; the ramp-out of the
    // ended voice is over one update later.
    EXPECT_LT(Peak(out, ENDED, FRAMES) * 100, Peak(out, NOTE_ON, NOTE_OFF));
    EXPECT_TRUE(Silent(out, ENDED + 220, FRAMES));
    EXPECT_EQ(v.Voices(), 0u);
    EXPECT_FALSE(v.player->IsPlayingFile());
}

TEST(SongSound, APauseStopsTheEventsWhileSoundingNotesDecay) {
    tvk::cachegen::PatchEnvelopeFixture decaying = Release(0);
    decaying.decay = 200;
    VoicePlayer v({OneWavePatch(WaveCode(LOOPED_TONE, true, true), decaying)});
    ASSERT_TRUE(v.LoadAndPlay(OneNoteSong(0, 48, 48)));
    std::vector<int> out(256 * 2);
    v.player->DoMix(out.data(), 0, 256);
    ASSERT_EQ(v.Voices(), 1u);
    MidiNote* note = v.Voice(0);
    v.player->QueuePause(true);
    // Long past the note off at sample 5514: the note is still held, and
    // its decay goes on.
    for (int i = 0; i < 40; ++i) v.player->DoMix(out.data(), 0, 256);
    ASSERT_EQ(v.Voices(), 1u);
    EXPECT_TRUE(note->IsHeld());
    const int decayed = note->m_decayPosition;
    EXPECT_GT(decayed, 0);
    v.player->DoMix(out.data(), 0, 256);
    EXPECT_GT(note->m_decayPosition, decayed);
    EXPECT_TRUE(v.player->IsPlayingFile());
    // The clock stood still: the note off comes 5514 played samples in.
    v.player->QueuePause(false);
    for (int i = 0; i < 20; ++i) v.player->DoMix(out.data(), 0, 256);
    EXPECT_TRUE(note->IsHeld());
    v.player->DoMix(out.data(), 0, 256);
    EXPECT_FALSE(note->IsHeld());
}

}  // namespace
