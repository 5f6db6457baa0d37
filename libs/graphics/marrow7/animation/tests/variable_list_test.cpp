// The variables of a state system: stable value addresses, the two name
// spaces, unchecked setting, and the resources a state asks for.
#include "graphics/marrow7/animation/asm/variable_list.h"

#include <cmath>

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"

namespace tvk::graphics {
namespace {

// Forty-one entries force the container to grow many times around "Middle". Even i adds float "Z0"
// and unsigned "A0", odd i adds float "A1" and unsigned "Z1", so both kinds gain names on either
// side of it.
TEST(VariableListTest, AFloatPointerStaysValidAsFortyMoreVariablesOfBothKindsArrive) {
    VariableList list;
    list.AddFloatVariable("Middle", 0, 10, 2.5f);
    float* const value = list.GetFloatVariable("Middle");
    for (int i = 0; i < 20; ++i) {
        // Names before and after "Middle" in sort order.
        list.AddFloatVariable((i % 2 ? "A" : "Z") + std::to_string(i), 0, 1, 0);
        list.AddUintVariable((i % 2 ? "Z" : "A") + std::to_string(i), 0, 1, 0);
    }
    // "Middle" plus 20 floats plus 20 unsigned variables: size() counts both kinds together.
    EXPECT_EQ(list.size(), 41u);
    EXPECT_EQ(list.GetFloatVariable("Middle"), value);
    *value = 7.0f;
    // Reading the write back by name shows that the old pointer reaches the live value and not a
    // leftover copy.
    EXPECT_EQ(*list.GetFloatVariable("Middle"), 7.0f);
}

TEST(VariableListTest, SetStoresAValueOutsideTheRangeGivenWhenAdded) {
    VariableList list;
    list.AddUintVariable("AnimMode", 0, 100, 0);
    // 250 lies above the maximum of 100 and is stored as it is, not clamped. The range binds only
    // the starting value, so code that needs it later must check for itself.
    list.SetUintVariable("AnimMode", 250);
    EXPECT_EQ(*list.GetUintVariable("AnimMode"), 250u);
}

TEST(VariableListTest, TheKindsHaveSeparateNameSpaces) {
    VariableList list;
    list.AddFloatVariable("Speed", 0, 1, 0);
    EXPECT_TRUE(list.HasVariable("Speed"));
    EXPECT_TRUE(list.HasFloatVariable("Speed"));
    EXPECT_FALSE(list.HasUintVariable("Speed"));
    // Capturing starts here so that the counts below cover only the failed lookup and the add
    // after it.
    test::AssertCapture asserts;
    EXPECT_EQ(list.GetUintVariable("Speed"), nullptr);
    // ASSERT stops the test when nothing was captured, since the next line reads element 0.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_variables.count(var)");
    // The same name as an unsigned variable is a second variable.
    list.AddUintVariable("Speed", 0, 5, 3);
    // The count is still 1, so the duplicate check on adding looks only at variables of the same
    // kind.
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(*list.GetUintVariable("Speed"), 3u);
    EXPECT_EQ(*list.GetFloatVariable("Speed"), 0.0f);
}

TEST(VariableListTest, ContractChecksOnAdding) {
    struct Case {
        const char* what;
        void (*add)(VariableList&);
        // Text of the condition that must fail, compared literally: rewording an assertion in the
        // variable list means changing it here too.
        const char* expression;
    };
    // "B" and "G" are new names, so they pass the duplicate check and only the range check can
    // fire. NaN fails it because each comparison with NaN is false.
    const Case cases[] = {
        {"uint twice", [](VariableList& l) { l.AddUintVariable("A", 0, 1, 0); }, "m_variables.count(var) == 0"},
        {"float twice", [](VariableList& l) { l.AddFloatVariable("F", 0, 1, 0); }, "m_fVariables.count(var) == 0"},
        {"uint above max", [](VariableList& l) { l.AddUintVariable("B", 0, 1, 2); },
         "startingValue >= min && startingValue <= max"},
        {"float NaN", [](VariableList& l) { l.AddFloatVariable("G", 0, 1, std::nanf("")); },
         "startingValue >= min && startingValue <= max"},
        {"set missing", [](VariableList& l) { l.SetUintVariable("Missing", 1); }, "m_variables.count(var)"},
        {"float missing", [](VariableList& l) { (void)l.GetFloatVariable("Missing"); }, "m_fVariables.count(var)"},
    };
    for (const Case& c : cases) {
        VariableList list;
        list.AddUintVariable("A", 0, 1, 0);
        list.AddFloatVariable("F", 0, 1, 0);
        // Created after the list is filled, so exactly one assertion must come from the case
        // itself.
        test::AssertCapture asserts;
        c.add(list);
        ASSERT_EQ(asserts.Count(), 1u) << c.what;
        EXPECT_EQ(asserts.Asserts()[0].expression, c.expression) << c.what;
    }
}

TEST(AnimationResourceTest, ConstructHandsTheParametersOverOnceAndListsCopyWhole) {
    AnimationDescriptor description;
    description.SetSeqID(12);
    int calls = 0;
    // Starts false, so the check for true also proves that the callback ran. Both locals are
    // captured by reference and are declared before the list, so they outlive it and its copy.
    bool gotNull = false;
    AnimationStateResourceList list;
    list.AddAnimationResource(description, [&](AnimationParameters::Pool::unique_ptr&& p) {
        ++calls;
        gotNull = p == nullptr;
    });
    ASSERT_EQ(list.GetResources().size(), 1u);
    EXPECT_EQ(list.GetResources()[0].GetDescription().GetSeqID(), 12);
    EXPECT_FALSE(list.GetResources()[0].Constructed());
    list.GetResources()[0].Construct(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    EXPECT_TRUE(list.GetResources()[0].Constructed());
    list.SetAllConstructed();
    // Copied after both flags are set, the list's own and the resource's, so a copy that dropped
    // either would fail below.
    const AnimationStateResourceList copy = list;
    EXPECT_TRUE(copy.GetAllConstructed());
    EXPECT_TRUE(copy.GetResources()[0].Constructed());
}

}  // namespace
}  // namespace tvk::graphics
