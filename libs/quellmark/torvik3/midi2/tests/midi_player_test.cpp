#include "quellmark/torvik3/midi2/midi_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cachegen/song_encoder.h"
#include "quellmark/torvik3/midi2/midi_file.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace {

using tvk::ErrorCapture;
using tvk::cachegen::EncodeSong;
using tvk::cachegen::SongEvent;
using tvk::cachegen::SongTrack;
using tvk::quellmark::midi2::MidiFile;
using tvk::quellmark::midi2::MidiPlayer;

SongEvent Ctrl(int delta, int channel, int number, int value) {
    return {delta, SongEvent::CONTROLLER, channel, number, value};
}

MidiFile Song(const std::vector<SongTrack>& tracks, int division = 96) {
    const std::vector<uint8_t> packed = EncodeSong(tracks, division);
    return MidiFile(packed.data(), packed.size());
}

// At 96 ticks a quarter and 500000 us a quarter one sample lasts 4353 time
// units, so the event at tick 1 is due after ceil(500000 / 4353) = 115
// samples.
constexpr int FRAMES_TO_TICK_1 = 115;

class MidiPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvk::quellmark::sound::SetMainThread();
        tvk::quellmark::sound::PCMPlayer::m_frequency = 22050;
        m_player = tvk::make_shared<MidiPlayer>();
    }
    void Play(const MidiFile& song, bool loop = false) {
        ErrorCapture error(true);
        m_player->QueuePlayFile(song, loop, error);
        ASSERT_FALSE(error.IsRaised());
    }
    void Mix(int frames) {
        std::vector<int> buffer(size_t(frames) * 2 + 2);
        m_player->DoMix(buffer.data(), 1, frames);
        for (int v : buffer) ASSERT_EQ(v, 0);  // no patches loaded: notes make no sound
    }
    tvk::shared_ptr<MidiPlayer> m_player;
};

TEST_F(MidiPlayerTest, DefaultInstrumentsArriveAtTheNextMixAndSurviveResets) {
    m_player->QueueSetDefInst(9, 128);
    EXPECT_EQ(m_player->m_instrument[9], 0);
    Mix(1);
    EXPECT_EQ(m_player->m_instrument[9], 128);
    EXPECT_EQ(m_player->m_bank[9], 128);
    EXPECT_EQ(m_player->m_volume[3], 12800);
    EXPECT_EQ(m_player->m_pan[3], 8192);
    EXPECT_EQ(m_player->m_expression[3], 16383);
    EXPECT_EQ(m_player->m_pitchWheel[3], 8192);
    EXPECT_EQ(m_player->m_pitchBendRange[3], 256);
    // A program change on channel 9 selects from bank 128; the end of the
    // song returns the channel to its default.
    SongTrack t;
    t.events = {{0, SongEvent::PROGRAM, 9, 5, 0}};
    t.endDelta = 1;
    Play(Song({t}));
    Mix(1);
    EXPECT_EQ(m_player->m_instrument[9], 133);
    Mix(FRAMES_TO_TICK_1);
    EXPECT_FALSE(m_player->IsPlayingFile());
    EXPECT_EQ(m_player->m_instrument[9], 128);
}

TEST_F(MidiPlayerTest, EventsLandOnTheirSampleAcrossTracks) {
    SongTrack a, b;
    a.events = {Ctrl(0, 0, 7, 100), Ctrl(1, 0, 10, 0)};
    b.events = {Ctrl(0, 1, 7, 50)};
    b.endDelta = 5;
    Play(Song({a, b}));
    EXPECT_TRUE(m_player->IsPlayingFile());
    Mix(1);  // every tick-0 event of every track before the first sample
    EXPECT_EQ(m_player->m_volume[0], 100 << 7);
    EXPECT_EQ(m_player->m_volume[1], 50 << 7);
    Mix(FRAMES_TO_TICK_1 - 2);
    EXPECT_EQ(m_player->m_pan[0], 8192);
    Mix(1);
    EXPECT_EQ(m_player->m_pan[0], 0);
    EXPECT_TRUE(m_player->IsPlayingFile());
    for (int i = 0; i < 10; ++i) Mix(256);
    EXPECT_FALSE(m_player->IsPlayingFile());
    EXPECT_FALSE(m_player->HasSong());
    EXPECT_EQ(m_player->m_volume[0], 12800);  // the end resets the controllers
}

TEST_F(MidiPlayerTest, PretendingAdvancesLikeMixing) {
    SongTrack a;
    a.events = {Ctrl(1, 0, 10, 0)};
    a.endDelta = 5;
    Play(Song({a}));
    m_player->PretendToMix(FRAMES_TO_TICK_1 - 1);
    EXPECT_EQ(m_player->m_pan[0], 8192);
    m_player->PretendToMix(1);
    EXPECT_EQ(m_player->m_pan[0], 0);
}

TEST_F(MidiPlayerTest, LoopingRestartsWithoutAJumpUnlessAllEventsAreAtTickZero) {
    SongTrack a;
    a.events = {Ctrl(0, 0, 7, 1), Ctrl(1, 0, 7, 2)};
    a.endDelta = 1;
    Play(Song({a}), true);
    Mix(229);  // the end, tick 2, is due at sample ceil(1000000 / 4353) = 230
    EXPECT_EQ(m_player->m_volume[0], 2 << 7);
    Mix(1);  // restarted at the end's time: the first event again
    EXPECT_EQ(m_player->m_volume[0], 1 << 7);
    EXPECT_EQ(m_player->NextEventTime(), 1500000);
    EXPECT_TRUE(m_player->IsPlayingFile());

    // A song that ends at tick 1 and starts at tick 1: the restarted first
    // event is one tick after the restart, not at it.
    SongTrack late;
    late.events = {Ctrl(1, 0, 7, 3)};
    Play(Song({late}), true);
    Mix(FRAMES_TO_TICK_1);
    EXPECT_EQ(m_player->m_volume[0], 3 << 7);
    EXPECT_EQ(m_player->NextEventTime(), 1000000);

    SongTrack once;
    once.events = {Ctrl(0, 0, 7, 1)};
    Play(Song({once}), true);
    Mix(10);
    EXPECT_FALSE(m_player->IsPlayingFile());
}

TEST_F(MidiPlayerTest, StopAndPauseAndBadSongs) {
    SongTrack a;
    a.events = {Ctrl(0, 0, 7, 1), Ctrl(1, 0, 7, 2)};
    a.endDelta = 5;
    Play(Song({a}));
    m_player->QueueStopFile();
    EXPECT_FALSE(m_player->IsPlayingFile());
    Mix(500);
    EXPECT_FALSE(m_player->HasSong());
    EXPECT_EQ(m_player->m_volume[0], 12800);

    Play(Song({a}));
    Mix(1);
    m_player->QueuePause(true);
    Mix(1000);
    EXPECT_EQ(m_player->m_volume[0], 1 << 7);
    m_player->QueuePause(false);
    Mix(FRAMES_TO_TICK_1);
    EXPECT_EQ(m_player->m_volume[0], 2 << 7);

    ErrorCapture error(true);
    m_player->QueuePlayFile(MidiFile(std::vector<uint8_t>{'M', 'T', 'h', 'd'}), false, error);
    ASSERT_TRUE(error.IsRaised());
    EXPECT_EQ(error.Messages().front(), "SetMidi, Unexpected data");

    // Division 0 would make a sample last no time and the clock would never
    // move; it runs at the slowest step instead.
    Play(Song({a}, 0));
    Mix(1000);
    EXPECT_TRUE(m_player->IsPlayingFile());
    EXPECT_EQ(m_player->m_volume[0], 1 << 7);
    EXPECT_EQ(m_player->SampleTime(), 1000);
}

TEST_F(MidiPlayerTest, ControllerTable) {
    MidiPlayer& p = *m_player;
    auto cc = [&](int channel, int number, int value) { p.ProcessMidi2(0xB0 | channel | number << 8 | value << 16); };
    cc(2, 6, 12);  // no parameter selected yet
    EXPECT_EQ(p.m_pitchBendRange[2], 256);
    cc(2, 101, 0);
    cc(2, 6, 12);  // only the MSB of the registered number is set
    EXPECT_EQ(p.m_pitchBendRange[2], 256);
    cc(2, 100, 0);
    cc(2, 6, 12);
    cc(2, 38, 5);
    EXPECT_EQ(p.m_pitchBendRange[2], 12 << 7 | 5);
    cc(2, 99, 0);
    cc(2, 98, 0);
    cc(2, 6, 1);  // a non-registered number: data entry ignored
    EXPECT_EQ(p.m_pitchBendRange[2], 12 << 7 | 5);

    cc(4, 0, 1);
    cc(4, 32, 2);
    p.ProcessMidi2(0xC4 | 7 << 8);
    EXPECT_EQ(p.m_instrument[4], 1 << 14 | 2 << 7 | 7);
    p.ProcessMidi2(0xE4 | 0x12 << 8 | 0x34 << 16);
    EXPECT_EQ(p.m_pitchWheel[4], 0x34 << 7 | 0x12);

    cc(5, 64, 64);
    cc(5, 65, 127);
    cc(5, 81, 100);
    EXPECT_EQ(p.m_channelFlags[5], 7);
    cc(5, 65, 63);
    EXPECT_EQ(p.m_channelFlags[5], 5);
    cc(5, 7, 127);
    cc(5, 39, 0);
    cc(5, 16, 64);
    EXPECT_EQ(p.m_volume[5], 16256);
    EXPECT_EQ(p.m_sampleOffset[5], 8192);
    EXPECT_EQ(p.m_retriggerStep[5] / 22050, 2152);
    cc(5, 17, 127);
    EXPECT_EQ(p.m_retriggerRate[5], 127 << 7);
    cc(5, 121, 0);
    EXPECT_EQ(p.m_channelFlags[5], 0);
    EXPECT_EQ(p.m_volume[5], 12800);
    EXPECT_EQ(p.m_sampleOffset[5], 0);
    EXPECT_EQ(p.m_retriggerStep[5] / 22050, 2152);
    EXPECT_EQ(p.m_instrument[4], 1 << 14 | 2 << 7 | 7);  // all controllers off keeps the instrument
    p.ProcessMidi2(0xFF);
    EXPECT_EQ(p.m_instrument[4], 0);
}

TEST_F(MidiPlayerTest, PlaysInsideTheMixerTree) {
    auto master = tvk::make_shared<tvk::quellmark::sound::Mixer>();
    m_player->QueueSetDefInst(9, 128);
    master->QueuePlayStream(m_player);
    std::vector<int> buffer(512);
    master->DoMix(buffer.data(), 0, 256);
    EXPECT_EQ(master->GetStreamCountLastMix(), 1);
    EXPECT_EQ(m_player->m_instrument[9], 128);
    EXPECT_EQ(m_player->SubstreamStart().get(), static_cast<tvk::quellmark::sound::PCMStream*>(&m_player->GetMixer()));
}

}  // namespace
