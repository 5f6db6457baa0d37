#include "quellclient/actions/action_dispatch.h"

#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/worldmap/worldmap.h"

namespace tvk::quellmark::actions {

using minimenu::Minimenu;
using minimenu::MinimenuOps;

void ActionDispatch::Dispatch(Client& client, const ActionRequest& request) {
    if (m_watcher) m_watcher(request);
    const int32_t op = Minimenu::RemovePriorityModifier(request.r);
    // Choosing the target verb of a component is what starts target mode;
    // any other choice ends it.
    if (op != MinimenuOps::OP_IF_TARGET_VERB) client.GetMinimenu().EndTargetMode();
    // A world-map element's option: its type, real tile and map tile.
    if (op >= MinimenuOps::OP_MAP_ELEMENT1 && op <= MinimenuOps::OP_MAP_ELEMENT5) {
        if (worldmap::Worldmap* map = client.GetWorldmap())
            map->OpMapElement(op, request.t, vd2lib::CoordGrid(request.x), vd2lib::CoordGrid(request.z));
    }
}

}  // namespace tvk::quellmark::actions
