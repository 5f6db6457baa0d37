// Input fields with the sans sprite font on Mesa (an SDL window, so the
// clipboard is the X11 selection): length limits, filters, unit quantities
// and their values, focus loss normalising quantities, keys with exact
// shortcut modifiers, copy and paste through the clipboard (off while
// masked), Return, Escape and the arrow-key mode.
#include "clipboard_lock.h"
#include "ui/components/input_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hal/clipboard/clipboard.h"
#include "ui/tests/test_host.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

using graphics::TextContentVisibility;

class InputFieldTest : public test::UIDrawFixture {
protected:
    void SetUp() override {
        UIDrawFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here before the font is loaded.
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        // Both sets of dependencies borrow the font manager as a raw pointer; m_fonts keeps the
        // ownership.
        m_host.m_deps.m_fontManager = m_fonts.get();
        m_deps.m_fontManager = m_fonts.get();
    }
    // Returns a field that already has the focus, ready for keys. A length of 0 asks for the
    // default limit. The field keeps working with m_host, which the fixture owns.
    shared_ptr<InputField> Field(InputField::FilterMode mode, TextContentVisibility v = TextContentVisibility::VISIBLE,
                                 uint64_t length = 0) {
        auto field = make_shared<InputField>(&m_host);
        field->SetCurrentWidth(200);
        field->SetCurrentHeight(20);
        field->GetTextData().SetTextFontID(int32_t(kSheetGroup));
        field->Init(v, mode, length);
        EXPECT_TRUE(field->NotifyFocusGain());
        return field;
    }
    void Type(InputField& f, const std::string& text) {
        // The cast matters where char is signed: 0xC3 must arrive as 195, not as -61. A letter of
        // two UTF-8 bytes therefore arrives as two separate characters.
        for (char c : text) f.HandleKeyInput(InputField::KEY_CHARACTER, uint8_t(c), 0);
    }
    test::TestHost m_host;
    ComponentDependencies m_deps;
};

TEST_F(InputFieldTest, LengthsFiltersAndUnitQuantities) {
    // Zero becomes the default of 255, and a request above the ceiling is cut to 2500.
    EXPECT_EQ(Field(InputField::ANY, TextContentVisibility::VISIBLE, 0)->GetMaxLength(), 255u);
    EXPECT_EQ(Field(InputField::ANY, TextContentVisibility::VISIBLE, 10000)->GetMaxLength(), 2500u);
    auto limited = Field(InputField::ANY, TextContentVisibility::VISIBLE, 3);
    // The fourth character is dropped and the first three stay; the state reports the refusal.
    Type(*limited, "abcd");
    EXPECT_EQ(limited->GetContents(), "abc");
    EXPECT_EQ(limited->GetInputState(), InputField::REFUSED);
    struct Case {
        InputField::FilterMode mode;
        std::string typed, kept;
    };
    // A refused character is skipped and typing goes on after it, so 1a2 keeps both digits. The
    // two bytes after a-b are one accented letter, which the alphanumeric filter drops along with
    // the hyphen.
    const Case cases[] = {{InputField::QUANTITY, "1a2", "12"}, {InputField::NUMERIC, "x9", "9"},
                          {InputField::ALPHANUMERIC, "a-b\xC3\xA9", "ab"}, {InputField::ANY, "a-b", "a-b"}};
    for (const Case& c : cases) {
        auto f = Field(c.mode);
        Type(*f, c.typed);
        EXPECT_EQ(f->GetContents(), c.kept) << c.typed;
    }
    auto unit = Field(InputField::UNIT_QUANTITY);
    // The suffix is stored in upper case and multiplies the number: 15 x 1000.
    Type(*unit, "15k");
    EXPECT_EQ(unit->GetContents(), "15K");
    EXPECT_EQ(unit->GetQuantityInput(), 15000);
    // A second suffix replaces the first instead of following it, so the value becomes 15 x
    // 1000000.
    Type(*unit, "m");
    EXPECT_EQ(unit->GetContents(), "15M");
    EXPECT_EQ(unit->GetQuantityInput(), 15000000);
    // The caret goes to the end so that the digit would land behind the suffix.
    unit->HandleKeyInput(InputField::KEY_END, 0, 0);
    Type(*unit, "3");
    EXPECT_EQ(unit->GetContents(), "15M");  // no digit after a suffix
    EXPECT_EQ(unit->GetInputState(), InputField::REFUSED);
    // The largest int32_t is 2147483647. 2148M is 2148000000 and 2147484K is 2147484000, both
    // above it, so they give no value; 2147M still fits. Empty text counts as 0, not as a missing
    // value.
    const std::pair<const char*, std::optional<int32_t>> values[] = {
        {"2148M", std::nullopt}, {"2147484K", std::nullopt}, {"2147M", 2147000000}, {"", 0}};
    for (const auto& [text, value] : values) {
        auto f = Field(InputField::UNIT_QUANTITY);
        // The text is put in directly instead of key by key, after clearing whatever Init left in
        // the field.
        f->ClearInternal();
        f->AddContents(text, text + std::strlen(text), true, true);
        EXPECT_EQ(f->GetQuantityInput(), value) << text;
    }
}

TEST_F(InputFieldTest, LosingTheFocusNormalisesAQuantity) {
    struct Case {
        InputField::FilterMode mode;
        std::string typed, after;
    };
    // Leading zeros go, but one digit always remains in these cases: 00k keeps a single zero and
    // its suffix, and an empty field becomes 0.
    const Case cases[] = {{InputField::QUANTITY, "0042", "42"},
                          {InputField::QUANTITY, "", "0"},
                          {InputField::UNIT_QUANTITY, "00k", "0K"},
                          {InputField::QUANTITY, "0", "0"}};
    for (const Case& c : cases) {
        auto f = Field(c.mode);
        Type(*f, c.typed);
        // Typing leaves the zeros in place; the clean-up happens when the focus goes.
        f->CancelFocus();
        EXPECT_EQ(f->GetContents(), c.after) << c.typed;
        EXPECT_FALSE(f->HasFocus());
    }
}

TEST_F(InputFieldTest, ClipboardCopyAndPasteNeedTheExactShortcutAndNoMask) {
    // The clipboard is shared with other processes, so the lock is held until the test returns.
    const ::tvk::test::ClipboardLock clipboardLock;
    // A known text is placed first, so a copy that should not have happened would overwrite it and
    // be seen.
    ASSERT_TRUE(Clipboard::SetText("before", 6));
    auto f = Field(InputField::ANY);
    Type(*f, "hello world");
    // The end of the range is exclusive: w is at offset 6 and the text ends at 11.
    f->SetSelection(6, 11);  // "world"
    // The key is reported as handled even though it copies nothing.
    EXPECT_TRUE(f->HandleKeyInput(InputField::KEY_C, 0, 5));  // shortcut and shift: not a copy
    std::string clip;
    ASSERT_TRUE(Clipboard::GetText(clip));
    EXPECT_EQ(clip, "before");
    f->HandleKeyInput(InputField::KEY_C, 0, InputField::MODIFIER_SHORTCUT);
    ASSERT_TRUE(Clipboard::GetText(clip));
    EXPECT_EQ(clip, "world");
    // If this character were let through, it would replace the selected word.
    EXPECT_TRUE(f->HandleKeyInput(InputField::KEY_CHARACTER, 'c', 0));  // the shortcut's character is swallowed
    EXPECT_EQ(f->GetContents(), "hello world");
    // Pasted back over the same selection: unchanged.
    f->SetSelection(6, 11);
    f->HandleKeyInput(InputField::KEY_V, 0, InputField::MODIFIER_SHORTCUT);
    EXPECT_EQ(f->GetContents(), "hello world");
    // Cut.
    f->SetSelection(0, 6);
    // The selection runs over the space too, so the clipboard gets six characters and the field
    // keeps the other five.
    f->HandleKeyInput(InputField::KEY_X, 0, InputField::MODIFIER_SHORTCUT);
    EXPECT_EQ(f->GetContents(), "world");
    ASSERT_TRUE(Clipboard::GetText(clip));
    EXPECT_EQ(clip, "hello ");
    // Masked: neither copy nor cut reach the clipboard or change the text.
    for (TextContentVisibility v : {TextContentVisibility::HIDDEN_EXCEPT_LAST, TextContentVisibility::HIDDEN}) {
        // Set again for each masked mode, so both are checked against a fresh text.
        ASSERT_TRUE(Clipboard::SetText("kept", 4));
        auto secret = Field(InputField::ANY, v);
        Type(*secret, "s3cret");
        secret->SetSelection(0, 6);
        secret->HandleKeyInput(InputField::KEY_C, 0, InputField::MODIFIER_SHORTCUT);
        secret->HandleKeyInput(InputField::KEY_X, 0, InputField::MODIFIER_SHORTCUT);
        ASSERT_TRUE(Clipboard::GetText(clip));
        EXPECT_EQ(clip, "kept");
        EXPECT_EQ(secret->GetContents(), "s3cret");
        EXPECT_EQ(secret->GetSoftKeyboardType(), 2);
    }
}

TEST_F(InputFieldTest, EditingKeysReturnEscapeAndArrowMode) {
    auto f = Field(InputField::ANY);
    Type(*f, "abc");
    // Moves the caret between b and c, so that KEY_DELETE, which removes backwards, takes the b.
    f->HandleKeyInput(InputField::KEY_LEFT, 0, 0);
    f->HandleKeyInput(InputField::KEY_DELETE, 0, 0);  // the b
    EXPECT_TRUE(f->HandleKeyInput(InputField::KEY_CHARACTER, 8, 0));  // its character swallowed
    EXPECT_EQ(f->GetContents(), "ac");
    f->HandleKeyInput(InputField::KEY_HOME, 0, 0);
    // Removes the character after the caret, here the a at the start of the text.
    f->HandleKeyInput(InputField::KEY_FORWARD_DELETE, 0, 0);
    EXPECT_EQ(f->GetContents(), "c");
    // Select all leaves the anchor at the start and the caret at the end of the one remaining
    // character.
    f->HandleKeyInput(InputField::KEY_A, 0, InputField::MODIFIER_SHORTCUT);
    EXPECT_EQ(f->GetSelectionAnchor(), 0u);
    EXPECT_EQ(f->GetCaret(), 1u);
    // On a single-line field Return submits, gives up the focus and reports false; Escape below
    // reports false as well but ends in CANCELLED.
    EXPECT_FALSE(f->HandleKeyInput(InputField::KEY_RETURN, 0, 0));
    EXPECT_EQ(f->GetInputState(), InputField::SUBMITTED);
    EXPECT_FALSE(f->HasFocus());
    auto g = Field(InputField::ANY);
    EXPECT_FALSE(g->HandleKeyInput(InputField::KEY_ESCAPE, 0, 0));
    EXPECT_EQ(g->GetInputState(), InputField::CANCELLED);
    auto multi = Field(InputField::ANY);
    multi->GetTextData().SetTextMaxLines(2);
    // The new line limit has to reach the text run settings before Return is pressed, or the key
    // would still be judged by the old ones.
    ASSERT_TRUE(multi->UpdateTextRunSettings(m_fonts.get()));  // as each update does
    Type(*multi, "a");
    multi->HandleKeyInput(InputField::KEY_RETURN, 0, 0);
    // Character 10 is the line feed that belongs to the Return key. If it were taken as text, the
    // field would get a second break.
    multi->HandleKeyInput(InputField::KEY_CHARACTER, 10, 0);  // swallowed
    Type(*multi, "b");
    multi->HandleKeyInput(InputField::KEY_RETURN, 0, 0);  // at its line limit: refused
    EXPECT_EQ(multi->GetContents(), "a\nb");
    EXPECT_EQ(multi->GetInputState(), InputField::REFUSED);
    Packet part(std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1});  // arrow-key mode 1 at version 9
    auto arrows = make_shared<InputField>(&m_host);
    // Decoding fails, yet the mode read before the data ran out stays set, and the checks below
    // depend on that.
    ASSERT_FALSE(arrows->DecodeTypedComponentProperties(part, 9));  // cut short after the mode
    // In this mode a plain arrow key is ignored by the field; with MODIFIER_ARROWS it gets
    // through.
    EXPECT_TRUE(arrows->ShouldIgnoreInput(InputField::KEY_LEFT, 0));
    EXPECT_FALSE(arrows->ShouldIgnoreInput(InputField::KEY_LEFT, InputField::MODIFIER_ARROWS));
    EXPECT_FALSE(arrows->HandleKeyInput(InputField::KEY_RIGHT, 0, 0));
}

TEST_F(InputFieldTest, TextCaretAndSelectionDrawAsTheGoldenShows) {
    auto f = Field(InputField::ANY);
    Type(*f, "Edit me");
    f->SetSelection(0, 4);  // "Edit", the caret after it
    // A frame of two halves: enabled (dark) above, disabled below.
    Give(f->GetSprite(), 1, {0x202040FFu, 0x802040FFu});
    const ComponentDependencies deps = DrawDependencies(m_host);
    f->MainLogic(deps, 5, 5, false, false, false, false);
    graphics::GUIManager& gui = m_core->GetGUIManager();
    m_core->BeginFrame();
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, 120, 30);
    gui.Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), 120, 30));
    // Drawn at 5 with a width of 110, the frame ends at 115 and fits the 120 wide picture.
    f->SetCurrentWidth(110);
    f->MainDraw(deps, 5, 5, 0.0f);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 2, 2), 0xFF000000u);
    // Given as RGBA (0x202040FF), read back as ARGB (0xFF202040). The other half would show 0x80
    // as its red.
    EXPECT_EQ(PixelAt(picture, 100, 20), 0xFF202040u);  // the enabled half of the frame
    EXPECT_EQ(CompareWithGolden(picture, 120, 30, "input_field.png"), "");
    gui.RemoveCurrentTexture(gui.GetCurrentTexture());
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
