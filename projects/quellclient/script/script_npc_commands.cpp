// Commands 6700 to 6799: the script-managed global entries of the minimenu
// (five kinds, add and remove) and the NPCs: the active NPC, which the NPC
// triggers or 6758 choose, and NPC config types by id. Reads of an active
// NPC that has gone push neutral values and let the run go on; a bad op
// number or type is a script fault.
#include <cstdint>
#include <string>

#include "logger/logger.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/script_scene_access.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using configdecoder::NpcType;
using minimenu::Minimenu3DSubjectType;
namespace sa = scene_access;

// The ten numbers are pairs, one pair for each of the five kinds, with add on the even number and
// remove on the odd one.
constexpr int32_t FIRST_GLOBAL_ENTRY = 6700;
constexpr int32_t LAST_GLOBAL_ENTRY = 6709;

// A script's type id: none for a negative one, which no config file has.
shared_ptr<NpcType> NpcTypeOf(int32_t id) { return id >= 0 ? NpcType::List(id) : shared_ptr<NpcType>(); }

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand6700To6799(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    Client* client = sa::ClientOf(*this);
    if (number >= FIRST_GLOBAL_ENTRY && number <= LAST_GLOBAL_ENTRY) {
        // The cast relies on the enumerators of Minimenu3DSubjectType running from 0 in the order
        // of the command pairs. For example 6704 gives 4 / 2 = kind 2 and adds, and 6709 gives 9 /
        // 2 = kind 4 and removes. Reordering the enumeration would change what the scripts'
        // commands mean.
        const auto kind = static_cast<Minimenu3DSubjectType>((number - FIRST_GLOBAL_ENTRY) / 2);
        const bool add = (number - FIRST_GLOBAL_ENTRY) % 2 == 0;
        if (add) {
            // Operands come off in reverse of the order pushed, so value lies above key. They are
            // taken even when there is no client, and the entry is added only after all the pops
            // have succeeded.
            const int32_t value = PopInt();
            const int32_t key = PopInt();
            const std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (client != nullptr) client->GetMinimenu().AddGlobalEntry(key, text, value, kind);
        } else {
            const int32_t key = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The kind is part of what is removed, so a script must remove an entry with the pair
            // it was added with.
            if (client != nullptr) client->GetMinimenu().RemoveGlobalEntry(key, kind);
        }
        return DONE;
    }

    // The commands on the active NPC: a missing one is logged and gives
    // neutral values, with the operands already taken.
    if ((number >= 6750 && number <= 6753) || (number >= 6755 && number <= 6757)) {
        int32_t index = 0, ticks = 0;
        std::string text;
        // Only 6756 and 6757 take operands. They are popped before the NPC is looked up, so that a
        // missing NPC does not leave them on the stack.
        if (number == 6756) index = PopInt();
        if (number == 6757) {
            ticks = PopInt();
            text = PopString();
        }
        if (m_errorCapture.IsRaised()) return STOPPED;
        const shared_ptr<ClientNpc> npc = sa::ActiveNpc(*this);
        if (!npc) {
            LOG_WARN("Active NPC doesn't exist");
            // Each command leaves as many results here as it does on success: one string for 6750,
            // nothing for 6757, one int for the rest.
            if (number == 6750) PushString(std::string());
            else if (number != 6757) PushInt(-1);
            return DONE;
        }
        switch (number) {
            case 6750: PushString(npc->GetDisplayName()); break;
            case 6751: PushInt(sa::NpcUid(*npc, m_activeNpc)); break;
            case 6752: PushInt(npc->GetCreationCycle()); break;
            // An NPC can be present without a type, and then answers -1 like a missing NPC, though
            // without the warning.
            case 6753: PushInt(npc->m_type ? npc->m_type->m_id : -1); break;
            case 6755: PushInt(npc->m_routeLength); break;
            case 6756: {
                const int32_t coord = sa::RouteWaypoint(*client, *npc, index);
                // -1 is the mark of an index outside the route. It is logged and still pushed, so
                // the script goes on and must test for it.
                if (coord == -1)
                    LOG_WARN("Route index %d is invalid for NPC %s", index, sa::NameOrNotFound(npc->m_type));
                PushInt(coord);
                break;
            }
            case 6757:
                npc->m_chatText = text;
                npc->m_chatTimer = ticks;
                break;
            default: break;
        }
        return DONE;
    }

    switch (number) {
        case 6754: {
            // The id is looked up before the error test; after a failed pop the result is simply
            // dropped, and nothing is pushed.
            const shared_ptr<NpcType> type = NpcTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushString(type ? type->m_name : std::string());
            return DONE;
        }
        case 6758: {
            const int32_t uid = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The low 16 bits are the table index and the rest is the type id. A uid of 655365
            // (0x000A0005) means index 5 and type 10.
            const int32_t index = uid & 0xFFFF;
            const shared_ptr<ClientNpc> npc = client != nullptr ? client->GetNpcTable().GetNpc(index) : nullptr;
            // Comparing the type catches a slot that has since been taken by an NPC of another
            // type: index 5 now holding type 11 does not match the uid above. One of the same type
            // does match.
            const bool found = npc && npc->m_type && npc->m_type->m_id == (uid >> 16);
            // Set only on a match, so a failed find leaves the earlier active NPC in place.
            if (found) m_activeNpc = index;
            PushInt(found ? 1 : 0);
            return DONE;
        }
        case 6759: {
            const int32_t markup = PopInt();
            const int32_t withLevel = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<ClientNpc> npc = sa::ActiveNpc(*this);
            if (!npc) {
                // Unlike 6750 to 6757, a missing active NPC is a fault here and ends the run.
                return sa::Fault(*this, "npc_getopbase error: active_npc not found");
            }
            std::string label = npc->GetDisplayName();
            if (withLevel != 0 && npc->m_type) {
                // The level text is built from the form the NPC currently shows. When there is no
                // such form, its own type is used.
                const shared_ptr<NpcType> form = npc->m_type->GetMultiNpcOrThis();
                label = minimenu::Minimenu::GetNpcOpBase(*npc, form ? *form : *npc->m_type,
                                                          sa::LocalCombatLevel(*client));
            } else {
                // -1 is passed for both levels when the script asked for none. An NPC without a
                // type also comes this way, even if a level was asked for.
                label = minimenu::Minimenu::GetNpcOpBase(label, -1, -1);
            }
            PushString(sa::Marked(label, markup));
            return DONE;
        }
        case 6760: {
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<ClientNpc> npc = sa::ActiveNpc(*this);
            // A missing NPC becomes a null type, so sa::PushOpText deals with both cases along
            // with the op number.
            const shared_ptr<NpcType> type = npc ? npc->m_type : nullptr;
            return sa::PushOpText(*this, type, opNumber, markup, "npc_getop error: npc: %s, op: %d");
        }
        case 6761: {
            const int32_t markup = PopInt();
            const int32_t withLevel = PopInt();
            const shared_ptr<NpcType> type = NpcTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (!type) {
                return sa::Fault(*this, "nc_getopbase error: NPC type invalid");
            }
            // Works from the type record alone: the name and level are those of the id given, and
            // no multi form is resolved as 6759 does. Without a client, -1 stands in for the local
            // combat level.
            const std::string label =
                withLevel == 0 ? minimenu::Minimenu::GetNpcOpBase(type->m_name, -1, -1)
                               : minimenu::Minimenu::GetNpcOpBase(type->m_name, type->m_level,
                                                                   client != nullptr ? sa::LocalCombatLevel(*client) : -1);
            PushString(sa::Marked(label, markup));
            return DONE;
        }
        case 6762: {
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            const shared_ptr<NpcType> type = NpcTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            return sa::PushOpText(*this, type, opNumber, markup, "nc_getop error: npc: %s, op: %d");
        }
        case 6763: {
            const int32_t index = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<NpcType> type = NpcTypeOf(id);
            if (!type) {
                return sa::Fault(*this, "lc_getmultinpc error: npc type %d not valid", id);
            }
            // An index of -1 asks for the form that applies now; other values pick a form by
            // position.
            const shared_ptr<NpcType> form =
                index == -1 ? type->GetMultiNpcOrThis() : type->GetSpecifiedMultiNpcOrThis(index);
            // When no form comes back, the id passed in is the answer, so the script gets a usable
            // type id either way.
            PushInt(form ? form->m_id : id);
            return DONE;
        }
        case 6764: {
            // A type that does not exist has no icons: both -1, as for an
            // empty slot.
            const int32_t slot = PopInt();
            const shared_ptr<NpcType> type = NpcTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Two ints are pushed for a type that exists and for one that doesn't, with the icon's
            // index on top of its graphic.
            PushInt(type ? type->GetHeadIconGraphic(slot) : -1);
            PushInt(type ? type->GetHeadIconIndex(slot) : -1);
            return DONE;
        }
        case 6765: {
            const shared_ptr<NpcType> type = NpcTypeOf(PopInt());
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushInt(type ? type->m_level : 0);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
