// The small callables the console window hands out: its input callbacks
// (registered with its input handler and the swipe gesture), the handler of
// the suggestion list, and the touch button panel with its actions.
#include <memory>

#include "graphics/marrow7/mw7_core.h"
#include "hal/input/input.h"
#include "tweaky/button.h"
#include "tweaky/container.h"
#include "tweaky/list.h"
#include "tweaky/tweaky.h"
#include "console/window/console_ui.h"

namespace tvk::ui {

// The input handler and the gesture are given the addresses of member callables, so each member is
// filled before it is registered and must stay in place while they may call it. The mouse
// callbacks ask the core for the scale manager at every event instead of keeping one, while
// touches are passed on without a scale.
void ConsoleUI::RegisterInputCallbacks() {
    m_keyDownFn = [this](int key) { return HandleKeyDown(key); };
    m_keyUpFn = [this](int key) { return HandleKeyUp(key); };
    m_charFn = [this](int c) { return HandleChar(c); };
    // The fourth value (the horizontal wheel) is not used.
    m_wheelFn = [this](float x, float y, float delta, float) {
        return HandleMouseWheel(x, y, delta, m_core->GetScaleManager());
    };
    m_mouseDownFn = [this](float x, float y) { return HandleMouseDown(x, y, m_core->GetScaleManager()); };
    m_mouseUpFn = [this](float x, float y) { return HandleMouseUp(x, y, m_core->GetScaleManager()); };
    m_mouseMoveFn = [this](float x, float y) { return HandleMouseMove(x, y, m_core->GetScaleManager()); };
    m_mouseOverFn = [this](float x, float y) { return HandleMouseOver(x, y, m_core->GetScaleManager()); };
    m_touchDownFn = [this](uint64_t touch, float x, float y) { return HandleTouch(touch, x, y); };
    m_touchUpFn = [this](uint64_t touch, float x, float y) { return HandleTouchUp(touch, x, y); };
    m_touchMoveFn = [this](uint64_t touch, float x, float y) { return HandleTouchMove(touch, x, y); };
    m_swipeFn = [this](const input::gesture::GestureEvent_Swipe& event) { return HandleSwipe(event); };

    m_inputHandler.RegisterKeyDown(&m_keyDownFn);
    m_inputHandler.RegisterKeyUp(&m_keyUpFn);
    m_inputHandler.RegisterKeyChar(&m_charFn);
    m_inputHandler.RegisterMouseWheel(&m_wheelFn);
    m_inputHandler.RegisterLMouseDown(&m_mouseDownFn);
    m_inputHandler.RegisterLMouseUp(&m_mouseUpFn);
    // A move is a drag to the window and a hover to its panels.
    m_inputHandler.RegisterMouseMove(&m_mouseMoveFn);
    m_inputHandler.RegisterMouseMove(&m_mouseOverFn);
    m_inputHandler.RegisterTouchDown(&m_touchDownFn);
    m_inputHandler.RegisterTouchUp(&m_touchUpFn);
    m_inputHandler.RegisterTouchMove(&m_touchMoveFn);
    // The swipe reaches HandleSwipe in two steps: the gesture calls this listener, and the
    // handler's gesture manager is given the gesture.
    m_swipe.RegisterListener(&m_swipeFn);
    m_inputHandler.GetGestureManager().AddGesture(&m_swipe);
}

// The handler holds the window's flag weakly, so a waiting event cannot keep it alive, and tests
// it before anything reached through this.
tweak::Handler ConsoleUI::MakeSuggestionHandler(bool showHelp) {
    std::weak_ptr<bool> alive = m_alive;
    return [this, alive, showHelp](const tweak::Event& event) {
        if (alive.expired()) return;
        if (event.name == tweak::Event::Clicked) {
            // The text is copied out of the list before the panel is dropped below. The choice
            // replaces whatever stood on the line after the prefix, and the added space lets an
            // argument be typed straight away.
            std::string chosen = event.control->GetCurrentListItemText();
            console::Console::StripVariablePromptParts(chosen);
            chosen += ' ';
            SetCommandAfterPrefix(chosen);
            CloseAutocompleteSuggestions();
        } else if (event.name == tweak::Event::Changed && showHelp) {
            // With showHelp false the label keeps its text when another item is selected.
            // SetAutocompleteMatches relies on this for its match counts.
            ShowCommandListHelp();
        }
    };
}

// Wraps an action that captures the bare window pointer: the flag is tested first, so the action
// does not run once the window is gone. Events other than a click are ignored.
tweak::Handler ConsoleUI::OnClicked(std::function<void()> action) {
    std::weak_ptr<bool> alive = m_alive;
    return [alive, action = std::move(action)](const tweak::Event& event) {
        if (!alive.expired() && event.name == tweak::Event::Clicked) action();
    };
}

// Builds the touch panel as two rows of five buttons. Calling it again replaces the panel with a
// new one.
void ConsoleUI::InitialiseHistoryTweaky() {
    m_historyTweaky = tvk::make_shared<tweak::Tweaky>(m_core, m_fontHelpers, m_input);
    shared_ptr<tweak::Container> panel = m_historyTweaky->AddGroup("Developer Console");
    shared_ptr<tweak::Container> first = panel->AddGroup("", false);
    shared_ptr<tweak::Container> second = panel->AddGroup("", false);
    first->SetDirection(tweak::CONTAINER_HORIZONTAL);
    second->SetDirection(tweak::CONTAINER_HORIZONTAL);

    // Only raises the request flag; the search itself is left to the frame's update, whereas the
    // other buttons act within their click.
    first->AddButton("Tab", TOUCH_BUTTON_WIDTH, OnClicked([this] { m_autocompleteRequested = true; }));
    first->AddButton("^", TOUCH_BUTTON_WIDTH, OnClicked([this] { SetPreviousCommandFromHistory(); }));
    // Goes straight into the edit line, without passing through HandleKeyDown or HandleChar.
    first->AddButton("~", TOUCH_BUTTON_WIDTH, OnClicked([this] { m_editLine.Insert('~'); }));
    first->AddButton("Backspace", TOUCH_BUTTON_WIDTH, OnClicked([this] { m_editLine.Backspace(); }));
    first->AddButton("Close", TOUCH_BUTTON_WIDTH, OnClicked([this] { ToggleConsole(); }));

    std::weak_ptr<bool> alive = m_alive;
    // OnClicked passes on clicks alone, and this button must also react to being shown, so it
    // repeats the check for a living window itself.
    second->AddButton("<", TOUCH_BUTTON_WIDTH, [this, alive](const tweak::Event& event) {
        if (alive.expired()) return;
        // Its caption would read as the start of a tag.
        if (event.name == tweak::Event::Shown) event.control->SetIgnoreTags(true);
        if (event.name == tweak::Event::Clicked) m_editLine.Left();
    });
    second->AddButton("v", TOUCH_BUTTON_WIDTH, OnClicked([this] { SetNextCommandFromHistory(); }));
    second->AddButton(">", TOUCH_BUTTON_WIDTH, OnClicked([this] { m_editLine.Right(); }));
    second->AddButton("Enter", TOUCH_BUTTON_WIDTH, OnClicked([this] { QueueCommandFromInput(); }));
    second->AddButton("Keyboard", TOUCH_BUTTON_WIDTH, OnClicked([this] { ToggleOnScreenKeyboard(); }));
    if (m_panelFont) m_historyTweaky->SetFont(m_panelFont);
}

}  // namespace tvk::ui
