/*
 * Decodes the server's interface messages and applies them to the client's interface tree and to
 * the components found through IfType::Get. A handler with a payload reads its fields in wire
 * order, since every read moves the packet on and the reader variants are not interchangeable, and
 * tests Ok before it changes anything. The tree handlers close the old sub-interface on a layer
 * before another takes its place, and look map entries up again where closing may have run hooks.
 * The property handlers fetch one component by id, often skip a value that is already set, and
 * usually report a change through ComponentUpdated.
 */
#include "quellclient/messages/interface_messages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "quellmark/vd2lib/util/player_model_util.h"
#include "tvl/containers/get_keys_if.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;
using vd2lib::IfType;
using vd2lib::ServerActive;

namespace {

// An unsigned 16-bit value of 65535 stands for -1.
int32_t IdOrNone(uint16_t v) { return v == 65535 ? -1 : int32_t(v); }

// Component ids arrive unsigned but are map keys and IfType ids as signed values, so the bits are
// kept and only the type changes. The upper 16 bits are the interface group: 0x02250003 belongs to
// group 0x0225, which is 549.
int32_t Com(uint32_t v) { return int32_t(v); }

// The zoom percentage of an older model component: 0 would be divided by,
// so it stands for 100 (the object's own zoom).
constexpr int32_t FULL_ZOOM_PERCENT = 100;

// The pointer is borrowed from the local player and is null while there is no local player or it
// has no appearance, so callers use it at once and do not store it.
const vd2lib::PlayerModel* LocalAppearance(Client& client) {
    const ClientPlayer* local = client.GetPlayerTable().GetLocalPlayer();
    return local != nullptr ? local->m_appearance.get() : nullptr;
}

}  // namespace

// ---- the interface tree ----

bool OnIfOpenTop(Client& client, SuperPacket& p) {
    const int32_t group = p.g2();
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("if_opentop - ifid:%i", group);
    client.GetInterfaceTree().SetToplevelInterface(group);
    return true;
}

bool OnIfOpenSub(Client& client, SuperPacket& p) {
    const int32_t layer = Com(p.g4_alt2());
    const int32_t type = p.g1_alt3();
    const int32_t group = p.g2_alt3();
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("if_opensub - layer:%d ifid:%d interfacetype:%d", layer, group, type);
    const auto open = client.GetInterfaceTree().GetSubInterfaces().find(layer);
    if (open != client.GetInterfaceTree().GetSubInterfaces().end()) {
        // The same group shown again keeps its decoded components.
        const int32_t old = open->second.m_interface;
        client.CloseSubinterface(layer, old, group != old);
    }
    // Opened only after the old entry is closed, because the map holds one sub-interface for each
    // layer. With nothing open on the layer the close is skipped and this runs alone.
    client.OpenSubinterface(layer, group, type);
    return true;
}

bool OnIfCloseSub(Client& client, SuperPacket& p) {
    const int32_t layer = Com(p.g4());
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("if_closesub - layer:%d", layer);
    const auto open = client.GetInterfaceTree().GetSubInterfaces().find(layer);
    if (open != client.GetInterfaceTree().GetSubInterfaces().end())
        client.CloseSubinterface(layer, open->second.m_interface, true);
    // Cleared even when the layer had nothing open, so a close message for an empty layer still
    // has this effect.
    client.GetInterfaceTree().ClearPauseContinueComponent();
    return true;
}

// Moves an open sub-interface by giving its map entry a new layer key; the group itself is neither
// closed nor opened again. Whatever occupied the destination is closed first.
bool OnIfMoveSub(Client& client, SuperPacket& p) {
    const int32_t destination = Com(p.g4());
    const int32_t source = Com(p.g4_alt1());
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("if_movesub - srclayer:%i destlayer:%i", source, destination);
    InterfaceTree::SubInterfaceMap& subs = client.GetInterfaceTree().GetSubInterfaces();
    const auto from = subs.find(source);
    // Remembered before the close below, and -1 when the source layer has nothing open.
    const int32_t sourceGroup = from != subs.end() ? from->second.m_interface : -1;
    const auto onto = subs.find(destination);
    if (onto != subs.end()) {
        const int32_t destinationGroup = onto->second.m_interface;
        // The last argument is false only when the destination already shows the group that is
        // moving in, so that group's components are kept. Moving group 300 onto a layer showing
        // 300 passes false; onto one showing 400, or with an empty source, it passes true.
        client.CloseSubinterface(destination, destinationGroup, sourceGroup == -1 || sourceGroup != destinationGroup);
    }
    // Closing ran hooks: the source is looked up again.
    const auto moving = subs.find(source);
    // If the source is empty, or a hook closed it, no entry moves, but the updates and the hook
    // below still run.
    if (moving != subs.end()) {
        // Copied by value because the erase on the next line destroys the map's own entry.
        const SubInterface entry = moving->second;
        subs.erase(moving);
        subs[destination] = entry;
    }
    client.ComponentUpdated(IfType::Get(source));
    const IfType::Ptr destinationComponent = IfType::Get(destination);
    if (destinationComponent) {
        client.ComponentUpdated(destinationComponent);
        // The destination's children are laid out again for their new place, using the loaded
        // group that owns the destination, taken from the upper half of its id.
        client.GetInterfaceTree().InterfaceCalculateSizeAndPosSubcomponents(
            InterfaceTree::LoadedInterfaceGroup(destination >> 16), destinationComponent, true);
    }
    // The hook runs last, so its scripts see the map and the layout as they are after the move. A
    // top level of -1 means none is open.
    if (client.GetInterfaceTree().GetToplevelInterface() != -1)
        client.GetInterfaceTree().RunHookImmediate(client.GetInterfaceTree().GetToplevelInterface(), IfType::HOOK_SUB_CHANGE);
    return true;
}

// Brings the whole tree in line with the server's list: the top level first, then the listed
// sub-interfaces, then the closing of those not listed, and last the event flags. Sub-interfaces
// that already match stay open untouched.
bool OnIfResync(Client& client, SuperPacket& p) {
    struct Sub {
        int32_t layer, group, type;
    };
    // One run of sub ids on a component, with first and last both included, that shares the same
    // flags.
    struct Events {
        int32_t component, first, last, flags;
    };
    // The whole message is read before anything changes: a cut one
    // changes nothing.
    const int32_t toplevel = p.g2();
    // A 16-bit count, so the reserve is bounded at 65535 entries even if the payload is shorter;
    // the loop stops at the first failed read.
    const int32_t count = p.g2();
    std::vector<Sub> subs;
    subs.reserve(size_t(count));
    for (int32_t i = 0; i < count && p.Ok(); ++i) {
        Sub s;
        s.layer = Com(p.g4());
        s.group = p.g2();
        s.type = p.g1();
        subs.push_back(s);
    }
    std::vector<Events> events;
    // The event records carry no count: they fill the rest of the payload, 12 bytes each (4 + 2 +
    // 2 + 4). A partial record at the end fails the Ok test below and the whole message is
    // refused.
    while (p.Ok() && p.GetPos() < p.GetSize()) {
        Events e;
        e.component = Com(p.g4());
        e.first = p.g2();
        e.last = p.g2();
        e.flags = int32_t(p.g4());
        events.push_back(e);
    }
    if (!p.Ok()) return false;

    const bool trace = client.GetGameSession().GetTraceProtocol();
    if (trace) LOG_INFO("Received if resync - toplevel:%d", toplevel);
    // Set only when it differs, so a resync that agrees with the client does not load the same top
    // level again.
    if (toplevel != client.GetInterfaceTree().GetToplevelInterface())
        client.GetInterfaceTree().SetToplevelInterface(toplevel);
    InterfaceTree::SubInterfaceMap& open = client.GetInterfaceTree().GetSubInterfaces();
    for (const Sub& s : subs) {
        if (trace) LOG_INFO("Received if resync - layer:%d ifid:%d type:%d", s.layer, s.group, s.type);
        const auto found = open.find(s.layer);
        if (found == open.end()) {
            if (trace) LOG_INFO("if not found!");
            // OpenSubinterface returns the new entry by reference, so the mark lands on the entry
            // in the map and protects it from the purge below.
            client.OpenSubinterface(s.layer, s.group, s.type).m_resyncMark = true;
        } else if (found->second.m_interface != s.group) {
            if (trace)
                LOG_INFO("Purging incorrect SubInterface - ifid:%d type:%d", found->second.m_interface,
                         found->second.m_type);
            client.CloseSubinterface(s.layer, found->second.m_interface, true);
            client.OpenSubinterface(s.layer, s.group, s.type).m_resyncMark = true;
        } else {
            // The right group is already on this layer: it is only marked, without a close and
            // reopen.
            found->second.m_resyncMark = true;
        }
    }
    // The listed ones lose their marks as the others are chosen.
    const std::vector<int32_t> unlisted = helpers::GetKeysIf(open, [](SubInterface& sub) {
        // Clearing the mark in the same pass leaves none behind for the next resync. With layers A
        // and B open and only A and C listed, A and C carry marks and lose them here, and B is
        // returned for closing.
        const bool listed = sub.m_resyncMark;
        sub.m_resyncMark = false;
        return !listed;
    });
    // Walks a separate list of keys, not the map, because closing changes the map and would upset
    // an iteration over it.
    for (int32_t layer : unlisted) {
        const auto found = open.find(layer);
        if (found == open.end()) continue;  // a hook closed it already
        // A copy, so the group id passed to the close does not depend on an entry that the close
        // may remove.
        const SubInterface sub = found->second;
        if (trace)
            LOG_INFO("Purging unopen SubInterface - layer:%d ifid:%d type:%d", layer, sub.m_interface, sub.m_type);
        client.CloseSubinterface(layer, sub.m_interface, true);
    }
    InterfaceTree::ServerActiveMap& active = client.GetInterfaceTree().GetServerActive();
    // The server's list replaces the old flags completely. This comes after the closes above, so
    // the hooks they run still find the earlier flags.
    active.clear();
    for (const Events& e : events) {
        if (trace)
            LOG_INFO("if_setevents resync - com:%d subid1:%d subid2:%d serveractive:%d", e.component, e.first, e.last,
                     e.flags);
        // An inverted range holds no sub ids. Skipping it also keeps the size computed below from
        // going negative and turning into a huge size_t.
        if (e.last < e.first) continue;
        active.reserve(active.size() + size_t(e.last - e.first + 1));
        // emplace keeps an existing entry, so where two records cover the same component and sub
        // id the earlier one in the message wins.
        for (int32_t sub = e.first; sub <= e.last; ++sub) active.emplace(ServerActive::Key(e.component, sub), e.flags);
    }
    return true;
}

// Sets the flags for an inclusive run of sub ids on one component and leaves other entries alone.
// Both ends may be -1: 65535 and 65535 give a single entry with sub id -1.
bool OnIfSetEvents(Client& client, SuperPacket& p) {
    const int32_t flags = int32_t(p.g4_alt2());
    const int32_t last = IdOrNone(p.g2());
    const int32_t component = p.g4s_alt3();
    const int32_t first = IdOrNone(p.g2_alt3());
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("if_setevents - com:%d subid1:%d subid2:%d serveractive:%d", component, first, last, flags);
    // Nothing is set for an inverted range. First 0 with last 65535 also ends here, because last
    // has become -1.
    if (first > last) return true;
    InterfaceTree::ServerActiveMap& active = client.GetInterfaceTree().GetServerActive();
    active.reserve(active.size() + size_t(last - first + 1));
    // Unlike the resync, a later message overwrites the flags already stored under the same key.
    for (int32_t sub = first; sub <= last; ++sub) active.insert_or_assign(ServerActive::Key(component, sub), flags);
    return true;
}

// This message has no fields to read, so it cannot fail; with no top level open it does nothing.
bool OnIfRunHookToplevel(Client& client, SuperPacket&) {
    if (client.GetInterfaceTree().GetToplevelInterface() != -1)
        client.GetInterfaceTree().RunHookImmediate(client.GetInterfaceTree().GetToplevelInterface(), IfType::HOOK_GROUP_EVENT);
    return true;
}

// The signature holds one letter for each argument, 's' for a string and anything else for a
// 32-bit integer. The arguments follow in reverse, then one more integer for slot 0. For "is" the
// string is read first into slot 2, then the integer into slot 1, then slot 0.
bool OnRunClientScript(Client& client, SuperPacket& p) {
    const std::string signature = p.gStringCP1252ToUTF8(false);
    if (!p.Ok()) return false;
    // One argument a code point: a byte that does not continue a UTF-8
    // sequence starts one.
    std::vector<bool> isString;
    for (const char ch : signature) {
        const auto byte = static_cast<unsigned char>(ch);
        // Continuation bytes have 10 as their top two bits. A two-byte character such as C3 A9
        // therefore counts once, for C3, which keeps the argument count equal to the number of
        // letters sent.
        if ((byte & 0xC0) != 0x80) isString.push_back(byte == 's');
    }
    HookReq request;
    // One slot more than the signature has letters: slot 0 is kept for the integer read last, so
    // argument i goes with letter i - 1.
    request.m_args.resize(isString.size() + 1);
    // The server sends the last argument first.
    for (size_t i = isString.size(); i >= 1; --i) {
        request.m_args[i] = isString[i - 1] ? HookArg(p.gStringCP1252ToUTF8(false)) : HookArg(p.g4s());
    }
    request.m_args[0] = HookArg(p.g4s());
    // Tested again after the arguments, so a message cut off among them runs no script.
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("runclientscript - params:%s", signature.c_str());
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    return true;
}

// ---- single properties of a component ----

bool OnIfSetAnim(Client& client, SuperPacket& p) {
    const int32_t com = p.g4s_alt3();
    const int32_t sequence = p.g2s_alt2();
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    // Sending the running sequence again does not restart it. The value -1 is exempt from that
    // shortcut and goes through the reset each time.
    if (!c || (sequence != -1 && sequence == c->m_anim)) return true;
    c->m_anim = sequence;
    // The frame and its cycle belong to the old sequence and could lie outside the new one, so
    // both go back to the start.
    c->m_animFrame = 0;
    c->m_animFrameCycle = 0;
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetAngle(Client& client, SuperPacket& p) {
    const int32_t yAngle = p.g2_alt3();
    const int32_t zoom = p.g2();
    const int32_t com = p.g4s_alt3();
    const int32_t xAngle = p.g2();
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    // The update is skipped only when all three values match; one difference writes the whole
    // pose.
    if (!c || (xAngle == c->m_modelXAngle && yAngle == c->m_modelYAngle && zoom == c->m_modelZoom)) return true;
    c->m_modelXAngle = xAngle;
    c->m_modelYAngle = yAngle;
    c->m_modelZoom = zoom;
    client.ComponentUpdated(c);
    return true;
}

namespace {

// Model kinds a component shows.
constexpr int32_t MODEL_NONE = 0;
constexpr int32_t MODEL_ID = 1;
constexpr int32_t MODEL_NPC_HEAD = 2;
constexpr int32_t MODEL_PLAYER_HEAD = 3;
constexpr int32_t MODEL_OBJECT = 4;
constexpr int32_t MODEL_SCENE_NPC_HEAD = 6;

// Shared by the handlers that show a model by a plain id. The kind is compared as well as the id,
// because the same number under another kind is another model: NPC head 5 is not model 5.
void SetModel(Client& client, int32_t com, int32_t kind, int32_t id) {
    const IfType::Ptr c = IfType::Get(com);
    if (!c || (c->m_modelType == kind && c->m_modelId == id)) return;
    c->m_modelType = kind;
    c->m_modelId = id;
    client.ComponentUpdated(c);
}

}  // namespace

bool OnIfSetNpcHeadActive(Client& client, SuperPacket& p) {
    const int32_t npc = p.g2();
    const int32_t com = Com(p.g4_alt1());
    if (!p.Ok()) return false;
    SetModel(client, com, MODEL_SCENE_NPC_HEAD, npc);
    return true;
}

bool OnIfSetPosition(Client& client, SuperPacket& p) {
    const int32_t y = p.g2s_alt1();
    const int32_t com = Com(p.g4());
    const int32_t x = p.g2s();
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    // The modes are part of the test: a component already holding the same x and y under another
    // mode still has to be rewritten.
    if (!c || (x == c->m_x && y == c->m_y && c->m_xMode == 0 && c->m_yMode == 0)) return true;
    c->m_x = x;
    c->m_y = y;
    // The message's coordinates are meant for mode 0 on both axes, so any other mode is dropped
    // with the old position.
    c->m_xMode = 0;
    c->m_yMode = 0;
    client.ComponentUpdated(c);
    client.GetInterfaceTree().InterfaceCalculateSizeAndPosComponent(c);
    // A layer's children are laid out after the layer itself, so that they work from its new
    // position. Other component types skip this.
    if (c->m_type == IfType::LAYER)
        client.GetInterfaceTree().InterfaceCalculateSizeAndPosSubcomponents(
            InterfaceTree::LoadedInterfaceGroup(com >> 16), c, false);
    return true;
}

bool OnIfSetModel(Client& client, SuperPacket& p) {
    const int32_t model = p.g2_alt2();
    const int32_t com = Com(p.g4_alt2());
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("if_setmodel - com:%i m:%i", com, model);
    SetModel(client, com, MODEL_ID, model);
    return true;
}

bool OnIfSetNpcHead(Client& client, SuperPacket& p) {
    const int32_t com = p.g4s_alt3();
    const int32_t npcType = p.g2();
    if (!p.Ok()) return false;
    SetModel(client, com, MODEL_NPC_HEAD, npcType);
    return true;
}

// The third field has two meanings: for an m_if3 component it is the object count, for an older
// one it is a zoom percentage. The object's record supplies the viewing angles and the zoom in
// both cases.
bool OnIfSetObject(Client& client, SuperPacket& p) {
    const int32_t obj = IdOrNone(p.g2_alt1());
    const int32_t com = Com(p.g4());
    const int32_t n = p.g4s_alt3();
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("if_setobject c:%d obj:%d zoomorcount:%d", com, obj, n);
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    if (!c->m_if3 && obj == -1) {
        c->m_modelType = MODEL_NONE;
        return true;
    }
    // A record read from no file is no record: the view stays as it is.
    shared_ptr<configdecoder::ObjType> type;
    if (obj >= 0) {
        type = configdecoder::ObjType::List(obj);
        if (type) type = configdecoder::ObjType::GetStackSizeAlt(type, n);
        if (type && type->m_id == -1) type.reset();
    }
    if (c->m_if3) {
        // Stored even when no record was found, so an m_if3 component can be emptied with -1 while
        // its old angles and zoom remain.
        c->m_objId = obj;
        c->m_objCount = n;
        if (type) {
            c->m_modelXAngle = type->m_spriteAngleX;
            c->m_modelYAngle = type->m_spriteAngleY;
            c->m_modelZAngle = type->m_spriteAngleZ;
            c->m_modelXOffset = type->m_spriteOffsetX;
            c->m_modelYOffset = type->m_spriteOffsetY;
            c->m_modelZoom = type->m_spriteZoom;
            if (c->m_modelRefWidth > 0) {
                // The object's zoom is based on a width of 32 and is scaled to the component, the
                // reference width taking precedence over the plain width. A zoom of 1000 at width
                // 64 becomes 1000 * 32 / 64 = 500. The tests for more than 0 prevent a division by
                // zero.
                c->m_modelZoom = c->m_modelZoom * 32 / c->m_modelRefWidth;
            } else if (c->m_width > 0) {
                c->m_modelZoom = c->m_modelZoom * 32 / c->m_width;
            }
        }
    } else {
        c->m_modelType = MODEL_OBJECT;
        c->m_modelId = obj;
        if (type) {
            c->m_modelXAngle = type->m_spriteAngleX;
            c->m_modelYAngle = type->m_spriteAngleY;
            const int32_t percent = n != 0 ? n : FULL_ZOOM_PERCENT;
            // A larger percentage gives a smaller stored zoom: 1500 at 200 percent becomes 750.
            // The product is formed in 64 bits so that multiplying by 100 cannot overflow.
            c->m_modelZoom = int32_t(int64_t(type->m_spriteZoom) * 100 / percent);
        }
    }
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetRotateSpeed(Client&, SuperPacket& p) {
    const int32_t com = p.g4s_alt3();
    const int32_t xSpeed = p.g2_alt3();
    const int32_t ySpeed = p.g2_alt2();
    if (!p.Ok()) return false;
    // Both speeds share one field, x in the upper 16 bits and y in the lower: 3 and 5 give
    // 0x00030005.
    if (const IfType::Ptr c = IfType::Get(com)) c->m_modelRotateSpeed = (xSpeed << 16) | ySpeed;
    return true;
}

bool OnIfSetPlayerModelColour(Client& client, SuperPacket& p) {
    const int32_t colour = p.g1_alt1();
    const int32_t slot = p.g1_alt1();
    const int32_t com = Com(p.g4_alt1());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    // The helper changes the component in place and nothing here compares old and new, so the
    // update is reported every time.
    vd2lib::PlayerModelUtil::SetPlayerModelColour(*c, slot, colour);
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetHide(Client& client, SuperPacket& p) {
    // Only the value 1 hides; any other byte shows the component.
    const bool hidden = p.g1_alt2() == 1;
    const int32_t com = Com(p.g4());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c || c->m_hidden == hidden) return true;
    c->m_hidden = hidden;
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetText(Client& client, SuperPacket& p) {
    std::string text = p.gStringCP1252ToUTF8(false);
    const int32_t com = Com(p.g4_alt1());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c || c->m_text == text) return true;
    c->m_text = std::move(text);
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetPlayerHead(Client& client, SuperPacket& p) {
    const int32_t com = Com(p.g4());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    // Without an appearance yet there is no head to show.
    const vd2lib::PlayerModel* appearance = LocalAppearance(client);
    c->m_modelType = MODEL_PLAYER_HEAD;
    // The head id is taken once, as the appearance stands when the message arrives; -1 goes with
    // the player-head kind when there is none.
    c->m_modelId = appearance != nullptr ? appearance->GetHeadModelCacheId() : -1;
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetPlayerModelBodyType(Client& client, SuperPacket& p) {
    const int32_t bodyType = p.g1();
    const int32_t com = p.g4s_alt3();
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    // The appearance is handed over as a pointer, which is null until the local player has one.
    vd2lib::PlayerModelUtil::SetPlayerModelBodyType(*c, LocalAppearance(client), bodyType);
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetScrollPos(Client& client, SuperPacket& p) {
    const int32_t position = p.g2_alt1();
    const int32_t com = Com(p.g4_alt1());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c || c->m_type != IfType::LAYER) return true;
    // The furthest the content can scroll. With 500 of content in a view of 200 the limit is 300,
    // so a position of 350 becomes 300. Content shorter than its view gives a negative limit, and
    // the position becomes 0.
    const int32_t limit = c->m_scrollHeight - c->m_renderHeight;
    const int32_t value = position <= limit ? position : std::max(limit, 0);
    if (value == c->m_scrollY) return true;
    c->m_scrollY = value;
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetColour(Client& client, SuperPacket& p) {
    const int32_t com = p.g4s_alt3();
    // Pure arithmetic, so it may run before the Ok test; a failed read is discarded on the next
    // line. White, 0x7FFF, becomes 0xF8F8F8.
    const int32_t colour = Rgb15To24(p.g2_alt2());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c || c->m_colour == colour) return true;
    c->m_colour = colour;
    client.ComponentUpdated(c);
    return true;
}

bool OnIfClearInv(Client& client, SuperPacket& p) {
    const int32_t com = Com(p.g4_alt1());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    // The slots are set to 0 and not removed, so the inventory keeps its size.
    std::fill(c->m_invObjs.begin(), c->m_invObjs.end(), 0);
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetPlayerModelObj(Client& client, SuperPacket& p) {
    const int32_t obj = p.g4s_alt3();
    const int32_t com = Com(p.g4_alt2());
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    vd2lib::PlayerModelUtil::SetPlayerModelObj(*c, obj);
    client.ComponentUpdated(c);
    return true;
}

bool OnIfSetPlayerModelSelf(Client& client, SuperPacket& p) {
    const int32_t com = p.g4s_alt3();
    const bool withEquipment = p.g1() == 1;
    if (!p.Ok()) return false;
    const IfType::Ptr c = IfType::Get(com);
    if (!c) return true;
    // Without an appearance the component keeps its present model, and the message still counts as
    // handled.
    if (const vd2lib::PlayerModel* local = LocalAppearance(client)) {
        vd2lib::PlayerModelUtil::SetPlayerModel(*c, *local, withEquipment);
    } else {
        LOG_WARN("IF_SETPLAYERMODEL_SELF on %08X before the local player has an appearance", uint32_t(com));
    }
    client.ComponentUpdated(c);
    return true;
}

}  // namespace tvk::quellmark::messages
