// The engine console window over a real console and a real engine core on
// Mesa with the sans sprite font: opening by the toggle key, the wheel and
// page keys, copying the history, recall with its matched beginning,
// completion and the suggestion panel with its list's handler, pasting
// (several lines wait for Return), resizing by a drag, the layout when the
// history is full, backspace columns, the touch buttons and swipes from SDL
// finger events, and the window with suggestions and snow as a picture.
#include "clipboard_lock.h"
#include "console/window/console_ui.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/gui/tests/queued_gui_host.h"
#include "hal/clipboard/clipboard.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "hal/window/window_thread.h"
#include "math/random/random.h"
#include "tweaky/button.h"
#include "tweaky/container.h"
#include "tweaky/edit_field.h"
#include "tweaky/label.h"
#include "tweaky/list.h"
#include "tweaky/tweaky.h"
#include "ui/tests/ui_draw_fixture.h"

namespace tvk::ui {
namespace {

// Control held while the scope lives.
struct ControlDown {
    ControlDown() { input::InputState::OnKeyDown(input::KEY_CONTROL_LEFT); }
    ~ControlDown() { input::InputState::OnKeyUp(input::KEY_CONTROL_LEFT); }
};

class ConsoleUITest : public test::UIDrawFixture {
protected:
    // An interface over the small test window, as high as an interface can
    // be made no lower (600).
    static constexpr int kW = 900, kH = 600;
    // Window pixels of an interface position, as pointer events give them.
    static float Screen(float v) { return v * float(RenderDeviceFixture::WINDOW_HEIGHT) / float(kH); }
    static float Screen(int v) { return Screen(float(v)); }

    void SetUp() override {
        test::UIDrawFixture::SetUp();
        if (IsSkipped()) return;
        m_previousHost = tweak::GetTweakyHost();
        tweak::SetTweakyHost(&m_host);
        tweak::Tweaky::SetControlMinHeight(15);
        m_core->GetScaleManager().SetInterfaceResolutionOverride(kW, kH);
        ASSERT_EQ(m_core->GetInterfaceWidth(), unsigned(kW));
        ASSERT_EQ(m_core->GetInterfaceHeight(), unsigned(kH));
        ASSERT_TRUE(LoadFont());
        m_ui = std::make_unique<ConsoleUI>(&m_console, m_core.get(), &m_helpers, &m_input,
                                           shared_ptr<tweak::Tweaky>());
    }
    void TearDown() override {
        if (!IsSkipped()) {
            m_ui.reset();
            m_host.queue.clear();
            m_core->GetScaleManager().ResetInterfaceResolutionOverride();
            tweak::SetTweakyHost(m_previousHost);
        }
        test::UIDrawFixture::TearDown();
    }
    void Open() {
        m_ui->SetFont(m_font, m_font);
        ASSERT_TRUE(m_ui->CheckToggleConsole(input::KEY_CONSOLE));
        ASSERT_TRUE(m_ui->IsOpen());
        m_ui->HandleKeyUp(input::KEY_CONSOLE);
    }
    void AddLines(int count, console::LineType type = console::LINETYPE_PLAIN) {
        for (int i = 0; i < count; ++i) m_console.AddMessage(type, "line %d", i);
    }
    std::string Line() const { return m_ui->GetEditLine().GetText(); }
    void Type(const std::string& text) {
        m_ui->GetEditLine().SetText(StringView(text));
        m_ui->GetEditLine().SetPos(int32_t(text.size()));
    }
    const graphics::ScaleManager& Scale() { return m_core->GetScaleManager(); }
    // One frame of the window in a kW x kH picture; queued tweak events run after it.
    std::vector<uint32_t> Frame() {
        graphics::GUIManager& gui = m_core->GetGUIManager();
        m_core->BeginFrame();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, kW, kH);
        gui.Begin(PictureState(math::Vector4T<float>(0.05f, 0.05f, 0.08f, 1.0f), kW, kH));
        m_ui->Update();
        m_ui->Draw(0);
        gui.End();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        ++m_host.loop;
        m_host.Drain();
        return picture;
    }
    void Finger(uint32_t type, int64_t finger, float interfaceX, float interfaceY) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.windowID = SDL_GetWindowID(m_window->GetNativeWindow());
        e.tfinger.fingerId = finger;
        e.tfinger.x = interfaceX / float(kW);
        e.tfinger.y = interfaceY / float(kH);
        SDL_PushEvent(&e);
    }

    graphics::test::QueuedGuiHost m_host;
    tweak::TweakyHost* m_previousHost = nullptr;
    console::Console m_console;
    std::unique_ptr<ConsoleUI> m_ui;
};

// The toggle key opens the window and its own character is not typed; the
// first key release lets typing through. A closed window takes nothing, and
// without a font it does not open.
TEST_F(ConsoleUITest, TheToggleKeyOpensWithoutTyping) {
    if (IsSkipped()) return;
    EXPECT_FALSE(m_ui->HandleKeyDown(input::KEY_A));
    EXPECT_FALSE(m_ui->HandleChar('a'));
    EXPECT_FALSE(m_ui->CheckToggleConsole(input::KEY_A));
    m_ui->ToggleConsole();
    EXPECT_FALSE(m_ui->IsOpen()) << "no font yet";

    m_ui->SetFont(m_font, m_font);
    ASSERT_TRUE(m_ui->CheckToggleConsole(input::KEY_CONSOLE));
    EXPECT_TRUE(m_ui->IsOpen());
    EXPECT_TRUE(m_ui->HandleChar('`'));
    EXPECT_EQ(Line(), "");
    EXPECT_TRUE(m_ui->HandleChar('a'));
    EXPECT_EQ(Line(), "a") << "only the one character is swallowed";
    m_ui->HandleKeyDown(input::KEY_TAB);
    m_ui->HandleKeyUp(input::KEY_TAB);
    EXPECT_TRUE(m_ui->HandleChar('b'));
    EXPECT_EQ(Line(), "ab") << "a key release lets the next character through";
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_CONSOLE));
    EXPECT_FALSE(m_ui->IsOpen());
}

// The wheel scrolls 25 pixels a step towards older lines within 0 to the
// largest scroll; the page keys by the lines area, with Control to the ends.
TEST_F(ConsoleUITest, WheelAndPageKeysScrollWithinTheHistory) {
    if (IsSkipped()) return;
    Open();
    AddLines(40);
    const int largest = m_ui->GetMaxHistoryScrollOffset();
    ASSERT_GT(largest, 100);
    const float inside = Screen(m_ui->GetConsoleHeight() - 1);
    EXPECT_TRUE(m_ui->HandleMouseWheel(10.0f, inside, 1.0f, Scale()));
    EXPECT_EQ(m_ui->GetScrollOffset(), 25);
    EXPECT_TRUE(m_ui->HandleMouseWheel(10.0f, inside, -2.0f, Scale()));
    EXPECT_EQ(m_ui->GetScrollOffset(), 0);
    m_ui->HandleMouseWheel(10.0f, inside, 1000.0f, Scale());
    EXPECT_EQ(m_ui->GetScrollOffset(), largest);
    EXPECT_FALSE(m_ui->HandleMouseWheel(10.0f, Screen(kH - 1), 1.0f, Scale())) << "below the window";

    const int page = m_ui->GetLinesAreaHeight();
    m_ui->ScrollHistoryEnd();
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_PAGE_UP));
    EXPECT_EQ(m_ui->GetScrollOffset(), page);
    m_ui->HandleKeyDown(input::KEY_PAGE_DOWN);
    m_ui->HandleKeyDown(input::KEY_PAGE_DOWN);
    EXPECT_EQ(m_ui->GetScrollOffset(), 0);
    {
        ControlDown control;
        m_ui->HandleKeyDown(input::KEY_PAGE_UP);
        EXPECT_EQ(m_ui->GetScrollOffset(), largest);
        m_ui->HandleKeyDown(input::KEY_PAGE_DOWN);
        EXPECT_EQ(m_ui->GetScrollOffset(), 0);
    }
    // A hook offered the wheel first keeps it.
    m_ui->SetWheelHook([](float, float, float, const graphics::ScaleManager&) { return true; });
    m_ui->HandleMouseWheel(10.0f, inside, 1.0f, Scale());
    EXPECT_EQ(m_ui->GetScrollOffset(), 0);
}

// Control + C with an empty line copies the whole history, tags stripped,
// one line a row; with text it copies the line's selection.
TEST_F(ConsoleUITest, ControlCCopiesTheHistoryOrTheSelection) {
    const ::tvk::test::ClipboardLock clipboardLock;
    if (IsSkipped()) return;
    Open();
    m_console.AddMessage(console::LINETYPE_HELP, "<col=ff0000>red</col> <lt>int<gt>");
    m_console.AddMessage(console::LINETYPE_PLAIN, "plain");
    {
        ControlDown control;
        EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_C));
    }
    std::string copied;
    Clipboard::GetText(copied);
    EXPECT_EQ(copied, "red <int>\nplain\n");

    Type("hello");
    m_ui->GetEditLine().SetSelectionStart(1);
    m_ui->GetEditLine().SetPos(3);
    {
        ControlDown control;
        m_ui->HandleKeyDown(input::KEY_C);
    }
    Clipboard::GetText(copied);
    EXPECT_EQ(copied, "el");
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_C)) << "used without Control too (the letter comes as a character)";
}

// Up after a prefix recalls the newest entry that starts with it, the
// prefix counted as the match; a second Up searches with the same prefix;
// Escape gives the prefix back.
TEST_F(ConsoleUITest, RecallKeepsTheTypedPrefixAsTheMatch) {
    if (IsSkipped()) return;
    Open();
    console::Console::CommandHistory history;
    for (const char* entry : {"tele 1", "other", "tele 2", "zoom"}) history.push_back(entry);
    m_console.SetCommandHistory(history);
    Type("te");
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_UP));
    EXPECT_EQ(Line(), "tele 2");
    EXPECT_EQ(m_ui->GetPromptMatchLength(), 2);
    EXPECT_EQ(m_ui->GetEditLine().GetPos(), 6);
    m_ui->HandleKeyDown(input::KEY_UP);
    EXPECT_EQ(Line(), "tele 1");
    EXPECT_EQ(m_ui->GetPromptMatchLength(), 2);
    m_ui->HandleKeyDown(input::KEY_DOWN);
    EXPECT_EQ(Line(), "tele 2");
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_ESCAPE));
    EXPECT_EQ(Line(), "te");
    EXPECT_EQ(m_ui->GetPromptMatchLength(), 0);
    EXPECT_FALSE(m_ui->GetStoredPrompt().has_value());
    // An editing key ends the recall.
    m_ui->HandleKeyDown(input::KEY_UP);
    m_ui->HandleKeyDown(input::KEY_HOME);
    EXPECT_EQ(m_ui->GetPromptMatchLength(), 0);
    // Return queues the line for the console and empties it.
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_RETURN));
    EXPECT_EQ(Line(), "");
    ASSERT_EQ(m_console.GetPendingCommands().size(), 1u);
    EXPECT_EQ(m_console.GetPendingCommands().front().m_text, "tele 2");
    EXPECT_TRUE(m_console.GetPendingCommands().front().m_addToHistory);
}

TEST(ConsoleCompletionStrings, EntriesStayUniqueByTheirFirstWord) {
    std::vector<std::string> entries = {"tele <x>", "zoom"};
    AddEntryUniqueFirstWord(entries, "tele", false);
    EXPECT_EQ(entries, (std::vector<std::string>{"tele <x>", "zoom"}));
    AddEntryUniqueFirstWord(entries, "  tele now", true);
    EXPECT_EQ(entries, (std::vector<std::string>{"  tele now", "zoom"}));
    AddEntryUniqueFirstWord(entries, "pan", true);
    EXPECT_EQ(entries, (std::vector<std::string>{"  tele now", "zoom", "pan"}));
}

// Candidate lists: several extend the line to their common beginning and
// show the panel; one "name: usage" completes to the name and a space; an
// empty list closes the panel; a list from a source counts its matches.
TEST_F(ConsoleUITest, CandidateListsExtendTheLineAndShowThePanel) {
    if (IsSkipped()) return;
    Open();
    Type("te");
    m_ui->SetAutocompleteMatches(nullptr, 3, {"teleA: go there", "teleB", "teleC"});
    EXPECT_EQ(Line(), "tele");
    EXPECT_EQ(m_ui->GetEditLine().GetPos(), 4);
    ASSERT_TRUE(m_ui->GetAutocompleteSuggestions());
    ASSERT_TRUE(m_ui->GetSuggestionList());
    EXPECT_EQ(m_ui->GetSuggestionList()->GetCurrentListItemText(), "teleA");
    EXPECT_EQ(m_ui->GetSuggestionHelp()->GetText(), "go there") << "the selected entry's usage";

    m_ui->SetAutocompleteMatches(nullptr, 0, {});
    EXPECT_FALSE(m_ui->GetAutocompleteSuggestions());
    EXPECT_EQ(Line(), "tele");

    Type("na");
    m_ui->SetAutocompleteMatches(nullptr, 1, {"name: <lt>int<gt> the count"});
    EXPECT_EQ(Line(), "name ");
    EXPECT_EQ(m_ui->GetEditLine().GetPos(), 5);
    EXPECT_FALSE(m_ui->GetAutocompleteSuggestions());

    // Candidates alike past the limit extend to the limit.
    const std::string sixty(60, 'q');
    Type("q");
    m_ui->SetAutocompleteMatches(nullptr, 2, {sixty + "1", sixty + "2"});
    EXPECT_EQ(Line(), std::string(50, 'q'));

    Type("x");
    m_ui->SetAutocompleteMatches("server", 120, {"xa", "xb"});
    ASSERT_TRUE(m_ui->GetSuggestionHelp());
    EXPECT_EQ(m_ui->GetSuggestionHelp()->GetText(), "<col=ffff80>120</col> matches, <col=ff8080>2 sent");
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_ESCAPE));
    EXPECT_FALSE(m_ui->GetAutocompleteSuggestions());
}

// Tab asks for a completion that the next update serves from the console's
// own commands; the list's Clicked puts the prefix, the entry without its
// prompt parts and a space; Return on the focused list follows the other
// rule (a space only when the entry has none).
TEST_F(ConsoleUITest, TheListsClickAndReturnCompleteAfterThePrefix) {
    if (IsSkipped()) return;
    Open();
    m_console.AddCommand("telea", [] {}, -1);
    m_console.AddCommand("teleb", [] {}, -1);
    Type("$v = tel");
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_TAB));
    EXPECT_TRUE(m_ui->IsSkippingNextChar());
    EXPECT_TRUE(m_ui->HandleChar('\t'));
    EXPECT_EQ(Line(), "$v = tel") << "the tab is not typed";
    m_ui->Update();
    EXPECT_EQ(Line(), "$v = tele");
    ASSERT_TRUE(m_ui->GetAutocompleteSuggestions());
    EXPECT_EQ(std::string(m_console.GetAutocompletionPrefix().data(), m_console.GetAutocompletionPrefix().size()),
              "$v = ");

    m_ui->SetAutocompleteOptions({"tele b <x>", "telec"}, false);
    shared_ptr<tweak::List> list = m_ui->GetSuggestionList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetCurrentListItemText(), "tele b <x>");
    list->DoCallback(tweak::Event(list, tweak::Event::Clicked));
    m_host.Drain();
    EXPECT_EQ(Line(), "$v = tele b ");
    EXPECT_EQ(m_ui->GetEditLine().GetPos(), 12);
    EXPECT_FALSE(m_ui->GetAutocompleteSuggestions()) << "released after the choice";

    m_ui->SetAutocompleteOptions({"tele b <x>", "telec"}, false);
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_RETURN));
    EXPECT_EQ(Line(), "$v = tele b");
    EXPECT_FALSE(m_ui->GetAutocompleteSuggestions());
}

// One pasted line goes into the command line without its line end; several
// are listed in the history and run only on Return, numbered from 1 with
// the source "Clipboard"; Escape drops them.
TEST_F(ConsoleUITest, PastedLinesWaitForConfirmation) {
    const ::tvk::test::ClipboardLock clipboardLock;
    if (IsSkipped()) return;
    Open();
    ControlDown control;
    Clipboard::SetText("abc\n", 4);
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_V));
    EXPECT_EQ(Line(), "abc");
    EXPECT_TRUE(m_ui->GetPendingPaste().empty());

    m_ui->GetEditLine().Reset();
    Clipboard::SetText("one\r\n\r\ntwo\r\n", 12);
    const size_t before = m_console.GetMessageHistory().size();
    m_ui->HandleKeyDown(input::KEY_V);
    EXPECT_TRUE(m_console.GetPendingCommands().empty()) << "nothing runs from the clipboard unseen";
    EXPECT_EQ(m_ui->GetPendingPaste(), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(m_console.GetMessageHistory().size(), before + 3);
    EXPECT_STREQ(m_console.GetMessageHistory()[before].m_text.c_str(), "one");
    EXPECT_STREQ(m_console.GetMessageHistory()[before + 1].m_text.c_str(), "two");
    EXPECT_EQ(Line(), "");

    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_RETURN));
    const auto& pending = m_console.GetPendingCommands();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].m_text, "one");
    EXPECT_EQ(pending[0].m_sourceName, "Clipboard");
    EXPECT_EQ(pending[0].m_lineNumber, 1);
    EXPECT_EQ(pending[1].m_text, "two");
    EXPECT_EQ(pending[1].m_lineNumber, 2);
    EXPECT_TRUE(m_ui->GetPendingPaste().empty());

    Clipboard::SetText("three\nfour", 10);
    m_ui->HandleKeyDown(input::KEY_V);
    EXPECT_EQ(m_ui->GetPendingPaste().size(), 2u);
    EXPECT_TRUE(m_ui->HandleKeyDown(input::KEY_ESCAPE));
    EXPECT_TRUE(m_ui->GetPendingPaste().empty());
    EXPECT_EQ(m_console.GetPendingCommands().size(), 2u) << "dropped, not run";
}

// A drag in the history resizes the window between twice the command line
// height and the interface height, keeping the relative scroll; a press
// below the window is not taken.
TEST_F(ConsoleUITest, DraggingResizesAndKeepsTheRelativeScroll) {
    if (IsSkipped()) return;
    Open();
    AddLines(60);
    Frame();
    const int start = m_ui->GetConsoleHeight();
    EXPECT_FALSE(m_ui->HandleMouseDown(10.0f, Screen(start + 20), Scale()));
    m_ui->ScrollHistoryStart();
    EXPECT_TRUE(m_ui->HandleMouseDown(10.0f, Screen(20), Scale()));
    EXPECT_TRUE(m_ui->HandleMouseMove(10.0f, Screen(60), Scale()));
    EXPECT_EQ(m_ui->GetConsoleHeight(), start + 40);
    EXPECT_EQ(m_ui->GetScrollOffset(), m_ui->GetMaxHistoryScrollOffset()) << "still at the oldest line";
    m_ui->HandleMouseMove(10.0f, Screen(5000), Scale());
    EXPECT_EQ(m_ui->GetConsoleHeight(), kH);
    m_ui->HandleMouseMove(10.0f, Screen(-5000), Scale());
    EXPECT_EQ(m_ui->GetConsoleHeight(), 2 * m_ui->GetCommandLineHeight());
    EXPECT_TRUE(m_ui->HandleMouseUp(10.0f, Screen(10), Scale()));
    EXPECT_FALSE(m_ui->HandleMouseMove(10.0f, Screen(100), Scale())) << "the drag is over";
}

// A press on the command line puts the cursor at the character there.
TEST_F(ConsoleUITest, APressOnTheCommandLinePlacesTheCursor) {
    if (IsSkipped()) return;
    Open();
    Type("abcdef");
    Frame();
    const int promptWidth = graphics::FontHelpers::GetStringWidth("->", m_font->GetFontMetrics(), true);
    const int at = 8 + promptWidth + graphics::FontHelpers::GetStringWidth("abc", m_font->GetFontMetrics(), true);
    EXPECT_TRUE(m_ui->HandleMouseDown(Screen(at), Screen(m_ui->GetLinesAreaHeight() + 8), Scale()));
    EXPECT_EQ(m_ui->GetEditLine().GetPos(), 3);
}

// With the history full, each new line drops the oldest record and moves
// every start up by its height.
TEST_F(ConsoleUITest, AFullHistoryShiftsTheLayoutByTheDroppedLine) {
    if (IsSkipped()) return;
    m_ui->SetFont(m_font, m_font);
    m_console.AddMessage(console::LINETYPE_PLAIN, "%s", std::string(400, 'w').c_str());
    AddLines(int(console::Console::MESSAGE_HISTORY_SIZE) - 1);
    const auto& layout = m_ui->GetLineDisplayInfo();
    ASSERT_EQ(layout.size(), console::Console::MESSAGE_HISTORY_SIZE);
    const int tall = layout.front().m_height;
    const int row = layout.back().m_height;
    ASSERT_GT(tall, row) << "the first line wraps";
    const int total = m_ui->GetTotalHistoryHeight();
    m_console.AddMessage(console::LINETYPE_PLAIN, "one more");
    ASSERT_EQ(layout.size(), console::Console::MESSAGE_HISTORY_SIZE);
    EXPECT_EQ(layout.front().m_startOffset, 0);
    EXPECT_EQ(m_ui->GetTotalHistoryHeight(), total - tall + row);
    for (size_t i = 1; i < layout.size(); ++i) ASSERT_EQ(layout[i].m_startOffset, layout[i - 1].GetEndOffset()) << i;
    m_console.ClearMessageHistory();
    EXPECT_TRUE(layout.empty());
    EXPECT_EQ(m_ui->GetScrollOffset(), 0);
}

// A line with two backspaces is drawn as three columns, each a third of
// the largest line width.
TEST_F(ConsoleUITest, BackspacesSplitALineIntoColumns) {
    if (IsSkipped()) return;
    Open();
    m_console.AddMessage(console::LINETYPE_PLAIN, "alpha\bbeta\bgamma");
    const std::vector<uint32_t> picture = Frame();
    const int M = m_ui->GetMaxLineWidth();
    const int column = M / 3;
    const int L = m_ui->GetLinesAreaHeight();
    const int rowTop = L - m_ui->GetLineHeight();
    const uint32_t background = picture[size_t(rowTop - 2) * kW + 200];
    auto litIn = [&](int x1, int x2) {
        for (int y = rowTop; y < L; ++y) {
            for (int x = x1; x < x2; ++x) {
                if (picture[size_t(y) * kW + size_t(x)] != background) return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        const int left = 4 + i * column;
        EXPECT_TRUE(litIn(left, left + 12)) << "column " << i;
        EXPECT_FALSE(litIn(left + 45, left + column - 1)) << "after column " << i;
    }
}

// A tweak panel attached at the right edge: while it has the focus it
// takes the characters before the command line (only while the window is
// open, unless it is detached), and its width is kept free of history text.
TEST_F(ConsoleUITest, TheAttachedPanelTakesKeysAndWidth) {
    if (IsSkipped()) return;
    auto panel = tvk::make_shared<tweak::Tweaky>(m_core.get(), &m_helpers, nullptr);
    shared_ptr<tweak::EditField> field = panel->AddEditField("Name", 80, tweak::Handler());
    m_ui->SetAttachedTweaky(panel);
    Open();
    Frame();
    int w = 0, h = 0;
    ASSERT_TRUE(panel->GetSize(w, h));
    EXPECT_EQ(m_ui->GetMaxLineWidth(), kW - w - 20);
    panel->SetFocus(field);
    m_ui->HandleChar('x');
    EXPECT_EQ(field->GetValue(), "x");
    EXPECT_EQ(Line(), "");
    m_ui->ToggleConsole();
    EXPECT_FALSE(m_ui->HandleChar('y')) << "closed, and the panel is attached";
    panel->SetAttached(false);
    EXPECT_TRUE(m_ui->HandleChar('y')) << "a detached panel keeps its keys";
    EXPECT_EQ(field->GetValue(), "xy");
    EXPECT_EQ(m_ui->GetMaxLineWidth(), kW - 20);
}

// The touch buttons from SDL finger events through the window, the input
// service and the handler "2console": Backspace deletes, "~" types, Enter
// queues; three fingers up toggle the window.
TEST_F(ConsoleUITest, TouchButtonsAndSwipesFromFingerEvents) {
    if (IsSkipped()) return;
    Open();
    m_ui->InitialiseHistoryTweaky();
    Type("abc");
    Frame();
    Frame();
    shared_ptr<tweak::Container> root = m_ui->GetHistoryTweaky()->GetRoot();
    auto press = [&](const char* caption) {
        tweak::Button* button = root->FindButton(caption);
        ASSERT_NE(button, nullptr) << caption;
        const tweak::Placement p = button->GetPlacement();
        const float x = float(p.x1 + p.x2) / 2.0f;
        const float y = float(p.y1 + p.y2) / 2.0f;
        Finger(SDL_FINGERDOWN, 0, x, y);
        Finger(SDL_FINGERUP, 0, x, y);
        window_thread::PumpEvents();
        Frame();
    };
    press("Backspace");
    EXPECT_EQ(Line(), "ab");
    press("~");
    EXPECT_EQ(Line(), "ab~");
    press("<");
    EXPECT_EQ(m_ui->GetEditLine().GetPos(), 2);
    press("Enter");
    ASSERT_EQ(m_console.GetPendingCommands().size(), 1u);
    EXPECT_EQ(m_console.GetPendingCommands().front().m_text, "ab~");
    press("Tab");
    EXPECT_TRUE(m_ui->IsAutocompleteRequested());
    Frame();
    EXPECT_FALSE(m_ui->IsAutocompleteRequested()) << "served by the frame's update";

    // Three fingers up from below the window close it, and open it again.
    auto swipeUp = [&](int fingers) {
        for (int f = 0; f < fingers; ++f) Finger(SDL_FINGERDOWN, f, 100.0f + 20.0f * float(f), 240.0f);
        for (int f = 0; f < fingers; ++f) Finger(SDL_FINGERMOTION, f, 100.0f + 20.0f * float(f), 160.0f);
        for (int f = 0; f < fingers; ++f) Finger(SDL_FINGERUP, f, 100.0f + 20.0f * float(f), 120.0f);
        window_thread::PumpEvents();
    };
    swipeUp(3);
    EXPECT_FALSE(m_ui->IsOpen());
    swipeUp(3);
    EXPECT_TRUE(m_ui->IsOpen());
    // One finger up recalls the previous command.
    console::Console::CommandHistory history;
    history.push_back("ab~");
    m_console.SetCommandHistory(history);
    swipeUp(1);
    EXPECT_EQ(Line(), "ab~");
}

// The window with its history, a recalled command's match, the suggestion
// panel above the command line and snow on a fixed clock and seed.
TEST_F(ConsoleUITest, TheWindowWithSuggestionsAndSnowAsTheGoldenShows) {
    if (IsSkipped()) return;
    constexpr int kCrop = 300;
    static uint64_t now = SystemTimer::ConvertMStoNS(5000000);
    SystemTimer::SetTimeSourceForTesting([] { return now; });
    FrameTime::NewFrame();
    math::g_Rand.SetSeed(11);
    Open();
    m_ui->SetStatusText("mw7");
    m_ui->SetSnowEnabled(true);
    m_console.AddMessage(console::LINETYPE_PLAIN, "Welcome to the engine console");
    m_console.AddMessage(console::LINETYPE_HELP, "<col=80ff80>teleport</col> <lt>x<gt> <lt>y<gt>");
    m_console.AddMessage(console::LINETYPE_ERROR, "Unknown command: telx");
    m_console.AddMessage(console::LINETYPE_PLAIN, "name\bvalue\bunit");
    // Taller, so that the panel fits above the command line.
    ASSERT_TRUE(m_ui->HandleMouseDown(10.0f, Screen(20), Scale()));
    m_ui->HandleMouseMove(10.0f, Screen(120), Scale());
    m_ui->HandleMouseUp(10.0f, Screen(120), Scale());
    ASSERT_EQ(m_ui->GetConsoleHeight(), kCrop - 20);
    Type("tel");
    m_ui->SetAutocompleteMatches(nullptr, 3, {"teleport: <lt>x<gt> <lt>y<gt>", "telemetry", "telescope"});
    std::vector<uint32_t> picture;
    for (int frame = 0; frame < 120; ++frame) {
        now += SystemTimer::ConvertMStoNS(40);
        FrameTime::NewFrame();
        picture = Frame();
    }
    EXPECT_EQ(Line(), "tele");
    ASSERT_TRUE(m_ui->GetAutocompleteSuggestions());
    // The window and a little below it.
    picture.resize(size_t(kW) * kCrop);
    EXPECT_EQ(CompareWithGolden(picture, kW, kCrop, "console_ui.png"), "");
    SystemTimer::SetTimeSourceForTesting(nullptr);
}

}  // namespace
}  // namespace tvk::ui
