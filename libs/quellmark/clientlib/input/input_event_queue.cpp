#include "quellmark/clientlib/input/input_event_queue.h"

#include <algorithm>

#include "core/assert.h"
#include "logger/log_and_abort.h"
#include "logger/logger.h"

namespace tvk::quellmark::input {

namespace {

auto FindSlot(auto& handlers, uint8_t slot) {
    return std::find_if(handlers.begin(), handlers.end(), [slot](const auto& entry) { return entry.first == slot; });
}

}  // namespace

void InputEventQueue::RegisterDispatchHandler(InputHandler* newHandler, uint8_t slot) {
    auto handler = FindSlot(m_dispatchHandlers, slot);
    TVK_ASSERT_MSG(handler == m_dispatchHandlers.end(), "Dispatch handler already registered at slot %u",
                   static_cast<unsigned>(slot));
    if (handler != m_dispatchHandlers.end()) {
        handler->second = newHandler;
        return;
    }
    auto position = std::find_if(m_dispatchHandlers.begin(), m_dispatchHandlers.end(),
                                 [slot](const auto& entry) { return entry.first > slot; });
    m_dispatchHandlers.insert(position, std::make_pair(slot, newHandler));
}

bool InputEventQueue::UnregisterDispatchHandler(uint8_t slot) {
    auto it = FindSlot(m_dispatchHandlers, slot);
    if (it == m_dispatchHandlers.end()) {
        return false;
    }
    m_dispatchHandlers.erase(it);
    return true;
}

void InputEventQueue::AddEventToQueue(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t& count = m_counts[m_writeIndex];
    if (count >= QUEUE_SIZE) {
        m_queues[m_writeIndex][QUEUE_SIZE - 1] = event;
        return;
    }
    m_queues[m_writeIndex][count] = event;
    ++count;
}

void InputEventQueue::SwapQueues() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int32_t previousWrite = m_writeIndex;
    m_writeIndex = previousWrite == 0 ? 1 : 0;
    m_readIndex = previousWrite;
}

bool InputEventQueue::Dispatch() {
    SwapQueues();
    const uint32_t count = m_counts[m_readIndex];
    const InputEvent* events = m_queues[m_readIndex];
    for (uint32_t i = 0; i < count; ++i) {
        // Handlers register and unregister others (and themselves) from
        // inside their calls, which moves the table: each step looks up the
        // next slot afresh instead of holding an iterator.
        for (int next = 0; next <= UINT8_MAX;) {
            auto entry = std::find_if(m_dispatchHandlers.begin(), m_dispatchHandlers.end(),
                                      [next](const auto& e) { return e.first >= next; });
            if (entry == m_dispatchHandlers.end()) {
                break;
            }
            InputHandler* handler = entry->second;
            next = entry->first + 1;
            if (handler != nullptr && DispatchEvent(*handler, events[i])) {
                break;
            }
        }
    }
    m_counts[m_readIndex] = 0;
    return count != 0;
}

bool InputEventQueue::DispatchEvent(InputHandler& handler, const InputEvent& e) {
    switch (e.m_type) {
        case INPUT_EVENT_UNSET:
            LOG_DEBUG("Trying to dispatch UNSET input event!");
            return false;
        case INPUT_EVENT_MOUSE_MOVE:
            return handler.MouseMove(e.m_c, e.m_d, e.m_time);
        case INPUT_EVENT_POINTER_CANCEL:
            return handler.PointerCancel(e.m_c, e.m_d, e.m_time);
        case INPUT_EVENT_WHEEL_SCROLL:
            return handler.WheelScroll(e.m_a, e.m_time);
        case INPUT_EVENT_POINTER_PRESS:
            return handler.PointerPress(e.m_a, e.m_b, e.m_c, e.m_d, e.m_time);
        case INPUT_EVENT_POINTER_RELEASE:
            return handler.PointerRelease(e.m_a, e.m_b, e.m_c, e.m_d, e.m_time);
        case INPUT_EVENT_POINTER_DRAG:
            return handler.PointerDrag(e.m_a, e.m_c, e.m_d, e.m_time);
        case INPUT_EVENT_KEY_PRESSED:
            return handler.KeyPressed(e.m_a, e.m_time);
        case INPUT_EVENT_KEY_RELEASED:
            return handler.KeyReleased(e.m_a, e.m_time);
        case INPUT_EVENT_KEY_TYPED:
            return handler.KeyTyped(static_cast<char16_t>(e.m_a & 0xFFFF), e.m_time);
        case INPUT_EVENT_FOCUS_CHANGE:
            return handler.KeyboardInputFocusChange(e.m_a, e.m_time);
        case INPUT_EVENT_LOW_LEVEL_MOUSE_DOWN:
            return handler.OnLowLevelMouseDown(e.m_c, e.m_d, e.m_a, e.m_b);
        case INPUT_EVENT_TEXT_COMMAND:
            return handler.TextCommandReceived(e.m_a, e.m_time);
        default:
            LogAndAbort(__FILE__, __LINE__, "IllegalStateException: m_type %i", e.m_type);
    }
}

bool InputEventQueue::MouseMove(int x, int y, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_MOUSE_MOVE, 0, 0, x, y, time));
    return true;
}

bool InputEventQueue::PointerCancel(int x, int y, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_POINTER_CANCEL, 0, 0, x, y, time));
    return true;
}

bool InputEventQueue::WheelScroll(int rotation, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_WHEEL_SCROLL, rotation, 0, 0, 0, time));
    return true;
}

bool InputEventQueue::PointerPress(int pointer, int button, int x, int y, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_POINTER_PRESS, pointer, button, x, y, time));
    return true;
}

bool InputEventQueue::PointerRelease(int pointer, int button, int x, int y, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_POINTER_RELEASE, pointer, button, x, y, time));
    return true;
}

bool InputEventQueue::PointerDrag(int pointer, int x, int y, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_POINTER_DRAG, pointer, 0, x, y, time));
    return true;
}

bool InputEventQueue::KeyPressed(int key, uint64_t time) { return KeyRepeat(key, time); }

bool InputEventQueue::KeyRepeat(int key, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_KEY_PRESSED, key, 0, 0, 0, time));
    return true;
}

bool InputEventQueue::KeyReleased(int key, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_KEY_RELEASED, key, 0, 0, 0, time));
    return true;
}

bool InputEventQueue::KeyTyped(char16_t character, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_KEY_TYPED, character, 0, 0, 0, time));
    return true;
}

bool InputEventQueue::KeyboardInputFocusChange(int focus, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_FOCUS_CHANGE, focus, 0, 0, 0, time));
    return true;
}

bool InputEventQueue::TextCommandReceived(int command, uint64_t time) {
    AddEventToQueue(InputEvent(INPUT_EVENT_TEXT_COMMAND, command, 0, 0, 0, time));
    return true;
}

bool InputEventQueue::OnLowLevelMouseDown(int /*a*/, int /*b*/, int c, int d) {
    AddEventToQueue(InputEvent(INPUT_EVENT_LOW_LEVEL_MOUSE_DOWN, c, d, 0, 0, 0));
    return true;
}

}  // namespace tvk::quellmark::input
