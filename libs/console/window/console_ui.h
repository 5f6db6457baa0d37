#pragma once
// The engine's drop-down developer console window: a translucent panel across
// the top of the interface showing a console's message history, its command
// line with editing, history recall and completion, a suggestion panel with
// a help line, touch buttons, an optional tweak panel at the right edge,
// touches and swipes, and snow. Everything runs on the thread that drives the
// input service and draws the frame.
//
// A host makes one over its console and the engine core, gives it fonts,
// selects the input handler "2console" while it wants the window to take
// input, calls `Update` and `Draw` once a frame inside the GUI manager's
// Begin/End, and may feed input to the Handle* entry points directly.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "hal/input/gesture/gesture_swipe.h"
#include "hal/input/input_handler.h"
#include "tvl/fixed_string.h"
#include "tvl/shared_ptr.h"
#include "tweaky/control.h"
#include "console/window/console_edit_line.h"

namespace tvk::graphics {
class Font;
class FontHelpers;
class MW7Core;
class ScaleManager;
}  // namespace tvk::graphics

namespace tvk::input {
class Input;
}

namespace tvk::tweak {
class Label;
class List;
class Tweaky;
}  // namespace tvk::tweak

namespace tvk::ui {

class ConsoleSnow;

// Overwrites the entry whose first word is the new one's first word when
// replace is set (keeps it otherwise) and adds nothing; else appends.
void AddEntryUniqueFirstWord(std::vector<std::string>& entries, const std::string& entry, bool replace);

class ConsoleUI : public console::HistoryListener {
public:
    static constexpr const char* INPUT_HANDLER_NAME = "2console";
    static constexpr uint32_t BACKGROUND_COLOUR = 0x33227700;
    static constexpr uint32_t SEPARATOR_COLOUR = 0xbbbbbbff;
    static constexpr uint32_t BOTTOM_LINE_COLOUR = 0x999999ff;
    static constexpr uint32_t PROMPT_COLOUR = 0x808080ff;
    static constexpr int WHEEL_STEP = 25;
    static constexpr int MAX_COMMON_COMPLETION = 50;
    static constexpr int TOUCH_BUTTON_WIDTH = 65;
    static constexpr int SOFT_KEYBOARD_CONSOLE = 5;

    struct LineDisplayInfo {
        int32_t m_height = 0;
        int32_t m_startOffset = 0;
        int32_t GetEndOffset() const { return m_startOffset + m_height; }
    };

    // Registers its callbacks as the input handler "2console" and listens to
    // the console's history; neither may be null and both must outlive it.
    ConsoleUI(console::Console* console, graphics::MW7Core* core, graphics::FontHelpers* fontHelpers,
              input::Input* input, const shared_ptr<tweak::Tweaky>& attached);
    ~ConsoleUI() override;
    ConsoleUI(const ConsoleUI&) = delete;
    ConsoleUI& operator=(const ConsoleUI&) = delete;

    // The console font draws the window; the panel font the tweak panels.
    void SetFont(const shared_ptr<graphics::Font>& consoleFont, const shared_ptr<graphics::Font>& panelFont);
    void SetAttachedTweaky(const shared_ptr<tweak::Tweaky>& attached);
    void InitialiseHistoryTweaky();

    bool CheckToggleConsole(int key);
    void ToggleConsole();
    bool IsOpen() const { return m_open; }

    // Once a frame before drawing: serves a completion the keys, the "Tab"
    // button or a swipe asked for.
    void Update();
    // The open window, inside the GUI manager's Begin/End; x is the left
    // margin of the command line and of the history text.
    void Draw(int x);

    // Input; each answers whether it took the event. Pointer positions are
    // screen pixels.
    bool HandleKeyDown(int key);
    bool HandleKeyUp(int key);
    bool HandleChar(int c);
    bool HandleMouseDown(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseUp(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseMove(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseOver(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseWheel(float x, float y, float delta, const graphics::ScaleManager& scale);
    bool HandleTouch(uint64_t touch, float x, float y);
    bool HandleTouchUp(uint64_t touch, float x, float y);
    bool HandleTouchMove(uint64_t touch, float x, float y);
    bool HandleSwipe(const input::gesture::GestureEvent_Swipe& event);

    void QueueCommandFromInput();
    void SetPreviousCommandFromHistory();
    void SetNextCommandFromHistory();
    void ScrollHistoryStart();
    void ScrollHistoryEnd();
    void ScrollHistoryPage(bool down);
    void CopyEntireBufferToClipboard();

    void ProcessAutocompleteRequest();
    void SetAutocompleteMatches(const char* source, int totalMatches, std::vector<std::string>&& matches);
    void SetAutocompleteOptions(std::vector<std::string>&& options, bool showHelp);
    void SelectAutocompleteOption();
    void ShowCommandListHelp();
    void CloseAutocompleteSuggestions();

    void OnHistoryEntryAdded(const console::Line& line, bool droppedOldest) override;
    void OnHistoryCleared() override;

    // Settings the window itself never changes.
    void SetSnowEnabled(bool enabled) { m_snowEnabled = enabled; }
    void SetWheelHook(std::function<bool(float x, float y, float delta, const graphics::ScaleManager&)> hook) {
        m_wheelHook = std::move(hook);
    }
    void SetStatusText(const char* text) { m_statusText = text; }

    // A pasted block of several lines waits here, shown in the history,
    // until Return runs it or Escape drops it.
    const std::vector<std::string>& GetPendingPaste() const { return m_pendingPaste; }

    // State, for hosts and tests.
    ConsoleEditLine& GetEditLine() { return m_editLine; }
    input::InputHandler& GetInputHandler() { return m_inputHandler; }
    input::gesture::GestureSwipe& GetSwipeGesture() { return m_swipe; }
    bool IsAutocompleteRequested() const { return m_autocompleteRequested; }
    void ClearAutocompleteRequest() { m_autocompleteRequested = false; }
    const shared_ptr<tweak::Tweaky>& GetAutocompleteSuggestions() const { return m_autocompleteSuggestions; }
    const shared_ptr<tweak::Tweaky>& GetHistoryTweaky() const { return m_historyTweaky; }
    shared_ptr<tweak::List> GetSuggestionList() const;
    shared_ptr<tweak::Label> GetSuggestionHelp() const;
    const std::deque<LineDisplayInfo>& GetLineDisplayInfo() const { return m_lineDisplayInfo; }
    int GetLineHeight() const;
    int GetCommandLineHeight() const { return GetLineHeight() + 6; }
    int GetLinesAreaHeight() const { return m_consoleHeight - GetCommandLineHeight(); }
    int GetTotalHistoryHeight() const;
    int GetMaxHistoryScrollOffset() const;
    int GetMaxLineWidth() const;
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetConsoleHeight() const { return m_consoleHeight; }
    int GetPromptMatchLength() const { return int(m_promptMatchLength); }
    const std::optional<std::string>& GetStoredPrompt() const { return m_storedPrompt; }
    bool IsSkippingNextChar() const { return m_skipNextChar; }

private:
    void RegisterInputCallbacks();
    // The suggestion list's handler; list events arrive later on the main
    // draw thread, so it checks that the window still lives.
    tweak::Handler MakeSuggestionHandler(bool showHelp);
    // A touch button's action, run on its click while the window lives.
    tweak::Handler OnClicked(std::function<void()> action);
    void RecalculateMessageHistoryLayout();
    LineDisplayInfo MeasureLine(const console::Line& line, int startOffset) const;
    void DrawHistory(int x, int linesHeight, int maxLineWidth);
    void DrawTweaky(int width, int height, int top);
    void SetPromptContents(const std::string& text, bool keepStored);
    void ClearStoredPrompt();
    void PasteFromClipboard();
    void RunPendingPaste();
    void DropPendingPaste();
    void ToggleOnScreenKeyboard();
    // The typed text after the console's completion prefix.
    std::string TypedAfterPrefix() const;
    void SetCommandAfterPrefix(const std::string& text);
    bool OfferPointerToPanels(const std::function<bool(tweak::Tweaky&)>& offer);
    bool AttachedPanelTakesInput() const;
    int InterfaceWidth() const;
    int InterfaceHeight() const;

    console::Console* m_console;
    graphics::MW7Core* m_core;
    graphics::FontHelpers* m_fontHelpers;
    shared_ptr<graphics::Font> m_font;
    // Kept so that a touch panel built after SetFont gets it too.
    shared_ptr<graphics::Font> m_panelFont;
    input::Input* m_input;
    input::InputHandler m_inputHandler;
    fixed_string<40> m_statusText;
    std::deque<LineDisplayInfo> m_lineDisplayInfo;
    bool m_open = false;
    uint32_t m_backgroundAlpha = 196;
    int32_t m_consoleHeight = 0;
    int32_t m_attachedWidth = 0;
    int32_t m_attachedHeight = 0;
    int32_t m_scrollOffset = 0;
    uint32_t m_layoutWidth = 0;
    std::optional<int32_t> m_dragStartY;
    float m_dragScrollFraction = 0.0f;
    ConsoleEditLine m_editLine;
    struct EditLineRect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    } m_editLineRect;
    bool m_skipNextChar = true;
    bool m_attachedWasAttached = true;
    bool m_autocompleteRequested = false;
    shared_ptr<tweak::Tweaky> m_attachedTweaky;
    shared_ptr<tweak::Tweaky> m_autocompleteSuggestions;
    shared_ptr<tweak::Tweaky> m_historyTweaky;

    input::InputHandler::KeyFn m_keyDownFn;
    input::InputHandler::KeyFn m_keyUpFn;
    input::InputHandler::KeyFn m_charFn;
    input::InputHandler::WheelFn m_wheelFn;
    input::InputHandler::MouseFn m_mouseDownFn;
    input::InputHandler::MouseFn m_mouseUpFn;
    input::InputHandler::MouseFn m_mouseMoveFn;
    input::InputHandler::MouseFn m_mouseOverFn;
    input::InputHandler::TouchFn m_touchDownFn;
    input::InputHandler::TouchFn m_touchUpFn;
    input::InputHandler::TouchFn m_touchMoveFn;
    input::gesture::GestureSwipe m_swipe;
    input::gesture::GestureSwipe::Listener m_swipeFn;

    ConsoleEditLine::Formatter m_commandLineFormatter;
    weak_ptr<tweak::List> m_suggestionList;
    weak_ptr<tweak::Label> m_suggestionHelp;
    std::unordered_map<std::string, std::string> m_commandHelp;
    std::unique_ptr<ConsoleSnow> m_snow;
    bool m_snowEnabled = false;
    std::function<bool(float x, float y, float delta, const graphics::ScaleManager&)> m_wheelHook;
    std::optional<std::string> m_storedPrompt;
    uint32_t m_promptMatchLength = 0;
    std::vector<std::string> m_pendingPaste;
    // Tweak events are queued and may run after the window is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tvk::ui
