#include "quellmark/clientlib/input/input_listener.h"

#include "core/assert.h"
#include "hal/time/system_timer.h"

namespace tvk::quellmark::input {

DefaultInputHandler InputListener::s_defaultHandler;

void InputListener::SetDispatchHandler(InputHandler* handler) {
    if (!TVK_VERIFY(handler != nullptr)) {
        return;
    }
    m_dispatchHandler = handler;
}

uint64_t InputListener::GetCurrentTimeMS() { return SystemTimer::GetTimeMS(); }

}  // namespace tvk::quellmark::input
