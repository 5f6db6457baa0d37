/*
 * Defines the fixed tables and the lookups that turn an id into a table row. Each GetByID() checks
 * the range first and gives a fallback row for a bad id, so callers always get a valid reference.
 * How loudly a bad id is reported differs from table to table.
 */
#include "game/shared/game_constants.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

// GetByID() uses the id as the index, so rows must stay in id order. The icon is independent of
// the id: it jumps from 1 to 8 between ids 2 and 3.
const ChatCrownType ChatCrownType::enumArray[ENUM_SIZE] = {
    {"NONE", 0, -1, false, true},
    {"PLAYER_MOD", 1, 0, true, true},
    {"STAFF_MOD", 2, 1, true, false},
    {"LOCAL_MOD", 3, 8, true, true},
    {"PREMIER_CLUB", 4, 9, false, true},
    {"PREMIER_CLUB_PLAYER_MOD", 5, 10, true, true},
    {"VUDIVAD", 6, 11, false, true},
    {"HARDCORE", 7, 12, false, true},
    {"HARDCORE_VUDIVAD", 8, 13, false, true},
};
// These names are references to the rows, not copies, and are bound by index; inserting or moving
// a row means renumbering them.
const ChatCrownType& ChatCrownType::NONE = enumArray[0];
const ChatCrownType& ChatCrownType::PLAYER_MOD = enumArray[1];
const ChatCrownType& ChatCrownType::STAFF_MOD = enumArray[2];
const ChatCrownType& ChatCrownType::LOCAL_MOD = enumArray[3];
const ChatCrownType& ChatCrownType::PREMIER_CLUB = enumArray[4];
const ChatCrownType& ChatCrownType::PREMIER_CLUB_PLAYER_MOD = enumArray[5];
const ChatCrownType& ChatCrownType::VUDIVAD = enumArray[6];
const ChatCrownType& ChatCrownType::HARDCORE = enumArray[7];
const ChatCrownType& ChatCrownType::HARDCORE_VUDIVAD = enumArray[8];

const ChatCrownType& ChatCrownType::GetByID(int id) {
    if (!TVK_VERIFY_MSG(id >= 0 && id < ChatCrownType::ENUM_SIZE, "ChatCrownType: Invalid ChatCrownType ID requested")) {
        return NONE;
    }
    return enumArray[id];
}

// The default-constructed rows hold the places of ids 3 and 5, so that each later command still
// sits at the index equal to its id.
const QuickChatDynamicCommand QuickChatDynamicCommand::enumArray[ENUM_SIZE] = {
    {"LISTDIALOG", 0, 2, 2, 1},
    {"OBJDIALOG", 1, 2, 2, 0},
    {"COUNTDIALOG", 2, 4, 4, 0},
    QuickChatDynamicCommand(),
    {"STAT_BASE", 4, 1, 1, 1},
    QuickChatDynamicCommand(),
    {"ENUM_STRING", 6, 0, 4, 2},
    {"ENUM_STRING_CLAN", 7, 0, 1, 1},
    {"TOSTRING_VARP", 8, 0, 4, 1},
    {"TOSTRING_VARBIT", 9, 0, 4, 1},
    {"OBJTRADEDIALOG", 10, 2, 2, 0},
    {"ENUM_STRING_STATBASE", 11, 0, 1, 2},
    {"ACC_GETCOUNT_WORLD", 12, 0, 1, 0},
    {"ACC_GETMEANCOMBATLEVEL", 13, 0, 1, 0},
    {"TOSTRING_SHARED", 14, 0, 4, 1},
    {"ACTIVECOMBATLEVEL", 15, 0, 1, 0},
    {"ENUM_STRING_VARBIT", 16, 0, 4, 2},
};

const QuickChatDynamicCommand& QuickChatDynamicCommand::GetByID(int id) {
    if (!TVK_VERIFY_MSG(id >= 0 && id < QuickChatDynamicCommand::ENUM_SIZE,
                        "QuickChatDynamicCommand: Invalid QuickChatDynamicCommand ID requested: %d", id)) {
        return enumArray[3];  // an unused entry: no name, no bytes
    }
    // Ids 3 and 5 pass the range check but have no command, and are caught here. An out-of-range
    // id has already returned and does not reach this assertion.
    TVK_ASSERT(enumArray[id].id != -1);
    return enumArray[id];
}

const ModeAccountType ModeAccountType::enumArray[ENUM_SIZE] = {{0, "free"}, {1, "members"}};
const ModeAccountType& ModeAccountType::FREE = enumArray[0];
const ModeAccountType& ModeAccountType::MEMBERS = enumArray[1];

const ModeAccountType& ModeAccountType::GetByID(unsigned int id) {
    // The id is unsigned, so a negative number passed in becomes a huge one and this single
    // comparison refuses it too.
    if (__builtin_expect(id < ENUM_SIZE, 1)) return enumArray[id];
    LogAssert("id>=0 && id <ModeAccountType::ENUM_SIZE", __FILE__, __LINE__,
              "ModeAccountType: Invalid ModeAccountType ID requested");
    // After the trap, execution can go on to the fallback, FREE.
    TVK_DEBUG_TRAP();
    return FREE;
}

const MoveSpeed MoveSpeed::enumArray[ENUM_SIZE] = {
    {-1, "stationary"}, {0, "crawl"}, {1, "walk"}, {2, "run"}, {3, "instant"}};
const MoveSpeed& MoveSpeed::STATIONARY = enumArray[0];
const MoveSpeed& MoveSpeed::CRAWL = enumArray[1];
const MoveSpeed& MoveSpeed::WALK = enumArray[2];
const MoveSpeed& MoveSpeed::RUN = enumArray[3];
const MoveSpeed& MoveSpeed::INSTANT = enumArray[4];

const MoveSpeed& MoveSpeed::GetByID(int id) {
    // Ids start at -1, so the index is one higher: -1 reads row 0 and 3 reads row 4. The upper
    // bound is therefore ENUM_SIZE - 1.
    if (__builtin_expect(id >= -1 && id < ENUM_SIZE - 1, 1)) return enumArray[id + 1];
    LOG_ERROR("MoveSpeed: Invalid MoveSpeed ID requested");
    return WALK;
}

}  // namespace tvk
