// Combo fields with the sans sprite font on Mesa (an SDL window, so the
// clipboard is the X11 selection): the typed part sorting its entries and
// refusing a count mismatch, entries added, removed and filled from a
// provider with the selection kept, filtering as the user types, selection
// events compressed within a frame, the arrow keys, Return and Escape, the
// clipboard, clicks that open, pick and close, and the picture of an open
// field.
#include "clipboard_lock.h"
#include "ui/components/combo_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "hal/clipboard/clipboard.h"
#include "log_capture.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

using Pairs = test::EventPairs;
test::EventPairs Events(const ComponentMultiValueMixin& c) { return test::RecentEvents(c); }

std::vector<std::string> Labels(const ComboField& field, const std::vector<uint16_t>& indices) {
    std::vector<std::string> out;
    for (uint16_t i : indices) out.push_back(field.GetEntries()[i].m_label);
    return out;
}

// The typed part from our encoder: the field's own settings, the default
// sprites, text and scroll bar.
Packet TypedPart(const std::vector<std::string>& labels, const std::vector<int32_t>& ids, uint16_t selection,
                 uint8_t rows = 4, uint8_t entryHeight = 12) {
    cachegen::UIComboFieldRecord record;
    record.visibleEntries = rows;
    record.entryHeight = entryHeight;
    record.entries.labels = labels;
    record.entries.ids = ids;
    record.selection = selection;
    cachegen::Bytes bytes;
    cachegen::AppendUIComboField(bytes, record, 9);
    return Packet(bytes.data(), bytes.size());
}

class Provider : public UIValueLabelProvider {
public:
    void ForEach(const Callback& callback) const override {
        for (const auto& [id, label] : m_entries) callback(id, StringView(label));
    }
    bool IsReady() const override { return m_ready; }
    size_t GetCount() const override { return m_entries.size(); }
    StringView GetCurrentLabel() const override { return StringView(m_current); }

    std::vector<std::pair<int, std::string>> m_entries;
    std::string m_current;
    bool m_ready = true;
};

class ComboFieldTest : public test::UIDrawFixture {
protected:
    void SetUp() override {
        UIDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_deps.m_fontManager = m_fonts.get();
        m_host.m_deps.m_fontManager = m_fonts.get();
    }
    shared_ptr<ComboField> Field(const std::vector<std::string>& labels, uint8_t rows = 4) {
        auto field = make_shared<ComboField>(&m_host);
        field->SetCurrentWidth(100);
        field->SetCurrentHeight(20);
        field->GetTextData().SetTextFontID(int32_t(kSheetGroup));
        field->SetDropdownMaxVisibleEntries(rows);
        for (size_t i = 0; i < labels.size(); ++i) EXPECT_TRUE(field->AddEntry(labels[i], int32_t(i + 1)));
        return field;
    }
    // A press on the header opens the field and hands it the focus.
    void Open(ComboField& field) {
        m_deps.m_mouse.m_x = 10;
        m_deps.m_mouse.m_y = 10;
        field.MainLogic(m_deps, 0, 0, true, true, true, false);
        ASSERT_TRUE(field.HasFocus());
    }
    void Type(ComboField& field, const std::string& text) {
        for (char c : text) field.HandleKeyInput(ComboField::KEY_CHARACTER, uint8_t(c), 0);
    }
    test::TestHost m_host;
    ComponentDependencies m_deps;
};

TEST_F(ComboFieldTest, TypedPartSortsByLabelKeepsTheSelectionAndRefusesAMismatch) {
    auto field = make_shared<ComboField>(&m_host);
    Packet part = TypedPart({"beta", "Alpha", "alpha"}, {1, 2, 3}, 0);
    ASSERT_TRUE(field->DecodeTypedComponentProperties(part, 9));
    std::vector<std::string> labels;
    for (const ComboField::Entry& e : field->GetEntries()) labels.push_back(e.m_label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(field->GetSelectedValue(), 1);  // beta, now the third
    EXPECT_EQ(field->GetSelectedIndex(), 2);
    EXPECT_TRUE(Events(*field).empty());
    for (int32_t id : {1, 2, 3}) EXPECT_EQ(field->GetEntryById(id)->m_id, id);
    EXPECT_EQ(field->GetDropdownMaxVisibleEntries(), 4);
    EXPECT_EQ(field->GetEntryHeight(), 12);

    struct Refused {
        const char* what;
        Packet part;
        const char* logged;
    };
    const auto tooMany = [] {
        cachegen::UIComboFieldRecord record;
        record.entries.labelCountOverride = 0xFFFF;  // one past the last index: the index of no entry
        cachegen::Bytes bytes;
        cachegen::AppendUIComboField(bytes, record, 9);
        return Packet(bytes.data(), bytes.size());
    };
    Refused refused[] = {
        {"too many entries", tooMany(), "ComboField with 65535 entries; the definition is refused"},
        {"mismatch", TypedPart({"a", "b", "c"}, {1, 2}, 0),
         "ComboField entry encoding mismatch - expected 3 values but got 2"},
        {"selection past the entries", TypedPart({"a", "b"}, {1, 2}, 2),
         "ComboField: selected entry 2 of 2; the definition is refused"},
        {"no rows", TypedPart({"a"}, {1}, 0, 0), "ComboField with 0 visible entries of height 12; the definition is refused"},
        {"rows of no height", TypedPart({"a"}, {1}, 0, 4, 0),
         "ComboField with 4 visible entries of height 0; the definition is refused"},
    };
    for (Refused& r : refused) {
        auto broken = make_shared<ComboField>(&m_host);
        tvk::test::LogCapture log;
        EXPECT_FALSE(broken->DecodeTypedComponentProperties(r.part, 9)) << r.what;
        EXPECT_EQ(log.Count(r.logged), 1u) << r.what;
        EXPECT_TRUE(broken->GetEntries().empty()) << r.what;  // nothing half-read is kept
    }
    // No entries: the selection index is still read and nothing is selected.
    auto empty = make_shared<ComboField>(&m_host);
    Packet none = TypedPart({}, {}, 7);
    EXPECT_TRUE(empty->DecodeTypedComponentProperties(none, 9));
    EXPECT_FALSE(empty->HasValidSelection());
    EXPECT_EQ(empty->GetSelectedValue(), -1);
    EXPECT_EQ(empty->GetSelectedLabel(), "");
}

TEST_F(ComboFieldTest, EntriesAddedAndRemovedKeepTheSelectedEntryAndEveryIdentifier) {
    auto field = Field({"d", "f", "h", "j", "l"});
    ASSERT_TRUE(field->SelectEntry(3, false));  // "h"
    EXPECT_TRUE(field->AddEntry("a", 10));
    EXPECT_FALSE(field->AddEntry("again", 10));
    EXPECT_EQ(field->GetSelectedLabel(), "h");
    EXPECT_EQ(field->GetSelectedIndex(), 3);
    for (int32_t id : {1, 2, 3, 4, 5, 10}) EXPECT_NE(field->GetEntryById(id), nullptr) << id;
    EXPECT_EQ(field->GetEntryIndexById(10), 0);
    EXPECT_EQ(field->GetEntryIndexById(99), ComboField::NO_ENTRY);
    EXPECT_FALSE(field->SelectEntry(99, true));
    EXPECT_FALSE(field->RemoveEntry(99));

    // Removing the selected entry selects the one before it, none before the first.
    struct Case {
        uint16_t selected;
        uint16_t left;
    };
    for (const Case& c : {Case{0, ComboField::NO_ENTRY}, Case{3, 2}}) {
        auto f = Field({"a", "b", "c", "d", "e"});
        f->SelectEntryByIndex(c.selected, false);
        ASSERT_TRUE(f->RemoveEntry(f->GetEntries()[c.selected].m_id));
        EXPECT_EQ(f->GetSelectedIndex(), c.left) << c.selected;
        EXPECT_EQ(f->GetEntries().size(), 4u);
        for (const ComboField::Entry& e : f->GetEntries()) EXPECT_EQ(f->GetEntryById(e.m_id), &e);
    }
    // Removing the last entry clears the selection and the events.
    auto one = Field({"only"});
    one->SelectEntry(1, true);
    ASSERT_FALSE(Events(*one).empty());
    one->RemoveEntry(1);
    EXPECT_FALSE(one->HasValidSelection());
    EXPECT_TRUE(Events(*one).empty());
}

TEST_F(ComboFieldTest, AProviderFillsTheEntriesOnlyWhenReadyAndTheSelectionFollowsItsLabel) {
    auto field = Field({"kept"});
    Provider provider;
    provider.m_entries = {{7, "gamma"}, {8, "alpha"}, {9, "beta"}};
    provider.m_current = "beta";
    provider.m_ready = false;
    EXPECT_FALSE(field->SetEntries(provider));
    ASSERT_EQ(field->GetEntries().size(), 1u);
    EXPECT_EQ(field->GetEntries()[0].m_label, "kept");
    provider.m_ready = true;
    EXPECT_TRUE(field->SetEntries(provider));
    EXPECT_EQ(Labels(*field, {0, 1, 2}), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(field->GetSelectedValue(), 9);
    EXPECT_EQ(field->GetEntryIndexById(7), 2);
    EXPECT_TRUE(Events(*field).empty());
    provider.m_current = "delta";  // no entry has it
    EXPECT_TRUE(field->SetEntries(provider));
    EXPECT_FALSE(field->HasValidSelection());
}

TEST_F(ComboFieldTest, ChainedSelectionsInOneFrameLeaveTheFirstDeselectionAndTheLastSelection) {
    auto field = Field({"A", "B", "C", "D"});
    field->SelectEntry(1, false);
    field->SelectEntry(2, true);
    EXPECT_EQ(Events(*field), (Pairs{{1, 0}, {2, 1}}));
    field->SelectEntry(3, true);
    EXPECT_EQ(Events(*field), (Pairs{{1, 0}, {3, 1}}));
    field->SelectEntry(3, true);  // already selected: nothing
    field->ClearSelection(true);
    EXPECT_EQ(Events(*field), (Pairs{{1, 0}}));
    field->ClearRecentValueChanges();
    // The next frame starts afresh; no deselection without a selection.
    field->SelectEntry(4, true);
    EXPECT_EQ(Events(*field), (Pairs{{4, 1}}));
    field->ClearRecentValueChanges();
    field->ClearSelection(false);
    EXPECT_TRUE(Events(*field).empty());
}

TEST_F(ComboFieldTest, TypingNarrowsTheEntriesByPrefixIgnoringTheCaseOfASCIILetters) {
    auto field = Field({"beta", "Alpha", "alpha", "\xC3\xA9t\xC3\xA9"});
    Open(*field);
    EXPECT_EQ(field->GetNumVisibleEntries(), 4);
    EXPECT_EQ(field->GetHighlightedIndex(), 0);
    struct Step {
        int key;
        char typed;
        const char* text;
        std::vector<std::string> shown;
    };
    const Step steps[] = {
        {ComboField::KEY_CHARACTER, 'a', "a", {"Alpha", "alpha"}},
        {ComboField::KEY_CHARACTER, 'L', "aL", {"Alpha", "alpha"}},
        {ComboField::KEY_CHARACTER, 'x', "aLx", {}},
        {ComboField::KEY_DELETE, 0, "aL", {"Alpha", "alpha"}},
        {ComboField::KEY_CHARACTER, 8, "aL", {"Alpha", "alpha"}},  // the character after a delete is swallowed
        {ComboField::KEY_LEFT, 0, "aL", {"Alpha", "alpha"}},
        {ComboField::KEY_LEFT, 0, "aL", {"Alpha", "alpha"}},
        {ComboField::KEY_FORWARD_DELETE, 0, "L", {}},
    };
    for (const Step& s : steps) {
        field->HandleKeyInput(s.key, uint8_t(s.typed), 0);
        EXPECT_EQ(field->GetText(), s.text);
        EXPECT_EQ(Labels(*field, field->GetVisibleEntryIndices()), s.shown) << s.text;
        EXPECT_EQ(field->GetNumVisibleEntries(), int32_t(s.shown.size())) << s.text;
        EXPECT_EQ(field->GetHighlightedIndex(), s.shown.empty() ? ComboField::NO_ENTRY : field->GetVisibleEntryIndices()[0])
            << s.text;
    }
    // Past the first code point above 127 nothing matches byte by byte.
    auto accented = Field({"\xC3\xA9t\xC3\xA9", "et"});
    Open(*accented);
    accented->HandleKeyInput(ComboField::KEY_CHARACTER, 0xE9, 0);
    EXPECT_TRUE(accented->GetVisibleEntryIndices().empty());
    EXPECT_FALSE(accented->IsInputRejected());  // typed, only matching nothing
}

TEST_F(ComboFieldTest, ArrowsWrapAndScrollReturnPicksTheHighlightEscapeMatchesTheTypedLabel) {
    auto field = Field({"a1", "a2", "a3", "a4", "a5", "a6"}, 4);
    field->SetEntryHeight(10);
    Open(*field);
    EXPECT_TRUE(field->ScrollbarNeeded());
    EXPECT_EQ(field->GetHighlightedIndex(), 0);
    field->HandleKeyInput(ComboField::KEY_UP, 0, 0);  // from the first: wraps to the last
    EXPECT_EQ(field->GetHighlightedIndex(), 5);
    EXPECT_EQ(field->GetFirstVisibleIndex(), 2);
    EXPECT_EQ(field->GetScrollOffset(), 20);
    field->HandleKeyInput(ComboField::KEY_DOWN, 0, 0);  // from the last: wraps to the top
    EXPECT_EQ(field->GetHighlightedIndex(), 0);
    EXPECT_EQ(field->GetFirstVisibleIndex(), 0);
    EXPECT_EQ(field->GetScrollOffset(), 0);
    for (int i = 0; i < 4; ++i) field->HandleKeyInput(ComboField::KEY_DOWN, 0, 0);
    EXPECT_EQ(field->GetHighlightedIndex(), 4);
    EXPECT_EQ(field->GetFirstVisibleIndex(), 1);  // the fifth row scrolled into view
    EXPECT_EQ(field->GetScrollOffset(), 10);
    EXPECT_FALSE(field->HandleKeyInput(ComboField::KEY_RETURN, 0, 0));
    EXPECT_FALSE(field->HasFocus());
    EXPECT_EQ(field->GetSelectedValue(), 5);
    EXPECT_EQ(Events(*field), (Pairs{{5, 1}}));
    EXPECT_EQ(field->GetText(), "a5");  // the closed header shows the selection

    // Up with no highlight takes the first filtered entry.
    field->ClearRecentValueChanges();
    Open(*field);
    Type(*field, "a3");
    EXPECT_EQ(field->GetHighlightedIndex(), 2);
    field->HandleKeyInput(ComboField::KEY_DOWN, 0, 0);  // one entry: wraps onto itself
    EXPECT_EQ(field->GetHighlightedIndex(), 2);
    Type(*field, "x");  // nothing shown, nothing highlighted
    EXPECT_EQ(field->GetHighlightedIndex(), ComboField::NO_ENTRY);
    EXPECT_TRUE(field->HandleKeyInput(ComboField::KEY_UP, 0, 0));
    EXPECT_EQ(field->GetHighlightedIndex(), ComboField::NO_ENTRY);
    // Return with nothing highlighted closes and keeps the selection.
    EXPECT_FALSE(field->HandleKeyInput(ComboField::KEY_RETURN, 0, 0));
    EXPECT_EQ(field->GetSelectedValue(), 5);
    EXPECT_TRUE(Events(*field).empty());

    // Escape after typing a label exactly selects that entry, not the highlighted one.
    auto cased = Field({"beta", "Alpha", "alpha"});
    Open(*cased);
    Type(*cased, "alpha");
    EXPECT_EQ(Labels(*cased, {cased->GetHighlightedIndex()}), (std::vector<std::string>{"Alpha"}));
    EXPECT_FALSE(cased->HandleKeyInput(ComboField::KEY_ESCAPE, 0, 0));
    EXPECT_EQ(cased->GetSelectedLabel(), "alpha");
    EXPECT_EQ(cased->GetSelectedValue(), 3);
}

TEST_F(ComboFieldTest, TypingPastTheWidthAndRefusedPastesShowTheErrorCaret) {
    const ::tvk::test::ClipboardLock clipboardLock;
    auto field = Field({"a"});
    field->SetCurrentWidth(40);
    Open(*field);
    Type(*field, "MMMMMMMMMMMM");
    EXPECT_TRUE(field->IsInputRejected());
    EXPECT_LT(field->GetTextRun().GetWidth(), 40);
    const std::string fitted = field->GetText();
    EXPECT_FALSE(fitted.empty());
    Type(*field, "M");
    EXPECT_EQ(field->GetText(), fitted);  // the character that does not fit is taken out again
    EXPECT_TRUE(field->IsInputRejected());
    field->HandleKeyInput(ComboField::KEY_CHARACTER, '\n', 0);
    EXPECT_TRUE(field->IsInputRejected());

    struct Paste {
        const char* clipboard;
        const char* before;  // the field's text, all of it selected
        const char* after;
        bool rejected;
    };
    const Paste pastes[] = {
        {"ab\ncd", "", "ab", true},
        {"", "xy", "", true},  // an empty clipboard: the selection goes, nothing comes
        {"al", "q", "al", false},
    };
    for (const Paste& p : pastes) {
        auto f = Field({"alpha", "beta"});
        Open(*f);
        Type(*f, p.before);
        f->HandleKeyInput(ComboField::KEY_A, 0, ComboField::MODIFIER_SHORTCUT);
        ASSERT_TRUE(Clipboard::SetText(p.clipboard, int(std::strlen(p.clipboard))));
        f->HandleKeyInput(ComboField::KEY_V, 0, ComboField::MODIFIER_SHORTCUT);
        f->HandleKeyInput(ComboField::KEY_CHARACTER, 'v', 0);  // the shortcut's character is swallowed
        EXPECT_EQ(f->GetText(), p.after) << p.clipboard;
        EXPECT_EQ(f->IsInputRejected(), p.rejected) << p.clipboard;
        EXPECT_EQ(f->GetCaret(), f->GetTextRun().GetCodepointCount());
        EXPECT_EQ(f->GetSelectionAnchor(), f->GetCaret());
    }
}

TEST_F(ComboFieldTest, ShortcutsTestTheirModifierBitWhateverElseIsHeld) {
    const ::tvk::test::ClipboardLock clipboardLock;
    auto field = Field({"alpha"});
    Open(*field);
    Type(*field, "alp");
    field->HandleKeyInput(ComboField::KEY_LEFT, 0, ComboField::MODIFIER_SHIFT);
    field->HandleKeyInput(ComboField::KEY_LEFT, 0, ComboField::MODIFIER_SHIFT);  // "lp" selected
    ASSERT_TRUE(Clipboard::SetText("before", 6));
    field->HandleKeyInput(ComboField::KEY_C, 0, 0);  // without the bit: nothing
    std::string clip;
    ASSERT_TRUE(Clipboard::GetText(clip));
    EXPECT_EQ(clip, "before");
    field->HandleKeyInput(ComboField::KEY_C, 0, ComboField::MODIFIER_SHORTCUT | ComboField::MODIFIER_SHIFT);
    ASSERT_TRUE(Clipboard::GetText(clip));
    EXPECT_EQ(clip, "lp");
    field->HandleKeyInput(ComboField::KEY_X, 0, ComboField::MODIFIER_SHORTCUT);
    EXPECT_EQ(field->GetText(), "a");
    EXPECT_EQ(field->GetCaret(), 1u);
    field->HandleKeyInput(ComboField::KEY_V, 0, ComboField::MODIFIER_SHORTCUT);
    EXPECT_EQ(field->GetText(), "alp");  // cut and pasted back: unchanged
    EXPECT_EQ(Labels(*field, field->GetVisibleEntryIndices()), (std::vector<std::string>{"alpha"}));
}

TEST_F(ComboFieldTest, UpdatesKeepTheConfiguredVisibleRows) {
    auto field = make_shared<ComboField>(&m_host);
    field->SetCurrentWidth(100);
    field->SetCurrentHeight(20);
    Packet part = TypedPart({"a", "b", "c", "d", "e", "f", "g", "h"}, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 7);
    ASSERT_TRUE(field->DecodeTypedComponentProperties(part, 9));
    field->GetTextData().SetTextFontID(int32_t(kSheetGroup));
    field->MainLogic(m_deps, 0, 0, false, false, false, false);
    field->MainLogic(m_deps, 0, 0, true, true, true, false);
    EXPECT_EQ(field->GetDropdownMaxVisibleEntries(), 7);
    EXPECT_EQ(field->GetDropdownHeight(), 7 * 12);
    EXPECT_TRUE(field->ScrollbarNeeded());  // eight entries in seven rows
}

TEST_F(ComboFieldTest, ClicksOpenPickAnEntryAndTheButtonCloses) {
    auto field = Field({"a", "b", "c"});
    field->SetEntryHeight(10);
    field->SelectEntry(1, false);
    field->MainLogic(m_deps, 0, 0, false, false, false, false);
    EXPECT_EQ(field->GetText(), "a");  // closed: the selected label
    auto empty = Field({});
    empty->MainLogic(m_deps, 0, 0, true, true, true, false);
    EXPECT_FALSE(empty->HasFocus());  // nothing to choose from: stays closed
    Open(*field);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(field->GetNumVisibleEntries(), 3);
    EXPECT_EQ(field->GetDropdownHeight(), 30);

    // The dropped list sits under the header: rows of 10 from y 22.
    ComponentDependencies drawn;
    drawn.m_core = m_core.get();
    field->MainDraw(drawn, 0, 0, 0.2f);
    EXPECT_EQ(field->GetDropdownY(), 22);
    EXPECT_FLOAT_EQ(field->GetDropdownOpenProgress(), 1.0f);
    EXPECT_TRUE(field->ShouldBlockInput(50, 30));
    EXPECT_TRUE(field->ShouldBlockInput(50, 10));  // its own header above the list
    EXPECT_FALSE(field->ShouldBlockInput(50, 60));
    EXPECT_FALSE(field->ShouldBlockInput(150, 30));
    uint16_t row = ComboField::NO_ENTRY;
    EXPECT_TRUE(field->GetEntryIndexAtPos(0, 22, {10.0f, 37.0f}, row));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(field->GetEntryIndexAtPos(0, 22, {10.0f, 60.0f}, row));

    m_deps.m_mouse.m_x = 10;
    m_deps.m_mouse.m_y = 37;  // the second row
    field->LogicFocus(m_deps, true);
    EXPECT_EQ(field->GetHighlightedIndex(), 1);
    EXPECT_TRUE(field->HasFocus());
    m_deps.m_mouse.m_pressed = 1;
    field->LogicFocus(m_deps, true);
    EXPECT_FALSE(field->HasFocus());
    EXPECT_EQ(field->GetSelectedValue(), 2);
    EXPECT_EQ(Events(*field), (Pairs{{1, 0}, {2, 1}}));
    EXPECT_EQ(field->GetText(), "b");
    m_deps.m_mouse.m_pressed = 0;

    // The button square (the header's height, at its right end) closes an open field.
    Open(*field);
    m_deps.m_mouse.m_x = 95;
    field->MainLogic(m_deps, 0, 0, true, true, true, false);
    EXPECT_FALSE(field->HasFocus());
    // A press on the text places the caret instead.
    Open(*field);
    Type(*field, "b");
    m_deps.m_mouse.m_x = 2;
    field->MainLogic(m_deps, 0, 0, true, true, true, false);
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(field->GetCaret(), 0u);
    field->SetEnabled(false);
    EXPECT_FALSE(field->HasFocus());
}

TEST_F(ComboFieldTest, ClosedAndOpenFieldsDrawAsTheGoldenShows) {
    const std::vector<std::string> trees = {"Ash", "Beech", "Alder", "Birch", "Apple", "Acacia", "Aspen"};
    const auto make = [&](int32_t firstId, int32_t width) {
        auto f = Field(trees, 3);
        // Header and button bands: normal, mouse over, pressed, disabled.
        DressDropdown(*f, firstId, width, {0x303048FFu, 0x404060FFu, 0x505078FFu, 0x303030FFu},
                      {0x8080C0FFu, 0xA0A0E0FFu, 0xC0C0FFFFu, 0x606060FFu}, 0x202030FFu);
        return f;
    };
    // Closed: the selected label in the header.
    auto closed = make(1, 110);
    closed->SelectEntry(2, false);  // "Beech"
    closed->MainLogic(m_deps, 110, 4, false, false, false, false);
    // Open: the caret in the cleared header, Apple selected, the pointer over
    // Alder, and a scroll bar for seven entries in three rows. The dropped
    // list resets the clip to the viewport, so it is pictured inside the
    // fixture's 96 x 64 window.
    auto open = make(11, 88);
    open->SelectEntry(5, false);  // "Apple"
    m_deps.m_mouse.m_x = 10;
    m_deps.m_mouse.m_y = 10;
    open->MainLogic(m_deps, 4, 4, true, true, true, false);
    ASSERT_TRUE(open->HasFocus());
    const ComponentDependencies deps = DrawDependencies(m_host);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 230, 66);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 230, 66));
    closed->MainDraw(deps, 110, 4, 0.02f);
    open->MainDraw(deps, 4, 4, 0.2f);  // places the dropped list: its rows from y 24
    m_deps.m_mouse.m_x = 20;
    m_deps.m_mouse.m_y = 24 + 18;  // the second row
    open->LogicFocus(m_deps, true);
    open->DrawFocus(deps);
    gui.End();
    EXPECT_EQ(open->GetDropdownY(), 24);
    EXPECT_EQ(open->GetHighlightedIndex(), 1);  // Alder
    EXPECT_EQ(open->GetSelectedLabel(), "Apple");
    EXPECT_EQ(closed->GetText(), "Beech");
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    EXPECT_EQ(PixelAt(picture, 190, 6), 0xFF303048u);  // the closed header, normal
    EXPECT_EQ(PixelAt(picture, 60, 6), 0xFF505078u);   // the open header, pressed
    EXPECT_EQ(PixelAt(picture, 60, 28), 0xFF202030u);  // the dropped list's body, the first row plain
    EXPECT_EQ(CompareWithGolden(picture, 230, 66, "combo_fields.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
