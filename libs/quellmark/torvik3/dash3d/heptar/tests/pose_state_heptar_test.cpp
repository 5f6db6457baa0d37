#include "quellmark/torvik3/dash3d/heptar/pose_state_heptar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "anim_fixture.h"
#include "quellmark/torvik3/dash3d/heptar/operations.h"

namespace tvk::quellmark::dash3d {
namespace {

using ::tvk::graphics::GeometryBatch;
using ::tvk::graphics::LabelData;
using ::tvk::graphics::Model;
using Matrix = PoseStateHeptar::Matrix;
using Vec = math::Vector3T<float>;

// An engine model whose batch names bones and face labels 0..3, with label 1
// centred at (4, 0, 0) over two vertices.
shared_ptr<Model> LabelledModel() {
    shared_ptr<Model> m = make_shared<Model>();
    shared_ptr<GeometryBatch> b = make_shared<GeometryBatch>();
    for (uint16_t k = 0; k < 4; ++k) {
        b->GetBoneIDMap()[k] = uint16_t(k + 1);
        b->GetLabelIDMap()[k] = uint16_t(k + 1);
    }
    m->AddBatch(b);
    Array<LabelData> centres(2);
    centres[1].m_centre = {4, 0, 0};
    centres[1].m_vertexCount = 2;
    m->SetLabelCentres(centres);
    return m;
}

void ExpectNear(Vec a, Vec b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct Frames {
    std::unique_ptr<test::FrameStore> store;
    shared_ptr<AnimFrameSet> set;
};

// Frame 0: translate label 2 by (10, 20, 30). Frame 1: an origin over label 9
// (no centre) at (5, 3, 0), then a scale of label 0 by (256, 128, 64).
// Frame 2: transparency 4 of labels 1 and 3. Frame 3: an origin over label
// 1 at (1, 0, 0), then (the unflagged translation of label 0 being left out)
// a rotation of label 3 by (0, 64, 0).
Frames MakeFrames() {
    Frames f;
    f.store = test::StoreOf({
        {test::BaseBytes({1}, {{2}}), {0, {7}, {10, 20, 30}, {}}},
        {test::BaseBytes({0, 3}, {{9}, {0}}), {0, {3, 7}, {5, 3, 256, 128, 64}, {}}},
        {test::BaseBytes({5}, {{1, 3, 200}}), {0, {1}, {4}, {}}},
        {test::BaseBytes({0, 1, 2}, {{1}, {0}, {3}}), {0, {1, 0, 2}, {1, 64}, {}}},
    });
    f.set = test::LoadSet(*f.store);
    return f;
}

TEST(PoseStateHeptar, FrameAnimationGivesBoneMatricesAndLabelDeltas) {
    const Frames f = MakeFrames();
    ASSERT_TRUE(f.set);
    const ResolvedModel model(LabelledModel(), nullptr, math::Matrix44T<float>());

    const DashPoseStateHeptar move(f.set, 0, model);
    EXPECT_EQ(move.GetBonePositions().size(), 4u);
    ExpectNear(Vec(0, 0, 0) * move.GetBoneTransform(2), Vec(10, -20, 30));
    EXPECT_TRUE(move.GetBoneTransform(1) == Matrix());
    EXPECT_TRUE(move.GetBoneTransform(99) == Matrix());  // past the bones: identity
    EXPECT_TRUE(move.GetJointTransform(2) == Matrix());

    // The origin over no centre is exactly (5, -3, 0); the scale works about it.
    const DashPoseStateHeptar scale(f.set, 1, model);
    ExpectNear(Vec(6, -3, 0) * scale.GetBoneTransform(0), Vec(7, -3, 0));

    const DashPoseStateHeptar fade(f.set, 2, model);
    EXPECT_FLOAT_EQ(fade.GetLabelTransparencyDelta(1), -32.0f / 255.0f);
    EXPECT_FLOAT_EQ(fade.GetLabelTransparencyDelta(3), -32.0f / 255.0f);
    EXPECT_EQ(fade.GetLabelTransparencyDelta(2), 0.0f);
    EXPECT_EQ(fade.GetLabelTransparencyDelta(200), 0.0f);  // past the labels

    // An origin over label 1 is its centre, (4, 0, 0), plus (1, 0, 0); a
    // quarter turn about y moves (5, 0, 1) to (6, 0, 0).
    const DashPoseStateHeptar turn(f.set, 3, model);
    ExpectNear(Vec(5, 0, 1) * turn.GetBoneTransform(3), Vec(6, 0, 0));
}

TEST(PoseStateHeptar, EqualityFollowsKindFrameSetFrameAndModel) {
    const Frames f = MakeFrames();
    ASSERT_TRUE(f.set);
    const ResolvedModel model(LabelledModel(), nullptr, math::Matrix44T<float>());
    const ResolvedModel other(LabelledModel(), nullptr, math::Matrix44T<float>());
    const DashPoseStateHeptar a(f.set, 0, model), b(f.set, 0, model), c(f.set, 1, model), d(f.set, 0, other);
    const MaskedDashPoseStateHeptar masked(f.set, 0, model, Array<int>{}, true);
    const MaskedDashPoseStateHeptar masked2(f.set, 0, model, Array<int>{}, true);
    const MaskedDashPoseStateHeptar maskedOther(f.set, 0, model, Array<int>{0}, true);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == d);
    EXPECT_FALSE(a == masked);  // a plain and a masked state never compare equal
    EXPECT_FALSE(masked == a);
    EXPECT_TRUE(masked == masked2);
    EXPECT_FALSE(masked == maskedOther);
    // The operation compares set, frame and mask: another mask animates other transforms.
    EXPECT_TRUE(DashAnimateOperation(f.set, 0) == DashAnimateOperation(f.set, 0));
    EXPECT_TRUE(DashAnimateOperation(f.set, 0, Array<int>{1}, false) == DashAnimateOperation(f.set, 0, Array<int>{1}, false));
    EXPECT_FALSE(DashAnimateOperation(f.set, 0, Array<int>{1}, false) == DashAnimateOperation(f.set, 0));
    EXPECT_FALSE(DashAnimateOperation(f.set, 0, Array<int>{1}, false) == DashAnimateOperation(f.set, 0, Array<int>{2}, false));
    EXPECT_FALSE(DashAnimateOperation(f.set, 0, Array<int>{1}, false) == DashAnimateOperation(f.set, 0, Array<int>{1}, true));
    EXPECT_FALSE(DashAnimateOperation(f.set, 0) == DashAnimateOperation(f.set, 1));
}

TEST(PoseStateHeptar, MaskedStatesApplyOnlyTheChosenTransformsButAlwaysOrigins) {
    const Frames f = MakeFrames();
    ASSERT_TRUE(f.set);
    const ResolvedModel model(LabelledModel(), nullptr, math::Matrix44T<float>());
    // Frame 1 is (origin 0, scale 1). Transform 1 listed, invert true: both run.
    const MaskedDashPoseStateHeptar in(f.set, 1, model, Array<int>{1}, true);
    ExpectNear(Vec(6, -3, 0) * in.GetBoneTransform(0), Vec(7, -3, 0));
    // Invert false: the scale is left out.
    const MaskedDashPoseStateHeptar out(f.set, 1, model, Array<int>{1}, false);
    EXPECT_TRUE(out.GetBoneTransform(0) == Matrix());
    // Listing only the origin with invert true still leaves the scale out, the origin in.
    const MaskedDashPoseStateHeptar originOnly(f.set, 1, model, Array<int>{0}, true);
    EXPECT_TRUE(originOnly.GetBoneTransform(0) == Matrix());
}

TEST(PoseStateHeptar, AnotherMaskNextFrameGivesItsOwnPose) {
    const Frames f = MakeFrames();
    ASSERT_TRUE(f.set);
    const shared_ptr<Model> model = LabelledModel();
    const auto frame = [&](bool invert) {
        OperationBuffer b;
        b.AddOperation(make_shared<SetModelOperation>(model));
        b.AddOperation(make_shared<DashAnimateOperation>(f.set, 1, Array<int>{1}, invert));
        return b;
    };
    const OperationBuffer prev = frame(true);
    ExpectNear(Vec(6, -3, 0) * prev.Resolve(nullptr).GetAnimationState()->GetBoneTransform(0), Vec(7, -3, 0));
    const OperationBuffer now = frame(false);
    EXPECT_TRUE(now.Resolve(&prev).GetAnimationState()->GetBoneTransform(0) == Matrix());
}

TEST(PoseStateHeptar, WrappingStatesComposeShiftAndFix) {
    Matrix t;
    t[3] = Vec(1, 2, 3);
    Matrix s;
    s[0] = Vec(2, 0, 0);
    const auto moved = make_shared<TransformedPoseStateHeptar>(t);
    const auto scaled = make_shared<TransformedPoseStateHeptar>(s);
    const ChainedPoseStateHeptar chain(moved, scaled);
    ExpectNear(Vec(1, 0, 0) * chain.GetBoneTransform(4), Vec(4, 2, 3));  // first moved, then scaled
    ExpectNear(Vec(1, 0, 0) * chain.GetJointTransform(4), Vec(4, 2, 3));
    EXPECT_TRUE(chain == ChainedPoseStateHeptar(moved, scaled));
    EXPECT_FALSE(chain == ChainedPoseStateHeptar(scaled, moved));

    const ShiftedLabelRangePoseStateHeptar shifted(moved, 10, 20, 0, 1, 5, 6);
    EXPECT_TRUE(shifted.GetBoneTransform(9) == Matrix());
    EXPECT_TRUE(shifted.GetBoneTransform(10) == t);
    EXPECT_TRUE(shifted.GetBoneTransform(20) == Matrix());
    EXPECT_TRUE(shifted.GetJointTransform(0) == t);
    // Label bounds are not compared.
    EXPECT_TRUE(shifted == ShiftedLabelRangePoseStateHeptar(moved, 10, 20, 0, 1, 7, 9));
    EXPECT_FALSE(shifted == ShiftedLabelRangePoseStateHeptar(moved, 11, 20, 0, 1, 5, 6));
    EXPECT_FALSE(TransformedPoseStateHeptar(t) == TransformedPoseStateHeptar(s));
    EXPECT_EQ(moved->GetLabelTransparencyDelta(3), 0.0f);
}

TEST(PoseStateHeptar, KeyFrameStatesAreFilledBeforeAnyQuery) {
    const shared_ptr<graphics::animation::AnimBase> base = test::TransparencyBaseWithOneJoint();
    // Joint 0 moves (7, 0, 3) in key-frame space; transform 0's label 0 gets 0.25 more opacity.
    const shared_ptr<QuellmarkAnimKeyFrameSet> set = test::ReadyKeyFrameSet(
        base, {test::FlatCurve(1, 0, 4, 7.0f), test::FlatCurve(1, 0, 6, 3.0f), test::FlatCurve(4, 0, 16, 0.25f)});
    ASSERT_TRUE(set);
    const auto state = make_shared<MayaPoseStateHeptar>(set, 5);
    // Filled when made: the joint positions exist before any joint query.
    ASSERT_EQ(state->GetJointPositions().size(), 1u);
    EXPECT_FLOAT_EQ(state->GetLabelTransparencyDelta(0), -0.25f);
    // The z mirror of the key-frame space: (7, 0, 3) becomes (7, 0, -3).
    ExpectNear(Vec(0, 0, 0) * state->GetJointPositions()[0], Vec(7, 0, -3));
    // Readers on two threads see the same answers and never fill the state.
    Matrix seen[2];
    std::thread reader([&] { seen[0] = state->GetJointTransform(0); });
    seen[1] = state->GetJointTransform(0);
    reader.join();
    EXPECT_TRUE(seen[0] == seen[1]);
    EXPECT_TRUE(state->GetJointTransform(5) == Matrix());
    EXPECT_TRUE(*state == MayaPoseStateHeptar(set, 5));
    EXPECT_FALSE(*state == MayaPoseStateHeptar(set, 6));
    EXPECT_TRUE(AnimateOperation(state) == AnimateOperation(make_shared<MayaPoseStateHeptar>(set, 5)));
}

TEST(PoseStateHeptar, AKeyFrameSetStillBakingGivesTheBindPose) {
    const shared_ptr<graphics::animation::AnimBase> base = test::TransparencyBaseWithOneJoint();
    ASSERT_TRUE(test::ReadyKeyFrameSet(base, {}));  // makes the pool
    ThreadPoolSingleton& pool = ThreadPoolSingleton::Instance();
    std::atomic<bool> release{false};
    std::vector<std::future<void>> blockers =
        pool.RunOnceOnAllThreadsAsync("block", [&release] { while (!release) std::this_thread::yield(); });
    cachegen::KeyFrameRecord k;
    k.baseId = 1;
    k.end = 10;
    k.curves = {test::FlatCurve(1, 0, 4, 7.0f), test::FlatCurve(4, 0, 16, 0.25f)};
    const cachegen::Bytes file = cachegen::EncodeKeyFrameFile(k);
    auto packet = make_shared<GamePacket>(file.data(), file.size());
    packet->SetPos(3);
    const auto set = make_shared<QuellmarkAnimKeyFrameSet>(4);
    ASSERT_TRUE(set->StartLoad(base, packet, 1));
    const MayaPoseStateHeptar early(set, 5);  // the parse job has not run
    release = true;
    for (auto& b : blockers) b.wait();
    while (set->GetStatus() != &DataStatus::READY) std::this_thread::yield();
    ASSERT_EQ(early.GetJointPositions().size(), 1u);
    EXPECT_TRUE(early.GetJointTransform(0) == Matrix());
    EXPECT_EQ(early.GetLabelTransparencyDelta(0), 0.0f);
    // A state made once the set is ready has the pose.
    ExpectNear(Vec(0, 0, 0) * MayaPoseStateHeptar(set, 5).GetJointTransform(0), Vec(7, 0, 0));
}

TEST(PoseStateHeptar, TheProviderHandsPosesToTheEngine) {
    Matrix t;
    t[3] = Vec(1, 2, 3);
    Matrix j;
    j[3] = Vec(0, 0, 9);
    const Frames f = MakeFrames();
    ASSERT_TRUE(f.set);
    const ResolvedModel model(LabelledModel(), nullptr, math::Matrix44T<float>());
    const auto fade = make_shared<DashPoseStateHeptar>(f.set, 2, model);
    const PoseStateProviderHeptar provider(fade);
    EXPECT_TRUE(provider.GetAnimatesTransparency());
    EXPECT_EQ(provider.GetAnimatedColourType(), ::tvk::graphics::AnimatedColourType::ALPHA);

    float out[12] = {};
    WrapArray<float> view(out);
    // Slot 5 lies beyond the three vectors and is skipped.
    ASSERT_TRUE(provider.GetLabelData(view, {{1, 0}, {2, 1}, {3, 5}}, ::tvk::graphics::AnimationLabelType::COLOUR_DELTA));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[k], -32.0f / 255.0f);
    for (int k = 4; k < 12; ++k) EXPECT_EQ(out[k], 0.0f);

    const PoseStateProviderHeptar chained(make_shared<ChainedPoseStateHeptar>(
        make_shared<TransformedPoseStateHeptar>(t), make_shared<TransformedPoseStateHeptar>(t)));
    Matrix mats[2];
    WrapArray<Matrix> mview(mats);
    ASSERT_TRUE(chained.GetBoneTransforms(mview, {{0, 1}, {1, 7}}, {}, math::Matrix44T<float>()));
    ExpectNear(Vec(0, 0, 0) * mats[1], Vec(2, 4, 6));
    EXPECT_TRUE(mats[0] == Matrix());
    Vec v(1, 1, 1);
    ASSERT_TRUE(chained.ApplyBoneTransforms(v, {}, {{3, 0}}, math::Matrix44T<float>()));
    ExpectNear(v, Vec(3, 5, 7));
}

TEST(PoseStateHeptarDeathTest, OnlyOneBoneOrJointForACpuVertex) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PoseStateProviderHeptar provider(make_shared<TransformedPoseStateHeptar>(Matrix()));
    Vec v(0, 0, 0);
    EXPECT_DEATH(provider.ApplyBoneTransforms(v, {{1, 0}, {2, 1}}, {{1, 0}, {2, 1}}, math::Matrix44T<float>()),
                 "Only a single bone or joint may be computed at a time for a CPU-side vertex.");
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
