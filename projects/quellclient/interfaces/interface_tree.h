#pragma once
// The open interface tree: the top-level interface (-1 none), the
// sub-interfaces open on layer components (by the layer's combined id), the
// flags the server set on components (by ServerActive::Key), the component
// whose continue reply is awaited, the game view component of the last
// layout, the hook requests layout queued, and the redraw cycle the
// components were last drawn on. A descent through layers and
// sub-interfaces stops MAX_INTERFACE_DEPTH levels down, so a group shown
// inside itself or layers that name each other as parents end instead of
// recursing. The client's interface code works on it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "quellclient/client/sub_interface.h"

namespace tvk::quellmark {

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
    int32_t GetToplevelInterface() const { return m_toplevelInterface; }
    SubInterfaceMap& GetSubInterfaces() { return m_subInterfaces; }
    ServerActiveMap& GetServerActive() { return m_serverActive; }
    const std::shared_ptr<vd2lib::IfType>& GetPauseContinueComponent() const { return m_pauseContinueComponent; }
    void SetPauseContinueComponent(std::shared_ptr<vd2lib::IfType> component) {
        m_pauseContinueComponent = std::move(component);
    }
    int32_t GetDrawCycle() const { return m_drawCycle; }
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
    // When the chat-transmit hooks were last asked to run.
    int32_t GetChatTransmitCycle() const { return m_chatTransmitCycle; }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    int32_t m_toplevelInterface = -1;
    SubInterfaceMap m_subInterfaces;
    SubInterface m_closedSubInterface;
    ServerActiveMap m_serverActive;
    std::shared_ptr<vd2lib::IfType> m_pauseContinueComponent;
    std::shared_ptr<vd2lib::IfType> m_gameViewComponent;
    int32_t m_interfaceDepth = 0;
    std::vector<HookReq> m_hookQueue;
    bool m_debugLogging = false;
    int32_t m_drawCycle = 0;
    int32_t m_interfaceLoopCycle = 0;
    int32_t m_chatTransmitCycle = 0;
    // Made on first use by the client: the per-tick walk and the handler
    // that routes keys to the focused input field.
    std::shared_ptr<InterfaceLoop> m_loop;
    std::shared_ptr<InputFieldKeyboardHandler> m_keyboardHandler;
};

}  // namespace tvk::quellmark
