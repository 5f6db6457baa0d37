// When a missing audio output is tried again: the back-off doubles from a
// second to a minute, a new output device cuts it short (through the
// system's own event, on SDL's dummy driver), and only the first failure
// of a run is said.
#include "hal/audio/audio_output_retry.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "log_capture.h"

namespace {

using tvk::hal::audio::AudioOutputRetry;

struct FakeClock {
    int64_t now = 5000;
};

TEST(AudioOutputRetry, TheWaitDoublesFromASecondToAMinute) {
    FakeClock clock;
    AudioOutputRetry retry([&clock] { return clock.now; });
    EXPECT_TRUE(retry.ShouldTry());
    EXPECT_FALSE(retry.IsWaiting());
    const int64_t expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (int64_t delay : expected) {
        SCOPED_TRACE(delay);
        retry.Failed("no device");
        EXPECT_EQ(retry.GetDelayMs(), delay);
        clock.now += delay - 1;
        EXPECT_FALSE(retry.ShouldTry());
        clock.now += 1;
        EXPECT_TRUE(retry.ShouldTry());
    }
    // A success starts over.
    retry.Succeeded();
    EXPECT_FALSE(retry.IsWaiting());
    EXPECT_TRUE(retry.ShouldTry());
    retry.Failed("no device");
    EXPECT_EQ(retry.GetDelayMs(), 1000);
}

TEST(AudioOutputRetry, OnlyTheFirstFailureOfARunIsSaid) {
    FakeClock clock;
    AudioOutputRetry retry([&clock] { return clock.now; });
    tvk::test::LogCapture log;
    for (int i = 0; i < 10; ++i) {
        clock.now += 60000;
        ASSERT_TRUE(retry.ShouldTry());
        retry.Failed("ALSA: Couldn't open audio device: No such file or directory");
    }
    EXPECT_EQ(log.Count("No audio output: ALSA: Couldn't open audio device: No such file or directory; running "
                        "without sound"),
              1u);
    EXPECT_EQ(log.Count("No audio output"), 1u);
    retry.Succeeded();
    EXPECT_TRUE(log.Contains("Audio output opened after 10 failed tries"));
    retry.Failed("");
    EXPECT_EQ(log.Count("No audio output: no reason given; running without sound"), 1u);
}

TEST(AudioOutputRetry, ANewOutputDeviceIsTriedAtOnce) {
    FakeClock clock;
    AudioOutputRetry retry([&clock] { return clock.now; });
    retry.Failed("no device");
    EXPECT_FALSE(retry.ShouldTry());
    // The system's watch of its devices reports one (a capture device does
    // not count): the wait is cut short, once.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO, uint32_t(SDL_INIT_AUDIO)) << "the retry keeps audio up";
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_AUDIODEVICEADDED;
    event.adevice.iscapture = 1;
    SDL_PushEvent(&event);
    EXPECT_FALSE(retry.ShouldTry());
    event.adevice.iscapture = 0;
    SDL_PushEvent(&event);
    EXPECT_TRUE(retry.ShouldTry());
    retry.Failed("no device");
    EXPECT_FALSE(retry.ShouldTry());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
