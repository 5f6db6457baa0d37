/*
 * Checks the data that animation poses pass through: the block of bone matrices and label values,
 * the bind joints, and the arithmetic that blends, adds and converts joint poses. Joints are read
 * from a big-endian record or built from a matrix, and their world binds are worked out later by
 * following parent pointers. Poses are combined joint by joint and then turned into matrices down
 * the same parent chain. Bad sizes and indices are expected to raise an assert and then return, so
 * those tests capture asserts and go on to check what was left behind.
 */
#include "graphics/marrow7/animation/joint_pose.h"
#include "graphics/marrow7/animation/vertex_transform_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "math/matrix/matrix33.h"

namespace tvk::graphics {
namespace {

using math::Matrix43T;
using math::Matrix44T;

Matrix43T<float> Translation(float x) {
    Matrix43T<float> m;
    m.Translate({x, 0, 0});
    return m;
}

TEST(VertexTransformData, BlockHoldsThreeAlignedArraysClearedToIdentities) {
    VertexTransformData d;
    // The three counts are deliberately uneven: five label floats take 20 bytes, which is not a
    // multiple of 16, so the padding before the billboards gets tested.
    d.SetMaxSize(3, 5, 9);
    ASSERT_EQ(d.GetBoneTransforms().size(), 3u);
    ASSERT_EQ(d.GetLabelDeltas().size(), 5u);
    ASSERT_EQ(d.GetBillboardLabelTransforms().size(), 9u);
    // Bones first, labels right after them, billboards after the labels
    // rounded up to 16 bytes.
    const auto* base = reinterpret_cast<const unsigned char*>(d.GetBoneTransforms().begin());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(d.GetLabelDeltas().begin()) - base, 3 * 48);
    // Three 48-byte matrices take 144 bytes, and the 20 bytes of labels round up to 32, so the
    // billboards start at byte 176.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(d.GetBillboardLabelTransforms().begin()) - base, 3 * 48 + 32);
    EXPECT_EQ(d.GetBoneTransforms()[2], Matrix43T<float>::IDENTITY);
    EXPECT_EQ(d.GetLabelDeltas()[4], 0.0f);
    // The billboard identity repeats each eight floats with ones at positions 2 and 3; the ninth
    // float begins the next group and is 0 again.
    const float billboardIdentity[9] = {0, 0, 1, 1, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(d.GetBillboardLabelTransforms()[i], billboardIdentity[i]) << i;
}

TEST(VertexTransformData, SetMaxSizeKeepsABlockLargeEnoughAndClearsANewOne) {
    VertexTransformData d;
    d.SetMaxSize(2, 8, 16);
    d.GetBoneTransforms()[1] = Translation(5);
    d.GetLabelDeltas()[3] = 0.5f;
    // The address is kept to tell a reused block from a new one, which the sizes alone couldn't
    // show.
    const void* block = d.GetBoneTransforms().begin();
    // No count exceeds what the block already holds, so the block stays and nothing is cleared.
    // Label 3 is still within the four asked for.
    d.SetMaxSize(2, 4, 0);
    EXPECT_EQ(d.GetBoneTransforms().begin(), block);
    EXPECT_EQ(d.GetBoneTransforms()[1], Translation(5));
    EXPECT_EQ(d.GetLabelDeltas()[3], 0.5f);
    // One bone more than the block holds forces a new one, and the old contents are not carried
    // over; Resize is the call that keeps them.
    d.SetMaxSize(3, 8, 16);
    EXPECT_EQ(d.GetBoneTransforms().size(), 3u);
    EXPECT_EQ(d.GetBoneTransforms()[1], Matrix43T<float>::IDENTITY);
    EXPECT_EQ(d.GetLabelDeltas()[3], 0.0f);
}

TEST(VertexTransformData, ResizeGrowsKeepingContentsAndRefusesTooManyLabels) {
    VertexTransformData d;
    d.SetMaxSize(2, 8, 16);
    d.GetBoneTransforms()[1] = Translation(7);
    d.GetLabelDeltas()[5] = 0.25f;
    // Only the bone count is given; the other two follow from it, with four label floats and eight
    // billboard floats a bone: 4 * 4 = 16 and 4 * 8 = 32.
    d.Resize(true, 4);
    ASSERT_EQ(d.GetBoneTransforms().size(), 4u);
    EXPECT_EQ(d.GetLabelDeltas().size(), 16u);
    EXPECT_EQ(d.GetBillboardLabelTransforms().size(), 32u);
    EXPECT_EQ(d.GetBoneTransforms()[1], Translation(7));
    // Bones beyond the old count of two must start as identities, not as whatever the new memory
    // held.
    EXPECT_EQ(d.GetBoneTransforms()[3], Matrix43T<float>::IDENTITY);
    EXPECT_EQ(d.GetLabelDeltas()[5], 0.25f);

    test::AssertCapture asserts;
    d.Resize(true, 400);
    ASSERT_GE(asserts.Count(), 1u);
    // The text of the asserted condition is compared as well, so rewording that condition in the
    // code under test breaks this check.
    EXPECT_EQ(asserts.Asserts()[0].expression, "size < AnimationConstants::MAX_LABELCOUNT");
    EXPECT_EQ(asserts.Asserts()[0].message, "AnimationState: More than maximum labels set in animation animation state: 400");
}

TEST(VertexTransformData, CopiesOwnTheirBlockAndMovesEmptyTheSource) {
    VertexTransformData d;
    d.SetMaxSize(1, 4, 8);
    d.GetBoneTransforms()[0] = Translation(3);
    VertexTransformData copy(d);
    // Different addresses show that the copy has its own block; a shared one would be changed or
    // released along with the source.
    EXPECT_NE(copy.GetBoneTransforms().begin(), d.GetBoneTransforms().begin());
    EXPECT_EQ(copy.GetBoneTransforms()[0], Translation(3));
    VertexTransformData moved(std::move(d));
    EXPECT_EQ(moved.GetBoneTransforms()[0], Translation(3));
    // Reading d after the move is intended: a moved-from object must report no bones, so it can't
    // reach the block it gave away.
    EXPECT_EQ(d.GetBoneTransforms().size(), 0u);
    // A bone the arrays do not hold reads as the identity.
    EXPECT_EQ(moved.GetBoneTransform(1), Matrix43T<float>::IDENTITY);
    // The index is signed, so a negative one has to be caught as well as one past the end.
    EXPECT_EQ(moved.GetBoneTransform(-1), Matrix43T<float>::IDENTITY);
    EXPECT_EQ(moved.GetBoneTransform(0), Translation(3));
}

// The record bytes of one joint: 16 matrix floats and three more, big-endian.
Packet JointRecord(const Matrix44T<float>& m) {
    // The 19 floats of 4 bytes make 76 bytes, and the matrix goes in row by row, the order in
    // which the joint reads it back.
    Packet p(19 * 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p.pFloat(m.m[r][c]);
    p.pFloat(1.0f);
    p.pFloat(2.0f);
    p.pFloat(3.0f);
    // Writing leaves the position at the end, so it is set back to the start for the joint to read
    // from the first float.
    p.SetPos(0);
    return p;
}

TEST(Joint, ReadsItsBindAndDerivesRotationTranslationScale) {
    Matrix44T<float> bind(math::Matrix33Scaling(2.0f, 2.0f, 2.0f), {10, 20, 30});
    Packet p = JointRecord(bind);
    const Joint j(p, 4);
    EXPECT_EQ(j.GetLocalBind(), bind);
    // The three floats after the matrix are kept as they were read and have no part in the derived
    // translation or scale.
    EXPECT_EQ(j.GetBindExtra(), math::Vector3T<float>(1, 2, 3));
    EXPECT_EQ(j.GetLocalBindTranslate(), math::Vector3T<float>(10, 20, 30));
    EXPECT_TRUE(j.GetLocalBindScale().SloppyCompare({2, 2, 2}, 1e-6f));
    EXPECT_EQ(j.GetParentJointID(), 4);
    // Construction leaves the world bind at zero, since it depends on the parents;
    // CalculateWorldBind has to be called before it is used.
    EXPECT_EQ(j.GetWorldBind(), Matrix44T<float>::ZERO);
}

TEST(Joint, AnglesAlongTheWorldAxesHaveTheirYFlipped) {
    // The inverse of this bind has Euler angles (-pi/2, -pi/2, 0).
    Matrix44T<float> inverse(math::Matrix33RotationX(-1.5707964f) * math::Matrix33RotationY(-1.5707964f),
                             {0, 0, 0});
    // The joint takes its angles from the inverse of its bind, so the wanted rotation is built
    // first and inverted to get the bind.
    Matrix44T<float> bind = inverse;
    bind.Invert();
    const math::Vector3T<float> raw = inverse.ToEulerAnglesXYZ();
    const Joint j(bind, -1);
    // With y at a quarter turn the x and z angles are not unique, so the decomposition may return
    // another triple for the same rotation. The expected sign of y is therefore chosen from what
    // it really returned.
    if (raw.SloppyCompare({-1.5707964f, -1.5707964f, 0}, 0.001f))
        EXPECT_NEAR(j.GetLocalBindRotate().y, -raw.y, 1e-5f);
    else
        EXPECT_NEAR(j.GetLocalBindRotate().y, raw.y, 1e-5f);
}

TEST(Joint, WorldBindIsComputedOnceFromTheRootDown) {
    std::vector<Joint> joints;
    joints.emplace_back(Matrix44T<float>(math::Matrix33T<float>::IDENTITY, {0, 10, 0}), int16_t(-1));
    joints.emplace_back(Matrix44T<float>(math::Matrix33T<float>::IDENTITY, {0, 0, 5}), int16_t(0));
    // The parent is held as a plain pointer into the vector, so no joint may be added after this:
    // growing the vector would move the joints and leave the pointer dangling.
    joints[1].SetParentJoint(&joints[0]);
    // The child first: it computes its parent on the way.
    EXPECT_TRUE(joints[1].CalculateWorldBind());
    EXPECT_EQ(joints[0].GetWorldBind().m[3].GetXYZ(), math::Vector3T<float>(0, 10, 0));
    // The root is flipped in z into the engine's convention, and the child under it.
    EXPECT_EQ(joints[0].GetWorldBind().m[2].z, -1.0f);
    // The child's own offset of z 5 passes through the root's flipped z axis and becomes -5, on
    // top of the root's y of 10.
    EXPECT_EQ(joints[1].GetWorldBind().m[3].GetXYZ(), math::Vector3T<float>(0, 10, -5));
    const Matrix44T<float> before = joints[1].GetWorldBind();
    // The result false means that the world bind was already there. The root returns false too,
    // although only the child was asked, because it was computed on the way.
    EXPECT_FALSE(joints[1].CalculateWorldBind());
    EXPECT_FALSE(joints[0].CalculateWorldBind());
    EXPECT_EQ(joints[1].GetWorldBind(), before);
    // A matrix times its inverse is the identity; only the translation row is checked, with a
    // tolerance for rounding.
    EXPECT_TRUE((joints[1].GetWorldBind() * joints[1].GetWorldBindInverse())
                    .m[3]
                    .GetXYZ()
                    .SloppyCompare({0, 0, 0}, 1e-4f));
}

// A turn by `angle` about the y axis, as a unit quaternion of the half angle, with a shift along x
// and an even scale.
JointPose Pose(float angle, float x, float s) {
    JointPose p;
    p.m_rotation = math::QuaternionT<float>(0, std::sin(angle / 2), 0, std::cos(angle / 2));
    p.m_translation = {x, 0, 0, 1};
    p.m_scale = {s, s, s, 0};
    return p;
}

TEST(Poses, BlendEndsAtEitherPoseAndGoesTheShortWay) {
    const std::vector<JointPose> a = {Pose(0.2f, 0, 1)}, b = {Pose(1.0f, 10, 3)};
    std::vector<JointPose> out(1);
    // At 0 and 1 the translation and scale must match the input exactly, while the rotation may
    // differ slightly from being normalised.
    for (const auto& [t, expected] : {std::pair{0.0f, a[0]}, std::pair{1.0f, b[0]}}) {
        pose::BlendJointPoses(out, a, b, t);
        EXPECT_NEAR(out[0].m_rotation.y, expected.m_rotation.y, 1e-6f);
        EXPECT_EQ(out[0].m_translation.x, expected.m_translation.x);
        EXPECT_EQ(out[0].m_scale.x, expected.m_scale.x);
    }
    // The same rotation written negated blends to itself, not through zero.
    std::vector<JointPose> negated = b;
    // Halving the sum of a quaternion and its negation gives zero, which is no rotation at all, so
    // the blend has to flip one sign first.
    negated[0].m_rotation = -negated[0].m_rotation;
    pose::BlendJointPoses(out, b, negated, 0.5f);
    // Either sign stands for the same rotation, so the dot product is compared by its size.
    EXPECT_NEAR(std::fabs(out[0].m_rotation.Dot(b[0].m_rotation)), 1.0f, 1e-5f);
    // The output may be the first input.
    std::vector<JointPose> inPlace = a;
    pose::BlendJointPoses(inPlace, inPlace, b, 0.5f);
    // Half way from 0 to 10 is 5; writing to the output must not spoil an input value that is
    // still needed.
    EXPECT_EQ(inPlace[0].m_translation.x, 5.0f);
}

TEST(Poses, AddLayersTheSecondPoseByItsWeight) {
    const std::vector<JointPose> a = {Pose(0.5f, 1, 1)}, b = {Pose(0.5f, 4, 2)};
    std::vector<JointPose> out(1);
    pose::AddJointPoses(out, a, b, 0.5f);
    // The second pose is scaled by the weight and added on, not mixed in: 1 + 0.5 * 4 = 3 for x
    // and 1 + 0.5 * 2 = 2 for scale. A blend would have given 2.5 and 1.5.
    EXPECT_EQ(out[0].m_translation.x, 3.0f);
    EXPECT_EQ(out[0].m_scale.x, 2.0f);
    // Half of a further half-radian turn on top of a half-radian turn.
    EXPECT_NEAR(out[0].m_rotation.y, std::sin(0.75f / 2), 1e-5f);
}

TEST(Poses, MismatchedPosesAreRefused) {
    const std::vector<JointPose> a(2), b(3);
    std::vector<JointPose> out(2);
    test::AssertCapture asserts;
    pose::BlendJointPoses(out, a, b, 0.5f);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "jointPoses1.size() == jointPoses2.size()");
    // Neither combination writes anything then, nor with an output of
    // another length.
    const std::vector<JointPose> c = {Pose(1.0f, 10, 3), Pose(1.0f, 10, 3)};
    for (const bool additive : {false, true}) {
        // Size 2 pairs inputs of two and three joints, while size 3 pairs equal inputs with an
        // output that is too long, so each run breaks just one of the size rules.
        for (size_t outSize : {size_t(2), size_t(3)}) {
            // The marker 7 differs from the inputs' x of 10, so a partial write before the refusal
            // would show.
            std::vector<JointPose> untouched(outSize, Pose(0.0f, 7, 1));
            if (additive) {
                pose::AddJointPoses(untouched, c, outSize == 2 ? b : c, 0.5f);
            } else {
                pose::BlendJointPoses(untouched, c, outSize == 2 ? b : c, 0.5f);
            }
            for (const JointPose& p : untouched) EXPECT_EQ(p.m_translation.x, 7.0f) << additive << outSize;
        }
    }
    // One assert comes from the first call and one from each of the four runs in the loops, so a
    // refusal raises exactly one.
    EXPECT_EQ(asserts.Count(), 5u);
}

TEST(Poses, MatricesApplyTheLocalPoseBeforeTheParents) {
    std::vector<Joint> bind;
    bind.emplace_back(Matrix44T<float>::IDENTITY, int16_t(-1));
    bind.emplace_back(Matrix44T<float>::IDENTITY, int16_t(0));
    bind.emplace_back(Matrix44T<float>::IDENTITY, int16_t(1));
    // The root makes a quarter turn about y, joint 1 sits 10 along x from it, and joint 2 sits 1
    // along x from joint 1 with its own scale of 2.
    std::vector<JointPose> poses = {Pose(1.5707964f, 0, 1), Pose(0, 10, 1), Pose(0, 1, 2)};
    std::vector<Matrix44T<float>> out(3);
    pose::ConvertToMatrices(out, poses, bind);
    // Joint 1's offset of 10 along x is turned by the root's quarter turn about y.
    EXPECT_TRUE(out[1].m[3].GetXYZ().SloppyCompare({0, 0, -10}, 1e-4f));
    // Joint 2's offset of 1 is turned by the root as well, giving -10 - 1 = -11. Its own scale of
    // 2 must not stretch its own offset, which would have given -12.
    EXPECT_TRUE(out[2].m[3].GetXYZ().SloppyCompare({0, 0, -11}, 1e-4f));
    for (int j = 0; j < 3; ++j) {
        // The single-joint conversion walks the same parent chain, so it must agree with the
        // matrices converted together, apart from rounding.
        const Matrix44T<float> one = pose::ConvertToMatrix(j, poses, bind);
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(one.m[r].GetXYZ().SloppyCompare(out[size_t(j)].m[r].GetXYZ(), 1e-5f));
    }
    test::AssertCapture asserts;
    // Valid indices are 0 to 2, so 3 is the first one past the end. This and the negative index
    // each raise one assert and return the identity.
    EXPECT_EQ(pose::ConvertToMatrix(3, poses, bind), Matrix44T<float>::IDENTITY);
    EXPECT_EQ(pose::ConvertToMatrix(-1, poses, bind), Matrix44T<float>::IDENTITY);
    EXPECT_EQ(asserts.Count(), 2u);
}

}  // namespace
}  // namespace tvk::graphics
