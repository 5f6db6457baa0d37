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

#include "game/marrow5/tests/sound_manager_fixture.h"
#include "hal/audio/audio_buffer.h"

namespace tvk::game {
namespace {

std::vector<int16_t> ReadAll(const std::string& path) {
    std::vector<int16_t> samples;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return samples;
    int16_t block[4096];
    size_t n = 0;
    while ((n = std::fread(block, sizeof block[0], 4096, in)) > 0) samples.insert(samples.end(), block, block + n);
    std::fclose(in);
    return samples;
}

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
    // Let the device play out what is buffered, then close it.
    tvk::test::WaitFor([] { return false; }, std::chrono::milliseconds(400));
    manager.reset();

    const std::vector<int16_t> frames = ReadAll(m_path);
    ASSERT_GT(frames.size(), 2u * 88200u);
    std::vector<int> left;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) left.push_back(frames[i]);
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 500) ++first;
    size_t last = left.size();
    while (last > first && std::abs(left[last - 1]) < 500) --last;
    ASSERT_GT(last - first, 85000u);  // about two seconds heard
    first += 2048;
    last -= 2048;
    int rising = 0, peak = 0;
    size_t firstRise = 0, lastRise = 0, quietRun = 0, longestQuiet = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (rising == 0) firstRise = i;
            lastRise = i;
            ++rising;
        }
        peak = std::max(peak, std::abs(left[i]));
        quietRun = std::abs(left[i]) < 100 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    ASSERT_GT(rising, 500);
    EXPECT_NEAR(double(rising - 1) * 44100.0 / double(lastRise - firstRise), 440.0, 1.0);
    // Near zero for a sample or two per crossing; a join that lost its frame
    // or a late chunk would be silent for many.
    EXPECT_LE(longestQuiet, 4u);
    // The bus gain, times each channel's share of a centred constant-power
    // pan (cos 45 degrees), which every voice applies.
    const double level = double(peak) / 32767.0 / double(kAmplitude);
    const double centre = hal::audio::AudioBuffer::SplitIntoChannelSpecificPan(0, 0.0f);
    EXPECT_NEAR(level, 0.375 * centre, 0.015);
}

}  // namespace
}  // namespace tvk::game
