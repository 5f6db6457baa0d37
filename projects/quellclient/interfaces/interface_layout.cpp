// Interface layout: each component's computed size and position from its
// base values and modes, inside its parent layer's content area, down
// through layers, created components, sub-interfaces and entity overlays.
#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_tree.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"

namespace tvk::quellmark {

using vd2lib::IfType;

namespace {

// The content type whose component is remembered in m_gameViewComponent. Both layout paths test
// for it right after sizing, so the stored component already has its new size.
constexpr int32_t GAME_VIEW_CONTENT = 1337;

// Size modes 0-2 (mode 4 is applied afterwards, any other keeps the value).
int32_t SizeByMode(int32_t mode, int32_t base, int32_t parent, int32_t current) {
    // With a parent of 500 and a base of 20, mode 0 gives 20 and mode 1 gives 480. Mode 2 reads
    // base as a fraction of 16384, so 8192 gives 250; the product is formed in 64 bits because it
    // can pass the int32 range before the shift.
    switch (mode) {
        case 0:
            return base;
        case 1:
            return parent - base;
        case 2:
            return int32_t((int64_t(parent) * base) >> 14);
        default:
            return current;
    }
}

// Needs the final size, so sizing comes first. Modes 0 to 2 measure base from the near edge, the
// centre and the far edge: parent 500, size 100 and base 10 give 10, 210 and 390. Mode 3, mode 4
// and the default do the same with base in 16384ths of the parent: base 4096 is 125 there, which
// gives 125, 325 and 275.
int32_t PositionByMode(int32_t mode, int32_t base, int32_t parent, int32_t size) {
    const int32_t scaled = int32_t((int64_t(parent) * base) >> 14);
    switch (mode) {
        case 0:
            return base;
        case 1:
            return (parent - size) / 2 + base;
        case 2:
            return parent - size - base;
        case 3:
            return scaled;
        case 4:
            return (parent - size) / 2 + scaled;
        default:
            return parent - size - scaled;
    }
}

// Scroll offsets inside 0..scroll extent - size.
void ClampScroll(IfType& c) {
    // The upper limit is applied before the lower one. With a scroll width of 0 and a render width
    // of 100 the limit is -100, and the check for negatives then brings the offset back to 0.
    if (c.m_scrollX > c.m_scrollWidth - c.m_renderWidth) c.m_scrollX = c.m_scrollWidth - c.m_renderWidth;
    if (c.m_scrollX < 0) c.m_scrollX = 0;
    if (c.m_scrollY > c.m_scrollHeight - c.m_renderHeight) c.m_scrollY = c.m_scrollHeight - c.m_renderHeight;
    if (c.m_scrollY < 0) c.m_scrollY = 0;
}

}  // namespace

// Starts from the client's interface size, which stands in for the parent of the top-level group.
// A top level of -1 means there is nothing to lay out.
void InterfaceTree::InterfaceCalculateSizeAndPosAll(bool runResizeHooks, bool forceResizeHooks) {
    if (m_toplevelInterface == -1) return;
    int32_t width = 0;
    int32_t height = 0;
    m_client.GetInterfaceSize(width, height);
    InterfaceCalculateSizeAndPosInterface(m_toplevelInterface, width, height, runResizeHooks, forceResizeHooks);
}

// The -1 passed on selects the group's roots, whose m_layer is -1. False means the group could not
// be opened and no layout was done.
bool InterfaceTree::InterfaceCalculateSizeAndPosInterface(int32_t group, int32_t parentWidth, int32_t parentHeight,
                                                          bool runResizeHooks, bool forceResizeHooks) {
    if (!IfType::OpenInterface(group)) return false;
    InterfaceCalculateSizeAndPosArray(IfType::m_list[size_t(group)], -1, parentWidth, parentHeight, runResizeHooks,
                                      forceResizeHooks);
    return true;
}

// An overlay component's m_layer is resolved by the entity overlays and any other by IfType::Get,
// so the flag has to be tested before the number is used. Callers must expect null.
std::shared_ptr<const IfType> InterfaceTree::GetInterfaceLayer(const IfType& component) {
    if (component.m_isEntityOverlay) return m_client.GetEntityOverlays().GetLayer(component.m_layer);
    return IfType::Get(component.m_layer);
}

// Looks up by the component's own m_id, not by m_layer. For an overlay component that id is an
// overlay index, and the overlay's first entry is the answer; an unknown or empty overlay gives
// null.
std::shared_ptr<IfType> InterfaceTree::GetParentInterface(const std::shared_ptr<IfType>& component) {
    if (!component) return nullptr;
    if (!component->m_isEntityOverlay) return IfType::Get(component->m_id);
    EntityOverlays::Overlay* overlay = m_client.GetEntityOverlays().GetOverlay(component->m_id);
    return overlay != nullptr && !overlay->empty() ? overlay->front() : nullptr;
}

// Lays out this one component without descending to its children, clamping its scroll or queueing
// resize hooks. If its layer can't be found, it is measured against 0 by 0.
void InterfaceTree::InterfaceCalculateSizeAndPosComponent(const IfType::Ptr& component) {
    if (!component) return;
    int32_t width = 0;
    int32_t height = 0;
    if (component->m_layer == -1) {
        m_client.GetInterfaceSize(width, height);
    } else if (const std::shared_ptr<const IfType> parent = GetInterfaceLayer(*component)) {
        width = parent->m_renderWidth;
        height = parent->m_renderHeight;
    }
    InterfaceCalculateSize(component, width, height, false, false);
    if (component->m_contentType == GAME_VIEW_CONTENT) m_gameViewComponent = component;
    InterfaceCalculatePosition(*component, width, height);
}

void InterfaceTree::InterfaceCalculateSize(const IfType::Ptr& component, int32_t parentWidth, int32_t parentHeight,
                                           bool runResizeHooks, bool forceResizeHooks) {
    IfType& c = *component;
    // Kept before the fields are overwritten, so that the test at the end can tell whether the
    // size changed.
    const int32_t oldWidth = c.m_renderWidth;
    const int32_t oldHeight = c.m_renderHeight;
    c.m_renderWidth = SizeByMode(c.m_widthMode, c.m_width, parentWidth, c.m_renderWidth);
    c.m_renderHeight = SizeByMode(c.m_heightMode, c.m_height, parentHeight, c.m_renderHeight);
    // A zero aspect term (scripts may set one) leaves the size as it was
    // rather than dividing by it.
    if (c.m_widthMode == 4 && c.m_aspectHeight != 0)
        c.m_renderWidth = int32_t(int64_t(c.m_renderHeight) * c.m_aspectWidth / c.m_aspectHeight);
    // Runs after the width is final, since the height is derived from it: a width of 300 with an
    // aspect of 4 to 3 gives 225.
    if (c.m_heightMode == 4 && c.m_aspectWidth != 0)
        c.m_renderHeight = int32_t(int64_t(c.m_renderWidth) * c.m_aspectHeight / c.m_aspectWidth);
    if (c.m_type == IfType::INPUTFIELD) {
        if (vd2lib::InputField* field = c.GetInputField()) field->SetSize(c.m_renderWidth, c.m_renderHeight);
    }
    // The hook is only queued here, because the position is still to be worked out by the caller.
    // Without forceResizeHooks an unchanged size queues nothing.
    if (runResizeHooks && c.m_onResize.size() != 0 &&
        (forceResizeHooks || c.m_renderWidth != oldWidth || c.m_renderHeight != oldHeight)) {
        HookReq request;
        request.m_source = component;
        request.m_args.assign(c.m_onResize.begin(), c.m_onResize.end());
        m_hookQueue.push_back(std::move(request));
    }
}

void InterfaceTree::InterfaceCalculatePosition(IfType& c, int32_t parentWidth, int32_t parentHeight) {
    c.m_renderX = PositionByMode(c.m_xMode, c.m_x, parentWidth, c.m_renderWidth);
    c.m_renderY = PositionByMode(c.m_yMode, c.m_y, parentHeight, c.m_renderHeight);
}

// Picks from the list the entries whose m_layer is layerId, so a group's flat list is scanned
// again for each layer in it. Size, position and scroll clamp must stay in that order, as each
// step reads the result of the one before.
void InterfaceTree::InterfaceCalculateSizeAndPosArray(const std::vector<IfType::Ptr>& list, int32_t layerId,
                                                      int32_t parentWidth, int32_t parentHeight, bool runResizeHooks,
                                                      bool forceResizeHooks) {
    // Bounds layers that name each other as parents. The counter is shared with
    // InterfaceCalculateSizeAndPosSubcomponents, so one nested layer uses two levels of the limit.
    if (m_interfaceDepth >= InterfaceTree::MAX_INTERFACE_DEPTH) return;
    ++m_interfaceDepth;
    for (const IfType::Ptr& component : list) {
        if (!component || component->m_layer != layerId) continue;
        InterfaceCalculateSize(component, parentWidth, parentHeight, runResizeHooks, forceResizeHooks);
        if (component->m_contentType == GAME_VIEW_CONTENT) m_gameViewComponent = component;
        InterfaceCalculatePosition(*component, parentWidth, parentHeight);
        ClampScroll(*component);
        if (component->m_type == IfType::LAYER) {
            // forceResizeHooks is not handed down: below a layer, a resize hook is queued only for
            // a size that changed.
            InterfaceCalculateSizeAndPosSubcomponents(list, component, runResizeHooks);
        } else if (component->m_overlayId >= 0) {
            if (EntityOverlays::Overlay* overlay = m_client.GetEntityOverlays().GetOverlay(component->m_overlayId)) {
                if (!overlay->empty() && (*overlay)[0])
                    InterfacePositionOverlay((*overlay)[0], *component, runResizeHooks);
            }
        }
    }
    --m_interfaceDepth;
}

void InterfaceTree::InterfaceCalculateSizeAndPosSubcomponents(const std::vector<IfType::Ptr>& list,
                                                              const IfType::Ptr& layer, bool runResizeHooks) {
    if (!layer || m_interfaceDepth >= InterfaceTree::MAX_INTERFACE_DEPTH) return;
    ++m_interfaceDepth;
    // Begin comes after the early return so that it is paired with the End at the bottom.
    m_layoutWalk.Begin();
    // Children are measured against the scroll extent when there is one: a layer drawn 200 wide
    // with a scroll width of 600 gives them 600. An extent of 0 falls back to the drawn size.
    const int32_t width = layer->m_scrollWidth != 0 ? layer->m_scrollWidth : layer->m_renderWidth;
    const int32_t height = layer->m_scrollHeight != 0 ? layer->m_scrollHeight : layer->m_renderHeight;
    InterfaceCalculateSizeAndPosArray(list, layer->m_id, width, height, runResizeHooks, false);
    if (!layer->m_children.empty())
        InterfaceCalculateSizeAndPosArray(layer->m_children, layer->m_id, width, height, runResizeHooks, false);
    // Created components and overlay layers don't look for a mounted group. A group that Enter
    // refuses is left with the layout it had.
    if (!layer->m_isEntityOverlay && layer->m_subId == -1) {
        const auto mounted = m_subInterfaces.find(layer->m_id);
        if (mounted != m_subInterfaces.end() && m_layoutWalk.Enter(mounted->second.m_interface))
            InterfaceCalculateSizeAndPosInterface(mounted->second.m_interface, width, height, runResizeHooks, false);
    }
    --m_interfaceDepth;
    m_layoutWalk.End();
}

// Overwrites the root's base position and size with the host's drawn size, so values a script gave
// them do not last past a layout. The root queues no resize hook of its own, but its children may.
void InterfaceTree::InterfacePositionOverlay(const IfType::Ptr& root, const IfType& host, bool runResizeHooks) {
    root->m_x = 0;
    root->m_y = 0;
    root->m_width = host.m_renderWidth;
    root->m_height = host.m_renderHeight;
    InterfaceCalculateSize(root, host.m_renderWidth, host.m_renderHeight, false, false);
    InterfaceCalculatePosition(*root, host.m_renderWidth, host.m_renderHeight);
    if (root->m_children.empty()) return;
    const int32_t width = root->m_scrollWidth != 0 ? root->m_scrollWidth : root->m_renderWidth;
    const int32_t height = root->m_scrollHeight != 0 ? root->m_scrollHeight : root->m_renderHeight;
    InterfaceCalculateSizeAndPosArray(root->m_children, root->m_id, width, height, runResizeHooks, false);
}

}  // namespace tvk::quellmark
