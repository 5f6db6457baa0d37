/*
 * Translates platform key codes through one table shared by the listeners and passes the results
 * to the dispatch handler with a timestamp. Init hooks four callables into the input handler and
 * fills the table; key events then run through the lookup into PressKeyCode or ReleaseKeyCode,
 * which own the pressed state and the force-crash flag. Typed characters and text commands bypass
 * both the table and that state. The dispatch handler is used without a null check, so it must be
 * set before events arrive.
 */
#include "quellmark/clientlib/input/client_keyboard_listener.h"

#include <mutex>

#include "core/assert.h"
#include "hal/input/key_codes.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::input {

// Filled once, by the first Init of any listener, and only read after that. Before then the lookup
// finds nothing and returns -1.
std::unordered_map<int, int> ClientKeyboardListener::m_keycodeMap;

namespace {

using namespace tvk::input;

// Several platform codes may lead to one client code: left and right shift both give 81.
struct KeyPair {
    int platform;
    int client;
};

// In order of precedence: where two platform constants share a value, the
// earlier pair keeps it (the hash key is also the backslash key here).
const KeyPair KEY_PAIRS[] = {
    {NOWARN_KEY_F1, 1}, {NOWARN_KEY_F2, 2}, {NOWARN_KEY_F3, 3}, {NOWARN_KEY_F4, 4},
    {NOWARN_KEY_F5, 5}, {NOWARN_KEY_F6, 6}, {NOWARN_KEY_F7, 7}, {NOWARN_KEY_F8, 8},
    {NOWARN_KEY_F9, 9}, {NOWARN_KEY_F10, 10}, {NOWARN_KEY_F11, 11}, {NOWARN_KEY_F12, 12},
    {NOWARN_KEY_ESCAPE, 13},
    {NOWARN_KEY_1, 16}, {NOWARN_KEY_2, 17}, {NOWARN_KEY_3, 18}, {NOWARN_KEY_4, 19},
    {NOWARN_KEY_5, 20}, {NOWARN_KEY_6, 21}, {NOWARN_KEY_7, 22}, {NOWARN_KEY_8, 23},
    {NOWARN_KEY_9, 24}, {NOWARN_KEY_0, 25}, {NOWARN_KEY_MINUS, 26}, {NOWARN_KEY_EQUALS, 27},
    {NOWARN_KEY_Q, 32}, {NOWARN_KEY_W, 33}, {NOWARN_KEY_E, 34}, {NOWARN_KEY_R, 35},
    {NOWARN_KEY_T, 36}, {NOWARN_KEY_Y, 37}, {NOWARN_KEY_U, 38}, {NOWARN_KEY_I, 39},
    {NOWARN_KEY_O, 40}, {NOWARN_KEY_P, 41}, {NOWARN_KEY_LEFT_BRACKET, 42}, {NOWARN_KEY_RIGHT_BRACKET, 43},
    {NOWARN_KEY_A, 48}, {NOWARN_KEY_S, 49}, {NOWARN_KEY_D, 50}, {NOWARN_KEY_F, 51},
    {NOWARN_KEY_G, 52}, {NOWARN_KEY_H, 53}, {NOWARN_KEY_J, 54}, {NOWARN_KEY_K, 55},
    {NOWARN_KEY_L, 56}, {NOWARN_KEY_SEMICOLON, 57}, {NOWARN_KEY_APOSTROPHE, 58},
    {NOWARN_KEY_Z, 64}, {NOWARN_KEY_X, 65}, {NOWARN_KEY_C, 66}, {NOWARN_KEY_V, 67},
    {NOWARN_KEY_B, 68}, {NOWARN_KEY_N, 69}, {NOWARN_KEY_M, 70}, {NOWARN_KEY_COMMA, 71},
    {NOWARN_KEY_PERIOD, 72}, {NOWARN_KEY_SLASH, 73},
    {NOWARN_KEY_TAB, 80},
    {NOWARN_KEY_SHIFT_LEFT, 81}, {NOWARN_KEY_SHIFT_RIGHT, 81},
    {NOWARN_KEY_CONTROL_LEFT, 82}, {NOWARN_KEY_CONTROL_RIGHT, 82},
    {NOWARN_KEY_SPACE, 83}, {NOWARN_KEY_RETURN, 84}, {NOWARN_KEY_BACKSPACE, 85},
    {NOWARN_KEY_ALT_LEFT, 86}, {NOWARN_KEY_ALT_RIGHT, 86},
    {NOWARN_KEY_HASH, 59},
    {NOWARN_KEY_BACKSLASH, 74},
    {NOWARN_KEY_NUMPAD_ADD, 87}, {NOWARN_KEY_NUMPAD_SUBTRACT, 88}, {NOWARN_KEY_NUMPAD_MULTIPLY, 89},
    {NOWARN_KEY_NUMPAD_DIVIDE, 90}, {NOWARN_KEY_NUMPAD5, 91},
    {NOWARN_KEY_LEFT, 96}, {NOWARN_KEY_RIGHT, 97}, {NOWARN_KEY_UP, 98}, {NOWARN_KEY_DOWN, 99},
    {NOWARN_KEY_INSERT, 100}, {NOWARN_KEY_DEL, 101}, {NOWARN_KEY_HOME, 102}, {NOWARN_KEY_END, 103},
    {NOWARN_KEY_PAGE_UP, 104}, {NOWARN_KEY_PAGE_DOWN, 105}, {NOWARN_KEY_CONSOLE, 106},
    {NOWARN_KEY_WIN_LEFT, 107}, {NOWARN_KEY_WIN_RIGHT, 107},
};

// Whether the client's code page (Windows-1252) holds the character.
bool IsCodePageCharacter(int character) {
    // Zero and negative values are no characters, and values above 0xFFFF would be truncated by
    // the char16_t cast below.
    if (character <= 0 || character > 0xFFFF) {
        return false;
    }
    // In these two ranges Windows-1252 and Unicode agree, so no conversion is needed. 128 to 159
    // are left out because the two differ there.
    if (character <= 127 || (character >= 160 && character <= 255)) {
        return true;
    }
    // "?" is the converter's sign for "not representable". A real question mark is 63 and was
    // accepted above, so the two cannot be confused here.
    return stringtools::WideToCP1252(static_cast<char16_t>(character)) != '?';
}

}  // namespace

ClientKeyboardListener::~ClientKeyboardListener() { Destroy(); }

void ClientKeyboardListener::BuildKeycodeMap() {
    static std::once_flag built;
    std::call_once(built, [] {
        for (const KeyPair& pair : KEY_PAIRS) {
            // A platform value of -1 stands for a key without a code and gets no entry. It is also
            // what the lookup returns for "no mapping".
            if (pair.platform != -1) {
                m_keycodeMap.emplace(pair.platform, pair.client);  // keeps an existing entry
            }
        }
    });
}

// The handler is given the addresses of the member callables, so they are assigned before
// registration and this object must not move while registered. Call Destroy before a second Init:
// the stored handler is overwritten here, and Destroy can only unregister from the one stored.
// With a null handler the state is reset and the table built, but nothing is registered.
void ClientKeyboardListener::Init(tvk::input::InputHandler* handler) {
    m_inputHandler = handler;
    for (bool& pressed : m_pressed) {
        pressed = false;
    }
    m_keyDown = [this](int code) { return HandleKeyDown(code); };
    m_keyUp = [this](int code) { return HandleKeyUp(code); };
    m_keyChar = [this](int character) { return HandleKeyChar(character); };
    m_textCommand = [this](tvk::input::TextCommand command) { return HandleTextCommand(command); };
    if (handler != nullptr) {
        handler->RegisterKeyDown(&m_keyDown);
        handler->RegisterKeyUp(&m_keyUp);
        handler->RegisterKeyChar(&m_keyChar);
        handler->RegisterTextCommand(&m_textCommand);
    }
    BuildKeycodeMap();
}

// The pointer doubles as the "registered" mark. Clearing it at the end makes repeated calls
// harmless, including the one from the destructor after an explicit Destroy.
void ClientKeyboardListener::Destroy() {
    if (m_inputHandler == nullptr) {
        return;
    }
    m_inputHandler->UnregisterKeyDown(&m_keyDown);
    m_inputHandler->UnregisterKeyUp(&m_keyUp);
    m_inputHandler->UnregisterKeyChar(&m_keyChar);
    m_inputHandler->UnregisterTextCommand(&m_textCommand);
    m_inputHandler = nullptr;
}

int ClientKeyboardListener::GetClientKeyCode(int platformCode) {
    auto it = m_keycodeMap.find(platformCode);
    return it != m_keycodeMap.end() ? it->second : -1;
}

// Returns true for unmapped keys too; they are dropped without a dispatch.
bool ClientKeyboardListener::HandleKeyDown(int platformCode) {
    const int code = GetClientKeyCode(platformCode);
    if (code != -1) {
        PressKeyCode(code);
    }
    return true;
}

bool ClientKeyboardListener::HandleKeyUp(int platformCode) {
    const int code = GetClientKeyCode(platformCode);
    if (code > 0) {
        ReleaseKeyCode(code);
    }
    return true;
}

// Dropped characters return false, unlike the other handlers here. KeyTyped receives the UTF-16
// value, not the Windows-1252 byte that the check may have computed.
bool ClientKeyboardListener::HandleKeyChar(int character) {
    if (!IsCodePageCharacter(character)) {
        return false;
    }
    m_dispatchHandler->KeyTyped(static_cast<char16_t>(character), GetCurrentTimeMS());
    return true;
}

bool ClientKeyboardListener::HandleTextCommand(tvk::input::TextCommand command) {
    m_dispatchHandler->TextCommandReceived(static_cast<int>(command), GetCurrentTimeMS());
    return true;
}

void ClientKeyboardListener::PressKeyCode(int code) {
    if (!TVK_VERIFY(code >= 0 && code < KEY_CODE_COUNT)) {
        return;
    }
    // The state belongs to the client code, not the physical key. With left shift held, pressing
    // right shift is reported as a repeat of 81, and letting go of either one releases 81.
    if (m_pressed[code]) {
        m_dispatchHandler->KeyRepeat(code, GetCurrentTimeMS());
    } else {
        // Set before the dispatch, so a handler that asks IsKeyDown during KeyPressed already sees
        // the key as held.
        m_pressed[code] = true;
        m_dispatchHandler->KeyPressed(code, GetCurrentTimeMS());
    }
    // Tested after each press, so the four keys may go down in any sequence.
    if (m_pressed[CLIENT_KEY_CONTROL] && m_pressed[CLIENT_KEY_ALT] && m_pressed[CLIENT_KEY_SHIFT] &&
        m_pressed[CLIENT_KEY_C]) {
        m_forceCrash = true;
    }
}

void ClientKeyboardListener::ReleaseKeyCode(int code) {
    // The range test comes first so that an invalid code never indexes the array. A key that is
    // not held sends no release, which also covers an up event whose down event was never seen.
    if (!TVK_VERIFY(code >= 0 && code < KEY_CODE_COUNT) || !m_pressed[code]) {
        return;
    }
    m_pressed[code] = false;
    // One missing key breaks the combination, so the flag falls with the first of the four to be
    // released.
    if (code == CLIENT_KEY_C || code == CLIENT_KEY_SHIFT || code == CLIENT_KEY_CONTROL || code == CLIENT_KEY_ALT) {
        m_forceCrash = false;
    }
    m_dispatchHandler->KeyReleased(code, GetCurrentTimeMS());
}

// Can run over the full range because ReleaseKeyCode skips codes that are not held; the dispatch
// handler hears only of keys that were down.
void ClientKeyboardListener::ReleaseAllKeys() {
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        ReleaseKeyCode(code);
    }
}

}  // namespace tvk::quellmark::input
