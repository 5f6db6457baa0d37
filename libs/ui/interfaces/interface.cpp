/*
 * Turns a list of packets, one per component, into a tree of linked components, and answers for
 * their hidden state afterwards. The slot a component takes in m_staticComponents is its static
 * id, and an empty slot means there is no such component. Construction runs in passes: decode
 * everything, drop components whose layers form a loop, attach children to their collections, then
 * link references. The order matters because a layer or a link target may have a higher id than
 * the component naming it. Hidden flags live in the containers and not in the components, so
 * changing one means updating the lists that hold the component.
 */
#include "ui/interfaces/interface.h"

#include <algorithm>
#include <map>

#include "logger/logger.h"
#include "ui/components/component_collection_base.h"

namespace tvk::ui {

const shared_ptr<Interface> Interface::NullInterfaceShared;

// Reads the header here and leaves the rest of the packet to Initialise. A null result means
// refused and already logged, so the constructor just leaves the slot empty.
shared_ptr<Component> Interface::Build(uint32_t staticID, Packet& packet, const Factory& factory,
                                       Component::DecodeFunction decode) {
    packet.SetPos(0);
    const uint8_t versionByte = packet.g1();
    // 0xFF stands for version -1; other bytes are the version itself, so 0x03 gives 3.
    const int32_t version = versionByte == 0xFF ? -1 : int32_t(versionByte);
    uint8_t type = packet.g1();
    std::string debugName;
    // The top bit of the type byte says that a name follows. For example 0x85 reads a name and
    // then leaves type 5. The name sits before the creation parameter, so it has to be consumed
    // for the next read to line up.
    if (type & 0x80) {
        debugName = packet.gStringCP1252ToUTF8(false);
        type &= 0x7F;
    }
    const uint16_t creationParameter = packet.g2();
    // Checked before the factory runs, so that no component is made from the values of a cut-short
    // header.
    if (!packet.Ok()) {
        LOG_ERROR("Interface %d: component %u left out: %s", m_interfaceID, staticID, packet.ErrorText());
        return {};
    }
    shared_ptr<Component> component = factory(type, creationParameter);
    if (!component) {
        LOG_ERROR("Interface %d: component %u left out: no component of type %u", m_interfaceID, staticID, type);
        return {};
    }
    // Decoding goes on from where the header ended. debugName is a local, so the pointer given
    // here is valid only until Build returns.
    const bool decoded = component->Initialise(decode, m_interfaceID, int32_t(staticID), version, packet,
                                               debugName.c_str());
    // Both tests are needed: a decoder may report success although the packet has run out.
    if (!decoded || !packet.Ok()) {
        LOG_ERROR("Interface %d: component %u (type %u) left out: its definition was refused%s%s", m_interfaceID,
                  staticID, type, packet.Ok() ? "" : ": ", packet.ErrorText());
        return {};
    }
    return component;
}

Interface::Interface(int32_t interfaceID, bool flag, std::vector<Packet>& packets, const Factory& factory,
                     Component::DecodeFunction decode)
    : m_interfaceID(interfaceID), m_creationFlag(flag) {
    // Sized up front so that ids equal packet positions. Refused and empty packets keep their
    // slot, and GetStaticComponentCount counts them too.
    m_staticComponents.resize(packets.size());
    // Children are gathered in rising static id, so each collection later receives its own in that
    // order.
    std::map<int32_t, std::vector<shared_ptr<Component>>> pendingByLayer;
    std::vector<shared_ptr<Component>> toLink;
    for (size_t i = 0; i < packets.size(); ++i) {
        // An empty packet is an unused id, not an error, so nothing is logged.
        if (packets[i].GetSize() == 0) continue;
        shared_ptr<Component> component = Build(uint32_t(i), packets[i], factory, decode);
        if (!component) continue;
        // Layer -1 puts a component at the top level. The others wait, because their layer may not
        // be decoded yet.
        if (component->GetLayerID() == -1)
            m_rootComponents.emplace_back(component);
        else
            pendingByLayer[component->GetLayerID()].push_back(component);
        if (component->NeedsStaticComponentLinking()) toLink.push_back(component);
        // Later passes find this slot through GetStaticID(), so a component has to report the id
        // that was handed to Initialise.
        m_staticComponents[i] = ComponentContainer(component);
    }
    // A layer chain that leads back to a component would make it own itself.
    auto inLoop = [this](const shared_ptr<Component>& start) {
        int32_t layer = start->GetLayerID();
        // The step limit ends walks that enter a loop without the start in it. With 4 in layer 2,
        // 2 in 3 and 3 in 2, a walk from 4 never meets 4 again and would not end by itself.
        for (size_t steps = 0; layer != -1 && steps <= m_staticComponents.size(); ++steps) {
            // A negative layer other than -1 turns into a huge size_t and fails the range test. A
            // chain that breaks off is no loop; the attaching pass deals with the missing layer.
            if (size_t(layer) >= m_staticComponents.size() || !m_staticComponents[size_t(layer)].GetComponent())
                return false;
            const shared_ptr<Component>& up = m_staticComponents[size_t(layer)].GetComponent();
            if (up.get() == start.get()) return true;
            layer = up->GetLayerID();
        }
        return false;  // a loop further up: its members are refused themselves
    };
    // Ids are collected first and slots emptied afterwards. If 2 and 3 name each other and slot 2
    // were emptied at once, the walk from 3 would stop there and 3 would be kept.
    std::vector<int32_t> looped;
    for (auto& [layerID, children] : pendingByLayer)
        for (const shared_ptr<Component>& child : children)
            if (inLoop(child)) looped.push_back(child->GetStaticID());
    for (int32_t id : looped) {
        LOG_ERROR("Interface %d: component %d left out: its layers lead back to it", m_interfaceID, id);
        m_staticComponents[size_t(id)] = ComponentContainer();
    }
    for (auto& [layerID, children] : pendingByLayer) {
        // Drops the children the loop pass has refused; their slots are empty by now.
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [this](const shared_ptr<Component>& c) {
                                          return !m_staticComponents[size_t(c->GetStaticID())].GetComponent();
                                      }),
                       children.end());
        const shared_ptr<Component>& layer =
            size_t(layerID) < m_staticComponents.size() ? m_staticComponents[size_t(layerID)].GetComponent()
                                                        : Component::NullComponentShared;
        if (!layer || !layer->IsComponentCollection()) {
            for (const shared_ptr<Component>& child : children) {
                LOG_ERROR("Interface %d: component %d left out: its layer %d is no collection of this interface",
                          m_interfaceID, child->GetStaticID(), layerID);
                m_staticComponents[size_t(child->GetStaticID())] = ComponentContainer();
            }
            continue;
        }
        // The cast relies on the IsComponentCollection test above.
        auto* collection = static_cast<ComponentCollectionBase*>(layer.get());
        for (const shared_ptr<Component>& child : children) {
            collection->AddStaticChild(ComponentContainer(child));
            child->SetStaticParent(layer);
        }
    }
    for (const shared_ptr<Component>& component : toLink) {
        // toLink was filled before components were dropped, so some of its entries may have lost
        // their slot.
        if (!m_staticComponents[size_t(component->GetStaticID())].GetComponent()) continue;
        const int32_t target = component->GetLinkedStaticComponentID();
        const shared_ptr<Component>& linked =
            target >= 0 && size_t(target) < m_staticComponents.size() ? m_staticComponents[size_t(target)].GetComponent()
                                                                      : Component::NullComponentShared;
        // A failed link is only logged; the component itself stays in the interface.
        if (linked) {
            if (!component->LinkStaticComponent(linked))
                LOG_ERROR("Could not link component %u:%d (type=%d) to component %u:%d (type=%d)",
                          uint32_t(m_interfaceID), component->GetStaticID(), int32_t(component->GetType()),
                          uint32_t(m_interfaceID), target, int32_t(linked->GetType()));
        } else {
            LOG_ERROR("Attempting to link component %u:%d to missing component %u:%d", uint32_t(m_interfaceID),
                      component->GetStaticID(), uint32_t(m_interfaceID), target);
        }
    }
}

// An id past the end and an id whose slot is empty both give a null pointer, so callers need a
// single test. The reference points into the interface and must not outlive it.
const shared_ptr<Component>& Interface::GetStaticComponent(uint32_t staticID) const {
    return staticID < m_staticComponents.size() ? m_staticComponents[staticID].GetComponent()
                                                : Component::NullComponentShared;
}

// Answers true, meaning hidden, whenever the component is null or its place cannot be found.
// Dynamic id -1 marks a static component, whose flag is in its own slot; a dynamic one is looked
// up in the dynamic children of its collection.
bool Interface::GetChildHiddenUnsafe(const Component* component) const {
    TVK_ASSERT_MSG(component != nullptr, "component");
    if (component == nullptr) return true;
    if (component->GetDynamicID() == -1) {
        const size_t id = size_t(component->GetStaticID());
        return id < m_staticComponents.size() ? m_staticComponents[id].IsHidden() : true;
    }
    const shared_ptr<Component> parent = component->GetParent();
    if (parent && parent->IsComponentCollection())
        return ComponentUtils::GetHiddenInDynamicList(
            component->GetDynamicID(), static_cast<const ComponentCollectionBase*>(parent.get())->GetDynamicChildren());
    // Without a usable parent, the static id of a dynamic component is taken as that of the
    // collection holding it.
    const shared_ptr<Component>& holder = GetStaticComponent(uint32_t(component->GetStaticID()));
    TVK_ASSERT_MSG(holder && holder->IsComponentCollection(),
                   "parentComponent && parentComponent->IsComponentCollection()");
    if (!holder || !holder->IsComponentCollection()) return true;
    return ComponentUtils::GetHiddenInDynamicList(
        component->GetDynamicID(), static_cast<const ComponentCollectionBase*>(holder.get())->GetDynamicChildren());
}

// A static component is held both in its slot and in a parent's or root list, and each container
// has its own flag. All of them are set here so that they agree.
void Interface::SetChildHiddenUnsafe(const Component* component, bool hidden) {
    TVK_ASSERT_MSG(component != nullptr, "component");
    if (component == nullptr) return;
    const shared_ptr<Component> parent = component->GetParent();
    if (parent) {
        TVK_ASSERT_MSG(parent->IsComponentCollection(), "parent->IsComponentCollection()");
        if (parent->IsComponentCollection())
            static_cast<ComponentCollectionBase*>(parent.get())->SetChildHidden(*component, hidden);
    } else if (component->GetDynamicID() == -1) {
        ComponentUtils::SetHiddenInStaticList(component->GetStaticID(), m_rootComponents, hidden);
        ComponentUtils::SetHiddenInStaticList(component->GetStaticID(), m_rootRenderOrder, hidden);
    } else {
        TVK_ASSERT_ALWAYS("A dynamic component without a parent cannot be hidden");
        return;
    }
    // GetChildHiddenUnsafe reads this slot for static components, so it has to follow the change
    // made in the lists above.
    if (component->GetDynamicID() == -1) {
        const size_t id = size_t(component->GetStaticID());
        TVK_ASSERT_MSG(id < m_staticComponents.size(), "(size_t)staticID < m_staticComponents.size()");
        if (id >= m_staticComponents.size()) return;
        TVK_ASSERT_MSG(m_staticComponents[id].GetComponent().get() == component,
                       "componentContainer.GetComponent().get() == component");
        m_staticComponents[id].SetHidden(hidden);
    }
}

// Appends ids depth first, each component ahead of its descendants. The vector is not cleared, and
// the assertion expects that it holds none of these ids beforehand.
void Interface::GetChildCombinedIDs(std::vector<uint32_t>& out) const {
    for (const ComponentContainer& c : m_rootComponents) {
        const uint32_t id = uint32_t(c->GetCombinedID());
        TVK_ASSERT_MSG(std::find(out.begin(), out.end(), id) == out.end(), "id != combinedID");
        out.push_back(id);
        if (c->IsComponentCollection())
            static_cast<const ComponentCollectionBase*>(c.GetComponent().get())->GetChildCombinedIDs(out);
    }
}

}  // namespace tvk::ui
