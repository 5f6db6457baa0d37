/*
 * Checks how a Mixer keeps and mixes its child streams, using constant-valued streams that count
 * the frames they mix or skip. PlayStream changes the child list at once, while the queued calls
 * wait until the next DoMix or PretendToMix. New children go to the front, so lists read newest
 * first. Mixing adds the children into the caller's buffer and drops those that finish.
 */
#include "quellmark/torvik3/sound/mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "log_capture.h"
#include "test_streams.h"

namespace {

using namespace tvk::quellmark::sound;
using test::Children;
using test::ConstantStream;
using tvk::make_shared;
using tvk::shared_ptr;

TEST(Mixer, QueuedOperationsApplyInArrivalOrderNewestFirst) {
    Mixer mixer;
    auto a = make_shared<ConstantStream>(1);
    auto b = make_shared<ConstantStream>(2);
    auto c = make_shared<ConstantStream>(3);
    mixer.QueuePlayStream(a);
    mixer.QueuePlayStream(b);
    mixer.QueuePlayStream(c);
    mixer.QueueStopStream(a);
    EXPECT_TRUE(Children(mixer).empty());  // nothing happens before the worker mixes
    mixer.PretendToMix(10);
    // The plays build c, b, a from the front, and the stop, queued last, then takes a out.
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{c.get(), b.get()}));
    EXPECT_FALSE(a->IsLinked());
    EXPECT_EQ(mixer.GetStreamCountLastMix(), 2);
    // The queue is applied before the frames are advanced, so b already gets all 10.
    EXPECT_EQ(b->m_pretended, 10);
}

TEST(Mixer, MixAddsEveryChildIntoTheBuffer) {
    Mixer mixer;
    // Starts at 100 and not 0, so that overwriting the buffer would show.
    std::vector<int> buffer(8, 100);
    mixer.DoMix(buffer.data(), 0, 8);
    EXPECT_EQ(buffer, std::vector<int>(8, 100));  // no children: silence added
    EXPECT_EQ(mixer.GetStreamCountLastMix(), 0);

    auto a = make_shared<ConstantStream>(5);
    auto b = make_shared<ConstantStream>(7);
    auto quiet = make_shared<ConstantStream>(1000);
    quiet->m_wantMix = false;  // left out by the budget: only advances
    mixer.PlayStream(a);
    mixer.PlayStream(b);
    mixer.PlayStream(quiet);
    mixer.DoMix(buffer.data(), 2, 4);
    // Only the four samples from offset 2 change: 100 + 5 + 7 = 112. The quiet stream's 1000 is
    // absent, yet it still counts as a child below.
    EXPECT_EQ(buffer, (std::vector<int>{100, 100, 112, 112, 112, 112, 100, 100}));
    EXPECT_EQ(quiet->m_pretended, 4);
    EXPECT_EQ(quiet->m_mixed, 0);
    EXPECT_EQ(mixer.GetStreamCountLastMix(), 3);
}

TEST(Mixer, AChildThatFinishesLeavesAndTheRestStillMix) {
    Mixer mixer;
    auto last = make_shared<ConstantStream>(1);
    mixer.PlayStream(last);
    // Played last, so it is mixed first, and dropping it destroys it during the walk; the stream
    // behind it must still be reached. Both are heard for the four frames: 10 + 1 = 11.
    mixer.PlayStream(make_shared<ConstantStream>(10, 1, 4));  // the list holds its only reference
    std::vector<int> buffer(4, 0);
    mixer.DoMix(buffer.data(), 0, 4);
    EXPECT_EQ(buffer, std::vector<int>(4, 11));
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{last.get()}));
}

TEST(Mixer, PlayingALinkedStreamMovesItToTheFront) {
    Mixer mixer;
    Mixer other;
    auto a = make_shared<ConstantStream>(1);
    auto b = make_shared<ConstantStream>(2);
    mixer.PlayStream(a);
    mixer.PlayStream(b);
    mixer.PlayStream(a);
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{a.get(), b.get()}));
    // A static flag, shared by all mixers, that playing an already linked stream sets.
    EXPECT_TRUE(Mixer::m_repriAlreadyWarned);
    // Linking b into the second mixer's list takes it out of the first.
    other.PlayStream(b);  // a stream sits in one list only
    EXPECT_EQ(Children(mixer), (std::vector<PCMStream*>{a.get()}));
    EXPECT_EQ(Children(other), (std::vector<PCMStream*>{b.get()}));
}

TEST(Mixer, TooManyChildrenAreReported) {
    struct Case {
        int count;
        size_t warnings;
    };
    // The limit is inclusive: 500 children are accepted quietly and the 501st brings the warning.
    for (const Case& c : {Case{500, 0}, Case{501, 1}}) {
        Mixer mixer;
        std::vector<shared_ptr<ConstantStream>> streams;
        for (int i = 0; i < c.count; ++i) {
            streams.push_back(make_shared<ConstantStream>(0));
            mixer.PlayStream(streams.back());
        }
        tvk::test::LogCapture log;
        std::vector<int> buffer(1, 0);
        mixer.DoMix(buffer.data(), 0, 1);
        mixer.DoMix(buffer.data(), 0, 1);  // within the second: not again
        EXPECT_EQ(log.Count("if this is growing uncontrollably, you are leaking streams!"), c.warnings) << c.count;
        EXPECT_EQ(mixer.GetStreamCountLastMix(), c.count);
    }
}

TEST(Mixer, SubstreamWalkVisitsEveryChild) {
    Mixer mixer;
    EXPECT_FALSE(mixer.SubstreamStart());
    auto a = make_shared<ConstantStream>(1);
    auto b = make_shared<ConstantStream>(2);
    mixer.PlayStream(a);
    mixer.PlayStream(b);
    // The mixer itself holds the position of the walk: SubstreamStart resets it to the front,
    // SubstreamNext moves on, and null marks the end.
    EXPECT_EQ(mixer.SubstreamStart().get(), b.get());
    EXPECT_EQ(mixer.SubstreamNext().get(), a.get());
    EXPECT_FALSE(mixer.SubstreamNext());
}

}  // namespace
