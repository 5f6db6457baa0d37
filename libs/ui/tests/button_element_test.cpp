// The button element's logic updates by trigger (press, release inside and
// outside, auto-repeat, second presses while animating), its press and
// hover animations, toggling, its sheet bands, and the drag record.
#include "ui/components/button_element.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/components/drag_state.h"
#include "ui/tests/test_components.h"

namespace tvk::ui {
namespace {

using R = ButtonElement::UpdateResult;
// Both points are meant for the 10 x 10 button at the origin that Step uses. They share the same
// y, so only x decides between inside and outside.
constexpr math::Vector2T<float> kInside{5.0f, 5.0f};
constexpr math::Vector2T<float> kOutside{50.0f, 5.0f};

// Runs one logic update with interaction allowed and returns just the result type. pressed is true
// only in the update where the press begins, while held stays true until the release. Animation
// time does not move here; tests advance it with UpdateAnimations.
R::ResultType Step(ButtonElement& b, bool pressed, bool held, math::Vector2T<float> at = kInside) {
    return b.UpdateLogic(at, 0, 0, 10, 10, true, pressed, held).m_type;
}

// Runs the same press twice and varies only where the pointer is at the release. Holding reports
// nothing, and the toggle flips on the release inside, not on the press. Both releases end the
// pressed state.
TEST(ButtonElement, ReleaseTriggerActivatesOnlyOverIt) {
    for (bool inside : {true, false}) {
        ButtonElement b(ButtonElement::BEHAVIOUR_TOGGLE, ButtonElement::TRIGGER_RELEASE);
        EXPECT_EQ(Step(b, true, true), R::PRESSED);
        EXPECT_TRUE(b.IsPressed());
        EXPECT_EQ(Step(b, false, true), R::NOTHING);
        EXPECT_EQ(Step(b, false, false, inside ? kInside : kOutside), inside ? R::ACTIVATED : R::RELEASED_OUTSIDE);
        EXPECT_EQ(b.IsToggled(), inside);
        EXPECT_FALSE(b.IsPressed());
    }
}

// The full press animation lasts 0.2, with the fully pressed point at 0.1. This trigger waits at
// 0.1 while held, continues after the release and activates when the end is reached.
TEST(ButtonElement, AfterAnimationTriggerActivatesOnceTheAnimationEnds) {
    ButtonElement b(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_AFTER_ANIMATION);
    EXPECT_EQ(Step(b, true, true), R::PRESSED);
    EXPECT_TRUE(b.PressedRecently());
    b.UpdateAnimations(0.5f);
    EXPECT_FLOAT_EQ(b.GetPressTime(), 0.1f);  // held: stops fully pressed
    EXPECT_EQ(Step(b, false, false, kOutside), R::PRESSED);  // the release, wherever it is
    std::vector<R::ResultType> results;
    // Each round advances the time first and then lets the logic notice it. From 0.1 the third
    // step would reach 0.22 but is capped at 0.2, and the fourth must not activate again.
    for (int i = 0; i < 4; ++i) {
        b.UpdateAnimations(0.04f);
        results.push_back(Step(b, false, false));
    }
    // 0.14, 0.18, 0.2: then exactly one activation.
    EXPECT_EQ(results, (std::vector<R::ResultType>{R::NOTHING, R::NOTHING, R::ACTIVATED, R::NOTHING}));
    EXPECT_TRUE(b.IsIdle());
}

// The press itself is update 0. Held updates are counted, not timed: the first repeat comes after
// 20 and the later ones after 10 more, so 45 updates stop short of the one due at 50.
TEST(ButtonElement, RepeatTriggerActivatesAtThePressThe20thUpdateAndEvery10th) {
    ButtonElement b(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_REPEAT);
    std::vector<int> activations;
    if (Step(b, true, true) == R::ACTIVATED) activations.push_back(0);
    for (int update = 1; update <= 45; ++update)
        if (Step(b, false, true) == R::ACTIVATED) activations.push_back(update);
    EXPECT_EQ(activations, (std::vector<int>{0, 20, 30, 40}));
    // The activations have already happened while holding, so the release adds none.
    EXPECT_EQ(Step(b, false, false), R::NOTHING);
    EXPECT_FALSE(b.IsPressed());
}

// Each trigger gets a press, a release and a second press while the first is still being shown.
// Only the two press triggers take the second one; the others must finish animating first.
TEST(ButtonElement, SecondPressWhileAnimatingOnlyForPressTriggers) {
    struct Case {
        ButtonElement::Trigger trigger;
        R::ResultType first, second;
    };
    const Case cases[] = {{ButtonElement::TRIGGER_AFTER_ANIMATION, R::PRESSED, R::NOTHING},
                          {ButtonElement::TRIGGER_RELEASE, R::PRESSED, R::NOTHING},
                          {ButtonElement::TRIGGER_REPEAT, R::ACTIVATED, R::NOTHING},
                          {ButtonElement::TRIGGER_PRESS, R::ACTIVATED, R::ACTIVATED},
                          {ButtonElement::TRIGGER_PRESS_NO_TOGGLE, R::ACTIVATED, R::ACTIVATED}};
    for (const Case& c : cases) {
        ButtonElement b(ButtonElement::BEHAVIOUR_TOGGLE, c.trigger);
        EXPECT_EQ(Step(b, true, true), c.first) << c.trigger;
        // The result is not checked, since it depends on the trigger: a release trigger activates
        // here, for example.
        Step(b, false, false);
        // 0.05 of the 0.2 long animation, so the second press arrives while the first is still
        // running.
        b.UpdateAnimations(0.05f);
        EXPECT_EQ(Step(b, true, true), c.second) << c.trigger;
        // Trigger 4 never flips; trigger 1 flipped twice.
        if (c.trigger == ButtonElement::TRIGGER_PRESS || c.trigger == ButtonElement::TRIGGER_PRESS_NO_TOGGLE) {
            EXPECT_FALSE(b.IsToggled()) << c.trigger;
        }
    }
}

TEST(ButtonElement, NoHoverWithoutInteraction) {
    ButtonElement b(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_PRESS);
    // The pointer is inside and the press is real, but interaction is not allowed, so neither the
    // press nor the hover may register.
    EXPECT_EQ(b.UpdateLogic(kInside, 0, 0, 10, 10, false, true, true).m_type, R::NOTHING);
    EXPECT_FALSE(b.IsMouseOver());
    // The far edges are outside.
    b.UpdateLogic({10.0f, 9.9f}, 0, 0, 10, 10, true, false, false);
    // The area includes its near edges and leaves out its far ones: x = 10 is outside a width of
    // 10, while x = 0 below is inside. Neighbouring buttons that share an edge are thus not both
    // hovered.
    EXPECT_FALSE(b.IsMouseOver());
    b.UpdateLogic({0.0f, 9.9f}, 0, 0, 10, 10, true, false, false);
    EXPECT_TRUE(b.IsMouseOver());
}

// Time is capped at the halfway point even when one frame is longer than the whole animation, so a
// slow frame cannot hide the press. A second update is needed to reach the end.
TEST(ButtonElement, AnimationsShowThePressOnceAndFadeTheHover) {
    ButtonElement b(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_PRESS);
    EXPECT_EQ(Step(b, true, true), R::ACTIVATED);
    b.UpdateAnimations(0.5f);
    EXPECT_FLOAT_EQ(b.GetPressTime(), 0.1f);  // a long frame still shows it pressed
    EXPECT_FLOAT_EQ(b.GetHoverFade(), 1.0f);
    b.UpdateAnimations(0.5f);
    EXPECT_FLOAT_EQ(b.GetPressTime(), 0.2f);
    EXPECT_TRUE(b.IsIdle());
    // Moving the pointer away starts the fade out. A full fade takes 0.1, so 0.05 brings it from 1
    // to 0.5.
    Step(b, false, false, kOutside);
    b.UpdateAnimations(0.05f);
    EXPECT_NEAR(b.GetHoverFade(), 0.5f, 1e-5f);
    // Doubling the duration halves the speed: the same 0.05 now takes off 0.25 and not 0.5.
    ButtonElement::m_animationDurationMultiplier = 2.0f;
    b.UpdateAnimations(0.05f);
    EXPECT_NEAR(b.GetHoverFade(), 0.25f, 1e-5f);
    // The multiplier is static and shared by all buttons, so it must be put back or later tests in
    // this process would run at half speed.
    ButtonElement::m_animationDurationMultiplier = 1.0f;
}

TEST(ButtonElement, TogglingAndBehaviourChanges) {
    ButtonElement plain(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_PRESS);
    // An element without toggle behaviour refuses the value and returns false.
    EXPECT_FALSE(plain.SetToggled(true, false));
    EXPECT_FALSE(plain.IsToggled());
    ButtonElement toggle(ButtonElement::BEHAVIOUR_TOGGLE, ButtonElement::TRIGGER_PRESS);
    EXPECT_TRUE(toggle.SetToggled(true, false));
    // The return value tells whether anything changed, so setting the same value again gives
    // false.
    EXPECT_FALSE(toggle.SetToggled(true, false));
    // With false as the second argument the change is shown through a press animation, as if the
    // button had been clicked.
    EXPECT_TRUE(toggle.PressedRecently());
    EXPECT_FALSE(toggle.IsToggledVisual());  // the visuals swap half-way through the press
    EXPECT_EQ(toggle.GetCurrentVisualState(ButtonElement::PRESSED), 2);
    // With true the visuals follow at once and do not wait for the middle of the press.
    EXPECT_TRUE(toggle.SetToggled(false, true));
    EXPECT_TRUE(toggle.SetToggled(true, true));
    EXPECT_TRUE(toggle.IsToggledVisual());
    // The toggled states lie four after the plain ones, so pressed goes from 2 to 6.
    EXPECT_EQ(toggle.GetCurrentVisualState(ButtonElement::PRESSED), 6);
    toggle.SetBehaviour(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_PRESS);
    // Leaving the toggle behaviour clears the value, so a plain button cannot be left toggled.
    EXPECT_FALSE(toggle.IsToggled());
}

TEST(ButtonElement, StateCountsAndSheetBands) {
    // The count decides how many bands the sprite sheet is divided into. The last entry is a
    // behaviour outside the named ones, which falls back to 4.
    const std::pair<ButtonElement::Behaviour, uint8_t> counts[] = {
        {ButtonElement::BEHAVIOUR_0, 4}, {ButtonElement::BEHAVIOUR_1, 8}, {ButtonElement::BEHAVIOUR_SELECTABLE, 5},
        {ButtonElement::BEHAVIOUR_3, 8}, {ButtonElement::BEHAVIOUR_TOGGLE, 8}, {ButtonElement::Behaviour(9), 4}};
    for (const auto& [behaviour, count] : counts)
        EXPECT_EQ(ButtonElement(behaviour, ButtonElement::TRIGGER_PRESS).GetStateCount(), count);
    const ButtonElement selectable(ButtonElement::BEHAVIOUR_SELECTABLE, ButtonElement::TRIGGER_PRESS);
    // Bands are stacked downwards and share the height equally. With 5 states each is 1 / 5 = 0.2
    // high, and the selected band starts at 4 * 0.2 = 0.8. The x and width of the given area pass
    // through unchanged.
    const math::Rect<float> band = selectable.GetVisualUV({0.25f, 0.0f, 0.5f, 1.0f}, ButtonElement::SELECTED);
    EXPECT_FLOAT_EQ(band.x, 0.25f);
    EXPECT_FLOAT_EQ(band.y, 0.8f);
    EXPECT_FLOAT_EQ(band.width, 0.5f);
    EXPECT_FLOAT_EQ(band.height, 0.2f);
}

TEST(DragState, DraggedOnlyOnceMovedAndWhileItsComponentLives) {
    DragState drag;
    auto owner = make_shared<test::TestLeaf>();
    auto target = make_shared<test::TestLeaf>();
    drag.SetComponent(owner, shared_ptr<Interface>());
    drag.SetTarget(target);
    EXPECT_TRUE(drag.IsInitialised());
    // Having a component and a target is not enough: until the drag has moved, the target is
    // treated as an ordinary component, so a simple click does not show as a drag.
    EXPECT_FALSE(drag.IsDraggedComponent(target.get()));
    drag.SetBeenDragged(true);
    EXPECT_TRUE(drag.IsDraggedComponent(target.get()));
    // The question is about the target, not the component that owns the drag.
    EXPECT_FALSE(drag.IsDraggedComponent(owner.get()));
    drag.SetStateFlag(3);
    drag.SetLayer(owner);
    // Setting a layer puts the state flag back to 0, so a flag meant to go with a layer must be
    // set after it.
    EXPECT_EQ(drag.GetStateFlag(), 0);
    // The record must not keep its component alive. The target still exists here, yet the drag
    // stops counting as soon as the owner is gone.
    owner.reset();
    EXPECT_FALSE(drag.IsDraggedComponent(target.get()));
    drag.Clear();
    EXPECT_FALSE(drag.HasBeenDragged());
}

}  // namespace
}  // namespace tvk::ui
