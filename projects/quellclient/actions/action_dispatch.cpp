/*
 * Turns a chosen menu entry into server messages, script runs and changes of client state.
 * Dispatch looks the op up in the row table first; a hit goes through DoWorldRow, a miss through
 * the switch of DoOtherOp. Ground ops take two steps: SetDeferredGroundOp stores the op and asks
 * the scene for a tile, and ServiceDeferredGroundOp later pairs the two, acts and clears both. The
 * item selection and the minimenu's target mode are shared state that the handlers read while they
 * build messages, so Dispatch ends them after the handler has returned.
 */
#include "quellclient/actions/action_dispatch.h"

#include "core/assert.h"
#include "logger/logger.h"
#include "quellclient/actions/action_rows.h"
#include "quellclient/actions/on_click_triggers.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/torvik3/clientbuild/loc_info.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"
#include "quellmark/vd2lib/constants/string_constants.h"
#include "quellmark/vd2lib/shared/client_constants.h"
#include "quellmark/vd2lib/shared/server_active.h"

namespace tvk::quellmark::actions {

using minimenu::Minimenu;
using minimenu::MinimenuOps;
using shared::ClientProt;
using vd2lib::ClientTriggerType;
using vd2lib::IfType;
using MPH = dash3d::MousePickingHelper;

namespace {

// The force-run key and the other key of the walk's run mode.
namespace clientkey = input::clientkey;
// Bytes that follow the length byte of MOVE_GAMECLICK: two tile coordinates of two bytes and one
// byte of run mode, 2 + 2 + 1 = 5. It has to change together with the fields
// ServiceDeferredGroundOp writes.
constexpr int32_t GROUND_MESSAGE_LENGTH = 5;
// The script instruction that reads a player variable, which a toggle or
// select button's first script starts with.
constexpr int32_t PUSH_VARP = 5;

// A message of the type through the installed sink; none without a game
// connection.
bool SendMessage(Client& client, ClientProt::ID type, const std::function<void(BucketPacket&)>& fill) {
    // Without a sink, fill is not run at all. The callers here ignore the result, so their local
    // effects, such as the walk destination or an on-click trigger, still happen while nothing is
    // sent.
    ClientMessageSink* const sink = client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return false;
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(type, sink->GetOutgoingEncryption());
    // fill runs before this function returns, which is why callers may capture their locals by
    // reference.
    fill(message.p);
    sink->SendClientMessage(std::move(message));
    return true;
}

// The script id is the one argument passed. What the script acts on reaches it through
// ScriptRunner's active NPC, location, object, player or tile, so callers set that first.
void RunScriptHook(int32_t script, ClientTriggerType::ID trigger) {
    HookReq request;
    request.m_args.reserve(3);
    request.m_args.emplace_back(script);
    request.m_triggerType = trigger;
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
}

// A world row: the slot check, the walk, the message, the trigger.
void DoWorldRow(Client& client, const ActionRow& row, const ActionRequest& request) {
    // The slot may have emptied since the entry was made. Leaving here skips the walk, the message
    // and the trigger, yet Dispatch still ends the selection and target mode, because this
    // function reports nothing back.
    if (row.target == ActionTarget::NPC && !client.GetNpcTable().GetNpc(request.t)) return;
    if (row.target == ActionTarget::PLAYER && client.GetPlayerTable().GetPlayer(request.t) == nullptr) return;
    // The destination takes the tile as it is in the request, relative to the build area, while
    // the message fields below need world tiles. With an origin of 3200, a request x of 50 walks
    // to 50 and sends 3250.
    if (row.walks) client.GetWorldEffects().SetPlayerDestination(request.x, request.z);
    const Minimenu& menu = client.GetMinimenu();
    const ItemSelection& selection = client.GetActionState().GetItemSelection();
    // The whole array is filled whatever the op, indexed by ActionField; the row then picks the
    // entries its message names. A new field needs its value set here, or it goes out as 0.
    ActionValues values {};
    values[size_t(ActionField::SEL1)] = selection.value1;
    values[size_t(ActionField::SELC)] = selection.component;
    values[size_t(ActionField::SEL2)] = selection.value2;
    values[size_t(ActionField::ID)] = request.t;
    values[size_t(ActionField::WORLD_X)] = client.GetBuildArea().GetOriginX() + request.x;
    values[size_t(ActionField::WORLD_Z)] = client.GetBuildArea().GetOriginZ() + request.z;
    values[size_t(ActionField::CTRL)] = client.GetInputHandler().KeyHeld(clientkey::COMMAND) ? 1 : 0;
    values[size_t(ActionField::TARGET_COMPONENT)] = menu.GetTargetComponent();
    values[size_t(ActionField::TARGET_SUB)] = menu.GetTargetSubinterfaceId();
    values[size_t(ActionField::TARGET_LINK)] = menu.GetTargetLinkObject();
    SendMessage(client, row.message, [&](BucketPacket& p) { WriteActionFields(p, row, values); });
    // The triggers take different keys: a location needs its type and typecode, an NPC or player
    // its slot, and an object the whole subject.
    switch (row.target) {
        case ActionTarget::LOC: ExecuteOnClickLocTrigger(client, request.t, request.subject.typecode); break;
        case ActionTarget::NPC: ExecuteOnClickNPCTrigger(client, request.t); break;
        case ActionTarget::PLAYER: ExecuteOnClickPlayerTrigger(client, request.t); break;
        case ActionTarget::OBJ: ExecuteOnClickObjTrigger(client, request.subject); break;
    }
}

void ExamineNpc(Client& client, int32_t slot) {
    const shared_ptr<ClientNpc> npc = client.GetNpcTable().GetNpc(slot);
    if (!npc || !npc->m_type) return;
    shared_ptr<configdecoder::NpcType> type = npc->m_type;
    // An NPC type with variants stands for another type, so the id sent is that of the variant in
    // effect. When no variant applies, nothing is sent and no trigger fires. The message carries
    // the type id, but the trigger takes the slot.
    if (!type->m_multiNpc.empty()) type = type->GetMultiNpc();
    if (!type) return;
    const int32_t id = type->m_id;
    SendMessage(client, ClientProt::OPNPC6, [id](BucketPacket& p) { WriteWire(p, Wire::S4_P2, id); });
    ExecuteOnClickNPCTrigger(client, slot);
}

// Buttons that flip or set the player variable their first script reads.
int32_t ButtonVariable(const IfType& component) {
    // The size test comes before the reads of elements 0 and 1. A first script of {5, 281, ...}
    // gives variable 281 if that is in range; an empty list, a script of one element or another
    // leading instruction gives -1.
    if (component.m_scripts.empty() || component.m_scripts[0].size() < 2 || component.m_scripts[0][0] != PUSH_VARP)
        return -1;
    const int32_t var = component.m_scripts[0][1];
    return ClientVarCache::Vars::InRange(var) ? var : -1;
}

void SendButton(Client& client, int32_t componentId) {
    SendMessage(client, ClientProt::IF_BUTTON, [componentId](BucketPacket& p) { p.p4(componentId); });
}

void SetButtonVariable(Client& client, int32_t var, int32_t value) {
    // The value is stored first because ClientVar receives just the index and so can't be told the
    // new value.
    ClientVarCache::m_var.Set(var, value);
    client.GetClientVarSettings().ClientVar(var);
}

// Op 25: the component's target verb waits for its target.
void SelectTarget(Client& client, const ActionRequest& request) {
    // The component must not be null; DoOtherOp checks that before calling.
    const IfType& component = *request.component;
    Minimenu& menu = client.GetMinimenu();
    // A target mode still open from an earlier entry is closed before the new one begins.
    menu.EndTargetMode();
    const uint32_t mask = vd2lib::ServerActive::TargetMask(uint32_t(client.GetInterfaceTree().GetActive(component)));
    // For interface entries z holds the component id and x its sub-index, hence the order of these
    // arguments.
    menu.EnterTargetMode(request.z, request.x, mask, request.subject.objType);
    // Item selection and target mode are alternatives, so entering one switches the other off. The
    // selection's values stay in place; the flag alone is cleared.
    client.GetActionState().GetItemSelection().active = false;
    std::string verb = client.TargetVerb(component);
    if (verb.empty()) verb = "null";
    // The suffix ends with the 0xFFFFFF colour tag in both forms, so text appended after it
    // doesn't take on the name's colour. A component without m_if3 and with the target name Bolt
    // gives the 0x00FF00 tag, Bolt, then the 0xFFFFFF tag.
    const std::string suffix =
        component.m_if3 ? component.m_opBase + StringConstants::TAG_COLOUR(0xFFFFFF)
                        : StringConstants::TAG_COLOUR(0x00FF00) + component.m_targetName +
                              StringConstants::TAG_COLOUR(0xFFFFFF);
    menu.SetTargetStrings(verb, suffix);
}

// Op 58: a component used on a component.
void TargetOnComponent(Client& client, const ActionRequest& request) {
    const IfType::Ptr& component = request.component;
    // The component's own hook runs ahead of the message. The target mode is read after it, so the
    // message carries whatever the menu holds once the script is done.
    if (!component->m_onTargetVerb.empty()) {
        HookReq hook;
        hook.m_args.assign(component->m_onTargetVerb.begin(), component->m_onTargetVerb.end());
        hook.m_source = component;
        hook.m_opIndex = request.t;
        hook.m_opBase = request.verb;
        ScriptRunner::ExecuteScript(hook, ScriptRunner::DEFAULT_MAX_OPS);
    }
    const Minimenu& menu = client.GetMinimenu();
    const int32_t link = menu.GetTargetLinkObject(), sub = menu.GetTargetSubinterfaceId();
    const int32_t target = menu.GetTargetComponent(), object = request.subject.objType;
    // Both ends go into one message: link, sub and target describe the component being used, while
    // x, object and z describe the one it is used on. Four values of two bytes and two of four
    // make 16 bytes, and the receiver depends on this order and these transforms.
    SendMessage(client, ClientProt::IF_BUTTONT, [&](BucketPacket& p) {
        WriteWire(p, Wire::S4_P2, link);
        WriteWire(p, Wire::P2, request.x);
        WriteWire(p, Wire::S3_P2, sub);
        WriteWire(p, Wire::P2, object);
        WriteWire(p, Wire::S4_P4, target);
        WriteWire(p, Wire::S3_P4, request.z);
    });
}

// Ops without a row of the world table. False for an op that skips the tail.
bool DoOtherOp(Client& client, int32_t op, const ActionRequest& request) {
    const IfType::Ptr& component = request.component;
    switch (op) {
        case MinimenuOps::OP_WALK: SetDeferredGroundOp(client, op, -1, request.x, request.z); break;
        // Without a component nothing is sent. A content type of 0 or less sends at once, since
        // the || then skips ClientButton; above 0 the message depends on its result.
        case MinimenuOps::OP_IF_BUTTON:
            // A component's content type doubles as its client button code; a
            // button the client handles itself may keep the server from hearing.
            if (component && (component->m_contentType <= 0 || client.GetInterfaceButtons().ClientButton(component->m_contentType)))
                SendButton(client, request.z);
            break;
        case MinimenuOps::OP_IF_TARGET_VERB:
            // Returning false leaves an existing selection or target mode untouched.
            if (!component) return false;
            SelectTarget(client, request);
            // The tail of Dispatch would end the target mode that SelectTarget has just entered,
            // so it has to be skipped.
            return false;
        case MinimenuOps::OP_IF_CLOSE: client.GetInterfaceTree().CloseModal(); break;
        case MinimenuOps::OP_IF_TOGGLE:
        case MinimenuOps::OP_IF_SELECT: {
            // The server hears of the click even when there is no component or no variable to
            // change; the local change below doesn't wait for an answer.
            SendButton(client, request.z);
            const int32_t var = component ? ButtonVariable(*component) : -1;
            if (var < 0) break;
            const int32_t now = ClientVarCache::m_var.Get(var);
            if (op == MinimenuOps::OP_IF_TOGGLE) {
                // Flips between 0 and 1: 1 - 0 gives 1 and 1 - 1 gives 0.
                SetButtonVariable(client, var, 1 - now);
            } else if (!component->m_scriptOperands.empty() && now != component->m_scriptOperands[0]) {
                // The first operand is the value this button stands for. If it is 3 and the
                // variable already holds 3, neither the store nor ClientVar runs.
                SetButtonVariable(client, var, component->m_scriptOperands[0]);
            }
            break;
        }
        case MinimenuOps::OP_IF_PAUSE:
            // While a pause component is set, further clicks are dropped, so one pause gets one
            // answer from here.
            if (!client.GetInterfaceTree().GetPauseContinueComponent() && component) {
                client.GetInterfaceTree().PauseContinue(request.z, request.x);
                client.GetInterfaceTree().SetPauseContinueComponent(component);
                client.ComponentUpdated(component);
            }
            break;
        case MinimenuOps::OP_IF_OP:
        case MinimenuOps::OP_IF_MENU_ONLY:
            client.IfButtonX(request.t, component, request.verb, request.subject.objType);
            break;
        case MinimenuOps::OP_IF_TARGET:
            if (component) TargetOnComponent(client, request);
            break;
        case MinimenuOps::OP_NPC_EXAMINE: ExamineNpc(client, request.t); break;
        case MinimenuOps::OP_OBJ_EXAMINE:
            // Level 0 is a filler: SendExamineObjV2 writes just the tile's x and z.
            SendExamineObjV2(client,
                             vd2lib::CoordGrid(0, client.GetBuildArea().GetOriginX() + request.x,
                                               client.GetBuildArea().GetOriginZ() + request.z),
                             request.t);
            ExecuteOnClickObjTrigger(client, request.subject);
            break;
        case MinimenuOps::OP_GLOBAL_NPC:
            // In the NPC, location, object and player script ops, x is the id of the script to
            // run, not a tile. The slot is checked first so that the script isn't started for
            // someone who has gone.
            if (client.GetNpcTable().GetNpc(request.t)) {
                ScriptRunner::SetActiveNPC(request.t);
                RunScriptHook(request.x, ClientTriggerType::MINIMENU_EVENT);
            }
            break;
        case MinimenuOps::OP_GLOBAL_LOC:
            ScriptRunner::SetActiveLoc(LocInfo(request.subject.typecode));
            RunScriptHook(request.x, ClientTriggerType::MINIMENU_EVENT_LOC);
            break;
        case MinimenuOps::OP_GLOBAL_OBJ: {
            const int64_t code = request.subject.typecode;
            // As x holds the script id, the object's tile is unpacked from the typecode instead.
            const vd2lib::CoordGrid tile(MPH::GetEntityLevelFromTypecode(code), MPH::GetEntityXFromTypecode(code),
                                         MPH::GetEntityZFromTypecode(code));
            ScriptRunner::SetActiveObj(
                tile, FindClientObj(client, tile, MPH::GetEntityIdFromTypecode(code), request.subject.objCount));
            RunScriptHook(request.x, ClientTriggerType::MINIMENU_EVENT_OBJ);
            break;
        }
        case MinimenuOps::OP_GLOBAL_PLAYER:
            if (client.GetPlayerTable().GetPlayer(request.t) != nullptr) {
                ScriptRunner::SetActivePlayer(request.t);
                RunScriptHook(request.x, ClientTriggerType::MINIMENU_EVENT_PLAYER);
            }
            break;
        // Here x and z are needed for the click position, so the script id travels in t and is
        // kept as the deferred argument until the tile is known.
        case MinimenuOps::OP_GLOBAL_GROUND: SetDeferredGroundOp(client, op, request.t, request.x, request.z); break;
        default:
            // The range test relies on the five map element ops having consecutive codes. In these
            // entries x and z each hold a whole packed coordinate. An op that matches nothing
            // falls through and still gets the tail of Dispatch.
            if (op >= MinimenuOps::OP_MAP_ELEMENT1 && op <= MinimenuOps::OP_MAP_ELEMENT5) {
                if (worldmap::Worldmap* map = client.GetWorldmap())
                    map->OpMapElement(op, request.t, vd2lib::CoordGrid(request.x), vd2lib::CoordGrid(request.z));
            }
            break;
    }
    return true;
}

}  // namespace

void ActionDispatch::Dispatch(Client& client, const ActionRequest& request) {
    // The watcher runs before any check, so it also sees requests that turn out to do nothing.
    if (m_watcher) m_watcher(request);
    // Both the row table and the switch are keyed by the plain op code, so the offset must come
    // off before either lookup.
    const int32_t op = Minimenu::RemovePriorityModifier(request.r);
    if (const ActionRow* row = FindActionRow(op)) {
        DoWorldRow(client, *row, request);
    } else if (!DoOtherOp(client, op, request)) {
        return;
    }
    // Every entry ends an item selection and target mode.
    ItemSelection& selection = client.GetActionState().GetItemSelection();
    // This must follow the handlers: DoWorldRow sends the selection's values. The component is
    // told of an update only if a selection was really active.
    if (selection.active) {
        selection.active = false;
        client.ComponentUpdated(request.component);
    }
    client.GetMinimenu().EndTargetMode();
}

void SetDeferredGroundOp(Client& client, int32_t op, int32_t argument, int32_t x, int32_t y) {
    // There is room for one waiting op; a second one set before the tile arrives replaces the
    // first.
    client.GetActionState().SetDeferredGroundOp(op, argument);
    // From the open menu: the tile found when it opened.
    if (client.GetMinimenu().IsOpen()) {
        // The position arguments go unused on this path, because the mouse has moved on to the
        // menu entry since the menu opened.
        dash3d::world::RequestExecuteGroundOp();
        return;
    }
    // Without a toolkit there is no conversion, and the coordinates pass through unchanged.
    int32_t cx = x, cy = y;
    if (client.GetPixToolkit() != nullptr) client.GetPixToolkit()->GetScreen().CalculateCanvasCoords(x, y, cx, cy);
    dash3d::world::RequestGroundCoordsForOp(client.GetPlayerTable().GetPlayerLevel(), cx, cy, true);
}

void RequestGroundCoordsForDeferredMove(Client& client, int32_t x, int32_t y) {
    int32_t cx = x, cy = y;
    if (client.GetPixToolkit() != nullptr) client.GetPixToolkit()->GetScreen().CalculateCanvasCoords(x, y, cx, cy);
    const SceneDraw::Viewport& view = client.GetSceneDraw().GetViewport();
    // The request is relative to the viewport: a canvas x of 400 with the viewport starting at 100
    // asks for 300. The final false asks for the tile without running an op; SetDeferredGroundOp
    // passes true.
    dash3d::world::RequestGroundCoordsForOp(client.GetPlayerTable().GetPlayerLevel(), cx - view.x, cy - view.y,
                                            false);
}

void ServiceDeferredGroundOp(Client& client) {
    ActionState& state = client.GetActionState();
    const int32_t op = state.GetDeferredGroundOp();
    // If the scene has no tile yet, the op stays stored and is tried again on the next call.
    if (op == ActionState::NO_GROUND_OP || !dash3d::world::HasValidGroundOpToExecute()) return;
    // The scene's Y is the level here, not a tile coordinate. All three are copied out before
    // ResetGroundOp below.
    const int32_t gx = dash3d::world::m_groundX, gz = dash3d::world::m_groundZ, level = dash3d::world::m_groundY;
    const int32_t baseX = client.GetBuildArea().GetOriginX(), baseZ = client.GetBuildArea().GetOriginZ();
    bool done = false;
    if (op == MinimenuOps::OP_WALK) {
        const ClientInputHandler& keys = client.GetInputHandler();
        const bool shift = keys.KeyHeld(clientkey::SHIFT), ctrl = keys.KeyHeld(clientkey::COMMAND);
        // Both keys give 2, the COMMAND key alone gives 1, and SHIFT alone or no key gives 0.
        const int32_t runMode = shift && ctrl ? 2 : shift ? 0 : ctrl ? 1 : 0;
        SendMessage(client, ClientProt::MOVE_GAMECLICK, [&](BucketPacket& p) {
            p.p1(GROUND_MESSAGE_LENGTH);
            WriteWire(p, Wire::S3_P2, baseX + gx);
            WriteWire(p, Wire::S4_P2, baseZ + gz);
            WriteWire(p, Wire::S4_P1, runMode);
        });
        client.GetWorldEffects().SetPlayerDestination(gx, gz);
        done = true;
    } else if (op == MinimenuOps::OP_GLOBAL_GROUND) {
        // The bounds check takes build-area coordinates, while the active tile is set in world
        // ones. A tile outside the area runs no script and shows no feedback, but the op is still
        // used up.
        if (ClientConstants::IsCoordInBuildArea(vd2lib::CoordGrid(level, gx, gz))) {
            ScriptRunner::SetActiveTile(level, baseX + gx, baseZ + gz);
            RunScriptHook(state.GetDeferredGroundOpArg(), ClientTriggerType::MINIMENU_EVENT_TILE);
            done = true;
        }
    } else {
        TVK_ASSERT_ALWAYS("m_deferredGroundOp is not a valid ground op ID");
    }
    // Both halves are cleared whatever the outcome. A stored op left behind would run again on the
    // next tile the scene finds.
    dash3d::world::ResetGroundOp();
    state.ClearDeferredGroundOp();
    if (done) ShowGroundClickFeedback(client);
}

void ShowGroundClickFeedback(Client& client) {
    const ClientInputHandler& input = client.GetInputHandler();
    int32_t x = 0, y = 0;
    // When ops act on the press, the feedback belongs where the button went down. Otherwise the
    // scene's click is relative to the viewport, so its origin is added back: 100 + 40 gives 140.
    if (input.PrimaryOpOnPress()) {
        const ClientInputHandler::Position press = input.GetPressPosition(0);
        x = press.x;
        y = press.y;
    } else {
        // The scene click, from the viewport's origin on the window.
        const SceneDraw::Viewport& view = client.GetSceneDraw().GetViewport();
        x = view.x + dash3d::world::m_clickX;
        y = view.y + dash3d::world::m_clickY;
        // x and y serve as both input and output; without a toolkit they stay window coordinates.
        if (client.GetPixToolkit() != nullptr) client.GetPixToolkit()->GetScreen().UICoordFromWindowCoord(x, y, x, y);
    }
    client.GetMinimenu().StartFeedback(x, y, false);
}

void SendExamineObj(Client& client, int32_t objectId) {
    SendMessage(client, ClientProt::OPOBJ6, [objectId](BucketPacket& p) { WriteWire(p, Wire::S4_P2, objectId); });
}

void SendExamineObjV2(Client& client, const vd2lib::CoordGrid& tile, int32_t objectId) {
    // The tile's level is not sent. The object id sits between the two coordinates, each value in
    // two bytes with its own transform, six bytes in all.
    SendMessage(client, ClientProt::OPOBJ6_COORD, [&](BucketPacket& p) {
        WriteWire(p, Wire::P2, tile.GetX());
        WriteWire(p, Wire::S3_P2, objectId);
        WriteWire(p, Wire::S2_P2, tile.GetZ());
    });
}

}  // namespace tvk::quellmark::actions
