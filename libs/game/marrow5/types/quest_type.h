#pragma once
// A quest: its names, how its progress is kept in the player's variables
// (so that the client can tell a started or finished quest), the quest
// points it is worth and what the player needs before starting it. The
// checks read the player's variable values through the config provider's
// variable types.
#include <cstdint>
#include <string>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/shared/coord.h"
#include "game/shared/game_constants.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ConfigProvider;
class VarDomain;
class PlayerVarDomain;
class PlayerGameState;
class QuestTypeList;

class QuestType final : public ConfigType<QuestType> {
public:
    using Pool = MakeSharedPool<QuestType, 128>;
    using List = QuestTypeList;
    static constexpr unsigned int LRU_SIZE = 32;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::QUESTTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    struct MasterQuestVar {
        int32_t id;
        int32_t startState;
        int32_t endState;
    };
    struct PrerequisiteStat {
        int32_t id;
        uint32_t requirement;
    };
    struct PrerequisiteVar {
        int32_t id;
        int32_t min;
        int32_t max;
        std::string text;
    };

    QuestType(BaseConfigTypeList* list, int32_t id) : ConfigType<QuestType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override;

    // Against the player's variable values.
    bool StartedQuest(const VarDomain& vars) const;
    bool FinishedQuest(const VarDomain& vars) const;
    // Quest points first, then stats, quests, variables and variable bits,
    // stopping at the first requirement not met.
    bool CanStartQuest(PlayerVarDomain& vars, const PlayerGameState& state, const ModeAccountType* account) const;
    // One requirement each; false for an index outside its list.
    bool CheckPreReqQuestPoints(PlayerVarDomain& vars) const;
    // A stat the player does not have counts as level 0.
    bool CheckPreReqStat(const PlayerGameState& state, unsigned index, const ModeAccountType* account) const;
    bool CheckPreReqQuest(const VarDomain& vars, unsigned index) const;
    bool CheckPreReqVarP(const VarDomain& vars, unsigned index) const;
    bool CheckPreReqVarBit(const VarDomain& vars, unsigned index) const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetSecondName() const { return m_secondName; }
    int32_t GetQuestPoints() const { return m_questPoints; }
    int32_t GetQuestPointsRequired() const { return m_questPointsRequired; }
    const std::vector<MasterQuestVar>& GetProgressVars() const { return m_progressVars; }
    const std::vector<MasterQuestVar>& GetProgressVarBits() const { return m_progressVarBits; }
    const std::vector<CoordGrid>& GetCoords() const { return m_coords; }
    const CoordGrid& GetCoord() const { return m_coord; }
    const std::vector<uint16_t>& GetPreReqQuests() const { return m_preReqQuests; }
    const std::vector<PrerequisiteStat>& GetPreReqStats() const { return m_preReqStats; }
    const std::vector<PrerequisiteVar>& GetPreReqVars() const { return m_preReqVars; }
    const std::vector<PrerequisiteVar>& GetPreReqVarBits() const { return m_preReqVarBits; }

private:
    // A player variable's value, or of a variable bit; -1 when unknown.
    int32_t VarValueOf(const VarDomain& vars, int32_t id) const;
    int32_t VarBitValueOf(const VarDomain& vars, int32_t id) const;
    bool Reached(const VarDomain& vars, bool end) const;
    const ConfigProvider* Provider() const;

    std::string m_name;
    std::string m_secondName;
    std::vector<MasterQuestVar> m_progressVars;
    std::vector<MasterQuestVar> m_progressVarBits;
    int32_t m_value5 = -1;
    int32_t m_value6 = 0;
    int32_t m_value7 = 0;
    bool m_flag8 = false;
    int32_t m_questPoints = 0;
    std::vector<CoordGrid> m_coords;
    CoordGrid m_coord;
    std::vector<uint16_t> m_preReqQuests;
    std::vector<PrerequisiteStat> m_preReqStats;
    int32_t m_questPointsRequired = 0;
    std::vector<PrerequisiteVar> m_preReqVars;
    std::vector<PrerequisiteVar> m_preReqVarBits;
    int32_t m_value17 = -1;
};

// The quest list knows the config provider that made it, through which its
// records read variable types.
class QuestTypeList final : public BaseTemplateConfigTypeList<QuestType> {
public:
    QuestTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                  const Language* language, CaskResourceProvider& provider, const ConfigProvider* configProvider)
        : BaseTemplateConfigTypeList<QuestType>(strategy, modeGame, language, provider, *QuestType::GetArchive(),
                                                QuestType::GetConfigGroup(), QuestType::LRU_SIZE),
          m_configProvider(configProvider) {}
    const ConfigProvider* GetConfigProvider() const { return m_configProvider; }

private:
    const ConfigProvider* m_configProvider;
};

}  // namespace tvk::game
