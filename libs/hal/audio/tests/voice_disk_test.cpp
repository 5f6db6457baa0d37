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
#include "hal/audio/audio_tasks.h"
#include "hal/audio/voice_instance.h"
#include "hal/task/task_runner.h"
#include "disk_audio.h"
#include "wait_for.h"

namespace {

using namespace tvk::hal::audio;

TEST(VoiceDiskEndToEnd, EncodedToneReachesTheDeviceAtItsPitchWithoutGaps) {
    const std::string path = ::testing::TempDir() + "voice_disk_test.raw";
    std::remove(path.c_str());
    const char* previousDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = previousDriver != nullptr ? previousDriver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    tvk::TaskRunner& runner = tvk::getTaskRunner();
    DeclareAudioTasks(runner);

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

    const std::vector<int16_t> frames = tvk::test::ReadDiskAudio(path);
    ASSERT_GT(frames.size(), 44100u);
    // The encoder's edges trimmed.
    const tvk::test::HeardTone heard = tvk::test::MeasureTone(frames, 44100, 1000, 200, 2048);
    ASSERT_GT(heard.audibleFrames, 40000u);
    ASSERT_GT(heard.risingCrossings, 100);
    EXPECT_NEAR(heard.hertz, 440.0, 1.0);
    // A 440 Hz sine at this level is near zero for a sample or two per
    // crossing; a gap between blocks would be silent for many.
    EXPECT_LE(heard.longestQuiet, 4u);
    std::remove(path.c_str());
}

}  // namespace
