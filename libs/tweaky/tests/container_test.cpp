/*
 * Checks that controls added to a container stay in step with their bound variables, pass events
 * to their handlers and can be found by name and type.
 */
#include "tweaky/container.h"

#include <gtest/gtest.h>

namespace tvk::tweak {
namespace {

TEST(TweakContainer, BoundCheckBoxWritesOnChangeAndReadsOnShow) {
    Container root("root");
    bool value = true;
    auto group = root.AddGroup("Visibility");
    group->AddCheckBox("Flag", value);
    CheckBox* box = root.FindCheckBox("Flag");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetParent(), group.get());
    EXPECT_TRUE(box->IsTicked());
    box->Toggle();
    EXPECT_FALSE(value);
    // Writing the variable does not touch the box; OnShown on the root has to travel through the
    // group to make it read again.
    value = true;
    root.OnShown();
    EXPECT_TRUE(box->IsTicked());
}

TEST(TweakContainer, BoundSlidersStoreTheSnappedValueThenRunTheCallback) {
    Container root;
    float f = 0.5f;
    int i = 3;
    int calls = 0;
    root.AddSlider("F", 0.0f, 2.0f, 0.25f, &f, [&](const TweakEvent& e) {
        EXPECT_EQ(e.m_event, Event::Changed);
        EXPECT_FLOAT_EQ(f, 1.25f);  // stored before the callback
        ++calls;
    });
    root.AddSlider("I", 0.0f, 10.0f, 0.5f, &i);
    EXPECT_FLOAT_EQ(root.FindSlider("F")->GetValue(), 0.5f);
    // With a step of 0.25, 1.3 snaps to 1.25, and the single call shows that setting up the slider
    // did not run the callback.
    root.FindSlider("F")->Drag(1.3f);
    EXPECT_EQ(calls, 1);
    // 7.5 is a valid step, but the int variable drops the fraction and holds 7; 40 is clamped to
    // the maximum of 10.
    root.FindSlider("I")->Drag(7.5f);
    EXPECT_EQ(i, 7);
    root.FindSlider("I")->Drag(40.0f);
    EXPECT_EQ(i, 10);
}

TEST(TweakContainer, HandlerFormsHearTheirEventsAndFindSeesTypes) {
    Container root;
    int clicks = 0;
    bool last = false;
    root.AddButton("Reload", [&](const TweakEvent& e) { clicks += e.m_event == Event::Clicked; });
    root.AddCheckBox("Box", [&](const TweakEvent& e) {
        if (e.m_event == Event::Changed) last = static_cast<CheckBox*>(e.m_control)->IsTicked();
    }, true);
    root.FindButton("Reload")->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(root.FindCheckBox("Box")->IsTicked());
    root.FindCheckBox("Box")->Toggle();
    EXPECT_FALSE(last);
    // The name exists but belongs to a check box, so the slider lookup gives null.
    EXPECT_EQ(root.FindSlider("Box"), nullptr);
    EXPECT_EQ(root.Find("missing"), nullptr);
}

}  // namespace
}  // namespace tvk::tweak
