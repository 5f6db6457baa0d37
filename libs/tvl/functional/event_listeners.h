#pragma once
// A thread-safe list of event listeners dispatched in registration order until
// one handles the event. The listeners are owned by whoever registered them.
// The whole dispatch holds the list's lock: a listener must not register or
// unregister on the same list from inside its call.
#include <algorithm>
#include <mutex>
#include <vector>

#include "logger/logger.h"

namespace tvk {

template <class Fn>
class EventListeners {
public:
    void Register(Fn* listener) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            LOG_WARN("Attempting to register the same event listener multiple times");
            return;
        }
        m_listeners.push_back(listener);
    }

    void Unregister(Fn* listener) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it != m_listeners.end()) {
            m_listeners.erase(it);
        }
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners.clear();
    }

    bool empty() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listeners.empty();
    }

    // invoker(Fn& listener) returns true when the listener handled the event;
    // returns whether any listener did.
    template <class Invoker>
    bool CallListeners(Invoker&& invoker) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Fn* listener : m_listeners) {
            if (listener != nullptr && invoker(*listener)) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Fn*> m_listeners;
    mutable std::mutex m_mutex;
};

}  // namespace tvk
