/*
 * Runs the audio output against a real SDL device in both ways of feeding it: frames queued by the
 * caller, and a callback from which the device pulls. The device consumes on a thread of its own,
 * so exact counts are taken while it is locked, and progress is awaited instead of assumed.
 * Closing or reopening drops whatever was queued. The last test swaps the audio driver through
 * environment variables, which it has to put back on each way out.
 */
#include "hal/audio/audio_output.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "wait_for.h"

namespace {

using tvk::hal::audio::AudioOutput;

TEST(AudioOutput, QueuedFramesDrainAtTheDevicesPace) {
    AudioOutput output;
    // Without an open device frames are refused, not kept for later.
    EXPECT_FALSE(output.QueueFrames(std::vector<float>(8).data(), 4));
    EXPECT_EQ(output.GetQueuedFrames(), 0);
    ASSERT_TRUE(output.Open(22050, 2));
    EXPECT_TRUE(output.IsOpen());
    EXPECT_FALSE(output.IsDeviceLost());
    EXPECT_EQ(output.GetChannels(), 2);
    EXPECT_EQ(output.GetFrequency(), 22050);

    // Half a second of frames, counted while the device is held from
    // playing any of them; let go, it plays them.
    const std::vector<float> frames(2 * 11025, 0.25f);
    // While locked the device cannot take frames, so the count is exactly what was queued. The
    // lock must be released before the wait below, or the queue would not shrink.
    SDL_LockAudioDevice(output.GetDevice());
    ASSERT_TRUE(output.QueueFrames(frames.data(), 11025));
    const int queued = output.GetQueuedFrames();
    SDL_UnlockAudioDevice(output.GetDevice());
    EXPECT_EQ(queued, 11025);
    EXPECT_TRUE(tvk::test::WaitFor([&] { return output.GetQueuedFrames() < queued; }));
    output.ClearQueue();
    EXPECT_EQ(output.GetQueuedFrames(), 0);
    output.Close();
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(output.GetQueuedFrames(), 0);
}

TEST(AudioOutput, MonoOutputCountsFramesOfOneSample) {
    AudioOutput output;
    ASSERT_TRUE(output.Open(8000, 1));
    const std::vector<float> frames(4000, 0.0f);
    SDL_LockAudioDevice(output.GetDevice());
    ASSERT_TRUE(output.QueueFrames(frames.data(), 4000));
    // With one channel a sample is a frame; counting as stereo would give 2000.
    EXPECT_EQ(output.GetQueuedFrames(), 4000);
    SDL_UnlockAudioDevice(output.GetDevice());
    // Opening again replaces the device.
    ASSERT_TRUE(output.Open(22050, 2));
    EXPECT_EQ(output.GetQueuedFrames(), 0);
}

TEST(AudioOutput, PulledDeviceAsksForWholePeriodsUntilClosed) {
    AudioOutput output;
    std::atomic<int> calls{0};
    std::atomic<int> lastBytes{0};
    ASSERT_TRUE(output.OpenPull(22050, 2, 1024, [&](uint8_t* stream, int bytes) {
        std::memset(stream, 0, size_t(bytes));
        // Stored before the call is counted, so a test that sees two calls also sees a valid size.
        // Both are atomic because this runs on the device's thread.
        lastBytes = bytes;
        ++calls;
    }));
    EXPECT_EQ(output.GetChannels(), 2);
    ASSERT_TRUE(tvk::test::WaitFor([&] { return calls.load() >= 2; }, std::chrono::milliseconds(5000)));
    EXPECT_EQ(lastBytes.load(), 1024 * 2 * 2);  // 16-bit stereo frames
    output.Close();
    const int closedAt = calls.load();
    // A period lasts 1024 / 22050 s, about 46 ms, so 100 ms would let two more calls through if
    // the device were still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.load(), closedAt);
}

// A device that is not there, through SDL's ALSA driver: a plain open logs
// its failure and lets ALSA print its own lines; a quiet one (a retry) does
// neither, and keeps the reason all the same.
TEST(AudioOutput, AQuietOpenOfAMissingDeviceSaysNothing) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = previous != nullptr ? previous : "dummy";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "no_such_pcm_device", 1);
    // The second loud open shows that the quiet one did not leave ALSA's own printing switched
    // off.
    for (const bool quiet : {false, true, false}) {
        SCOPED_TRACE(quiet);
        tvk::test::LogCapture log;
        AudioOutput output;
        output.SetQuiet(quiet);
        // ALSA prints its lines straight to stderr, past the log, so both have to be watched.
        testing::internal::CaptureStderr();
        const bool opened = output.Open(22050, 2);
        const std::string printed = testing::internal::GetCapturedStderr();
        // Where ALSA is not what failed, there is nothing to test. The variables are restored
        // first, because the skip returns from the function and later tests share the environment.
        if (opened || output.GetFailure().find("ALSA") == std::string::npos) {
            unsetenv("AUDIODEV");
            setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
            GTEST_SKIP() << "no ALSA to fail through: " << output.GetFailure();
        }
        EXPECT_EQ(printed.find("ALSA lib") != std::string::npos, !quiet) << printed;
        EXPECT_EQ(log.Contains("Failed to open the audio output: ALSA"), !quiet);
    }
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
}

}  // namespace
