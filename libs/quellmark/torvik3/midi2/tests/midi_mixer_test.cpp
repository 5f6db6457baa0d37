// The voice mixer: voices sliced at their 10 ms updates, ramp-outs of ended
// and retriggered voices finished by the dead-stream mixer, and the report
// of growing voice counts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "logger/logger.h"
#include "quellmark/torvik3/midi2/tests/voice_fixture.h"

namespace {

using namespace tvk::quellmark::midi2;
using namespace tvk::quellmark::midi2::test;

constexpr int UPDATE = 220;

// Patch 1 releases fast above middle C: at key 72 its first release step
// passes the envelope's end, so the voice ends at full volume.
tvk::cachegen::PatchFixture FastRelease() {
    tvk::cachegen::PatchEnvelopeFixture e = Release(0);
    e.releaseKeyScale = 255;
    return OneWavePatch(WaveCode(LOOPED_TONE, true, true), e);
}

struct Mixing : VoicePlayer {
    Mixing() : VoicePlayer({OneWavePatch(WaveCode(LOOPED_TONE, true, true), Release(0)), FastRelease()}) {
        std::vector<int> keys;
        for (int k = 20; k < 40; ++k) keys.push_back(k);
        keys.push_back(60);
        EXPECT_TRUE(Load(KeysSong(keys)));
    }
};

bool Silent(const std::vector<int>& buffer, size_t from, size_t to) {
    for (size_t i = from * 2; i < to * 2; ++i)
        if (buffer[i] != 0) return false;
    return true;
}

TEST(MidiMixer, ABlockShorterThanTheUpdateIntervalMixesOnceAndLowersTheCounter) {
    Mixing m;
    m.player->PlayNote2(0, 60, 100);
    MidiNote& note = *m.Voice(0);
    EXPECT_EQ(note.m_samplesToUpdate, 0);  // updated before its first sample
    m.MixVoices(100);
    EXPECT_EQ(note.m_updateCount, 1);
    EXPECT_EQ(note.m_samplesToUpdate, UPDATE - 100);
    m.MixVoices(100);
    EXPECT_EQ(note.m_updateCount, 1);
    EXPECT_EQ(note.m_samplesToUpdate, UPDATE - 200);
    m.MixVoices(100);  // crosses the next update
    EXPECT_EQ(note.m_updateCount, 2);
    EXPECT_EQ(note.m_samplesToUpdate, UPDATE - 80);
}

TEST(MidiMixer, AVoiceWhoseReleaseEndsMidBlockRampsOutAndIsGoneBeforeTheNextBlock) {
    Mixing m;
    m.player->PlayNote2(0, 60, 100);
    m.MixVoices(UPDATE * 2 + 10);  // next update 210 samples on
    m.player->StopNote2(0, 60, 0);
    // Release (0, 64) to (1, 0): 128 steps an update, over after the third.
    const std::vector<int> block = m.MixVoices(2000);
    EXPECT_EQ(m.Voices(), 0u);
    const size_t end = 210 + 2 * UPDATE;  // the ending update
    EXPECT_FALSE(Silent(block, end - 100, end));
    EXPECT_TRUE(Silent(block, end + UPDATE, 2000));
    EXPECT_TRUE(m.Mixer().DeadMixer().GetStreams().Empty());  // the ramp finished in the block

    // Ending at full volume near a block's end: the dead mixer finishes the ramp.
    ASSERT_TRUE(m.Load(KeysSong({72}, 1)));
    m.player->SetInst2(1, 1);
    m.player->PlayNote2(1, 72, 100);
    m.MixVoices(UPDATE * 2 + 10);
    m.player->StopNote2(1, 72, 0);
    const std::vector<int> cut = m.MixVoices(260);
    EXPECT_EQ(m.Voices(), 0u);
    EXPECT_FALSE(Silent(cut, 210, 260));
    EXPECT_FALSE(m.Mixer().DeadMixer().GetStreams().Empty());
    const std::vector<int> tail = m.MixVoices(400);
    EXPECT_FALSE(Silent(tail, 0, 100));
    EXPECT_TRUE(m.Mixer().DeadMixer().GetStreams().Empty());  // finished and dropped
    EXPECT_TRUE(Silent(m.MixVoices(100), 0, 100));
}

TEST(MidiMixer, RetriggerRestartsTheWaveOnItsClockAndRampsTheOldStreamOut) {
    Mixing m;
    MidiPlayer& p = *m.player;
    p.ProcessMidi2(0xB0 | 81 << 8 | 127 << 16);
    EXPECT_EQ(p.m_retriggerStep[0] / tvk::quellmark::sound::PCMPlayer::m_frequency, 2152);  // default rate 8192
    p.PlayNote2(0, 60, 100);
    MidiNote& note = *m.Voice(0);
    const auto first = note.m_stream;
    m.MixVoices(487);
    EXPECT_EQ(note.m_stream, first);
    EXPECT_EQ(note.m_retriggerPhase, 487 * 2152);
    m.MixVoices(1);  // 488 samples from phase 0
    EXPECT_NE(note.m_stream, first);
    EXPECT_EQ(note.m_retriggerPhase, 488 * 2152 - 0x100000);
    EXPECT_EQ(m.Mixer().DeadMixer().GetStreams().Front(), first);
    EXPECT_TRUE(first->Isramping());
    const auto second = note.m_stream;
    m.MixVoices(487);  // the next period starts from the remainder
    EXPECT_NE(note.m_stream, second);
    // Retrigger off restarts the clock.
    p.ProcessMidi2(0xB0 | 81 << 8 | 0 << 16);
    EXPECT_EQ(note.m_retriggerPhase, 0);
}

TEST(MidiMixer, PretendingFollowsTheSameUpdatesAndRestarts) {
    Mixing m;
    MidiPlayer& p = *m.player;
    p.ProcessMidi2(0xB0 | 81 << 8 | 127 << 16);
    p.PlayNote2(0, 60, 100);
    MidiNote& note = *m.Voice(0);
    const auto first = note.m_stream;
    m.Mixer().PretendToMix(100);
    EXPECT_EQ(note.m_updateCount, 1);
    EXPECT_EQ(note.m_samplesToUpdate, UPDATE - 100);
    m.Mixer().PretendToMix(388);
    EXPECT_NE(note.m_stream, first);
    EXPECT_EQ(note.m_retriggerPhase, 488 * 2152 - 0x100000);
    EXPECT_TRUE(m.Mixer().DeadMixer().GetStreams().Empty());  // no ramps when nothing is heard
    // A released voice ends the same way without output.
    p.StopNote2(0, 60, 0);
    m.Mixer().PretendToMix(UPDATE * 4);
    EXPECT_EQ(m.Voices(), 0u);
}

struct ReportSink : tvk::logger::Sink {
    std::vector<std::string> lines;
    void Write(const tvk::logger::LogString& line, tvk::logger::LogLevel) override {
        const std::string text = line.c_str();
        if (text.find("MIDI: notes=") != std::string::npos) lines.push_back(text);
    }
};

TEST(MidiMixer, ReportsEachNewHighOfVoicesOncePast200) {
    Mixing m;
    auto sink = tvk::make_shared<ReportSink>();
    tvk::logger::default_logger().AddSink(sink);
    for (int i = 0; i < 200; ++i) m.player->PlayNote2(i % 16, 20 + i / 16, 100);
    m.MixVoices(10);  // 200 is not above the threshold
    EXPECT_TRUE(sink->lines.empty());
    m.player->PlayNote2(0, 60, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1010));
    m.MixVoices(10);
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_NE(sink->lines[0].find("MIDI: notes=201 dead=20 - if either value is growing uncontrollably, "
                                  "the MIDI player is leaking!"),
              std::string::npos)
        << sink->lines[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(1010));
    m.MixVoices(10);  // no higher count
    EXPECT_EQ(sink->lines.size(), 1u);
    m.player->PlayNote2(1, 60, 100);
    m.MixVoices(10);  // higher, but within the second
    EXPECT_EQ(sink->lines.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1010));
    m.MixVoices(10);
    EXPECT_EQ(sink->lines.size(), 2u);
    tvk::logger::default_logger().RemoveSink(sink);
}

}  // namespace
