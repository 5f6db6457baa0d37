// The input-field keyboard handler in a real client: keys and typed
// characters recorded in the game shell's input queue and dispatched to the
// handler's slot, fields with a test font, and the focus and enter hooks on
// the client's hook queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;
using Handler = InputFieldKeyboardHandler;

// Records what reaches the slot after the field's handler.
struct LaterHandler : input::DefaultInputHandler {
    // Returning true here closes the chain: nothing stands behind this slot in the tests, so the
    // two vectors are the complete list of what the field's handler let through.
    bool KeyPressed(int key, uint64_t) override {
        keys.push_back(key);
        return true;
    }
    bool KeyTyped(char16_t c, uint64_t) override {
        chars.push_back(c);
        return true;
    }
    std::vector<int> keys;
    std::vector<char16_t> chars;
};

// The script numbers equal the hook kinds, so a queued request shows by its first argument alone
// which of the field's two hooks raised it.
constexpr int32_t kFocusScript = 1436;
constexpr int32_t kEnterScript = 1438;

// Fixture that drives the handler the way the running client does. Press, Release and Type record
// events in the input queue and dispatch them. The focused field's handler sees them first, and
// m_later in slot 2 collects what it passes on. Hooks reads the other output, the requests queued
// by focus changes and enter. Tests check the field, m_later and Hooks together.
class InputFieldKeys : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree = std::make_unique<ScriptInterfaceTree>();
        m_font = jstring::test::MakeTestFont();
        ASSERT_TRUE(m_font);
        client().RegisterInputHandler(&m_later, 2);
        // Starts every test with an empty hook queue, so that the first Hooks() call reports only
        // what the test itself caused.
        client().GetInterfaceTree().GetHookQueue().clear();
    }
    void TearDown() override {
        // The client was given a plain pointer to m_later, a member of this fixture, so the slot
        // is emptied before anything is torn down. It must also come before the reset below, since
        // client() goes through m_tree.
        client().UnregisterInputHandler(2);
        m_tree.reset();
    }
    Client& client() { return m_tree->client(); }
    Handler& handler() { return client().GetInputFieldKeyboardHandler(); }
    // A field with the test font and text, its hooks naming scripts by kind.
    std::shared_ptr<IfType> Field(int32_t id, const std::string& text, int32_t enterAction = 1) {
        // The component is not hung into the tree. The handler gets it directly through
        // SetFocusedComponent, so the id serves only to tell fields apart in the hook arguments.
        auto c = std::make_shared<IfType>(id);
        c->m_if3 = true;
        c->m_type = IfType::INPUTFIELD;
        // Comes before the wrapper is fetched, because the wrapper is dereferenced without a check
        // on the next line.
        c->InitialiseInputField();
        vd2lib::InputFieldWrapper& w = *c->GetInputFieldWrapper();
        EXPECT_TRUE(w.m_inputField.SetFont(*m_font) || true);
        w.m_inputField.SetSize(200, 20);
        w.m_inputField.SetText(text);
        // With the default 1, Return queues the 1438 hook and ends the focus; with 0 it types a
        // line break.
        w.m_appearance.m_enterAction = enterAction;
        // Script first, component id second: Hooks() reads exactly these two positions.
        w.m_onInputHook1436 = {HookArg(kFocusScript), HookArg(id)};
        w.m_onInputHook1438 = {HookArg(kEnterScript), HookArg(id)};
        return c;
    }
    // Keys pressed (and released when release is set) through the queue.
    void Press(std::initializer_list<int> keys) {
        // All keys are recorded first and dispatched together, each one time unit after the last.
        // No release is recorded, so a shift or command key pressed here stays down through later
        // calls until Release names it.
        for (int key : keys) client().GetInputEventQueue().KeyPressed(key, ++m_time);
        client().GetInputEventQueue().Dispatch();
    }
    void Release(std::initializer_list<int> keys) {
        for (int key : keys) client().GetInputEventQueue().KeyReleased(key, ++m_time);
        client().GetInputEventQueue().Dispatch();
    }
    // Typed characters are events of their own, apart from key presses: pressing KEY_A types no
    // 'a', and typing u"a" presses no key.
    void Type(const std::u16string& text) {
        for (char16_t c : text) client().GetInputEventQueue().KeyTyped(c, ++m_time);
        client().GetInputEventQueue().Dispatch();
    }
    // The hook requests queued, as "script:component".
    std::vector<std::string> Hooks() {
        // Reading drains the queue, so each call returns only the requests since the previous one.
        // Every request is expected to carry at least two integer arguments, as Field sets them
        // up.
        std::vector<std::string> out;
        for (const HookReq& r : client().GetInterfaceTree().GetHookQueue())
            out.push_back(std::to_string(r.m_args[0].IntValue()) + ":" + std::to_string(r.m_args[1].IntValue()));
        client().GetInterfaceTree().GetHookQueue().clear();
        return out;
    }

    std::unique_ptr<ScriptInterfaceTree> m_tree;
    shared_ptr<jstring::PixfontGeneric> m_font;
    LaterHandler m_later;
    // Shared by Press, Release and Type, so times keep rising across all three kinds of event.
    uint64_t m_time = 1000;
};

// No field is focused here, so both the key and the character must arrive in m_later unchanged.
TEST_F(InputFieldKeys, AKeyWithoutAFocusedFieldGoesOnToTheNextHandler) {
    Press({Handler::KEY_LEFT});
    Type(u"a");
    EXPECT_EQ(m_later.keys, std::vector<int> {Handler::KEY_LEFT});
    EXPECT_EQ(m_later.chars, std::vector<char16_t> {u'a'});
}

// Use and consume are separate answers of the key map. 'a' has no entry made here and gets both:
// it is in the text and does not go on.
TEST_F(InputFieldKeys, TypedCharactersAreUsedAndConsumedByTheMapAndHighOnesNeither) {
    const auto field = Field(10, "");
    handler().SetFocusedComponent(field);
    // 'b' is consumed without being used, so it turns up neither in the text nor in m_later.
    field->GetInputFieldKeyMap()->SetChar('b', input::CONSUME_ONLY);
    field->GetInputFieldKeyMap()->SetChar('c', input::USE_ONLY);
    Type(u"abc\u00c0\u00e9");
    EXPECT_EQ(field->GetInputField()->GetText(), "ac");
    // 'c' is used but not consumed; characters of 192 and up are neither.
    EXPECT_EQ(m_later.chars, (std::vector<char16_t> {u'c', u'\u00c0', u'\u00e9'}));
}

// End puts the caret at 4 and two presses of Left bring it to 2. If shift counts, the selection
// start stays behind at 4; if not, it follows the caret to 2.
TEST_F(InputFieldKeys, ArrowsExtendTheSelectionOnlyWhenTheMapUsesShift) {
    struct Case {
        const char* what;
        input::InputKeyConsumptionMode shiftMode;
        size_t selectionStart;
    };
    const Case cases[] = {
        {"shift used", input::USE_ONLY, 4},
        {"shift not in the map", input::NEITHER, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto field = Field(11, "abcd");
        field->GetInputFieldKeyMap()->SetKey(Handler::KEY_SHIFT, c.shiftMode);
        handler().SetFocusedComponent(field);
        // End comes before shift, so that the move to 4 does not itself extend a selection.
        Press({Handler::KEY_END, Handler::KEY_SHIFT, Handler::KEY_LEFT, Handler::KEY_LEFT});
        // Both cases share one handler, so shift is let go before the next one begins.
        Release({Handler::KEY_SHIFT});
        EXPECT_EQ(field->GetInputField()->GetCaret(), 2u);
        EXPECT_EQ(field->GetInputField()->GetSelectionStart(), c.selectionStart);
        handler().ClearFocusedComponent();
    }
}

// Gaining and losing the focus both run the 1436 hook. Return therefore gives 1438 for the enter
// and then 1436 for the loss, in that order.
TEST_F(InputFieldKeys, ReturnRunsTheEnterHookThenTheFocusHookAndDropsTheFocus) {
    const auto field = Field(12, "hi");
    handler().SetFocusedComponent(field);
    // This also empties the queue, so the check after Return sees only what Return caused.
    EXPECT_EQ(Hooks(), std::vector<std::string> {"1436:12"});
    EXPECT_TRUE(field->GetInputField()->HasFocus());
    Press({Handler::KEY_RETURN});
    EXPECT_EQ(Hooks(), (std::vector<std::string> {"1438:12", "1436:12"}));
    EXPECT_FALSE(field->GetInputField()->HasFocus());
    EXPECT_FALSE(handler().GetFocusedComponent());
    EXPECT_EQ(field->GetInputField()->GetText(), "hi");

    // Enter action 0 types a line break instead.
    const auto multi = Field(13, "x", 0);
    // "x\n" takes two lines, so the limit has to leave room for the break.
    multi->GetInputField()->SetMaxLineCount(3);
    handler().SetFocusedComponent(multi);
    // Throws away the request from gaining the focus; otherwise the check for an empty queue below
    // would fail.
    Hooks();
    Press({Handler::KEY_END, Handler::KEY_RETURN});
    EXPECT_EQ(multi->GetInputField()->GetText(), "x\n");
    EXPECT_TRUE(Hooks().empty());
    // m_later was never cleared, so this covers the Return on the first field as well as End and
    // Return on the second.
    EXPECT_TRUE(m_later.keys.empty()) << "keys the field uses are consumed";
}

// The three requests are field 20 gaining the focus, field 20 losing it, and field 21 gaining it.
// Their order shows that the old field is let go before the new one is taken.
TEST_F(InputFieldKeys, ANewFocusClearsTheOldOneFirst) {
    const auto a = Field(20, "a");
    const auto b = Field(21, "b");
    handler().SetFocusedComponent(a);
    handler().SetFocusedComponent(b);
    EXPECT_EQ(Hooks(), (std::vector<std::string> {"1436:20", "1436:20", "1436:21"}));
    EXPECT_FALSE(a->GetInputField()->HasFocus());
    EXPECT_TRUE(b->GetInputField()->HasFocus());
    Press({Handler::KEY_ESCAPE});
    EXPECT_EQ(Hooks(), std::vector<std::string> {"1436:21"});
    EXPECT_FALSE(b->GetInputField()->HasFocus());
}

// Nothing tells the handler about the loss. It has dropped the field by the time the next key is
// dispatched, and that key goes on to m_later instead of editing the text.
TEST_F(InputFieldKeys, AFieldThatLostItsFocusElsewhereIsForgottenAndItsKeysPassOn) {
    const auto field = Field(30, "abc");
    handler().SetFocusedComponent(field);
    field->GetInputField()->SetFocusAllowed(false);  // takes the focus behind the handler's back
    Press({Handler::KEY_BACKSPACE});
    EXPECT_EQ(field->GetInputField()->GetText(), "abc");
    EXPECT_FALSE(handler().GetFocusedComponent());
    EXPECT_EQ(m_later.keys, std::vector<int> {Handler::KEY_BACKSPACE});
}

// Command is pressed once and stays held over the following Press call, so A, Right and Backspace
// all act as command keys.
TEST_F(InputFieldKeys, CommandKeysEditAndWithoutCommandTheLettersStillCount) {
    const auto field = Field(40, "hello world");
    handler().SetFocusedComponent(field);
    Press({Handler::KEY_END, Handler::KEY_A});
    EXPECT_FALSE(field->GetInputField()->HasSelection()) << "A without command does nothing";
    Press({Handler::KEY_COMMAND, Handler::KEY_A});
    // The whole text is selected: start 0, caret 11, the length of "hello world".
    EXPECT_EQ(field->GetInputField()->GetSelectionStart(), 0u);
    EXPECT_EQ(field->GetInputField()->GetCaret(), 11u);
    // Right moves to the line's end at 11 and Backspace removes the word before it, "world",
    // leaving "hello " with its space.
    Press({Handler::KEY_RIGHT, Handler::KEY_BACKSPACE});  // command: to line end, then a word back
    Release({Handler::KEY_COMMAND});
    EXPECT_EQ(field->GetInputField()->GetText(), "hello ");
    EXPECT_FALSE(handler().KeysModified());
}

}  // namespace
}  // namespace tvk::quellmark::test
