/*
 * Turns keyboard, mouse and pointer events into input state that is read once per tick, with one
 * current action at its centre. Pointer events are converted to UI coordinates, update the pointer
 * counts and positions, and then move the action on through SetCurrentAction. ServicePreDispatch
 * has to run before a tick's events, because it clears what the previous tick gathered. A press is
 * settled by movement out of the dead zone, by a release or by AdvanceBuildingMinimenuState, and
 * CheckMoveToRest ends the cycle once no pointer is down.
 */
#include "quellclient/input/client_input_handler.h"

#include <algorithm>

#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"

namespace tvk::quellmark {

ClientInputHandler::ClientInputHandler(Client& client) : m_client(client) {
    // -1 stands for no key code, the value KeyTyped queues beside a character.
    m_keyEventCodes.fill(-1);
}

void ClientInputHandler::Init() {
    SetScreenDPI(100);
    CheckMoveToRest();
    // While this is false, TrySwitchToDrag leaves the action unchanged.
    m_pressMode = true;
}

void ClientInputHandler::SetScreenDPI(int32_t dpi) {
    m_screenDPI = dpi;
    // Integer division: 100 dpi gives a dead zone of 12 UI units, and a dpi below 8 gives 0, so
    // that the first movement counts as a drag.
    m_dragDeadZone = dpi / 8;
}

// Clears the records of one tick. The held keys, pointer counts and movement samples stay, since
// they span ticks.
void ClientInputHandler::ServicePreDispatch() {
    m_keyEventCount = 0;
    m_pressedKeys.clear();
    m_releasedKeys.clear();
    m_clearFocus = false;
    ResetMouseWatchClick();
    m_pressedThisTick.fill(false);
    m_releasedThisTick.fill(false);
    // A drop and a flick last until the next call here, which gives the tick's readers one chance
    // to see them.
    if (m_currentAction == ACTION_COMPONENT_DROPPED || m_currentAction == ACTION_FLICK)
        SetCurrentAction(ACTION_TO_REST);
}

// The action asked for is not necessarily the one left in m_currentAction: a menu request can
// become an open menu, and ACTION_TO_REST becomes ACTION_REST at once when no pointer is down.
void ClientInputHandler::SetCurrentAction(int32_t action) {
    m_previousAction = m_currentAction;
    m_currentAction = action;
    switch (action) {
        case ACTION_MINIMENU_REQUESTED:
            if (m_pressMode || m_pointersDown == 0) m_currentAction = ACTION_MINIMENU_OPEN;
            break;
        case ACTION_TO_REST:
            // The hover position has to be used before CheckMoveToRest, which clears it through
            // ResetPointers.
            if (m_hover.x != -1 || m_hover.y != -1) {
                m_minimenuBuild = m_hover;
                m_currentPositions[0] = m_hover;
            } else {
                ResetMinimenuBuildCoords();
            }
            CheckMoveToRest();
            break;
        case ACTION_DRAG_SCREEN: {
            // The anchor is taken from the current positions, so callers store the new position
            // before they switch to this action.
            const Position anchor = m_currentPositions[size_t(m_activePointer)];
            m_client.GetInputState().SetGameScreenDragAnchor(anchor.x, anchor.y);
            break;
        }
        default:
            break;
    }
}

// Settles a press that is still undecided; in other actions it does nothing.
void ClientInputHandler::AdvanceBuildingMinimenuState() {
    if (m_currentAction != ACTION_PRESSED) return;
    ResetMinimenuBuildCoords();
    if (!m_dragDetected) {
        // Over scrollable contents the pointer decides: leaving the dead
        // zone drags them, a release is the primary operation.
        if (m_contentsDrag && !m_componentPickup) return;
        // In press mode a component pickup becomes a drag straight away. Without one,
        // ACTION_PRIMARY_OP below replaces whatever action this call has set.
        TrySwitchToDrag(0, m_gameScreenDragAllowed);
        if (m_currentAction == ACTION_DRAG_COMPONENT) {
            m_dragDetected = true;
            return;
        }
        SetCurrentAction(ACTION_PRIMARY_OP);
        return;
    }
    // Reached when PointerDrag has noted a drag but could not switch because m_clearFocus was set
    // in the tick of the press.
    TrySwitchToDrag(0, m_gameScreenDragAllowed);
}

void ClientInputHandler::ResetDragAction() {
    m_gameScreenDragAllowed = false;
    m_contentsDrag = false;
    m_componentPickup = false;
    m_dragDetected = false;
}

void ClientInputHandler::ResetOnLogin() {
    m_movementSampleCount = 0;
    ResetMouseWatchClick();
}

void ClientInputHandler::ResetMouseWatchClick() {
    m_clickPosition = {};
    m_lowLevelMouse = {-1, -1};
}

void ClientInputHandler::ResetState() {
    // This must come first: it zeroes m_pointersDown, and with a pointer still down
    // CheckMoveToRest would return without doing anything.
    ResetPointers();
    CheckMoveToRest();
}

void ClientInputHandler::ResetPointers() {
    m_hover = {};
    m_pointersPressed = 0;
    m_pointersDown = 0;
    m_buttonMask = 0;
    m_pressPositions.fill(Position {});
}

// Waits for the last pointer to go up, so a second finger still on the screen keeps the current
// action alive. The drag flags are cleared here because they belong to a single press.
void ClientInputHandler::CheckMoveToRest() {
    if (m_pointersDown != 0) return;
    m_previousAction = m_currentAction;
    m_currentAction = ACTION_REST;
    ResetDragAction();
    m_pointersPressed = 0;
    ResetPointers();
    m_activePointer = 0;
}

// The edges belong to the dead zone: with a zone of 12 and a press at x = 50, positions 38 to 62
// are inside and 63 is outside. The distance is measured from the press of pointer 0, not from the
// last position.
bool ClientInputHandler::IsDragDeadZoneExceeded(int32_t x, int32_t y) const {
    const Position press = m_pressPositions[0];
    return x < press.x - m_dragDeadZone || x > press.x + m_dragDeadZone || y < press.y - m_dragDeadZone ||
           y > press.y + m_dragDeadZone;
}

// Reads and empties the counter, so one flick is not delivered twice. Averages from -4 to 4 count
// as no flick; 5 is returned as 5.
int32_t ClientInputHandler::TakeFlick(datastructure::RollingAverageCounter& counter) {
    const int64_t average = counter.GetAverage();
    counter.Reset();
    return average >= -4 && average <= 4 ? 0 : static_cast<int32_t>(average);
}

// The range check comes first because it guards the array index; a code outside the table reads as
// not held.
bool ClientInputHandler::KeyHeld(int32_t code) const { return IsKeyCode(code) && m_held[size_t(code)]; }
bool ClientInputHandler::KeyPressedThisTick(int32_t code) const {
    return IsKeyCode(code) && m_pressedThisTick[size_t(code)];
}
bool ClientInputHandler::KeyReleasedThisTick(int32_t code) const {
    return IsKeyCode(code) && m_releasedThisTick[size_t(code)];
}

// Removes the oldest samples and moves the rest to the front. With 5 samples and a count of 2,
// samples 2 to 4 move to 0 to 2 and 3 remain. The clamp makes a negative count drop nothing and a
// large one drop everything.
void ClientInputHandler::DropMovementSamples(int32_t count) {
    count = std::clamp(count, 0, m_movementSampleCount);
    std::copy(m_movementSamples.begin() + count, m_movementSamples.begin() + m_movementSampleCount,
              m_movementSamples.begin());
    m_movementSampleCount -= count;
}

void ClientInputHandler::ToUI(int x, int y, int32_t& uiX, int32_t& uiY) const {
    // Without a screen object, window coordinates serve as UI coordinates unchanged.
    if (m_pixScreen) {
        m_pixScreen->UICoordFromWindowCoord(x, y, uiX, uiY);
    } else {
        uiX = x;
        uiY = y;
    }
}

// A component goes before scrollable contents, and contents before the game screen. If none of
// them may be dragged, the press is given up through ACTION_TO_REST.
void ClientInputHandler::TrySwitchToDrag(uint64_t now, bool gameScreenDragAllowed) {
    (void)now;
    if (!m_pressMode) return;
    if (m_componentPickup)
        SetCurrentAction(ACTION_DRAG_COMPONENT);
    else if (m_contentsDrag)
        SetCurrentAction(ACTION_DRAG_CONTENTS);
    else
        SetCurrentAction(gameScreenDragAllowed ? ACTION_DRAG_SCREEN : ACTION_TO_REST);
}

void ClientInputHandler::RecordMouseWatchClick(int32_t x, int32_t y, uint64_t time, bool right) {
    // ResetMouseWatchClick resets this position but leaves the time and button of the last click
    // in place.
    m_clickPosition = {x, y};
    m_clickTime = time;
    m_clickRight = right;
}

void ClientInputHandler::RecordMouseWatchMove(int32_t x, int32_t y, uint64_t time) {
    // Keeps one sample per time window: a move in the same window as the last sample overwrites
    // it. This check precedes the capacity check, so the last sample is still updated when the
    // array is full, while samples for new windows are dropped until DropMovementSamples makes
    // room.
    if (m_movementSampleCount > 0 &&
        time / MOVEMENT_SAMPLE_WINDOW_MS ==
            m_movementSamples[size_t(m_movementSampleCount - 1)].time / MOVEMENT_SAMPLE_WINDOW_MS) {
        m_movementSamples[size_t(m_movementSampleCount - 1)] = {x, y, time};
        return;
    }
    if (m_movementSampleCount >= MAX_MOVEMENT_SAMPLES) return;
    m_movementSamples[size_t(m_movementSampleCount++)] = {x, y, time};
}

void ClientInputHandler::QueueKeyEvent(int32_t code, char16_t character) {
    // A full queue drops the newest event; those already queued keep their order.
    if (m_keyEventCount >= MAX_KEY_EVENTS) return;
    m_keyEventCodes[size_t(m_keyEventCount)] = code;
    m_keyEventCharacters[size_t(m_keyEventCount)] = character;
    ++m_keyEventCount;
}

bool ClientInputHandler::KeyPressed(int key, uint64_t time) {
    // The event is queued even if the key is already held; the held check below just prevents a
    // second press from being recorded without a release in between.
    KeyRepeat(key, time);
    // Codes outside the table cannot come from the keyboard listener; they
    // are still queued as events but have no held state to track.
    if (IsKeyCode(key) && !m_held[size_t(key)]) {
        m_held[size_t(key)] = true;
        m_pressedThisTick[size_t(key)] = true;
        m_releasedThisTick[size_t(key)] = false;
        if (m_pressedKeys.size() < MAX_KEY_EVENTS) m_pressedKeys.push_back(key);
    }
    if (m_client.IsPlayerAdmin() && key == KEY_C && KeyHeld(KEY_CTRL)) m_client.CopyToClipboard();
    return true;
}

bool ClientInputHandler::KeyRepeat(int key, uint64_t) {
    QueueKeyEvent(key, 0);
    return true;
}

bool ClientInputHandler::KeyReleased(int key, uint64_t) {
    if (IsKeyCode(key)) {
        m_held[size_t(key)] = false;
        // A key pressed and released within one tick therefore reports the release alone here,
        // though its code stays in m_pressedKeys.
        m_pressedThisTick[size_t(key)] = false;
        m_releasedThisTick[size_t(key)] = true;
    }
    if (m_releasedKeys.size() < MAX_KEY_EVENTS) m_releasedKeys.push_back(key);
    return true;
}

bool ClientInputHandler::KeyTyped(char16_t character, uint64_t) {
    QueueKeyEvent(-1, character);
    return true;
}

bool ClientInputHandler::PointerPress(int pointer, int button, int wx, int wy, uint64_t time) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    // Pointers have to arrive in order: with one pressed, index 1 is accepted as the next and
    // index 2 is ignored. This keeps m_pressPositions without gaps.
    if (pointer < 0 || pointer >= MAX_POINTERS || pointer > m_pointersPressed) return true;
    if (pointer == 0) m_pressTime = SystemTimer::GetTimeMS();
    if (pointer == m_pointersPressed) {
        ++m_pointersPressed;
        m_pressPositions[size_t(pointer)] = {x, y};
    }
    // The cap counts a pointer once, however many buttons it presses: a second button on pointer 0
    // gives min(1 + 1, 1) = 1. One release then ends the press.
    m_pointersDown = std::min(m_pointersDown + 1, m_pointersPressed);
    m_currentPositions[size_t(pointer)] = {x, y};
    if (button > 0) m_buttonMask |= button;
    m_client.GetInputState().SetPressPosition(x, y);
    // Stays set until the next ServicePreDispatch and holds back drags during the tick of the
    // press.
    if (button == BUTTON_LEFT) m_clearFocus = true;
    LOG_INFO("pointer:%i buttonType:%i uiX: %i uiY:%i numPointersCurrent: %i Total:%i currentAction:%i", pointer, button,
             x, y, m_pointersDown, m_pointersPressed, m_currentAction);

    switch (m_currentAction) {
        case ACTION_REST:
        case ACTION_DRAG_SCREEN:
        case ACTION_TO_REST:
            // Tested before the frozen check, so the middle-button camera drag still starts while
            // the session is frozen.
            if (button == BUTTON_MIDDLE && m_client.GetInputState().GetMiddleButtonCamera()) {
                SetCurrentAction(ACTION_DRAG_SCREEN);
                break;
            }
            if (m_client.GetGameSession().IsFrozen()) break;
            m_minimenuBuild = {x, y};
            if (button == BUTTON_RIGHT) {
                SetCurrentAction(ACTION_MINIMENU_REQUESTED);
                m_client.GetMinimenu().SetRightClickBuild(true);
            } else {
                SetCurrentAction(ACTION_PRESSED);
            }
            RecordMouseWatchClick(x, y, time, button == BUTTON_RIGHT);
            break;
        case ACTION_MINIMENU_OPEN:
            if (button == BUTTON_LEFT && !m_client.GetGameSession().IsFrozen())
                SetCurrentAction(ACTION_PRIMARY_OP);
            else if (button == BUTTON_MIDDLE && m_client.GetInputState().GetMiddleButtonCamera())
                SetCurrentAction(ACTION_DRAG_SCREEN);
            break;
        default:
            break;
    }
    return true;
}

bool ClientInputHandler::PointerRelease(int pointer, int button, int wx, int wy, uint64_t) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    // A release can arrive after PointerCancel has zeroed the counts; ignoring it keeps
    // m_pointersDown from going negative.
    if (pointer < 0 || pointer >= MAX_POINTERS || m_pointersDown == 0) return true;
    --m_pointersDown;
    if (pointer == 0) m_client.GetInputState().SetReleasePosition(x, y);
    // The release of the last pointer decides the outcome. A press that did not become a drag
    // turns into the primary operation here.
    if (m_pointersDown == 0) {
        switch (m_currentAction) {
            case ACTION_PRESSED: SetCurrentAction(ACTION_PRIMARY_OP); break;
            case ACTION_DRAG_COMPONENT: SetCurrentAction(ACTION_COMPONENT_DROPPED); break;
            case ACTION_DRAG_CONTENTS: SetCurrentAction(ACTION_FLICK); break;
            case ACTION_DRAG_SCREEN: SetCurrentAction(ACTION_TO_REST); break;
            case ACTION_TO_REST: CheckMoveToRest(); break;
            default: break;
        }
    }
    if (button > 0) m_buttonMask &= ~button;
    return true;
}

bool ClientInputHandler::PointerDrag(int pointer, int wx, int wy, uint64_t time) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    if (pointer < 0 || pointer >= MAX_POINTERS) return true;
    const uint64_t now = SystemTimer::GetTimeMS();
    // The samples are differences from the previous position, so they must be taken before it is
    // overwritten below. With a second pointer pressed, movement does not feed the flick.
    if (m_pointersPressed == 1) {
        m_horizontalFlick.AddSample(int64_t(x) - m_currentPositions[0].x);
        m_verticalFlick.AddSample(int64_t(y) - m_currentPositions[0].y);
    }
    m_currentPositions[size_t(pointer)] = {x, y};
    // Further pointers update their position and nothing else; the drag follows pointer 0.
    if (pointer != 0) return true;
    RecordMouseWatchMove(x, y, time);
    if (m_currentAction == ACTION_DRAG_SCREEN) m_minimenuBuild = {x, y};
    if (m_pointersPressed == 1 && now >= m_pressTime && IsDragDeadZoneExceeded(x, y)) {
        m_dragDetected = true;
        if (m_currentAction == ACTION_PRESSED && !m_clearFocus) TrySwitchToDrag(now, m_gameScreenDragAllowed);
    }
    return true;
}

bool ClientInputHandler::MouseMove(int wx, int wy, uint64_t time) {
    int32_t x = 0;
    int32_t y = 0;
    ToUI(wx, wy, x, y);
    m_hover = {x, y};
    m_currentPositions[0] = {x, y};
    RecordMouseWatchMove(x, y, time);
    switch (m_currentAction) {
        case ACTION_REST:
        case ACTION_DRAG_SCREEN: m_minimenuBuild = {x, y}; break;
        case ACTION_PRESSED:
            // The dead zone is checked here as in PointerDrag, but false is passed: leaving it
            // without a component or contents to drag gives up the press instead of dragging the
            // game screen.
            if (IsMouseButtonPressed(BUTTON_LEFT) && !m_clearFocus && IsDragDeadZoneExceeded(x, y))
                TrySwitchToDrag(SystemTimer::GetTimeMS(), false);
            break;
        default: break;
    }
    return true;
}

bool ClientInputHandler::PointerCancel(int, int, uint64_t) {
    // Whichever pointer was cancelled, the counts and buttons are all reset and the action goes to
    // rest, so no primary operation, drop or flick results.
    ResetState();
    return true;
}

bool ClientInputHandler::OnLowLevelMouseDown(int, int, int c, int d) {
    // ServicePreDispatch puts this back to -1, -1, so a value lasts for one tick.
    m_lowLevelMouse = {c, d};
    return true;
}

}  // namespace tvk::quellmark
