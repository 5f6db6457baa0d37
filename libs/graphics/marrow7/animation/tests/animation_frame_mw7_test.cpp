// Older frames converted into ready vertex-transform frames: sizes and
// limits, label deltas, and interpolation with the tween flags.
#include "graphics/marrow7/animation/animation_frame_mw7.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/animation/tests/animation_fixtures.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using math::Matrix43T;

shared_ptr<AnimationFrameMW7> Convert(const shared_ptr<AnimationFrameMW5>& frame, uint32_t end = 4) {
    return AnimationFrameMW7::Pool::MakeShared(frame, end, test::MakeLabels(4), false);
}

// Transforms: 0 TRANSLATE {labels}, 1 COLOUR {2}, 2 TRANSPARENCY {3}.
shared_ptr<AnimBase> Base(std::vector<uint16_t> moved) {
    // Only the labels of the first transform vary between tests. The highest of them decides how
    // many bones a converted frame has: {1, 3} gives four.
    cachegen::SkeletonRecord r;
    r.types = {1, 7, 5};
    r.labels = {std::move(moved), {2}, {3}};
    return test::MakeSkeleton(r);
}

shared_ptr<AnimationFrameMW5> Move(const shared_ptr<AnimBase>& base, int x, uint8_t tween = 0) {
    cachegen::SkeletonFrameRecord f;
    // Bit 0 says that x is stored, and the tween value sits from bit 3 up, so tween 1 gives 0x09
    // and tween 2 gives 0x11. With a single flag byte, colour and transparency store nothing.
    f.flags = {uint8_t(0x01 | (tween << 3))};
    f.values = {x};
    return test::MakeFrame(base, f);
}

TEST(AnimationFrameMW7Test, ConvertsUpToTheBoneLimit) {
    // Label 799 is the highest accepted, which makes 800 bones, as the array covers every id from
    // 0. Label 800 is the first one refused.
    const shared_ptr<AnimationFrameMW7> largest = Convert(Move(Base({1, 799}), 5));
    EXPECT_EQ(largest->GetMaximumBoneID(), 799);
    EXPECT_EQ(largest->GetBoneTransforms().size(), 800u);
    EXPECT_EQ(largest->GetSkipTweenBone().size(), 800u);
    EXPECT_EQ(largest->GetBoneTransforms()[799].m[3].x, 5.0f);
    EXPECT_EQ(largest->GetEndTime(), 4u);

    test::LogCapture log;
    const shared_ptr<AnimationFrameMW7> over = Convert(Move(Base({800}), 5));
    EXPECT_TRUE(log.Contains("AnimationFrameMW7: More than maximum bones found in animation frame: 800"));
    // A frame past the limit is left empty as a whole, not cut down to 800 bones, and -1 marks
    // that it has no bone.
    EXPECT_TRUE(over->GetBoneTransforms().empty());
    EXPECT_EQ(over->GetMaximumBoneID(), -1);
    EXPECT_EQ(over->GetSourceFrame(), nullptr);
}

TEST(AnimationFrameMW7Test, ColourFramesHoldLabelDeltasAndNoBones) {
    const shared_ptr<AnimBase> base = Base({0});
    cachegen::SkeletonFrameRecord f;
    // The flags store nothing for the first transform, three values for colour and one for
    // transparency, so the four values below are 64, 64, 256 and then 51.
    f.flags = {0, 0x07, 0x01};
    f.values = {64, 64, 256, 51};
    const shared_ptr<AnimationFrameMW7> frame = Convert(test::MakeFrame(base, f));
    EXPECT_TRUE(frame->GetAnimatesColour());
    EXPECT_TRUE(frame->GetAnimatesTransparency());
    EXPECT_FALSE(frame->GetAnimatesBillboards());
    EXPECT_TRUE(frame->GetBoneTransforms().empty());
    const WrapArray<float>& deltas = frame->GetLabelDeltas();
    ASSERT_EQ(deltas.size(), 16u);
    EXPECT_FLOAT_EQ(deltas[8], 1.0f);
    EXPECT_FLOAT_EQ(deltas[9], 1.0f);
    EXPECT_FLOAT_EQ(deltas[10], 1.0f);
    // The result is -408 / 255 = -1.6, so the delta is not held at -1.
    EXPECT_FLOAT_EQ(deltas[15], -51 * 8 / 255.0f);
    VertexTransformData out;
    out.SetMaxSize(2, 0, 0);
    // A known offset is put in first, so that any write to the bone would show.
    out.GetBoneTransforms()[1].Translate({7, 7, 7});
    frame->GetInterpolatedVertexTransformData(out, *frame, 0.5f);
    EXPECT_EQ(out.GetBoneTransforms()[1].m[3].x, 7.0f);  // nothing written
}

TEST(AnimationFrameMW7Test, TweenFlagsStopInterpolationOutOfAndIntoAFrame) {
    const shared_ptr<AnimBase> base = Base({1});
    // Moves bone 3 as well, which frames of the other skeleton do not have.
    const shared_ptr<AnimBase> wide = Base({1, 3});
    // At the midpoint, 10 and 20 give 15, and a stopped tween stays at 10. Value 2 acts on the way
    // out of a frame and value 1 on the way in, so value 1 on the starting frame changes nothing.
    const struct {
        const char* name;
        shared_ptr<AnimationFrameMW7> a, b;
        uint32_t bone;
        float x;
    } cases[] = {
        {"tweened", Convert(Move(base, 10)), Convert(Move(base, 20)), 1, 15},
        {"no tween out of a", Convert(Move(base, 10, 2)), Convert(Move(base, 20)), 1, 10},
        {"no tween into b", Convert(Move(base, 10)), Convert(Move(base, 20, 1)), 1, 10},
        {"no tween into a only", Convert(Move(base, 10, 1)), Convert(Move(base, 20)), 1, 15},
        {"b lacks the bone", Convert(Move(wide, 10)), Convert(Move(base, 20)), 3, 5},  // towards identity
    };
    for (const auto& c : cases) {
        VertexTransformData out;
        // Sized from the starting frame, because bone 3 in the last case exists only there.
        out.SetMaxSize(c.a->GetBoneTransforms().size(), 0, 0);
        c.a->GetInterpolatedVertexTransformData(out, *c.b, 0.5f);
        EXPECT_FLOAT_EQ(out.GetBoneTransforms()[c.bone].m[3].x, c.x) << c.name;
        Matrix43T<float> mapped[3];
        // The map pairs a bone of the frame with a slot of the target, so each case's bone lands
        // in slot 2 and must agree with the unmapped result.
        c.a->GetInterpolatedBoneMatrices(WrapArray<Matrix43T<float>>(mapped), *c.b, 0.5f, BoneMap{{uint16_t(c.bone), 2}});
        EXPECT_FLOAT_EQ(mapped[2].m[3].x, c.x) << c.name;
    }
    Matrix43T<float> direct[2];
    direct[0].Translate({1, 1, 1});
    // Bone 9 is not in the frame and slot 5 is past the two matrices, so that pair has to be
    // skipped. Slot 0 has no pair and goes back to identity, losing the offset set above.
    Convert(Move(base, 10))->GetBoneMatrices(WrapArray<Matrix43T<float>>(direct), BoneMap{{1, 1}, {9, 5}});
    EXPECT_EQ(direct[0], Matrix43T<float>::IDENTITY);
    EXPECT_EQ(direct[1].m[3].x, 10.0f);
}

}  // namespace
}  // namespace tvk::graphics
