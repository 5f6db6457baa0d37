#pragma once
// Input bindings stored in configuration data: a click (with keys held), a key
// press with exact modifiers, or a set of held keys. Each tests whether a
// frame's input satisfies it and has a small packed form led by a type byte.
#include <cstdint>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"
#include "game/shared/input/keyboard.h"
#include "game/shared/input/mouse.h"

namespace tvk::game {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    // `click` is the frame's click (null without one); the first `count`
    // entries of `keys` are the frame's key-downs.
    virtual bool EventOccurred(const MouseEvent* click, const std::vector<KeyEvent>& keys, unsigned count,
                               const Keyboard& keyboard) const = 0;
    // Writes the packed form that follows the type byte.
    virtual void Pack(Packet& packet) const = 0;
    virtual int GetPackLength() const = 0;
    virtual int GetEventType() const = 0;
};

// A click of one type (-1: no click at all) with at least a given count while
// every listed key is held. With meta down, a left click counts as a right one.
class MouseInputEvent final : public InputEvent {
public:
    static constexpr int EVENT_TYPE = 0;

    MouseInputEvent(int32_t clickType, int32_t minimumCount, std::vector<int32_t> keys);
    // Reads the packed form; a short packet reports failure through Ok().
    explicit MouseInputEvent(Packet& packet);

    bool EventOccurred(const MouseEvent* click, const std::vector<KeyEvent>& keys, unsigned count,
                       const Keyboard& keyboard) const override;
    void Pack(Packet& packet) const override;
    int GetPackLength() const override { return static_cast<int>(m_keys.size()) + 3; }
    int GetEventType() const override { return EVENT_TYPE; }

    int32_t GetClickType() const { return m_clickType; }
    int32_t GetMinimumCount() const { return m_minimumCount; }
    const std::vector<int32_t>& GetKeys() const { return m_keys; }

private:
    int32_t m_clickType;
    int32_t m_minimumCount;
    std::vector<int32_t> m_keys;
};

// A key-down of one key with exactly the given modifiers.
class KeyPressInputEvent final : public InputEvent {
public:
    static constexpr int EVENT_TYPE = 1;

    KeyPressInputEvent(uint8_t keyCode, uint8_t modifiers) : m_keyCode(keyCode), m_modifiers(modifiers) {}
    explicit KeyPressInputEvent(Packet& packet);

    bool EventOccurred(const MouseEvent* click, const std::vector<KeyEvent>& keys, unsigned count,
                       const Keyboard& keyboard) const override;
    void Pack(Packet& packet) const override;
    int GetPackLength() const override { return 2; }
    int GetEventType() const override { return EVENT_TYPE; }

    uint8_t GetKeyCode() const { return m_keyCode; }
    uint8_t GetModifiers() const { return m_modifiers; }

private:
    uint8_t m_keyCode;
    uint8_t m_modifiers;
};

// Every listed key held down; an empty list always holds.
class KeyHeldInputEvent final : public InputEvent {
public:
    static constexpr int EVENT_TYPE = 2;

    explicit KeyHeldInputEvent(std::vector<int32_t> keys) : m_keys(std::move(keys)) {}
    explicit KeyHeldInputEvent(Packet& packet);

    bool EventOccurred(const MouseEvent* click, const std::vector<KeyEvent>& keys, unsigned count,
                       const Keyboard& keyboard) const override;
    void Pack(Packet& packet) const override;
    int GetPackLength() const override { return static_cast<int>(m_keys.size()) + 1; }
    int GetEventType() const override { return EVENT_TYPE; }

    const std::vector<int32_t>& GetKeys() const { return m_keys; }

private:
    std::vector<int32_t> m_keys;
};

class InputEventFactory {
public:
    // Reads a type byte and the binding after it. Null for an unknown type
    // (only the type byte is consumed) or when the packet runs short (the
    // packet then reports the failure).
    static std::unique_ptr<InputEvent> NewInputEventUnpacked(Packet& packet);
    // The type byte, then the binding's packed form: 1 + GetPackLength() bytes.
    static void PackInputEvent(const InputEvent& event, Packet& packet);
};

}  // namespace tvk::game
