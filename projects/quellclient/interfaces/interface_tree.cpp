// The open interface tree: the top level, sub-interfaces opened and closed
// on layer components with their hooks, the flags the server sets on
// components, the immediate hooks run over a tree, animation resets and the
// redraw requests of components.
#include "quellclient/interfaces/interface_tree.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "bytepacking/shuffled_packet.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "tvl/containers/get_keys_if.h"

namespace tvk::quellmark {

using vd2lib::IfType;
using vd2lib::ServerActive;

namespace {

// The sub-interface types a modal close removes.
constexpr int32_t MODAL_TYPE = 0;
constexpr int32_t MODAL_OVERLAY_TYPE = 3;

// A kind outside these three gives null, which RunHookLayer treats like an empty list: the walk
// still descends but runs nothing. The pointer leads into the component, so the caller has to keep
// the component alive while using it.
const vd2lib::HookList* HookOfKind(const IfType& component, int32_t kind) {
    switch (kind) {
        case IfType::HOOK_GROUP_EVENT:
            return &component.m_onGroupEvent;
        case IfType::HOOK_SUB_CHANGE:
            return &component.m_onSubChange;
        case IfType::HOOK_REBUILD:
            return &component.m_onRebuild;
        default:
            return nullptr;
    }
}

}  // namespace

InterfaceTree::InterfaceTree(Client& client) : m_client(client) {}

InterfaceTree::~InterfaceTree() = default;

// Never loads anything: an id out of range or a group not open yields one shared empty list, so
// callers can loop over the result without a check. RunHookImmediate, by contrast, asks for the
// group to be opened.
const IfType::Group& InterfaceTree::LoadedInterfaceGroup(int32_t group) {
    static const IfType::Group none;
    if (group < 0 || group >= IfType::GetGroupCount() || !IfType::IsOpen(group)) return none;
    return IfType::m_list[size_t(group)];
}

// The id is stored first because the layout that follows works on the current top level. Both
// layout flags are false, so no resize hooks are queued here.
void InterfaceTree::SetToplevelInterface(int32_t group) {
    m_toplevelInterface = group;
    InterfaceCalculateSizeAndPosAll(false, false);
    IfAnimReset(group);
    ScriptRunner::OnLoad(group);
    m_client.GetScreenAreas().RedrawAll();
}

// The redraw request comes before the reset, while the pointer still names the component.
void InterfaceTree::ClearPauseContinueComponent() {
    if (!m_pauseContinueComponent) return;
    ComponentUpdated(m_pauseContinueComponent);
    m_pauseContinueComponent.reset();
}

void InterfaceTree::PauseContinue(int32_t componentId, int32_t subIndex) {
    if (m_debugLogging)
        LOG_INFO("Sending pausecontinue prot - com:%i if:%u subid:%i", componentId,
                 static_cast<uint32_t>(componentId) >> 16, subIndex);
    // Without a game connection there is nobody to resume.
    ClientMessageSink* const sink = m_client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return;
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(shared::ClientProt::RESUME_PAUSEBUTTON, sink->GetOutgoingEncryption());
    // The order and widths are the message's layout: four bytes of component id, then two of
    // sub-index.
    ShuffledPacket2(message.p).p4(componentId);
    ShuffledPacket2(message.p).p2(subIndex);
    sink->SendClientMessage(std::move(message));
}

// A layer that already has an entry gets it overwritten; the earlier group is neither unloaded nor
// stripped of its server flags here. The entry is in place before layout and scripts run, so they
// find the new group mounted.
SubInterface& InterfaceTree::OpenSubinterface(int32_t layer, int32_t group, int32_t type) {
    SubInterface& entry = m_subInterfaces[layer];
    entry.m_interface = group;
    entry.m_type = type;
    entry.m_resyncMark = false;
    IfAnimReset(group);
    const IfType::Ptr layerComponent = IfType::Get(layer);
    ComponentUpdated(layerComponent);
    ClearPauseContinueComponent();
    // The upper 16 bits of a combined id are the group: layer 0x00050002 is component 2 of group
    // 5, so group 5's list is passed.
    if (layerComponent)
        InterfaceCalculateSizeAndPosSubcomponents(LoadedInterfaceGroup(layer >> 16), layerComponent, false);
    ScriptRunner::OnLoad(group);
    // Runs from the top level, not just the new group, so that components anywhere in the open
    // tree can react to the change.
    if (m_toplevelInterface != -1) RunHookImmediate(m_toplevelInterface, IfType::HOOK_SUB_CHANGE);
    // The hooks may have changed the map: the entry is looked up again, and
    // one they closed is not brought back (the caller gets a spare record).
    const auto found = m_subInterfaces.find(layer);
    if (found != m_subInterfaces.end()) return found->second;
    // There is a single spare record: the next open that ends this way overwrites it, and changes
    // made to it never reach the map.
    m_closedSubInterface = SubInterface{group, type, false};
    return m_closedSubInterface;
}

// The group is taken by value because callers pass it out of the very entry erased here. Erasing
// comes before the hook run, so that walk no longer descends into the closed group through this
// layer.
void InterfaceTree::CloseSubinterface(int32_t layer, int32_t group, bool unload) {
    m_subInterfaces.erase(layer);
    if (unload) IfType::CloseInterface(group);
    PurgeServerActive(group);
    ComponentUpdated(IfType::Get(layer));
    if (m_toplevelInterface != -1) RunHookImmediate(m_toplevelInterface, IfType::HOOK_SUB_CHANGE);
}

void InterfaceTree::CloseModal() {
    m_client.GetGameSession().Send(m_client.GetGameSession().MakeMessage(shared::ClientProt::CLOSE_MODAL));
    ScriptRunner::DisallowIfClose();
    // Only the layer ids are collected, since each close erases from the map and its sub-change
    // hooks may change it further. That is also why every id is looked up again before closing.
    const std::vector<int32_t> modal = helpers::GetKeysIf(m_subInterfaces, [](const SubInterface& sub) {
        return sub.m_type == MODAL_TYPE || sub.m_type == MODAL_OVERLAY_TYPE;
    });
    for (int32_t layer : modal) {
        const auto found = m_subInterfaces.find(layer);
        if (found != m_subInterfaces.end()) CloseSubinterface(layer, found->second.m_interface, true);
    }
    ClearPauseContinueComponent();
    // Pairs with DisallowIfClose above; a return added in between would leave scripts barred from
    // closing interfaces.
    ScriptRunner::AllowIfClose();
}

void InterfaceTree::CloseAllSubinterfaces() {
    std::vector<int32_t> layers;
    for (const auto& [layer, sub] : m_subInterfaces) layers.push_back(layer);
    for (int32_t layer : layers) {
        const auto found = m_subInterfaces.find(layer);
        if (found != m_subInterfaces.end()) CloseSubinterface(layer, found->second.m_interface, true);
    }
    // Drops entries that hooks added while the loop was closing the others.
    m_subInterfaces.clear();
}

void InterfaceTree::RunHookQueue() {
    // Hooks may queue more: those run in the next tick's run.
    std::vector<HookReq> queue;
    // Swapping also keeps the references in the loop valid, because new requests grow the member
    // and not this local vector.
    queue.swap(m_hookQueue);
    for (const HookReq& request : queue) {
        const IfType::Ptr& source = request.m_source;
        if (source && source->m_subId >= 0) {
            // A created component runs only while its layer still holds it.
            const std::shared_ptr<const IfType> parent = GetInterfaceLayer(*source);
            const size_t sub = size_t(source->m_subId);
            // With sub-id 3 and three children the slot is gone (3 <= 3); with four, slot 3 must
            // still hold this same object, not a replacement.
            if (!parent || parent->m_children.size() <= sub || parent->m_children[sub] != source) {
                if (m_debugLogging)
                    LOG_INFO("Skipping script execution for deleted component - com: %i subid: %i%s", source->m_id,
                             source->m_subId, source->m_isEntityOverlay ? " (Entity overlay)" : "");
                continue;
            }
        }
        ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    }
}

void InterfaceTree::PurgeServerActive(int32_t group) {
    // The keys are collected first: erasing while walking the map would
    // lose the walk's place. The group comes from the key's component id,
    // so component 0 at sub-component -1 goes with its own group.
    const int32_t wanted = group & 0xFFFF;
    std::vector<uint64_t> keys;
    for (const auto& [key, flags] : m_serverActive) {
        if (ServerActive::KeyGroup(key) == wanted) keys.push_back(key);
    }
    for (uint64_t key : keys) m_serverActive.erase(key);
}

// An entry set by the server wins even when its value is 0; the component's own events count only
// when there is no entry.
int32_t InterfaceTree::GetActive(const IfType& component) const {
    const auto found = m_serverActive.find(ServerActive::Key(component.m_id, component.m_subId));
    return found != m_serverActive.end() ? found->second : component.m_events;
}

bool InterfaceTree::RunHookImmediate(int32_t group, int32_t hookKind) {
    if (!IfType::OpenInterface(group)) return false;
    // A copy: a hook that closes the group leaves the walk its components.
    const IfType::Group list = IfType::m_list[size_t(group)];
    m_hookWalk.Begin();
    // Entering the starting group keeps it from being run again if it is also mounted somewhere
    // beneath itself.
    m_hookWalk.Enter(group);
    const bool ran = RunHookLayer(list, hookKind);
    m_hookWalk.End();
    return ran;
}

// Runs inner components first: a layer's children, then its mounted sub-interface, then its own
// hook. Reaching the depth limit also returns true, so the result does not show whether everything
// ran.
bool InterfaceTree::RunHookLayer(const std::vector<IfType::Ptr>& list, int32_t hookKind) {
    if (m_interfaceDepth >= InterfaceTree::MAX_INTERFACE_DEPTH) return true;
    ++m_interfaceDepth;
    m_hookWalk.Begin();
    for (const IfType::Ptr& entry : list) {
        if (!entry) continue;
        const IfType::Ptr component = entry;  // held while its hook runs
        if (component->m_type == IfType::LAYER) {
            // Copied because a hook may rebuild the layer's children during the loop.
            const std::vector<IfType::Ptr> children = component->m_children;
            RunHookLayer(children, hookKind);
            // Created components carry their layer's id, so without this test they would look up
            // the layer's mount as their own.
            if (component->m_subId == -1) {
                const auto mounted = m_subInterfaces.find(component->m_id);
                if (mounted != m_subInterfaces.end() && m_hookWalk.Enter(mounted->second.m_interface))
                    RunHookImmediate(mounted->second.m_interface, hookKind);
            }
        }
        const vd2lib::HookList* hook = HookOfKind(*component, hookKind);
        if (hook == nullptr || hook->size() == 0) continue;
        if (hookKind == IfType::HOOK_SUB_CHANGE && component->m_subId >= 0) {
            // A created component runs only while its layer still holds it.
            const IfType::Ptr parent = GetParentInterface(component);
            const size_t sub = size_t(component->m_subId);
            if (!parent || parent->m_children.size() <= sub || parent->m_children[sub] != component) {
                if (m_debugLogging)
                    LOG_INFO("Skipping script execution for deleted component - com:%i subid:%i", component->m_id,
                             component->m_subId);
                continue;
            }
        }
        HookReq request;
        request.m_source = component;
        // The arguments are copied, so the request does not depend on the component's hook list
        // while the script runs.
        request.m_args.assign(hook->begin(), hook->end());
        ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    }
    // Every path after the increment has to get here, or the depth would creep up to the limit and
    // later walks would run nothing.
    --m_interfaceDepth;
    m_hookWalk.End();
    return true;
}

void InterfaceTree::IfAnimReset(int32_t group) {
    if (m_debugLogging) LOG_INFO("Resetting anims for ifid:%d", group);
    for (const IfType::Ptr& component : LoadedInterfaceGroup(group)) {
        if (!component) continue;
        component->m_animFrame = 0;
        component->m_animFrameCycle = 0;
    }
}

void InterfaceTree::ComponentUpdated(const IfType::Ptr& component) {
    ComponentUpdated(component.get());
}

void InterfaceTree::ComponentUpdated(const IfType* component) {
    // The draw rectangle index dates from the component's last drawing, so it is used only if that
    // was in the current draw cycle.
    if (component == nullptr || component->m_drawCycle != m_drawCycle) return;
    const int32_t index = component->m_drawRectIndex;
    m_client.GetScreenAreas().RedrawArea(index);
}

void InterfaceTree::LegacyUpdated() {
    ++m_legacyUpdates;
    for (const auto& [layer, sub] : m_subInterfaces) {
        const IfType::Group& list = LoadedInterfaceGroup(sub.m_interface);
        const auto first = std::find_if(list.begin(), list.end(), [](const IfType::Ptr& c) { return c != nullptr; });
        // The first non-null component decides the format for the whole group; a group with none
        // is passed over.
        if (first == list.end() || (*first)->m_if3) continue;
        ComponentUpdated(IfType::Get(layer));
    }
}

}  // namespace tvk::quellmark
