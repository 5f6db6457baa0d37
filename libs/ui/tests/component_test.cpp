// The component base: layout in every mode, identity, flags, colour, hooks
// and its style sheet.
#include "ui/components/component.h"

#include <gtest/gtest.h>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/tests/test_components.h"

namespace tvk::ui {
namespace {

using test::TestLeaf;
using P = ComponentPositionMode;
using S = ComponentSizeMode;

TEST(Component, PositionValuesByMode) {
    struct Case {
        P mode;
        int32_t value, size, parent, expected;
    };
    // Proportional values are fractions of the parent in units of 1/16384, so 8192 of 300 is 150.
    // Centre modes add half the free space: (300 - 20) / 2 + 150 = 290, and (101 - 50) / 2 drops
    // its half to give 25. End modes measure from the far edge: 300 - 20 - 150 = 130.
    const Case cases[] = {
        {P::ABSOLUTE_START, 7, 50, 101, 7},        {P::ABSOLUTE_CENTRE, 0, 50, 101, 25},
        {P::ABSOLUTE_CENTRE, -3, 50, 101, 22},     {P::ABSOLUTE_END, 5, 20, 100, 75},
        {P::PROPORTIONAL_START, 8192, 20, 300, 150}, {P::PROPORTIONAL_CENTRE, 8192, 20, 300, 290},
        {P::PROPORTIONAL_END, 8192, 20, 300, 130}, {P::PROPORTIONAL_START, -16384, 0, 300, -300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculatePositionValue(c.mode, c.value, c.size, c.parent), c.expected)
            << int(c.mode) << " " << c.value;
}

TEST(Component, SizeValuesByMode) {
    EXPECT_EQ(CalculateSizeValue(S::ABSOLUTE, 40, 100), 40);
    // MINUS takes the value off the parent's size.
    EXPECT_EQ(CalculateSizeValue(S::MINUS, 10, 100), 90);
    EXPECT_EQ(CalculateSizeValue(S::PROPORTIONAL, 16384, 123), 123);
    EXPECT_EQ(CalculateSizeValue(S::PROPORTIONAL, 4096, 100), 25);
    // A side in aspect mode cannot be known from its own value, so it gives 0 here and is worked
    // out from the other side later.
    EXPECT_EQ(CalculateSizeValue(S::ASPECTRATIO, 40, 100), 0);
}

TEST(Component, SizeThenPositionWithTheAspectRatio) {
    auto c = make_shared<TestLeaf>();
    c->SetModeWidth(S::ASPECTRATIO);
    c->SetAspectRatioWidth(4);
    c->SetAspectRatioHeight(3);
    c->SetDataHeight(90);
    c->SetModeX(P::ABSOLUTE_CENTRE);
    EXPECT_TRUE(c->UpdateCurrentSize(500, 500, {}));
    // The width follows from the height, 90 * 4 / 3 = 120, although no data width was set.
    EXPECT_EQ(c->GetCurrentWidth(), 120);
    EXPECT_EQ(c->GetCurrentHeight(), 90);
    // The result tells whether the size changed, so a second pass with the same input returns
    // false.
    EXPECT_FALSE(c->UpdateCurrentSize(500, 500, {}));
    // Size has to come first, because centring uses the current width: (500 - 120) / 2 = 190.
    c->UpdateCurrentPosition(500, 500, {});
    EXPECT_EQ(c->GetCurrentX(), 190);
    c->SetDataHeight(60);
    EXPECT_TRUE(c->UpdateCurrentSize(500, 500, {}));
    EXPECT_EQ(c->GetCurrentWidth(), 80);

    auto tall = make_shared<TestLeaf>();
    tall->SetModeHeight(S::ASPECTRATIO);
    tall->SetAspectRatioWidth(2);
    tall->SetAspectRatioHeight(5);
    tall->SetDataWidth(40);
    tall->SetDataHeight(7);
    EXPECT_TRUE(tall->UpdateCurrentSize(0, 0, {}));
    // The other direction: 40 * 5 / 2 = 100. The data height of 7 plays no part in this mode.
    EXPECT_EQ(tall->GetCurrentHeight(), 100);
    // True although the height is already 100, so this result is not about change; the component
    // below without an aspect mode gets false.
    EXPECT_TRUE(tall->ApplyAspectRatioSize());
    auto plain = make_shared<TestLeaf>();
    EXPECT_FALSE(plain->ApplyAspectRatioSize());
    plain->SetDataWidth(0);
    plain->SetDataHeight(9);
    EXPECT_TRUE(plain->UpdateCurrentSize(0, 0, {}));  // only the height changed
}

TEST(Component, PositionAndSizeAsPixelsAndFractions) {
    auto c = make_shared<TestLeaf>();
    c->SetCurrentWidth(51);
    c->SetDataX(8192);
    c->SetModeX(P::PROPORTIONAL_END);
    c->SetModeY(P::ABSOLUTE_CENTRE);
    c->SetDataY(33);  // not read in this mode
    c->SetCurrentHeight(10);
    // No parent size is passed in. The result keeps pixels and a fraction of the parent apart, to
    // be combined once that size is known.
    UIPoint p = c->CalculatePosition();
    EXPECT_EQ(p.x, -51);
    // At the end edge the fraction is 1 - 8192 / 16384 = 0.5, and the component's own width of 51
    // comes off in pixels.
    EXPECT_FLOAT_EQ(p.fx, 0.5f);
    EXPECT_EQ(p.y, -5);
    EXPECT_FLOAT_EQ(p.fy, 0.5f);
    c->SetModeWidth(S::MINUS);
    c->SetDataWidth(10);
    c->SetModeHeight(S::PROPORTIONAL);
    c->SetDataHeight(4096);
    const UIPoint s = c->CalculateSize();
    // MINUS 10 is the whole parent, fraction 1, less 10 pixels, while the proportional height of
    // 4096 / 16384 is a pure fraction of 0.25.
    EXPECT_EQ(s.x, -10);
    EXPECT_FLOAT_EQ(s.fx, 1.0f);
    EXPECT_EQ(s.y, 0);
    EXPECT_FLOAT_EQ(s.fy, 0.25f);
    p.Accumulate(s);
    // Accumulate adds the pixels: -51 + -10 = -61.
    EXPECT_EQ(p.x, -61);
}

TEST(Component, SettersFlagLayoutOnlyOnChange) {
    auto parent = make_shared<test::TestCollection>();
    auto c = make_shared<TestLeaf>();
    c->SetStaticParent(parent);
    c->SetDataX(3);
    // Moving a component concerns only its parent's layout, so the component's own counter stays
    // at 0.
    EXPECT_EQ(parent->m_layoutDirty, 1);
    EXPECT_EQ(c->m_layoutDirty, 0);
    c->SetDataX(3);
    EXPECT_EQ(parent->m_layoutDirty, 1);
    c->SetDataWidth(5);
    EXPECT_EQ(parent->m_layoutDirty, 2);
    // A new size flags both: the parent has to place the component again, and the component has to
    // lay itself out.
    EXPECT_EQ(c->m_layoutDirty, 1);
}

TEST(Component, IdentityFlagsAndColour) {
    auto c = make_shared<TestLeaf>();
    // Until Initialise runs, the IDs read as -1.
    EXPECT_EQ(c->GetCombinedID(), -1);
    EXPECT_EQ(c->GetInterfaceID(), -1);
    EXPECT_EQ(c->GetLayerID(), -1);
    Packet empty;
    EXPECT_TRUE(c->Initialise([](Component*, Packet&, int32_t) { return true; }, 12, 5, 0, empty, "named"));
    // Made unsigned before the shift, so that a high interface ID would not drag the sign bit
    // down.
    EXPECT_EQ(uint32_t(c->GetCombinedID()) >> 16, 12u);
    EXPECT_EQ(c->GetCombinedID() & 0xFFFF, 5);
    EXPECT_EQ(c->GetDebugName(), "named");
    // Initialise does not enable a component; that takes a separate call.
    EXPECT_FALSE(c->IsEnabled());
    c->SetEnabled(true);
    EXPECT_TRUE(c->IsEnabled());
    c->SetForceDisabled(true);
    // The forced flag wins over the enabled flag, which is still set.
    EXPECT_FALSE(c->IsEnabled());
    EXPECT_EQ(c->GetRGBA(), 0xFFFFFFFFu);
    c->SetRGB(0x123456);
    c->SetAlpha(0x78);
    // The colour fills the upper 24 bits and alpha the lowest 8: 0x123456 and 0x78 join to
    // 0x12345678. The default above is opaque white.
    EXPECT_EQ(c->GetRGBA(), 0x12345678u);
    EXPECT_FALSE(c->GetSwipeable());
    EXPECT_FALSE(c->GetPinchable());
    EXPECT_EQ(c->GetValueRepresentation().GetValueRepresentationType(), ComponentValueMixin::NONE);

    auto dynamic = make_shared<TestLeaf>();
    auto root = make_shared<test::TestCollection>();
    root->Initialise([](Component*, Packet&, int32_t) { return true; }, 3, 9, 0, empty, "root");
    // A dynamic component takes its interface (3) and static ID (9) from its parent and adds only
    // its own dynamic ID, so the root must be initialised first.
    dynamic->Initialise(root, 0x1005);
    EXPECT_EQ(dynamic->GetInterfaceID(), 3);
    EXPECT_EQ(dynamic->GetStaticID(), 9);
    EXPECT_EQ(dynamic->GetLayerID(), 9);
    EXPECT_EQ(dynamic->GetDynamicID(), 0x1005);
    EXPECT_EQ(dynamic->GetDynamicRoot().get(), root.get());
    EXPECT_TRUE(root->IsClickthrough());
}

// Hooks that answer for the pinch kinds only.
class PinchHooks : public UIHookProperties {
public:
    bool Decode(Packet&, int32_t) override { return true; }
    // A single pinch kind is enough for GetPinchable to be true.
    bool HasHook(UIHook hook) const override { return hook == UIHook::PINCH_1; }
    bool HasInputHooks() const override { return false; }
};

TEST(Component, SwipeAndPinchFollowTheHooks) {
    auto c = make_shared<TestLeaf>();
    // Without hooks both questions are answered false, so the true below comes from this object.
    c->SetHooks(std::make_unique<PinchHooks>());
    EXPECT_TRUE(c->GetPinchable());
    EXPECT_FALSE(c->GetSwipeable());
}

TEST(Component, TheStyleSheetIsAppliedWhenItsIdIsSet) {
    // The registry is shared by the whole process, so the test clears it at the end to keep sheet
    // 70 away from other tests.
    StyleSheetRegistry& registry = StyleSheetRegistry::Instance();
    cachegen::StyleSheetRecord record;
    record.entries = {cachegen::StyleValue("rectangle.rgb", 0x00FF00)};
    shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
    Packet packet(cachegen::EncodeStyleSheet(record));
    ASSERT_TRUE(sheet->LoadFromPacket(70, packet));
    // Registered before the component gets the ID, because the setter looks the sheet up and
    // applies it at once.
    registry.Register(70, sheet);
    auto c = make_shared<TestLeaf>();
    c->SetStyleSheetPackID(70);
    EXPECT_EQ(c->m_sheetsLoaded, 1);
    EXPECT_EQ(c->m_rectangleRGB, 0x00FF00u);
    tvk::test::LogCapture log;
    c->SetStyleSheetPackID(71);
    EXPECT_TRUE(log.Contains("Could not access style sheet 71 - packing issue?"));
    // An unknown ID is logged and applies nothing, so the load count stays at 1.
    EXPECT_EQ(c->m_sheetsLoaded, 1);
    // -1 stands for no sheet, so it is not looked up and the log still holds just the one message.
    c->SetStyleSheetPackID(-1);
    EXPECT_EQ(log.Count("Could not access"), 1u);
    registry.Clear();
}

}  // namespace
}  // namespace tvk::ui
