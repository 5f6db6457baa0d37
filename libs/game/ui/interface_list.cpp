/*
 * Builds interfaces on demand and resolves component ids through them. GetComponent picks the
 * static or dynamic lookup, the dynamic one starts from the static one, and that one splits the
 * combined id and asks GetInterface, so a plain component lookup can build a whole interface. A
 * failed lookup returns a reference to a shared null pointer, which callers have to test.
 * References to cached interfaces point into the vector, so they must not be held across a call
 * that may grow or clear it.
 */
#include "game/ui/interface_list.h"

#include "game/marrow5/config/config_provider.h"
#include "game/ui/decode_game_component.h"
#include "graphics/marrow7/mw7_core.h"
#include "ui/components/component_collection_base.h"

namespace tvk::game {

// The providers and the core are held by reference and must outlive the list.
InterfaceList::InterfaceList(CaskResourceProvider& resourceProvider, ConfigProvider& configProvider,
                             graphics::MW7Core& core, ComponentFactory factory)
    : m_resourceProvider(resourceProvider),
      m_configProvider(configProvider),
      m_core(core),
      m_factory(std::move(factory)) {
    (void)m_resourceProvider;
}

const shared_ptr<ui::Interface>& InterfaceList::GetInterface(int32_t id, bool flag) {
    // Ids come from scripts and server messages: one past the archive's
    // groups names nothing, and must not grow the list.
    if (id < 0 || size_t(id) >= m_configProvider.GetInterfaces().size()) return ui::Interface::NullInterfaceShared;
    // The flag counts only when the interface is built. A component lookup passes false, so if it
    // comes first, a later call with true still gets that interface.
    if (size_t(id) < m_interfaces.size() && m_interfaces[size_t(id)]) return m_interfaces[size_t(id)];
    std::vector<Packet>& packets = m_configProvider.GetInterfacePacketGroup(id);
    if (packets.empty()) return ui::Interface::NullInterfaceShared;
    shared_ptr<ui::Interface> made = ui::Interface::Pool::MakeShared(id, flag, packets, m_factory, &DecodeGameComponent);
    if (!made) return ui::Interface::NullInterfaceShared;
    // The list grows only once an interface was made. Opening id 7 in an empty list makes eight
    // slots, seven of them empty, so GetSlotCount is not the number of open interfaces.
    if (size_t(id) >= m_interfaces.size()) m_interfaces.resize(size_t(id) + 1);
    m_interfaces[size_t(id)] = std::move(made);
    return m_interfaces[size_t(id)];
}

const shared_ptr<ui::Component>& InterfaceList::GetStaticComponent(uint32_t combinedID) {
    if (combinedID == 0xFFFFFFFFu) return ui::Component::NullComponentShared;
    // 0x00050003 is component 3 of interface 5. The unsigned shift leaves at most 65535, so the
    // cast cannot turn negative.
    const shared_ptr<ui::Interface>& loaded = GetInterface(int32_t(combinedID >> 16), false);
    const uint32_t index = combinedID & 0xFFFF;
    if (!loaded || index >= loaded->GetStaticComponentCount()) return ui::Component::NullComponentShared;
    return loaded->GetStaticComponent(index);
}

const shared_ptr<ui::Component>& InterfaceList::GetDynamicComponent(uint32_t combinedID, uint32_t encodedDynamicID) {
    const shared_ptr<ui::Component>& component = GetStaticComponent(combinedID);
    if (!component || !component->IsComponentCollection()) return ui::Component::NullComponentShared;
    // Ids past the encodable range name no child.
    if (encodedDynamicID >= ui::ComponentHelpers::MAX_ENCODED_ID) return ui::Component::NullComponentShared;
    // static_cast checks nothing at run time; the IsComponentCollection test above is what makes
    // it valid.
    return static_cast<const ui::ComponentCollectionBase*>(component.get())
        ->GetDynamicChild(int32_t(encodedDynamicID));
}

const shared_ptr<ui::Component>& InterfaceList::GetComponent(uint32_t combinedID, int32_t encodedDynamicID) {
    // Only -1 selects the static component. Another negative id becomes a very large unsigned one,
    // -2 for instance 4294967294, and meets the range check there.
    return encodedDynamicID == -1 ? GetStaticComponent(combinedID)
                                  : GetDynamicComponent(combinedID, uint32_t(encodedDynamicID));
}

void InterfaceList::CloseInterface(int32_t id) {
    if (id < 0 || size_t(id) >= m_interfaces.size() || !m_interfaces[size_t(id)]) return;
    std::vector<uint32_t> ids;
    // The ids are collected while the interface still exists, since only it can list them.
    m_interfaces[size_t(id)]->GetChildCombinedIDs(ids);
    graphics::SpriteAtlasManager& sprites = m_core.GetTextureManager().GetSpriteAtlasManager();
    for (uint32_t combined : ids) sprites.UnregisterSpriteIDAlwaysLoaded(combined);
    // The slot itself stays, so other ids keep their index and the next GetInterface builds this
    // one afresh.
    m_interfaces[size_t(id)].reset();
}

}  // namespace tvk::game
