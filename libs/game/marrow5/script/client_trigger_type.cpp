/*
 * Builds a table of trigger types in which the index is the trigger id, from a shorter list of
 * named entries. Lookups go through GetByID or through named references bound to elements of the
 * same table, so both routes reach the same objects. Ids without a name still have an element,
 * recognisable by its id of -1.
 */
#include "game/marrow5/script/client_trigger_type.h"

#include "core/assert.h"

namespace tvk::game {

namespace {

// The named entries; every other id keeps the unnamed default.
constexpr ClientTriggerType kNamed[] = {
    {"opworldmapelement1", 10, false},
    {"opworldmapelement2", 11, false},
    {"opworldmapelement3", 12, false},
    {"opworldmapelement4", 13, false},
    {"opworldmapelement5", 14, false},
    {"worldmapelementmouseover", 15, true},
    {"worldmapelementmouseleave", 16, true},
    {"worldmapelementmouserepeat", 17, true},
    {"video_end", 18, false},
    {"ambercoins_updated", 19, false},
    {"cutscene_subtitle", 20, false},
    {"loyalty_updated", 21, false},
    {"process_npc", 22, false},
    {"process_player", 23, false},
    {"if_process_active_npc", 24, false},
    {"if_process_active_player", 25, false},
    {"if_process_active_loc", 26, false},
    {"if_process_active_obj", 27, false},
    {"minimenu_event", 30, false},
    {"updateobjstack", 45, false},
    {"updateobjcount", 46, false},
    {"proc", 73, false},
    {"clientscript", 76, false},
};

// Places the entries by their own id, not by their order in kNamed, so every id there must be
// below ENUM_SIZE and a repeated id would replace the earlier entry. Id 28 has no entry, so
// table[28] keeps the empty name and id -1.
constexpr std::array<ClientTriggerType, ClientTriggerType::ENUM_SIZE> MakeTable() {
    std::array<ClientTriggerType, ClientTriggerType::ENUM_SIZE> table {};
    for (const ClientTriggerType& entry : kNamed) table[size_t(entry.m_id)] = entry;
    return table;
}

}  // namespace

const std::array<ClientTriggerType, ClientTriggerType::ENUM_SIZE> ClientTriggerType::enumArray = MakeTable();

// Where execution goes on past the assert, a bad id still yields a valid reference: both -1 and
// 100 give element 76, the clientscript entry, and not an unnamed one.
const ClientTriggerType& ClientTriggerType::GetByID(int32_t id) {
    TVK_ASSERT_MSG(id >= 0 && id < ClientTriggerType::ENUM_SIZE, "ClientTriggerType: Invalid ClientTriggerType ID requested");
    return enumArray[size_t(id >= 0 && id < ENUM_SIZE ? id : ENUM_SIZE - 1)];
}

// These are aliases of table elements, not copies, so a trigger can be compared by address. The
// index repeats the id given in kNamed, and the two must be changed together.
const ClientTriggerType& ClientTriggerType::OPWORLDMAPELEMENT1 = enumArray[10];
const ClientTriggerType& ClientTriggerType::OPWORLDMAPELEMENT2 = enumArray[11];
const ClientTriggerType& ClientTriggerType::OPWORLDMAPELEMENT3 = enumArray[12];
const ClientTriggerType& ClientTriggerType::OPWORLDMAPELEMENT4 = enumArray[13];
const ClientTriggerType& ClientTriggerType::OPWORLDMAPELEMENT5 = enumArray[14];
const ClientTriggerType& ClientTriggerType::WORLDMAPELEMENTMOUSEOVER = enumArray[15];
const ClientTriggerType& ClientTriggerType::WORLDMAPELEMENTMOUSELEAVE = enumArray[16];
const ClientTriggerType& ClientTriggerType::WORLDMAPELEMENTMOUSEREPEAT = enumArray[17];
const ClientTriggerType& ClientTriggerType::VIDEO_END = enumArray[18];
const ClientTriggerType& ClientTriggerType::AMBERCOINS_UPDATED = enumArray[19];
const ClientTriggerType& ClientTriggerType::CUTSCENE_SUBTITLE = enumArray[20];
const ClientTriggerType& ClientTriggerType::LOYALTY_UPDATED = enumArray[21];
const ClientTriggerType& ClientTriggerType::PROCESS_NPC = enumArray[22];
const ClientTriggerType& ClientTriggerType::PROCESS_PLAYER = enumArray[23];
const ClientTriggerType& ClientTriggerType::IF_PROCESS_ACTIVE_NPC = enumArray[24];
const ClientTriggerType& ClientTriggerType::IF_PROCESS_ACTIVE_PLAYER = enumArray[25];
const ClientTriggerType& ClientTriggerType::IF_PROCESS_ACTIVE_LOC = enumArray[26];
const ClientTriggerType& ClientTriggerType::IF_PROCESS_ACTIVE_OBJ = enumArray[27];
// The ids jump from here on: this is the nineteenth named entry but sits at index 30, as the index
// follows the id.
const ClientTriggerType& ClientTriggerType::MINIMENU_EVENT = enumArray[30];
const ClientTriggerType& ClientTriggerType::UPDATEOBJSTACK = enumArray[45];
const ClientTriggerType& ClientTriggerType::UPDATEOBJCOUNT = enumArray[46];
const ClientTriggerType& ClientTriggerType::PROC = enumArray[73];
const ClientTriggerType& ClientTriggerType::CLIENTSCRIPT = enumArray[76];

}  // namespace tvk::game
