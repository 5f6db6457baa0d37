#pragma once
// The base of every tweak widget: a name, the container it sits in and the
// handler that hears its events. A widget raises `Changed` when the user
// edits it and `Shown` when it is about to be displayed, so bound variables
// flow into the widget on show and out of it on change.
#include <functional>
#include <string>

#include "tvl/shared_ptr.h"

namespace tvk::tweak {

class Container;
class Control;

enum class Event : int { Shown = 1, Clicked = 2, Changed = 3 };

enum class ControlType : int { Control = 0, Button = 1, CheckBox = 2, Container = 3, Slider = 4 };

struct TweakEvent {
    Event m_event;
    Control* m_control;
};

using Handler = std::function<void(const TweakEvent&)>;

class Control {
public:
    Control(const char* name, ControlType type) : m_name(name != nullptr ? name : ""), m_type(type) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& GetName() const { return m_name; }
    ControlType GetType() const { return m_type; }
    Container* GetParent() const { return m_parent; }
    void SetParent(Container* parent) { m_parent = parent; }
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    bool HasHandler() const { return static_cast<bool>(m_handler); }

    // Tells the handler; widgets raise it after their value changed.
    void Raise(Event event) {
        if (m_handler) m_handler(TweakEvent{event, this});
    }
    // Before display: containers pass it to every child.
    virtual void OnShown() { Raise(Event::Shown); }

private:
    std::string m_name;
    ControlType m_type;
    Container* m_parent = nullptr;
    Handler m_handler;
};

}  // namespace tvk::tweak
