/*
 * Drives a text input field through setters, typing, cursor keys, clicks and the clipboard, and
 * checks the text, caret, selection and change count that result. Most tests share a fixture that
 * gives the field a font and size first, because positions are only checked against the text once
 * there is a font. The clipboard tests add a video layer and hold a lock while they copy and
 * paste. One test changes focus on a second thread and runs the queued events afterwards on its
 * own. The component tests cover the pending text handed to a field and the keys it leaves to
 * others.
 */
#include "clipboard_lock.h"
#include "dummy_video.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "framework/base_app.h"
#include "hal/clipboard/clipboard.h"
#include "hal/input/input.h"
#include "log_capture.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"

namespace tvk::quellmark::vd2lib {
namespace {

// A field with the test font, wide enough for everything typed here.
class InputFieldTest : public ::testing::Test {
protected:
    // Runs before each test. The callback counts text changes, so a test that checks the count
    // sets it back to 0 after its own preparation, whose SetText calls are counted as well.
    void SetUp() override {
        m_font = jstring::test::MakeTestFont();
        ASSERT_TRUE(m_font);
        m_field.SetFont(*m_font);
        m_field.SetSize(400, 100);
        m_field.m_textChanged = [this] { ++m_textChanges; };
    }
    void Type(const std::string& text) {
        // The cast keeps a byte of 128 or more from turning negative where char is signed.
        for (const char c : text) m_field.TypeCharacter(static_cast<uint8_t>(c));
    }
    // The point inside character i.
    std::pair<int, int> At(size_t i) const {
        const auto& c = m_field.GetContents().GetCharacter(i);
        return {c.x + 1, c.y + 1};
    }
    // Only presses the button. Repeated calls without enough MainLogic calls between them
    // therefore count as double and triple clicks.
    void Click(size_t i, bool word = false, bool extend = false) {
        m_field.MouseDown(At(i).first, At(i).second, word, extend);
    }

    shared_ptr<jstring::PixfontGeneric> m_font;
    InputField m_field;
    int m_textChanges = 0;
};

// Runs each text through SetText and then byte by byte through TypeCharacter, as both must filter
// alike. A refused byte is dropped and the rest closes up: "1.5k" becomes "15k" as an amount, not
// 1 or 1500.
TEST_F(InputFieldTest, FiltersKeepTheBytesTheyAccept) {
    struct Case {
        InputFieldFilter filter;
        std::string text, kept;
    };
    const Case cases[] = {
        {FILTER_AMOUNT, "250k", "250k"},   {FILTER_AMOUNT, "3M", "3M"},       {FILTER_AMOUNT, "1.5k", "15k"},
        {FILTER_AMOUNT, "10x m", "10m"},   {FILTER_NUMERIC, "12ab3", "123"},  {FILTER_ALPHA, "a1b-C", "abC"},
        {FILTER_ALPHA_NUMERIC, "a 1_b", "a1b"}, {FILTER_ALPHA_NUMERIC, "Caf\xC3\xA9", "Caf"},
        {FILTER_ALL, "Caf\xC3\xA9 1.5", "Caf\xC3\xA9 1.5"},
    };
    for (const Case& c : cases) {
        InputField field;
        field.SetFont(*m_font);
        field.SetInputFilter(c.filter);
        field.SetText(c.text);
        EXPECT_EQ(field.GetText(), c.kept) << c.text;
        InputField typed;
        typed.SetFont(*m_font);
        typed.SetInputFilter(c.filter);
        for (const char b : c.text)
            if (static_cast<uint8_t>(b) < 128) typed.TypeCharacter(static_cast<uint8_t>(b));
        // Bytes of 128 and up are not typed, because in UTF-8 they are parts of a character. The
        // same bytes are taken out of the expected text, so "Caf\xC3\xA9 1.5" is expected as "Caf
        // 1.5" when typed.
        std::string ascii;
        for (const char b : c.kept)
            if (static_cast<uint8_t>(b) < 128) ascii.push_back(b);
        EXPECT_EQ(typed.GetText(), ascii) << c.text;
    }
}

// A filter also applies to text already in the field. The result tells whether anything changed:
// the amount filter removes the dot and returns true with one notification, and setting it again
// returns false.
TEST_F(InputFieldTest, ANewFilterRemovesWhatItRefuses) {
    m_field.SetText("1.5k");
    m_textChanges = 0;
    EXPECT_FALSE(m_field.SetInputFilter(FILTER_ALL));
    EXPECT_TRUE(m_field.SetInputFilter(FILTER_AMOUNT));
    EXPECT_EQ(m_field.GetText(), "15k");
    EXPECT_EQ(m_textChanges, 1);
    EXPECT_FALSE(m_field.SetInputFilter(FILTER_AMOUNT));
}

TEST_F(InputFieldTest, CharacterLimitCropsSetTextAndTyping) {
    m_field.SetCharacterLimit(5);
    EXPECT_TRUE(m_field.SetText("abcdefg"));
    EXPECT_EQ(m_field.GetText(), "abcde");
    // The caret is put at the end of the full field, so the refused 'f' can be seen to leave it at
    // 5.
    m_field.FullEnd(false);
    m_field.TypeCharacter('f');
    EXPECT_EQ(m_field.GetText(), "abcde");
    EXPECT_EQ(m_field.GetCaret(), 5u);
    m_textChanges = 0;
    // Lowering the limit crops the present text, pulls the caret back from 5 to 3 and notifies
    // once.
    EXPECT_TRUE(m_field.SetCharacterLimit(3));
    EXPECT_EQ(m_field.GetText(), "abc");
    EXPECT_EQ(m_field.GetCaret(), 3u);
    EXPECT_EQ(m_textChanges, 1);
    EXPECT_FALSE(m_field.SetCharacterLimit(3));
}

// This limit binds typing alone: 'c' is refused because two characters are there, yet SetText may
// then store four.
TEST_F(InputFieldTest, TypingLimitStopsTypingButNotSetText) {
    m_field.SetTypingLengthLimit(2);
    Type("abc");
    EXPECT_EQ(m_field.GetText(), "ab");
    m_field.SetText("abcd");
    EXPECT_EQ(m_field.GetText(), "abcd");
}

TEST_F(InputFieldTest, SetTextOfTheSameTextChangesNothing) {
    EXPECT_TRUE(m_field.SetText("hello"));
    m_textChanges = 0;
    EXPECT_FALSE(m_field.SetText("hello"));
    EXPECT_EQ(m_textChanges, 0);
    // The caret goes to 5 first; otherwise the shorter text would not have to move it.
    m_field.FullEnd(false);
    EXPECT_TRUE(m_field.SetText("hel"));
    EXPECT_EQ(m_field.GetText(), "hel");
    EXPECT_EQ(m_field.GetCaret(), 3u);  // kept inside the shorter text
    EXPECT_EQ(m_textChanges, 1);
}

TEST_F(InputFieldTest, InvalidAlignmentsAreLoggedAndIgnored) {
    struct Case {
        int h, v;
        const char* message;
    };
    const Case cases[] = {
        {3, 0, "InputField::SetAlignment: Invalid horizontal alignment. Given value: '3'"},
        {0, -1, "InputField::SetAlignment: Invalid vertical alignment. Given value: '-1'"},
    };
    m_field.SetText("ab");
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of 1 belongs to that case's message alone.
        tvk::test::LogCapture log;
        EXPECT_FALSE(m_field.SetAlignment(c.h, c.v));
        EXPECT_EQ(log.Count(c.message), 1u);
        EXPECT_EQ(m_field.GetContents().GetHorizontalAlignment(), ::tvk::graphics::TextHorizontalAlignment::LEFT);
    }
    EXPECT_TRUE(m_field.SetAlignment(2, 1));
    EXPECT_EQ(m_field.GetContents().GetHorizontalAlignment(), ::tvk::graphics::TextHorizontalAlignment::RIGHT);
    EXPECT_FALSE(m_field.SetAlignment(2, 1));
}

// Without a font there is no layout to check positions against, so caret 9 is kept as given
// although the text has three characters. SetFont then clamps it to 3 and leaves the start at 1,
// which is already in range.
TEST_F(InputFieldTest, BeforeAFontPositionsAreStoredAndThenApplied) {
    InputField field;
    field.SetText("abc");
    EXPECT_FALSE(field.SetSelection(1, 9));
    EXPECT_EQ(field.GetCaret(), 9u);
    EXPECT_TRUE(field.SetFont(*m_font));
    EXPECT_EQ(field.GetCaret(), 3u);
    EXPECT_EQ(field.GetSelectionStart(), 1u);
}

TEST_F(InputFieldTest, EditingKeys) {
    struct Case {
        const char* name;
        std::function<void(InputField&)> act;
        std::string text;
        size_t caret;
    };
    // Each starts from "one two three" with the caret after "two".
    const Case cases[] = {
        {"backspace", [](InputField& f) { f.Backspace(); }, "one tw three", 6},
        {"delete", [](InputField& f) { f.Delete(); }, "one twothree", 7},
        {"backspace word", [](InputField& f) { f.BackspaceWord(); }, "one  three", 4},
        {"delete word", [](InputField& f) { f.DeleteWord(); }, "one two three", 7},  // at a break: nothing
        {"remove selection", [](InputField& f) { f.SetSelection(0, 4); f.RemoveSelection(); }, "two three", 0},
        {"type over a selection", [](InputField& f) { f.SetSelection(4, 7); f.TypeCharacter('X'); }, "one X three",
         5},
    };
    for (const Case& c : cases) {
        // A new field for each case, so no edit carries over to the next.
        InputField field;
        field.SetFont(*m_font);
        field.SetText("one two three");
        // Position 7 lies between the "o" of "two" at 6 and the space at 7. Backspace takes the
        // first and delete the second; backspacing the word removes 4 to 6 and leaves both spaces.
        field.SetSelection(7, 7);
        c.act(field);
        EXPECT_EQ(field.GetText(), c.text) << c.name;
        EXPECT_EQ(field.GetCaret(), c.caret) << c.name;
        EXPECT_FALSE(field.HasSelection()) << c.name;
    }
}

// In this text the newline is character 7 and "three" starts at 8, for 13 characters in all. Down
// from 2 therefore lands on 8 + 2 = 10, and the end of the first line is 7, before the newline.
TEST_F(InputFieldTest, CursorKeys) {
    m_field.SetMaxLineCount(4);
    m_field.SetText("one two\nthree");
    struct Case {
        const char* name;
        // The start is the fixed end of the selection and the caret the moving one, so 5, 2 is a
        // selection made backwards. Left without extending collapses to the smaller of the two,
        // not to one character before the caret; with extending, only the caret moves.
        size_t start, caret;
        std::function<void(InputField&)> key;
        size_t wantStart, wantCaret;
    };
    const Case cases[] = {
        {"left collapses to the left end", 5, 2, [](InputField& f) { f.Left(false); }, 2, 2},
        {"right collapses to the right end", 5, 2, [](InputField& f) { f.Right(false); }, 5, 5},
        {"left extends", 5, 2, [](InputField& f) { f.Left(true); }, 5, 1},
        {"left at 0", 0, 0, [](InputField& f) { f.Left(false); }, 0, 0},
        {"word left", 6, 6, [](InputField& f) { f.WordLeft(false); }, 4, 4},
        {"word right", 0, 0, [](InputField& f) { f.WordRight(false); }, 3, 3},
        {"line home", 10, 10, [](InputField& f) { f.LineHome(false); }, 8, 8},
        {"line end", 1, 1, [](InputField& f) { f.LineEnd(true); }, 1, 7},
        {"full end", 1, 1, [](InputField& f) { f.FullEnd(false); }, 13, 13},
        {"down", 2, 2, [](InputField& f) { f.Down(false); }, 10, 10},
        {"up", 10, 10, [](InputField& f) { f.Up(false); }, 2, 2},
        {"select all", 3, 3, [](InputField& f) { f.SelectAll(); }, 0, 13},
    };
    for (const Case& c : cases) {
        m_field.SetSelection(c.start, c.caret);
        c.key(m_field);
        EXPECT_EQ(m_field.GetSelectionStart(), c.wantStart) << c.name;
        EXPECT_EQ(m_field.GetCaret(), c.wantCaret) << c.name;
    }
}

TEST_F(InputFieldTest, ClicksSelectCharactersWordsAndLines) {
    m_field.SetMaxLineCount(4);
    m_field.SetText("ab cd ef\ngh");
    m_field.SetFocus(true);
    Click(4);
    EXPECT_EQ(m_field.GetCaret(), 4u);
    EXPECT_FALSE(m_field.HasSelection());
    Click(4);  // double click: the word
    EXPECT_EQ(m_field.GetSelectionStart(), 3u);
    EXPECT_EQ(m_field.GetCaret(), 5u);
    Click(4);  // third click: the line
    EXPECT_EQ(m_field.GetSelectionStart(), 0u);
    EXPECT_EQ(m_field.GetCaret(), 8u);

    // Lets the time for repeated clicks run out; without it the next click would follow the triple
    // click as a further repeat.
    for (int i = 0; i < InputField::MULTI_CLICK_LOOPS; ++i) m_field.MainLogic();
    Click(1);
    Click(7, false, true);  // shift-click: from the first click on
    EXPECT_EQ(m_field.GetSelectionStart(), 1u);
    EXPECT_EQ(m_field.GetCaret(), 7u);

    for (int i = 0; i < InputField::MULTI_CLICK_LOOPS; ++i) m_field.MainLogic();
    Click(1);
    m_field.MouseHeld(At(4).first, At(4).second);  // dragging moves the caret
    EXPECT_EQ(m_field.GetSelectionStart(), 1u);
    EXPECT_EQ(m_field.GetCaret(), 4u);
}

// The same two clicks as a double click, but with the whole waiting time between them, so no word
// is selected.
TEST_F(InputFieldTest, ClicksWaitTheirLoopsToCountAsRepeats) {
    m_field.SetText("ab cd");
    Click(1);
    for (int i = 0; i < InputField::MULTI_CLICK_LOOPS; ++i) m_field.MainLogic();
    Click(1);
    EXPECT_FALSE(m_field.HasSelection());
}

// The cut falls before the newline that opens the third line, so "a\nb" is left without a trailing
// newline.
TEST_F(InputFieldTest, LineLimitCutsAtTheFirstLineOverIt) {
    m_field.SetMaxLineCount(3);
    m_field.SetText("a\nb\nc");
    m_textChanges = 0;
    EXPECT_TRUE(m_field.SetMaxLineCount(2));
    EXPECT_EQ(m_field.GetText(), "a\nb");
    EXPECT_EQ(m_textChanges, 1);
}

TEST_F(InputFieldTest, LineLimitCutsWholeLinesWhateverTheAlignment) {
    struct Case {
        int h, v;
        std::string text, kept;
    };
    const Case cases[] = {
        {2, 0, "ab\ncd\nef", "ab\ncd"},  // right-aligned lines start left of 0
        {1, 0, "ab\ncd\nef", "ab\ncd"},
        {0, 0, "\nab\ncd", "\nab"},  // a leading newline leaves line 0 empty
    };
    for (const Case& c : cases) {
        InputField field;
        field.SetFont(*m_font);
        // Alignment and limit are set before the text, so SetText has to cut lines that are
        // already laid out for that alignment.
        field.SetAlignment(c.h, c.v);
        field.SetMaxLineCount(2);
        field.SetText(c.text);
        EXPECT_EQ(field.GetText(), c.kept) << c.h;
    }
    // Bottom-aligned lines count from the last one up; turning top-aligned
    // brings the limit back.
    InputField field;
    field.SetFont(*m_font);
    field.SetAlignment(0, 2);
    field.SetMaxLineCount(2);
    field.SetText("a\nb\nc");
    field.SetAlignment(0, 0);
    EXPECT_EQ(field.GetContents().GetNumLines(), 2);
}

// The steps build on each other and so show which setting wins: the numeric filter gives 1
// although three lines are still allowed, and hidden content gives 2 although the filter is still
// numeric.
TEST_F(InputFieldTest, KeyboardKinds) {
    m_field.SetMaxLineCount(1);
    EXPECT_EQ(m_field.GetKeyboardType(), 0);
    m_field.SetMaxLineCount(3);
    EXPECT_EQ(m_field.GetKeyboardType(), 7);
    m_field.SetInputFilter(FILTER_NUMERIC);
    EXPECT_EQ(m_field.GetKeyboardType(), 1);
    m_field.SetContentVisibility(::tvk::graphics::TextContentVisibility::HIDDEN_EXCEPT_LAST);
    EXPECT_EQ(m_field.GetKeyboardType(), 2);
}

// Withdrawing the allowance takes effect at once: the field loses focus and selection, and later
// requests for focus are refused until it is allowed again.
TEST_F(InputFieldTest, FocusFollowsTheAllowanceAndDropsTheSelection) {
    m_field.SetText("abc");
    EXPECT_TRUE(m_field.SetFocus(true));
    EXPECT_FALSE(m_field.SetFocus(true));
    m_field.SetSelection(0, 2);
    m_field.SetFocusAllowed(false);
    EXPECT_FALSE(m_field.HasFocus());
    EXPECT_FALSE(m_field.HasSelection());
    EXPECT_FALSE(m_field.SetFocus(true));
}

// The focus event is queued from the logic thread and runs on the main
// thread later, when the field may be gone: it must not look at the field.
class FocusApp : public BaseApp {
public:
    void MainLogic() override {}
    ::tvk::input::Input* GetInputHAL() override {
        // Handling a focus event asks for the input layer, so this count shows how many events
        // have run.
        ++m_inputAsked;
        return &m_input;
    }
    int m_inputAsked = 0;
    ::tvk::input::Input m_input;
};

TEST_F(InputFieldTest, TheFocusEventCarriesCopiesOfTheFieldsValues) {
    FocusApp app;
    BaseApp::SetAppInstance(&app);
    auto field = std::make_unique<InputField>();
    field->SetFont(*m_font);
    // The field is destroyed on this thread while its two events are still queued, so they can
    // only work from values copied when they were queued.
    std::thread logic([&] {
        field->SetFocus(true);
        field->SetFocus(false);
        field.reset();
    });
    // Joining first means the logic thread has finished queueing before the count is read and the
    // events run.
    logic.join();
    EXPECT_EQ(app.m_inputAsked, 0);  // queued, not run on the logic thread
    app.ExecuteMainThreadEvents();
    EXPECT_EQ(app.m_inputAsked, 2);
    // The app is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    BaseApp::SetAppInstance(nullptr);
}

// InputFieldApplyText takes both texts by reference, strips their tags, hands them to the field
// and empties them, which marks them as delivered. It returns whether the field changed, so "red"
// a second time gives false. In the last call the text is already empty and the placeholder alone
// makes it true.
TEST(InputFieldComponent, PendingTextsAreStrippedAndEmptied) {
    InputField field;
    field.SetFont(*jstring::test::MakeTestFont());
    std::string text = "<col=ff0000>red</col>", placeholder;
    EXPECT_TRUE(InputFieldApplyText(field, text, placeholder));
    EXPECT_EQ(field.GetText(), "red");
    EXPECT_TRUE(text.empty());
    std::string again = "red";
    EXPECT_FALSE(InputFieldApplyText(field, again, placeholder));
    placeholder = "<u>name</u>";
    EXPECT_TRUE(InputFieldApplyText(field, text, placeholder));
    std::string shown;
    field.GetPlaceholder().ConvertToUTF8(shown);
    EXPECT_EQ(shown, "name");
}

// The field's clipboard is the window system's. Test processes run in
// parallel and a real display's clipboard is shared between them, so these
// use the video driver without a window system, which keeps the clipboard
// inside the process.
class InputFieldClipboardTest : public InputFieldTest {
protected:
    void SetUp() override {
        // The skip returns from SetUp, so the base fixture is set up only once the video layer
        // runs, and the test body does not run without it.
        if (!m_video.Start()) GTEST_SKIP() << "no video layer: " << SDL_GetError();
        InputFieldTest::SetUp();
    }
    // Reads the clipboard through the video layer and not through the field, so a copy is not
    // checked by the field's own paste.
    static std::string Clipboard() { return ::tvk::test::DummyVideo::ClipboardText(); }
    ::tvk::test::DummyVideo m_video;
};

TEST_F(InputFieldClipboardTest, CopyCutAndPaste) {
    // Held to the end of the test, as each check relies on what the step before left in the
    // clipboard.
    const ::tvk::test::ClipboardLock clipboardLock;
    m_field.SetText("one two");
    m_field.SetSelection(4, 7);
    EXPECT_TRUE(m_field.CopySelection());
    EXPECT_EQ(Clipboard(), "two");
    m_field.SetSelection(0, 4);
    EXPECT_TRUE(m_field.CutSelection());
    EXPECT_EQ(Clipboard(), "one ");
    EXPECT_EQ(m_field.GetText(), "two");
    // Pasting inserts at the caret: "one " goes in at 3, after "two", and leaves the caret behind
    // it at 3 + 4 = 7.
    m_field.FullEnd(false);
    EXPECT_TRUE(m_field.PasteFromClipboard());
    EXPECT_EQ(m_field.GetText(), "twoone ");
    EXPECT_EQ(m_field.GetCaret(), 7u);
}

// Pasted text obeys the same rules as set text. With one line allowed, what follows the newline is
// dropped; with the amount filter, the dot is.
TEST_F(InputFieldClipboardTest, PasteFiltersAndKeepsTheLineLimit) {
    const ::tvk::test::ClipboardLock clipboardLock;
    ASSERT_TRUE(::tvk::Clipboard::SetText("1.5k\nsecond", 11));
    m_field.SetMaxLineCount(1);
    EXPECT_TRUE(m_field.PasteFromClipboard());
    EXPECT_EQ(m_field.GetText(), "1.5k");
    InputField amounts;
    amounts.SetFont(*m_font);
    amounts.SetInputFilter(FILTER_AMOUNT);
    ASSERT_TRUE(::tvk::Clipboard::SetText("1.5k", 4));
    amounts.PasteFromClipboard();
    EXPECT_EQ(amounts.GetText(), "15k");
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib

namespace tvk::quellmark::vd2lib {
namespace {

TEST(InputFieldComponent, InitialisingGivesTheFieldAndTheKeysItLeavesToOthers) {
    // The component stands alone, outside the interface table, and its type is set before the
    // field is initialised.
    IfType component(5 << 16);
    component.m_type = IfType::INPUTFIELD;
    EXPECT_EQ(component.GetInputField(), nullptr);
    EXPECT_FALSE(component.ServiceInputField());  // no field yet
    component.InitialiseInputField();
    ASSERT_NE(component.GetInputField(), nullptr);
    // Taken only after InitialiseInputField, since the map is reached through a pointer.
    const input::KeyConsumptionMap& keys = *component.GetInputFieldKeyMap();
    struct Case {
        bool isKey;
        int code;
        input::InputKeyConsumptionMode mode;
    };
    const Case cases[] = {{true, 1, input::NEITHER},      {true, 12, input::NEITHER},  {true, 13, input::USE_AND_CONSUME},
                          {true, 81, input::USE_ONLY},    {true, 86, input::USE_ONLY}, {false, 31, input::NEITHER},
                          {false, 128, input::NEITHER},   {false, 'a', input::USE_AND_CONSUME}};
    // Keys and characters are looked up in separate tables, so the flag decides which one a code
    // is meant for; the same number may be treated differently in each.
    for (const Case& c : cases) EXPECT_EQ(c.isKey ? keys.GetKey(c.code) : keys.GetChar(c.code), c.mode) << c.code;
    EXPECT_FALSE(keys.UseChar(200));
    EXPECT_FALSE(keys.ConsumeChar(200));
    // Without a font (-1) the pending text waits.
    component.m_text = "later";
    // Servicing must not empty the pending text while there is no font, or the text would be lost
    // before the field could show it.
    component.ServiceInputField();
    EXPECT_EQ(component.GetInputField()->GetText(), "");
    EXPECT_EQ(component.m_text, "later");
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
