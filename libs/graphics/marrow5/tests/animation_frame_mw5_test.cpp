// Older frame records from our own encoder against a skeleton of every
// transform kind, and the interpolation of one transform between frames.
#include "graphics/marrow5/animation_frame_mw5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cachegen/anim_encoder.h"
#include "log_capture.h"
#include "math/matrix/matrix33.h"

namespace tvk::graphics {
namespace {

using cachegen::SkeletonFrameRecord;

// Transforms: 0 ORIGIN, 1 TRANSLATE, 2 ROTATE, 3 SCALE, 4 COLOUR, 5 BILLBOARD_ROTATE, 6 TRANSLATE, 7 BILLBOARD_SCALE.
shared_ptr<AnimBase> Skeleton() {
    // The numbers are the stored type codes; a transform's position in the list is its id, which
    // the frame flags below follow.
    cachegen::SkeletonRecord r;
    r.types = {0, 1, 2, 3, 7, 9, 1, 10};
    r.labels = {{0}, {1}, {1}, {2}, {3}, {4}, {5}, {6}};
    const std::vector<uint8_t> bytes = cachegen::EncodeSkeleton(r);
    Packet packet(bytes);
    return AnimBase::Pool::MakeShared(3u, packet);
}

AnimationFrameMW5 Decode(const SkeletonFrameRecord& record) {
    const std::vector<uint8_t> bytes = cachegen::EncodeSkeletonFrame(record);
    Packet packet(bytes);
    // The packet and its bytes are gone once this returns, while the tests go on reading the frame
    // and its skeleton.
    return AnimationFrameMW5(Skeleton(), packet);
}

TEST(AnimationFrameMW5Test, AFrameWithoutFlagsHasNoTransforms) {
    SkeletonFrameRecord r;
    // Four flags for a skeleton of eight transforms are accepted: a record may stop early, and an
    // empty frame is still a valid one.
    r.flags = {0, 0, 0, 0};
    test::LogCapture log;
    const AnimationFrameMW5 frame = Decode(r);
    EXPECT_TRUE(frame.IsValid());
    EXPECT_EQ(frame.GetTransformCount(), 0u);
    EXPECT_FALSE(log.Contains("Unpack error"));
}

TEST(AnimationFrameMW5Test, ValuesFollowTheirTransformKinds) {
    SkeletonFrameRecord r;
    // One flag byte per transform: bits 1, 2 and 4 announce x, y and z, 8 sets NO_TWEEN_IN and 16
    // NO_TWEEN_OUT. The values follow in transform order, and only for announced axes, so 0x03 |
    // 0x08 takes two values.
    r.flags = {0x01, 0x03 | 0x08, 0, 0x01 | 0x10, 0x07, 0x01, 0, 0x02};
    r.values = {5,           // ORIGIN x
                3, 7,        // TRANSLATE x, y
                256,         // SCALE x
                10, 20, 30,  // COLOUR, version 1: one value an axis
                -100,        // BILLBOARD_ROTATE x
                64};         // BILLBOARD_SCALE y
    const AnimationFrameMW5 frame = Decode(r);
    ASSERT_TRUE(frame.IsValid());
    // Flags 2 and 6 are zero and take no slot, so eight flags give six. From there on slot and
    // transform id differ: slot 2 holds transform 3.
    ASSERT_EQ(frame.GetTransformCount(), 6u);
    const AnimationFrameMW5Transform& origin = frame.GetTransform(0);
    EXPECT_EQ(origin.m_transform, 0u);
    EXPECT_EQ(origin.m_value, math::Vector3T<float>(5, 0, 0));
    const AnimationFrameMW5Transform& translate = frame.GetTransform(1);
    EXPECT_EQ(translate.m_value, math::Vector3T<float>(3, -7, 0));  // y negated
    EXPECT_EQ(translate.m_tweenFlags, AnimationFrameMW5Transform::NO_TWEEN_IN);
    const AnimationFrameMW5Transform& scale = frame.GetTransform(2);
    EXPECT_EQ(scale.m_transform, 3u);
    EXPECT_EQ(scale.m_value, math::Vector3T<float>(2, 1, 1));  // absent axes 128, all over 128
    EXPECT_EQ(scale.m_tweenFlags, AnimationFrameMW5Transform::NO_TWEEN_OUT);
    EXPECT_EQ(frame.GetTransform(3).m_value, math::Vector3T<float>(10, 20, 30));
    // The stored -100 comes back positive, and 16383 units make half a turn, so the result is
    // about 0.0192 radians.
    const float angle = 100.0f * std::numbers::pi_v<float> / 16383.0f;
    EXPECT_NEAR(frame.GetTransform(4).m_value.x, angle, 1e-6f);
    EXPECT_EQ(frame.GetTransform(5).m_value, math::Vector3T<float>(1, 0.5f, 1));
    EXPECT_TRUE(frame.HasBaseTransformInSlot(5, 7));
    EXPECT_FALSE(frame.HasBaseTransformInSlot(5, 6));
    // Slot 6 is one past the end; the bound is tested before the array is read, so the answer is
    // false.
    EXPECT_FALSE(frame.HasBaseTransformInSlot(6, 7));
}

TEST(AnimationFrameMW5Test, ARotationWithOnlyItsYAxisKeepsXAndZNeutral) {
    SkeletonFrameRecord r;
    r.flags = {0, 0, 0x02};
    // A rotation stores two values for an announced axis, its sine and then its cosine.
    r.values = {8000, 14000};  // y sine, y cosine
    const AnimationFrameMW5 frame = Decode(r);
    ASSERT_EQ(frame.GetTransformCount(), 1u);
    const AnimationFrameMW5Transform& rotate = frame.GetTransform(0);
    const float unit = 1.0f / 16383.0f;
    // An absent axis is no rotation: sine 0 and cosine 16383, which scales to 1. Writing 16383 *
    // unit repeats the decoder's float product, as the comparison is exact.
    EXPECT_EQ(rotate.m_value, math::Vector3T<float>(0, 8000 * unit, 0));
    EXPECT_EQ(rotate.m_cosines, math::Vector3T<float>(16383 * unit, 14000 * unit, 16383 * unit));
    math::QuaternionT<float> expected;
    // Built from the decoded sines and cosines, so the quaternion can be compared exactly.
    expected.FromRotationMatrix(math::Matrix33RotationSinCos(rotate.m_value, rotate.m_cosines));
    EXPECT_EQ(rotate.m_rotation, expected);
    // Guards the comparison above, which would also hold if both sides were the identity; this
    // turn is about 30 degrees.
    EXPECT_GT(std::fabs(rotate.m_rotation.y), 0.1f);
}

TEST(AnimationFrameMW5Test, ColourReadsTwoValuesAnAxisFromVersionTwo) {
    SkeletonFrameRecord r;
    r.version = 2;
    r.flags = {0, 0, 0, 0, 0x05};
    r.values = {40, 99, 50, 98};  // x value, dropped, z value, dropped
    test::LogCapture log;
    const AnimationFrameMW5 frame = Decode(r);
    ASSERT_EQ(frame.GetTransformCount(), 1u);
    EXPECT_EQ(frame.GetTransform(0).m_value, math::Vector3T<float>(40, 0, 50));
    // The silence has to be checked before the second decode, because that one writes its message
    // into the same capture.
    EXPECT_FALSE(log.Contains("Unpack error"));
    r.version = 1;  // the same bytes read one value an axis: two are left over
    // With one value an axis, x takes 40 and z takes 99; 50 and 98 remain unread.
    EXPECT_EQ(Decode(r).GetTransform(0).m_value, math::Vector3T<float>(40, 0, 99));
    EXPECT_TRUE(log.Contains("AnimationFrameMW5: Unpack error - not at end of packet"));
}

TEST(AnimationFrameMW5Test, AMoveAfterAnUnanimatedOriginCarriesTheOrigin) {
    SkeletonFrameRecord r;
    r.flags = {0, 0x01, 0, 0, 0, 0, 0x01};  // ORIGIN 0 not animated; TRANSLATE 1 and 6
    r.values = {4, 6};
    const AnimationFrameMW5 frame = Decode(r);
    ASSERT_EQ(frame.GetTransformCount(), 2u);
    // Transform 1, the first move after the origin, carries it. Transform 6 keeps -1, so the
    // origin is not applied twice.
    EXPECT_EQ(frame.GetTransform(0).m_originSlot, 0);
    EXPECT_EQ(frame.GetTransform(1).m_originSlot, -1);
    r.flags[0] = 0x01;  // animated: it applies itself
    r.values = {1, 4, 6};
    const AnimationFrameMW5 animated = Decode(r);
    // The animated origin now takes slot 0, so slot 1 is the transform that was in slot 0 above.
    EXPECT_EQ(animated.GetTransform(1).m_originSlot, -1);
}

TEST(AnimationFrameMW5Test, LeftoverBytesAreReportedAndTheFrameIsKept) {
    SkeletonFrameRecord r;
    r.flags = {0, 0x01};
    r.values = {9};
    r.trailing = {0x40};
    test::LogCapture log;
    const AnimationFrameMW5 frame = Decode(r);
    EXPECT_TRUE(log.Contains("AnimationFrameMW5: Unpack error - not at end of packet"));
    // Leftover bytes are a warning, not a failure: what was decoded before them stays usable.
    EXPECT_TRUE(frame.IsValid());
    EXPECT_EQ(frame.GetTransform(0).m_value.x, 9.0f);
}

TEST(AnimationFrameMW5Test, RecordsThatDoNotHoldTogetherGiveNoFrame) {
    SkeletonFrameRecord tooMany;
    tooMany.flags.assign(9, 0);  // the skeleton has 8 transforms
    SkeletonFrameRecord cutValues;
    // Three axes are announced but two values follow, so the record ends in the middle of a
    // transform.
    cutValues.flags = {0, 0x07};
    cutValues.values = {1, 2};
    std::vector<uint8_t> header = {1, 0, 3, 0};
    for (const std::vector<uint8_t>& bytes :
         {cachegen::EncodeSkeletonFrame(tooMany), cachegen::EncodeSkeletonFrame(cutValues), header,
          std::vector<uint8_t>{}}) {
        Packet packet(bytes);
        const AnimationFrameMW5 frame(Skeleton(), packet);
        EXPECT_FALSE(frame.IsValid()) << bytes.size();
        // The count must be 0 as well, so that no half-decoded transform can be reached through a
        // failed frame.
        EXPECT_EQ(frame.GetTransformCount(), 0u);
    }
}

TEST(AnimationFrameMW5TransformTest, LerpMovesValuesOrRotationsUnlessTweeningIsOff) {
    AnimationFrameMW5Transform a(AnimTransform::TRANSLATE, 4);
    AnimationFrameMW5Transform b(AnimTransform::TRANSLATE, 4);
    a.m_value = {0, 10, 20};
    b.m_value = {10, 20, 40};
    b.m_originSlot = 2;
    AnimationFrameMW5Transform out;
    AnimationFrameMW5Transform::Lerp(out, a, b, AnimTransform::TRANSLATE, 0.25f);
    EXPECT_EQ(out.m_transform, 4u);
    // A quarter of the way: 0 + 0.25 * 10, 10 + 0.25 * 10 and 20 + 0.25 * 20.
    EXPECT_EQ(out.m_value, math::Vector3T<float>(2.5f, 12.5f, 25));
    // a has -1 and b has 2, and the result takes b's slot.
    EXPECT_EQ(out.m_originSlot, 2);

    // Either side can stop the tween: first a alone refuses to tween out, then b alone refuses to
    // tween in.
    for (uint32_t flagsA : {AnimationFrameMW5Transform::NO_TWEEN_OUT, 0u}) {
        a.m_tweenFlags = flagsA;
        b.m_tweenFlags = flagsA == 0 ? AnimationFrameMW5Transform::NO_TWEEN_IN : 0;
        for (float t : {0.0f, 0.5f, 1.0f}) {
            AnimationFrameMW5Transform::Lerp(out, a, b, AnimTransform::TRANSLATE, t);
            // The earlier value holds over the whole span, even at t = 1.
            EXPECT_EQ(out.m_value, a.m_value) << t;
        }
    }

    AnimationFrameMW5Transform r0(AnimTransform::ROTATE, 1), r1(AnimTransform::ROTATE, 1);
    // A quaternion holds half the angle, hence 0.5 for one radian; halfway, at half a radian, the
    // sine and cosine are of 0.25.
    r1.m_rotation = {0, std::sin(0.5f), 0, std::cos(0.5f)};  // one radian about y
    r1.m_value = {9, 9, 9};
    // out still holds the value of the last translation, which would spoil the check for zero at
    // the end.
    out = AnimationFrameMW5Transform();
    AnimationFrameMW5Transform::Lerp(out, r0, r1, AnimTransform::ROTATE, 0.5f);
    EXPECT_NEAR(out.m_rotation.y, std::sin(0.25f), 1e-6f);
    EXPECT_NEAR(out.m_rotation.w, std::cos(0.25f), 1e-6f);
    EXPECT_EQ(out.m_value, math::Vector3T<float>(0, 0, 0));  // rotations leave the value
}

TEST(AnimationFrameMW5TransformTest, NeutralValuesScaleByOne) {
    // Scales multiply, so their neutral value is one, where the other kinds start from zero.
    EXPECT_EQ(AnimationFrameMW5Transform(AnimTransform::SCALE, 0).m_value, math::Vector3T<float>(1, 1, 1));
    EXPECT_EQ(AnimationFrameMW5Transform(AnimTransform::BILLBOARD_SCALE, 0).m_value, math::Vector3T<float>(1, 1, 1));
    const AnimationFrameMW5Transform rotate(AnimTransform::ROTATE, 5);
    EXPECT_EQ(rotate.m_value, math::Vector3T<float>(0, 0, 0));
    EXPECT_EQ(rotate.m_rotation, math::QuaternionT<float>::IDENTITY);
    EXPECT_EQ(rotate.m_originSlot, -1);
    EXPECT_EQ(rotate.m_transform, 5u);
}

}  // namespace
}  // namespace tvk::graphics
