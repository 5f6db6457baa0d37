#pragma once
// The open interface tree: the top-level interface (-1 none), the
// sub-interfaces open on layer components (by the layer's combined id), the
// flags the server set on components (by ServerActive::Key), the component
// whose continue reply is awaited, the game view component of the last
// layout, the hook requests layout queued, and the redraw cycle the
// components were last drawn on. A descent through layers and
// sub-interfaces stops MAX_INTERFACE_DEPTH levels down, so a group shown
// inside itself or layers that name each other as parents end instead of
// recursing. It opens and closes sub-interfaces, runs the hooks over the
// tree and lays it out.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quellclient/client/sub_interface.h"

namespace tvk::quellmark {

class Client;
struct HookReq;
class InputFieldKeyboardHandler;
class InterfaceLoop;
namespace vd2lib {
class IfType;
}

class InterfaceTree {
public:
    static constexpr int32_t MAX_INTERFACE_DEPTH = 64;
    using SubInterfaceMap = std::unordered_map<int32_t, SubInterface>;
    using ServerActiveMap = std::unordered_map<uint64_t, int32_t>;
    using ComponentPtr = std::shared_ptr<vd2lib::IfType>;
    using ComponentList = std::vector<ComponentPtr>;

    // Out of line: the hook requests are complete only in the tree's code.
    explicit InterfaceTree(Client& client);
    ~InterfaceTree();
    InterfaceTree(const InterfaceTree&) = delete;
    InterfaceTree& operator=(const InterfaceTree&) = delete;

    // ---- Opening and closing ----
    // The top-level interface becomes group; it is laid out, its animations
    // reset, its load hooks run and a full redraw asked for.
    void SetToplevelInterface(int32_t group);
    // The components of a loaded interface group; empty for one not loaded.
    static const ComponentList& LoadedInterfaceGroup(int32_t group);
    // Redraws the pause-continue component, if any, and forgets it.
    void ClearPauseContinueComponent();
    // The resume-pause-button message (56) for a component and its sub-index.
    void PauseContinue(int32_t componentId, int32_t subIndex);
    SubInterface& OpenSubinterface(int32_t layer, int32_t group, int32_t type);
    void CloseSubinterface(int32_t layer, int32_t group, bool unload);
    // Tells the server (message 8), then closes the modal sub-interfaces
    // (types 0 and 3) with scripts kept from closing interfaces meanwhile.
    void CloseModal();
    // Every sub-interface closed and its group unloaded (a new login).
    void CloseAllSubinterfaces();
    // Drops the server flags of every component of the group, at every
    // sub-component.
    void PurgeServerActive(int32_t group);
    // The server flags of the component, or its own default events.
    int32_t GetActive(const vd2lib::IfType& component) const;

    // ---- Hooks, animation resets and redraw requests ----
    // False when the group is not available yet (nothing runs).
    bool RunHookImmediate(int32_t group, int32_t hookKind);
    // Runs the hooks of that kind (23 group event, 24 sub change, 26
    // rebuild) of every component of the list, descending into created
    // components and open sub-interfaces. A group shown in several places
    // (or inside itself) runs once a walk, and is laid out once a layout:
    // both stay linear in the open components whatever the server mounts
    // where.
    bool RunHookLayer(const ComponentList& list, int32_t hookKind);
    // Hook requests waiting for the tick's hook run (resize hooks that
    // layout queued); RunHookQueue runs them in order.
    std::vector<HookReq>& GetHookQueue() { return m_hookQueue; }
    void RunHookQueue();
    // Frame and frame time 0 on every component of an open group.
    void IfAnimReset(int32_t group);
    // Flags the component's redraw area when it was drawn in the last
    // redraw; null is ignored.
    void ComponentUpdated(const ComponentPtr& component);
    void ComponentUpdated(const vd2lib::IfType* component);
    // The layer components of open sub-interfaces in the older format.
    void LegacyUpdated();
    // How often the older-format sub-interfaces were marked for redraw.
    int32_t GetLegacyUpdates() const { return m_legacyUpdates; }

    // ---- Layout ----
    // The top-level interface in the interface size. With runResizeHooks a
    // component whose size changed (or any, with forceResizeHooks, at the
    // top of the call) queues its resize hook on the hook queue.
    void InterfaceCalculateSizeAndPosAll(bool runResizeHooks, bool forceResizeHooks);
    bool InterfaceCalculateSizeAndPosInterface(int32_t group, int32_t parentWidth, int32_t parentHeight,
                                               bool runResizeHooks, bool forceResizeHooks);
    void InterfaceCalculateSizeAndPosComponent(const ComponentPtr& component);
    void InterfaceCalculateSizeAndPosArray(const ComponentList& list, int32_t layerId, int32_t parentWidth,
                                           int32_t parentHeight, bool runResizeHooks, bool forceResizeHooks);
    void InterfaceCalculateSizeAndPosSubcomponents(const ComponentList& list, const ComponentPtr& layer,
                                                   bool runResizeHooks);
    void InterfaceCalculateSize(const ComponentPtr& component, int32_t parentWidth, int32_t parentHeight,
                                bool runResizeHooks, bool forceResizeHooks);
    static void InterfaceCalculatePosition(vd2lib::IfType& component, int32_t parentWidth, int32_t parentHeight);
    void InterfacePositionOverlay(const ComponentPtr& root, const vd2lib::IfType& host, bool runResizeHooks);
    // The component's parent: the root of its entity overlay, or its layer.
    std::shared_ptr<const vd2lib::IfType> GetInterfaceLayer(const vd2lib::IfType& component);
    // The component registered under the component's id: for a dynamic
    // child the layer that holds it, from the entity overlays for an overlay
    // component. Empty for none.
    ComponentPtr GetParentInterface(const ComponentPtr& component);

    // ---- The tree's state ----
    int32_t GetToplevelInterface() const { return m_toplevelInterface; }
    SubInterfaceMap& GetSubInterfaces() { return m_subInterfaces; }
    ServerActiveMap& GetServerActive() { return m_serverActive; }
    const std::shared_ptr<vd2lib::IfType>& GetPauseContinueComponent() const { return m_pauseContinueComponent; }
    void SetPauseContinueComponent(std::shared_ptr<vd2lib::IfType> component) {
        m_pauseContinueComponent = std::move(component);
    }
    int32_t GetDrawCycle() const { return m_drawCycle; }
    void SetDrawCycle(int32_t cycle) { m_drawCycle = cycle; }
    // The developer's debug logging of the interface code (off by default).
    bool GetDebugLogging() const { return m_debugLogging; }
    void SetDebugLogging(bool on) { m_debugLogging = on; }
    // The component of content type 1337 last laid out.
    const std::shared_ptr<vd2lib::IfType>& GetGameViewComponent() const { return m_gameViewComponent; }
    // The interfaces' clock: one a game tick while the client is not frozen.
    // The transmit stamps hooks watch are taken from it.
    int32_t GetInterfaceLoopCycle() const { return m_interfaceLoopCycle; }
    void SetInterfaceLoopCycleForTesting(int32_t cycle) { m_interfaceLoopCycle = cycle; }
    // Once a running tick, after the walk: what happens from here on is
    // newer than what the walk's components have seen.
    void AdvanceInterfaceLoopCycle() { ++m_interfaceLoopCycle; }
    // The interface layers run the chat-transmit hooks on their next pass.
    void TriggerOnChatTransmitHook() { m_chatTransmitCycle = m_interfaceLoopCycle; }
    // When the chat-transmit hooks were last asked to run.
    int32_t GetChatTransmitCycle() const { return m_chatTransmitCycle; }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    Client& m_client;
    int32_t m_toplevelInterface = -1;
    SubInterfaceMap m_subInterfaces;
    SubInterface m_closedSubInterface;
    ServerActiveMap m_serverActive;
    std::shared_ptr<vd2lib::IfType> m_pauseContinueComponent;
    std::shared_ptr<vd2lib::IfType> m_gameViewComponent;
    int32_t m_interfaceDepth = 0;
    // The sub-interface groups a walk under way (hooks or layout) has
    // entered, so that a group mounted in several places is entered once.
    struct GroupWalk {
        std::unordered_set<int32_t> m_groups;
        int32_t m_nesting = 0;
        bool Enter(int32_t group) { return m_groups.insert(group).second; }
        void Begin() { ++m_nesting; }
        void End() {
            if (--m_nesting == 0) m_groups.clear();
        }
    };
    GroupWalk m_hookWalk;
    GroupWalk m_layoutWalk;
    std::vector<HookReq> m_hookQueue;
    bool m_debugLogging = false;
    int32_t m_drawCycle = 0;
    int32_t m_interfaceLoopCycle = 0;
    int32_t m_chatTransmitCycle = 0;
    int32_t m_legacyUpdates = 0;
    // Made on first use by the client: the per-tick walk and the handler
    // that routes keys to the focused input field.
    std::shared_ptr<InterfaceLoop> m_loop;
    std::shared_ptr<InputFieldKeyboardHandler> m_keyboardHandler;
};

}  // namespace tvk::quellmark
