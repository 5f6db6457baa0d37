#pragma once
// Carries input events from the thread that feeds the input system to the
// logic thread: recording (any thread, under a lock, no allocation) fills one
// of two fixed queues; Dispatch, once per logic tick, swaps them and hands the
// recorded events to the dispatch handlers in ascending slot order, stopping
// at the first handler that consumes an event.
#include <cstdint>
#include <mutex>
#include <utility>

#include "quellmark/clientlib/input/input_handler.h"
#include "tvl/fixed_vector.h"

namespace tvk::quellmark::input {

// One recorded event, copied by value. Which of a..d an event carries depends
// on its type; the others are 0 and mean nothing.
struct InputEvent {
    InputEvent() : m_type(-1) {}
    InputEvent(int32_t type, int32_t a, int32_t b, int32_t c, int32_t d, uint64_t time)
        : m_type(type), m_a(a), m_b(b), m_c(c), m_d(d), m_time(time) {}

    int32_t m_type;
    int32_t m_a;
    int32_t m_b;
    int32_t m_c;
    int32_t m_d;
    uint64_t m_time;
};
static_assert(sizeof(InputEvent) == 32, "input events are copied as 32-byte records");

enum InputEventType : int32_t {
    INPUT_EVENT_UNSET = -1,
    INPUT_EVENT_MOUSE_MOVE = 0,
    INPUT_EVENT_POINTER_CANCEL = 1,
    INPUT_EVENT_WHEEL_SCROLL = 2,
    INPUT_EVENT_POINTER_PRESS = 3,
    INPUT_EVENT_POINTER_RELEASE = 4,
    INPUT_EVENT_POINTER_DRAG = 5,
    INPUT_EVENT_KEY_PRESSED = 6,
    INPUT_EVENT_KEY_RELEASED = 7,
    INPUT_EVENT_KEY_TYPED = 8,
    INPUT_EVENT_FOCUS_CHANGE = 9,
    INPUT_EVENT_LOW_LEVEL_MOUSE_DOWN = 10,
    INPUT_EVENT_TEXT_COMMAND = 11,
};

class InputEventQueue : public InputHandler {
public:
    static constexpr uint32_t QUEUE_SIZE = 100;

    InputEventQueue() = default;
    InputEventQueue(const InputEventQueue&) = delete;
    InputEventQueue& operator=(const InputEventQueue&) = delete;

    // A slot may hold one handler; registering a taken slot is a programming
    // error (the new handler replaces the old one).
    void RegisterDispatchHandler(InputHandler* handler, uint8_t slot);
    bool UnregisterDispatchHandler(uint8_t slot);

    // Logic thread: hands every event recorded since the last call to the
    // handlers; true when there was at least one.
    bool Dispatch();

    // Recording: each stores one event and answers true.
    bool KeyPressed(int key, uint64_t time) override;
    bool KeyRepeat(int key, uint64_t time) override;
    bool KeyReleased(int key, uint64_t time) override;
    bool KeyTyped(char16_t character, uint64_t time) override;
    bool PointerPress(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerRelease(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerDrag(int pointer, int x, int y, uint64_t time) override;
    bool MouseMove(int x, int y, uint64_t time) override;
    bool PointerCancel(int x, int y, uint64_t time) override;
    bool WheelScroll(int rotation, uint64_t time) override;
    bool KeyboardInputFocusChange(int focus, uint64_t time) override;
    bool TextCommandReceived(int command, uint64_t time) override;
    void ResetState() override {}
    // Keeps only the third and fourth values.
    bool OnLowLevelMouseDown(int a, int b, int c, int d) override;

private:
    // A full queue keeps its first 99 events and lets each further one
    // replace the last.
    void AddEventToQueue(const InputEvent& event);
    void SwapQueues();
    static bool DispatchEvent(InputHandler& handler, const InputEvent& event);

    fixed_vector<std::pair<uint8_t, InputHandler*>, 3> m_dispatchHandlers;  // sorted by slot
    InputEvent m_queues[2][QUEUE_SIZE];
    uint32_t m_counts[2] = {0, 0};
    std::mutex m_mutex;
    int32_t m_writeIndex = 0;
    int32_t m_readIndex = 1;
};

}  // namespace tvk::quellmark::input
