/*
 * Holds the fixed table of chat crowns and finds a row by id. The named members are references
 * into that table, so they and FromId give the same objects and can be compared by address. A
 * row's position is its id, and the lookup relies on that.
 */
#include "quellmark/vd2lib/constants/chat_crown_type.h"

#include "core/assert.h"

namespace tvk::quellmark::constants {

// Columns are id, icon, standard account, moderator and filterable. The id must equal the row's
// index because FromId indexes directly and never searches. Icon numbers are separate from ids:
// row 5 shows icon 10 and row 7 shows icon 41.
const ChatCrownType ChatCrownType::enumArray[ENUM_SIZE] = {
    {0, -1, true, false, true},  {1, 0, true, true, true},     {2, 1, true, true, false},
    {3, 2, false, false, true},  {4, 3, false, false, true},   {5, 10, false, false, true},
    {6, 22, false, false, true}, {7, 41, false, false, true},  {8, 42, false, false, true},
    {9, 43, false, false, true}, {10, 44, false, false, true}, {11, 45, false, false, true},
    {12, 46, false, false, true}, {13, 47, false, false, true}, {14, 48, false, false, true},
    {15, 49, false, false, true}, {16, 52, false, false, true},
};

// These bindings are by position, so inserting or moving a row shifts the names below it onto
// other crowns unless the indexes change too.
const ChatCrownType& ChatCrownType::NONE = enumArray[0];
const ChatCrownType& ChatCrownType::PLAYER_MOD = enumArray[1];
const ChatCrownType& ChatCrownType::STAFF_MOD = enumArray[2];
const ChatCrownType& ChatCrownType::VUDIVAD = enumArray[3];
const ChatCrownType& ChatCrownType::ULTIMATE = enumArray[4];
const ChatCrownType& ChatCrownType::HARDCORE_VUDIVAD = enumArray[5];
const ChatCrownType& ChatCrownType::SEASONAL = enumArray[6];
const ChatCrownType& ChatCrownType::GROUP_VUDIVAD = enumArray[7];
const ChatCrownType& ChatCrownType::GROUP_HARDCORE_VUDIVAD = enumArray[8];
const ChatCrownType& ChatCrownType::GROUP_VUDIVAD_UNRANKED = enumArray[9];
const ChatCrownType& ChatCrownType::SKILLER_NORMAL = enumArray[10];
const ChatCrownType& ChatCrownType::SKILLER_VUDIVAD = enumArray[11];
const ChatCrownType& ChatCrownType::SKILLER_ULTIMATE = enumArray[12];
const ChatCrownType& ChatCrownType::SKILLER_HARDCORE_VUDIVAD = enumArray[13];
const ChatCrownType& ChatCrownType::SKILLER_GROUP_VUDIVAD = enumArray[14];
const ChatCrownType& ChatCrownType::SKILLER_GROUP_HARDCORE_VUDIVAD = enumArray[15];
const ChatCrownType& ChatCrownType::SPEEDRUN = enumArray[16];

const ChatCrownType* ChatCrownType::FromId(int32_t id) {
    // After the trap the crownless row keeps a caller that goes on in bounds.
    if (!TVK_VERIFY_MSG(id >= 0 && id < ChatCrownType::ENUM_SIZE, "ChatCrownType: Invalid ChatCrownType ID requested"))
        return &enumArray[0];
    return &enumArray[id];
}

}  // namespace tvk::quellmark::constants
