#pragma once
// Carries out a chosen minimenu entry (Client::DoAction forwards here): the
// op code loses its deprioritised offset, then the op's row runs: world ops
// walk, send their message (action_rows.h) and fire the target's on-click
// trigger; ground ops wait for the scene's tile; interface ops reach their
// component; every op but the component target verb then ends an item
// selection and target mode. A watcher (a test, the developer console) sees
// every request as it came. Logic thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quellclient/minimenu/minimenu_entry.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark {

class Client;
class ClientObj;

namespace actions {

struct ActionRequest {
    int32_t x = 0;  // tile x, or the component's sub-index
    int32_t z = 0;  // tile z, or the component id
    int32_t r = 0;  // the op code as stored, offset included
    int32_t t = 0;
    std::string verb;
    minimenu::MinimenuSubject subject;
    int32_t mouseX = -1;
    int32_t mouseY = -1;
    std::shared_ptr<vd2lib::IfType> component;
};

class ActionDispatch {
public:
    static void Dispatch(Client& client, const ActionRequest& request);
    using Watcher = std::function<void(const ActionRequest&)>;
    static void SetWatcher(Watcher watcher) { m_watcher = std::move(watcher); }

private:
    static inline Watcher m_watcher;
};

// A ground op (walk here, a script on a tile) waits for the scene to find
// the tile: the one under (x, y), or from the open menu the one found when
// it opened.
void SetDeferredGroundOp(Client& client, int32_t op, int32_t argument, int32_t x, int32_t y);
// The menu opened at (x, y): the scene finds the tile there without acting.
void RequestGroundCoordsForDeferredMove(Client& client, int32_t x, int32_t y);
// Per tick: a waiting ground op runs once the scene knows its tile.
void ServiceDeferredGroundOp(Client& client);
// The click cross where the ground op was chosen.
void ShowGroundClickFeedback(Client& client);
// Examine messages of an object (its id; with its world tile).
void SendExamineObj(Client& client, int32_t objectId);
void SendExamineObjV2(Client& client, const vd2lib::CoordGrid& tile, int32_t objectId);

}  // namespace actions
}  // namespace tvk::quellmark
