/*
 * Turns a clicked menu target back into something the client scripts can act on, then runs that
 * target's op trigger. Each trigger function resolves its target first and returns after logging
 * when that fails, so ScriptRunner's active entity is replaced only for a target that was found.
 * The active entity is set before ExecuteScript, since it is how the script learns what was
 * clicked. FindClientObj serves the object trigger by matching id and count on one tile.
 */
#include "quellclient/actions/on_click_triggers.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/clientbuild/loc_info.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"
#include "quellmark/vd2lib/shared/client_constants.h"

namespace tvk::quellmark::actions {

using vd2lib::ClientTriggerType;
using MPH = dash3d::MousePickingHelper;

void ExecuteOnClickLocTrigger(Client&, int32_t locTypeId, int64_t typecode) {
    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(locTypeId);
    if (!type) {
        LOG_ERROR("Trying to fire onclickloc script trigger, but could not find loc type for loc id: %d", locTypeId);
        return;
    }
    // Level, x, z and layer come out of the typecode, while the type comes from locTypeId; the
    // scene itself is not asked whether the loc still stands there.
    ScriptRunner::SetActiveLoc(LocInfo(MPH::GetEntityLevelFromTypecode(typecode), MPH::GetEntityXFromTypecode(typecode),
                                       MPH::GetEntityZFromTypecode(typecode), 0,
                                       LocLayer(MPH::GetLocLayerFromTypecode(typecode)), type));
    ScriptRunner::ExecuteScript(ClientTriggerType::OP_LOC, type->m_id, type->m_category, ScriptRunner::DEFAULT_MAX_OPS);
}

void ExecuteOnClickObjTrigger(Client& client, const minimenu::MinimenuSubject& subject) {
    const int64_t code = subject.typecode;
    const vd2lib::CoordGrid tile(MPH::GetEntityLevelFromTypecode(code), MPH::GetEntityXFromTypecode(code),
                                 MPH::GetEntityZFromTypecode(code));
    // The count is part of the match: if a stack of 3 has become 5 since the menu was built,
    // nothing is found.
    const std::shared_ptr<ClientObj> obj = FindClientObj(client, tile, MPH::GetEntityIdFromTypecode(code), subject.objCount);
    // A missing object gives an empty type, so the one check below covers both a vanished object
    // and an id without a config record.
    const shared_ptr<configdecoder::ObjType> type =
        obj ? configdecoder::ObjType::List(obj->m_id) : shared_ptr<configdecoder::ObjType>();
    if (!type) {
        LOG_ERROR("Trying to fire onclickobj script trigger, but could not find obj based on typecode: %lld",
                  static_cast<long long>(code));
        return;
    }
    ScriptRunner::SetActiveObj(tile, obj);
    ScriptRunner::ExecuteScript(ClientTriggerType::OP_OBJ, type->m_id, type->m_category, ScriptRunner::DEFAULT_MAX_OPS);
}

void ExecuteOnClickNPCTrigger(Client& client, int32_t slot) {
    const shared_ptr<ClientNpc> npc = client.GetNpcTable().GetNpc(slot);
    // A filled slot can still lack a type, and the script is chosen by the type's id and category.
    if (!npc || !npc->m_type) {
        LOG_ERROR("Trying to fire onclicknpc script trigger, but NPC no longer exists. NPC id: %d", slot);
        return;
    }
    ScriptRunner::SetActiveNPC(slot);
    ScriptRunner::ExecuteScript(ClientTriggerType::OP_NPC, npc->m_type->m_id, npc->m_type->m_category,
                                ScriptRunner::DEFAULT_MAX_OPS);
}

void ExecuteOnClickPlayerTrigger(Client& client, int32_t slot) {
    if (client.GetPlayerTable().GetPlayer(slot) == nullptr) {
        LOG_ERROR("Trying to fire onclickplayer script trigger, but player no longer exists. Player id: %d", slot);
        return;
    }
    ScriptRunner::SetActivePlayer(slot);
    // Players have no config record here, so id and category are both passed as -1.
    ScriptRunner::ExecuteScript(ClientTriggerType::OP_PLAYER, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
}

std::shared_ptr<ClientObj> FindClientObj(Client& client, const vd2lib::CoordGrid& tile, int32_t objectId,
                                         int32_t count) {
    // Tested before the stack is fetched, so GetObjStack is asked only for tiles inside the build
    // area.
    if (!ClientConstants::IsCoordInBuildArea(tile)) return nullptr;
    for (const std::shared_ptr<ClientObj>& obj : client.GetBuildArea().GetObjStack(tile.GetLevel(), tile.GetX(), tile.GetZ()))
        if (obj->m_id == objectId && obj->m_count == count) return obj;
    return nullptr;
}

}  // namespace tvk::quellmark::actions
