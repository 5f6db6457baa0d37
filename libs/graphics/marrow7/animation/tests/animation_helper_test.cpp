// Applying older transforms: colour and transparency factors, label centres,
// bone transforms about the pivot, and two frames interpolated.
#include "graphics/marrow7/animation/animation_helper.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/animation/tests/animation_fixtures.h"

namespace tvk::graphics {
namespace {

using math::Matrix43T;
using math::Vector3T;

TEST(AnimationHelperTest, ColourAndTransparencyScaleByTheirSource) {
    const Array<uint16_t> labels{1};
    // The same input is scaled in two ways. An older frame turns 64 into 1 and 51 into 408 / 255 =
    // 1.6. A key-frame set divides colour by 255 and takes 1 - v for transparency, here 1 - 51 =
    // -50, which is stored negated as +50.
    const struct {
        bool fromKeyFrameSet;
        Vector3T<float> colour;
        float transparency;
    } cases[] = {{false, {1, 1, 1}, 51 * 8 / 255.0f}, {true, {64 / 255.0f, 64 / 255.0f, 256 / 255.0f}, 1 - 51.0f}};
    for (const auto& c : cases) {
        // Starts from zero for each source. Label 1 owns floats 4 to 7, and label 0 before it must
        // stay untouched.
        float deltas[8] = {};
        WrapArray<float> view(deltas);
        EXPECT_TRUE(AnimationHelper::ApplyColourTransform(AnimTransform::COLOUR, labels, {64, 64, 256}, view,
                                                          c.fromKeyFrameSet));
        EXPECT_TRUE(AnimationHelper::ApplyColourTransform(AnimTransform::TRANSPARENCY, labels, {51, 0, 0}, view,
                                                          c.fromKeyFrameSet));
        EXPECT_FLOAT_EQ(deltas[4], c.colour.x);
        EXPECT_FLOAT_EQ(deltas[5], c.colour.y);
        EXPECT_FLOAT_EQ(deltas[6], c.colour.z);
        EXPECT_FLOAT_EQ(deltas[7], -c.transparency);
        EXPECT_EQ(deltas[0], 0.0f);
        // The return value tells whether the kind of transform belongs to this function, not
        // whether any float changed.
        EXPECT_FALSE(AnimationHelper::ApplyColourTransform(AnimTransform::ROTATE, labels, {1, 1, 1}, view, false));
    }
    // A label past the deltas is left out; an empty list still handles the kind.
    float small[4] = {};
    EXPECT_TRUE(AnimationHelper::ApplyColourTransform(AnimTransform::COLOUR, Array<uint16_t>{3}, {64, 64, 64},
                                                      WrapArray<float>(small), false));
    EXPECT_TRUE(AnimationHelper::ApplyColourTransform(AnimTransform::TRANSPARENCY, Array<uint16_t>(), {1, 0, 0},
                                                      WrapArray<float>(small), false));
    for (float f : small) EXPECT_EQ(f, 0.0f);
}

TEST(AnimationHelperTest, BillboardTransformsMoveTurnAndScale) {
    // Two labels of eight floats each, both starting with a scale of 1 at offsets 2 and 3.
    float b[16] = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    WrapArray<float> view(b);
    const Array<uint16_t> labels{1};
    EXPECT_TRUE(AnimationHelper::ApplyBillboardTransform(AnimTransform::BILLBOARD_TRANSLATE, labels, {2, 3, 9}, view));
    EXPECT_TRUE(AnimationHelper::ApplyBillboardTransform(AnimTransform::BILLBOARD_ROTATE, labels, {0.5f, 0, 0}, view));
    EXPECT_TRUE(AnimationHelper::ApplyBillboardTransform(AnimTransform::BILLBOARD_SCALE, labels, {2, 4, 8}, view));
    EXPECT_FALSE(AnimationHelper::ApplyBillboardTransform(AnimTransform::COLOUR, labels, {1, 1, 1}, view));
    // Offset, scale and angle take floats 0 to 4. A billboard is flat, so the third components
    // passed in, 9 and 8, appear nowhere.
    const float expected[8] = {2, 3, 2, 4, 0.5f, 0, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b[8 + k], expected[k]) << k;
    EXPECT_EQ(b[2], 1.0f);
}

TEST(AnimationHelperTest, CentresAreWeightedByVertexCount) {
    Array<LabelData> labels = test::MakeLabels(3);
    // Label 1 at x = 1 weighs 1 and label 2 at x = 2 weighs 3, so x is 7 / 4 = 1.75.
    labels[2].m_vertexCount = 3;
    Matrix43T<float> bones[3];
    // Centres are taken after their bones have moved them: only label 1 is raised by 10, and its
    // weight of 1 in 4 leaves 2.5.
    bones[1].Translate({0, 10, 0});
    const Vector3T<float> centre =
        AnimationHelper::CalculateCentreOfLabels(labels, Array<uint16_t>{1, 2}, WrapArray<Matrix43T<float>>(bones));
    EXPECT_FLOAT_EQ(centre.x, (1 + 2 * 3) / 4.0f);
    EXPECT_FLOAT_EQ(centre.y, 10 / 4.0f);
    // With no vertices the total weight is 0, and the centre must be the origin instead of the
    // result of dividing by zero.
    for (LabelData& l : labels) l.m_vertexCount = 0;
    EXPECT_EQ(AnimationHelper::CalculateCentreOfLabels(labels, Array<uint16_t>{1, 2}, WrapArray<Matrix43T<float>>(bones)),
              Vector3T<float>(0, 0, 0));
    EXPECT_EQ(AnimationHelper::CalculateCentreOfLabels(labels, Array<uint16_t>(), WrapArray<Matrix43T<float>>(bones)),
              Vector3T<float>(0, 0, 0));
}

TEST(AnimationHelperTest, BoneTransformsActAboutThePivot) {
    Matrix43T<float> bones[2];
    WrapArray<Matrix43T<float>> view(bones);
    const Array<uint16_t> ids{1, 5};  // 5 is past the bones: skipped
    const Vector3T<float> pivot(1, 0, 0);
    const math::QuaternionT<float> none = math::QuaternionT<float>::IDENTITY;
    // The point (3, 1, 0) lies (2, 1, 0) from the pivot; doubled, that is (4, 2, 0), and adding
    // the pivot back gives (5, 2, 0).
    EXPECT_TRUE(AnimationHelper::ApplyBoneTransform(AnimTransform::SCALE, ids, {2, 2, 2}, {}, none, true, pivot, view));
    EXPECT_EQ(Vector3T<float>(3, 1, 0) * bones[1], Vector3T<float>(5, 2, 0));  // doubled away from the pivot
    EXPECT_TRUE(AnimationHelper::ApplyBoneTransform(AnimTransform::TRANSLATE, ids, {0, 0, 4}, {}, none, true, pivot, view));
    // The bone keeps the scale from before, and the move is added to it. The pivot itself is the
    // point that scaling leaves in place, so only the 4 along z shows.
    EXPECT_EQ(Vector3T<float>(1, 0, 0) * bones[1], Vector3T<float>(1, 0, 4));
    Matrix43T<float> turn[1];
    // The sine and cosine of 45 degrees, half the turn, as a quaternion needs.
    const float h = std::sqrt(0.5f);
    const math::QuaternionT<float> quarter(0, 0, h, h);  // a quarter turn about z
    EXPECT_TRUE(AnimationHelper::ApplyBoneTransform(AnimTransform::ROTATE, Array<uint16_t>{0}, {}, {}, quarter, true,
                                                    pivot, WrapArray<Matrix43T<float>>(turn)));
    // The point is one unit from the pivot along x, so after a quarter turn it stands over the
    // pivot's x and one unit off in y. The sign of y is left open by the check.
    const Vector3T<float> moved = Vector3T<float>(2, 0, 0) * turn[0];
    EXPECT_NEAR(moved.x, 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(moved.y), 1.0f, 1e-6f);
    EXPECT_EQ(bones[0], Matrix43T<float>::IDENTITY);
    EXPECT_FALSE(AnimationHelper::ApplyBoneTransform(AnimTransform::COLOUR, ids, {}, {}, none, true, pivot, view));
}

TEST(AnimationHelperTest, TwoFramesInterpolateTheSlotsEitherStores) {
    cachegen::SkeletonRecord r;
    // Slot 0 is an origin, slots 1 and 2 each move one label, and slot 3 is a colour.
    r.types = {0, 1, 1, 7};
    r.labels = {{0}, {1}, {2}, {0}};
    const shared_ptr<AnimBase> base = test::MakeSkeleton(r);
    cachegen::SkeletonFrameRecord a, b;
    // Frame a stores slots 1 and 3 and frame b only slot 1, with a shorter flag list. A slot that
    // one frame lacks is blended with its neutral value.
    a.flags = {0, 0x01, 0, 0x01};
    a.values = {10, 64};
    b.flags = {0, 0x01};
    b.values = {20};
    const shared_ptr<AnimationFrameMW5> fa = test::MakeFrame(base, a), fb = test::MakeFrame(base, b);
    Matrix43T<float> bones[3];
    float deltas[4] = {};
    float billboards[8] = {};
    const Array<LabelData> labels = test::MakeLabels(3);
    AnimationHelper::InterpolateMW5FrameTransforms(WrapArray<Matrix43T<float>>(bones), WrapArray<float>(deltas),
                                                   WrapArray<float>(billboards), *fa, *fb, 0.25f, labels, nullptr,
                                                   true, false);
    EXPECT_FLOAT_EQ(bones[1].m[3].x, 12.5f);  // 10 towards 20
    EXPECT_EQ(bones[2], Matrix43T<float>::IDENTITY);  // neither frame stores slot 2
    EXPECT_EQ(bones[0], Matrix43T<float>::IDENTITY);
    // The colour at a quarter of the way is 64 * 0.75 = 48, and 48 / 64 gives 0.75.
    EXPECT_FLOAT_EQ(deltas[0], 0.75f);  // 64 towards the neutral 0, over 64
}

}  // namespace
}  // namespace tvk::graphics
