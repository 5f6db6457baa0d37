/*
 * Plays short hand-made waves through streams, either directly with DoMix or through a Mixer that
 * unlinks a stream once it has finished, and compares the mixed integers with values worked out by
 * hand. Positions and rates are fixed point with 256 to a sample, a fine volume of 16384 is unity
 * and a pan of 8192 is the centre. At unity, a sample adds itself times 65536 to the buffer. The
 * output rate and channel count are static state of PCMPlayer, so they have to be set before a
 * stream is mixed.
 */
#include "quellmark/torvik3/sound/wave_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"

namespace {

using namespace tvk::quellmark::sound;
using tvk::make_shared;
using tvk::shared_ptr;

class WaveStreamTest : public ::testing::Test {
protected:
    void SetUp() override { PCMPlayer::Init(22050, false); }
    // Some tests switch the shared player to stereo; this puts mono back for whatever runs next.
    void TearDown() override { PCMPlayer::Init(22050, false); }

    static shared_ptr<Wave> MakeWave(std::vector<int8_t> samples, int loopStart = 0, int loopEnd = 0,
                                     bool bidirectional = false) {
        return tvk::make_shared<Wave>(22050, std::move(samples), loopStart, loopEnd, bidirectional);
    }
    // A stream played by a mixer, as the client plays them.
    static std::vector<int> MixInMixer(Mixer& mixer, int frames) {
        // One int per frame in mono and two in stereo, read from the player at the time of the
        // call. Init therefore has to come before this.
        std::vector<int> buffer(size_t(frames) * (PCMPlayer::m_stereo ? 2 : 1), 0);
        mixer.DoMix(buffer.data(), 0, frames);
        return buffer;
    }
};

TEST_F(WaveStreamTest, FactoriesGiveTheRateForTheOutputAndNoStreamForAnEmptyWave) {
    // A wave without samples and a null wave both yield a null stream, so callers have to check
    // the result.
    EXPECT_FALSE(WaveStream::NewRatePercent(MakeWave({}), 100, 255));
    EXPECT_FALSE(WaveStream::NewRateRaw(shared_ptr<Wave>(), 256, 255));
    auto stream = WaveStream::NewRatePercent(MakeWave({1}), 100, 255);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetRate(), 256);
    // Coarse volumes are shifted left by six to become fine ones, so 255 gives 16320, a little
    // below unity.
    EXPECT_EQ(stream->GetVolumeFine(), 255 << 6);
    EXPECT_EQ(stream->GetPanFine(), 8192);
    const Wave slow(11025, 1);
    // A wave at half the output rate advances half a sample per frame, 128 of 256, and 50 percent
    // halves that again to 64.
    EXPECT_EQ(WaveStream::RateHelper(slow, 100), 128);
    EXPECT_EQ(WaveStream::RateHelper(slow, 50), 64);
}

TEST_F(WaveStreamTest, OneToOnePlaybackReproducesEachSampleTimesTheGainTimesFour) {
    Mixer mixer;
    // At rate 256 each frame lands exactly on a sample, so no interpolation enters the expected
    // values.
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave({10, -20, 127, -128}), 256, 16384, 8192);
    mixer.PlayStream(stream);
    const std::vector<int> out = MixInMixer(mixer, 6);
    EXPECT_EQ(out, (std::vector<int> {10 * 65536, -20 * 65536, 127 * 65536, -128 * 65536, 0, 0}));
    EXPECT_FALSE(stream->IsLinked()) << "a finished sound leaves its mixer";
    // The position rests one past the last sample, 1024 for four samples.
    EXPECT_EQ(stream->GetPositionFine(), 4 * 256);
    EXPECT_TRUE(stream->Isfinished());
}

TEST_F(WaveStreamTest, HalfRateInterpolatesHalfwayOnEverySecondFrame) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave({0, 100, 50, 0}), 128, 64, 8192);  // gain 1 after >> 6
    std::vector<int> out(4, 0);
    stream->DoMix(out.data(), 0, 4);
    // Frame 1 lies halfway from 0 to 100 and gives 50 x 256. Frame 3 lies halfway from 100 to 50
    // and gives 75 x 256, written as the start value plus half the step.
    EXPECT_EQ(out, (std::vector<int> {0, 128 * 100, 100 * 256, 100 * 256 + 128 * -50}));
}

TEST_F(WaveStreamTest, StereoGainsFollowThePan) {
    PCMPlayer::Init(22050, true);
    struct Case {
        int pan, left, right;
    };
    // The law keeps power constant: the centre gives both sides the full volume, and a hard side
    // gets 16384 times the square root of two, or 23170. A negative pan leaves the left side as it
    // is and inverts the right.
    const Case cases[] = {{8192, 16384, 16384}, {0, 23170, 0}, {16384, 0, 23170}, {-1, 16384, -16384}};
    for (const Case& c : cases) {
        EXPECT_EQ(WaveStream::GetLVol(16384, c.pan), c.left) << c.pan;
        EXPECT_EQ(WaveStream::GetRVol(16384, c.pan), c.right) << c.pan;
        auto stream = WaveStream::NewRateRawFineVolPan(MakeWave({1}), 256, 16384, c.pan);
        std::vector<int> out(2, 0);
        stream->DoMix(out.data(), 0, 1);
        // A sample of 1 is 256 in fixed point; times the gain and shifted down by six, that is
        // four times the gain.
        EXPECT_EQ(out, (std::vector<int> {c.left * 4, c.right * 4})) << c.pan;
    }
}

// Samples 0..99 are 1, 100..199 are 2, 200..299 are 3.
std::vector<int8_t> ThreeSegments() {
    // The value heard in a frame then tells which part of the wave it came from.
    std::vector<int8_t> samples(300);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int8_t(1 + i / 100);
    return samples;
}

TEST_F(WaveStreamTest, CountedLoopPlaysItsSegmentOnceAndThenAsOftenAsCounted) {
    Mixer mixer;
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(ThreeSegments(), 100, 200), 256, 64, 8192);
    // The count is the number of repeats after the first pass, so the segment is heard three
    // times.
    stream->SetLoopCount(2);
    mixer.PlayStream(stream);
    std::vector<int> out;
    for (int block = 0; block < 3; ++block) {  // blocks that cut through the loop
        const std::vector<int> part = MixInMixer(mixer, 256);
        out.insert(out.end(), part.begin(), part.end());
    }
    std::vector<int> want(768, 0);
    // 100 frames of lead-in, 3 x 100 of loop and 100 of tail make 500; the remaining 268 frames
    // stay silent.
    for (int f = 0; f < 500; ++f) want[size_t(f)] = (f < 100 ? 1 : f < 400 ? 2 : 3) * 256;
    EXPECT_EQ(out, want);
    EXPECT_FALSE(stream->IsLinked());
    EXPECT_EQ(stream->GetLoopCount(), 0);
}

TEST_F(WaveStreamTest, LoopPointsThatSpanNoSampleDisableTheLoop) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(ThreeSegments(), 150, 150), 256, 64, 8192);
    // Endless on purpose: if the empty loop were kept, the stream could never finish. The count is
    // dropped to 0 and the wave plays once.
    stream->SetLoopCount(-1);
    std::vector<int> out(300, 0);
    stream->DoMix(out.data(), 0, 300);
    EXPECT_EQ(stream->GetLoopCount(), 0);
    EXPECT_TRUE(stream->Isfinished());
}

TEST_F(WaveStreamTest, ALoopOverTheWholeWaveOutlivesABlockEndingAtItsBoundary) {
    std::vector<int8_t> samples(512);
    // Five is odd, so any 256 samples in a row all differ, and a restart one sample off changes
    // the whole block.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int8_t(i * 5 + 1);
    struct Case {
        const char* name;
        bool backwards;
        bool bidirectional;
        bool pretendSecond;  // the block after the boundary only advances
    };
    for (const Case& c :
         {Case{"forwards", false, false, false}, Case{"backwards", true, false, false},
          Case{"forwards, then pretending", false, false, true}, Case{"backwards, then pretending", true, false, true},
          Case{"bidirectional", false, true, false}}) {
        Mixer mixer;
        auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(samples, 0, 512, c.bidirectional), 256, 64, 8192);
        stream->SetLoopCount(-1);
        if (c.backwards) stream->SetReverseFromEnd();
        mixer.PlayStream(stream);
        // At the boundary the stream has no sample left in its direction, yet it must wrap and not
        // count as finished.
        const std::vector<int> first = MixInMixer(mixer, 512);  // the whole wave, ending on its boundary
        if (c.pretendSecond) {
            // Nothing is written here. The block mixed afterwards shows whether the skipped one
            // left the position where a mixed one would.
            mixer.PretendToMix(512);
        } else {
            // A bidirectional loop runs the other way in its second block, so that block is not
            // compared with the first.
            const std::vector<int> second = MixInMixer(mixer, 512);
            if (!c.bidirectional) {
                EXPECT_EQ(second, first) << c.name;
            }
        }
        EXPECT_TRUE(stream->IsLinked()) << c.name;
        if (!c.bidirectional) {
            EXPECT_EQ(MixInMixer(mixer, 512), first) << c.name;
        }
    }
}

TEST_F(WaveStreamTest, BidirectionalLoopMirrorsTheOvershootAtEachEnd) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(ThreeSegments(), 100, 200, true), 256, 64, 8192);
    stream->SetLoopCount(-1);
    std::vector<int> out(256, 0);
    stream->DoMix(out.data(), 0, 200);  // up to the loop end exactly
    EXPECT_EQ(stream->GetPositionFine(), 200 * 256);
    stream->DoMix(out.data(), 0, 1);
    EXPECT_EQ(stream->GetRate(), -256);
    // The overshoot is mirrored about the loop end, from 51200 to 51199, and the frame then steps
    // back by 256 to 50943.
    EXPECT_EQ(stream->GetPositionFine(), 2 * 200 * 256 - 1 - 200 * 256 - 256);
    // The loop start is about 99 frames away, which leaves about 51 frames forwards and a position
    // well inside the loop.
    stream->DoMix(out.data(), 0, 150);  // back past the loop start and forwards again
    EXPECT_GT(stream->GetRate(), 0);
    EXPECT_GE(stream->GetPositionFine(), 100 * 256);
    EXPECT_LT(stream->GetPositionFine(), 200 * 256);
}

TEST_F(WaveStreamTest, PretendingChangesTheStateExactlyAsMixing) {
    struct Case {
        const char* name;
        int loopStart, loopEnd, loopCount, rate;
        bool bidirectional;
    };
    const Case cases[] = {
        {"once", 0, 0, 0, 300, false},
        {"once backwards", 0, 0, 0, -300, false},
        {"counted", 100, 200, 3, 333, false},
        {"counted backwards", 100, 200, 3, -333, false},
        {"endless", 50, 250, -1, 700, false},
        {"endless backwards", 50, 250, -1, -700, false},
        {"bidirectional counted", 100, 200, 5, 400, true},
        {"bidirectional counted backwards", 100, 200, 5, -400, true},
        {"bidirectional endless", 120, 180, -1, 999, true},
    };
    // After k blocks pretended the next mixed block sounds as it does after
    // k blocks mixed (a wrap at a block's end may fall on either side of it).
    for (const Case& c : cases) {
        auto wave = MakeWave(ThreeSegments(), c.loopStart, c.loopEnd, c.bidirectional);
        // Called once per mixer, so that the two streams begin in the same state and share nothing
        // but the wave.
        auto make = [&](Mixer& mixer) {
            auto stream = WaveStream::NewRateRawFineVolPan(wave, c.rate, 64, 8192);
            // Backwards cases begin at the far end, so they have the whole wave ahead of them.
            if (c.rate < 0) stream->SetReverseFromEnd();
            stream->SetLoopCount(c.loopCount);
            mixer.PlayStream(stream);
            return stream;
        };
        bool ended = false;
        // Each pass starts from new streams and lengthens the run by one block. A counted loop is
        // followed until its stream has ended; an endless one is followed for up to 39 blocks
        // before the compared one.
        for (int blocks = 0; blocks < 40 && !ended; ++blocks) {
            Mixer mixed;
            Mixer pretended;
            auto a = make(mixed);
            auto b = make(pretended);
            for (int block = 0; block < blocks; ++block) {
                // 97 does not divide the 100-sample segments, so block edges keep falling at
                // different places in the loop.
                std::vector<int> out(97, 0);
                mixed.DoMix(out.data(), 0, 97);
                pretended.PretendToMix(97);
            }
            ASSERT_EQ(a->IsLinked(), b->IsLinked()) << c.name << " after " << blocks;
            std::vector<int> fromMixed(97, 0);
            std::vector<int> fromPretended(97, 0);
            mixed.DoMix(fromMixed.data(), 0, 97);
            pretended.DoMix(fromPretended.data(), 0, 97);
            // What is heard is compared, not the stored position, as two different positions can
            // stand for the same point around a wrap.
            ASSERT_EQ(fromMixed, fromPretended) << c.name << " after " << blocks;
            ASSERT_EQ(a->IsLinked(), b->IsLinked()) << c.name << " after " << blocks;
            ended = !a->IsLinked();
        }
        EXPECT_EQ(ended, c.loopCount >= 0) << c.name << ": only endless loops keep playing";
    }
}

TEST_F(WaveStreamTest, RampTakesNoMoreFramesThanTheLargestGainChange) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(std::vector<int8_t>(1000, 1)), 256, 16384, 8192);
    // 100 frames are asked for, but the gain changes by only 30, so the ramp is cut to 30 frames
    // of one unit each.
    stream->RampVolPanFine(100, 16414, 8192);
    EXPECT_TRUE(stream->Isramping());
    std::vector<int> out(64, 0);
    stream->DoMix(out.data(), 0, 29);
    EXPECT_TRUE(stream->Isramping());
    EXPECT_EQ(stream->GetCurrentVolume(), 16384 + 29);
    stream->DoMix(out.data(), 29, 1);
    EXPECT_FALSE(stream->Isramping());
    EXPECT_EQ(stream->GetCurrentVolume(), 16414);
    EXPECT_EQ(out[0], 16384 * 4);
    // A frame is mixed with the gain from before its own step: the thirtieth frame still uses
    // 16413, and 16414 is reached after it.
    EXPECT_EQ(out[29], (16384 + 29) * 4);
    // The same gains again start no ramp.
    stream->RampVolPanFine(100, 16414, 8192);
    EXPECT_FALSE(stream->Isramping());
}

TEST_F(WaveStreamTest, RampOutFadesToSilenceAndLeavesTheMixer) {
    Mixer mixer;
    // 2000 samples outlast the 256 frames mixed below, so it is the ramp and not the end of the
    // wave that removes the stream. At a gain of 100 the requested 500 frames shrink to 100.
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(std::vector<int8_t>(2000, 1)), 256, 100, 8192);
    stream->SetLoopCount(-1);
    mixer.PlayStream(stream);
    stream->RampOut(500);
    // The target volume drops at once; the current volume gets there only as frames are mixed.
    EXPECT_EQ(stream->GetVolume(), 0);
    EXPECT_EQ(stream->GetVolumeFine(), 0);
    const std::vector<int> out = MixInMixer(mixer, 256);
    EXPECT_EQ(out[0], 100 * 4);
    EXPECT_EQ(out[99], 1 * 4);
    EXPECT_EQ(out[100], 0);
    EXPECT_FALSE(stream->IsLinked());
    EXPECT_EQ(stream->GetCurrentVolume(), 0);
}

TEST_F(WaveStreamTest, OnlyTheLatestQueuedVolumeIsApplied) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(std::vector<int8_t>(100, 1)), 256, 64, 8192);
    stream->QueueVolume(10);
    stream->QueueVolume(20);
    std::vector<int> out(4, 0);
    stream->DoMix(out.data(), 0, 1);
    EXPECT_EQ(stream->GetVolume(), 20);
    // The queued 20 becomes a gain of 1280 for the very first frame, with no ramp towards it.
    EXPECT_EQ(out[0], (20 << 6) * 4);
}

TEST_F(WaveStreamTest, PositionsAreHeldInsideTheWave) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(std::vector<int8_t>(10, 1)), 256, 64, 8192);
    stream->SetPosition(-5);
    // The range reaches just outside the samples at either end: -1 lies before the first one, and
    // 2560 lies past the last of ten.
    EXPECT_EQ(stream->GetPositionFine(), -1);
    stream->SetPosition(50);
    EXPECT_EQ(stream->GetPositionFine(), 10 * 256);
    stream->SetPositionFine(300);
    EXPECT_EQ(stream->GetPosition(), 1);
    stream->SetReverse(true);
    EXPECT_EQ(stream->GetRate(), -256);
    // The new rate is taken as a magnitude and keeps the direction set before, so 100 becomes
    // -100.
    stream->SetRateRaw(100);
    EXPECT_EQ(stream->GetRate(), -100);
}

TEST_F(WaveStreamTest, LoopPointsPastTheSamplesPlayNoLoop) {
    auto stream = WaveStream::NewRateRawFineVolPan(MakeWave(std::vector<int8_t>(10, 1), 5, 4000), 256, 64, 8192);
    // The loop end of 4000 lies far beyond the ten samples. Looping there would read past them, so
    // the stream plays through once and stops.
    stream->SetLoopCount(-1);
    std::vector<int> out(20, 0);
    stream->DoMix(out.data(), 0, 20);
    EXPECT_TRUE(stream->Isfinished());
    EXPECT_EQ(out[9], 256);
    EXPECT_EQ(out[10], 0);
}

// Each voice adds into the one buffer the mixer hands round; full-scale
// voices at unity gain add 127 x 65536 each. Sums that fit are exact; a sum
// past the int range stops at its end, in both channels and directions.
TEST_F(WaveStreamTest, FullScaleVoicesSumExactlyUntilTheBufferSaturates) {
    struct Case {
        int8_t sample;
        int voices;
        bool stereo;
        int expected;
    };
    // 200 voices reach 1664614400, still inside the int range, while 300 would reach 2496921600
    // and have to stop at its end.
    const Case cases[] = {
        {127, 200, false, 200 * 127 * 65536},
        {-128, 200, false, 200 * -128 * 65536},
        {127, 300, false, INT_MAX},
        {-128, 300, false, INT_MIN},
        {127, 300, true, INT_MAX},
        {-128, 300, true, INT_MIN},
    };
    for (const Case& c : cases) {
        PCMPlayer::Init(22050, c.stereo);
        const shared_ptr<Wave> wave = MakeWave({c.sample, c.sample});
        std::vector<int> out(c.stereo ? 4 : 2, 0);
        for (int v = 0; v < c.voices; ++v) {
            auto stream = WaveStream::NewRateRawFineVolPan(wave, 256, 16384, 8192);
            // The buffer is not cleared between voices, so each stream adds to the sum left by
            // those before it.
            stream->DoMix(out.data(), 0, 2);
        }
        for (const int value : out) EXPECT_EQ(value, c.expected) << int(c.sample) << " x " << c.voices;
    }
}

}  // namespace
