/*
 * Drives VertexAnimation with a provider whose output shows which update wrote it, and checks when
 * results may be read. UpdateAnimation is called with a tick and runs the provider at most once
 * for it. In synchronous mode the arrays are ready on return; in asynchronous mode the tick stays
 * pending until DeferredUpdateAnimation completes the work. The mode is a static setting shared by
 * all providers, so tests that depend on it set it through AsyncSetting.
 */
#include "graphics/marrow7/materials/shadereffects/vertex_animation.h"

#include <gtest/gtest.h>

#include <atomic>

#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

// Writes, for every mapped bone, a translation of (update count, output
// index, 0) and for every mapped label a transparency delta of 0.5 when
// asked to animate transparency.
class StepProvider final : public AnimationStateProvider {
public:
    using AnimationStateProvider::GetBoneTransforms;
    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap, const BoneMap&,
                           const math::Matrix44T<float>&) const override {
        // The map's second value is the output slot. Slots past the end are skipped, so a map
        // larger than the array does no harm.
        for (const auto& [id, index] : boneMap)
            if (index < out.size()) out[index].m[3] = {float(m_updates.load()), float(index), 0.0f};
        return true;
    }
    bool ApplyBoneTransforms(math::Vector3T<float>&, const BoneMap&, const BoneMap&,
                             const math::Matrix44T<float>&) const override {
        return false;
    }
    // Only colour deltas are answered. A label takes four floats with transparency last, so label
    // index 1 writes element 7. Zero is written when transparency is off, which clears an earlier
    // 0.5.
    bool GetLabelData(WrapArray<float>& out, const LabelMap& labelMap, AnimationLabelType type) const override {
        if (type != AnimationLabelType::COLOUR_DELTA) return false;
        for (const auto& [id, index] : labelMap)
            if (size_t(index) * 4 + 3 < out.size()) out[size_t(index) * 4 + 3] = m_transparent ? 0.5f : 0.0f;
        return true;
    }
    void UpdateFromCurrentTime(const Array<LabelData>&, const math::Matrix44T<float>&) override { ++m_updates; }
    bool GetAnimatesTransparency() const override { return m_transparent; }
    AnimatedColourType GetAnimatedColourType() const override {
        return m_transparent ? AnimatedColourType::ALPHA : AnimatedColourType::NONE;
    }

    // Atomic because an asynchronous update may raise it on a pool thread while the test thread
    // reads it.
    std::atomic<int> m_updates{0};
    bool m_transparent = false;
};

// Switches the static asynchronous setting for one scope and puts the old value back on exit, so a
// test that returns early does not change the mode for those after it.
struct AsyncSetting {
    explicit AsyncSetting(bool on) : m_was(AnimationStateProvider::m_useAsyncAnimUpdate) {
        AnimationStateProvider::m_useAsyncAnimUpdate = on;
    }
    ~AsyncSetting() { AnimationStateProvider::m_useAsyncAnimUpdate = m_was; }
    bool m_was;
};

// Maps an id to an output slot: bone 4 goes to slot 1 and bone 9 to slot 2. Slot 0 is left
// unmapped on purpose, so a test can check that it keeps the identity.
const VertexAnimation::IdMap kBones{{4, 1}, {9, 2}};
const VertexAnimation::IdMap kNone;
const VertexAnimation::IdMap kLabels{{3, 1}};

TEST(VertexAnimation, TheIdentityAnimationIsADefaultOne) {
    EXPECT_EQ(IDENTITY_VERTEX_ANIMATION.GetAnimationStateProvider(), nullptr);
    EXPECT_TRUE(IDENTITY_VERTEX_ANIMATION.GetBoneTransforms().empty());
    EXPECT_TRUE(IDENTITY_VERTEX_ANIMATION.GetLabelDeltas().empty());
    EXPECT_TRUE(IDENTITY_VERTEX_ANIMATION.GetBillboardLabelTransforms().empty());
}

TEST(VertexAnimation, WithoutAProviderNothingIsUpdated) {
    ThreadPool pool(1, "anim");
    VertexAnimation a;
    a.SetMaxSize(3, 2, 1);
    const Array<LabelData> labels;
    a.UpdateAnimation(pool, 7, kBones, kNone, &kLabels, nullptr, labels, math::Matrix44T<float>::IDENTITY);
    // The tick is not recorded when there is no provider, and the bones keep a zero translation.
    EXPECT_NE(a.GetLastUpdateTick(), 7u);
    EXPECT_EQ(a.GetBoneTransform(1).m[3], (math::Vector3T<float>(0, 0, 0)));
    EXPECT_FALSE(a.GetAnimatesTransparency());
    a.DeferredUpdateAnimation(kBones, kNone, &kLabels, nullptr);  // nothing pending
    a.EndUpdateAnimation();
}

TEST(VertexAnimation, OneUpdateATickFillsTheArraysFromTheProvider) {
    const AsyncSetting sync(false);
    ThreadPool pool(1, "anim");
    auto provider = make_shared<StepProvider>();
    provider->m_transparent = true;
    VertexAnimation a;
    a.SetMaxSize(3, 2, 1);
    a.SetAnimationStateProvider(provider);
    const Array<LabelData> labels;
    a.UpdateAnimation(pool, 7, kBones, kNone, &kLabels, nullptr, labels, math::Matrix44T<float>::IDENTITY);
    // A repeat of the same tick is ignored, which is why the provider's count stays at 1.
    a.UpdateAnimation(pool, 7, kBones, kNone, &kLabels, nullptr, labels, math::Matrix44T<float>::IDENTITY);
    EXPECT_EQ(provider->m_updates.load(), 1);
    EXPECT_EQ(a.GetLastUpdateTick(), 7u);
    EXPECT_EQ(a.GetPendingTick(), 0u);
    // The first part is the update count and the second the slot, so (1, 2, 0) means update 1
    // wrote slot 2.
    EXPECT_EQ(a.GetBoneTransform(2).m[3], (math::Vector3T<float>(1, 2, 0)));
    EXPECT_EQ(a.GetBoneTransform(0).m[3], (math::Vector3T<float>(0, 0, 0)));  // unmapped: identity
    EXPECT_TRUE(a.GetAnimatesTransparency());

    // The next tick clears what the provider no longer writes.
    provider->m_transparent = false;
    a.UpdateAnimation(pool, 8, kBones, kNone, &kLabels, nullptr, labels, math::Matrix44T<float>::IDENTITY);
    EXPECT_EQ(provider->m_updates.load(), 2);
    EXPECT_EQ(a.GetBoneTransform(1).m[3], (math::Vector3T<float>(2, 1, 0)));
    EXPECT_FALSE(a.GetAnimatesTransparency());
    EXPECT_FALSE(a.DetermineHasTransparentLabels(kLabels));
}

// The bone arrays are read only after DeferredUpdateAnimation, which finishes the pending update
// and sets the pending tick back to 0. Before that, the test looks at the pending tick alone.
TEST(VertexAnimation, AnAsynchronousUpdateIsReadOnlyWhenDeferredWorkCompletes) {
    const AsyncSetting async(true);
    ThreadPool pool(2, "anim");
    auto provider = make_shared<StepProvider>();
    VertexAnimation a;
    a.SetMaxSize(3, 0, 0);
    a.SetAnimationStateProvider(provider);
    const Array<LabelData> labels;
    a.UpdateAnimation(pool, 11, kBones, kNone, nullptr, nullptr, labels, math::Matrix44T<float>::IDENTITY);
    EXPECT_EQ(a.GetPendingTick(), 11u);
    a.DeferredUpdateAnimation(kBones, kNone, nullptr, nullptr);
    EXPECT_EQ(a.GetPendingTick(), 0u);
    EXPECT_EQ(provider->m_updates.load(), 1);
    EXPECT_EQ(a.GetBoneTransform(1).m[3], (math::Vector3T<float>(1, 1, 0)));
    // Once completed, a second deferred call changes nothing.
    a.DeferredUpdateAnimation(kBones, kNone, nullptr, nullptr);
    EXPECT_EQ(provider->m_updates.load(), 1);
    a.EndUpdateAnimation();
}

TEST(VertexAnimation, TransparentLabelsAreThoseWithANonZeroTransparencyDelta) {
    VertexAnimation a;
    a.SetMaxSize(1, 2, 0);
    EXPECT_FALSE(a.DetermineHasTransparentLabels(kLabels));
    // The fourth float of label 1. A negative delta counts too, since the test is for anything
    // other than zero.
    a.GetLabelDeltas()[1 * 4 + 3] = -0.25f;
    EXPECT_TRUE(a.DetermineHasTransparentLabels(kLabels));
    // A label index past the arrays counts as opaque.
    EXPECT_FALSE(a.DetermineHasTransparentLabels({{3, 5}}));
    // Without a provider nothing animates transparency.
    EXPECT_FALSE(a.GetAnimatesTransparency());
}

}  // namespace
}  // namespace tvk::graphics
