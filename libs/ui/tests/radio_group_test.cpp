// Radio groups: the typed part (options sorted by value, the decoded
// selection, refused definitions), presses in single- and multi-select
// groups with their events, the selection limits and the style sheet's,
// removals that recount, options from a provider, the grid's geometry, and
// a picture of both button forms on Mesa.
#include "ui/components/radio_group.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/stylesheets/style_sheet.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

using Pairs = test::EventPairs;
// Reading the events leaves them in place, so pairs pile up across presses until
// ClearRecentValueChanges is called. Each pair is an option's value and then 1 for selected or 0
// for deselected.
test::EventPairs Events(const ComponentMultiValueMixin& c) { return test::RecentEvents(c); }

// Lists the selected options' values, not their indices, by asking for the nth selected one until
// the group's own count is reached. A wrong count therefore shows up here as a missing value or a
// trailing -1.
std::vector<int32_t> Selected(const RadioGroup& group) {
    std::vector<int32_t> out;
    for (uint8_t n = 0; n < group.GetNumSelectedOptions(); ++n) out.push_back(group.GetSelectedValue(n));
    return out;
}

// The 9 given to the encoder is the same 9 the tests hand to DecodeTypedComponentProperties;
// change both together.
Packet TypedPart(const cachegen::UIRadioGroupRecord& record) {
    cachegen::Bytes bytes;
    cachegen::AppendUIRadioGroup(bytes, record, 9);
    return Packet(bytes.data(), bytes.size());
}

// Labels and values pair up by position. Their lengths are not compared here, which lets a test
// build a record with three labels and two values.
cachegen::UIRadioGroupRecord Record(std::vector<std::string> labels, std::vector<int32_t> values, uint8_t index) {
    cachegen::UIRadioGroupRecord r;
    r.options.labels = std::move(labels);
    r.options.ids = std::move(values);
    r.selectedIndex = index;
    return r;
}

// A group 300 x 60 with no margins: three columns of 96 at 0, 101 and 202.
shared_ptr<RadioGroup> Group(const std::vector<int32_t>& values, uint8_t min = 1, uint8_t max = 1) {
    auto group = make_shared<RadioGroup>();
    group->SetCurrentWidth(300);
    group->SetCurrentHeight(60);
    // The limits go in before the options because adding the first option already selects it.
    // EXPECT is used since gtest's ASSERT macros cannot return from a function that has a return
    // value.
    EXPECT_TRUE(group->SetSelectionLimits(min, max));
    for (int32_t v : values) group->AddOption(v, "option " + std::to_string(v));
    return group;
}

// A press and its release on the cell of the option at index i (one row).
void Press(RadioGroup& group, size_t i) {
    // Aims at the middle of a cell: the step is 96 wide plus a gap of 5, so index 2 gives x = 250,
    // inside 202 to 298. This holds only for the 300 x 60 size and three columns that Group sets
    // up.
    ComponentDependencies deps;
    deps.m_mouse.m_x = float(101 * i + 48);
    deps.m_mouse.m_y = 30;
    group.MainLogic(deps, 0, 0, true, true, true, false);
    group.MainLogic(deps, 0, 0, false, false, true, false);
}

TEST(RadioGroupTest, TypedPartSortsByValueAndSelectsTheDecodedIndex) {
    RadioGroup sorted;
    // The values are given in descending order on purpose: in record order index 0 would be value
    // 2, so a selection of 1 shows that sorting comes before the index is applied.
    Packet part = TypedPart(Record({"b", "a"}, {2, 1}, 0));
    ASSERT_TRUE(sorted.DecodeTypedComponentProperties(part, 9));
    ASSERT_EQ(sorted.GetOptions().size(), 2u);
    EXPECT_EQ(sorted.GetOptions()[0].first, 1);
    EXPECT_EQ(sorted.GetOptions()[0].second.m_label, "a");
    EXPECT_EQ(Selected(sorted), std::vector<int32_t>{1});  // index 0 counts in value order

    RadioGroup second;
    Packet twenty = TypedPart(Record({"ten", "twenty", "thirty"}, {10, 20, 30}, 1));
    ASSERT_TRUE(second.DecodeTypedComponentProperties(twenty, 9));
    EXPECT_EQ(Selected(second), std::vector<int32_t>{20});
    EXPECT_TRUE(Events(second).empty());  // decoding records nothing

    tvk::test::LogCapture log;
    RadioGroup past;
    // This 9 is the selected index, unrelated to the 9 passed to the decoder. With two options it
    // is out of range, yet decoding still succeeds and falls back to the lowest value, 5.
    Packet nine = TypedPart(Record({"x", "y"}, {5, 6}, 9));
    ASSERT_TRUE(past.DecodeTypedComponentProperties(nine, 9));
    EXPECT_EQ(log.Count("RadioGroup entry decoded selected option index is invalid - received 9 but we only have 2 "
                        "Options. Defaulting to 0."),
              1u);
    EXPECT_EQ(Selected(past), std::vector<int32_t>{5});

    // Valid in everything but its column count, so the refusal can have no other cause.
    cachegen::UIRadioGroupRecord noColumns = Record({"x"}, {1}, 0);
    noColumns.columns = 0;
    const std::pair<cachegen::UIRadioGroupRecord, const char*> refused[] = {
        {Record({"x", "y", "z"}, {1, 2}, 0), "RadioGroup entry encoding mismatch - expected 3 values but got 2"},
        {noColumns, "RadioGroup with no columns; the definition is refused"},
    };
    // A refused definition has to leave the group without options, not half filled. The two
    // messages differ, so each is counted once although both cases share one log.
    for (const auto& [record, logged] : refused) {
        RadioGroup broken;
        Packet bytes = TypedPart(record);
        EXPECT_FALSE(broken.DecodeTypedComponentProperties(bytes, 9)) << logged;
        EXPECT_EQ(log.Count(logged), 1u);
        EXPECT_TRUE(broken.GetOptions().empty());
    }
}

TEST(RadioGroupTest, ASingleSelectGroupMovesItsSelectionAndNeverDropsIt) {
    auto group = Group({10, 20, 30});
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{10});  // the first option added
    EXPECT_TRUE(Events(*group).empty());
    // The false as last argument keeps this change out of the events. That is why the list below
    // starts with 20 being deselected by the press, followed by 30 being selected.
    group->SetOptionSelected(20, true, false);
    Press(*group, 2);
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{30});
    EXPECT_EQ(Events(*group), (Pairs{{20, 0}, {30, 1}}));
    // Without this the two pairs from the first press would still be listed and the empty check
    // below would fail.
    group->ClearRecentValueChanges();
    Press(*group, 2);  // the selected one: nothing
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{30});
    EXPECT_TRUE(Events(*group).empty());
    group->SetOptionEnabled(10, false);
    Press(*group, 0);  // disabled: not pressable
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{30});
    EXPECT_FALSE(group->GetOptionEnabled(10));
    EXPECT_EQ(group->GetSelectedLabel(0), "option 30");
    // One option is selected, so position 1 is past the end and yields an empty label and -1.
    EXPECT_EQ(group->GetSelectedLabel(1), "");
    EXPECT_EQ(group->GetSelectedValue(1), -1);
}

TEST(RadioGroupTest, AMultiSelectGroupStaysWithinItsLimits) {
    auto group = Group({1, 2, 3}, 1, 2);
    ASSERT_TRUE(group->CanSelectMultipleOptions());
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{1});
    // The selection goes from {1} to {1, 2}, which is the maximum of two, so the next press
    // changes nothing and records nothing.
    Press(*group, 1);
    Press(*group, 2);  // a third: refused
    EXPECT_EQ(Selected(*group), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Events(*group), (Pairs{{2, 1}}));
    // Here a press on a selected option turns it off, unlike in a single-select group. That leaves
    // {2}, and the minimum of one then blocks the press on 2.
    Press(*group, 0);
    Press(*group, 1);  // the last selected one: refused
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{2});
    EXPECT_EQ(Events(*group), (Pairs{{2, 1}, {1, 0}}));
    tvk::test::LogCapture log;
    group->SelectOptionByIndex(7, true, true, true);
    EXPECT_EQ(log.Count("Attempting to select an invalid index - got 7 but there are only 3 options available"), 1u);
}

TEST(RadioGroupTest, RemovalsRecountTheSelection) {
    auto group = Group({1, 2, 3}, 1, 3);
    group->SetOptionSelected(2, true, false);
    group->SetOptionSelected(3, true, false);
    ASSERT_EQ(group->GetNumSelectedOptions(), 3);
    EXPECT_TRUE(group->RemoveOption(3));
    // The second removal finds no such option and returns false, and the count must not drop
    // again.
    EXPECT_FALSE(group->RemoveOption(3));
    EXPECT_EQ(group->GetNumSelectedOptions(), 2);  // kept at 3, a fourth could never be chosen
    EXPECT_TRUE(group->AddOption(4, "four"));
    group->SetOptionSelected(4, true, true);
    EXPECT_EQ(Selected(*group), (std::vector<int32_t>{1, 2, 4}));
    group->ClearOptions();
    // Clearing takes the count to 0 even though the minimum is 1; the minimum cannot hold in a
    // group with no options.
    EXPECT_EQ(group->GetNumSelectedOptions(), 0);
    EXPECT_FALSE(group->HasOption(1));
}

TEST(RadioGroupTest, LimitsAndTheStyleSheetKeepAtLeastOneSelectionAndOneColumn) {
    RadioGroup group;
    tvk::test::LogCapture log;
    EXPECT_TRUE(group.SetSelectionLimits(0, 3));
    EXPECT_EQ(log.Count("Attempting to change the minimum number of selected entries to 0, overriding to 1"), 1u);
    EXPECT_EQ(group.GetMinSelectedOptions(), 1);
    EXPECT_EQ(group.GetMaxSelectedOptions(), 3);
    // A minimum above the maximum is refused as a whole, and the earlier limits of 1 and 3 stay.
    EXPECT_FALSE(group.SetSelectionLimits(3, 2));
    EXPECT_EQ(group.GetMaxSelectedOptions(), 3);

    shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
    cachegen::StyleSheetRecord record;
    // All three values are zero. The maximum was 3 before, so reading 1 afterwards shows that the
    // sheet was applied and then raised to the lowest allowed value.
    record.entries = {cachegen::StyleValue("radiogroup.selection.min", 0), cachegen::StyleValue("radiogroup.numcolumns", 0),
                      cachegen::StyleValue("radiogroup.selection.max", 0)};
    Packet packet(cachegen::EncodeStyleSheet(record));
    ASSERT_TRUE(sheet->LoadFromPacket(1, packet));
    group.LoadStyleSheetVisuals(*sheet);
    EXPECT_EQ(group.GetMinSelectedOptions(), 1);
    EXPECT_EQ(group.GetMaxSelectedOptions(), 1);
    EXPECT_EQ(group.GetNumColumns(), 1);  // no division by zero columns
    group.AddOption(1, "a");
    group.AddOption(2, "b");
    EXPECT_EQ(group.CalculateLogicBounds(100, 50).m_cellWidth, 100);
    EXPECT_TRUE(group.SupportsMargin(MarginType(0)));
    EXPECT_TRUE(group.SupportsMargin(MarginType(1)));
    EXPECT_FALSE(group.SupportsMargin(MarginType(2)));
}

TEST(RadioGroupTest, AProviderReplacesTheOptionsAndSelectsItsCurrentLabel) {
    class Provider : public UIValueLabelProvider {
    public:
        void ForEach(const Callback& callback) const override {
            for (const auto& [v, l] : m_entries) callback(v, StringView(l));
        }
        bool IsReady() const override { return m_ready; }
        size_t GetCount() const override { return m_entries.size(); }
        StringView GetCurrentLabel() const override { return StringView(m_current); }
        // Out of order on purpose: "b" is listed last but comes second by value, and the first
        // listed entry is not the lowest.
        std::vector<std::pair<int, std::string>> m_entries{{30, "c"}, {10, "a"}, {20, "b"}};
        std::string m_current = "b";
        bool m_ready = false;
    } provider;
    auto group = Group({1});
    // A provider that is not ready must leave the existing options alone, so option 1 is still
    // there.
    EXPECT_FALSE(group->Setup(provider));
    EXPECT_TRUE(group->HasOption(1));
    provider.m_ready = true;
    EXPECT_TRUE(group->Setup(provider));
    EXPECT_FALSE(group->HasOption(1));
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{20});
    // No option carries this label, so the selection falls back to the lowest value, 10, and not
    // to 30, which the provider lists first.
    provider.m_current = "none";
    EXPECT_TRUE(group->Setup(provider));
    EXPECT_EQ(Selected(*group), std::vector<int32_t>{10});  // option 0 for a minimum of 1
    EXPECT_TRUE(Events(*group).empty());
}

TEST(RadioGroupTest, SquareButtonRowsAreCentredAndCellsWrapByPosition) {
    RadioGroup group;
    // Three columns, a gap of 5 and square buttons of 20. Nine options make three rows with a step
    // of 20 + 5, and a cell is (300 - 2 * 5) / 3 wide, cut to 96.
    group.SetVisualParams(3, 5, 20, 10);
    for (int32_t v = 0; v < 9; ++v) group.AddOption(v, "o");
    const RadioGroup::LogicBounds b = group.CalculateLogicBounds(300, 100);
    EXPECT_EQ(b.m_rowStep, 25);
    EXPECT_EQ(b.m_topOffset, 15);  // (100 + 5 - 3 * 25) / 2
    EXPECT_EQ(b.m_cellWidth, 96);
    EXPECT_EQ(b.m_cellHeight, 20);
    RadioGroup regular;
    // A button size of 0 gives the regular form, where the rows share the height: three options in
    // two columns make two rows of (44 - 4) / 2 = 20.
    regular.SetVisualParams(2, 4, 0, 10);
    for (int32_t v = 0; v < 3; ++v) regular.AddOption(v, "o");
    const RadioGroup::LogicBounds r = regular.CalculateLogicBounds(100, 44);
    EXPECT_EQ(r.m_cellHeight, 20);  // two rows in 44 with a gap of 4
    EXPECT_EQ(r.m_topOffset, 0);
}

// A suite of its own, because gtest does not allow TEST and TEST_F to be mixed under one suite
// name.
class RadioGroupDrawTest : public test::UIDrawFixture {};

TEST_F(RadioGroupDrawTest, RegularAndSquareOptionsDrawAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::TestHost host;
    const ComponentDependencies deps = DrawDependencies(host);
    // Eight bands: normal, mouse over, pressed, disabled, then the same toggled.
    const std::vector<uint32_t> bands = {0x404040FFu, 0x505050FFu, 0x606060FFu, 0x202020FFu,
                                         0x2060A0FFu, 0x3070B0FFu, 0x4080C0FFu, 0x103050FFu};
    auto regular = Group({1, 2, 3});
    // Replaces the 300 x 60 from Group. The cells become (180 - 10) / 3 = 56 wide with a step of
    // 61, so drawn at x = 5 they start at 5, 66 and 127, which is where the pixel checks below
    // look.
    regular->SetCurrentWidth(180);
    regular->SetCurrentHeight(20);
    regular->SelectOptionByIndex(1, true, false, true);  // value 2, at once: no press animation
    regular->SetOptionEnabled(3, false);
    regular->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    Give(regular->GetButtonSprite(), 1, bands);
    auto square = Group({1, 2, 3, 4}, 1, 4);
    square->SetCurrentWidth(180);
    square->SetCurrentHeight(40);
    square->SetVisualParams(2, 4, 12, 4);
    // Option 1 was already selected when it was added, and with room for four it stays, giving {1,
    // 3}.
    square->SelectOptionByIndex(2, true, false, true);  // value 3
    square->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    Give(square->GetButtonSprite(), 2, bands);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 190, 70);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 190, 70));
    regular->MainDraw(deps, 5, 5, 0.0f);
    square->MainDraw(deps, 5, 28, 0.0f);
    gui.End();
    EXPECT_EQ(Selected(*regular), std::vector<int32_t>{2});
    EXPECT_EQ(Selected(*square), (std::vector<int32_t>{1, 3}));
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    // The bands are written with alpha last and the picture's pixels with alpha first, so
    // 0x404040FF is read back as 0xFF404040. The samples sit near each cell's top-left corner.
    EXPECT_EQ(PixelAt(picture, 7, 7), 0xFF404040u);    // option 1, normal
    EXPECT_EQ(PixelAt(picture, 67, 7), 0xFF2060A0u);   // option 2, selected
    EXPECT_EQ(PixelAt(picture, 127, 7), 0xFF202020u);  // option 3, disabled
    EXPECT_EQ(CompareWithGolden(picture, 190, 70, "radio_groups.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
