#pragma once
// The host's record of the current drag, as far as the toolkit reads it:
// the component whose drag it is (alive while the drag is initialised), its
// interface and layer, the component being moved and whether the pointer
// has moved it. Components ask it whether to draw themselves dimmed. The
// state flag's meaning is the host's; the toolkit only clears it.
#include <cstdint>

#include "tvl/memory/shared_ptr.h"

namespace tvk::ui {

class Component;
class Interface;

class DragState {
public:
    shared_ptr<Component> GetTarget() const { return m_target.lock(); }
    bool IsInitialised() const { return !m_component.expired(); }
    bool HasBeenDragged() const { return IsInitialised() && m_beenDragged; }
    bool IsDraggedComponent(const Component* c) const {
        return HasBeenDragged() && c != nullptr && m_target.lock().get() == c;
    }

    void SetComponent(const shared_ptr<Component>& component, const shared_ptr<Interface>& owner) {
        m_component = component;
        m_interface = owner;
        m_stateFlag = 0;
    }
    void SetComponent(std::nullptr_t, std::nullptr_t) { SetComponent(shared_ptr<Component>(), shared_ptr<Interface>()); }
    void SetLayer(std::nullptr_t) {
        m_layer.reset();
        m_stateFlag = 0;
    }
    void SetLayer(const shared_ptr<Component>& layer) {
        m_stateFlag = 0;
        m_layer = layer;
    }
    void SetTarget(const shared_ptr<Component>& target) { m_target = target; }
    void SetBeenDragged(bool dragged) { m_beenDragged = dragged; }
    void SetStateFlag(uint8_t flag) { m_stateFlag = flag; }
    uint8_t GetStateFlag() const { return m_stateFlag; }
    shared_ptr<Component> GetLayer() const { return m_layer.lock(); }
    shared_ptr<Interface> GetInterface() const { return m_interface.lock(); }
    void Clear() {
        SetComponent(nullptr, nullptr);
        SetLayer(nullptr);
        SetBeenDragged(false);
    }

private:
    weak_ptr<Component> m_component;
    weak_ptr<Interface> m_interface;
    weak_ptr<Component> m_layer;
    weak_ptr<Component> m_target;
    bool m_beenDragged = false;
    uint8_t m_stateFlag = 0;
};

}  // namespace tvk::ui
