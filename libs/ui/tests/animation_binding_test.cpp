// What each animation target and mode writes into a component, played
// through the animation manager.
#include <gtest/gtest.h>

#include "graphics/marrow7/gui/animations/gui_animation_manager.h"
#include "ui/tests/test_components.h"

namespace tvk::ui {
namespace {

using graphics::GUIAnimation;
using graphics::GUIAnimationManager;
using graphics::GUIAnimationOutput;
using graphics::GUIAnimationRGB;
using Target = graphics::GUIAnimationTarget;
using Mode = graphics::GUIAnimationTargetMode;
using test::TestLeaf;

// Builds a linear animation whose keyframes are added in list order. AddOutput is checked here, so
// a keyframe that the animation refuses is reported at once and not as a puzzling value later in
// the test.
shared_ptr<GUIAnimation> Animation(Target target, Mode mode, std::initializer_list<GUIAnimationOutput> keyframes) {
    auto a = make_shared<GUIAnimation>(math::EasingType::LINEAR, false, target, mode);
    for (const GUIAnimationOutput& k : keyframes) EXPECT_TRUE(a->AddOutput(k));
    return a;
}

// The same one second is cut into 1, 3 or 7 draws. Ten units do not divide evenly by 3 or 7, so
// adding a truncated step per draw would lose units (3 + 3 + 3 gives 109); the end must be exactly
// 100 + 10 and 100 - 4 each time.
TEST(AnimationBinding, RelativePositionAddsTheChangeWhateverTheFrames) {
    for (int frames : {1, 3, 7}) {
        GUIAnimationManager manager;
        auto leaf = make_shared<TestLeaf>();
        leaf->SetCurrentX(100);
        leaf->SetCurrentY(100);
        manager.Play(Animation(Target::POSITION, Mode::RELATIVE,
                               {GUIAnimationOutput(math::Vector2T<int>(0, 0)),
                                GUIAnimationOutput(math::Vector2T<int>(10, -4))}),
                     leaf, 1.0f, 0.0f, 1, 0.0f, false);
        for (int f = 0; f < frames; ++f) manager.MainDraw(1.0f / float(frames));
        EXPECT_EQ(leaf->GetCurrentX(), 110) << frames;
        EXPECT_EQ(leaf->GetCurrentY(), 96) << frames;
        // Moving a component must not count as a resize, or each frame of a slide would cost a
        // layout.
        EXPECT_EQ(leaf->m_resizes, 0);
    }
}

TEST(AnimationBinding, MultiplySizeScalesTheBindTimeSizeAndLaysOut) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    // The size has to be set before Play, because binding takes it as the base for the multiply.
    leaf->SetCurrentWidth(80);
    leaf->SetCurrentHeight(40);
    manager.Play(Animation(Target::SIZE, Mode::MULTIPLY,
                           {GUIAnimationOutput(math::Vector2T<float>(1.0f, 1.0f)),
                            GUIAnimationOutput(math::Vector2T<float>(0.5f, 0.5f))}),
                 leaf, 1.0f, 0.0f, 1, 0.0f, false);
    // Halfway the factor is 0.75, giving 80 * 0.75 = 60 and 40 * 0.75 = 30.
    manager.MainDraw(0.5f);
    EXPECT_EQ(leaf->GetCurrentWidth(), 60);
    EXPECT_EQ(leaf->GetCurrentHeight(), 30);
    manager.MainDraw(0.5f);
    // The end factor 0.5 applies to the original 80 x 40. Scaling the current 60 x 30 instead
    // would give 30 x 15.
    EXPECT_EQ(leaf->GetCurrentWidth(), 40);
    EXPECT_EQ(leaf->GetCurrentHeight(), 20);
    // One resize per draw, though both the width and the height change in it.
    EXPECT_EQ(leaf->m_resizes, 2);
    EXPECT_EQ(leaf->m_layoutDirty, 2);  // the base passes a resize on as a layout
}

// Three leaves share one manager, so the two draws move all the modes together. For MULTIPLY the
// channel values are thousandths: 1000 leaves a channel as it was.
TEST(AnimationBinding, ColourModes) {
    GUIAnimationManager manager;
    auto relative = make_shared<TestLeaf>();
    relative->SetRGB(0xC0C0C0);
    manager.Play(Animation(Target::RGB, Mode::RELATIVE,
                           {GUIAnimationOutput(GUIAnimationRGB(0, 0, 0)), GUIAnimationOutput(GUIAnimationRGB(100, 0, -50))}),
                 relative, 1.0f, 0.0f, 1, 0.0f, false);
    auto absolute = make_shared<TestLeaf>();
    manager.Play(Animation(Target::RGB, Mode::ABSOLUTE,
                           {GUIAnimationOutput(GUIAnimationRGB(0, 0, 0)), GUIAnimationOutput(GUIAnimationRGB(0, 0, 255))}),
                 absolute, 1.0f, 0.0f, 1, 0.0f, false);
    auto multiply = make_shared<TestLeaf>();
    multiply->SetRGB(0x6464C8);
    manager.Play(Animation(Target::RGB, Mode::MULTIPLY,
                           {GUIAnimationOutput(GUIAnimationRGB(1000, 1000, 1000)),
                            GUIAnimationOutput(GUIAnimationRGB(2000, 0, 500))}),
                 multiply, 1.0f, 0.0f, 1, 0.0f, false);
    manager.MainDraw(0.5f);
    // Blue is halfway to 255, and 127.5 is cut down to 0x7F.
    EXPECT_EQ(absolute->GetRGB(), 0x00007Fu);
    manager.MainDraw(0.5f);
    // Channels clamp separately: red 192 + 100 = 292 stops at 255, green stays 0xC0, and blue is
    // 192 - 50 = 142, which is 0x8E.
    EXPECT_EQ(relative->GetRGB(), 0xFFC08Eu);
    // From 100, 100, 200: red doubles to 200 (0xC8), green times 0 is 0, and blue times 0.5 is 100
    // (0x64).
    EXPECT_EQ(multiply->GetRGB(), 0xC80064u);
}

TEST(AnimationBinding, AlphaAndScalarFields) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    leaf->SetAlpha(200);
    manager.Play(Animation(Target::ALPHA, Mode::RELATIVE, {GUIAnimationOutput(int32_t(0)), GUIAnimationOutput(int32_t(100))}),
                 leaf, 1.0f, 0.0f, 1, 0.0f, false);
    manager.Play(Animation(Target::SIZE_X, Mode::MULTIPLY, {GUIAnimationOutput(1.0f), GUIAnimationOutput(2.0f)}), leaf,
                 1.0f, 0.0f, 1, 0.0f, false);
    leaf->SetCurrentWidth(30);  // after binding: the multiply keeps the bind-time 0
    manager.Play(Animation(Target::POSITION_Y, Mode::ABSOLUTE, {GUIAnimationOutput(int32_t(-5)), GUIAnimationOutput(int32_t(5))}),
                 leaf, 1.0f, 0.0f, 1, 0.0f, false);
    manager.MainDraw(0.5f);
    // Half of the change of 100 is added to the 200 held at binding.
    EXPECT_EQ(leaf->GetAlpha(), 250);
    EXPECT_EQ(leaf->GetCurrentY(), 0);
    EXPECT_EQ(leaf->GetCurrentWidth(), 0);
    manager.MainDraw(0.5f);
    EXPECT_EQ(leaf->GetAlpha(), 255);  // saturates
    EXPECT_EQ(leaf->GetCurrentY(), 5);
    // Unlike the SIZE target, which counts a resize on each draw, SIZE_X changed the width from 30
    // to 0 without one.
    EXPECT_EQ(leaf->m_resizes, 0);
}

TEST(AnimationBinding, ATargetPastAlphaIsNotBound) {
    // Records past ALPHA are refused when loaded; one built in code is not bound.
    auto leaf = make_shared<TestLeaf>();
    auto beyond = make_shared<GUIAnimation>(math::EasingType::LINEAR, false, Target(8), Mode::ABSOLUTE);
    graphics::GUIAnimationInstance instance(beyond, leaf, 1.0f, 0.0f, 1, 0.0f);
    EXPECT_FALSE(leaf->BindAnimation(instance));
    // The counterpart with a valid target. Neither animation has keyframes, so only the target can
    // explain why one binds and the other does not.
    auto alpha = make_shared<GUIAnimation>(math::EasingType::LINEAR, false, Target::ALPHA, Mode::ABSOLUTE);
    graphics::GUIAnimationInstance bound(alpha, leaf, 1.0f, 0.0f, 1, 0.0f);
    EXPECT_TRUE(leaf->BindAnimation(bound));
}

}  // namespace
}  // namespace tvk::ui
