/*
 * Walks the top-level interface from its root components down and hands the few content types it
 * knows to the minimap, compass and world map code. A group starts a layer walk; the walk draws a
 * component first, then descends into its children and into an interface mounted on it, so these
 * paint over it. Absolute position and depth are passed along, and depth grows through both kinds
 * of descent, so its limit also ends interfaces mounted in each other.
 */
#include "quellclient/interfaces/map_components_drawer.h"

#include "quellclient/client/client.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

using vd2lib::IfType;

void MapComponentsDrawer::Draw(graphics::Pix2D& target) {
    const int32_t top = m_client.GetInterfaceTree().GetToplevelInterface();
    if (top != -1) DrawGroup(top, 0, 0, 0, target);
}

void MapComponentsDrawer::DrawGroup(int32_t group, int32_t x, int32_t y, int32_t depth, graphics::Pix2D& target) {
    if (group < 0 || !IfType::OpenInterface(group) || size_t(group) >= IfType::m_list.size()) return;
    // The copy holds a shared pointer to each component, so the walk keeps its own list even if
    // the entry in m_list changes meanwhile.
    const Layer layer = IfType::m_list[size_t(group)];
    DrawLayer(layer, -1, x, y, depth, target);
}

void MapComponentsDrawer::DrawLayer(const Layer& layer, int32_t parent, int32_t x, int32_t y, int32_t depth,
                                    graphics::Pix2D& target) {
    // Layers naming each other as parents end here, as in the walk.
    if (depth >= InterfaceTree::MAX_INTERFACE_DEPTH) return;
    for (const std::shared_ptr<IfType>& component : layer) {
        if (!component || component->m_layer != parent || component->m_hidden) continue;
        IfType& c = *component;
        const int32_t ax = x + c.m_renderX;
        const int32_t ay = y + c.m_renderY;
        DrawContent(c, ax, ay, target);
        if (c.m_type != IfType::LAYER) continue;
        // Scrolling shifts children only: a layer at x 30 scrolled by 4 puts a child with
        // m_renderX 20 at 46, while a mounted interface starts at 30.
        DrawLayer(layer, c.m_id, ax - c.m_scrollX, ay - c.m_scrollY, depth + 1, target);
        if (!c.m_children.empty()) {
            const Layer children = c.m_children;
            DrawLayer(children, c.m_id, ax - c.m_scrollX, ay - c.m_scrollY, depth + 1, target);
        }
        InterfaceTree::SubInterfaceMap& subs = m_client.GetInterfaceTree().GetSubInterfaces();
        if (const auto mounted = subs.find(c.m_id); mounted != subs.end() && !c.m_isEntityOverlay)
            DrawGroup(mounted->second.m_interface, ax, ay, depth + 1, target);
    }
}

void MapComponentsDrawer::DrawContent(IfType& component, int32_t x, int32_t y, graphics::Pix2D& target) {
    switch (component.m_contentType) {
        case CONTENT_MINIMAP:
            minimap::DrawForClient(m_client, m_client.GetMinimap(), component, x, y, target);
            break;
        case CONTENT_COMPASS: {
            bool ready = false;
            // Held until the draw returns, since CompassDraw gets only a raw pointer.
            const shared_ptr<vd2lib::InterfaceGraphicMask> mask = component.GetMask(false, ready);
            m_client.GetMinimap().CompassDraw(mask.get(), x, y, m_client.GetCameraState().GetCameraYaw(), target);
            break;
        }
        case CONTENT_WORLD_MAP:
            if (worldmap::Worldmap* map = m_client.GetWorldmap())
                map->RenderWorldmap(x, y, component.m_renderWidth, component.m_renderHeight, target);
            break;
        default:
            break;
    }
}

}  // namespace tvk::quellmark
