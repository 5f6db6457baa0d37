// End to end through SDL's disk driver: a song streamed from the test world
// in five chunks, decoded by the "VorbisWorker" tasks and mixed by the
// "MixerWorker" task through MUSIC_SUB, reaches the device's file at its
// pitch, without a gap where one chunk meets the next, at the bus level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "disk_audio.h"
#include "game/marrow5/audio/tests/sound_manager_fixture.h"
#include "hal/audio/audio_buffer.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

class SoundDiskTest : public test::SoundManagerFixture {
protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        m_restore = driver != nullptr ? driver : "";
        m_path = ::testing::TempDir() + "sound_disk_test.raw";
        std::remove(m_path.c_str());
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
    }
    void TearDown() override {
        SoundManagerFixture::TearDown();
        if (m_restore.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", m_restore.c_str(), 1);
        }
        std::remove(m_path.c_str());
    }

    std::string m_path;
    std::string m_restore;
};

TEST_F(SoundDiskTest, AStreamedSongPlaysAtItsPitchWithoutGapsAtTheBusLevel) {
    constexpr float kAmplitude = 0.5f;
    const tvk::test::ToneSound tone = tvk::test::MakeToneSound(2, 44100, 440.0, 2.0, kAmplitude);
    const std::vector<uint32_t> groups = {100, 101, 102, 103, 104};
    store.AddStreamedSound(groups, cachegen::EncodeStreamedSound(tone.info, tone.vorbis, tone.headerBytes, groups));
    Start();
    manager->SetVolume(VOLUME_MASTER, 255);
    manager->SetVolume(VOLUME_MUSIC, 255);
    ASSERT_TRUE(WaitForBussGain(hal::audio::BUSS_MUSIC_SUB, 0.375f));
    manager->PlaySong(100, 255, false);
    ASSERT_NE(manager->GetCurrentSongInstance(), nullptr);
    ASSERT_TRUE(PassUntil([&] { return !finished.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(finished, std::vector<int>{100});
    // The device closes once it has played out what was buffered: its file
    // holds the two seconds from the tone's first audible frame and some of
    // the silence after them.
    const auto playedOut = [&] {
        const std::vector<int16_t> written = tvk::test::ReadDiskAudio(m_path);
        size_t first = 0;
        while (first + 1 < written.size() && std::abs(written[first]) < 500) first += 2;
        return first + 1 < written.size() && written.size() / 2 >= first / 2 + 88200 + 4096;
    };
    ASSERT_TRUE(tvk::test::WaitFor(playedOut, std::chrono::seconds(30), std::chrono::milliseconds(20)));
    manager.reset();

    const std::vector<int16_t> frames = tvk::test::ReadDiskAudio(m_path);
    ASSERT_GT(frames.size(), 2u * 88200u);
    const tvk::test::HeardTone heard = tvk::test::MeasureTone(frames, 44100, 500, 100, 2048);
    ASSERT_GT(heard.audibleFrames, 85000u);  // about two seconds heard
    ASSERT_GT(heard.risingCrossings, 500);
    EXPECT_NEAR(heard.hertz, 440.0, 1.0);
    // Near zero for a sample or two per crossing; a join that lost its frame
    // or a late chunk would be silent for many.
    EXPECT_LE(heard.longestQuiet, 4u);
    // The bus gain, times each channel's share of a centred constant-power
    // pan (cos 45 degrees), which every voice applies.
    const double level = double(heard.peak) / 32767.0 / double(kAmplitude);
    const double centre = hal::audio::AudioBuffer::SplitIntoChannelSpecificPan(0, 0.0f);
    EXPECT_NEAR(level, 0.375 * centre, 0.015);
}

}  // namespace
}  // namespace tvk::game
