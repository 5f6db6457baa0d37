// The console window's lifecycle and its input: opening and closing, the
// keys of the command line and of the suggestion panel, the clipboard, the
// pointer (placing the cursor, resizing by a drag, the wheel), touches and
// swipes.
#include "ui/console/console_ui.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/clipboard/clipboard.h"
#include "hal/input/input.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "tvl/string/string_tools.h"
#include "tvl/string/strip_tags.h"
#include "tweaky/tweaky.h"
#include "ui/console/console_snow.h"

namespace tvk::ui {

// The raw console and input pointers must outlive this object, since the destructor still
// unregisters through both. The attached panel may be null, so it is tested before use.
ConsoleUI::ConsoleUI(console::Console* console, graphics::MW7Core* core, graphics::FontHelpers* fontHelpers,
                     input::Input* input, const shared_ptr<tweak::Tweaky>& attached)
    : m_console(console), m_core(core), m_fontHelpers(fontHelpers), m_input(input), m_attachedTweaky(attached) {
    TVK_ASSERT(m_console != nullptr && m_core != nullptr && m_input != nullptr);
    m_consoleHeight = int32_t(double(InterfaceHeight()) * 0.3);
    m_commandLineFormatter = [this](StringView text, ConsoleEditLine::DisplayText& out) {
        const fixed_string<512> sanitised = m_console->SanitizeCommand(text);
        out.assign(sanitised.data(), sanitised.size());
    };
    RegisterInputCallbacks();
    m_input->RegisterInputHandler(INPUT_HANDLER_NAME, &m_inputHandler);
    m_console->AttachHistoryListener(this);
}

// Undoes the constructor's registrations so neither the input layer nor the console calls back
// into a destroyed object.
ConsoleUI::~ConsoleUI() {
    m_inputHandler.Reset();
    m_input->UnregisterInputHandler(INPUT_HANDLER_NAME);
    m_console->DetachHistoryListener(this);
}

int ConsoleUI::InterfaceWidth() const { return int(m_core->GetInterfaceWidth()); }
int ConsoleUI::InterfaceHeight() const { return int(m_core->GetInterfaceHeight()); }

void ConsoleUI::SetFont(const shared_ptr<graphics::Font>& consoleFont, const shared_ptr<graphics::Font>& panelFont) {
    m_font = consoleFont;
    m_panelFont = panelFont;
    if (m_attachedTweaky) m_attachedTweaky->SetFont(panelFont);
    if (m_historyTweaky) m_historyTweaky->SetFont(panelFont);
    if (m_font) RecalculateMessageHistoryLayout();
}

void ConsoleUI::SetAttachedTweaky(const shared_ptr<tweak::Tweaky>& attached) {
    m_attachedTweaky = attached;
    m_attachedWidth = 0;
    m_attachedHeight = 0;
}

bool ConsoleUI::CheckToggleConsole(int key) {
    if (key != input::KEY_CONSOLE) return false;
    ToggleConsole();
    return true;
}

// Opens only when SetFont has supplied a console font. Closing goes further than hiding the
// window: the suggestion panel goes, a pending paste is dropped with its message, and the command
// history and variables are saved.
void ConsoleUI::ToggleConsole() {
    if (!m_open && m_font) {
        m_open = true;
        m_skipNextChar = true;  // the toggle key's own character
        m_input->ShowOnScreenKeyboard(input::SoftKeyboardType(SOFT_KEYBOARD_CONSOLE), m_editLine.GetText(), -1,
                                      false, false);
        return;
    }
    m_open = false;
    CloseAutocompleteSuggestions();
    DropPendingPaste();
    m_console->SaveCommandHistoryAndVars();
    m_input->HideOnScreenKeyboard();
    m_snow.reset();
    m_input->DeselectInputHandler(INPUT_HANDLER_NAME);
}

void ConsoleUI::Update() {
    if (!m_autocompleteRequested) return;
    // Cleared before processing, so a request raised while this one runs is kept for the next
    // Update. A request that finds the console closed is discarded.
    m_autocompleteRequested = false;
    if (m_open) ProcessAutocompleteRequest();
}

void ConsoleUI::QueueCommandFromInput() {
    if (!m_editLine.IsEmpty()) m_console->QueueCommand(m_editLine.GetText(), "", -1, true);
    m_editLine.Reset();
    ClearStoredPrompt();
}

void ConsoleUI::ClearStoredPrompt() {
    m_storedPrompt.reset();
    m_promptMatchLength = 0;
}

// The offset counts up from the newest end of the history: 0 shows the latest lines and the
// maximum the oldest.
void ConsoleUI::ScrollHistoryStart() { m_scrollOffset = GetMaxHistoryScrollOffset(); }

void ConsoleUI::ScrollHistoryEnd() { m_scrollOffset = 0; }

void ConsoleUI::ScrollHistoryPage(bool down) {
    const int page = GetLinesAreaHeight();
    // With a page of 200 and a maximum of 1000, offset 150 goes to 350 when paging up and to 0,
    // not -50, when paging down. std::clamp needs that maximum to be at least 0.
    m_scrollOffset = std::clamp(m_scrollOffset + (down ? -page : page), 0, GetMaxHistoryScrollOffset());
}

void ConsoleUI::CopyEntireBufferToClipboard() {
    std::string text;
    text.reserve(4096);
    const console::Console::MessageHistory& history = m_console->GetMessageHistory();
    // Tags are stripped so the clipboard gets plain text, one message after another with a newline
    // each. An empty history leaves the clipboard as it was.
    for (size_t i = 0; i < history.size(); ++i) {
        text += stringtools::StripTags(std::string(history[i].m_text.c_str(), history[i].m_text.size()));
        text += '\n';
    }
    if (!text.empty()) Clipboard::SetText(text.c_str(), int(text.size()));
}

// ---- Keys ----

bool ConsoleUI::AttachedPanelTakesInput() const {
    return m_attachedTweaky && (m_open || !m_attachedTweaky->IsAttached()) && m_attachedTweaky->HasInputFocus();
}

// Offers the key to one owner after another, and the first to take it ends the search: the
// attached panel, the toggle key, the suggestion panel, a pending paste, then the command line.
// While the console is closed only the attached panel can take keys, and then only if its
// IsAttached is false.
bool ConsoleUI::HandleKeyDown(int key) {
    if (AttachedPanelTakesInput() && m_attachedTweaky->HandleKeyDown(key)) return true;
    if (!m_open) return false;
    if (key == input::KEY_CONSOLE) {
        ToggleConsole();
        return true;
    }
    if (m_autocompleteSuggestions) {
        // Escape closes the suggestions even when they lack focus. The other keys below need that
        // focus, and what the panel does not handle falls through to the command line.
        if (key == input::KEY_ESCAPE) {
            CloseAutocompleteSuggestions();
            return true;
        }
        if (m_autocompleteSuggestions->HasInputFocus()) {
            if (key == input::KEY_TAB) {
                m_autocompleteRequested = true;
                m_skipNextChar = true;
                return true;
            }
            if (key == input::KEY_RETURN) {
                SelectAutocompleteOption();
                return true;
            }
            if (m_autocompleteSuggestions->HandleKeyDown(key)) return true;
        }
    }
    // A pasted block waits for its answer before anything else runs.
    if (!m_pendingPaste.empty()) {
        // Return answers the paste here and does not submit the typed line. Keys other than these
        // two go on to the switch.
        if (key == input::KEY_RETURN) {
            RunPendingPaste();
            return true;
        }
        if (key == input::KEY_ESCAPE) {
            DropPendingPaste();
            return true;
        }
    }
    const bool control = input::InputState::IsKeyDown(input::KEY_CONTROL_LEFT);
    switch (key) {
        // Without Control the key is still consumed; the letter itself arrives through HandleChar.
        // With Control, an empty line copies the whole history instead.
        case input::KEY_C:
            if (control) {
                if (m_editLine.IsEmpty()) {
                    CopyEntireBufferToClipboard();
                } else {
                    m_editLine.ClipboardCopy();
                }
            }
            return true;
        case input::KEY_V:
            if (control) PasteFromClipboard();
            return true;
        case input::KEY_RETURN: QueueCommandFromInput(); return true;
        case input::KEY_TAB:
            m_autocompleteRequested = true;
            m_skipNextChar = true;  // the tab is not typed
            return true;
        case input::KEY_ESCAPE:
            m_console->ResetCommandHistoryCursor();
            SetPromptContents(m_storedPrompt.value_or(std::string()), false);
            return true;
        case input::KEY_UP: SetPreviousCommandFromHistory(); return true;
        case input::KEY_DOWN: SetNextCommandFromHistory(); return true;
        case input::KEY_PAGE_UP:
            if (control) {
                ScrollHistoryStart();
            } else {
                ScrollHistoryPage(false);
            }
            return true;
        case input::KEY_PAGE_DOWN:
            if (control) {
                ScrollHistoryEnd();
            } else {
                ScrollHistoryPage(true);
            }
            return true;
        default:
            // A key the edit line handles makes the stored prompt stale, so it is forgotten. An
            // unhandled key returns false so the caller can tell it was not used.
            if (!m_editLine.HandleKeyDown(key)) return false;
            ClearStoredPrompt();
            return true;
    }
}

bool ConsoleUI::HandleKeyUp(int key) {
    // Ends the skip at the latest when a key is released; otherwise a key that produced no
    // character would swallow the next typed one. It runs before the early returns, so a panel
    // taking the key-up cannot leave the skip set.
    m_skipNextChar = false;
    if (AttachedPanelTakesInput() && m_attachedTweaky->HandleKeyUp(key)) return true;
    if (!m_open) return false;
    if (m_autocompleteSuggestions && m_autocompleteSuggestions->HasInputFocus()) {
        return m_autocompleteSuggestions->HandleKeyUp(key);
    }
    return m_editLine.HandleKeyUp(key);
}

bool ConsoleUI::HandleChar(int c) {
    if (AttachedPanelTakesInput() && m_attachedTweaky->HandleChar(c)) return true;
    if (!m_open) return false;
    // Swallows one character after a toggle or Tab. The attached panel is asked first, so text it
    // takes is not skipped.
    if (m_skipNextChar) {
        m_skipNextChar = false;
        return true;
    }
    if (m_autocompleteSuggestions && m_autocompleteSuggestions->HasInputFocus()) {
        m_autocompleteSuggestions->HandleChar(c);
    } else {
        m_editLine.HandleChar(c);
    }
    return true;
}

// A single line goes into the command line. Several lines never run
// straight from the clipboard: they are listed in the history first and
// wait for Return (or Escape), so a stray copy cannot run commands unseen.
void ConsoleUI::PasteFromClipboard() {
    std::string text;
    Clipboard::GetText(text);
    if (text.empty()) return;
    // Drops one line ending, \n first and then \r, so a copied "help\r\n" still counts as a single
    // line and goes into the edit line. "a\r\nb\r\n" leaves two lines and takes the waiting path.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find_first_of("\r\n") == std::string::npos) {
        m_editLine.Insert(StringView(text));
    } else {
        std::vector<std::string> lines;
        tokenize(lines, StringView(text), "\r\n");
        m_pendingPaste = std::move(lines);
        for (const std::string& line : m_pendingPaste) {
            const fixed_string<512> shown = m_console->SanitizeCommand(StringView(line));
            // The line is passed as an argument, not as the format, so a percent sign in it is
            // printed as it is.
            m_console->AddMessage(console::LINETYPE_ECHO, "%s", shown.c_str());
        }
        m_console->AddMessage(console::LINETYPE_WARNING,
                              "Pasted %d lines: Return runs them, Escape drops them",
                              int(m_pendingPaste.size()));
    }
    ClearStoredPrompt();
}

void ConsoleUI::RunPendingPaste() {
    std::vector<std::string> lines;
    // Takes the lines out before queuing, so nothing reached from QueueCommand, such as a close
    // that calls DropPendingPaste, can change the list being walked.
    lines.swap(m_pendingPaste);
    int lineNumber = 1;
    for (const std::string& line : lines) m_console->QueueCommand(line.c_str(), "Clipboard", lineNumber++, true);
}

void ConsoleUI::DropPendingPaste() {
    if (m_pendingPaste.empty()) return;
    m_pendingPaste.clear();
    m_console->AddMessage(console::LINETYPE_WARNING, "Pasted lines dropped");
}

// ---- Pointer ----

bool ConsoleUI::OfferPointerToPanels(const std::function<bool(tweak::Tweaky&)>& offer) {
    // As with keys, a panel that is not attached gets the pointer even while the console is
    // closed.
    if (m_attachedTweaky && (m_open || !m_attachedTweaky->IsAttached()) && offer(*m_attachedTweaky)) return true;
    if (!m_open) return false;
    // A handler may close the suggestion panel: hold it while it runs.
    if (shared_ptr<tweak::Tweaky> suggestions = m_autocompleteSuggestions; suggestions && offer(*suggestions)) {
        return true;
    }
    if (shared_ptr<tweak::Tweaky> buttons = m_historyTweaky; buttons && offer(*buttons)) return true;
    return false;
}

// Tries the panels, then the command line, then starts a resize drag from anywhere else above the
// console's bottom edge. A press at or below that edge is not consumed.
bool ConsoleUI::HandleMouseDown(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, true);
    if (OfferPointerToPanels([&](tweak::Tweaky& panel) { return panel.HandleMouseDown(x, y); })) return true;
    if (!m_open) return false;
    const int px = int(std::lround(x));
    const int py = int(std::lround(y));
    const EditLineRect& r = m_editLineRect;
    if (m_font && px >= r.x && px <= r.x + r.width && py >= r.y && py <= r.y + r.height) {
        const graphics::FontMetrics& metrics = m_font->GetFontMetrics();
        const int at = graphics::FontHelpers::PredictCharAtPosMultiline(
            m_editLine.GetText(), nullptr, px + m_editLine.GetScrollX() - r.x, 0, metrics,
            graphics::TextFlags(graphics::TextFlags::IGNORE_TAGS), metrics.GetVerticalSpacing());
        m_editLine.SelectNone();
        m_editLine.SetPos(at);
        return true;
    }
    if (py >= m_consoleHeight) return false;
    m_dragStartY = py;
    const int range = GetTotalHistoryHeight() - GetLinesAreaHeight();
    // The scroll position is kept as a fraction for the drag: 100 of 400 is 0.25, and if the
    // maximum becomes 300, HandleMouseMove sets 75. A history that fits has no range, so 0 avoids
    // the division.
    m_dragScrollFraction = range > 0 ? float(m_scrollOffset) / float(range) : 0.0f;
    return true;
}

bool ConsoleUI::HandleMouseMove(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, true);
    if (OfferPointerToPanels([&](tweak::Tweaky& panel) { return panel.HandleMouseMove(x, y); })) return true;
    if (!m_open || !m_dragStartY) return false;
    const int py = int(std::lround(y));
    m_consoleHeight += py - *m_dragStartY;
    m_dragStartY = py;
    // std::clamp needs the interface to be at least two command lines high. The scroll offset is
    // set after this, from the maximum at the new height.
    m_consoleHeight = std::clamp(m_consoleHeight, 2 * GetCommandLineHeight(), InterfaceHeight());
    m_scrollOffset = int(float(GetMaxHistoryScrollOffset()) * m_dragScrollFraction);
    return true;
}

bool ConsoleUI::HandleMouseUp(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, true);
    // A release that ends a resize is not offered to the panels, even over one of them. The drag
    // is cleared before any return, so every path ends it.
    const bool dragging = m_dragStartY.has_value();
    m_dragStartY.reset();
    if (!dragging && OfferPointerToPanels([&](tweak::Tweaky& panel) { return panel.HandleMouseUp(x, y); })) {
        return true;
    }
    return m_open && y < float(m_consoleHeight);
}

bool ConsoleUI::HandleMouseOver(float x, float y, const graphics::ScaleManager& scale) {
    scale.ScreenToInterfacePosition(x, y, true);
    return OfferPointerToPanels([&](tweak::Tweaky& panel) { return panel.HandleMouseOver(x, y); });
}

bool ConsoleUI::HandleMouseWheel(float x, float y, float delta, const graphics::ScaleManager& scale) {
    // The hook runs first and gets the unconverted screen position, and its returning true stops
    // everything else.
    if (m_wheelHook && m_wheelHook(x, y, delta, scale)) return true;
    scale.ScreenToInterfacePosition(x, y, true);
    if (OfferPointerToPanels([&](tweak::Tweaky& panel) { return panel.HandleMouseWheel(x, y, delta); })) return true;
    if (!m_open || y > float(m_consoleHeight)) return false;
    m_scrollOffset = std::clamp(int(delta * float(WHEEL_STEP)) + m_scrollOffset, 0, GetMaxHistoryScrollOffset());
    return true;
}

// Touch 0 plays the mouse; other touches return false and change nothing.
bool ConsoleUI::HandleTouch(uint64_t touch, float x, float y) {
    return touch == 0 && HandleMouseDown(x, y, m_core->GetScaleManager());
}

bool ConsoleUI::HandleTouchUp(uint64_t touch, float x, float y) {
    return touch == 0 && HandleMouseUp(x, y, m_core->GetScaleManager());
}

bool ConsoleUI::HandleTouchMove(uint64_t touch, float x, float y) {
    return touch == 0 && HandleMouseMove(x, y, m_core->GetScaleManager());
}

void ConsoleUI::ToggleOnScreenKeyboard() {
    if (m_input->IsOnScreenKeyboardVisible()) {
        m_input->HideOnScreenKeyboard();
    } else {
        m_input->ShowOnScreenKeyboard(input::SoftKeyboardType(SOFT_KEYBOARD_CONSOLE), m_editLine.GetText(), -1,
                                      false, false);
    }
}

// Returns false even when a swipe was acted on. Finger count and direction keep the gestures
// apart, so one event triggers at most one action.
bool ConsoleUI::HandleSwipe(const input::gesture::GestureEvent_Swipe& event) {
    using namespace input::gesture;
    if (m_open) {
        if (event.touchCount == 2 && event.direction == SWIPE_RIGHT) m_autocompleteRequested = true;
        if (event.touchCount == 2 && event.direction == SWIPE_UP) ToggleOnScreenKeyboard();
        if (event.touchCount == 1 && event.direction == SWIPE_DOWN) SetNextCommandFromHistory();
        if (event.touchCount == 1 && event.direction == SWIPE_UP) SetPreviousCommandFromHistory();
    }
    // Stands outside the m_open test so that three fingers can open the console as well as close
    // it.
    if (event.touchCount == 3 && event.direction == SWIPE_UP) ToggleConsole();
    return false;
}

}  // namespace tvk::ui
