// Sliders: validation with its reasons, setting values on the tick's grid,
// the typed part and refused definitions, a drag that follows the pointer
// and commits at the release, the wheel, the shown strings, notches thinned
// to fit, values named by a provider, and a picture on Mesa.
#include "ui/components/slider.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

constexpr const char* kSetupFailed = "Could not setup slider with range [%d;%d], value %d, scale %d, and tick %d - ";

std::string Failure(int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick, const char* reason) {
    char text[256];
    std::snprintf(text, sizeof(text), kSetupFailed, min, max, value, scale, tick);
    return std::string(text) + reason;
}

// 220 wide: the track is 200 long from x 10.
shared_ptr<Slider> Make(int32_t min, int32_t max, int32_t value, int32_t scale, int32_t tick) {
    auto slider = make_shared<Slider>();
    slider->SetCurrentWidth(220);
    slider->SetCurrentHeight(50);
    EXPECT_TRUE(slider->Setup(min, max, value, scale, tick));
    return slider;
}

TEST(SliderTest, ValidationNamesTheFirstCheckThatFails) {
    struct Case {
        int32_t min, max, value, scale, tick;
        const char* reason;  // null: valid
    };
    const Case cases[] = {
        {0, 100, 50, 10, 5, nullptr},
        {0, 100, 51, 10, 5, "value range isn't divisible by the tick"},
        {0, 10, 0, 20, 1, "scale is greater than the specified value range"},
        {5, 5, 5, 1, 1, "max must be > min"},
        {0, 10, 11, 1, 1, "initial value falls outside of slider range"},
        {0, 100, 0, 0, 500, "tick is greater than the specified value range"},
        {0, 100, 0, 1, 0, "scale and tick must both be > 0"},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        Slider slider;
        EXPECT_EQ(slider.Setup(c.min, c.max, c.value, c.scale, c.tick), c.reason == nullptr) << c.value;
        if (c.reason != nullptr) {
            EXPECT_EQ(log.Count(Failure(c.min, c.max, c.value, c.scale, c.tick, c.reason)), 1u) << c.reason;
            EXPECT_EQ(slider.GetTick(), 0);  // nothing changed
        }
    }
    tvk::test::LogCapture log;
    auto odd = Make(1, 9, 1, 1, 2);
    EXPECT_TRUE(odd->SetCurrentValue(3, true));
    EXPECT_TRUE(odd->HasRecentValueChange());
    EXPECT_FALSE(odd->SetCurrentValue(4, true));
    EXPECT_EQ(log.Count("new value is incompatible with the slider's 1 scale and 2 tick"), 1u);
    EXPECT_FALSE(odd->SetCurrentValue(10, true));
    EXPECT_EQ(log.Count("new value 10 falls outside of the slider's [1;9] range"), 1u);
    EXPECT_EQ(odd->GetCurrentValue(), 3);
}

TEST(SliderTest, TypedPartKeepsAValidRangeAndRefusesTheRest) {
    cachegen::UISliderRecord good;
    good.min = 0;
    good.max = 2;
    good.value = 1;
    good.labels = {"low", "mid", "high"};
    good.notchSize = 6;
    cachegen::Bytes bytes;
    cachegen::AppendUISlider(bytes, good, 9);
    Packet part(bytes.data(), bytes.size());
    Slider slider;
    ASSERT_TRUE(slider.DecodeTypedComponentProperties(part, 9));
    EXPECT_EQ(slider.GetCurrentValueLabel(), "mid");
    EXPECT_EQ(slider.GetMaxValue(), 2);
    EXPECT_EQ(part.GetPos(), bytes.size());

    cachegen::UISliderRecord badRange;
    badRange.value = 101;
    cachegen::UISliderRecord badLabels = good;
    badLabels.labels = {"two", "labels"};
    tvk::test::LogCapture log;
    for (const cachegen::UISliderRecord& r : {badRange, badLabels}) {
        cachegen::Bytes b;
        cachegen::AppendUISlider(b, r, 9);
        Packet p(b.data(), b.size());
        Slider refused;
        EXPECT_FALSE(refused.DecodeTypedComponentProperties(p, 9));
        EXPECT_EQ(refused.GetTick(), 0);
    }
    EXPECT_EQ(log.Count(Failure(0, 100, 101, 1, 1, "initial value falls outside of slider range")), 1u);
    EXPECT_EQ(log.Count("Slider with 2 value labels for the range [0;2] and tick 1; the definition is refused"), 1u);
}

TEST(SliderTest, ALabelCountTheRecordCannotHoldIsRefusedBeforeItsLabels) {
    // Enabled, min 0, max 59,999, value 0, scale 1, tick 1, then 60,000
    // labels stated and four bytes left: each label takes at least its
    // terminator.
    cachegen::Bytes bytes = {1, 0, 0, 0, 0, 0, 0, 0xEA, 0x5F, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0xEA, 0x60,
                             'a', 0, 'b', 0};
    Packet part(bytes.data(), bytes.size());
    Slider slider;
    EXPECT_FALSE(slider.DecodeTypedComponentProperties(part, 9));
    EXPECT_EQ(slider.GetCurrentValueLabel(), "");
    EXPECT_EQ(slider.GetMaxValue(), 0);
}

TEST(SliderTest, ADragFollowsThePointerAndCommitsAtTheRelease) {
    auto slider = Make(0, 100, 0, 1, 10);
    // The track's top: (50 - 15 - 20) / 2 = 7; press on it at 0 %.
    slider->UpdateThumbLogic({10.0f, 10.0f}, true, true, true);
    ASSERT_TRUE(slider->IsDragging());
    slider->UpdateThumbLogic({10.0f + 74.0f, 12.0f}, true, false, true);  // 37 %: 3.7 steps
    EXPECT_EQ(slider->GetDisplayValue(), 40);
    EXPECT_EQ(slider->GetCurrentValue(), 0);  // not yet
    EXPECT_FALSE(slider->HasRecentValueChange());
    slider->UpdateThumbLogic({10.0f + 74.0f, 12.0f}, true, false, false);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetCurrentValue(), 40);
    EXPECT_TRUE(slider->HasRecentValueChange());
    slider->NotifyRecentValueChangeHandled();

    // Released 25 pixels left of the slider: nothing changes.
    slider->UpdateThumbLogic({10.0f + 80.0f, 10.0f}, true, true, true);  // on the thumb at 40 %
    ASSERT_TRUE(slider->IsDragging());
    slider->UpdateThumbLogic({-25.0f, 10.0f}, true, false, false);
    EXPECT_EQ(slider->GetCurrentValue(), 40);
    EXPECT_EQ(slider->GetDisplayValue(), 40);
    EXPECT_FALSE(slider->HasRecentValueChange());

    // The wheel: five steps of 0.2 make one tick, either way.
    for (int i = 0; i < 5; ++i) slider->HandleMouseWheelScroll(0.2f);
    EXPECT_EQ(slider->GetCurrentValue(), 50);
    for (int i = 0; i < 5; ++i) slider->HandleMouseWheelScroll(-0.2f);
    EXPECT_EQ(slider->GetCurrentValue(), 40);
    // MainLogic hands the wheel on only while over the slider.
    ComponentDependencies deps;
    deps.m_mouse.m_wheel = 5;
    slider->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(slider->GetCurrentValue(), 50);
    slider->MainLogic(deps, 0, 0, false, false, false, false);
    EXPECT_EQ(slider->GetCurrentValue(), 50);
}

TEST(SliderTest, ShownValuesAreDividedByTheScale) {
    struct Case {
        int32_t scale, tick;
        const char* shown;
    };
    // With a tick of whole scale units the value is still divided: 50 / 10 is 5, not 50.
    for (const Case& c : {Case{100, 25, "0.50"}, Case{10, 10, "5"}, Case{1, 5, "50"}, Case{4, 10, "12.50"}}) {
        auto slider = Make(0, 100, 50, c.scale, c.tick);
        EXPECT_EQ(slider->GetCurrentValueAsString(), c.shown) << c.scale << " " << c.tick;
    }
}

TEST(SliderTest, NotchesThinToFitOrAreLeftOut) {
    struct Case {
        int32_t max, tick;
        uint16_t notchSize;
        int32_t notches;
    };
    // The usable length is 200: 100 intervals become 50, 25, then 20 (gap 10).
    const Case cases[] = {{100, 1, 8, 19}, {2, 1, 8, 0}, {10, 1, 8, 9}, {97, 1, 8, 0}, {100, 1, 0, 99}};
    for (const Case& c : cases) {
        auto slider = Make(0, c.max, 0, 1, c.tick);
        slider->SetVisualParams(20, 10, 15, c.notchSize, 30, 20);
        EXPECT_EQ(slider->CountNotches(), c.notches) << c.max;
        EXPECT_EQ(slider->ShowNotches(), c.notchSize != 0);  // size 0 hides them
    }
}

// A definition may span the whole of int32: its range, 2^32 - 1, does not fit
// an int32, and the notches, the thumb's place and a drag work it out whole.
TEST(SliderTest, ARangeAcrossTheWholeOfInt32CountsItsNotchesAndDragsToItsEnds) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // 2^32 - 1 = 15 * 286331153: fifteen steps, fourteen notches in 200.
    auto slider = Make(kMin, kMax, kMin, 1, 286331153);
    slider->SetVisualParams(20, 10, 15, 8, 30, 20);
    EXPECT_EQ(slider->CountNotches(), 14);
    EXPECT_FLOAT_EQ(slider->GetValuePercentage(), 0.0f);
    slider->UpdateThumbLogic({10.0f, 10.0f}, true, true, true);
    ASSERT_TRUE(slider->IsDragging());
    slider->UpdateThumbLogic({10.0f + 200.0f, 12.0f}, true, false, true);
    EXPECT_EQ(slider->GetDisplayValue(), kMax);
    EXPECT_FLOAT_EQ(slider->GetValuePercentage(), 1.0f);
    slider->UpdateThumbLogic({10.0f + 74.0f, 12.0f}, true, false, true);  // 37 %: 5.55 steps
    EXPECT_EQ(slider->GetDisplayValue(), kMin + 6 * 286331153);
    // A tick of one: far too many notches to show.
    auto fine = Make(kMin, kMax, 0, 1, 1);
    fine->SetVisualParams(20, 10, 15, 8, 30, 20);
    EXPECT_EQ(fine->CountNotches(), 0);
}

TEST(SliderTest, AProviderNamesTheValuesByPosition) {
    class Provider : public UIValueLabelProvider {
    public:
        void ForEach(const Callback& callback) const override {
            for (const auto& [v, l] : m_entries) callback(v, StringView(l));
        }
        bool IsReady() const override { return true; }
        bool IsValid() const override { return m_valid; }
        size_t GetCount() const override { return m_entries.size(); }
        StringView GetCurrentLabel() const override { return StringView(m_current); }
        std::vector<std::pair<int, std::string>> m_entries{{70, "low"}, {80, "mid"}, {90, "high"}};
        std::string m_current = "high";
        bool m_valid = false;
    } provider;
    Slider slider;
    EXPECT_FALSE(slider.Setup(provider));
    provider.m_valid = true;
    ASSERT_TRUE(slider.Setup(provider));
    EXPECT_EQ(slider.GetCurrentValue(), 2);
    EXPECT_EQ(slider.GetCurrentValueLabel(), "high");
    EXPECT_FALSE(slider.HasRecentValueChange());
    provider.m_entries.resize(1);  // one entry is no range
    EXPECT_FALSE(slider.Setup(provider));
}

class SliderDrawTest : public test::UIDrawFixture {};

TEST_F(SliderDrawTest, TrackNotchesThumbAndLabelsDrawAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::TestHost host;
    const ComponentDependencies deps = DrawDependencies(host);
    auto slider = Make(0, 10, 4, 1, 1);
    slider->SetCurrentWidth(160);
    slider->SetCurrentHeight(40);
    slider->SetVisualParams(8, 10, 15, 4, 10, 14);
    slider->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    // Track bands: background, fill, and their disabled forms; thumb bands: normal, over, pressed, disabled.
    Give(slider->GetTrackSprite(), 1, {0x303030FFu, 0x3080C0FFu, 0x202020FFu, 0x204060FFu});
    Give(slider->GetNotchSprite(), 2, {0x909090FFu});
    Give(slider->GetThumbSprite(), 3, {0xE0E0E0FFu, 0xFFFFFFFFu, 0xC0C0C0FFu, 0x606060FFu});
    slider->GetThumbSprite().SetSpriteRGB(0xFFD080);  // tinted once
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 170, 50);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 170, 50));
    slider->MainDraw(deps, 5, 5, 0.0f);
    gui.End();
    EXPECT_EQ(slider->CountNotches(), 9);
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, 5 + 10 + 20, 5 + 8 + 4), 0xFF3080C0u);   // filled to 40 %
    EXPECT_EQ(PixelAt(picture, 5 + 10 + 130, 5 + 8 + 4), 0xFF303030u);  // the rest of the track
    const uint32_t thumb = PixelAt(picture, 5 + 10 + 56, 5 + 8 + 4);
    EXPECT_NEAR(int((thumb >> 8) & 0xFF), 0xE0 * 0xD0 / 0xFF, 2);  // the sprite's tint once, not twice (0x94)
    EXPECT_NEAR(int(thumb & 0xFF), 0xE0 * 0x80 / 0xFF, 2);
    EXPECT_EQ(CompareWithGolden(picture, 170, 50, "slider.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
