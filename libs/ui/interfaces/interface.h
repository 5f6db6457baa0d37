#pragma once
// One interface (a screen, panel or window) built from its definition, one
// packet per component in static-id order: each component is made by the
// host's factory, decoded, attached to the collection its layer names and
// linked to the component it refers to. The interface owns its components.
// A component whose packet is refused (cut short, bad layout values, an
// unknown type, a layer that is no collection of this interface) is left
// out and logged; the rest of the interface is built.
#include <cstdint>
#include <functional>
#include <vector>

#include "bytepacking/packet.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/shared_ptr.h"
#include "ui/components/component.h"
#include "ui/components/component_container.h"

namespace tvk::ui {

class Interface {
public:
    using Pool = MakeSharedPool<Interface, 128>;
    using Factory = std::function<shared_ptr<Component>(uint8_t type, uint16_t creationParameter)>;

    static const shared_ptr<Interface> NullInterfaceShared;

    Interface(int32_t interfaceID, bool flag, std::vector<Packet>& packets, const Factory& factory,
              Component::DecodeFunction decode);

    int32_t GetInterfaceID() const { return m_interfaceID; }
    bool GetCreationFlag() const { return m_creationFlag; }
    const shared_ptr<Component>& GetStaticComponent(uint32_t staticID) const;
    size_t GetStaticComponentCount() const { return m_staticComponents.size(); }
    const ComponentContainers& GetRootComponents() const { return m_rootComponents; }
    const ComponentContainers& GetRootRenderOrder() const { return m_rootRenderOrder; }

    bool GetChildHiddenUnsafe(const Component* component) const;
    void SetChildHiddenUnsafe(const Component* component, bool hidden);
    void GetChildCombinedIDs(std::vector<uint32_t>& out) const;

private:
    shared_ptr<Component> Build(uint32_t staticID, Packet& packet, const Factory& factory,
                                Component::DecodeFunction decode);

    int32_t m_interfaceID;
    ComponentContainers m_staticComponents;
    ComponentContainers m_rootComponents;
    ComponentContainers m_rootRenderOrder;
    bool m_creationFlag;
};

}  // namespace tvk::ui
