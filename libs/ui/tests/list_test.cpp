// Lists: the typed part (identifier maps, selections, a count mismatch
// refused whole), adding and looking up by identifier, selection under the
// limits with its events, hiding, smoothed wheel scrolling, a press and
// release selecting the entry under the pointer, and the dropdown's focus.
#include "ui/components/list.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "log_capture.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

using Pairs = test::EventPairs;
test::EventPairs Events(const ComponentMultiValueMixin& c) { return test::RecentEvents(c); }

// The typed part from our encoder: the list's own settings, the default
// sprites, text and scroll bar.
Packet TypedPart(const std::vector<std::string>& labels, const std::vector<int32_t>& ids, uint8_t limit,
                 const std::vector<uint16_t>& selected, uint8_t dropdown = 0) {
    cachegen::UIListRecord record;
    record.dropdownEntries = dropdown;
    record.selectionLimit = limit;
    record.entries.labels = labels;
    record.entries.ids = ids;
    record.selected = selected;
    cachegen::Bytes bytes;
    cachegen::AppendUIList(bytes, record, 9);
    return Packet(bytes.data(), bytes.size());
}

class ListTest : public ::testing::Test {
protected:
    shared_ptr<List> Make() {
        shared_ptr<List> list = make_shared<List>(&m_host);
        list->SetCurrentWidth(100);
        list->SetCurrentHeight(30);
        return list;
    }
    test::TestHost m_host;
};

TEST_F(ListTest, IdentifierMapsAndACountMismatchRefused) {
    auto plain = Make();
    Packet same = TypedPart({"a", "b", "c"}, {0, 1, 2}, 1, {});
    ASSERT_TRUE(plain->DecodeTypedComponentProperties(same, 9));
    EXPECT_FALSE(plain->HasIdentifierMap());
    EXPECT_EQ(plain->GetSelectedIndices().size(), 1u);  // entry 0 with limit 1
    EXPECT_TRUE(plain->AddEntry("x", 7));
    EXPECT_EQ(plain->GetEntryIndexById(7), 3);
    EXPECT_EQ(plain->GetEntryIndexById(3), List::NO_ENTRY);
    EXPECT_FALSE(plain->AddEntry("again", 7));
    auto mapped = Make();
    Packet seven = TypedPart({"a", "b", "c"}, {0, 1, 7}, 1, {2});
    ASSERT_TRUE(mapped->DecodeTypedComponentProperties(seven, 9));
    EXPECT_TRUE(mapped->HasIdentifierMap());
    EXPECT_EQ(mapped->GetEntryIndexById(2), List::NO_ENTRY);
    EXPECT_EQ(mapped->GetEntryIndexById(7), 2);
    EXPECT_TRUE(mapped->GetEntrySelected(7));
    auto broken = Make();
    Packet mismatch = TypedPart({"a", "b", "c"}, {0, 1}, 1, {});
    tvk::test::LogCapture log;
    EXPECT_FALSE(broken->DecodeTypedComponentProperties(mismatch, 9));
    EXPECT_EQ(log.Count("List entry encoding mismatch - expected 3 values but got 2"), 1u);
    EXPECT_TRUE(broken->GetEntries().empty());  // nothing half-read is kept
    cachegen::UIListRecord tooMany;
    tooMany.entries.labelCountOverride = 0xFFFF;  // one past the last index: the index of no entry
    cachegen::Bytes bytes;
    cachegen::AppendUIList(bytes, tooMany, 9);
    Packet many(bytes.data(), bytes.size());
    EXPECT_FALSE(Make()->DecodeTypedComponentProperties(many, 9));
    EXPECT_EQ(log.Count("List with 65535 entries; the definition is refused"), 1u);
}

TEST_F(ListTest, SelectionUnderTheLimitsRecordsItsEvents) {
    auto single = Make();
    for (int32_t id : {10, 11, 12}) single->AddEntry("e", id);
    EXPECT_TRUE(single->GetEntrySelected(10));
    single->SetEntrySelected(10, false, true);  // the single selection stays
    EXPECT_TRUE(Events(*single).empty());
    single->SetEntrySelected(12, true, true);
    EXPECT_EQ(Events(*single), (std::vector<std::pair<int32_t, uint32_t>>{{10, 0}, {12, 1}}));
    auto multi = Make();
    for (int32_t id : {0, 1, 2, 3}) multi->AddEntry("e", id);
    multi->SetSelectionLimit(2);
    multi->ClearRecentValueChanges();
    multi->SetEntrySelected(1, true, true);  // with entry 0: two
    multi->SetEntrySelected(2, true, true);
    multi->SetEntrySelected(1, true, true);  // already: nothing
    EXPECT_EQ(Events(*multi), (std::vector<std::pair<int32_t, uint32_t>>{{1, 1}, {2, 2}}));
    multi->SetEntryEnabled(3, false);
    multi->ClearRecentValueChanges();
    EXPECT_FALSE(multi->SetEntrySelected(3, true, true));
    EXPECT_EQ(Events(*multi), (std::vector<std::pair<int32_t, uint32_t>>{{3, 3}}));
    auto three = Make();
    for (int32_t id : {0, 1, 2}) three->AddEntry("e", id);
    three->SetSelectionLimit(3);
    three->SetEntrySelected(2, true, false);
    three->SetEntrySelected(1, true, false);
    three->SetSelectionLimit(1);  // keeps the latest
    EXPECT_EQ(three->GetSelectedIndices().size(), 1u);
    EXPECT_TRUE(three->GetEntrySelected(1));
}

TEST_F(ListTest, HiddenEntriesAndSmoothedWheelScrolling) {
    auto list = Make();
    for (int32_t id = 0; id < 5; ++id) list->AddEntry("e", id);
    list->SetEntryVisible(1, false);
    list->SetEntryVisible(3, false);
    EXPECT_EQ(list->GetContentLength(), 30);
    uint32_t index = 2;
    EXPECT_TRUE(list->ConvertVisibleIndexToEntryIndex(index));
    EXPECT_EQ(index, 4u);
    tvk::test::LogCapture log;
    index = 3;
    EXPECT_FALSE(list->ConvertVisibleIndexToEntryIndex(index));
    EXPECT_EQ(log.Count("Could not convert visible index to entry index (visible index = 3 | num entries = 5)"), 1u);
    list->ClearEntries();
    EXPECT_EQ(list->GetNumVisibleEntries(), 0);
    EXPECT_FALSE(list->IsScrollBarNeeded());
    // Ten 10-pixel rows in 30: one wheel step is 2 at once and 2 more later.
    for (int32_t id = 0; id < 10; ++id) list->AddEntry("e", id);
    ComponentDependencies deps;
    deps.m_mouse.m_wheel = 1;
    deps.m_mouse.m_x = 10;
    deps.m_mouse.m_y = 10;
    list->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(list->GetScrollOffset(), 2);
    EXPECT_EQ(list->GetPendingScroll(), 2);
    deps.m_mouse.m_wheel = 0;
    list->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(list->GetScrollOffset(), 4);
    EXPECT_EQ(list->GetPendingScroll(), 0);  // 2 halved to 1: cleared
}

TEST_F(ListTest, APressAndReleaseOverAnEntryTogglesIt) {
    auto list = Make();
    for (int32_t id = 0; id < 3; ++id) list->AddEntry("e", id);
    list->SetSelectionLimit(2);
    ComponentDependencies deps;
    deps.m_mouse.m_x = 10;
    deps.m_mouse.m_y = 15;  // the second row
    list->MainLogic(deps, 0, 0, true, true, true, false);
    EXPECT_EQ(list->GetHoveredEntryIndex(), 1);
    list->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_TRUE(list->GetEntrySelected(1));
    EXPECT_EQ(Events(*list), (std::vector<std::pair<int32_t, uint32_t>>{{1, 1}}));
    // A release without a press on the list does nothing.
    list->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(Events(*list).size(), 1u);
}

TEST_F(ListTest, DropdownOpensAsFocusAndPicksAnEntry) {
    auto list = Make();
    Packet part = TypedPart({"a", "b", "c"}, {0, 1, 2}, 1, {0}, 3);
    ASSERT_TRUE(list->DecodeTypedComponentProperties(part, 9));
    ASSERT_TRUE(list->IsDropdown());
    list->SetCurrentHeight(20);
    ComponentDependencies deps;
    list->MainLogic(deps, 0, 0, true, true, true, false);
    EXPECT_TRUE(list->IsDropdownOpen());
    EXPECT_FALSE(list->ShouldBlockInput(10, 10));  // nothing unrolled yet: only its top edge
    deps.m_mouse.m_x = 10;
    deps.m_mouse.m_y = 15;  // dropped list at (0, 0): the second row
    deps.m_mouse.m_pressed = 1;
    list->LogicFocus(deps, true);
    EXPECT_FALSE(list->IsDropdownOpen());
    EXPECT_TRUE(list->GetEntrySelected(1));
    EXPECT_EQ(Events(*list), (std::vector<std::pair<int32_t, uint32_t>>{{0, 0}, {1, 1}}));
    EXPECT_TRUE(list->NotifyFocusGain());
    list->SetEnabled(false);
    EXPECT_FALSE(list->IsDropdownOpen());
}

class ListDrawTest : public test::UIDrawFixture {};

TEST_F(ListDrawTest, RowsDrawInTheirStatesAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::TestHost host;
    ComponentDependencies deps = DrawDependencies(host);
    auto list = make_shared<List>(&host);
    list->SetCurrentWidth(120);
    list->SetCurrentHeight(40);
    list->SetEntryHeight(12);
    list->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    for (int32_t id = 0; id < 6; ++id) list->AddEntry("Entry " + std::to_string(id), id);
    list->SetSelectionLimit(2);
    list->SetEntrySelected(0, true, false);
    list->SetEntryEnabled(2, false);
    Give(list->GetBodySprite(), 1, {0x30303030u});
    list->GetScrollBar().SetAutoHide(false);  // no bar sprites: the rows only, the bar left undrawn
    deps.m_mouse.m_x = 10;
    deps.m_mouse.m_y = 18;  // the second row
    list->MainLogic(deps, 0, 0, false, false, true, false);
    EXPECT_EQ(list->GetHoveredEntryIndex(), 1);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 140, 50);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 140, 50));
    list->MainDraw(deps, 5, 5, 0.02f);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 3, 3), 0xFF000000u);
    EXPECT_EQ(CompareWithGolden(picture, 140, 50, "list_rows.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

TEST_F(ListDrawTest, DropdownHeaderRowsAndScrollBarDrawAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    test::TestHost host;
    ComponentDependencies deps = DrawDependencies(host);
    const auto make = [&](int32_t firstId, int32_t width) {
        auto list = make_shared<List>(&host);
        list->SetDropdownNumEntries(3);
        list->GetTextData().SetTextFontID(int32_t(kSheetGroup));
        for (int32_t id = 0; id < 6; ++id) list->AddEntry("Row " + std::to_string(id), id);
        // Header and button bands: normal, mouse over, pressed, disabled.
        DressDropdown(*list, firstId, width, {0x304830FFu, 0x406040FFu, 0x507850FFu, 0x303030FFu},
                      {0x80C080FFu, 0xA0E0A0FFu, 0xC0FFC0FFu, 0x606060FFu}, 0x203020FFu);
        return list;
    };
    // Open, scrolled one row down, the pointer over its second shown row;
    // the dropped list resets the clip to the viewport, so it is pictured
    // inside the fixture's 96 x 64 window.
    auto open = make(1, 88);
    open->SetEntrySelected(2, true, false);
    open->MainLogic(deps, 4, 4, true, true, true, false);
    ASSERT_TRUE(open->IsDropdownOpen());
    // Closed and disabled: its header in the disabled band, the selected label.
    auto closed = make(11, 110);
    closed->SetEntrySelected(4, true, false);
    closed->SetEnabled(false);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 230, 66);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 230, 66));
    closed->MainDraw(deps, 110, 4, 0.02f);
    open->MainDraw(deps, 4, 4, 0.2f);  // places the dropped list: its rows from y 24
    EXPECT_EQ(open->GetDropdownY(), 24);
    EXPECT_EQ(open->ScrollList(12), 12);
    deps.m_mouse.m_x = 20;
    deps.m_mouse.m_y = 24 + 18;  // the second shown row: Row 2
    open->LogicFocus(deps, true);
    EXPECT_EQ(open->GetHoveredEntryIndex(), 2);
    open->DrawFocus(deps);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, 60, 6), 0xFF507850u);   // the open header, pressed
    EXPECT_EQ(PixelAt(picture, 190, 6), 0xFF303030u);  // the closed one, disabled
    EXPECT_EQ(PixelAt(picture, 60, 28), 0xFF203020u);  // the body behind the first shown row
    EXPECT_EQ(CompareWithGolden(picture, 230, 66, "list_dropdown.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
