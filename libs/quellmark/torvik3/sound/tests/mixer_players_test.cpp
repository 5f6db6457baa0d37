/*
 * Checks that the mixer's one-call play methods put the right stream in its list. Each case plays
 * a wave on a new mixer, takes the front stream, and compares its rate, volume, pan and position
 * with a stream built directly by the matching WaveStream factory. A positive delay puts a
 * DelayedStream around the wave stream, so the comparison first unwraps it; a zero or negative
 * delay plays the wave stream itself. PCMPlayer::Init comes first because delays in milliseconds
 * become frames at the output rate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "quellmark/torvik3/sound/delayed_stream.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "test_streams.h"

namespace {

using namespace tvk::quellmark::sound;
using tvk::make_shared;
using tvk::shared_ptr;

shared_ptr<Wave> TestWave() {
    std::vector<int8_t> samples(400);
    // The products wrap into the signed byte: i = 19 gives 133, stored as -123.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int8_t(i * 7);
    return tvk::make_shared<Wave>(11025, std::move(samples), 0, 0);
}

struct PlayerCase {
    const char* name;
    std::function<void(Mixer&, const shared_ptr<Wave>&)> play;
    std::function<shared_ptr<WaveStream>(const shared_ptr<Wave>&)> expected;
    int delayFrames;  // 0: played at once
};

TEST(MixerPlayers, EachPlayerPlaysItsFactorysStream) {
    PCMPlayer::Init(22050, true);
    using W = const shared_ptr<Wave>&;
    // The fourth argument of the delayed players depends on the overload: with four arguments it
    // is the delay, with five it is the pan and the delay comes last. Expected delays are
    // milliseconds * 22050 / 1000 with the fraction dropped: 10 ms is 220.5, so 220 frames, and 3
    // ms is 66.15, so 66.
    const PlayerCase cases[] = {
        {"RatePercent", [](Mixer& m, W w) { m.PlayWaveRatePercent(w, 150, 200); },
         [](W w) { return WaveStream::NewRatePercent(w, 150, 200); }, 0},
        {"RatePercent pan", [](Mixer& m, W w) { m.PlayWaveRatePercent(w, 80, 100, 30); },
         [](W w) { return WaveStream::NewRatePercent(w, 80, 100, 30); }, 0},
        {"RatePercentFineVolPan", [](Mixer& m, W w) { m.PlayWaveRatePercentFineVolPan(w, 120, 9000, 12000); },
         [](W w) { return WaveStream::NewRatePercentFineVolPan(w, 120, 9000, 12000); }, 0},
        {"RateRaw", [](Mixer& m, W w) { m.PlayWaveRateRaw(w, 300, 64); },
         [](W w) { return WaveStream::NewRateRaw(w, 300, 64); }, 0},
        {"RateRaw pan", [](Mixer& m, W w) { m.PlayWaveRateRaw(w, -200, 90, 250); },
         [](W w) { return WaveStream::NewRateRaw(w, -200, 90, 250); }, 0},
        {"RatePercentDelayedMillis", [](Mixer& m, W w) { m.PlayWaveRatePercentDelayedMillis(w, 150, 200, 10); },
         [](W w) { return WaveStream::NewRatePercent(w, 150, 200); }, 220},
        {"RatePercentDelayedMillis pan",
         [](Mixer& m, W w) { m.PlayWaveRatePercentDelayedMillis(w, 90, 120, 10, 1000); },
         [](W w) { return WaveStream::NewRatePercent(w, 90, 120, 10); }, 22050},
        {"RateRawDelayedMillis", [](Mixer& m, W w) { m.PlayWaveRateRawDelayedMillis(w, 512, 30, 3); },
         [](W w) { return WaveStream::NewRateRaw(w, 512, 30); }, 66},
        {"RateRawDelayedMillis pan", [](Mixer& m, W w) { m.PlayWaveRateRawDelayedMillis(w, 100, 255, 255, 100); },
         [](W w) { return WaveStream::NewRateRaw(w, 100, 255, 255); }, 2205},
        {"RatePercentDelayedMillis of 0", [](Mixer& m, W w) { m.PlayWaveRatePercentDelayedMillis(w, 100, 50, 0); },
         [](W w) { return WaveStream::NewRatePercent(w, 100, 50); }, 0},
        {"RateRawDelayedMillis negative", [](Mixer& m, W w) { m.PlayWaveRateRawDelayedMillis(w, 256, 50, 128, -5); },
         [](W w) { return WaveStream::NewRateRaw(w, 256, 50, 128); }, 0},
    };
    const shared_ptr<Wave> wave = TestWave();
    for (const PlayerCase& c : cases) {
        // A new mixer for each case, so that the front stream can only be the one just played.
        Mixer mixer;
        c.play(mixer, wave);
        PCMStream* front = mixer.GetStreams().Front().get();
        ASSERT_NE(front, nullptr) << c.name;
        EXPECT_FALSE(PCMStreamList::Next(*front)) << c.name;
        // Holds for a delayed stream too: the wrapper carries the same sound as the stream inside
        // it.
        EXPECT_EQ(front->m_sound.get(), wave.get()) << c.name;
        const WaveStream* played = nullptr;
        // The mix cost tells the two kinds of stream apart, and the assertion on it stops the test
        // before a static_cast to the wrong type.
        if (c.delayFrames > 0) {
            // A delay costs nothing of the budget; the wave stream does.
            ASSERT_EQ(front->SelfMixCost(), 0) << c.name;
            const auto* delayed = static_cast<const DelayedStream*>(front);
            EXPECT_EQ(delayed->GetDelayRemaining(), c.delayFrames) << c.name;
            played = static_cast<const WaveStream*>(delayed->GetInner().get());
            // Only the wrapper sits in the mixer's list; the wave stream inside is held by the
            // wrapper alone and must not be linked itself.
            EXPECT_FALSE(played->IsLinked()) << c.name;
        } else {
            ASSERT_EQ(front->SelfMixCost(), 1) << c.name;
            played = static_cast<const WaveStream*>(front);
        }
        const shared_ptr<WaveStream> expected = c.expected(wave);
        EXPECT_EQ(played->GetRateRaw(), expected->GetRateRaw()) << c.name;
        EXPECT_EQ(played->GetVolumeFine(), expected->GetVolumeFine()) << c.name;
        EXPECT_EQ(played->GetPanFine(), expected->GetPanFine()) << c.name;
        EXPECT_EQ(played->GetPositionFine(), expected->GetPositionFine()) << c.name;
    }
}

TEST(MixerPlayers, PlaystreamDelayedMillisWrapsOnlyForAPositiveDelay) {
    PCMPlayer::Init(22050, true);
    Mixer mixer;
    // Kept apart from the variable passed below, which the call may point at a wrapper, so that
    // the first stream can still be compared.
    const shared_ptr<PCMStream> original = make_shared<test::ConstantStream>(1);
    shared_ptr<PCMStream> stream = original;
    mixer.PlaystreamDelayedMillis(stream, 0);
    EXPECT_EQ(stream.get(), original.get());
    EXPECT_EQ(mixer.GetStreams().Front().get(), original.get());

    // Takes the stream out of the mixer's list first, so that it is unlinked when the next call
    // wraps it.
    mixer.StopStream(original);
    mixer.PlaystreamDelayedMillis(stream, 20);
    ASSERT_NE(stream.get(), original.get());  // the argument now names the wrapper
    EXPECT_EQ(mixer.GetStreams().Front().get(), stream.get());
    EXPECT_EQ(static_cast<DelayedStream&>(*stream).GetInner().get(), original.get());
    // 20 ms at 22050 frames a second is exactly 441 frames.
    EXPECT_EQ(static_cast<DelayedStream&>(*stream).GetDelayRemaining(), 441);
}

}  // namespace
