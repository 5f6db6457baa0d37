#pragma once
// The per-tick walk of the open interface: every component of every layer,
// depth first, is stamped, tested against the pointer and the clip
// rectangle, and its hooks queued (timer, leave and main queues, run in that
// order after the walk); key-bound options fire, change-driven hooks fire
// from the change rings and counters, raw mouse events are queued for
// web-content views and input fields; the game view's component hands the
// scripted overlays over entities their walk. After the walk come the
// component drag (a drop sends message 93) and the content drag with its
// flick. The walk never runs scripts itself, except the drag hooks and the
// op hook of a key-bound option, which run at once.
// Logic thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "quellclient/interfaces/classic_scrollbar.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

class Client;
namespace vd2lib {
class IfType;
}

// A press (kind 0) or hold (kind 1) inside a component with built-in mouse
// handling, relative to the component.
struct InterfaceMouseEvent {
    static constexpr int32_t PRESS = 0;
    static constexpr int32_t HELD = 1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_kind = PRESS;
    std::shared_ptr<vd2lib::IfType> m_component;
};

// The rectangle a component is clipped to: left and top inclusive, right and
// bottom exclusive.
struct InterfaceClip {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
    bool Inside(int32_t x, int32_t y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

class InterfaceLoop {
public:
    using Ptr = std::shared_ptr<vd2lib::IfType>;
    using Layer = std::vector<Ptr>;
    // Key-op scope kinds: every component, one interface group, one component.
    static constexpr int32_t KEY_SCOPE_ALL = 0, KEY_SCOPE_GROUP = 2, KEY_SCOPE_COMPONENT = 3;
    static constexpr int32_t NO_REPEAT = 2147483647;
    // Ticks the pointer rests on a tooltip component before it shows.
    static constexpr int32_t TOOLTIP_DELAY_TICKS = 25;
    static constexpr int32_t KEY_SHIFT = input::clientkey::SHIFT, KEY_CONTROL = input::clientkey::CONTROL;
    static constexpr int32_t KEY_ALT = input::clientkey::ALT, KEY_SYSTEM = input::clientkey::COMMAND;
    static constexpr int32_t MODIFIER_CONTROL = 1, MODIFIER_ALT = 2, MODIFIER_SHIFT = 4, MODIFIER_NONE_DOWN = 8;
    // Content types with per-tick logic of their own.
    static constexpr int32_t CONTENT_GAME_SCREEN = 1337, CONTENT_MINIMAP = 1338, CONTENT_WORLD_MAP = 1400;

    explicit InterfaceLoop(Client& client) : m_client(client), m_scrollbar(client) {}

    // The whole tick of the interfaces, in the game loop's order: the walk of
    // the top-level interface clipped to width x height, the three hook
    // queues, the raw mouse events, the component drag and the content drag.
    void Tick(int32_t width, int32_t height);

    void LoopInterface(int32_t group, const InterfaceClip& clip, int32_t x, int32_t y);
    void LoopLayer(const Layer& layer, int32_t parent, const InterfaceClip& clip, int32_t x, int32_t y);
    void PostLoopInterface() { m_flagHookPending = false; }
    void RunHookQueues();
    void LoopIf3Drag();
    void GlIf3DragContents();
    void ExecuteHardcodedMouseEvent(const InterfaceMouseEvent& event);
    // The interface logic of the scripted overlays over entities, at the
    // game view's offset: the ones the last frame drew, last drawn first,
    // then every other one, so each is walked once a tick.
    void GlEntityOverlays(const InterfaceClip& clip, int32_t x, int32_t y);

    // ---- What the walk asks of the client's interface operations ----
    bool Hide(const Ptr& component) const;
    // Takes the component up for dragging within its drag layer, (dx, dy)
    // the pointer inside it; refused while the minimenu is open, ignored
    // while something is dragged and for a component without drag layer.
    void DragTryPickup(const Ptr& component, int32_t dx, int32_t dy);
    // The server's drag layer (its drag depth of layers up), else the
    // script-set one; none for neither.
    Ptr GetDragLayer(const vd2lib::IfType& component) const;
    Ptr ServerDraggable(const vd2lib::IfType& component) const;
    void CancelDrag() { m_dragAccepted = false; }
    bool DraggingInterface() const { return m_dragComponent != nullptr; }
    // Starts dragging the layer's contents, unless a contents drag is on or
    // the minimenu is open.
    void TryStartDragContents(const Ptr& component);
    // The graphic's held-object overlay, fitted when its script takes it;
    // a declined one is destroyed and marked so it is not tried again.
    void CreateObjOverlay(const Ptr& component);
    void DoScrollbar(const Ptr& component, int32_t x, int32_t y, int32_t height, int32_t scrollHeight,
                     int32_t mouseX, int32_t mouseY);
    // Drops queued mouse hook requests, or with scrollOnly the wheel ones.
    void ClearHookQueueMouseEvents(bool scrollOnly);
    void ClearHardcodedMouseEvents() { m_mouseEvents.clear(); }
    void ResetDragScrollLayer();
    // Op 1 to 10 of the component (the client's interface ops).
    void IfButtonX(int32_t op, const Ptr& component, const std::string& opText, int32_t item);
    // The verb the component offers as a use target; empty when it offers none.
    std::string TargetVerb(const vd2lib::IfType& component) const;
    // The click the minimenu remembered at the press, performed at (x, y).
    void DoStashed(int32_t x, int32_t y);
    // A build position is pending and the menu is closed.
    bool NeedBuildMinimenu() const;

    // ---- State the tests and the game loop read ----
    const Ptr& GetHovered() const { return m_hovered; }
    const Ptr& GetTooltip() const { return m_tooltip; }
    // The tooltip component is drawn only while the two are equal.
    int32_t GetHoverDelayTicks() const { return m_hoverDelayTicks; }
    int32_t GetHoverDelayLimit() const { return m_hoverDelayLimit; }
    // A tooltip component whose delay has run out, as resting the pointer on
    // it makes one.
    void SetShownTooltipForTesting(Ptr component) {
        m_tooltip = std::move(component);
        m_hoverDelayTicks = m_hoverDelayLimit;
    }
    const Ptr& GetDragComponent() const { return m_dragComponent; }
    const Ptr& GetDragTarget() const { return m_dragTarget; }
    const Ptr& GetDragScrollLayer() const { return m_dragScrollLayer; }
    const Ptr& GetDragLayerComponent() const { return m_dragLayer; }
    // Whether this tick's walk passed the drag layer, and where it was.
    bool GetDragLayerFound() const { return m_dragLayerFound; }
    int32_t GetDragLayerX() const { return m_dragLayerX; }
    int32_t GetDragLayerY() const { return m_dragLayerY; }
    int32_t GetDragStartX() const { return m_dragStartX; }
    int32_t GetDragStartY() const { return m_dragStartY; }
    int32_t GetContentStartX() const { return m_contentStartX; }
    int32_t GetContentStartY() const { return m_contentStartY; }
    ClassicScrollbar& GetScrollbar() { return m_scrollbar; }
    bool IsDragAccepted() const { return m_dragAccepted; }
    int32_t GetDragTime() const { return m_dragTime; }
    int32_t GetFlickVelocityX() const { return m_flickX; }
    int32_t GetFlickVelocityY() const { return m_flickY; }
    void SetFlickVelocity(int32_t x, int32_t y) {
        m_flickX = x;
        m_flickY = y;
    }
    const std::vector<HookReq>& GetTimerQueue() const { return m_timerQueue; }
    const std::vector<HookReq>& GetLeaveQueue() const { return m_leaveQueue; }
    const std::vector<InterfaceMouseEvent>& GetMouseEvents() const { return m_mouseEvents; }
    void SetKeyOpScope(int32_t scope, int32_t target) {
        m_keyOpScope = scope;
        m_keyOpTarget = target;
    }
    // The one-shot flag that fires onFlagHook in the next walk.
    void SetFlagHookPending() { m_flagHookPending = true; }
    // Pending keyboard scrolling for the scroll-focus group (-1 none).
    void SetKeyboardScroll(int32_t group, int32_t vertical, int32_t secondary) {
        m_scrollFocusGroup = group;
        m_keyboardScroll = vertical;
        m_keyboardScrollSecondary = secondary;
    }

private:
    void WalkComponent(const Layer& layer, size_t index, int32_t parent, const InterfaceClip& clip, int32_t x,
                       int32_t y);
    void TooltipDelay(const Ptr& previousTooltip);
    void KeyOptions(const Ptr& component);
    void ScriptedHooks(const Ptr& component, const InterfaceClip& clipped, int32_t ax, int32_t ay, bool inside);
    void TransmitHooks(const Ptr& component);
    void QueueHook(std::vector<HookReq>& queue, const Ptr& component, const vd2lib::HookList& hook, bool mouse,
                   int32_t mouseX, int32_t mouseY);
    void DropMouseRequestsAndDrag();
    // The per-tick part of the special content types at (ax, ay): the game
    // screen builds the world entries, the minimap and the world map take
    // their clicks, other components offer their own entries.
    void ContentLogic(const Ptr& component, const InterfaceClip& clipped, int32_t ax, int32_t ay, bool inside);
    void RunNow(const Ptr& component, const vd2lib::HookList& hook, const Ptr& drop);
    void SendDrop();
    void SendCRMViewOp(const vd2lib::IfType& component);

    Client& m_client;
    ClassicScrollbar m_scrollbar;
    Ptr m_hovered;
    Ptr m_tooltip;
    Ptr m_previousHovered;
    Ptr m_dragComponent;
    Ptr m_dragLayer;
    Ptr m_dragTarget;
    Ptr m_dragScrollLayer;
    bool m_dragComponentFound = false;
    bool m_dragLayerFound = false;
    bool m_dragScrollFound = false;
    bool m_dragScrollMoved = false;
    int32_t m_dragComponentX = 0, m_dragComponentY = 0;
    int32_t m_dragLayerX = 0, m_dragLayerY = 0;
    int32_t m_dragStartX = 0, m_dragStartY = 0;
    int32_t m_dragTime = 0;
    bool m_dragAccepted = false;
    int32_t m_flickX = 0, m_flickY = 0;
    int32_t m_contentStartX = 0, m_contentStartY = 0;
    int32_t m_contentDeltaX = 0, m_contentDeltaY = 0;
    int32_t m_wheelRotation = 0;
    int32_t m_scrollFocusGroup = -1;
    int32_t m_keyboardScroll = 0;
    int32_t m_keyboardScrollSecondary = 0;
    int32_t m_keyOpScope = KEY_SCOPE_ALL;
    int32_t m_keyOpTarget = -1;
    bool m_flagHookPending = false;
    int32_t m_depth = 0;
    // The sub-interface groups this tick's walk has entered: a group the
    // server mounts in several places is walked once, so the walk stays
    // linear in the open components.
    std::unordered_set<int32_t> m_walkedGroups;
    int32_t m_hoverDelayTicks = 0;
    int32_t m_hoverDelayLimit = TOOLTIP_DELAY_TICKS;
    std::vector<HookReq> m_timerQueue;
    std::vector<HookReq> m_leaveQueue;
    std::vector<InterfaceMouseEvent> m_mouseEvents;
};

}  // namespace tvk::quellmark
