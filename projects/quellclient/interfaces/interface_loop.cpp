/*
 * Runs one tick of interface logic. Tick walks the top-level group down through layers, created
 * children, mounted groups and overlays, clipping each visited component to its parent and adding
 * up its position. The walk queues hooks in a timer, a leave and a main queue and hardcoded mouse
 * events in a list, which Tick works off after the walk. Later components lie on top and may
 * withdraw mouse requests queued by earlier ones. Drag state lives in members that the walk
 * refreshes, so the drag steps must follow it.
 */
#include "quellclient/interfaces/interface_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bytepacking/shuffled_packet.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/shared/server_active.h"

namespace tvk::quellmark {

using vd2lib::IfType;
using vd2lib::ServerActive;

namespace {

constexpr int32_t HAPTIC_DRAG = 4;
// The number-mode bit of an object graphic that asks for its held-object overlay.
constexpr int32_t OBJ_NUM_HELD_OVERLAY = 4;
// The values of a CRM view's "action" metadata that ExecuteHardcodedMouseEvent acts on. A missing
// or different value does nothing.
constexpr int32_t CRM_ACTION_OPEN = 0;
constexpr int32_t CRM_ACTION_SERVER_OP = 1;
// The option whose keys enter target mode.
constexpr int32_t TARGET_OPTION = IfType::ServerKeyData::OPTIONS - 1;

// A created component counts as present only while its parent's slot m_subId holds this very
// object, so one that was replaced is gone too. With a sub id of 3 and a parent of two children it
// is gone. A negative m_subId is never reported as gone.
bool IsDynamicChildGone(Client& client, const IfType& component) {
    if (component.m_subId < 0) return false;
    const std::shared_ptr<const IfType> parent = client.GetInterfaceTree().GetInterfaceLayer(component);
    const size_t sub = size_t(component.m_subId);
    return !parent || parent->m_children.size() <= sub || parent->m_children[sub].get() != &component;
}

}  // namespace

void InterfaceLoop::Tick(int32_t width, int32_t height) {
    // The old hover is set aside rather than lost, because the end of the tick compares the two
    // and redraws only on a change.
    m_previousHovered = std::move(m_hovered);
    m_hovered.reset();
    const Ptr previousTooltip = std::move(m_tooltip);
    m_tooltip.reset();
    m_dragTarget.reset();
    // Cleared before the walk, which sets them again on meeting the components. A flag still false
    // afterwards means that component was not reached this tick.
    m_dragComponentFound = m_dragLayerFound = m_dragScrollFound = false;
    ClientInputHandler& input = m_client.GetInputHandler();
    // While a component is dragged the minimenu is built where the pointer
    // is, so a drag that turns out to be a click has the click to perform.
    if (m_dragComponent) input.RequestMinimenuBuild();
    // Must come after the request above, which affects the build position tested here, and before
    // the walk, which adds the entries.
    if (NeedBuildMinimenu()) m_client.GetMinimenu().ResetMinimenu();
    // A left press anywhere takes the keyboard from the focused field; a
    // press on a field gives it back through the field's raw mouse event.
    if (input.GetClearFocus()) m_client.GetInputFieldKeyboardHandler().ClearFocusedComponent();
    // Read once, so the whole walk works with the same rotation.
    m_wheelRotation = m_client.GetInputState().GetWheelRotation();
    const int32_t top = m_client.GetInterfaceTree().GetToplevelInterface();
    if (top != -1) {
        // The top level counts as walked from the start, so a layer that mounts it again does not
        // walk it a second time.
        m_walkedGroups = {top};
        LoopInterface(top, {0, 0, width, height}, 0, 0);
        PostLoopInterface();
    }
    // Advanced only after the walk, so components visited in one walk carry the same stamp.
    if (!m_client.GetGameSession().IsFrozen()) m_client.GetInterfaceTree().AdvanceInterfaceLoopCycle();
    // Sorted once the walk has added its entries and before LoopIf3Drag may open the menu or
    // perform a click from it.
    m_client.GetMinimenu().Sort();
    RunHookQueues();
    // Moved to a local list first, so that an event added while these are handled waits for the
    // next tick and does not disturb the loop.
    std::vector<InterfaceMouseEvent> events;
    events.swap(m_mouseEvents);
    for (const InterfaceMouseEvent& event : events) ExecuteHardcodedMouseEvent(event);
    // Both drag steps use positions and found flags from the walk just made. The pointers are
    // tested here because the walk may have withdrawn a drag.
    if (m_dragComponent) LoopIf3Drag();
    if (m_dragScrollLayer) GlIf3DragContents();
    if (m_hovered != m_previousHovered) {
        m_client.ComponentUpdated(m_previousHovered);
        m_client.ComponentUpdated(m_hovered);
    }
    TooltipDelay(previousTooltip);
}

void InterfaceLoop::TooltipDelay(const Ptr& previousTooltip) {
    // A tooltip shows once the pointer has rested on it for the limit; one
    // that replaces a shown tooltip shows at once, and the count runs down
    // as slowly as it rose once the pointer leaves.
    if (m_tooltip != previousTooltip && m_hoverDelayTicks == m_hoverDelayLimit) {
        // A count at the limit means the old tooltip was showing, so both must be redrawn. The new
        // one may be null, in which case this is the redraw that takes the old one away.
        m_client.ComponentUpdated(previousTooltip);
        m_client.ComponentUpdated(m_tooltip);
    }
    // With a limit of 3, say, the tooltip is redrawn on the third tick. Two ticks off it bring the
    // count down to 1, and coming back then takes two more ticks.
    if (m_tooltip) {
        if (m_hoverDelayTicks < m_hoverDelayLimit && ++m_hoverDelayTicks == m_hoverDelayLimit)
            m_client.ComponentUpdated(m_tooltip);
    } else if (m_hoverDelayTicks > 0) {
        --m_hoverDelayTicks;
    }
}

void InterfaceLoop::RunHookQueues() {
    // Timer hooks first, then leave and release, then the rest in walk
    // order; what the runs queue waits for the next tick.
    std::vector<HookReq>& pending = m_client.GetInterfaceTree().GetHookQueue();
    // RunHookQueue works on the tree's own queue, so that queue is emptied here and then lent to
    // one batch at a time.
    std::vector<HookReq> main;
    main.swap(pending);
    std::vector<HookReq> later;
    for (std::vector<HookReq>* queue : {&m_timerQueue, &m_leaveQueue, &main}) {
        pending.swap(*queue);
        queue->clear();
        m_client.GetInterfaceTree().RunHookQueue();
        // Whatever is in the queue after a batch, be it left over or added by the hooks, is set
        // aside so it doesn't mix with the next batch.
        for (HookReq& request : pending) later.push_back(std::move(request));
        pending.clear();
    }
    pending.swap(later);
}

void InterfaceLoop::LoopInterface(int32_t group, const InterfaceClip& clip, int32_t x, int32_t y) {
    if (!IfType::OpenInterface(group) || group < 0 || size_t(group) >= IfType::m_list.size()) return;
    // A copy: a hook queued here may not run, but a component the walk
    // holds must outlive a group closed under it.
    const Layer layer = IfType::m_list[size_t(group)];
    LoopLayer(layer, -1, clip, x, y);
}

// The whole list is handed down at each level; WalkComponent drops entries whose m_layer is not
// parent, so a nested component is reached only by way of its own layer, with that layer's clip
// and offset.
void InterfaceLoop::LoopLayer(const Layer& layer, int32_t parent, const InterfaceClip& clip, int32_t x, int32_t y) {
    // Layers naming each other as parents, or a group shown inside itself,
    // end here instead of recursing without end.
    if (m_depth >= InterfaceTree::MAX_INTERFACE_DEPTH) return;
    ++m_depth;
    for (size_t i = 0; i < layer.size(); ++i) WalkComponent(layer, i, parent, clip, x, y);
    --m_depth;
}

bool InterfaceLoop::Hide(const Ptr& component) const { return component && component->m_hidden; }

// Visits one component and then what it contains. The early returns come first, then position and
// clip, then menu entries and hooks, and the children last, so a child's requests are queued after
// its layer's.
void InterfaceLoop::WalkComponent(const Layer& layer, size_t index, int32_t parent, const InterfaceClip& clip,
                                  int32_t x, int32_t y) {
    const Ptr component = layer[index];
    if (!component) return;
    IfType& c = *component;
    // Stamped before the tests that may end the visit, so GlEntityOverlays recognises an overlay
    // root as visited even if it is hidden.
    c.m_lastLoopCycle = m_client.GetInterfaceTree().GetInterfaceLoopCycle();
    if (c.m_layer != parent) return;
    // The hovered exception lets a hidden older layer be walked while it is the hover target. Tick
    // clears m_hovered, so this works only if the component that redirects to the layer came
    // earlier in the same walk.
    if (c.m_if3 ? Hide(component) : (c.m_type == IfType::LAYER && component != m_hovered && Hide(component))) return;
    const int32_t active = m_client.GetInterfaceTree().GetActive(c);
    // Inactive components are passed over, except the drag layer: its position must be recorded or
    // LoopIf3Drag would abort the drag.
    if (!c.IsActiveComponent() && active == 0 && component != m_dragLayer) return;

    if (c.m_type == IfType::CRMVIEW) {
        vd2lib::CRMViewHandler* view = c.GetCRMViewHandler();
        // When the service call reports a change and the response is a success, the children are
        // laid out again at once, so the walk below meets them at their new places.
        if (c.ServiceCRMView() && view != nullptr && view->HasSuccessfulResponse()) {
            m_client.ComponentUpdated(component);
            m_client.GetInterfaceTree().InterfaceCalculateSizeAndPosSubcomponents(c.m_children, component, false);
            if (c.m_onCrmUpdate.size() != 0) QueueHook(m_client.GetInterfaceTree().GetHookQueue(), component, c.m_onCrmUpdate, false, 0, 0);
        }
    } else if (c.m_type == IfType::INPUTFIELD) {
        if (c.ServiceInputField()) m_client.ComponentUpdated(component);
    }

    // x and y are the parent's corner with its scroll already taken off, so these are positions on
    // the canvas.
    const int32_t ax = x + c.m_renderX;
    const int32_t ay = y + c.m_renderY;
    int32_t bx1 = ax, by1 = ay, bx2 = ax + c.m_renderWidth, by2 = ay + c.m_renderHeight;
    if (c.m_type == IfType::LINE) {
        // The box spanned by the two ends, so negative sizes work.
        bx1 = std::min(ax, ax + c.m_renderWidth);
        by1 = std::min(ay, ay + c.m_renderHeight);
        // The added 1 keeps a flat line hittable: with a height of 0 the box is still one pixel
        // high. From x 50 with a width of -20 the box runs from 30 to 51.
        bx2 = std::max(ax, ax + c.m_renderWidth) + 1;
        by2 = std::max(ay, ay + c.m_renderHeight) + 1;
    }
    // The overlap with the parent's clip. It comes out empty when the component is scrolled or
    // placed outside its parent.
    const InterfaceClip clipped {std::max(bx1, clip.x1), std::max(by1, clip.y1), std::min(bx2, clip.x2),
                                 std::min(by2, clip.y2)};

    ClientInputHandler& input = m_client.GetInputHandler();
    // The position is recorded before the invisibility return below, so a dragged component
    // outside its parent's clip still counts as found.
    if (component == m_dragComponent) {
        m_dragComponentFound = true;
        m_dragComponentX = ax;
        m_dragComponentY = ay;
    }
    if (component == m_dragScrollLayer) {
        m_dragScrollFound = true;
        input.SetContentsDrag(true);
    }
    bool keysLive = false;
    // The upper 16 bits of m_id are the group: 0x00780005 is component 5 of group 120. Group scope
    // compares only that half, component scope the whole id.
    if (c.m_hasOpKeys) {
        keysLive = m_keyOpScope == KEY_SCOPE_ALL || (m_keyOpScope == KEY_SCOPE_GROUP && (c.m_id >> 16) == m_keyOpTarget) ||
                   (m_keyOpScope == KEY_SCOPE_COMPONENT && c.m_id == m_keyOpTarget);
    }
    // Live option keys keep an invisible component going, since keys do not depend on where the
    // pointer is.
    if (c.CanSkipLogicIfNotVisible() && clipped.Empty() && !keysLive) return;

    if (c.m_if3) {
        // Blocking goes by the position the minimenu is built for, not the current pointer. It
        // comes before this component's own logic, so it removes only what earlier components
        // added and the component's own entries survive.
        const ClientInputHandler::Position build = input.GetMinimenuBuildPosition();
        if (clipped.Inside(build.x, build.y)) {
            if (c.m_noClickThrough) {
                // What lies under the blocker gets neither the click nor
                // its menu entries.
                DropMouseRequestsAndDrag();
                if (NeedBuildMinimenu()) m_client.GetMinimenu().ResetMinimenu();
            } else if (c.m_noScrollThrough) {
                // Only wheel hooks and the contents drag are withdrawn; clicks and menu entries of
                // what lies under it stay.
                ClearHookQueueMouseEvents(true);
                ResetDragScrollLayer();
            }
        }
    }
    const ClientInputHandler::Position pointer = input.GetCurrentPosition(0);
    const bool inside = clipped.Inside(pointer.x, pointer.y);

    // ContentLogic must run before ScriptedHooks: a drag picked up there stashes the default
    // click, which needs the component's own menu entries to be in.
    ContentLogic(component, clipped, ax, ay, inside);
    if (keysLive) KeyOptions(component);
    if (c.m_if3) ScriptedHooks(component, clipped, ax, ay, inside);

    // Hover, tooltip and scrollbar for components that are not if3. An open menu or a dragged
    // component suspends them.
    if (!c.m_if3 && !m_dragComponent && !m_client.GetMinimenu().IsOpen()) {
        if (inside && (c.m_overColour != 0 || c.m_mouseOverRedirect != -1)) {
            const int32_t redirect = c.m_mouseOverRedirect;
            // The redirect is an index into this same list. Negative or out of range, it falls
            // back to the component itself.
            m_hovered = redirect >= 0 && size_t(redirect) < layer.size() ? layer[size_t(redirect)] : component;
        }
        if (inside && c.m_type == IfType::HOVER_TEXT) m_tooltip = component;
        if (c.m_scrollHeight > c.m_renderHeight) {
            if (inside && input.GetCurrentAction() == ClientInputHandler::ACTION_PRESSED) TryStartDragContents(component);
            // The bar stands right of the layer, outside its box: it looks
            // at the pointer itself.
            DoScrollbar(component, ax + c.m_renderWidth, ay, c.m_renderHeight, c.m_scrollHeight, pointer.x, pointer.y);
        }
    }

    if (c.m_type == IfType::LAYER) {
        // Taking off the scroll moves the contents the other way: in a layer at y 100 scrolled by
        // 30, a child with y 50 lands at 120.
        LoopLayer(layer, c.m_id, clipped, ax - c.m_scrollX, ay - c.m_scrollY);
        if (!c.m_children.empty()) {
            // Walked from a copy, so a change to m_children during the walk can't upset the loop.
            const Layer children = c.m_children;
            LoopLayer(children, c.m_id, clipped, ax - c.m_scrollX, ay - c.m_scrollY);
        }
        InterfaceTree::SubInterfaceMap& subs = m_client.GetInterfaceTree().GetSubInterfaces();
        // m_subInterfaces is keyed by component id, so an overlay layer is not looked up in it.
        const auto mounted = c.m_isEntityOverlay ? subs.end() : subs.find(c.m_id);
        if (mounted != subs.end()) {
            const SubInterface sub = mounted->second;
            // A group mounted with type 0 takes the pointer over the layer's whole visible area:
            // requests from what was walked before are withdrawn even where the group has no
            // component.
            if (sub.m_type == 0 && clipped.Inside(pointer.x, pointer.y) && !m_client.GetMinimenu().IsOpen()) {
                DropMouseRequestsAndDrag();
                if (NeedBuildMinimenu()) m_client.GetMinimenu().ResetMinimenu();
            }
            // insert reports false for a group already walked this tick. That keeps a group
            // mounted twice from queueing its hooks twice, and ends a group mounted inside itself.
            if (m_walkedGroups.insert(sub.m_interface).second) LoopInterface(sub.m_interface, clipped, ax, ay);
        }
    }
    // An object graphic that shows its held-object overlay gets it made
    // the first time the walk meets it.
    if (c.m_type == IfType::GRAPHIC && c.m_objId != -1 && (c.m_objNumMode & OBJ_NUM_HELD_OVERLAY) != 0 &&
        c.m_overlayId == -1)
        CreateObjOverlay(component);
    // Negative values mean no overlay: -1 for one not made yet, -2 for one whose trigger failed.
    if (c.m_overlayId >= 0) {
        if (EntityOverlays::Overlay* overlay = m_client.GetEntityOverlays().GetOverlay(c.m_overlayId)) {
            const Layer roots = *overlay;
            LoopLayer(roots, -1, clipped, ax - c.m_scrollX, ay - c.m_scrollY);
        }
    }
}

void InterfaceLoop::GlEntityOverlays(const InterfaceClip& clip, int32_t x, int32_t y) {
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    // The overlays the last frame drew, topmost (drawn last) first, so the
    // one on top takes the pointer's hooks before those under it.
    const std::vector<int64_t> drawn = m_client.GetSceneDraw().GetEntityOverlayDraw().GetDrawnOverlays();
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        EntityOverlays::Overlay* overlay = overlays.GetOverlay(int32_t(*it));
        if (overlay == nullptr || overlay->empty()) continue;
        const Layer roots = *overlay;
        LoopLayer(roots, -1, clip, x, y);
    }
    // Then those not drawn (their entity out of view, say): every overlay
    // gets its logic once a tick. By index (a root's id), looked up again
    // before each walk, since a walk may make or end overlays (a graphic's
    // held-object overlay).
    std::vector<int32_t> indices;
    overlays.ForEachOverlay([&indices](EntityOverlays::Overlay& overlay) {
        if (!overlay.empty() && overlay.front()) indices.push_back(overlay.front()->m_id);
    });
    // A root with the current cycle as its stamp has been walked in this tick, either above or
    // through the component that hosts it, and must not queue its hooks again.
    const int32_t stamp = m_client.GetInterfaceTree().GetInterfaceLoopCycle();
    for (const int32_t index : indices) {
        EntityOverlays::Overlay* overlay = overlays.GetOverlay(index);
        if (overlay == nullptr || overlay->empty() || !overlay->front() || overlay->front()->m_lastLoopCycle == stamp)
            continue;
        const Layer roots = *overlay;
        LoopLayer(roots, -1, clip, x, y);
    }
}

// A build position with x at -1 means no build was asked for. An open menu keeps the entries it
// was opened with.
bool InterfaceLoop::NeedBuildMinimenu() const {
    return m_client.GetInputHandler().GetMinimenuBuildPosition().x != -1 && !m_client.GetMinimenu().IsOpen();
}

// Adds the menu entries suited to the component's content. The game screen, the minimap and the
// world map do their own work and return, so they never reach the plain AddComponent at the end.
void InterfaceLoop::ContentLogic(const Ptr& component, const InterfaceClip& clipped, int32_t ax, int32_t ay,
                                 bool inside) {
    minimenu::Minimenu& menu = m_client.GetMinimenu();
    const int32_t content = component->m_contentType;
    if (content == CONTENT_GAME_SCREEN) {
        // The world entries come from what picking found under the pointer
        // in the last drawn frame, at the view's place on the canvas; while
        // the loading message hides the scene there is nothing to pick.
        if (m_client.GetSceneDraw().IsLoadingMessageShown()) {
            menu.SetRightClickBuild(false);
        } else if (NeedBuildMinimenu() && inside) {
            const ClientInputHandler::Position build = m_client.GetInputHandler().GetMinimenuBuildPosition();
            // Picking saw the pointer relative to the view's corner on the
            // canvas, which the interface zoom scales.
            const SceneDraw::Viewport& view = m_client.GetSceneDraw().GetViewport();
            const graphics::VYRPixToolkit* toolkit = m_client.GetPixToolkit();
            float zoom = toolkit != nullptr ? toolkit->GetScreen().GetClampedZoomValue() : 1.0f;
            // A zoom of zero or less is replaced by 1, which leaves the view's corner unscaled. At
            // a zoom of 1.5 a corner at 10 becomes 15.
            if (zoom <= 0.0f) zoom = 1.0f;
            menu.Build(build.x, build.y, int32_t(std::lround(float(view.x) * zoom)),
                       int32_t(std::lround(float(view.y) * zoom)));
            // A press on the view that is dragged turns the camera rather
            // than ending at rest.
            m_client.GetInputHandler().SetGameScreenDragAllowed(true);
        } else {
            menu.SetRightClickBuild(false);
        }
        // Overlays are walked with the game screen, inside its clip, whether or not a menu is
        // being built.
        GlEntityOverlays(clipped, ax - component->m_scrollX, ay - component->m_scrollY);
        return;
    }
    if (content == CONTENT_MINIMAP) {
        m_client.GetMinimap().GlMinimap(m_client, *component, ax, ay, inside);
        return;
    }
    if (content == CONTENT_WORLD_MAP) {
        worldmap::Worldmap* map = m_client.GetWorldmap();
        // Without a map the component does nothing and gets no plain menu entry either.
        if (map == nullptr) return;
        const ClientInputHandler::Position pointer = m_client.GetInputHandler().GetCurrentPosition(0);
        const IfType& c = *component;
        map->LogicLoop(pointer.x, pointer.y, inside, ax, ay, c.m_renderWidth, c.m_renderHeight);
        if (NeedBuildMinimenu() && inside)
            map->BuildMinimenu(ax, ay, c.m_renderWidth, c.m_renderHeight, pointer.x, pointer.y);
        return;
    }
    if (NeedBuildMinimenu() && inside) menu.AddComponent(component);
}

// Called when something on top takes the pointer: queued mouse hooks, hardcoded events and a
// contents drag of what was walked before are withdrawn together.
void InterfaceLoop::DropMouseRequestsAndDrag() {
    ClearHookQueueMouseEvents(false);
    ClearHardcodedMouseEvents();
    // The time stays 0 until LoopIf3Drag has first counted the pickup, so only a pickup made in
    // this walk is undone. A drag already under way goes on when it passes over a blocker.
    if (m_dragTime == 0) {
        m_dragComponent.reset();
        m_dragLayer.reset();
    }
    m_client.GetInputHandler().ResetDragAction();
    ResetDragScrollLayer();
}

// Needs m_serverKeyData to be set; WalkComponent calls this only for components with m_hasOpKeys.
// m_opKeyIgnoreHeld holds, for each option, the cycle before which held keys are ignored, and 0
// for an option that is not being held.
void InterfaceLoop::KeyOptions(const Ptr& component) {
    IfType& c = *component;
    const IfType::ServerKeyData& data = *c.m_serverKeyData;
    const ClientInputHandler& input = m_client.GetInputHandler();
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    auto down = [&](int32_t key) { return input.KeyHeld(key); };
    for (int32_t option = 0; option < IfType::ServerKeyData::OPTIONS; ++option) {
        const std::vector<uint8_t>& keys = data.m_keys[size_t(option)];
        const std::vector<uint8_t>& modifiers = data.m_modifiers[size_t(option)];
        int32_t& timer = c.m_opKeyIgnoreHeld[size_t(option)];
        bool activeOption = false;
        bool fire = false;
        for (size_t k = 0; k < keys.size() && !fire; ++k) {
            const int32_t key = keys[k];
            // The second test catches a key that went down and up again within one tick.
            if (!input.KeyHeld(key) && !input.KeyPressedThisTick(key)) continue;
            activeOption = true;
            // The option already counts as active here, so the timer is kept and the held key
            // simply waits for it to run out.
            if (timer > cycle) break;
            const int32_t flags = k < modifiers.size() ? modifiers[k] : 0;
            // Without flags the key fires whatever modifiers are down. A key with no matching
            // entry in the modifier list is treated the same way.
            if (flags == 0) {
                fire = true;
                break;
            }
            // This asks for no modifier at all, and a failure moves on to the option's next key.
            if ((flags & MODIFIER_NONE_DOWN) != 0 && (down(KEY_ALT) || down(KEY_CONTROL) || down(KEY_SHIFT))) continue;
            fire = ((flags & MODIFIER_ALT) == 0 || down(KEY_ALT)) && ((flags & MODIFIER_CONTROL) == 0 || down(KEY_CONTROL)) &&
                   ((flags & MODIFIER_SHIFT) == 0 || down(KEY_SHIFT));
        }
        if (fire) {
            if (option < TARGET_OPTION) {
                IfButtonX(option + 1, component, std::string(), c.m_objId);
            } else {
                minimenu::Minimenu& menu = m_client.GetMinimenu();
                // A target mode already running is ended before the new one is entered.
                menu.EndTargetMode();
                menu.EnterTargetMode(c.m_id, c.m_subId, uint32_t(ServerActive::TargetMask(m_client.GetInterfaceTree().GetActive(c))),
                                     c.m_objId);
                std::string verb = TargetVerb(c);
                if (verb.empty()) verb = "null";
                menu.SetTargetStrings(verb, c.m_opBase + "<col=ffffff>");
            }
            // The second rate is added only to the first wait. With rates 50 and 20, a press at
            // cycle 1000 fires again at 1070 if held, then at 1120 and on every 50. A first rate
            // of 0 stores NO_REPEAT instead.
            const int32_t first = data.m_firstRate[size_t(option)];
            if (first == 0)
                timer = NO_REPEAT;
            else
                timer = cycle + first + (timer == 0 ? data.m_secondRate[size_t(option)] : 0);
        }
        // Letting go of the keys clears the timer, so the next press fires at once and gets the
        // longer first wait again.
        if (!activeOption) timer = 0;
    }
}

// Handles drags, hardcoded events and drop targets first, then the component's script hooks.
// Click, hover and release depend on m_isPressed and m_isMouseOver, which carry over from tick to
// tick.
void InterfaceLoop::ScriptedHooks(const Ptr& component, const InterfaceClip& clipped, int32_t ax, int32_t ay,
                                  bool inside) {
    IfType& c = *component;
    ClientInputHandler& input = m_client.GetInputHandler();
    const ClientInputHandler::Position pointer = input.GetCurrentPosition(0);
    // A press this tick leaves its click position for the reports.
    bool pressed = inside && input.GetClickPosition().x != -1;
    // Any pointer that is down counts as held, and both flags need the pointer inside the clipped
    // box.
    bool held = inside && input.GetPointersDown() > 0;
    if (input.GetCurrentAction() == ClientInputHandler::ACTION_PRESSED && inside) {
        DragTryPickup(component, pointer.x - ax, pointer.y - ay);
        if (c.m_scrollHeight > c.m_renderHeight || c.m_scrollWidth > c.m_renderWidth) TryStartDragContents(component);
    }
    if (c.HasHardcodedMouseInputBehaviour() && inside) {
        // Positions are relative to the component's corner. A press that is also held adds two
        // events, the press first, and Tick handles them after the hooks have run.
        if (pressed) m_mouseEvents.push_back({pointer.x - ax, pointer.y - ay, InterfaceMouseEvent::PRESS, component});
        if (held) m_mouseEvents.push_back({pointer.x - ax, pointer.y - ay, InterfaceMouseEvent::HELD, component});
    }
    if (c.m_contentType == CONTENT_WORLD_MAP) {
        if (worldmap::Worldmap* map = m_client.GetWorldmap()) map->HandleMouse(pointer.x, pointer.y, held, pressed);
    }
    // Later components overwrite the target, so the last one walked under the pointer receives the
    // drop. Tick clears it first, so leaving all targets leaves none.
    if (m_dragComponent && m_dragComponent != component && inside &&
        ServerActive::IsDragTarget(m_client.GetInterfaceTree().GetActive(c)))
        m_dragTarget = component;
    if (component == m_dragLayer) {
        m_dragLayerFound = true;
        m_dragLayerX = ax;
        m_dragLayerY = ay;
    }
    (void)clipped;
    // The steps above work without any hook, so a component with no scripts can still be dragged,
    // scrolled or dropped on.
    if (!c.m_hasHooks) return;

    bool scrolling = inside && c.m_onScrollWheel.size() != 0 && m_wheelRotation != 0;
    bool in = inside;
    // Clearing these flags does more than stop new hooks: a component that was pressed or hovered
    // now goes through its release and leave branches below, so a script sees the end of what it
    // saw begin.
    if (m_dragComponent || m_client.GetMinimenu().IsOpen()) pressed = held = in = false;
    std::vector<HookReq>& main = m_client.GetInterfaceTree().GetHookQueue();
    const int32_t mx = pointer.x - ax;
    const int32_t my = pointer.y - ay;
    // m_isPressed lets the click hook run once for each press. The repeat hook below also runs on
    // that first tick if the pointer is still down.
    if (pressed && !c.m_isPressed) {
        c.m_isPressed = true;
        QueueHook(main, component, c.m_onClick, true, mx, my);
    }
    if (held && c.m_isPressed) QueueHook(main, component, c.m_onClickRepeat, true, mx, my);
    // Moving off the component while holding clears held as well, so release means let go or left.
    // The leave queue makes it run before the main hooks of this tick.
    if (!held && c.m_isPressed) {
        c.m_isPressed = false;
        QueueHook(m_leaveQueue, component, c.m_onRelease, true, mx, my);
    }
    if (held) {
        QueueHook(main, component, c.m_onHold, true, mx, my);
        // A hold hook on a component with at most one op takes over the press, so the pickup flag
        // set for a drag is turned off again.
        if (c.m_onHold.size() != 0 && c.m_ops.size() <= 1) input.SetComponentPickup(false);
    }
    if (in && !c.m_isMouseOver) {
        c.m_isMouseOver = true;
        QueueHook(main, component, c.m_onMouseOver, true, mx, my);
    }
    if (in && c.m_isMouseOver) QueueHook(main, component, c.m_onMouseRepeat, true, mx, my);
    if (!in && c.m_isMouseOver) {
        c.m_isMouseOver = false;
        QueueHook(m_leaveQueue, component, c.m_onMouseLeave, true, mx, my);
    }

    // Keyboard scrolling replaces the wheel for the group with scroll focus and does not need the
    // pointer inside.
    int32_t rotation = m_wheelRotation;
    if ((c.m_id >> 16) == m_scrollFocusGroup) {
        if (m_keyboardScroll != 0) {
            rotation = m_keyboardScroll;
            scrolling = c.m_onScrollWheel.size() != 0;
        }
    }
    // m_dragScrollMoved was set by GlIf3DragContents after the previous walk, so the scroll hook
    // follows a contents drag one tick later, with a rotation of 0.
    const bool dragScrolled = component == m_dragScrollLayer && m_dragScrollMoved;
    if (scrolling || dragScrolled) {
        const int32_t r = scrolling ? rotation : 0;
        if (c.m_onScrollWheel.size() != 0) {
            HookReq request;
            request.m_source = component;
            request.m_args.assign(c.m_onScrollWheel.begin(), c.m_onScrollWheel.end());
            // The mark lets ClearHookQueueMouseEvents drop this request when a component on top
            // has m_noScrollThrough.
            request.m_scrollEvent = true;
            request.m_scrollRotation = r;
            request.m_mouseY = r;
            main.push_back(std::move(request));
        }
        if (m_client.GetInterfaceTree().GetDebugLogging())
            LOG_INFO("com:%i %i %i scrollrotation:%i", c.m_id >> 16, c.m_id & 0xFFFF, c.m_contentType, r);
    }
    // Queued on each visit that gets this far, so a hidden component's timer pauses with it.
    QueueHook(m_timerQueue, component, c.m_onTimer, false, 0, 0);
    TransmitHooks(component);

    // One request for each key event, so a script that handles one key at a time misses none typed
    // in the same tick.
    for (uint64_t i = 0; i < input.GetKeyEventCount() && c.m_onKey.size() != 0; ++i) {
        HookReq request;
        request.m_source = component;
        request.m_args.assign(c.m_onKey.begin(), c.m_onKey.end());
        request.m_keyCode = input.GetKeyEventCode(i);
        request.m_keyChar = input.GetKeyEventCharacter(i);
        main.push_back(std::move(request));
    }
    auto keyHooks = [&](const vd2lib::HookList& hook, const auto& keys) {
        if (hook.size() == 0) return;
        for (const int32_t key : keys) {
            HookReq request;
            request.m_source = component;
            request.m_args.assign(hook.begin(), hook.end());
            request.m_keyCode = key;
            main.push_back(std::move(request));
        }
    };
    keyHooks(c.m_onKeyDown, input.GetPressedKeys());
    keyHooks(c.m_onKeyUp, input.GetReleasedKeys());
    if (m_flagHookPending) QueueHook(main, component, c.m_onClientEvent, false, 0, 0);
}

// Queues hooks for values that changed since this component was last visited. The stamps live in
// the component, so changes made while it was hidden are noticed when it is walked again.
void InterfaceLoop::TransmitHooks(const Ptr& component) {
    IfType& c = *component;
    std::vector<HookReq>& main = m_client.GetInterfaceTree().GetHookQueue();
    ServerValues& values = m_client.GetServerValues();
    struct Ring {
        const TransmitRing& ring;
        int32_t& stamp;
        const vd2lib::HookList& hook;
        const std::vector<int32_t>& ids;
    };
    const Ring rings[] = {
        {values.GetVarpChanges(), c.m_lastVarTransmit, c.m_onVarTransmit, c.m_varTransmitList},
        {values.GetInvChanges(), c.m_lastInvTransmit, c.m_onInvTransmit, c.m_invTransmitList},
        {values.GetStatChanges(), c.m_lastStatTransmit, c.m_onStatTransmit, c.m_statTransmitList},
    };
    for (const Ring& r : rings) {
        if (r.ring.count <= r.stamp) continue;
        // HookDue is given the ids the component listens to, so a change alone does not queue the
        // hook.
        if (r.hook.size() != 0 && r.ring.HookDue(r.stamp, r.ids)) QueueHook(main, component, r.hook, false, 0, 0);
        // Moved on even if no hook was queued, so changes already looked at are not tested again.
        r.stamp = r.ring.count;
    }
    const InterfaceTree& tree = m_client.GetInterfaceTree();
    SocialLists& social = m_client.GetSocialLists();
    StockMarket& market = m_client.GetStockMarket();
    const std::pair<int32_t, const vd2lib::HookList*> counters[] = {
        {tree.GetChatTransmitCycle(), &c.m_onCounter1418},
        {social.GetFriendListTransmitCycle(), &c.m_onCounter1420},
        {social.GetFriendChatTransmitCycle(), &c.m_onCounter1421},
        {values.GetMiscTransmit(), &c.m_onCounter1422},
        {market.GetSlotTransmit(), &c.m_onCounter1425},
        {market.GetOffersTransmit(), &c.m_onCounter1426},
        {social.GetClanTransmitCycle(), &c.m_onCounter1428},
        {social.GetClanChannelTransmitCycle(), &c.m_onCounter1429},
    };
    // The comparison is strict: a counter equal to the stored cycle counts as seen. Several
    // counters passing it queue several hooks, in the order listed.
    for (const auto& [counter, hook] : counters)
        if (counter > c.m_lastTransmitCycle) QueueHook(main, component, *hook, false, 0, 0);
    // Tick advances the cycle after the walk, so a counter set from the new cycle is higher than
    // this value and is picked up at the next visit.
    c.m_lastTransmitCycle = tree.GetInterfaceLoopCycle();
}

// An empty hook queues nothing, which is why most callers don't test for one. The request holds a
// pointer to the component and its own list of arguments.
void InterfaceLoop::QueueHook(std::vector<HookReq>& queue, const Ptr& component, const vd2lib::HookList& hook,
                              bool mouse, int32_t mouseX, int32_t mouseY) {
    if (hook.size() == 0) return;
    HookReq request;
    request.m_source = component;
    request.m_args.assign(hook.begin(), hook.end());
    request.m_mouseEvent = mouse;
    request.m_mouseX = mouseX;
    request.m_mouseY = mouseY;
    queue.push_back(std::move(request));
}

void InterfaceLoop::ClearHookQueueMouseEvents(bool scrollOnly) {
    auto drop = [scrollOnly](const HookReq& r) { return scrollOnly ? r.m_scrollEvent : r.m_mouseEvent; };
    // The timer queue is left out because its hooks are queued as non-mouse ones.
    for (std::vector<HookReq>* queue : {&m_client.GetInterfaceTree().GetHookQueue(), &m_leaveQueue}) {
        queue->erase(std::remove_if(queue->begin(), queue->end(), drop), queue->end());
    }
}

// dx and dy are the pointer's place inside the component, kept so the drag can later hold it at
// the same point. The first component to qualify keeps the pickup, unless one on top withdraws it
// through DropMouseRequestsAndDrag.
void InterfaceLoop::DragTryPickup(const Ptr& component, int32_t dx, int32_t dy) {
    minimenu::Minimenu& menu = m_client.GetMinimenu();
    if (m_dragComponent || menu.IsOpen() || !component) return;
    const IfType& c = *component;
    Ptr layer = GetDragLayer(c);
    if (!layer) return;
    if (m_client.GetInterfaceTree().GetDebugLogging())
        LOG_INFO("setting dragcom - %p %i %i x:%i y:%i pickupx:%i pickupy:%i",
                 static_cast<void*>(c.m_dragParent.lock().get()), c.m_renderWidth, c.m_renderHeight, c.m_renderX,
                 c.m_renderY, dx, dy);
    m_client.GetInputHandler().SetComponentPickup(true);
    m_dragComponent = component;
    m_dragLayer = std::move(layer);
    m_dragStartX = dx;
    m_dragStartY = dy;
    // The zero also marks the pickup as new, which is what lets DropMouseRequestsAndDrag cancel it
    // in the same walk.
    m_dragTime = 0;
    m_dragAccepted = false;
    // The component's own entries are in by now: its default click is kept
    // so a press that never becomes a drag still performs it.
    if (menu.GetDefaultClickIndex() != -1) menu.StashEntry(menu.GetDefaultClickIndex());
}

// The depth in the active flags says how many parents up the drag layer is: 1 is the component's
// own layer, 2 the layer around that. Running out of parents gives null, as does depth 0 or an
// overlay component.
InterfaceLoop::Ptr InterfaceLoop::ServerDraggable(const IfType& component) const {
    if (component.m_isEntityOverlay) return nullptr;
    const int32_t depth = ServerActive::ServerDraggable(m_client.GetInterfaceTree().GetActive(component));
    if (depth == 0) return nullptr;
    // A root's parent is nobody: -1 is not looked up.
    auto parent = [](const IfType& c) { return c.m_layer == -1 ? Ptr() : IfType::Get(c.m_layer); };
    Ptr layer = parent(component);
    for (int32_t up = 1; up < depth && layer; ++up) layer = parent(*layer);
    return layer;
}

// The layer granted by the server's flags comes before m_dragParent. That one is a weak pointer,
// so a parent that has been destroyed gives null and no drag starts.
InterfaceLoop::Ptr InterfaceLoop::GetDragLayer(const IfType& component) const {
    Ptr layer = ServerDraggable(component);
    return layer ? layer : component.m_dragParent.lock();
}

void InterfaceLoop::TryStartDragContents(const Ptr& component) {
    // The first layer to ask keeps the drag. A layer is visited before its contents, so of two
    // nested scrolling layers the outer one gets it.
    if (m_dragScrollLayer || m_client.GetMinimenu().IsOpen() || !component) return;
    // Started while the walk visits the layer, so the tick's content drag
    // finds it; the input handler then waits for the pointer to leave the
    // dead zone before it calls the press a drag.
    m_dragScrollLayer = component;
    m_dragScrollFound = true;
    m_client.GetInputHandler().SetContentsDrag(true);
    // The offset at the press is the base from which GlIf3DragContents computes the new one.
    m_contentStartX = component->m_scrollX;
    m_contentStartY = component->m_scrollY;
    m_contentDeltaX = m_contentDeltaY = 0;
}

void InterfaceLoop::ResetDragScrollLayer() {
    m_dragScrollLayer.reset();
    m_client.GetInputHandler().SetContentsDrag(false);
}

void InterfaceLoop::DoScrollbar(const Ptr& component, int32_t x, int32_t y, int32_t height, int32_t scrollHeight,
                                int32_t mouseX, int32_t mouseY) {
    m_scrollbar.DoScrollbar(component, x, y, height, scrollHeight, mouseX, mouseY);
}

void InterfaceLoop::IfButtonX(int32_t op, const Ptr& component, const std::string& opText, int32_t item) {
    m_client.GetInterfaceButtons().IfButtonX(op, component, opText, item);
}

std::string InterfaceLoop::TargetVerb(const IfType& component) const {
    return m_client.GetInterfaceButtons().TargetVerb(component);
}

void InterfaceLoop::CreateObjOverlay(const Ptr& component) {
    if (!component) return;
    IfType& c = *component;
    EntityOverlays& overlays = m_client.GetEntityOverlays();
    const int32_t index = overlays.CreateOverlay();
    // Set before the trigger runs, so its script already finds the overlay's index on the
    // component.
    c.m_overlayId = index;
    if (!ScriptRunner::ExecuteHeldObjOverlayTrigger(component, ScriptRunner::DEFAULT_MAX_OPS)) {
        // Checked first because the script may have ended the overlay itself.
        if (overlays.OverlayExistsAtIndex(index)) overlays.DestroyOverlay(index);
        // Not -1, or the walk would make an overlay and run the failing trigger again on each
        // tick.
        c.m_overlayId = -2;
        return;
    }
    // Laid out at once, since the walk goes into the new overlay as soon as this returns.
    if (EntityOverlays::Overlay* overlay = overlays.GetOverlay(index); overlay != nullptr && !overlay->empty())
        m_client.GetInterfaceTree().InterfacePositionOverlay(overlay->front(), c, true);
    // Components can outlive the client (their groups are shared), so the
    // overlay is looked for in whichever client is there when it goes.
    c.SetOnDestroyCallback([index](const IfType&) {
        Client* client = Client::Instance();
        if (client != nullptr && client->GetEntityOverlays().OverlayExistsAtIndex(index))
            client->GetEntityOverlays().DestroyOverlay(index);
    });
}

void InterfaceLoop::DoStashed(int32_t x, int32_t y) {
    // The click kept at the press is the one the minimenu stashed; the
    // action dispatch performs it where the press was.
    minimenu::Minimenu& menu = m_client.GetMinimenu();
    if (const minimenu::MinimenuEntry* stashed = menu.GetStashed()) {
        // A copy, so the action may change the menu without pulling the entry away from under the
        // call.
        const minimenu::MinimenuEntry entry = *stashed;
        m_client.DoAction(entry.X(), entry.Z(), entry.R(), entry.T(), entry.GetVerb(), entry.GetSubject(), x, y,
                          entry.GetComponent());
    }
    // Cleared even if nothing was stashed, so a kept click is performed at most once.
    menu.ClearStashed();
}

// Runs the hook at once instead of queueing it, so its effects are in place before the drag step
// goes on. The pickup offset is taken off the pointer: a pointer at x 130 that took hold 30 in
// reports 100.
void InterfaceLoop::RunNow(const Ptr& component, const vd2lib::HookList& hook, const Ptr& drop) {
    if (hook.size() == 0) return;
    HookReq request;
    request.m_source = component;
    request.m_drop = drop;
    request.m_args.assign(hook.begin(), hook.end());
    request.m_mouseEvent = true;
    const ClientInputHandler::Position pointer = m_client.GetInputHandler().GetCurrentPosition(0);
    request.m_mouseX = pointer.x - m_dragStartX;
    request.m_mouseY = pointer.y - m_dragStartY;
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
}

// Moves the current drag on by one tick, according to the input handler's action. A press that
// never passes the component's dead time and dead zone ends as a click instead of a drop.
void InterfaceLoop::LoopIf3Drag() {
    minimenu::Minimenu& menu = m_client.GetMinimenu();
    if (menu.IsOpen()) return;
    // Keeps the component alive to the end of the method, even after m_dragComponent is reset or a
    // hook removes it from its group.
    const Ptr drag = m_dragComponent;
    if (m_client.GetInterfaceTree().GetDebugLogging()) LOG_INFO("loop_if3drag: %i", drag->m_layer);
    m_client.ComponentUpdated(drag);
    const ClientInputHandler& input = m_client.GetInputHandler();
    const ClientInputHandler::Position pointer = input.GetCurrentPosition(0);
    int32_t dragX = pointer.x - m_dragStartX;
    int32_t dragY = pointer.y - m_dragStartY;
    // The count before this tick is kept because a component not found is tolerated on the first
    // tick only.
    const int32_t previousTime = m_dragTime++;
    const int32_t action = input.GetCurrentAction();
    if (action == ClientInputHandler::ACTION_PRESSED) return;
    if (action == ClientInputHandler::ACTION_COMPONENT_DROPPED) {
        // The component's own hook runs before the drop is sent, and it runs even without a
        // target. The message also needs a target and a server-granted drag depth; a drag through
        // m_dragParent alone stays in the client.
        if (m_dragAccepted) {
            RunNow(drag, drag->m_onDragComplete, m_dragTarget);
            if (m_dragTarget && ServerActive::ServerDraggable(m_client.GetInterfaceTree().GetActive(*drag)) != 0) SendDrop();
        } else if (menu.GetNumEntries() > 0) {
            // Not dragged far enough: it was a click on the component.
            const int32_t x = m_dragStartX + m_dragComponentX, y = m_dragStartY + m_dragComponentY;
            // x and y give the place of the press, from the component's corner and the pickup
            // offset, not where the pointer was let go.
            if (menu.IsMiniMenuOpenRequired()) {
                // The kept click is not this one's to perform any more.
                menu.ClearStashed();
                menu.Open(x, y);
            } else {
                DoStashed(x, y);
            }
        }
        // Must come last in this branch, since SendDrop reads m_dragComponent.
        m_dragComponent.reset();
        return;
    }
    if (action == ClientInputHandler::ACTION_DRAG_COMPONENT) {
        // Both corners are needed for the limits below, and they are only current if this tick's
        // walk met both components.
        if (m_dragComponentFound && m_dragLayerFound) {
            // The max keeps the upper limit from falling below the lower one, which std::clamp
            // does not allow. A component 80 wide in a layer at 100 that is 50 wide would have an
            // upper limit of 70; it is raised to 100.
            dragX = std::clamp(dragX, m_dragLayerX, std::max(m_dragLayerX, m_dragLayerX + m_dragLayer->m_renderWidth - drag->m_renderWidth));
            dragY = std::clamp(dragY, m_dragLayerY,
                               std::max(m_dragLayerY, m_dragLayerY + m_dragLayer->m_renderHeight - drag->m_renderHeight));
            // Needs more than the dead time and more than the dead zone on one axis. The distance
            // is taken after clamping, so pulling against the layer's edge doesn't count. Once
            // accepted, it stays a drag even if the component returns to its start.
            if (!m_dragAccepted && m_dragTime > drag->m_dragDeadTime &&
                (std::abs(dragX - m_dragComponentX) > drag->m_dragDeadZone ||
                 std::abs(dragY - m_dragComponentY) > drag->m_dragDeadZone)) {
                m_dragAccepted = true;
                if (m_client.GetGameOptions().GetHapticOnDrag()) m_client.GetDeviceFeedback().Vibrate(HAPTIC_DRAG);
            }
            if (m_dragAccepted) RunNow(drag, drag->m_onDrag, nullptr);
        } else if (previousTime > 0) {
            if (m_client.GetInterfaceTree().GetDebugLogging())
                LOG_INFO("Aborting: dragcom_found: %d draglayer_found: %d  if3_dragtime: %d", m_dragComponentFound,
                         m_dragLayerFound, m_dragTime);
            m_dragComponent.reset();
            // A drag that was never accepted still performs its kept click when the component
            // disappears from the walk.
            if (!m_dragAccepted && menu.GetNumEntries() > 0) DoStashed(pointer.x, pointer.y);
        }
        return;
    }
    // Any other action ends the drag with neither a drop nor a click.
    m_dragComponent.reset();
}

// Needs m_dragComponent and m_dragTarget to be set. The order of the writes and the packet variant
// used for each are the message's layout, so neither can be rearranged here alone.
void InterfaceLoop::SendDrop() {
    const IfType& drag = *m_dragComponent;
    const IfType& target = *m_dragTarget;
    ServerConnection& connection = m_client.GetGameSession().GetOrCreateConnection();
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(shared::ClientProt::IF_BUTTOND, connection.GetOutgoingEncryption());
    ShuffledPacket3(message.p).p4(uint32_t(drag.m_id));
    ShuffledPacket2(message.p).p4(uint32_t(target.m_id));
    message.p.p2(drag.m_subId);
    message.p.p2(target.m_objId);
    ShuffledPacket4(message.p).p2(target.m_subId);
    ShuffledPacket4(message.p).p2(drag.m_objId);
    connection.SendClientMessage(std::move(message));
}

void InterfaceLoop::GlIf3DragContents() {
    // The layer was hidden, closed or otherwise not reached, so there is nothing left to scroll.
    if (!m_dragScrollFound) {
        m_dragScrollLayer.reset();
        return;
    }
    const Ptr layer = m_dragScrollLayer;
    ClientInputHandler& input = m_client.GetInputHandler();
    const int32_t action = input.GetCurrentAction();
    // Until the press becomes a drag, the base follows the layer's current scroll, so a scroll by
    // other means is not undone when the drag starts.
    if (action == ClientInputHandler::ACTION_PRESSED) {
        m_contentStartX = layer->m_scrollX;
        m_contentStartY = layer->m_scrollY;
        m_contentDeltaX = m_contentDeltaY = 0;
        return;
    }
    // Lasts for one walk: ScriptedHooks reads it on the next tick to queue the scroll hook.
    m_dragScrollMoved = false;
    if (action == ClientInputHandler::ACTION_FLICK) {
        m_flickX = input.GetFlickHorizontalVelocity();
        m_flickY = input.GetFlickVerticalVelocity();
    } else if (action == ClientInputHandler::ACTION_DRAG_CONTENTS) {
        const ClientInputHandler::Position now = input.GetCurrentPosition(0);
        const ClientInputHandler::Position press = input.GetPressPosition(0);
        // Measured from the press and not added up tick by tick, so the contents stay tied to the
        // pointer.
        m_contentDeltaX = now.x - press.x;
        m_contentDeltaY = now.y - press.y;
        m_flickX = m_flickY = 0;
    } else {
        // With the pointer up, the velocity is added to the distance and then cut to 97
        // hundredths: 200 moves 200 this tick and 194 the next.
        m_contentDeltaX += m_flickX;
        m_contentDeltaY += m_flickY;
        m_flickX = m_flickX * 97 / 100;
        m_flickY = m_flickY * 97 / 100;
    }
    bool moved = false;
    if (m_contentDeltaX != 0 || m_contentDeltaY != 0) {
        // Contents move two pixels for each pixel of the pointer, and the other way. From an
        // offset of 100, a pull of -30 gives 160; with a limit of 200, a pull of -60 would give
        // 220 and stops at 200. Contents smaller than the layer have a limit of 0.
        const int32_t x = std::clamp(m_contentStartX - 2 * m_contentDeltaX, 0, std::max(0, layer->m_scrollWidth - layer->m_renderWidth));
        const int32_t y =
            std::clamp(m_contentStartY - 2 * m_contentDeltaY, 0, std::max(0, layer->m_scrollHeight - layer->m_renderHeight));
        if (x != layer->m_scrollX || y != layer->m_scrollY) {
            layer->m_scrollX = x;
            layer->m_scrollY = y;
            m_client.ComponentUpdated(layer);
            m_dragScrollMoved = moved = true;
        }
    }
    // The release itself does not move the contents (the pointer is where
    // the last drag left them): a flick taken on it coasts from the next
    // tick instead of ending there.
    const bool flickTaken = action == ClientInputHandler::ACTION_FLICK && (m_flickX != 0 || m_flickY != 0);
    // Coasting ends once a tick changes nothing, for instance at the edge of the contents. During
    // a drag the layer is kept, because the pointer may move back.
    if (!moved && !flickTaken) {
        m_flickX = m_flickY = 0;
        if (action != ClientInputHandler::ACTION_DRAG_CONTENTS) m_dragScrollLayer.reset();
    }
}

void InterfaceLoop::ExecuteHardcodedMouseEvent(const InterfaceMouseEvent& event) {
    const Ptr& component = event.m_component;
    // Hooks have run since the walk queued this event and may have deleted the created component,
    // so its slot is checked again.
    if (!component || IsDynamicChildGone(m_client, *component)) return;
    IfType& c = *component;
    if (c.m_type == IfType::CRMVIEW && event.m_kind == InterfaceMouseEvent::PRESS) {
        vd2lib::CRMViewHandler* view = c.GetCRMViewHandler();
        if (view == nullptr || !c.IsInsideCRMClickBounds(event.m_x, event.m_y, 0, 0)) return;
        const std::optional<http::CRMData::Value> kind = view->GetMetadataValue("action");
        // A missing value, or one that is not an int32, becomes -1 and matches neither action.
        const int32_t action = kind && std::holds_alternative<int32_t>(*kind) ? std::get<int32_t>(*kind) : -1;
        if (action == CRM_ACTION_OPEN) {
            // The address comes from the server and the web: only a secure
            // page on one of our own hosts is opened.
            const std::string url = view->GetEndpointURL();
            if (url.rfind("https://", 0) != 0 || !javapal::RadiZeved::IsTrustedHost(url)) {
                LOG_WARN("Unable to open CRM URL: not a secure address on a trusted host");
                return;
            }
            shared_ptr<ApplicationContext> context = m_client.GetApplicationContext();
            if (!context || !context->OpenURL(url, true)) LOG_WARN("Unable to open CRM URL");
        } else if (action == CRM_ACTION_SERVER_OP) {
            // The op is sent only if the component's active flags allow it.
            if (!ServerActive::IsCRMTarget(m_client.GetInterfaceTree().GetActive(c))) {
                LOG_WARN("Unable to perform IF_CRMVIEW_OP - Make sure to use if_setevents");
                return;
            }
            // The payload has to be generated before SendCRMViewOp, which reads its three values.
            if (!view->GeneratePayloadData()) {
                LOG_WARN("Unable to perform IF_CRMVIEW_OP - Invalid payload data");
                return;
            }
            SendCRMViewOp(c);
        }
        return;
    }
    if (c.m_type == IfType::INPUTFIELD) {
        vd2lib::InputField* field = c.GetInputField();
        if (field == nullptr) return;
        if (event.m_kind == InterfaceMouseEvent::HELD) {
            field->MouseHeld(event.m_x, event.m_y);
        } else {
            // Tick cleared the focus earlier for this same press, so setting it here is what
            // leaves a clicked field focused.
            m_client.GetInputFieldKeyboardHandler().SetFocusedComponent(component);
            const ClientInputHandler& input = m_client.GetInputHandler();
            field->MouseDown(event.m_x, event.m_y, input.KeyHeld(KEY_SYSTEM), input.KeyHeld(KEY_SHIFT));
        }
    }
}

// Needs the component's view handler and a generated payload. The three payload values go out in
// the order 1, 2, 0 with other fields between them, and that order is part of the message's
// layout.
void InterfaceLoop::SendCRMViewOp(const IfType& component) {
    const vd2lib::CRMViewHandler& view = *component.GetCRMViewHandler();
    ServerConnection& connection = m_client.GetGameSession().GetOrCreateConnection();
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(shared::ClientProt::IF_CRMVIEW_OP, connection.GetOutgoingEncryption());
    ShuffledPacket3(message.p).p4(uint32_t(view.GetPayload(1)));
    ShuffledPacket4(message.p).p4(uint32_t(component.m_id));
    ShuffledPacket2(message.p).p2(component.m_subId);
    message.p.p4(uint32_t(view.GetServerTarget()));
    ShuffledPacket4(message.p).p4(uint32_t(view.GetPayload(2)));
    ShuffledPacket4(message.p).p4(uint32_t(view.GetPayload(0)));
    connection.SendClientMessage(std::move(message));
}

}  // namespace tvk::quellmark

namespace tvk::quellmark {

// Created on first use and held by the interface tree, so drag, hover and tooltip state persists
// from call to call.
InterfaceLoop& Client::GetInterfaceLoop() {
    if (!m_interfaceTree.m_loop) m_interfaceTree.m_loop = std::make_shared<InterfaceLoop>(*this);
    return *m_interfaceTree.m_loop;
}

// Registered only when it is created, so later calls don't add it twice. The registration gets a
// bare pointer; the tree's m_keyboardHandler is what keeps the object alive.
InputFieldKeyboardHandler& Client::GetInputFieldKeyboardHandler() {
    if (!m_interfaceTree.m_keyboardHandler) {
        m_interfaceTree.m_keyboardHandler = std::make_shared<InputFieldKeyboardHandler>(*this);
        // Before the game's handler, which takes every event.
        RegisterInputHandler(m_interfaceTree.m_keyboardHandler.get(), InputFieldKeyboardHandler::INPUT_SLOT);
    }
    return *m_interfaceTree.m_keyboardHandler;
}

}  // namespace tvk::quellmark
