// Key-frame sets: loading from the test world's store through the real
// provider, the record's entries, records that do not read, and evaluation
// into poses, label deltas and billboard transforms.
#include "graphics/marrow7/animation/anim_key_frame_set.h"

#include <gtest/gtest.h>

#include <thread>

#include "cachegen/anim_encoder.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/anim_key_frame_sample.h"
#include "graphics/marrow7/animation/tests/animation_store.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "hal/time/frame_time.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::AnimCurveRecord;
using cachegen::AnimKeyRecord;
using cachegen::KeyFrameRecord;

// Transforms: 0 ORIGIN {0}, 1 ROTATE {1}, 2 COLOUR {2}, 3 TRANSPARENCY {2, 3},
// 4 BILLBOARD_SCALE {4}, 5 BILLBOARD_TRANSLATE {4}, 6 BILLBOARD_ROTATE {4},
// 7 TRANSPARENCY {3}; two joints, the second rotated and moved.
std::vector<uint8_t> SkeletonBytes(uint16_t maxLabel = 4) {
    cachegen::SkeletonRecord r;
    r.types = {0, 2, 7, 5, 10, 8, 9, 5};
    r.labels = {{0}, {1}, {2}, {2, 3}, {4}, {4}, {4}, {3}};
    // With 0, each transform names label 0 alone, so a sample comes out with one label; any other
    // value keeps the labels listed above, whose highest is 4.
    if (maxLabel == 0) r.labels = {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}};
    // The second joint's bind is a turn of 0.5 radians about y with the offset (1, 2, 3) in its
    // last row. The bind pose test reads both back, so these numbers and its expectations must
    // change together.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    r.joints = {{-1, {cachegen::TranslatedBind(0, 0, 0)}},
                {0, {{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 1, 2, 3, 1}}}};
    r.originJoints = {1};
    return cachegen::EncodeSkeleton(r);
}

shared_ptr<AnimBase> Skeleton(uint16_t maxLabel = 4) {
    const std::vector<uint8_t> bytes = SkeletonBytes(maxLabel);
    Packet packet(bytes);
    return AnimBase::Pool::MakeShared(5u, packet);
}

// The index is a signed int so that a test can ask for -1. A joint index as large as 40 is sent
// with wideIndex set on the returned entry.
AnimCurveRecord Entry(uint8_t type, int index, uint8_t subType, std::vector<AnimKeyRecord> keys) {
    AnimCurveRecord c;
    c.type = type;
    c.index = index;
    c.subType = subType;
    c.keys = std::move(keys);
    return c;
}

// The value equals the time, so a curve made from these keys gives 5 at frame 5. Its two keys also
// tell it apart from the three-key entries used further down.
const std::vector<AnimKeyRecord> kRamp = {{0, 0, 1, 1, 1, 1}, {10, 10, 1, 1, 1, 1}};

// Base 5 is the id that Skeleton() gives and the id under which the store fixture files its
// skeleton. Start and end differ from the key times on purpose of the checks: the duration is 40 -
// 10 = 30, whatever the curves hold.
KeyFrameRecord Record(std::vector<AnimCurveRecord> curves) {
    KeyFrameRecord r;
    r.baseId = 5;
    r.start = 10;
    r.end = 40;
    r.curves = std::move(curves);
    return r;
}

// Hands encoded records straight to ParseRecord along with a skeleton that is already built, so no
// store or loading step takes part.
class AnimKeyFrameSetParseTest : public ::testing::Test {
protected:
    // A wrong result is only an EXPECT here and the set is returned all the same, so a test that
    // goes on to index the curves has to ASSERT IsLoaded first.
    shared_ptr<AnimKeyFrameSet> Parse(const KeyFrameRecord& record, bool expectOk = true,
                                      shared_ptr<AnimBase> base = Skeleton()) {
        shared_ptr<AnimKeyFrameSet> set = AnimKeyFrameSet::Pool::MakeShared(9u, m_provider, m_archive, m_archive);
        const std::vector<uint8_t> bytes = cachegen::EncodeKeyFrameFile(record);
        Packet packet(bytes);
        EXPECT_EQ(set->ParseRecord(packet, base), expectOk);
        return set;
    }

    // The sets are made with these members, which outlast every set a test body holds. One archive
    // stands for both the skeleton and the key-frame argument, since ParseRecord is given its
    // skeleton directly.
    CaskEmptyResourceProvider m_provider;
    CaskArchiveSettings m_archive{56, &Priority::HIGH, 0, false, &EncodeType::NONE, false,
                                  CaskDiskCacheFormat::CLIENT_COMPRESSED, ""};
};

// A sub-type picks the slot within its group. Joint and billboard entries use the sub-type less 1
// (2 gives slot 1, 7 gives slot 6), colour uses it less 10 (11 gives slot 1), and 16 is the single
// transparency slot.
TEST_F(AnimKeyFrameSetParseTest, EntriesLandUnderTheirJointsAndTransforms) {
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({Entry(1, 1, 2, kRamp), Entry(3, 2, 11, kRamp),
                                                     Entry(4, 3, 16, kRamp), Entry(2, 4, 7, kRamp)}));
    ASSERT_TRUE(set->IsLoaded());
    EXPECT_EQ(set->GetDuration(), 30);
    EXPECT_EQ(set->GetEnd(), 40.0f);
    // There is one group for each joint of the skeleton, even without an entry. A group stays
    // empty until an entry names its joint, and then gets all nine slots, of which only the named
    // ones have keys.
    ASSERT_EQ(set->GetJointCurves().size(), 2u);
    EXPECT_TRUE(set->GetJointCurves()[0].empty());
    ASSERT_EQ(set->GetJointCurves()[1].size(), 9u);
    EXPECT_EQ(set->GetJointCurves()[1][1].GetNumKeys(), 2);
    const AnimCurveGroups& transforms = set->GetTransformCurves();
    ASSERT_EQ(transforms.size(), 8u);
    // The group size follows the kind of transform: three channels for colour, one for
    // transparency and nine for a billboard.
    EXPECT_EQ(transforms[2].size(), 3u);
    EXPECT_EQ(transforms[2][1].GetNumKeys(), 2);
    EXPECT_EQ(transforms[3].size(), 1u);
    EXPECT_EQ(transforms[4].size(), 9u);
    EXPECT_EQ(transforms[4][6].GetNumKeys(), 2);
    EXPECT_TRUE(transforms[0].empty());
    EXPECT_TRUE(set->GetAnimatesColour() && set->GetAnimatesTransparency() && set->GetAnimatesBillboards());
}

// A well-formed record without entries is a valid set. It differs from a record of no bytes, which
// the store tests expect to fail.
TEST_F(AnimKeyFrameSetParseTest, NoCurvesLoadsEmpty) {
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({}));
    ASSERT_TRUE(set->IsLoaded());
    for (const auto& curves : set->GetTransformCurves()) EXPECT_TRUE(curves.empty());
    for (const auto& curves : set->GetJointCurves()) EXPECT_TRUE(curves.empty());
    EXPECT_FALSE(set->GetAnimatesColour() || set->GetAnimatesTransparency() || set->GetAnimatesBillboards());
}

TEST_F(AnimKeyFrameSetParseTest, ColourEntriesPastTheThreeChannelsAreReadAndDropped) {
    // Colour slots answer to sub-types 10 to 12, so these five lie on both sides of that range.
    for (uint8_t subType : {13, 14, 15, 4, 9}) {
        // Three keys against the two of kRamp: if the dropped entry's keys were left unread or
        // landed in the next entry, the count of 2 checked below would not come out.
        const std::vector<AnimKeyRecord> three = {{0, 1, 1, 0, 1, 0}, {1, 2, 1, 0, 1, 0}, {2, 3, 1, 0, 1, 0}};
        shared_ptr<AnimKeyFrameSet> set = Parse(Record({Entry(3, 2, subType, three), Entry(1, 0, 5, kRamp)}));
        ASSERT_TRUE(set->IsLoaded()) << int(subType);
        const std::vector<AnimCurve>& colour = set->GetTransformCurves()[2];
        // The group is still set up with its three curves and the colour flag is raised, although
        // no key was kept.
        ASSERT_EQ(colour.size(), 3u);
        for (const AnimCurve& c : colour) EXPECT_EQ(c.GetNumKeys(), 0) << int(subType);
        EXPECT_EQ(set->GetJointCurves()[0][4].GetNumKeys(), 2) << int(subType);  // the entry after it
        EXPECT_TRUE(set->GetAnimatesColour());
    }
}

TEST_F(AnimKeyFrameSetParseTest, AJointTheSkeletonLacksIsSkipped) {
    // The skeleton has joints 0 and 1 only. An unknown joint is passed over and the rest of the
    // record still loads, while an unknown transform makes the whole record fail, as the next test
    // shows.
    AnimCurveRecord unknown = Entry(1, 40, 1, kRamp);
    unknown.wideIndex = true;
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({unknown, Entry(1, 1, 3, kRamp)}));
    ASSERT_TRUE(set->IsLoaded());
    EXPECT_TRUE(set->GetJointCurves()[0].empty());  // not on joint 0
    EXPECT_EQ(set->GetJointCurves()[1][2].GetNumKeys(), 2);
    // Looking up joint 40 must not add it to the skeleton's map, as operator[] on a standard map
    // would do.
    EXPECT_EQ(set->GetBase()->GetJointMoveMap().count(40), 0u);
}

TEST_F(AnimKeyFrameSetParseTest, RecordsThatDoNotReadLeaveTheSetUnloaded) {
    KeyFrameRecord cut = Record({Entry(1, 0, 1, kRamp)});
    std::vector<uint8_t> cutBytes = cachegen::EncodeKeyFrameFile(cut);
    // Taking three bytes off the end leaves less data than the record's entry and keys need.
    cutBytes.resize(cutBytes.size() - 3);
    // Each case breaks one rule. Transparency accepts sub-type 16 and not 2, transform indices run
    // from 0 to 7, a slot may be filled once, and key times may not go back, as 10 followed by 4
    // does.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"target type 6", cachegen::EncodeKeyFrameFile(Record({Entry(6, 0, 1, kRamp)}))},
        {"sub-type 0", cachegen::EncodeKeyFrameFile(Record({Entry(1, 0, 0, kRamp)}))},
        {"transparency slot 2", cachegen::EncodeKeyFrameFile(Record({Entry(4, 3, 2, kRamp)}))},
        {"transform past the skeleton", cachegen::EncodeKeyFrameFile(Record({Entry(3, 8, 10, kRamp)}))},
        {"negative transform", cachegen::EncodeKeyFrameFile(Record({Entry(3, -1, 10, kRamp)}))},
        {"one slot twice", cachegen::EncodeKeyFrameFile(Record({Entry(1, 0, 1, kRamp), Entry(1, 0, 1, kRamp)}))},
        {"cut short", cutBytes},
        {"keys out of order", cachegen::EncodeKeyFrameFile(Record({Entry(3, 2, 10, {{10, 1, 1, 0, 1, 0}, {4, 2, 1, 0, 1, 0}})}))},
    };
    for (const auto& c : cases) {
        // Parse() encodes a record itself, so it cannot take the shortened bytes. A new set for
        // each case also keeps one failure from hiding the next.
        shared_ptr<AnimKeyFrameSet> set = AnimKeyFrameSet::Pool::MakeShared(9u, m_provider, m_archive, m_archive);
        Packet packet(c.bytes);
        EXPECT_FALSE(set->ParseRecord(packet, Skeleton())) << c.name;
        EXPECT_FALSE(set->IsLoaded()) << c.name;
        // The outer list itself is empty here, unlike a loaded set without curves, which keeps an
        // empty group for each transform.
        EXPECT_TRUE(set->GetTransformCurves().empty()) << c.name;
    }
}

TEST_F(AnimKeyFrameSetParseTest, JointsWithoutCurvesTakeTheirBindPose) {
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({Entry(1, 0, 2, kRamp)}));  // joint 0: rotation y only
    ASSERT_TRUE(set->IsLoaded());
    AnimCurveSegmentCacheGeneral cache;
    // The cache is laid out from the very curves it will serve, so it has to be allocated after
    // parsing and before the first evaluation.
    cache.AllocateCache(set->GetJointCurves());
    JointPose poses[2];
    set->GetJointPosesFromKeyFrameData(WrapArray<JointPose>(poses), 5.0f, cache);
    // Builds the pose from angles and an offset. Negating z of the offset and both z and w of the
    // quaternion mirrors the pose in z, so a bind offset of (1, 2, 3) is expected as (1, 2, -3).
    const auto expected = [](const math::Vector3T<float>& r, const math::Vector3T<float>& t) {
        JointPose p;
        math::QuaternionT<float> q;
        q.FromYawPitchRoll(r.y, r.x, r.z);
        p.m_rotation = {q.x, q.y, -q.z, -q.w};
        p.m_translation = {t.x, t.y, -t.z, 1};
        return p;
    };
    const Joint& second = set->GetBase()->GetBindPose(0)[1];
    // The angles are recovered from the bind matrix, hence the tolerance; 0.5 is the angle
    // SkeletonBytes put in.
    EXPECT_NEAR(second.GetLocalBindRotate().y, 0.5f, 1e-5f);
    const JointPose bind = expected(second.GetLocalBindRotate(), second.GetLocalBindTranslate());
    // Steps through x, y, z and w as four floats in a row, which relies on the vector storing them
    // in that order.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((&poses[1].m_rotation.x)[k], (&bind.m_rotation.x)[k], 1e-6f) << k;
    EXPECT_EQ(poses[1].m_translation, math::Vector4T<float>(1, 2, -3, 1));
    EXPECT_EQ(poses[1].m_scale, math::Vector4T<float>(1, 1, 1, 1));
    // Joint 0 takes its y rotation from the curve (5 at frame 5), the rest from its bind.
    const JointPose rotated = expected({0, 5, 0}, {0, 0, 0});
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((&poses[0].m_rotation.x)[k], (&rotated.m_rotation.x)[k], 1e-5f) << k;
    EXPECT_EQ(poses[0].m_translation, math::Vector4T<float>(0, 0, 0, 1));
}

TEST_F(AnimKeyFrameSetParseTest, LabelDeltasAndBillboardTransformsAddUp) {
    // Both keys have the same value, so the result does not depend on the frame sampled.
    const std::vector<AnimKeyRecord> flat = {{0, 0.25f, 1, 0, 1, 0}, {10, 0.25f, 1, 0, 1, 0}};
    const std::vector<AnimKeyRecord> scale = {{0, 3, 1, 0, 1, 0}, {10, 3, 1, 0, 1, 0}};
    // Transparency transform 3 has a curve, transform 7 (label 3 too) one without keys;
    // billboard scale 4 a curve on x only.
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({Entry(4, 3, 16, flat), Entry(4, 7, 16, {}), Entry(3, 2, 10, flat),
                                                     Entry(2, 4, 7, scale)}));
    ASSERT_TRUE(set->IsLoaded());
    AnimCurveSegmentCacheGeneral joints, labels;
    joints.AllocateCache(set->GetJointCurves());
    labels.AllocateCache(set->GetTransformCurves());
    AnimKeyFrameSample sample;
    EXPECT_TRUE(sample.GetPose().empty());
    sample.SampleKeyFrameSet(set.get(), 4.0f, joints, labels);
    ASSERT_TRUE(sample.HasSampleData());
    const Array<float> deltas = sample.GetLabelDeltas();
    // Four floats for each label from 0 to the highest one, 4, make 5 * 4 = 20: three colour
    // channels, then transparency.
    ASSERT_EQ(deltas.size(), 20u);
    EXPECT_EQ(deltas[2 * 4 + 0], 0.25f);  // colour red of label 2
    EXPECT_EQ(deltas[2 * 4 + 1], 0.0f);
    // Transform 3 lists labels 2 and 3, so its one curve reaches both.
    EXPECT_EQ(deltas[2 * 4 + 3], 0.25f);  // transparency of label 2
    // Contributions to a label are added, and a curve without keys adds 0 instead of replacing
    // what is there.
    EXPECT_EQ(deltas[3 * 4 + 3], 0.25f);  // label 3: 0.25 from transform 3, 0 from transform 7
    const Array<float> billboards = sample.GetBillboardTransforms();
    // Eight floats for each of the five labels; the scale sits at offsets 2 and 3.
    ASSERT_EQ(billboards.size(), 40u);
    EXPECT_EQ(billboards[4 * 8 + 2], 3.0f);  // scale x from its curve
    EXPECT_EQ(billboards[4 * 8 + 3], 1.0f);  // scale y: none, stays 1
    // Label 0 has no billboard transform at all, yet its scale starts at the neutral 1, because 0
    // would shrink it to nothing.
    EXPECT_EQ(billboards[0 * 8 + 2], 1.0f);
    EXPECT_EQ(sample.GetPose().size(), 2u);
    sample.Reset();
    EXPECT_TRUE(sample.GetPose().empty());
    EXPECT_TRUE(sample.GetLabelDeltas().empty());

    // The same sample is used again with a skeleton whose highest label is 0. Its arrays must take
    // the new sizes, 1 * 4 and 1 * 8, and not keep the 20 and 40 from before.
    shared_ptr<AnimKeyFrameSet> small = Parse(Record({}), true, Skeleton(0));
    AnimCurveSegmentCacheGeneral j2, l2;
    j2.AllocateCache(small->GetJointCurves());
    l2.AllocateCache(small->GetTransformCurves());
    sample.SampleKeyFrameSet(small.get(), 0.0f, j2, l2);
    EXPECT_EQ(sample.GetLabelDeltas().size(), 4u);
    EXPECT_EQ(sample.GetBillboardTransforms().size(), 8u);
}

TEST_F(AnimKeyFrameSetParseTest, RuntimeTransformsApplyTheCurvesAsOlderTransforms) {
    const std::vector<AnimKeyRecord> flat = {{0, 0.25f, 1, 0, 1, 0}, {10, 0.25f, 1, 0, 1, 0}};
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({Entry(4, 3, 16, flat), Entry(3, 2, 10, flat)}));
    ASSERT_TRUE(set->IsLoaded());
    AnimCurveSegmentCacheGeneral cache;
    cache.AllocateCache(set->GetTransformCurves());
    // Eight entries, as many as the skeleton has transforms. The false at 3 turns off the
    // transparency transform, while colour transform 2 applies in both rounds.
    const Array<bool> mask{true, true, true, false, true, true, true, true};
    for (const Array<bool>* m : {static_cast<const Array<bool>*>(nullptr), &mask}) {
        // A new target for each round, so that deltas from the unmasked round cannot carry over.
        // Sixteen label floats cover labels 0 to 3, and index 3 * 4 + 3 = 15 is the last of them.
        VertexTransformData out;
        out.SetMaxSize(2, 16, 40);
        set->GetRuntimeTransforms(out, cache.GetCacheArrays(), 3.0f, m, true);
        // This path divides colour by 255, whereas the sample in the test above gives the curve's
        // 0.25 as it is.
        EXPECT_FLOAT_EQ(out.GetLabelDeltas()[2 * 4 + 0], 0.25f / 255.0f);
        // Transparency from a key-frame set takes away 1 - v, unless masked out.
        EXPECT_FLOAT_EQ(out.GetLabelDeltas()[3 * 4 + 3], m == nullptr ? -0.75f : 0.0f);
    }
    // The same curves as an older frame: one transform a keyed list.
    const AnimationFrameMW5 frame(set->GetBase(), *set, cache.GetCacheArrays(), 3.0f);
    ASSERT_TRUE(frame.IsValid());
    // Only the two transforms with keys appear, out of eight. They come in transform order, 2
    // before 3, although the record lists 3 first.
    ASSERT_EQ(frame.GetTransformCount(), 2u);
    EXPECT_EQ(frame.GetTransform(0).m_transform, 2u);
    EXPECT_FLOAT_EQ(frame.GetTransform(0).m_value.x, 0.25f);
    EXPECT_EQ(frame.GetTransform(1).m_transform, 3u);
}

TEST_F(AnimKeyFrameSetParseTest, CurvesDrawAsRowsThroughTheDefaultCollector) {
    shared_ptr<AnimKeyFrameSet> set = Parse(Record({Entry(3, 2, 10, kRamp)}));
    // RenderCurveDebug is passed no collector, so this one has to be in place before the call for
    // its lines to be found here.
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    set->RenderCurveDebug(math::Matrix44T<float>::IDENTITY, 2, 1, 5.0f, 1.0f, 4.0f);
    // The marker, ten steps of the keyed curve and five strokes a key; the
    // two curves without keys draw nothing.
    const auto& lines = collector.GetLines();
    // The checks below depend on the drawing order: the marker comes first, then the steps of the
    // curve, then the strokes of its keys, 21 lines in all.
    ASSERT_EQ(lines.size(), 1u + 10u + 2u * 5u);
    EXPECT_EQ(lines[0].m_Data.m_Colour, 0xFFFFFFFFu);
    // The colour group has three curves, with or without keys, and each takes a row 9 high, so the
    // total is 27 and the marker runs from y = 87 down to -1593.
    const float total = 3.0f * 9.0f;  // one transform of rows 2 * 4 + 1 high
    EXPECT_EQ(lines[0].m_Start, math::Vector3T<float>(5 * 60 - 15, 60 + total, 0));
    EXPECT_EQ(lines[0].m_End, math::Vector3T<float>(5 * 60 - 15, -total * 60 + total, 0));
    EXPECT_EQ(lines[1].m_Data.m_Colour, 0xFFFF0000u);
    EXPECT_EQ(lines.back().m_Data.m_Colour, 0xFF888800u);  // the last key's out-tangent
}

class AnimKeyFrameSetStoreTest : public ::testing::Test {
protected:
    // Record 9 is complete, 10 has no curves, 11 has no bytes, and 13 names a skeleton that is not
    // stored. Number 12 is left out altogether. The records are added before the store starts.
    void SetUp() override {
        m_store.AddRecord(test::AnimationStore::kBases, 5, SkeletonBytes());
        m_store.AddRecord(test::AnimationStore::kKeyFrames, 9, cachegen::EncodeKeyFrameFile(Record({Entry(1, 1, 2, kRamp)})));
        m_store.AddRecord(test::AnimationStore::kKeyFrames, 10, cachegen::EncodeKeyFrameFile(Record({})));
        m_store.AddRecord(test::AnimationStore::kKeyFrames, 11, {});
        cachegen::KeyFrameRecord noSkeleton = Record({});
        noSkeleton.baseId = 77;  // not in the bases archive
        m_store.AddRecord(test::AnimationStore::kKeyFrames, 13, cachegen::EncodeKeyFrameFile(noSkeleton));
        m_store.Start();
    }
    // The skeleton archive comes before the key-frame archive. The other fixture passes one
    // archive for both, so only the tests of this fixture depend on that order.
    shared_ptr<AnimKeyFrameSet> Make(uint32_t id) {
        return AnimKeyFrameSet::Pool::MakeShared(id, m_store.Provider(), m_store.Bases(), m_store.KeyFrames());
    }

    test::AnimationStore m_store;
};

TEST_F(AnimKeyFrameSetStoreTest, LoadingResumesUntilRecordAndSkeletonAreHere) {
    shared_ptr<AnimKeyFrameSet> set = Make(9);
    // The first call can only ask for the data; the set stays unloaded, holding nothing, until the
    // store is pumped.
    EXPECT_FALSE(set->Load());
    EXPECT_FALSE(set->HoldsRecord());
    EXPECT_FALSE(set->IsLoaded());
    // Holding a record without being loaded is a passing state that is gone when the pump ends, so
    // it is noted inside the loop.
    bool heldWithoutSkeleton = false;
    ASSERT_TRUE(m_store.Pump([&] {
        const bool loaded = set->Load();
        heldWithoutSkeleton |= !loaded && set->HoldsRecord();
        return loaded;
    }));
    EXPECT_TRUE(heldWithoutSkeleton);  // the record waited for its skeleton
    EXPECT_FALSE(set->HoldsRecord());  // released once parsed
    EXPECT_EQ(set->GetJointCurves()[1][1].GetNumKeys(), 2);
    EXPECT_EQ(set->GetDuration(), 30);

    // Loaded: at once, and the attempt time stays.
    const int64_t attempt = set->GetLastLoadAttempt();
    // Lets the clock move on and starts a new frame, so that a second attempt would leave a
    // different time behind and the comparison below could notice it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    FrameTime::NewFrame();
    EXPECT_TRUE(set->Load());
    EXPECT_EQ(set->GetLastLoadAttempt(), attempt);

    // Every set builds a skeleton of its own.
    shared_ptr<AnimKeyFrameSet> other = Make(10);
    ASSERT_TRUE(m_store.Pump([&] { return other->Load(); }));
    EXPECT_NE(other->GetBase().get(), set->GetBase().get());
}

TEST_F(AnimKeyFrameSetStoreTest, AnEmptyRecordIsReportedAndNotReadAgain) {
    shared_ptr<AnimKeyFrameSet> set = Make(11);
    test::LogCapture log;
    // Waits on IsFailed, since Load does not return true for this set and could not end the loop.
    ASSERT_TRUE(m_store.Pump([&] {
        set->Load();
        return set->IsFailed();
    }));
    EXPECT_TRUE(log.Contains("AnimKeyFrameSet: No data received for set - groupID: 11"));
    // Failure is final: another Load returns false and leaves no record held.
    EXPECT_FALSE(set->Load());
    EXPECT_FALSE(set->IsLoaded());
    EXPECT_FALSE(set->HoldsRecord());
}

// What the store's index does not have never arrives: the set fails at once
// instead of waiting for ever.
TEST_F(AnimKeyFrameSetStoreTest, ASetOrSkeletonTheStoreHasNotFails) {
    // The two sets fail at different stages: 12 has no record of its own, while the record of 13
    // is there and only then leads to the missing skeleton 77.
    struct Case {
        uint32_t set;
        const char* logged;
    } const cases[] = {
        {12, "AnimKeyFrameSet: set 12 is not in the store and is dropped"},
        {13, "AnimKeyFrameSet: set 13 names skeleton 77, which is not in the store; dropped"},
    };
    for (const Case& c : cases) {
        shared_ptr<AnimKeyFrameSet> set = Make(c.set);
        test::LogCapture log;
        ASSERT_TRUE(m_store.Pump([&] {
            set->Load();
            return set->IsFailed();
        })) << c.set;
        EXPECT_TRUE(log.Contains(c.logged)) << c.set;
        EXPECT_FALSE(set->Load());
        // This matters most for set 13, whose record was found before the failure and must not be
        // kept.
        EXPECT_FALSE(set->HoldsRecord());
    }
}

}  // namespace
}  // namespace tvk::graphics
