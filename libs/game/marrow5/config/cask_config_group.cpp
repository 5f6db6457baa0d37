/*
 * Holds the fixed table of config groups, a parallel table of their names, and one named pointer
 * per group in use. The position in both tables is the group id, so lookups are plain indexing.
 * The second constructor argument is the file-id bit count by which a list splits record ids.
 * Adding or moving a group means keeping the table entry, its name and its pointer at the same
 * index.
 */
#include "game/marrow5/config/cask_config_group.h"

#include "core/assert.h"

namespace tvk::game {

// Indexed by group id; ids that name no group hold id -1 and no bits.
const CaskConfigGroup CaskConfigGroup::enumArray[ENUM_SIZE] = {
    CaskConfigGroup(),
    CaskConfigGroup(1, 0),  // FLUTYPE
    CaskConfigGroup(2, 0),  // HUNTTYPE
    CaskConfigGroup(3, 0),  // IDKTYPE
    CaskConfigGroup(4, 0),  // FLOTYPE
    CaskConfigGroup(5, 0),  // INVTYPE
    CaskConfigGroup(6, 8),  // LOCTYPE
    CaskConfigGroup(7, 0),  // MESANIMTYPE
    CaskConfigGroup(8, 8),  // ENUMTYPE
    CaskConfigGroup(9, 7),  // NPCTYPE
    CaskConfigGroup(10, 8),  // OBJTYPE
    CaskConfigGroup(11, 0),  // PARAMTYPE
    CaskConfigGroup(12, 7),  // SEQTYPE
    CaskConfigGroup(13, 8),  // SPOTTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(17, 0),  // CATEGORY
    CaskConfigGroup(18, 0),  // AREATYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(26, 5),  // STRUCTTYPE
    CaskConfigGroup(27, 0),  // CHATPHRASETYPE
    CaskConfigGroup(28, 0),  // CHATCATTYPE
    CaskConfigGroup(29, 0),  // SKYBOXTYPE
    CaskConfigGroup(30, 0),  // SKYDECORTYPE
    CaskConfigGroup(31, 0),  // LIGHTTYPE
    CaskConfigGroup(32, 0),  // BASTYPE
    CaskConfigGroup(33, 0),  // CURSORTYPE
    CaskConfigGroup(34, 0),  // MSITYPE
    CaskConfigGroup(35, 0),  // QUESTTYPE
    CaskConfigGroup(36, 0),  // MELTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(40, 0),  // DBTABLETYPE
    CaskConfigGroup(41, 0),  // DBROWTYPE
    CaskConfigGroup(42, 0),  // CONTROLLERTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(46, 0),  // HITMARKTYPE
    CaskConfigGroup(47, 0),  // VARCLANTYPE
    CaskConfigGroup(48, 0),  // ITEMCODETYPE
    CaskConfigGroup(49, 0),  // CATEGORYTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(52, 0),  // INPUTTYPE
    CaskConfigGroup(),
    CaskConfigGroup(54, 0),  // VARCLANSETTINGTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(60, 0),  // VAR_PLAYER
    CaskConfigGroup(61, 0),  // VAR_NPC
    CaskConfigGroup(62, 0),  // VAR_CLIENT
    CaskConfigGroup(63, 0),  // VAR_WORLD
    CaskConfigGroup(64, 0),  // VAR_REGION
    CaskConfigGroup(65, 0),  // VAR_OBJECT
    CaskConfigGroup(66, 0),  // VAR_CLAN
    CaskConfigGroup(67, 0),  // VAR_CLAN_SETTING
    CaskConfigGroup(68, 0),  // VAR_CONTROLLER
    CaskConfigGroup(69, 0),  // VAR_BIT
    CaskConfigGroup(70, 0),  // GAMELOGEVENT
    CaskConfigGroup(),
    CaskConfigGroup(72, 0),  // HEADBARTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(75, 0),  // VAR_GLOBAL
    CaskConfigGroup(76, 0),  // WATERTYPE
    CaskConfigGroup(77, 0),  // SEQGROUPTYPE
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(80, 0),  // VAR_PLAYER_GROUP
    CaskConfigGroup(),
    CaskConfigGroup(),
    CaskConfigGroup(83, 0),  // WORLDAREATYPE
    CaskConfigGroup(),
    CaskConfigGroup(85, 7),  // ACHIEVEMENTTYPE
};

// The pointers refer into the table instead of copying entries, so GetByGroupID(1) returns this
// same address and groups can be compared by pointer. The index must equal the id given in the
// entry.
const CaskConfigGroup* CaskConfigGroup::FLUTYPE = &CaskConfigGroup::enumArray[1];
const CaskConfigGroup* CaskConfigGroup::HUNTTYPE = &CaskConfigGroup::enumArray[2];
const CaskConfigGroup* CaskConfigGroup::IDKTYPE = &CaskConfigGroup::enumArray[3];
const CaskConfigGroup* CaskConfigGroup::FLOTYPE = &CaskConfigGroup::enumArray[4];
const CaskConfigGroup* CaskConfigGroup::INVTYPE = &CaskConfigGroup::enumArray[5];
// With 8 file-id bits the records spread over archive groups of 256: record 1000 is file 232 of
// group 3. The id 6 plays no part in that mapping.
const CaskConfigGroup* CaskConfigGroup::LOCTYPE = &CaskConfigGroup::enumArray[6];
// With no file-id bits the group id is itself the archive group: record 5 is file 5 of group 7.
const CaskConfigGroup* CaskConfigGroup::MESANIMTYPE = &CaskConfigGroup::enumArray[7];
const CaskConfigGroup* CaskConfigGroup::ENUMTYPE = &CaskConfigGroup::enumArray[8];
// 7 bits give 128 records per archive group, so record 300 is file 44 of group 2.
const CaskConfigGroup* CaskConfigGroup::NPCTYPE = &CaskConfigGroup::enumArray[9];
// 8 bits again: record 255 is the last file of group 0, and record 256 is file 0 of group 1.
const CaskConfigGroup* CaskConfigGroup::OBJTYPE = &CaskConfigGroup::enumArray[10];
const CaskConfigGroup* CaskConfigGroup::PARAMTYPE = &CaskConfigGroup::enumArray[11];
// Split by 7 bits, not 8 like its neighbour SPOTTYPE; reading record 128 with the wrong width
// would look in group 0 instead of group 1.
const CaskConfigGroup* CaskConfigGroup::SEQTYPE = &CaskConfigGroup::enumArray[12];
const CaskConfigGroup* CaskConfigGroup::SPOTTYPE = &CaskConfigGroup::enumArray[13];
// Indices 14 to 16 are unnamed placeholders that keep this entry at position 17; removing one
// would shift every later id.
const CaskConfigGroup* CaskConfigGroup::CATEGORY = &CaskConfigGroup::enumArray[17];
const CaskConfigGroup* CaskConfigGroup::AREATYPE = &CaskConfigGroup::enumArray[18];
// The smallest non-zero split, 5 bits or 32 records per group: record 100 is file 4 of group 3.
const CaskConfigGroup* CaskConfigGroup::STRUCTTYPE = &CaskConfigGroup::enumArray[26];
const CaskConfigGroup* CaskConfigGroup::CHATPHRASETYPE = &CaskConfigGroup::enumArray[27];
const CaskConfigGroup* CaskConfigGroup::CHATCATTYPE = &CaskConfigGroup::enumArray[28];
const CaskConfigGroup* CaskConfigGroup::SKYBOXTYPE = &CaskConfigGroup::enumArray[29];
const CaskConfigGroup* CaskConfigGroup::SKYDECORTYPE = &CaskConfigGroup::enumArray[30];
const CaskConfigGroup* CaskConfigGroup::LIGHTTYPE = &CaskConfigGroup::enumArray[31];
const CaskConfigGroup* CaskConfigGroup::BASTYPE = &CaskConfigGroup::enumArray[32];
const CaskConfigGroup* CaskConfigGroup::CURSORTYPE = &CaskConfigGroup::enumArray[33];
const CaskConfigGroup* CaskConfigGroup::MSITYPE = &CaskConfigGroup::enumArray[34];
const CaskConfigGroup* CaskConfigGroup::QUESTTYPE = &CaskConfigGroup::enumArray[35];
const CaskConfigGroup* CaskConfigGroup::MELTYPE = &CaskConfigGroup::enumArray[36];
const CaskConfigGroup* CaskConfigGroup::DBTABLETYPE = &CaskConfigGroup::enumArray[40];
const CaskConfigGroup* CaskConfigGroup::DBROWTYPE = &CaskConfigGroup::enumArray[41];
const CaskConfigGroup* CaskConfigGroup::CONTROLLERTYPE = &CaskConfigGroup::enumArray[42];
const CaskConfigGroup* CaskConfigGroup::HITMARKTYPE = &CaskConfigGroup::enumArray[46];
const CaskConfigGroup* CaskConfigGroup::VARCLANTYPE = &CaskConfigGroup::enumArray[47];
const CaskConfigGroup* CaskConfigGroup::ITEMCODETYPE = &CaskConfigGroup::enumArray[48];
// A separate group from CATEGORY at 17, despite the similar name; the two are not interchangeable.
const CaskConfigGroup* CaskConfigGroup::CATEGORYTYPE = &CaskConfigGroup::enumArray[49];
const CaskConfigGroup* CaskConfigGroup::INPUTTYPE = &CaskConfigGroup::enumArray[52];
const CaskConfigGroup* CaskConfigGroup::VARCLANSETTINGTYPE = &CaskConfigGroup::enumArray[54];
// Ids 60 to 69 are consecutive VAR_ groups without file-id bits, so the records of each domain sit
// in a single archive group.
const CaskConfigGroup* CaskConfigGroup::VAR_PLAYER = &CaskConfigGroup::enumArray[60];
const CaskConfigGroup* CaskConfigGroup::VAR_NPC = &CaskConfigGroup::enumArray[61];
const CaskConfigGroup* CaskConfigGroup::VAR_CLIENT = &CaskConfigGroup::enumArray[62];
const CaskConfigGroup* CaskConfigGroup::VAR_WORLD = &CaskConfigGroup::enumArray[63];
const CaskConfigGroup* CaskConfigGroup::VAR_REGION = &CaskConfigGroup::enumArray[64];
const CaskConfigGroup* CaskConfigGroup::VAR_OBJECT = &CaskConfigGroup::enumArray[65];
const CaskConfigGroup* CaskConfigGroup::VAR_CLAN = &CaskConfigGroup::enumArray[66];
// Distinct from VARCLANSETTINGTYPE at 54, just as VAR_CLAN at 66 is distinct from VARCLANTYPE at
// 47.
const CaskConfigGroup* CaskConfigGroup::VAR_CLAN_SETTING = &CaskConfigGroup::enumArray[67];
const CaskConfigGroup* CaskConfigGroup::VAR_CONTROLLER = &CaskConfigGroup::enumArray[68];
const CaskConfigGroup* CaskConfigGroup::VAR_BIT = &CaskConfigGroup::enumArray[69];
const CaskConfigGroup* CaskConfigGroup::GAMELOGEVENT = &CaskConfigGroup::enumArray[70];
const CaskConfigGroup* CaskConfigGroup::HEADBARTYPE = &CaskConfigGroup::enumArray[72];
// Lies outside the run from 60 to 69, as does VAR_PLAYER_GROUP at 80, so a range check on that run
// does not cover every VAR_ group.
const CaskConfigGroup* CaskConfigGroup::VAR_GLOBAL = &CaskConfigGroup::enumArray[75];
const CaskConfigGroup* CaskConfigGroup::WATERTYPE = &CaskConfigGroup::enumArray[76];
const CaskConfigGroup* CaskConfigGroup::SEQGROUPTYPE = &CaskConfigGroup::enumArray[77];
const CaskConfigGroup* CaskConfigGroup::VAR_PLAYER_GROUP = &CaskConfigGroup::enumArray[80];
const CaskConfigGroup* CaskConfigGroup::WORLDAREATYPE = &CaskConfigGroup::enumArray[83];
// The last listed entry, with 7 file-id bits. Its index is also the upper bound written into
// GetTypeName, so a group added after it needs that bound raised or its name is never returned.
const CaskConfigGroup* CaskConfigGroup::ACHIEVEMENTTYPE = &CaskConfigGroup::enumArray[85];

namespace {
// Null marks the ids that name no group, at the same positions as the placeholder entries of the
// group table.
const char* const kTypeNames[CaskConfigGroup::ENUM_SIZE] = {
    nullptr,
    "FLUTYPE",
    "HUNTTYPE",
    "IDKTYPE",
    "FLOTYPE",
    "INVTYPE",
    "LOCTYPE",
    "MESANIMTYPE",
    "ENUMTYPE",
    "NPCTYPE",
    "OBJTYPE",
    "PARAMTYPE",
    "SEQTYPE",
    "SPOTTYPE",
    nullptr,
    nullptr,
    nullptr,
    "CATEGORY",
    "AREATYPE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "STRUCTTYPE",
    "CHATPHRASETYPE",
    "CHATCATTYPE",
    "SKYBOXTYPE",
    "SKYDECORTYPE",
    "LIGHTTYPE",
    "BASTYPE",
    "CURSORTYPE",
    "MSITYPE",
    "QUESTTYPE",
    "MELTYPE",
    nullptr,
    nullptr,
    nullptr,
    "DBTABLETYPE",
    "DBROWTYPE",
    "CONTROLLERTYPE",
    nullptr,
    nullptr,
    nullptr,
    "HITMARKTYPE",
    "VARCLANTYPE",
    "ITEMCODETYPE",
    "CATEGORYTYPE",
    nullptr,
    nullptr,
    "INPUTTYPE",
    nullptr,
    "VARCLANSETTINGTYPE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "VAR_PLAYER",
    "VAR_NPC",
    "VAR_CLIENT",
    "VAR_WORLD",
    "VAR_REGION",
    "VAR_OBJECT",
    "VAR_CLAN",
    "VAR_CLAN_SETTING",
    "VAR_CONTROLLER",
    "VAR_BIT",
    "GAMELOGEVENT",
    nullptr,
    "HEADBARTYPE",
    nullptr,
    nullptr,
    "VAR_GLOBAL",
    "WATERTYPE",
    "SEQGROUPTYPE",
    nullptr,
    nullptr,
    "VAR_PLAYER_GROUP",
    nullptr,
    nullptr,
    "WORLDAREATYPE",
    nullptr,
    "ACHIEVEMENTTYPE"
};
}  // namespace

// An unused id within range, such as 14, yields a non-null placeholder whose own id is -1; a
// non-null result therefore does not prove that the group exists.
const CaskConfigGroup* CaskConfigGroup::GetByGroupID(uint32_t id) {
    TVK_ASSERT_MSG(id < ENUM_SIZE, "CaskConfigGroup: Invalid CaskConfigGroup ID requested");
    // The bound is tested again so that, if the assert lets execution continue, an id past the end
    // gives null instead of a pointer outside the table.
    return id < ENUM_SIZE ? &enumArray[id] : nullptr;
}

// Accepts null and answers null, so callers must be ready for a missing name. A returned name is a
// string literal: it lives as long as the program and must not be freed.
const char* CaskConfigGroup::GetTypeName(const CaskConfigGroup* group) {
    if (group == nullptr) return nullptr;
    const uint32_t id = group->GetGroupID();
    // A placeholder's id of -1 becomes 4294967295 as unsigned, fails the upper bound and gives
    // null instead of indexing far past the table.
    return id >= 1 && id <= 85 ? kTypeNames[id] : nullptr;
}

}  // namespace tvk::game
