/*
 * Pairs a shared component with a hidden flag that belongs to the entry, so changing the flag here
 * leaves the component itself alone. The static predicates take the entry first and the value
 * second, the order std::lower_bound expects of its comparison.
 */
#pragma once
// A child entry of a collection or an interface: the component and whether
// it is hidden there.
#include <cstdint>
#include <vector>

#include "tvl/memory/shared_ptr.h"
#include "ui/components/component.h"

namespace tvk::ui {

class ComponentContainer {
public:
    ComponentContainer() = default;
    // The flag is initialised before the pointer is moved from, because m_hidden is declared
    // first. Swapping the two members would make this test read a moved-from pointer.
    explicit ComponentContainer(shared_ptr<Component> component)
        : m_hidden(component && component->IsInitiallyHidden()), m_component(std::move(component)) {}
    ComponentContainer(shared_ptr<Component> component, bool hidden)
        : m_hidden(hidden), m_component(std::move(component)) {}

    const shared_ptr<Component>& GetComponent() const { return m_component; }
    const shared_ptr<Component>& operator->() const { return m_component; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // A binary search with this needs a list sorted by dynamic identifier. The identifier
    // predicates dereference the component, so an entry without one must not reach them.
    static bool ContainerDynamicIdInOrder(const ComponentContainer& c, int32_t id) {
        return c.m_component->GetDynamicID() < id;
    }
    static bool ContainerDynamicIdEquals(const ComponentContainer& c, int32_t id) {
        return c.m_component->GetDynamicID() == id;
    }
    static bool ContainerStaticIdInOrder(const ComponentContainer& c, int32_t id) {
        return c.m_component->GetStaticID() < id;
    }
    // Compares addresses, not identifiers, so an entry with no component is allowed and matches a
    // null pointer.
    static bool ContainerEquals(const ComponentContainer& c, const shared_ptr<Component>& p) {
        return c.m_component.get() == p.get();
    }
    static bool ContainerPtrEquals(const ComponentContainer& c, const Component* p) { return c.m_component.get() == p; }

private:
    bool m_hidden = false;
    shared_ptr<Component> m_component;
};

using ComponentContainers = std::vector<ComponentContainer>;

struct ComponentUtils {
    static void SetHiddenInStaticList(int32_t staticID, ComponentContainers& list, bool hidden);
    static void SetHiddenInDynamicList(int32_t encodedID, ComponentContainers& list, bool hidden);
    // True (hidden) when the list is empty.
    static bool GetHiddenInDynamicList(int32_t encodedID, const ComponentContainers& list);
};

}  // namespace tvk::ui
