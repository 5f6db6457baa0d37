/*
 * Turns key, text, pointer and wheel events into actions on the console window. Key presses and
 * repeats meet in HandleKeyDown, which tries the two Control tables before its switch, while
 * printable text arrives separately through KeyTyped. The Control and Alt flags follow the keys
 * even while the console is closed, because Alt has to be known before the console can open.
 * Pointer events share m_lastPoint, held in UI-scaled units, from which each drag step is
 * measured. A handler's true result means the event was taken.
 */
#include "quellclient/debug/console_input_handler.h"

#include <cmath>

#include "console/command_line.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark {

namespace key = input::clientkey;

bool ConsoleInputHandler::OpenAndFocused() const { return m_console.IsOpen() && m_console.HasFocus(); }

namespace {

using game::console::CommandLine;

// The keys that take a larger step with Control held: the plain step, then
// Control's; on the command line, and on the output's scroll.
template <class Target>
struct ControlStep {
    int key;
    void (Target::*plain)();
    void (Target::*withControl)();
};

constexpr ControlStep<CommandLine> kLineSteps[] = {
    {key::BACKSPACE, &CommandLine::Backspace, &CommandLine::DelWordLeft},
    {key::LEFT, &CommandLine::Left, &CommandLine::WordLeft},
    {key::RIGHT, &CommandLine::Right, &CommandLine::WordRight},
    {key::DEL, &CommandLine::Delete, &CommandLine::DelWordRight},
};

constexpr ControlStep<QuellClientConsoleUI> kScrollSteps[] = {
    {key::PAGE_UP, &QuellClientConsoleUI::PageUp, &QuellClientConsoleUI::Home},
    {key::PAGE_DOWN, &QuellClientConsoleUI::PageDown, &QuellClientConsoleUI::End},
};

// Takes the step of keyCode on target if the table has the key.
template <class Target, size_t N>
bool TakeControlStep(const ControlStep<Target> (&steps)[N], int keyCode, bool control, Target& target) {
    // A key stands at most once in each table, so the first match decides, and false leaves the
    // key to the next table or the switch.
    for (const ControlStep<Target>& step : steps) {
        if (step.key != keyCode) continue;
        (target.*(control ? step.withControl : step.plain))();
        return true;
    }
    return false;
}

}  // namespace

// Serves both first presses and repeats, so holding a key repeats its action. The callers check
// that the console is open and focused.
bool ConsoleInputHandler::HandleKeyDown(int keyCode) {
    CommandLine& line = m_console.GetCommandLineObject();
    QuellClientConsoleUI& ui = m_console.GetConsoleUI();
    // Any edit but Return gives up a paste awaiting its confirmation.
    if (keyCode != key::RETURN) m_console.DropPastedLines();
    if (TakeControlStep(kLineSteps, keyCode, m_ctrlDown, line)) return true;
    if (TakeControlStep(kScrollSteps, keyCode, m_ctrlDown, ui)) return true;
    switch (keyCode) {
        case key::ESCAPE: m_console.Focus(false); return true;
        // The letter shortcuts report the key as taken even without Control; the letter itself is
        // then inserted by KeyTyped.
        case key::A:
            if (m_ctrlDown) line.SelectAll();
            return true;
        case key::X:
            if (m_ctrlDown) line.ClipboardCut();
            return true;
        case key::C:
            if (m_ctrlDown) {
                // With nothing on the command line to copy, Control and C takes the whole output
                // instead.
                if (line.IsEmpty()) {
                    ui.CopyEntireBufferToClipboard();
                } else {
                    line.ClipboardCopy();
                }
            }
            return true;
        case key::V:
            if (m_ctrlDown) m_console.PasteFromClipboard();
            return true;
        case key::RETURN: m_console.AddPendingCommandFromInput(); return true;
        case key::UP: m_console.SetCommandLineToPrevious(); return true;
        case key::DOWN: m_console.SetCommandLineToNext(); return true;
        case key::HOME: line.Home(); return true;
        case key::END: line.End(); return true;
        default: return false;
    }
}

bool ConsoleInputHandler::KeyPressed(int keyCode, uint64_t) {
    // Shift is handled before the focus check and never taken. The selection is anchored at the
    // cursor only if none exists (-1), so pressing Shift again extends the old selection instead
    // of restarting it.
    if (keyCode == key::SHIFT) {
        game::console::CommandLine& line = m_console.GetCommandLineObject();
        line.SetSelecting(true);
        if (line.GetSelectionStart() == -1) line.SetSelectionStart(line.GetPos());
        return false;
    }
    if (keyCode == key::CONTROL) m_ctrlDown = true;
    if (keyCode == key::ALT) m_altDown = true;
    if (!OpenAndFocused()) return false;
    // The range check keeps the array index valid: codes 0 to 107 are recorded, others skip the
    // record but still reach HandleKeyDown.
    if (keyCode >= 0 && keyCode < KEY_COUNT) m_keyDown[size_t(keyCode)] = true;
    return HandleKeyDown(keyCode);
}

bool ConsoleInputHandler::KeyRepeat(int keyCode, uint64_t) { return OpenAndFocused() && HandleKeyDown(keyCode); }

// The modifiers are cleared whether or not the console is open; otherwise a Control let go after
// closing would still count as held at the next opening.
bool ConsoleInputHandler::KeyReleased(int keyCode, uint64_t) {
    if (keyCode == key::SHIFT) m_console.GetCommandLineObject().SetSelecting(false);
    if (keyCode == key::CONTROL) m_ctrlDown = false;
    if (keyCode == key::ALT) m_altDown = false;
    if (m_console.IsOpen() && keyCode >= 0 && keyCode < KEY_COUNT) m_keyDown[size_t(keyCode)] = false;
    return false;
}

bool ConsoleInputHandler::KeyTyped(char16_t character, uint64_t) {
    // Tested before the focus check so that it can open a closed console, and returned early so
    // that the accent is not inserted.
    if (character == GRAVE_ACCENT && m_altDown) {
        m_console.ToggleConsole();
        return true;
    }
    if (!OpenAndFocused()) return false;
    if (character != 128 && character >= 32 && character <= 191) {
        m_console.DropPastedLines();
        m_console.GetCommandLineObject().Insert(stringtools::WideToCP1252(character));
    }
    // Characters outside the accepted range are swallowed too, so a focused console lets no typed
    // text through.
    return true;
}

bool ConsoleInputHandler::PointerPress(int pointer, int, int x, int y, uint64_t) {
    if (pointer != 0 || !m_console.IsOpen()) return false;
    const math::Point<int> p = GetUIScaledPoint(x, y);
    const math::Rect<int>& b = m_console.GetConsoleUI().GetBounds();
    // All four edges count as inside. A press there also sets the point from which the following
    // drag is measured; a press elsewhere takes the focus away and is passed on.
    if (p.x >= b.x && p.x <= b.Right() && p.y >= b.y && p.y <= b.Bottom()) {
        m_lastPoint = p;
        m_console.Focus(true);
        return true;
    }
    m_console.Focus(false);
    return false;
}

bool ConsoleInputHandler::PointerRelease(int pointer, int, int, int, uint64_t) {
    if (pointer == 0) {
        m_dragging = false;
        m_dragType = CONSOLE_DRAG_NONE;
    } else if (pointer == 3) {
        m_console.ToggleConsole();
    }
    return false;
}

bool ConsoleInputHandler::PointerDrag(int pointer, int x, int y, uint64_t) {
    if (pointer != 0) return false;
    const math::Point<int> p = GetUIScaledPoint(x, y);
    // The drag type is chosen once, at the first drag event, and kept until pointer 0 is released.
    // A drag that began on no handle therefore stays without effect even when it later crosses
    // one.
    if (!m_dragging && m_console.IsOpen()) {
        m_dragType = m_console.GetConsoleUI().GetDragTypeAtPosition(p);
        m_dragging = true;
    }
    if (m_dragType == CONSOLE_DRAG_NONE) return false;
    // Passes the step since the last event, not the whole distance: from (100, 100) to (110, 95)
    // gives (10, -5).
    m_console.GetConsoleUI().HandlePointerDrag(ConsoleDragType(m_dragType),
                                               math::Point<int>(p.x - m_lastPoint.x, p.y - m_lastPoint.y));
    m_lastPoint = p;
    return true;
}

bool ConsoleInputHandler::MouseMove(int x, int y, uint64_t) {
    m_lastPoint = GetUIScaledPoint(x, y);
    return false;
}

bool ConsoleInputHandler::WheelScroll(int rotation, uint64_t) {
    if (!m_console.IsOpen()) return false;
    m_console.GetConsoleUI().ScrollLines(rotation);
    return true;
}

float ConsoleInputHandler::GetUIScale() const {
    float zoom = 1.0f;
    if (const graphics::VYRPixToolkit* toolkit = m_console.GetClient().GetPixToolkit())
        zoom = toolkit->GetScreen().GetClampedZoomValue();
    // The inverse of the zoom takes window pixels to UI units: zoom 2 gives 0.5. Without a
    // toolkit, or with a zoom of zero or less, the scale is 1.
    return zoom > 0.0f ? 1.0f / zoom : 1.0f;
}

math::Point<int> ConsoleInputHandler::GetUIScaledPoint(int x, int y) const {
    const float s = GetUIScale();
    // Rounds to nearest, halves away from zero: at scale 0.5, x = 101 becomes 50.5 and then 51.
    return math::Point<int>(int(std::lround(float(x) * s)), int(std::lround(float(y) * s)));
}

}  // namespace tvk::quellmark
