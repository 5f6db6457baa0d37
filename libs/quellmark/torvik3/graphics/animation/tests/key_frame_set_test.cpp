/*
 * Loads key-frame sets from encoded bytes and checks the curves, joint matrices and transparency
 * values that come out. Base and File encode records and wrap them in packets; StartLoad takes
 * both and queues the parsing and then the baking on the shared thread pool. A test that loads
 * therefore calls Pool first and WaitReady before it looks at any curve. Baked curves are kept per
 * joint or per label group, one slot for each component of the target. Several tests damage or
 * overfill the file to show which curves are dropped and that the set still becomes ready.
 */
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "hal/thread/thread_pool.h"

namespace tvk::quellmark::graphics::animation {
namespace {

using cachegen::AnimCurveRecord;
using cachegen::AnimKeyRecord;

// The pool is one per process: the first caller creates it with four threads and later tests reuse
// it.
ThreadPoolSingleton& Pool() {
    if (!ThreadPoolSingleton::Exists()) ThreadPoolSingleton::Create(4);
    return ThreadPoolSingleton::Instance();
}

// Row by row, with the translation in elements 12 to 14, as the joints expect it.
std::array<float, 16> Bind(float tx, float ty, float tz) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
}

// Transforms: 0 origin, 1 transparency of labels 4 and 7, 2 rotate.
shared_ptr<AnimBase> Base() {
    cachegen::AnimBaseRecord r;
    r.types = {0, 5, 2};
    r.labels = {{1}, {4, 7}, {2}};
    // Joint 0 is the root, 10 up; joint 1 is its child, 5 along x. Each has one bind pose, so 0 is
    // the only valid pose number.
    r.joints = {{-1, {Bind(0, 10, 0)}}, {0, {Bind(5, 0, 0)}}};
    const std::vector<uint8_t> bytes = cachegen::EncodeAnimBase(r);
    GamePacket p(bytes.data(), bytes.size());
    return make_shared<AnimBase>(7, p);
}

AnimCurveRecord Curve(uint8_t type, int index, uint8_t sub, float v0, float v1) {
    AnimCurveRecord c;
    c.type = type;
    c.index = index;
    c.subType = sub;
    // Frame 10 is a key, so a value read there is v1 whatever the tangents do in between; the
    // tests read baked values at that frame.
    c.keys = {AnimKeyRecord{0, v0, 1, 0, 1, v1 - v0}, AnimKeyRecord{10, v1, 1, v1 - v0, 1, 0}};
    return c;
}

shared_ptr<GamePacket> File(const std::vector<AnimCurveRecord>& curves, uint8_t bind = 0) {
    cachegen::KeyFrameRecord r;
    r.bind = bind;
    // The same id as the one Base gives its AnimBase.
    r.baseId = 7;
    r.start = 0;
    r.end = 10;
    r.curves = curves;
    const std::vector<uint8_t> bytes = cachegen::EncodeKeyFrameFile(r);
    shared_ptr<GamePacket> p = make_shared<GamePacket>(bytes.data(), bytes.size());
    p->SetPos(3);  // after the version and the base id
    return p;
}

// The status is compared by address with the shared READY object. Workers may still be filling the
// curve lists until then, so nothing is read from them earlier.
void WaitReady(QuellmarkAnimKeyFrameSet& set) {
    while (set.GetStatus() != &DataStatus::READY) std::this_thread::yield();
}

TEST(KeyFrameSet, BaseAndSkeletonDecode) {
    const shared_ptr<AnimBase> base = Base();
    EXPECT_EQ(base->GetNumT(), 3);
    EXPECT_EQ(base->GetLabels(1), (std::vector<int>{4, 7}));
    ASSERT_TRUE(base->GetSkeleton());
    EXPECT_EQ(base->GetSkeleton()->GetNumOfJoints(), 2u);
    EXPECT_EQ(base->GetSkeleton()->GetJoint(1)->GetParent(), base->GetSkeleton()->GetJoint(0));
    // An index past the last joint answers null.
    EXPECT_FALSE(base->GetSkeleton()->GetJoint(2));
}

TEST(KeyFrameSet, NotLoadedUntilParsingAndBakingEndThenReadyForGood) {
    ThreadPoolSingleton& pool = Pool();
    std::atomic<bool> release{false};
    // Occupies every worker, so the queued parsing cannot start and the NOTLOADED check below does
    // not depend on timing.
    std::vector<std::future<void>> blockers =
        pool.RunOnceOnAllThreadsAsync("block", [&release] { while (!release) std::this_thread::yield(); });
    QuellmarkAnimKeyFrameSet set(3);
    ASSERT_TRUE(set.StartLoad(Base(), File({Curve(1, 1, 2, 0, 1)}), 1));
    EXPECT_EQ(set.GetStatus(), &DataStatus::NOTLOADED);
    // Has to come before the waits: the blockers return only once this is set.
    release = true;
    for (auto& b : blockers) b.wait();
    WaitReady(set);
    EXPECT_EQ(set.GetStatus(), &DataStatus::READY);
    // The only curve turns a joint, so there is no transparency to animate.
    EXPECT_FALSE(set.GetTransAnim());
    EXPECT_EQ(set.GetDuration(), 10);
}

TEST(KeyFrameSet, NoCurvesIsReadyAfterParsingAndJointsTakeTheirBindDefaults) {
    Pool();
    const shared_ptr<AnimBase> base = Base();
    QuellmarkAnimKeyFrameSet set(4);
    ASSERT_TRUE(set.StartLoad(base, File({}), 1));
    WaitReady(set);
    QuellmarkJoint& root = *base->GetSkeleton()->GetJoint(0);
    QuellmarkJoint& child = *base->GetSkeleton()->GetJoint(1);
    // With no curves, each local is rebuilt from the defaults of the bind pose. The world then
    // equals the world bind, and skinning comes out as the identity.
    set.SetJointLocal(5, root, 0);
    set.SetJointLocal(5, child, 1);
    const auto& s = child.GetSkinningMatrix(set.GetBind());
    // In a flat 4 x 4 matrix the diagonal is at 0, 5, 10 and 15, the multiples of 5.
    for (unsigned i = 0; i < 16; ++i) EXPECT_NEAR(s(i), (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
}

TEST(KeyFrameSet, TenCurvesBakeOverFourWorkGroups) {
    ThreadPool four(4, "kfs");
    // Ten items over four groups leave a remainder of 2, which goes to the first two groups: sizes
    // 3, 3, 2, 2. The end of a range is exclusive. A separate pool keeps this independent of the
    // shared one.
    const auto groups = four.InitialiseWorkGroups(10, 0);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], std::make_pair(0u, 3u));
    EXPECT_EQ(groups[2], std::make_pair(6u, 8u));
    EXPECT_EQ(groups[3], std::make_pair(8u, 10u));

    Pool();
    std::vector<AnimCurveRecord> curves;
    // Sub-types 1 to 9 are each used once, alternating between the two joints, so no curve lands
    // on another's slot and all nine must survive.
    for (int k = 0; k < 9; ++k) curves.push_back(Curve(1, k % 2, uint8_t(1 + k), float(k), float(k + 10)));
    curves.push_back(Curve(4, 1, 16, 0, 200));  // alpha of the transparency transform
    QuellmarkAnimKeyFrameSet set(5);
    ASSERT_TRUE(set.StartLoad(Base(), File(curves), 1));
    WaitReady(set);
    EXPECT_TRUE(set.GetTransAnim());
    EXPECT_EQ(set.GetSkippedCurveCount(), 0);
    int baked = 0;
    for (const auto& list : set.GetJointCurves())
        for (const auto& c : list) baked += c ? 1 : 0;
    EXPECT_EQ(baked, 9);
    std::vector<std::pair<int, float>> seen;
    set.AnimateKeyFramedTransparency(10, [&seen](int label, float v) { seen.push_back({label, v}); });
    // One alpha curve drives the whole transform, so the callback gets the same value for both of
    // its labels, 4 and 7.
    EXPECT_EQ(seen, (std::vector<std::pair<int, float>>{{4, 200.0f}, {7, 200.0f}}));
}

TEST(KeyFrameSet, ACurveCountTheFileCannotHoldRefusesEveryCurve) {
    Pool();
    struct Case {
        uint16_t count;
        int baked;
    };
    // Two curves in the file: a count of 2 reads both; 65535 curves of 9
    // bytes at least cannot fit the bytes present, and none is taken.
    const Case cases[] = {{2, 2}, {65535, 0}};
    for (const Case& c : cases) {
        shared_ptr<GamePacket> file = File({Curve(1, 0, 1, 0, 1), Curve(1, 1, 2, 0, 1)});
        // The five bytes are two of start, two of end and one of bind. The count is patched in the
        // encoded file because the encoder writes the true one.
        uint8_t* count = file->GetDataPtr() + 3 + 5;  // after the version, base, start, end and bind
        count[0] = uint8_t(c.count >> 8);
        count[1] = uint8_t(c.count);
        QuellmarkAnimKeyFrameSet set(6);
        ASSERT_TRUE(set.StartLoad(Base(), file, 1));
        // A refused count still ends the load, so the set becomes ready with empty slots.
        WaitReady(set);
        int baked = 0;
        for (const auto& list : set.GetJointCurves())
            for (const auto& curve : list) baked += curve ? 1 : 0;
        EXPECT_EQ(baked, c.baked) << c.count;
    }
}

TEST(KeyFrameSet, TargetIndexInBothSmartFormsAndBadTargetsSkipped) {
    Pool();
    AnimCurveRecord wide = Curve(1, 1, 5, 0, 20);  // translateY of joint 1, index written C0 01
    wide.wideIndex = true;
    AnimCurveRecord narrow = Curve(1, 0, 2, 0, 1.5f);  // rotateY of joint 0, index one byte
    std::vector<AnimCurveRecord> curves = {wide, narrow,
                                           Curve(1, 5, 1, 0, 1),     // no joint 5
                                           Curve(5, 9, 1, 0, 1),     // no transform 9
                                           Curve(1, 0, 20, 0, 1),    // no such sub-type
                                           Curve(9, 0, 1, 0, 1),     // no such type
                                           Curve(4, 1, 3, 0, 1)};    // slot 2 of a one-slot target
    curves.push_back(Curve(1, 0, 3, 0, 1));
    // Together with the five bad targets above this makes the six skipped curves expected below;
    // the two good ones are unaffected.
    curves.back().keys.clear();  // no keys
    QuellmarkAnimKeyFrameSet set(6);
    ASSERT_TRUE(set.StartLoad(Base(), File(curves), 1));
    WaitReady(set);
    EXPECT_EQ(set.GetSkippedCurveCount(), 6);
    EXPECT_FALSE(set.GetTransAnim());
    ASSERT_EQ(set.GetJointCurves()[1].size(), 9u);
    // Slots count from 0 and sub-types from 1, so translateY, sub-type 5, is in slot 4.
    EXPECT_NEAR(set.GetJointCurves()[1][4]->GetValue(10), 20.0f, 1e-4f);

    // Joint 0 rotates about y only: x and z keep their defaults (0), and
    // its default translation (0, 10, 0) stays.
    QuellmarkJoint joint = *set.GetBase()->GetSkeleton()->GetJoint(0);
    set.SetJointLocal(10, joint, 0);
    const auto& m = joint.GetLocal();
    // The curve's 1.5 at frame 10 is used directly as an angle in radians.
    EXPECT_NEAR(m[0].x, std::cos(1.5f), 1e-5f);
    EXPECT_NEAR(m[0].z, -std::sin(1.5f), 1e-5f);
    EXPECT_NEAR(m[1].y, 1.0f, 1e-5f);
    EXPECT_EQ(m[3].y, 10.0f);
}

TEST(KeyFrameSet, ALaterCurveForASlotReplacesTheEarlierOneWhateverWorkerBakesIt) {
    Pool();
    // The first and the last curve aim at the same slot (rotateY of joint 0)
    // and fall into different work groups of the four workers; the later one
    // in the file is the one kept, every time.
    std::vector<AnimCurveRecord> curves = {Curve(1, 0, 2, 0, 1)};
    for (int k = 0; k < 6; ++k) curves.push_back(Curve(1, 1, uint8_t(1 + k), 0, float(k)));
    // Eight curves make four groups of two, so this one is in the last group and its rival in the
    // first. Either may finish baking first.
    curves.push_back(Curve(1, 0, 2, 0, 2));
    // Repeated because the order in which the workers finish varies from run to run.
    for (int round = 0; round < 20; ++round) {
        QuellmarkAnimKeyFrameSet set(10);
        ASSERT_TRUE(set.StartLoad(Base(), File(curves), 1));
        WaitReady(set);
        // The replaced curve does not count as skipped.
        EXPECT_EQ(set.GetSkippedCurveCount(), 0);
        ASSERT_EQ(set.GetJointCurves()[0].size(), 9u);
        ASSERT_TRUE(set.GetJointCurves()[0][1]);
        EXPECT_NEAR(set.GetJointCurves()[0][1]->GetValue(10), 2.0f, 1e-5f) << round;
    }
}

TEST(KeyFrameSet, CurvesSpanningMoreFramesThanTheBudgetRefuseTheFile) {
    Pool();
    struct Case {
        uint64_t budget;
        int baked;
    };
    // Two curves of frames 0 to 10 each, 22 frames in all, one of them the
    // alpha of the transparency transform.
    const Case cases[] = {{22, 2}, {21, 0}, {QuellmarkAnimKeyFrameSet::kDefaultFrameBudget, 2}};
    // Both end frames count, so each curve takes 11. A budget of 22 is just enough, while 21 drops
    // both curves and not only the one that goes over.
    for (const Case& c : cases) {
        QuellmarkAnimKeyFrameSet set(11);
        // Set before StartLoad, as the load is what applies it.
        set.SetFrameBudget(c.budget);
        ASSERT_TRUE(set.StartLoad(Base(), File({Curve(1, 0, 2, 0, 1), Curve(4, 1, 16, 0, 200)}), 1));
        WaitReady(set);
        int baked = 0;
        for (const auto* lists : {&set.GetJointCurves(), &set.GetLabelCurves()})
            for (const auto& list : *lists)
                for (const auto& curve : list) baked += curve ? 1 : 0;
        EXPECT_EQ(baked, c.baked) << c.budget;
        EXPECT_EQ(set.GetTransAnim(), c.baked > 0) << c.budget;
        // The list of slots per joint is there even when the file was refused, so callers can
        // still index it by joint.
        EXPECT_EQ(set.GetJointCurves().size(), 2u);
    }
}

TEST(KeyFrameSet, ABindPoseTheSkeletonLacksReadsAsTheFirst) {
    Pool();
    const shared_ptr<AnimBase> base = Base();
    QuellmarkAnimKeyFrameSet set(9);
    // Pose 255 is asked for where the skeleton has only pose 0. The joint must then take its
    // defaults from pose 0, hence the height of 10.
    ASSERT_TRUE(set.StartLoad(base, File({Curve(1, 0, 2, 0, 1)}, 255), 1));
    WaitReady(set);
    EXPECT_EQ(set.GetBind(), 0);
    QuellmarkJoint joint = *base->GetSkeleton()->GetJoint(0);
    set.SetJointLocal(10, joint, 0);
    EXPECT_EQ(joint.GetLocal()[3].y, 10.0f);
}

TEST(KeyFrameSet, BaseWithoutSkeletonIsRefused) {
    cachegen::AnimBaseRecord r;
    r.types = {1};
    r.labels = {{0}};
    const std::vector<uint8_t> bytes = cachegen::EncodeAnimBase(r);
    GamePacket p(bytes.data(), bytes.size());
    QuellmarkAnimKeyFrameSet set(8);
    EXPECT_FALSE(set.StartLoad(make_shared<AnimBase>(1, p), File({}), 1));
    // A refused load leaves nothing pending, so the status alone cannot tell it from a finished
    // one; the result of StartLoad does.
    EXPECT_EQ(set.GetStatus(), &DataStatus::READY);  // nothing queued
}

}  // namespace
}  // namespace tvk::quellmark::graphics::animation
