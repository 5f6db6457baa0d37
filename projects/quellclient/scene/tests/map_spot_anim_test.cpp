// Map animations stepped tick by tick and the map-animation pass, and the
// order of an object stack.
#include "quellclient/scene/map_spot_anim.h"
#include "quellclient/scene/client_obj.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

namespace tvk::quellmark {
namespace {

// One AddDynamic call as received. The member order must match the braces in AddDynamic, where the
// height y comes after z.
struct Shown {
    int32_t level, x, z, y, size;
};

// The scene's dynamic objects of one frame.
class FrameObjects : public DynamicObjectSink {
public:
    // The model and the last three arguments are dropped, so these tests say nothing about them.
    void AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size, dash3d::ModelSource&, int32_t, int64_t,
                    bool) override {
        shown.push_back({level, x, z, y, size});
    }
    // Grows over all passes given the same sink and is never cleared, so an unchanged size proves
    // that a later pass drew nothing.
    std::vector<Shown> shown;
};

// Builds a sequence without an archive, with as many frames as delays.
std::shared_ptr<configdecoder::SeqType> Frames(std::vector<int32_t> delays) {
    auto seq = std::make_shared<configdecoder::SeqType>();
    seq->m_delays = Array<int32_t>(delays.begin(), delays.end());
    seq->m_frames = Array<int32_t>(delays.size());
    return seq;
}

TEST(MapSpotAnim, FrameDelaysAdvanceOnlyWhenExceeded) {
    struct Case {
        int32_t ticks;
        int32_t frame, ticksInFrame;
        bool finished;
    };
    // With delays of 4, tick 4 still belongs to frame 0. Tick 5 exceeds the delay and counts as
    // the first of frame 1, and tick 9 exceeds the second delay with no frame left.
    const Case cases[] = {{4, 0, 4, false}, {5, 1, 1, false}, {8, 1, 4, false}, {9, 1, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        MapSpotAnim anim(1, 0, 64, 64, 0, 0, 0, Frames({4, 4}));
        anim.DoAnim(c.ticks);
        EXPECT_EQ(anim.m_finished, c.finished);
        // The frame and tick columns of the finished row are not compared.
        if (!c.finished) {
            EXPECT_EQ(anim.m_frame, c.frame);
            EXPECT_EQ(anim.m_ticksInFrame, c.ticksInFrame);
        }
    }
}

TEST(MapSpotAnim, KeyFramedSequenceFinishesAtItsDuration) {
    auto seq = std::make_shared<configdecoder::SeqType>();
    seq->m_keyFrameSet = 0;
    seq->m_end = 10;
    MapSpotAnim anim(1, 0, 0, 0, 0, 0, 0, seq);
    // Here m_frame counts ticks instead of stepping through delays: 9 after nine ticks, and the
    // tenth reaches m_end.
    anim.DoAnim(9);
    EXPECT_FALSE(anim.m_finished);
    EXPECT_EQ(anim.m_frame, 9);
    anim.DoAnim(1);
    EXPECT_TRUE(anim.m_finished);
}

TEST(MapSpotAnim, WithoutASequenceItLeavesAtTheFirstFrameUnshown) {
    MapSpotAnim anim(1, 0, 0, 0, 0, 0, 0, nullptr);
    FrameObjects frame;
    // A true result tells the caller to remove the animation.
    EXPECT_TRUE(anim.DrawPass(0, 0, 1, frame));
    EXPECT_TRUE(frame.shown.empty());
}

TEST(MapSpotAnim, PassWaitsForTheStartShowsWhilePlayingAndDropsOtherLevels) {
    // The start cycle is the sum of the two arguments after the height: 100 + 5 = 105.
    MapSpotAnim anim(3, 1, 640, 1280, 200, 100, 5, Frames({2, 2}));
    EXPECT_EQ(anim.m_startCycle, 105);
    FrameObjects frame;
    EXPECT_FALSE(anim.DrawPass(1, 104, 1, frame));
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_FALSE(anim.DrawPass(1, 105, 1, frame));
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_EQ(frame.shown[0].x, 640);
    EXPECT_EQ(frame.shown[0].z, 1280);
    EXPECT_EQ(frame.shown[0].y, 200);
    EXPECT_EQ(frame.shown[0].size, MapSpotAnim::DYNAMIC_SIZE);
    // Played out: removed without being shown again.
    EXPECT_TRUE(anim.DrawPass(1, 106, 5, frame));
    // The five ticks of that pass alone exceed both delays of 2, so the sequence ends before
    // anything is added.
    EXPECT_EQ(frame.shown.size(), 1u);
    // Level 2 against a pass for level 1: dropped although its sequence has only just begun.
    MapSpotAnim elsewhere(3, 2, 0, 0, 0, 0, 0, Frames({2}));
    EXPECT_TRUE(elsewhere.DrawPass(1, 0, 1, frame));
}

TEST(MapSpotAnim, GetTempModelAsksForTheCurrentFrameOrUnanimatedOnceFinished) {
    std::vector<int32_t> asked;
    MapSpotAnim anim(1, 0, 0, 0, 0, 0, 0, Frames({1, 1}), [&](int32_t frame) {
        asked.push_back(frame);
        return shared_ptr<dash3d::ModelLit>();
    });
    // With delays of 1 the second tick moves on to frame 1, which is the first frame asked for.
    anim.DoAnim(2);
    anim.GetTempModel(0);
    anim.DoAnim(5);
    anim.GetTempModel(0);
    EXPECT_EQ(asked, (std::vector<int32_t> {1, -1}));
}

struct StackEntry {
    int32_t m_id;
    int32_t m_count;
};

TEST(ObjStackOrder, MostValuableLastAndEqualValuesKeepTheirOrder) {
    std::list<StackEntry> stack = {{1, 10}, {2, 1}, {3, 5}, {4, 2}, {5, 1000000}};
    // Costs: 1 -> 10 each (100), 2 -> 100 (100), 3 -> 1 (5), 4 -> 50 (100), 5 -> 1e4 (1e10, past 32 bits).
    auto cost = [](const StackEntry& e) {
        switch (e.m_id) {
            case 1: return 10;
            case 2: return 100;
            case 3: return 1;
            case 4: return 50;
            default: return 10000;
        }
    };
    SortObjStack(stack, cost);
    std::vector<int32_t> order;
    for (const StackEntry& e : stack) order.push_back(e.m_id);
    // Entry 3, worth 5, goes first. Entries 1, 2 and 4 tie at 100 and stay in insertion order,
    // which needs a stable sort.
    EXPECT_EQ(order, (std::vector<int32_t> {3, 1, 2, 4, 5}));
}

}  // namespace
}  // namespace tvk::quellmark
