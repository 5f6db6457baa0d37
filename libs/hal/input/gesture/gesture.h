#pragma once
// Touch-gesture recognisers. A recogniser watches the touches its manager
// hands it and raises an event to its listeners when its pattern completes.
#include <cstdint>
#include <functional>

#include "tvl/functional/event_listeners.h"

namespace tvk::input::gesture {

class GestureManager;

class GestureBase {
public:
    explicit GestureBase(const char* name) : m_name(name) {}
    virtual ~GestureBase() = default;

    virtual bool OnTouchDown(GestureManager* manager, uint64_t id, float x, float y) = 0;
    virtual bool OnTouchUp(GestureManager* manager, uint64_t id, float x, float y) = 0;
    virtual bool OnTouchMove(GestureManager* manager, uint64_t id, float x, float y) = 0;
    // Once per frame.
    virtual bool OnTouchUpdate() { return true; }

    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};

template <class Event>
class Gesture : public GestureBase {
public:
    using Listener = std::function<bool(const Event&)>;

    using GestureBase::GestureBase;

    void RegisterListener(Listener* listener) { m_listeners.Register(listener); }
    void UnregisterListener(Listener* listener) { m_listeners.Unregister(listener); }

protected:
    // Offers the event to the listeners in order until one takes it.
    bool Raise(const Event& event) {
        return m_listeners.CallListeners([&event](Listener& listener) { return listener(event); });
    }

private:
    EventListeners<Listener> m_listeners;
};

}  // namespace tvk::input::gesture
