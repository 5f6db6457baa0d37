#include "game/shared/input/input_event.h"

#include "core/assert.h"

namespace tvk::game {

namespace {

// A count byte then one byte per key.
std::vector<int32_t> ReadKeyList(Packet& packet) {
    const uint8_t count = packet.g1();
    std::vector<int32_t> keys;
    keys.reserve(count);
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        keys.push_back(packet.g1());
    }
    return keys;
}

void WriteKeyList(const std::vector<int32_t>& keys, Packet& packet) {
    // Bindings come from configuration data, where a list holds at most 255.
    TVK_ASSERT(keys.size() <= 255);
    const size_t count = keys.size() <= 255 ? keys.size() : 255;
    packet.p1(count);
    for (size_t i = 0; i < count; ++i) {
        packet.p1(keys[i]);
    }
}

bool AllKeysDown(const std::vector<int32_t>& keys, const Keyboard& keyboard) {
    for (int32_t key : keys) {
        if (!keyboard.IsKeyDown(key)) {
            return false;
        }
    }
    return true;
}

}  // namespace

MouseInputEvent::MouseInputEvent(int32_t clickType, int32_t minimumCount, std::vector<int32_t> keys)
    : m_clickType(clickType), m_minimumCount(minimumCount), m_keys(std::move(keys)) {}

MouseInputEvent::MouseInputEvent(Packet& packet)
    : m_clickType(packet.g1s()), m_minimumCount(packet.g1()), m_keys(ReadKeyList(packet)) {}

bool MouseInputEvent::EventOccurred(const MouseEvent* click, const std::vector<KeyEvent>&, unsigned,
                                    const Keyboard& keyboard) const {
    if (click == nullptr) {
        return m_clickType == -1;
    }
    int32_t type = click->type;
    if (keyboard.IsMetaDown()) {
        // A Command-click acts as a right click.
        if (type == 0) {
            type = 2;
        } else if (type == 3) {
            type = 5;
        }
    }
    return type == m_clickType && click->count >= m_minimumCount && AllKeysDown(m_keys, keyboard);
}

void MouseInputEvent::Pack(Packet& packet) const {
    packet.p1(m_clickType);
    packet.p1(m_minimumCount);
    WriteKeyList(m_keys, packet);
}

KeyPressInputEvent::KeyPressInputEvent(Packet& packet) : m_keyCode(packet.g1()), m_modifiers(packet.g1()) {}

bool KeyPressInputEvent::EventOccurred(const MouseEvent*, const std::vector<KeyEvent>& keys, unsigned count,
                                       const Keyboard&) const {
    const size_t n = count < keys.size() ? count : keys.size();
    for (size_t i = 0; i < n; ++i) {
        if (keys[i].keyCode == m_keyCode && keys[i].modifiers == m_modifiers) {
            return true;
        }
    }
    return false;
}

void KeyPressInputEvent::Pack(Packet& packet) const {
    packet.p1(m_keyCode);
    packet.p1(m_modifiers);
}

KeyHeldInputEvent::KeyHeldInputEvent(Packet& packet) : m_keys(ReadKeyList(packet)) {}

bool KeyHeldInputEvent::EventOccurred(const MouseEvent*, const std::vector<KeyEvent>&, unsigned,
                                      const Keyboard& keyboard) const {
    return AllKeysDown(m_keys, keyboard);
}

void KeyHeldInputEvent::Pack(Packet& packet) const { WriteKeyList(m_keys, packet); }

std::unique_ptr<InputEvent> InputEventFactory::NewInputEventUnpacked(Packet& packet) {
    const uint8_t type = packet.g1();
    if (!packet.Ok()) {
        return nullptr;
    }
    std::unique_ptr<InputEvent> event;
    switch (type) {
        case MouseInputEvent::EVENT_TYPE:
            event = std::make_unique<MouseInputEvent>(packet);
            break;
        case KeyPressInputEvent::EVENT_TYPE:
            event = std::make_unique<KeyPressInputEvent>(packet);
            break;
        case KeyHeldInputEvent::EVENT_TYPE:
            event = std::make_unique<KeyHeldInputEvent>(packet);
            break;
        default:
            return nullptr;
    }
    // A cut-off record must not pass for a binding.
    if (!packet.Ok()) {
        return nullptr;
    }
    return event;
}

void InputEventFactory::PackInputEvent(const InputEvent& event, Packet& packet) {
    packet.p1(event.GetEventType());
    event.Pack(packet);
}

}  // namespace tvk::game
