#pragma once
// The open interfaces of the newer toolkit by interface id, each built on
// first use from its group of component packets (one file a component)
// that the config provider holds; resolves the 32-bit combined ids
// (interface << 16 | component) of scripts and server messages into static
// components and their dynamic children. A group that is empty (not yet
// arrived) answers the null interface and is not cached, so it can come
// later. One thread, the one that owns the interfaces.
#include <cstdint>
#include <functional>
#include <vector>

#include "tvl/memory/shared_ptr.h"
#include "ui/components/component.h"
#include "ui/interfaces/interface.h"

namespace tvk {
class CaskResourceProvider;
}
namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

class ConfigProvider;

class InterfaceList {
public:
    using ComponentFactory = ui::Interface::Factory;

    InterfaceList(CaskResourceProvider& resourceProvider, ConfigProvider& configProvider, graphics::MW7Core& core,
                  ComponentFactory factory);

    const shared_ptr<ui::Interface>& GetInterface(int32_t id, bool flag);
    const shared_ptr<ui::Component>& GetStaticComponent(uint32_t combinedID);
    const shared_ptr<ui::Component>& GetDynamicComponent(uint32_t combinedID, uint32_t encodedDynamicID);
    const shared_ptr<ui::Component>& GetComponent(uint32_t combinedID, int32_t encodedDynamicID);
    // Unregisters the interface's components from the always-loaded sprites
    // and lets the interface go (other holders keep it).
    void CloseInterface(int32_t id);
    void Clear() { m_interfaces.clear(); }
    size_t GetSlotCount() const { return m_interfaces.size(); }

private:
    CaskResourceProvider& m_resourceProvider;
    ConfigProvider& m_configProvider;
    graphics::MW7Core& m_core;
    ComponentFactory m_factory;
    std::vector<shared_ptr<ui::Interface>> m_interfaces;
};

}  // namespace tvk::game
