#pragma once
// Base of the client's keyboard and mouse listeners: the handler their
// translated events go to. Until one is set they go to a handler that drops
// them.
#include <cstdint>

#include "quellmark/clientlib/input/input_handler.h"

namespace tvk::quellmark::input {

class InputListener {
public:
    static DefaultInputHandler s_defaultHandler;

    // A null handler is a programming error and is refused.
    void SetDispatchHandler(InputHandler* handler);
    InputHandler* GetDispatchHandler() const { return m_dispatchHandler; }

    // The system timer's milliseconds, the time stamp of every event.
    static uint64_t GetCurrentTimeMS();

protected:
    InputListener() = default;
    ~InputListener() = default;

    InputHandler* m_dispatchHandler = &s_defaultHandler;
};

}  // namespace tvk::quellmark::input
