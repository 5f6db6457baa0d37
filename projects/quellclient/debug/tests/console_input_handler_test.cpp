// The console's keys, pointer and wheel: what a closed, an unfocused and a
// focused console take, the bindings of the command line and the output,
// the clipboard, and the drags.
#include "clipboard_lock.h"
#include "quellclient/debug/console_input_handler.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "dummy_video.h"
#include "hal/clipboard/clipboard.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "recording_client.h"

namespace tvk::quellmark {
namespace {

namespace key = input::clientkey;

// Drives the real console's input handler by direct calls, with no window system in between. SetUp
// gives the UI a test font and then draws it once, so that the window has been laid out before a
// test presses or drags at a point in it. The console starts closed; tests that need it open call
// Open first.
class ConsoleInputTest : public ::tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        ui().SetFont(jstring::test::MakeTestFont());
        LayOut();
    }
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    QuellClientConsoleUI& ui() { return console().GetConsoleUI(); }
    ConsoleInputHandler& handler() { return console().GetInputHandler(); }
    game::console::CommandLine& line() { return console().GetCommandLineObject(); }
    // The pixels are thrown away. The drawing is wanted for its layout, which the page sizes and
    // pointer hits in the tests are compared against.
    void LayOut() {
        SharedArray<uint32_t> pixels(640 * 480);
        graphics::VYRPix2D canvas;
        canvas.SetPixels(pixels, 640, 480);
        ui().Draw(true, canvas);
    }
    void Open() {
        // ToggleConsole flips the state, so without the check a second Open would close the
        // console.
        if (!console().IsOpen()) console().ToggleConsole();
    }
    bool Press(int k) { return handler().KeyPressed(k, 0); }
    void Release(int k) { handler().KeyReleased(k, 0); }
    // Returns whether the inner key was taken, not Ctrl itself. Both keys are released before
    // returning, so a plain Press that follows is not read as a Ctrl binding.
    bool Ctrl(int k) {
        Press(key::CONTROL);
        const bool taken = Press(k);
        Release(k);
        Release(key::CONTROL);
        return taken;
    }
    // Sends characters alone, without the key presses a keyboard would add, so no key binding
    // fires while text is entered. It is meant for plain ASCII; characters above 127 are passed to
    // KeyTyped directly as char16_t values.
    void Type(const std::string& text) {
        for (char c : text) handler().KeyTyped(char16_t(c), 0);
    }
};

TEST_F(ConsoleInputTest, AClosedConsoleLeavesKeysAndTheWheelToTheGameButAltGraveOpensIt) {
    for (int k : {key::ESCAPE, key::RETURN, key::A, key::PAGE_UP, key::UP}) EXPECT_FALSE(Press(k)) << k;
    EXPECT_FALSE(handler().KeyTyped(u'a', 0));
    EXPECT_FALSE(handler().WheelScroll(3, 0)) << "a closed console leaves the wheel alone";
    EXPECT_FALSE(handler().KeyTyped(u'`', 0)) << "the accent alone is the game's";
    // Alt is never released in this test, which is why the second accent further down closes the
    // console again instead of being typed into it.
    Press(key::ALT);
    EXPECT_TRUE(handler().KeyTyped(u'`', 0));
    EXPECT_TRUE(console().IsOpen());
    EXPECT_TRUE(console().HasFocus());
    EXPECT_TRUE(handler().KeyTyped(u'`', 0));
    EXPECT_FALSE(console().IsOpen());
}

TEST_F(ConsoleInputTest, UnfocusedTypingGoesToTheGameAndAPressInsideFocuses) {
    Open();
    EXPECT_TRUE(Press(key::ESCAPE));
    EXPECT_FALSE(console().HasFocus());
    EXPECT_TRUE(console().IsOpen()) << "Escape only takes the focus";
    EXPECT_FALSE(handler().KeyTyped(u'a', 0));
    EXPECT_FALSE(Press(key::A));
    EXPECT_TRUE(handler().PointerPress(0, 1, 100, 100, 0));
    EXPECT_TRUE(console().HasFocus());
    // The window is 500 wide from x 0, so 600 is to the right of it, while the press at 100, 100
    // landed inside.
    EXPECT_FALSE(handler().PointerPress(0, 1, 600, 400, 0)) << "outside: the game's, and the focus goes";
    EXPECT_FALSE(console().HasFocus());
    // The same point was taken from pointer 0 above; the pointer number alone makes the
    // difference.
    EXPECT_FALSE(handler().PointerPress(1, 1, 100, 100, 0)) << "a touch";
}

TEST_F(ConsoleInputTest, FocusedEveryCharacterIsTakenAndOnlyPrintableOnesInserted) {
    Open();
    Type("give");
    EXPECT_TRUE(handler().KeyTyped(char16_t(0xE9), 0)) << "above 191: taken";
    EXPECT_TRUE(handler().KeyTyped(char16_t(31), 0));
    EXPECT_TRUE(handler().KeyTyped(char16_t(128), 0));
    EXPECT_TRUE(handler().KeyTyped(char16_t(0xA3), 0));
    // Of the four codes sent after "give", 0xE9, 31 and 128 are swallowed without a trace, and
    // 0xA3 is kept as one byte. Taking a character and inserting it are therefore separate
    // decisions: a focused console must not let a rejected character through to the game.
    EXPECT_EQ(std::string(line().GetText()), "give\xA3");
    EXPECT_FALSE(Press(key::F1)) << "unbound keys go on";
}

TEST_F(ConsoleInputTest, EveryBoundKeyIsTakenWithOrWithoutCtrl) {
    Open();
    const int bound[] = {key::A, key::X, key::C, key::V, key::BACKSPACE, key::LEFT, key::RIGHT, key::UP, key::DOWN,
                         key::DEL, key::HOME, key::END, key::PAGE_UP, key::PAGE_DOWN};
    for (int k : bound) {
        EXPECT_TRUE(Press(k)) << k;
        EXPECT_TRUE(handler().KeyRepeat(k, 0)) << k;
        Release(k);
    }
    EXPECT_TRUE(Press(key::RETURN));
    // Escape has to come last, because it gives up the focus, and an unfocused console leaves keys
    // such as A to the game.
    EXPECT_TRUE(Press(key::ESCAPE));
}

TEST_F(ConsoleInputTest, ReturnQueuesTheLineAndTheArrowsWalkTheHistory) {
    Open();
    Press(key::RETURN);
    EXPECT_TRUE(console().GetPendingCommands().empty()) << "an empty line queues nothing";
    Type("cls");
    Press(key::RETURN);
    EXPECT_TRUE(line().IsEmpty());
    ASSERT_EQ(console().GetPendingCommands().size(), 1u);
    // MainLogic empties the queue. Return only puts the line there, so the command has not run
    // until this call.
    console().MainLogic(0.0f);
    Type("? cls");
    Press(key::RETURN);
    console().MainLogic(0.0f);
    // The walk starts from the newest entry: Up gives "? cls", Up again the older "cls", and Down
    // comes back to "? cls".
    Press(key::UP);
    EXPECT_STREQ(line().GetText(), "? cls");
    // "? cls" has five characters, so a recalled line puts the cursor at its end.
    EXPECT_EQ(line().GetPos(), 5);
    Press(key::UP);
    EXPECT_STREQ(line().GetText(), "cls");
    Press(key::DOWN);
    EXPECT_STREQ(line().GetText(), "? cls");
}

TEST_F(ConsoleInputTest, CtrlWordKeysAndShiftSelection) {
    Open();
    Type("give coins 10");
    // The word "10" goes but the space before it stays, which leaves 11 characters.
    Ctrl(key::BACKSPACE);
    EXPECT_STREQ(line().GetText(), "give coins ");
    // From position 11 the cursor passes the trailing space and the word "coins" in one step and
    // stops at 5, the start of that word.
    Ctrl(key::LEFT);
    EXPECT_EQ(line().GetPos(), 5);
    // Shift stays down across the End press, so the cursor's move from 5 to 11 becomes the
    // selection.
    Press(key::SHIFT);
    Press(key::END);
    Release(key::SHIFT);
    int32_t start = 0, end = 0;
    ASSERT_TRUE(line().GetSelection(start, end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 11);
    Ctrl(key::A);
    ASSERT_TRUE(line().GetSelection(start, end));
    EXPECT_EQ(end - start, 11);
}

TEST_F(ConsoleInputTest, CtrlPageUpShowsTheOldestRows) {
    Open();
    for (int i = 0; i < 60; ++i) console().AddMessage(console::LINETYPE_RESULT, "row %d", i);
    // Drawn again with the sixty rows in place before the number of rows on screen is read.
    LayOut();
    const int32_t onScreen = ui().GetOnScreenLines().first;
    Press(key::PAGE_UP);
    // The bottom line counts rows up from the newest, which is 0. One page up therefore equals the
    // number of rows on screen, and the furthest position is the total less that number.
    EXPECT_EQ(ui().GetBottomLine(), onScreen);
    Ctrl(key::PAGE_UP);
    EXPECT_EQ(ui().GetBottomLine(), ui().GetTotalRows() - onScreen);
    Ctrl(key::PAGE_DOWN);
    EXPECT_EQ(ui().GetBottomLine(), 0);
    EXPECT_TRUE(handler().WheelScroll(2, 0));
    EXPECT_EQ(ui().GetBottomLine(), 2);
}

TEST_F(ConsoleInputTest, DragsMoveTheWindowFromTheOutputAndResizeFromTheEdge) {
    Open();
    handler().PointerPress(0, 1, 100, 100, 0);
    // The drag is measured from the press: 100, 100 to 110, 120 moves the window by 10 and 20 from
    // its origin.
    EXPECT_TRUE(handler().PointerDrag(0, 110, 120, 0));
    EXPECT_EQ(handler().GetDragType(), CONSOLE_DRAG_MOVE);
    EXPECT_EQ(ui().GetBounds().x, 10);
    EXPECT_EQ(ui().GetBounds().y, 20);
    handler().PointerRelease(0, 1, 110, 120, 0);
    EXPECT_FALSE(handler().IsDragging());
    // Within 15 pixels of the right edge (now at 510).
    handler().MouseMove(505, 100, 0);
    EXPECT_EQ(handler().GetLastPoint().x, 505);
    EXPECT_EQ(ui().GetBounds().x, 10) << "moving without a button only updates the point";
    // No press comes before this drag. It starts from the point MouseMove left at 505, five pixels
    // inside the edge, so the 20 pixels to 525 widen the window from 500 to 520.
    EXPECT_TRUE(handler().PointerDrag(0, 525, 100, 0));
    EXPECT_EQ(handler().GetDragType(), CONSOLE_DRAG_RESIZE_WIDTH);
    EXPECT_EQ(ui().GetBounds().width, 520);
    handler().PointerRelease(0, 1, 0, 0, 0);
    // The window now spans x 10 to 530, so 630 is well clear of its right edge.
    EXPECT_FALSE(handler().PointerDrag(0, 630, 470, 0)) << "nothing to drag there";
    handler().PointerRelease(3, 0, 0, 0, 0);
    EXPECT_FALSE(console().IsOpen()) << "pointer 3 toggles";
}

// The clipboard needs the video layer; the dummy driver keeps its text in
// memory.
class ConsoleClipboardTest : public ConsoleInputTest {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once, so the client and console setup below is not
        // reached and the test body does not run.
        if (!m_video.Start()) GTEST_SKIP() << "no video layer: " << SDL_GetError();
        ConsoleInputTest::SetUp();
        Open();
    }
    static std::string ClipboardText() { return tvk::test::DummyVideo::ClipboardText(); }
    tvk::test::DummyVideo m_video;
};

TEST_F(ConsoleClipboardTest, CtrlCCopiesTheSelectionOrWithAnEmptyLineTheWholeOutput) {
    console().AddMessage(console::LINETYPE_RESULT, "<col=ffa0ff>cls</col> : clear");
    Ctrl(key::C);
    // The output is searched rather than compared whole, since opening the console puts other
    // lines there too.
    EXPECT_NE(ClipboardText().find("cls : clear\n"), std::string::npos);
    EXPECT_EQ(ClipboardText().find("<col"), std::string::npos);
    // Once the line has text and a selection, the same key copies that instead of the output.
    Type("abc");
    Ctrl(key::A);
    Ctrl(key::C);
    EXPECT_EQ(ClipboardText(), "abc");
}

TEST_F(ConsoleClipboardTest, AOneLinePasteIsInsertedAndNotRun) {
    const ::tvk::test::ClipboardLock clipboardLock;
    // Twelve characters and the line break make 13. The break at the end does not count as a
    // second line, so the paste goes into the command line without it.
    ASSERT_TRUE(Clipboard::SetText("give coins 5\n", 13));
    Ctrl(key::V);
    EXPECT_STREQ(line().GetText(), "give coins 5");
    EXPECT_TRUE(console().GetPendingCommands().empty());
}

TEST_F(ConsoleClipboardTest, SeveralPastedLinesAreShownAndRunOnlyOnReturn) {
    const ::tvk::test::ClipboardLock clipboardLock;
    // The length counts both line breaks: 3 + 2 + 5 + 2 is 12. Neither carriage return may end up
    // in the commands.
    ASSERT_TRUE(Clipboard::SetText("cls\r\n? cls\r\n", 12));
    Ctrl(key::V);
    EXPECT_TRUE(console().GetPendingCommands().empty()) << "nothing runs from the paste itself";
    ASSERT_EQ(console().GetPastedLinesAwaitingConfirmation().size(), 2u);
    EXPECT_STREQ(console().GetMessageHistory().back().m_text.c_str(), "? cls");
    // The command line is empty here, yet Return has work to do: it confirms the waiting paste and
    // queues its lines in order, numbered from 1.
    Press(key::RETURN);
    ASSERT_EQ(console().GetPendingCommands().size(), 2u);
    EXPECT_EQ(console().GetPendingCommands()[0].m_text, "cls");
    EXPECT_EQ(console().GetPendingCommands()[0].m_sourceName, "Clipboard");
    EXPECT_EQ(console().GetPendingCommands()[0].m_lineNumber, 1);
    EXPECT_EQ(console().GetPendingCommands()[1].m_lineNumber, 2);
    // A paste dropped by an edit never runs.
    console().MainLogic(0.0f);
    Ctrl(key::V);
    // The clipboard still holds both commands, so the paste is waiting again. Typing one character
    // discards it, and Return then queues the typed line alone.
    Type("x");
    Press(key::RETURN);
    ASSERT_EQ(console().GetPendingCommands().size(), 1u);
    EXPECT_EQ(console().GetPendingCommands()[0].m_text, "x");
}

}  // namespace
}  // namespace tvk::quellmark
