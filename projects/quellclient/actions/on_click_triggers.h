#pragma once
// The on-click triggers of world targets: each makes its target the active
// entity of the client scripts and runs the trigger script of the target's
// config record; a target gone since the menu was built is logged and runs
// nothing. And the ground-object lookup they and the minimenu events share.
#include <cstdint>
#include <memory>

#include "quellclient/minimenu/minimenu_entry.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark {

class Client;
class ClientObj;

namespace actions {

void ExecuteOnClickLocTrigger(Client& client, int32_t locTypeId, int64_t typecode);
void ExecuteOnClickObjTrigger(Client& client, const minimenu::MinimenuSubject& subject);
void ExecuteOnClickNPCTrigger(Client& client, int32_t slot);
void ExecuteOnClickPlayerTrigger(Client& client, int32_t slot);
// The first object of the build-area tile with that id and count; none off
// the area.
std::shared_ptr<ClientObj> FindClientObj(Client& client, const vd2lib::CoordGrid& tile, int32_t objectId,
                                         int32_t count);

}  // namespace actions
}  // namespace tvk::quellmark
