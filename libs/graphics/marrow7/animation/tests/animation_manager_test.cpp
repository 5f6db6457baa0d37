// The animation clock, its switches and the identity sampler states.
#include "graphics/marrow7/animation/animation_manager.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace tvk::graphics {
namespace {

// Each test calls Create for itself. Destroying the manager after every test lets the next one
// start with no instance and a clock at 0.
class AnimationManagerTest : public ::testing::Test {
protected:
    void TearDown() override { AnimationManager::Destroy(); }
};

TEST_F(AnimationManagerTest, CreateMakesOneManagerAndASecondConstructionIsRefused) {
    // Holds only because no manager outlives the test before.
    EXPECT_EQ(AnimationManager::InstancePtr(), nullptr);
    AnimationManager& manager = AnimationManager::Create();
    EXPECT_EQ(&AnimationManager::Create(), &manager);
    // The refusal arrives as an assertion, so it has to be captured before the second constructor
    // runs.
    tvk::test::AssertCapture capture;
    AnimationManager* second = new AnimationManager();
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(AnimationManager::InstancePtr(), &manager);
    // The refused object was never registered, so its destructor must leave the registered pointer
    // alone. Clearing it would lose the live manager.
    delete second;
    EXPECT_EQ(AnimationManager::InstancePtr(), &manager);
}

TEST_F(AnimationManagerTest, ElapsedTimeNeverGoesBelowZero) {
    AnimationManager& manager = AnimationManager::Create();
    EXPECT_EQ(manager.GetTimeNS(), 0u);
    *manager.GetTimeNSPtr() = 5'000'000'000ull;
    // 5 s less 1 s gives 4 s. A start of 6 s would wrap round in unsigned arithmetic, so the
    // result is held at 0.
    EXPECT_EQ(AnimationManager::GetTimeElapsedSinceNS(1'000'000'000ull), 4'000'000'000ull);
    EXPECT_EQ(AnimationManager::GetTimeElapsedSinceNS(6'000'000'000ull), 0u);
    EXPECT_EQ(AnimationManager::GetTimeElapsedSinceNS(5'000'000'000ull), 0u);
    EXPECT_TRUE(AnimationManager::GetTweenBones());
    EXPECT_TRUE(AnimationManager::GetTweenLabels());
}

TEST_F(AnimationManagerTest, IdentityStatesAreIdentities) {
    for (const math::Matrix43T<float>& m : AnimationManager::IDENTITY_STATE_BONES) {
        ASSERT_EQ(m, math::Matrix43T<float>::IDENTITY);
    }
    for (float f : AnimationManager::IDENTITY_STATE_LABELS) ASSERT_EQ(f, 0.0f);
    for (uint8_t b : AnimationManager::IDENTITY_SKIP_TWEENBONE) ASSERT_EQ(b, 0);
    const auto& billboards = AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS;
    // The table repeats one eight-float pattern, so its size has to be a multiple of 8 for the
    // inner loop to stay inside it.
    for (size_t i = 0; i < billboards.size(); i += 8) {
        const float expected[8] = {0, 0, 1, 1, 0, 0, 0, 0};
        for (size_t k = 0; k < 8; ++k) ASSERT_EQ(billboards[i + k], expected[k]) << i + k;
    }
}

}  // namespace
}  // namespace tvk::graphics
