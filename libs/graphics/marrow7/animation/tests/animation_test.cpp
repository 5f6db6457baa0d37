// Animations built from key-frame sets on the shared pool and from older
// frames: samples, delays, start times, lengths and colour kinds.
#include "graphics/marrow7/animation/animation.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/animation/tests/animation_fixtures.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

// Two joints and three labels: joint 1 hangs from the root, 4 up in y. Label 1 is the one Move
// shifts, and label 2, of type 7, is the one the colour cases animate.
shared_ptr<AnimBase> Base() {
    cachegen::SkeletonRecord r;
    r.types = {0, 1, 7};
    r.labels = {{0}, {1}, {2}};
    r.joints = {{-1, {cachegen::TranslatedBind(0, 0, 0)}}, {0, {cachegen::TranslatedBind(0, 4, 0)}}};
    r.originJoints = {0};
    return test::MakeSkeleton(r);
}

// Builds a loaded set whose curve makes the x of joint 1 equal to the time, with keys at (0, 0)
// and (end, end). At frame 7, x is 7, so a sample shows which frame it was taken at.
shared_ptr<AnimKeyFrameSet> KeyFrames(uint16_t end, bool colour) {
    cachegen::KeyFrameRecord r;
    r.baseId = 1;
    r.end = end;
    cachegen::AnimCurveRecord c;
    c.type = 1;
    c.index = 1;
    c.subType = 4;  // translation x of joint 1
    c.keys = {{0, 0, 1, 1, 1, 1}, {int16_t(end), float(end), 1, 1, 1, 1}};
    r.curves = {c};
    if (colour) {
        // Reuses the same keys for a second curve, now aimed at label 2, so the set animates
        // colour as well as movement.
        c.type = 3;
        c.index = 2;
        c.subType = 10;
        r.curves.push_back(c);
    }
    shared_ptr<AnimKeyFrameSet> set = test::MakeKeyFrameSet(r, Base());
    EXPECT_TRUE(set->IsLoaded());
    return set;
}

Animation::MW5Frames Frames(std::vector<cachegen::SkeletonFrameRecord> records) {
    // All frames of one animation share a single base, while each call makes a new one.
    const shared_ptr<AnimBase> base = Base();
    Animation::MW5Frames frames(records.size());
    for (size_t i = 0; i < records.size(); ++i) frames[i] = test::MakeFrame(base, records[i]);
    return frames;
}

// One flag byte per label and one value per set flag: label 0 is left alone, and label 1 takes
// only x.
cachegen::SkeletonFrameRecord Move(int x) {
    cachegen::SkeletonFrameRecord f;
    f.flags = {0, 0x01};
    f.values = {x};
    return f;
}

TEST(AnimationTest, AKeyFrameSetIsSampledOncePerWholeFrame) {
    // Both ends count, so a set ending at frame 25 has 26 samples, and one ending at 0 still has
    // one.
    const struct {
        uint16_t end;
        uint32_t samples;
    } cases[] = {{0, 1}, {1, 2}, {25, 26}};
    for (const auto& c : cases) {
        const shared_ptr<Animation> animation =
            Animation::Pool::MakeShared(Animation::MW5Frames(), Array<uint32_t>(), Array<LabelData>(), KeyFrames(c.end, false));
        ASSERT_TRUE(animation->IsConstructed());
        EXPECT_EQ(animation->GetKeyFrameSampleCount(), c.samples) << c.end;
        // Each sample lasts one tick, so the length equals the number of samples and is one more
        // than GetFrameCount.
        EXPECT_EQ(animation->GetAnimationLength(), int32_t(c.samples)) << c.end;
        EXPECT_EQ(animation->GetFrameCount(), c.end) << c.end;
        EXPECT_EQ(animation->GetFrameDelays().size(), c.samples);
        for (uint32_t i = 0; i < c.samples; ++i) {
            const AnimKeyFrameSample& sample = animation->GetKeyFrameSample(i);
            ASSERT_TRUE(sample.HasSampleData()) << i;
            EXPECT_EQ(animation->GetFrameDelays()[i], 1u);
            EXPECT_NEAR(sample.PoseView()[1].m_translation.x, float(i), 1e-4f) << i;
        }
        // Kind 2 is the result when nothing animates colour.
        EXPECT_EQ(animation->GetAnimatedColourType(), AnimatedColourType(2));
    }
}

TEST(AnimationTest, OlderFramesStartWhereTheDelaysBeforeThemEnd) {
    // Each frame starts at the sum of the delays before it: 0, then 4, then 4 + 2 = 6. The last
    // one ends at 6 + 5 = 11, which is also the length.
    const shared_ptr<Animation> animation = Animation::Pool::MakeShared(
        Frames({Move(1), Move(2), Move(3)}), Array<uint32_t>{4, 2, 5}, test::MakeLabels(3), nullptr);
    ASSERT_TRUE(animation->IsConstructed());
    EXPECT_EQ(animation->GetAnimationLength(), 11);
    EXPECT_EQ(animation->GetFrameCount(), 3u);
    const uint32_t starts[] = {0, 4, 6}, ends[] = {4, 6, 11};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(animation->GetFrameStartTimes()[i], starts[i]);
        EXPECT_EQ(animation->GetMW7Frames()[i]->GetEndTime(), ends[i]);
        // Row 3 holds the translation, so frame i shows the i + 1 that Move gave it.
        EXPECT_EQ(animation->GetMW7Frames()[i]->GetBoneTransforms()[1].m[3].x, float(i + 1));
    }
    EXPECT_EQ(animation->GetMaximumUsedBoneID(), 1);
    EXPECT_EQ(animation->GetAnimKeyFrameSet(), nullptr);
    EXPECT_EQ(animation->GetAnimatedColourType(), AnimatedColourType(2));
}

TEST(AnimationTest, TheColourKindFollowsWhatAnimatesColour) {
    cachegen::SkeletonFrameRecord colour;
    // The third flag byte belongs to label 2. A single such frame among the others is enough to
    // change the kind of the whole animation.
    colour.flags = {0, 0, 0x01};
    colour.values = {10};
    const shared_ptr<Animation> older = Animation::Pool::MakeShared(Frames({Move(1), colour}), Array<uint32_t>{1, 1},
                                                                    test::MakeLabels(3), nullptr);
    EXPECT_EQ(older->GetAnimatedColourType(), AnimatedColourType(0));
    const shared_ptr<Animation> keyed = Animation::Pool::MakeShared(Animation::MW5Frames(), Array<uint32_t>(),
                                                                    Array<LabelData>(), KeyFrames(5, true));
    EXPECT_EQ(keyed->GetAnimatedColourType(), AnimatedColourType(1));
    // Built from the set alone, the animation takes no samples. Its length is then the set's end,
    // 5, where the sampled form would report 6, but the colour kind is still known.
    const shared_ptr<Animation> light = Animation::Pool::MakeShared(KeyFrames(5, true));
    EXPECT_EQ(light->GetAnimatedColourType(), AnimatedColourType(1));
    EXPECT_EQ(light->GetAnimationLength(), 5);
    EXPECT_EQ(light->GetKeyFrameSampleCount(), 0u);
    EXPECT_FALSE(light->GetAnimatesBillboards());
}

TEST(AnimationTest, DestroyingRightAfterConstructionWaitsForEverySamplingTask) {
    // Many short animations over every worker; each task writes only its own
    // samples, which must all be there when construction returns.
    const shared_ptr<AnimKeyFrameSet> set = KeyFrames(200, true);
    for (int round = 0; round < 20; ++round) {
        shared_ptr<Animation> animation = Animation::Pool::MakeShared();
        animation->ConstructAnimation(Animation::MW5Frames(), Array<uint32_t>(), Array<LabelData>(), set);
        for (uint32_t i = 0; i < animation->GetKeyFrameSampleCount(); ++i) {
            ASSERT_TRUE(animation->GetKeyFrameSample(i).HasSampleData()) << round << " " << i;
        }
        // Destroyed as soon as the samples have been checked: a task still running here would
        // write into freed memory, which a sanitizer build would report.
        animation.reset();
    }
    EXPECT_GE(ThreadPoolSingleton::Instance().GetNumberOfThreads(), 1u);
}

}  // namespace
}  // namespace tvk::graphics
