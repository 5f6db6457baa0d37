/*
 * Checks that a delayed stream stays silent for its delay and then puts its inner stream into its
 * own place in the mixer, at the exact frame and within the same block. The streams add constant
 * values, so a buffer shows who contributed to which frame, while the counters on the inner stream
 * tell mixed from pretended frames. Weak pointers show when the mixer has let go of a stream. The
 * mixer is driven directly, without a player or worker thread.
 */
#include "quellmark/torvik3/sound/delayed_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "test_streams.h"

namespace {

using namespace tvk::quellmark::sound;
using test::Children;
using test::ConstantStream;
using tvk::make_shared;
using tvk::shared_ptr;

// Mono blocks of 256 frames until the inner stream has produced a frame:
// returns the block number and the frame in it where it started.
struct Start {
    int block;
    int frame;
    bool operator==(const Start&) const = default;
};

// Mixes into a fresh buffer per block, so a nonzero frame can only come from the current one.
// Expects an inner value of 1 and returns {-1, -1} if maxBlocks pass in silence.
Start FirstInnerFrame(Mixer& mixer, int maxBlocks) {
    for (int block = 0; block < maxBlocks; ++block) {
        std::vector<int> buffer(PCMPlayer::BUF_SIZE, 0);
        mixer.DoMix(buffer.data(), 0, PCMPlayer::BUF_SIZE);
        for (int f = 0; f < PCMPlayer::BUF_SIZE; ++f) {
            if (buffer[f] != 0) {
                // Everything after the first frame is the inner stream's too.
                for (int g = f; g < PCMPlayer::BUF_SIZE; ++g) EXPECT_EQ(buffer[g], 1) << g;
                return {block, f};
            }
        }
    }
    return {-1, -1};
}

TEST(DelayedStream, InnerStreamStartsWhereTheDelayRunsOut) {
    // Has to precede the table below, whose first entry turns milliseconds into frames at this
    // rate.
    PCMPlayer::Init(22050, false);
    struct Case {
        const char* name;
        int delayFrames;
        Start start;
    };
    // A delay of d frames should start at block d / 256, frame d % 256: 2205 = 8 * 256 + 157.
    const Case cases[] = {
        {"100 ms at 22050 Hz",
         DelayedStream::ByMillis(make_shared<ConstantStream>(1), 100)->GetDelayRemaining(),
         {8, 157}},
        {"exactly one block", 256, {1, 0}},
        {"none", 0, {0, 0}},
        {"one frame", 1, {0, 1}},
        {"a block less one frame", 255, {0, 255}},
    };
    EXPECT_EQ(cases[0].delayFrames, 2205);
    // 200000 * 22050 is 4410000000, too large for 32 bits before the division by 1000, so this
    // catches a conversion done in int.
    EXPECT_EQ(DelayedStream::ByMillis(make_shared<ConstantStream>(1), 200000)->GetDelayRemaining(), 4410000);
    for (const Case& c : cases) {
        Mixer mixer;
        auto inner = make_shared<ConstantStream>(1);
        auto delayed = DelayedStream::BySamples(inner, c.delayFrames);
        mixer.PlayStream(delayed);
        EXPECT_EQ(FirstInnerFrame(mixer, 20), c.start) << c.name;
        // The inner stream gets just the rest of the block it starts in, such as 256 - 157 = 99
        // frames.
        EXPECT_EQ(inner->m_mixed, PCMPlayer::BUF_SIZE - c.start.frame) << c.name;
        // Once handed over the mixer holds the inner stream itself.
        EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{inner.get()})) << c.name;
        EXPECT_FALSE(delayed->IsLinked()) << c.name;
    }
}

TEST(DelayedStream, ADelayEqualToTheBlockHandsOverWithoutMixing) {
    Mixer mixer;
    auto inner = make_shared<ConstantStream>(1);
    mixer.PlayStream(DelayedStream::BySamples(inner, 256));
    std::vector<int> buffer(256, 0);
    mixer.DoMix(buffer.data(), 0, 256);
    EXPECT_EQ(buffer, std::vector<int>(256, 0));
    // The delay uses up the whole block, so the inner stream takes the place in the list with no
    // frames left for it to mix.
    EXPECT_EQ(inner->m_mixed, 0);
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{inner.get()}));
}

TEST(DelayedStream, HandOverKeepsThePlaceInTheList) {
    Mixer mixer;
    auto last = make_shared<ConstantStream>(10);
    auto inner = make_shared<ConstantStream>(1);
    auto first = make_shared<ConstantStream>(100);
    mixer.PlayStream(last);
    mixer.PlayStream(DelayedStream::BySamples(inner, 3));
    // New streams go to the front, so the mixer visits first, then the delayed stream, then last;
    // the hand-over happens in the middle of that walk.
    mixer.PlayStream(first);
    std::vector<int> buffer(8, 0);
    // Only frames 2 to 6 are mixed. The delay of 3 covers frames 2 to 4, where 100 + 10 sound
    // alone; the inner stream adds its 1 from frame 5.
    mixer.DoMix(buffer.data(), 2, 5);
    // The streams after the delayed one still mix in the same block.
    EXPECT_EQ(buffer, (std::vector<int>{0, 0, 110, 110, 110, 111, 111, 0}));
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{first.get(), inner.get(), last.get()}));
}

TEST(DelayedStream, PretendingAdvancesTheInnerStreamByTheSameFrames) {
    Mixer mixer;
    auto inner = make_shared<ConstantStream>(1);
    auto delayed = DelayedStream::BySamples(inner, 300);
    // Set by hand, as no player runs a pass here. The inner stream keeps its default of true, yet
    // must not mix in the hand-over block: the delayed stream's flag decides for it.
    delayed->m_wantMix = false;
    mixer.PlayStream(delayed);
    mixer.PretendToMix(256);
    // 300 - 256 = 44 frames are left, so the next block pretends 256 - 44 = 212 frames of the
    // inner stream.
    EXPECT_EQ(delayed->GetDelayRemaining(), 44);
    EXPECT_EQ(inner->m_pretended, 0);
    std::vector<int> buffer(256, 0);
    mixer.DoMix(buffer.data(), 0, 256);  // left out by the budget: pretends
    EXPECT_EQ(inner->m_pretended, 212);
    EXPECT_EQ(inner->m_mixed, 0);
    EXPECT_EQ(buffer, std::vector<int>(256, 0));
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{inner.get()}));
}

TEST(DelayedStream, StoppedBeforeItsDelayItGoesWithItsInnerStream) {
    Mixer mixer;
    auto sound = make_shared<PCMStreamable>();
    tvk::weak_ptr<PCMStream> innerAlive;
    tvk::weak_ptr<PCMStream> delayedAlive;
    {
        auto inner = make_shared<ConstantStream>(1);
        inner->m_sound = sound;
        auto delayed = DelayedStream::BySamples(inner, 1000);
        // The player's claimed-cost rule sees the wave behind the delay.
        EXPECT_EQ(delayed->m_sound.get(), sound.get());
        innerAlive = inner;
        delayedAlive = delayed;
        // The local pointers end with this scope, so afterwards the streams live only through the
        // mixer and, for the inner one, through the delayed stream.
        mixer.QueuePlayStream(delayed);
    }
    mixer.PretendToMix(256);
    EXPECT_FALSE(innerAlive.expired());
    // The pointer from lock() is a temporary that ends with the statement, so it cannot keep the
    // stream alive for the checks below. Only 256 of the 1000 frames have passed, so the inner
    // stream has not started.
    mixer.QueueStopStream(delayedAlive.lock());
    mixer.PretendToMix(256);
    EXPECT_TRUE(Children(mixer).empty());
    EXPECT_TRUE(delayedAlive.expired());
    EXPECT_TRUE(innerAlive.expired());
}

TEST(DelayedStream, AnInnerStreamThatFinishesInTheHandOverBlockLeaves) {
    Mixer mixer;
    auto inner = make_shared<ConstantStream>(1, 1, 10);
    tvk::weak_ptr<PCMStream> innerAlive = inner;
    // Moving inner away leaves the test with a weak pointer only, so innerAlive expires once the
    // mixer side drops the stream.
    mixer.PlayStream(DelayedStream::BySamples(std::move(inner), 100));
    std::vector<int> buffer(256, 0);
    mixer.DoMix(buffer.data(), 0, 256);
    EXPECT_EQ(buffer[99], 0);
    EXPECT_EQ(buffer[100], 1);
    // The inner stream still fills the block to its end, frames 100 to 255, before it leaves the
    // list.
    EXPECT_EQ(buffer[255], 1);
    EXPECT_TRUE(Children(mixer).empty());
    EXPECT_TRUE(innerAlive.expired());
}

}  // namespace
