#pragma once
// The config groups of the newer engine and how a record id splits into a
// group id and a file id: a group with a bit count has an archive of its own
// whose groups hold 2^bits records each; a group without is one group of the
// config archive with one file per record.
#include <cstdint>

namespace tvk::game {

class CaskConfigGroup {
public:
    static constexpr uint32_t ENUM_SIZE = 86;

    CaskConfigGroup() = default;
    CaskConfigGroup(uint32_t id, uint32_t bits) : m_groupId(id), m_bits(bits) {}

    uint32_t GetGroupID() const { return m_groupId; }
    uint32_t GetGroupBitSize() const { return m_bits; }

    // An id of 86 or more is a programming error.
    static const CaskConfigGroup* GetByGroupID(uint32_t id);
    // Null for an unnamed id or one outside 1..85.
    static const char* GetTypeName(const CaskConfigGroup* group);
    bool IgnoreEntryCount() const { return m_groupId == 27 || m_groupId == 28; }
    static uint32_t GetMaximumConfigGroupID() { return 85; }

    static const CaskConfigGroup enumArray[ENUM_SIZE];

    static const CaskConfigGroup* FLUTYPE;
    static const CaskConfigGroup* HUNTTYPE;
    static const CaskConfigGroup* IDKTYPE;
    static const CaskConfigGroup* FLOTYPE;
    static const CaskConfigGroup* INVTYPE;
    static const CaskConfigGroup* LOCTYPE;
    static const CaskConfigGroup* MESANIMTYPE;
    static const CaskConfigGroup* ENUMTYPE;
    static const CaskConfigGroup* NPCTYPE;
    static const CaskConfigGroup* OBJTYPE;
    static const CaskConfigGroup* PARAMTYPE;
    static const CaskConfigGroup* SEQTYPE;
    static const CaskConfigGroup* SPOTTYPE;
    static const CaskConfigGroup* CATEGORY;
    static const CaskConfigGroup* AREATYPE;
    static const CaskConfigGroup* STRUCTTYPE;
    static const CaskConfigGroup* CHATPHRASETYPE;
    static const CaskConfigGroup* CHATCATTYPE;
    static const CaskConfigGroup* SKYBOXTYPE;
    static const CaskConfigGroup* SKYDECORTYPE;
    static const CaskConfigGroup* LIGHTTYPE;
    static const CaskConfigGroup* BASTYPE;
    static const CaskConfigGroup* CURSORTYPE;
    static const CaskConfigGroup* MSITYPE;
    static const CaskConfigGroup* QUESTTYPE;
    static const CaskConfigGroup* MELTYPE;
    static const CaskConfigGroup* DBTABLETYPE;
    static const CaskConfigGroup* DBROWTYPE;
    static const CaskConfigGroup* CONTROLLERTYPE;
    static const CaskConfigGroup* HITMARKTYPE;
    static const CaskConfigGroup* VARCLANTYPE;
    static const CaskConfigGroup* ITEMCODETYPE;
    static const CaskConfigGroup* CATEGORYTYPE;
    static const CaskConfigGroup* INPUTTYPE;
    static const CaskConfigGroup* VARCLANSETTINGTYPE;
    static const CaskConfigGroup* VAR_PLAYER;
    static const CaskConfigGroup* VAR_NPC;
    static const CaskConfigGroup* VAR_CLIENT;
    static const CaskConfigGroup* VAR_WORLD;
    static const CaskConfigGroup* VAR_REGION;
    static const CaskConfigGroup* VAR_OBJECT;
    static const CaskConfigGroup* VAR_CLAN;
    static const CaskConfigGroup* VAR_CLAN_SETTING;
    static const CaskConfigGroup* VAR_CONTROLLER;
    static const CaskConfigGroup* VAR_BIT;
    static const CaskConfigGroup* GAMELOGEVENT;
    static const CaskConfigGroup* HEADBARTYPE;
    static const CaskConfigGroup* VAR_GLOBAL;
    static const CaskConfigGroup* WATERTYPE;
    static const CaskConfigGroup* SEQGROUPTYPE;
    static const CaskConfigGroup* VAR_PLAYER_GROUP;
    static const CaskConfigGroup* WORLDAREATYPE;
    static const CaskConfigGroup* ACHIEVEMENTTYPE;

private:
    uint32_t m_groupId = uint32_t(-1);
    uint32_t m_bits = 0;
};

}  // namespace tvk::game
