// End to end through SDL's disk driver: an encoded voice of a tone, decoded
// on a "VorbisWorker" task, mixed by the "MixerWorker" task, reaches the
// device's file at its own pitch and without a gap between decoded blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/vorbis_tone_encoder.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/mixer_worker.h"
#include "hal/audio/voice_instance.h"
#include "hal/audio/workers/vorbis_worker.h"
#include "hal/task/task_runner.h"
#include "wait_for.h"

namespace {

using namespace tvk::hal::audio;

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

TEST(VoiceDiskEndToEnd, EncodedToneReachesTheDeviceAtItsPitchWithoutGaps) {
    const std::string path = ::testing::TempDir() + "voice_disk_test.raw";
    std::remove(path.c_str());
    const char* previousDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = previousDriver != nullptr ? previousDriver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    tvk::TaskRunner& runner = tvk::getTaskRunner();
    runner.DeclareTask(MixerWorker::TASK_NAME, "", [] { return new MixerWorker(); });
    runner.DeclareTask(workers::VorbisWorker::TASK_NAME, "", [] { return new workers::VorbisWorker(); });

    tvk::cachegen::VorbisTone tone;
    tone.m_channels = 1;
    tone.m_rate = 44100;
    tone.m_frequency = 440.0;
    tone.m_seconds = 1.0;
    tvk::cachegen::EncodedVorbisTone encoded;
    ASSERT_TRUE(tvk::cachegen::EncodeVorbisTone(tone, encoded));
    auto chunk = std::make_shared<AudioBuffer>(uint32_t(encoded.m_bytes.size()), AudioFormat::VORBIS);
    chunk->WriteByteData(encoded.m_bytes.data(), 0, uint32_t(encoded.m_bytes.size()));

    {
        AudioAPI api;
        ASSERT_TRUE(api.StartAudioSystem(AudioSystemStartParams(), nullptr));
        VoiceInstance* voice = api.GetRenderer()->ClaimVoice(BUSS_MASTER);
        ASSERT_NE(voice, nullptr);
        voice->ConfigureVoice(std::make_shared<VoiceInstance::SoundData>(VoiceInstance::SoundData{chunk}),
                              AudioFormat::VORBIS);
        voice->Start();
        EXPECT_TRUE(tvk::test::WaitFor(
            [&] {
                runner.Service();  // decoder responses reach the voice here
                return voice->IsFinished();
            },
            std::chrono::seconds(20)));
        // Let the device play out what is buffered.
        tvk::test::WaitFor([] { return false; }, std::chrono::milliseconds(400));
        voice->Free();
        api.StopAudioSystem();
    }
    runner.ShutdownTasks();
    if (restore.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    }

    const std::vector<int16_t> frames = ReadAll(path);
    ASSERT_GT(frames.size(), 44100u);
    // The left channel's audible span.
    std::vector<int> left;
    for (size_t i = 0; i + 1 < frames.size(); i += 2) left.push_back(frames[i]);
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 1000) ++first;
    size_t last = left.size();
    while (last > first && std::abs(left[last - 1]) < 1000) --last;
    ASSERT_GT(last - first, 40000u);
    // Trim the encoder's edges, then count rising zero crossings.
    first += 2048;
    last -= 2048;
    int rising = 0;
    size_t firstRise = 0, lastRise = 0;
    size_t quietRun = 0, longestQuiet = 0;
    for (size_t i = first + 1; i < last; ++i) {
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (rising == 0) firstRise = i;
            lastRise = i;
            ++rising;
        }
        quietRun = std::abs(left[i]) < 200 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    ASSERT_GT(rising, 100);
    const double hertz = double(rising - 1) * 44100.0 / double(lastRise - firstRise);
    EXPECT_NEAR(hertz, 440.0, 1.0);
    // A 440 Hz sine at this level is near zero for a sample or two per
    // crossing; a gap between blocks would be silent for many.
    EXPECT_LE(longestQuiet, 4u);
    std::remove(path.c_str());
}

}  // namespace
