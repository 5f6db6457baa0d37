#pragma once
// The game's receiver of keyboard and pointer events. The input event queue
// dispatches to it on the logic thread once per tick; it turns the events
// into the tick's input state (held, pressed and released keys, key events
// and typed characters, pointer positions, the button mask), drives the
// input action shared with the minimenu and the interface layers, and
// records the click and pointer-movement data the game loop reports to the
// server. Everything is fixed-size: nothing is allocated per event.
#include <array>
#include <cstdint>

#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/clientlib/input/input_handler.h"
#include "quellmark/torvik3/core/datastructure/rolling_average_counter.h"
#include "tvl/fixed_vector.h"

namespace tvk::quellmark {

class Client;
namespace graphics {
class VYRPixScreen;
}

class ClientInputHandler : public input::InputHandler {
public:
    // The game's input handler consumes every event, so its input slot comes
    // after the title screen's (2), whose handler sees the events first.
    static constexpr uint8_t INPUT_SLOT = 3;
    static constexpr int32_t MAX_POINTERS = 4;
    static constexpr uint32_t MAX_KEY_EVENTS = 128;
    static constexpr int32_t KEY_CODE_COUNT = 108;
    static constexpr int32_t MAX_MOVEMENT_SAMPLES = 500;
    static constexpr uint64_t MOVEMENT_SAMPLE_WINDOW_MS = 50;
    static constexpr int32_t FLICK_SAMPLES = 5;
    static constexpr int32_t KEY_C = input::clientkey::C;
    static constexpr int32_t KEY_CTRL = input::clientkey::CONTROL;
    static constexpr int32_t BUTTON_LEFT = 1;
    static constexpr int32_t BUTTON_RIGHT = 2;
    static constexpr int32_t BUTTON_MIDDLE = 4;

    // Input action values, shared with the minimenu, the interface layers,
    // the minimap and the world map.
    static constexpr int32_t ACTION_REST = 0;
    static constexpr int32_t ACTION_PRESSED = 1;
    static constexpr int32_t ACTION_PRIMARY_OP = 2;
    static constexpr int32_t ACTION_MINIMENU_KEYBOARD = 3;
    static constexpr int32_t ACTION_MINIMENU_REQUESTED = 4;
    static constexpr int32_t ACTION_MINIMENU_OPEN = 5;
    static constexpr int32_t ACTION_DRAG_COMPONENT = 7;
    static constexpr int32_t ACTION_COMPONENT_DROPPED = 8;
    // A press in a scrollable layer that left the dead zone drags the
    // layer's contents; its release lets them coast for one tick's reading
    // of the flick, then the action goes back to rest.
    static constexpr int32_t ACTION_DRAG_CONTENTS = 9;
    static constexpr int32_t ACTION_FLICK = 10;
    static constexpr int32_t ACTION_DRAG_SCREEN = 12;
    static constexpr int32_t ACTION_TO_REST = 17;

    struct Position {
        int32_t x = -1;
        int32_t y = -1;
    };
    struct MovementSample {
        int32_t x = 0;
        int32_t y = 0;
        uint64_t time = 0;
    };

    explicit ClientInputHandler(Client& client);

    // Positions arrive in window coordinates and are turned into interface
    // coordinates through this screen; without one they are taken as they are.
    void SetPixScreen(const graphics::VYRPixScreen* screen) { m_pixScreen = screen; }

    void Init();
    void SetScreenDPI(int32_t dpi);
    void ServicePreDispatch();
    void SetCurrentAction(int32_t action);
    bool PrimaryOpOnPress() const { return m_pressMode || m_buttonMask > 0; }
    void AdvanceBuildingMinimenuState();
    void RequestMinimenuBuild() { m_minimenuBuild = m_currentPositions[0]; }
    void SetMinimenuBuildCoords(int32_t x, int32_t y) { m_minimenuBuild = {x, y}; }
    void ResetMinimenuBuildCoords() { m_minimenuBuild = {}; }
    void ResetDragAction();
    void ResetOnLogin();
    void ResetMouseWatchClick();
    void ResetPointers();
    void CheckMoveToRest();
    bool IsDragDeadZoneExceeded(int32_t x, int32_t y) const;
    bool IsMouseButtonPressed(int32_t button) const { return (m_buttonMask & button) == button; }
    bool IsDragging() const { return m_currentAction == ACTION_DRAG_COMPONENT || m_currentAction == ACTION_DRAG_SCREEN; }
    // Both read and then reset their average; small motion reads as none.
    int32_t GetFlickVerticalVelocity() { return TakeFlick(m_verticalFlick); }
    int32_t GetFlickHorizontalVelocity() { return TakeFlick(m_horizontalFlick); }

    // Set by the interface layers and the component drag.
    void SetGameScreenDragAllowed(bool allowed) { m_gameScreenDragAllowed = allowed; }
    void SetContentsDrag(bool drag) { m_contentsDrag = drag; }
    void SetComponentPickup(bool pickup) { m_componentPickup = pickup; }
    bool GetContentsDrag() const { return m_contentsDrag; }
    bool GetComponentPickup() const { return m_componentPickup; }
    // The game screen may be dragged: allowed, and no pointer button held.
    bool AllowDragGameScreen() const { return m_gameScreenDragAllowed && m_buttonMask == 0; }

    // ---- Readers of the tick's state ----
    int32_t GetCurrentAction() const { return m_currentAction; }
    int32_t GetPreviousAction() const { return m_previousAction; }
    int32_t GetPointersPressed() const { return m_pointersPressed; }
    int32_t GetPointersDown() const { return m_pointersDown; }
    int32_t GetButtonMask() const { return m_buttonMask; }
    int32_t GetDragDeadZone() const { return m_dragDeadZone; }
    bool GetDragDetected() const { return m_dragDetected; }
    bool GetClearFocus() const { return m_clearFocus; }
    Position GetPressPosition(int32_t pointer) const { return m_pressPositions[size_t(pointer)]; }
    Position GetCurrentPosition(int32_t pointer) const { return m_currentPositions[size_t(pointer)]; }
    Position GetMinimenuBuildPosition() const { return m_minimenuBuild; }
    Position GetHoverPosition() const { return m_hover; }
    bool KeyHeld(int32_t code) const;
    bool KeyPressedThisTick(int32_t code) const;
    bool KeyReleasedThisTick(int32_t code) const;
    uint64_t GetKeyEventCount() const { return m_keyEventCount; }
    int32_t GetKeyEventCode(uint64_t i) const { return m_keyEventCodes[size_t(i)]; }
    char16_t GetKeyEventCharacter(uint64_t i) const { return m_keyEventCharacters[size_t(i)]; }
    const fixed_vector<int32_t, MAX_KEY_EVENTS>& GetPressedKeys() const { return m_pressedKeys; }
    const fixed_vector<int32_t, MAX_KEY_EVENTS>& GetReleasedKeys() const { return m_releasedKeys; }
    Position GetClickPosition() const { return m_clickPosition; }
    bool GetClickRightButton() const { return m_clickRight; }
    uint64_t GetClickTime() const { return m_clickTime; }
    int32_t GetLowLevelMouseValue(int32_t i) const { return m_lowLevelMouse[size_t(i)]; }
    int32_t GetMovementSampleCount() const { return m_movementSampleCount; }
    const MovementSample& GetMovementSample(int32_t i) const { return m_movementSamples[size_t(i)]; }
    // The game loop drops the samples it has sent.
    void DropMovementSamples(int32_t count);

    // ---- Input events ----
    bool KeyPressed(int key, uint64_t time) override;
    bool KeyRepeat(int key, uint64_t time) override;
    bool KeyReleased(int key, uint64_t time) override;
    bool KeyTyped(char16_t character, uint64_t time) override;
    bool PointerPress(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerRelease(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerDrag(int pointer, int x, int y, uint64_t time) override;
    bool MouseMove(int x, int y, uint64_t time) override;
    bool PointerCancel(int x, int y, uint64_t time) override;
    bool WheelScroll(int, uint64_t) override { return true; }
    bool KeyboardInputFocusChange(int, uint64_t) override { return true; }
    bool TextCommandReceived(int, uint64_t) override { return true; }
    void ResetState() override;
    bool OnLowLevelMouseDown(int a, int b, int c, int d) override;

private:
    void ToUI(int x, int y, int32_t& uiX, int32_t& uiY) const;
    void TrySwitchToDrag(uint64_t now, bool gameScreenDragAllowed);
    void RecordMouseWatchClick(int32_t x, int32_t y, uint64_t time, bool right);
    void RecordMouseWatchMove(int32_t x, int32_t y, uint64_t time);
    void QueueKeyEvent(int32_t code, char16_t character);
    static bool IsKeyCode(int32_t code) { return code >= 0 && code < KEY_CODE_COUNT; }
    static int32_t TakeFlick(datastructure::RollingAverageCounter& counter);

    Client& m_client;
    const graphics::VYRPixScreen* m_pixScreen = nullptr;
    int32_t m_currentAction = ACTION_REST;
    int32_t m_previousAction = ACTION_REST;
    int32_t m_pointersPressed = 0;
    int32_t m_pointersDown = 0;
    uint64_t m_pressTime = 0;
    std::array<Position, MAX_POINTERS> m_pressPositions {};
    std::array<Position, MAX_POINTERS> m_currentPositions {};
    Position m_minimenuBuild;
    bool m_pressMode = false;
    bool m_gameScreenDragAllowed = false;
    bool m_contentsDrag = false;
    bool m_componentPickup = false;
    bool m_clearFocus = false;
    uint64_t m_keyEventCount = 0;
    std::array<int32_t, MAX_KEY_EVENTS> m_keyEventCodes {};
    std::array<char16_t, MAX_KEY_EVENTS> m_keyEventCharacters {};
    fixed_vector<int32_t, MAX_KEY_EVENTS> m_pressedKeys;
    fixed_vector<int32_t, MAX_KEY_EVENTS> m_releasedKeys;
    Position m_clickPosition;
    std::array<int32_t, 2> m_lowLevelMouse {-1, -1};
    bool m_clickRight = false;
    uint64_t m_clickTime = 0;
    int32_t m_movementSampleCount = 0;
    std::array<MovementSample, MAX_MOVEMENT_SAMPLES> m_movementSamples {};
    int32_t m_activePointer = 0;
    Position m_hover;
    bool m_dragDetected = false;
    int32_t m_screenDPI = 100;
    int32_t m_dragDeadZone = 12;
    std::array<bool, KEY_CODE_COUNT> m_held {};
    std::array<bool, KEY_CODE_COUNT> m_pressedThisTick {};
    std::array<bool, KEY_CODE_COUNT> m_releasedThisTick {};
    int32_t m_buttonMask = 0;
    datastructure::RollingAverageCounter m_verticalFlick {FLICK_SAMPLES};
    datastructure::RollingAverageCounter m_horizontalFlick {FLICK_SAMPLES};
};

}  // namespace tvk::quellmark
