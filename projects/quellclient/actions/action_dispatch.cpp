#include "quellclient/actions/action_dispatch.h"

#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"

namespace tvk::quellmark::actions {

using minimenu::Minimenu;
using minimenu::MinimenuOps;

void ActionDispatch::Dispatch(Client& client, const ActionRequest& request) {
    if (m_watcher) m_watcher(request);
    const int32_t op = Minimenu::RemovePriorityModifier(request.r);
    // Choosing the target verb of a component is what starts target mode;
    // any other choice ends it.
    if (op != MinimenuOps::OP_IF_TARGET_VERB) client.GetMinimenu().EndTargetMode();
}

}  // namespace tvk::quellmark::actions
