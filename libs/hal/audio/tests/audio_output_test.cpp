#include "hal/audio/audio_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "wait_for.h"

namespace {

using tvk::hal::audio::AudioOutput;

TEST(AudioOutput, QueuedFramesDrainAtTheDevicesPace) {
    AudioOutput output;
    EXPECT_FALSE(output.QueueFrames(std::vector<float>(8).data(), 4));
    EXPECT_EQ(output.GetQueuedFrames(), 0);
    ASSERT_TRUE(output.Open(22050, 2));
    EXPECT_TRUE(output.IsOpen());
    EXPECT_FALSE(output.IsDeviceLost());
    EXPECT_EQ(output.GetChannels(), 2);
    EXPECT_EQ(output.GetFrequency(), 22050);

    // Half a second of frames: the device cannot have played it all at once.
    const std::vector<float> frames(2 * 11025, 0.25f);
    ASSERT_TRUE(output.QueueFrames(frames.data(), 11025));
    const int queued = output.GetQueuedFrames();
    EXPECT_GT(queued, 5000);
    EXPECT_LE(queued, 11025);
    int later = queued;
    for (int i = 0; i < 100 && later == queued; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        later = output.GetQueuedFrames();
    }
    EXPECT_LT(later, queued);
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
    ASSERT_TRUE(output.QueueFrames(frames.data(), 4000));
    EXPECT_GT(output.GetQueuedFrames(), 2000);
    EXPECT_LE(output.GetQueuedFrames(), 4000);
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
        lastBytes = bytes;
        ++calls;
    }));
    EXPECT_EQ(output.GetChannels(), 2);
    ASSERT_TRUE(tvk::test::WaitFor([&] { return calls.load() >= 2; }, std::chrono::milliseconds(5000)));
    EXPECT_EQ(lastBytes.load(), 1024 * 2 * 2);  // 16-bit stereo frames
    output.Close();
    const int closedAt = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.load(), closedAt);
}

}  // namespace
