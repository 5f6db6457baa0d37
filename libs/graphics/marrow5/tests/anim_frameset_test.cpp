// Frame sets fetched from the test world's store through the real provider:
// frames by file id, shared skeletons, resumed loading, and groups that hold
// nothing.
#include "graphics/marrow5/anim_frameset.h"

#include <gtest/gtest.h>

#include "cachegen/anim_encoder.h"
#include "graphics/marrow7/animation/tests/animation_store.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// Both transforms get the same type, so that a test can tell from either which skeleton it was
// given.
std::vector<uint8_t> Skeleton(uint8_t type) {
    cachegen::SkeletonRecord r;
    r.types = {type, type};
    r.labels = {{0}, {1}};
    return cachegen::EncodeSkeleton(r);
}

std::vector<uint8_t> Frame(uint16_t skeleton, int value) {
    cachegen::SkeletonFrameRecord r;
    r.skeletonId = skeleton;
    // Transform 0 is not animated and transform 1 has its x value, so the decoded frame has a
    // single slot, slot 0, holding transform 1.
    r.flags = {0, 0x01};
    r.values = {value};
    return cachegen::EncodeSkeletonFrame(r);
}

class AnimFramesetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_store.AddRecord(test::AnimationStore::kBases, 3, Skeleton(1));
        m_store.AddRecord(test::AnimationStore::kBases, 4, Skeleton(3));
        // File ids 1, 3 and 4 are left out. Files 0 and 2 name skeleton 3 and file 5 names
        // skeleton 4.
        m_store.AddGroup(test::AnimationStore::kFrames, 2, {{0, Frame(3, 1)}, {2, Frame(3, 2)}, {5, Frame(4, 3)}});
        // File 1 is part of the group but has no bytes, unlike the gaps in group 2.
        m_store.AddGroup(test::AnimationStore::kFrames, 3, {{0, Frame(3, 1)}, {1, {}}, {2, Frame(3, 2)}});
        m_store.AddRecord(test::AnimationStore::kFrames, 4, Frame(9, 1));  // a skeleton the store lacks
        m_store.Start();
    }
    shared_ptr<AnimFrameset> Make(uint32_t group) {
        return AnimFrameset::Pool::MakeShared(group, m_store.Provider(), m_store.Bases(), m_store.Frames());
    }
    bool LoadAll(AnimFrameset& set) {
        // Load is handed over as the condition because one call returns false while data is still
        // outstanding.
        return m_store.Pump([&] { return set.Load(); });
    }

    test::AnimationStore m_store;
};

TEST_F(AnimFramesetTest, FramesSitAtTheirFileIdsAndShareTheirSkeletons) {
    shared_ptr<AnimFrameset> set = Make(2);
    EXPECT_FALSE(set->Load());  // nothing is here yet
    EXPECT_FALSE(set->IsLoaded());
    ASSERT_TRUE(LoadAll(*set));
    const Array<shared_ptr<AnimationFrameMW5>>& frames = set->GetFrames();
    // Frames are indexed by file id, so the highest id, 5, gives six entries, with null in the
    // gaps.
    ASSERT_EQ(frames.size(), 6u);
    for (uint64_t empty : {1u, 3u, 4u}) EXPECT_EQ(frames[empty], nullptr) << empty;
    for (uint64_t id : {0u, 2u, 5u}) ASSERT_TRUE(frames[id] != nullptr && frames[id]->IsValid()) << id;
    // Compares pointers: two frames that name the same skeleton must hold one object, not equal
    // copies.
    EXPECT_EQ(frames[0]->GetBase().get(), frames[2]->GetBase().get());
    EXPECT_NE(frames[0]->GetBase().get(), frames[5]->GetBase().get());
    EXPECT_EQ(frames[5]->GetBase()->GetTransformType(1), AnimTransform::SCALE);
    // Slot 0 is transform 1 here, the one animated transform, and a TRANSLATE keeps its x as
    // stored.
    EXPECT_EQ(frames[2]->GetTransform(0).m_value.x, 2.0f);
    EXPECT_TRUE(set->Load());  // complete: at once
}

TEST_F(AnimFramesetTest, AnEmptyFrameFileIsReportedAndLeftNull) {
    shared_ptr<AnimFrameset> set = Make(3);
    test::LogCapture log;
    // An empty file must not keep the set from completing; it costs that frame alone, and its
    // neighbours still load.
    ASSERT_TRUE(LoadAll(*set));
    EXPECT_TRUE(log.Contains("AnimFrameset: No data received for frame, group: 3 frame: 1"));
    const Array<shared_ptr<AnimationFrameMW5>>& frames = set->GetFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], nullptr);
    EXPECT_TRUE(frames[0] != nullptr && frames[2] != nullptr);
}

TEST_F(AnimFramesetTest, AnUnknownGroupCompletesWithoutFrames) {
    shared_ptr<AnimFrameset> set = Make(77);
    test::LogCapture log;
    ASSERT_TRUE(LoadAll(*set));
    EXPECT_TRUE(log.Contains("AnimFrameset: Unable to find frame files for group: 77"));
    // An unknown group leaves one null entry rather than an empty array, so code that walks the
    // frames has to test for null.
    ASSERT_EQ(set->GetFrames().size(), 1u);
    EXPECT_EQ(set->GetFrames()[0], nullptr);
}

TEST_F(AnimFramesetTest, AMissingSkeletonCompletesTheSetWithoutItsFrames) {
    shared_ptr<AnimFrameset> set = Make(4);
    test::LogCapture log;
    // The skeleton is missing from the store: the set completes, its frame
    // empty, instead of asking on for ever.
    ASSERT_TRUE(LoadAll(*set));
    EXPECT_TRUE(set->IsLoaded());
    // File 0 does exist in the group, so its entry is there, but without a skeleton no frame can
    // be built.
    ASSERT_EQ(set->GetFrames().size(), 1u);
    EXPECT_EQ(set->GetFrames()[0], nullptr);
    EXPECT_TRUE(log.Contains("AnimFrameset: skeleton 9 of group 4 is missing"));
}

}  // namespace
}  // namespace tvk::graphics
