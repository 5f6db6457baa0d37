#pragma once
// The game's view of the keyboard: listens to an input-system handler, keeps
// which keys and modifiers are down now and at the last frame's update, and
// records key-downs and typed characters in rings that game logic drains once
// per frame. Callbacks and readers are assumed to share one thread.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "game/shared/input/event_ring.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_types.h"

namespace tvk::game {

struct KeyEvent {
    int32_t keyCode = 0;          // -1 for a typed character
    int32_t character = 0;        // 0 for a key-down
    int32_t platformKeyCode = 0;  // -1 for a typed character
    bool repeat = false;
    int32_t modifiers = 0;
    uint64_t time = 0;  // milliseconds of the steady clock
};

class Keyboard {
public:
    static constexpr int32_t KEY_STATE_COUNT = 512;
    static constexpr uint32_t RING_SIZE = 255;

    // With `translate`, platform key codes become game key codes through
    // TORVIKKEYCODE_FROM_KEYCODE; keys without an entry are ignored.
    Keyboard(input::InputHandler& handler, bool translate);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Each returns false so that later listeners still see the event.
    bool OnKeyDown(int platformCode);
    bool OnKeyUp(int platformCode);
    bool OnKeyChar(int character);

    const KeyEvent* GetOldestKeyDown() const { return m_keyDownRing.Oldest(); }
    const KeyEvent* GetOldestKeyTyped() const { return m_typedRing.Oldest(); }
    void RemoveOldestKeyDown() { m_keyDownRing.RemoveOldest(); }
    void RemoveOldestKeyTyped() { m_typedRing.RemoveOldest(); }

    // Once per frame: the current state becomes the last update's state.
    void UpdatePressedState();

    bool IsKeyDown(int32_t code) const { return InRange(code) && m_pressed[code]; }
    bool WasKeyDownAtLastUpdate(int32_t code) const { return InRange(code) && m_pressedLastUpdate[code]; }
    bool IsModifierDown(int32_t modifier) const { return (m_modifiers & modifier) != 0; }
    bool IsMetaDown() const { return IsModifierDown(input::KEY_MODIFIER_META); }
    int32_t GetModifiers() const { return m_modifiers; }
    int32_t GetModifiersAtLastUpdate() const { return m_modifiersLastUpdate; }
    int32_t GetKeysDown() const { return m_keysDown; }
    int32_t GetKeysDownAtLastUpdate() const { return m_keysDownLastUpdate; }
    int32_t GetLastKeyPressed() const { return m_lastKey; }

    // Platform key code to game key code; filled by the first keyboard made.
    static inline std::unordered_map<int32_t, int32_t> TORVIKKEYCODE_FROM_KEYCODE;
    static void InitTorvikKeycodes();

private:
    static bool InRange(int32_t code) { return code >= 0 && code < KEY_STATE_COUNT; }
    // The game code of a platform code, or 0 when the key is to be ignored.
    int32_t Translate(int platformCode) const;

    input::InputHandler& m_handler;
    input::InputHandler::KeyFn m_onKeyDown;
    input::InputHandler::KeyFn m_onKeyUp;
    input::InputHandler::KeyFn m_onKeyChar;
    bool m_translate;
    int32_t m_keysDown = 0;
    int32_t m_keysDownLastUpdate = 0;
    int32_t m_lastKey = 0;
    std::array<bool, KEY_STATE_COUNT> m_pressed{};
    std::array<bool, KEY_STATE_COUNT> m_pressedLastUpdate{};
    int32_t m_modifiers = 0;
    int32_t m_modifiersLastUpdate = 0;
    EventRing<KeyEvent, RING_SIZE> m_keyDownRing;
    EventRing<KeyEvent, RING_SIZE> m_typedRing;
};

}  // namespace tvk::game
