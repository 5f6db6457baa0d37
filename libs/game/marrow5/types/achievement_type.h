#pragma once
// Achievements: two texts and keyed texts, plain values, a Vosk score, a
// grace-period limit, a tally selector, and two sets of conditions over the
// player's state: prerequisite groups that open the achievement and
// requirement groups whose items make up its progress. Conditions are of
// seven kinds: stat levels, player variables (varps), variable bits
// (varbits), one bit of a varp, one bit of a varbit, other achievements and
// quests. Progress is out of 10000, or a status code:
//   -4 disabled, -3 complete counting pending achievements (or in the grace
//   period), -2 complete, -1 prerequisites not complete.
// Evaluation reads the player's stats and variables and never changes the
// record; a caller's memo keeps each nested achievement's result.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class AchievementTypeList;
class ConfigProvider;
class PlayerGameState;
class VarDomain;

class AchievementRequirementSpec {
public:
    AchievementRequirementSpec() = default;
    AchievementRequirementSpec(int32_t group, Array<int32_t>&& ids) : m_group(group), m_ids(std::move(ids)) {}
    AchievementRequirementSpec(int32_t group, Array<int32_t>&& ids, int32_t target, std::string description,
                               int32_t bitIndex = -1)
        : m_group(group), m_ids(std::move(ids)), m_target(target), m_description(std::move(description)),
          m_bitIndex(bitIndex) {}
    AchievementRequirementSpec(AchievementRequirementSpec&&) noexcept = default;
    AchievementRequirementSpec& operator=(AchievementRequirementSpec&&) noexcept = default;

    int32_t GetGroup() const { return m_group; }
    int32_t GetID(int index) const { return m_ids[uint64_t(index)]; }
    size_t GetIDCount() const { return m_ids.size(); }
    const Array<int32_t>& GetIDs() const { return m_ids; }
    int32_t GetTarget() const { return m_target; }
    const std::string& GetDescription() const { return m_description; }
    int32_t GetBitIndex() const { return m_bitIndex; }

private:
    int32_t m_group = 0;
    Array<int32_t> m_ids;
    int32_t m_target = -1;
    std::string m_description;
    int32_t m_bitIndex = -1;
};

class AchievementType final : public ConfigType<AchievementType> {
public:
    using Pool = MakeSharedPool<AchievementType, 256>;
    using List = AchievementTypeList;
    using Memo = std::unordered_map<int32_t, int32_t>;
    using Spec = AchievementRequirementSpec;
    using Groups = std::vector<std::vector<Spec>>;
    using Specs = std::vector<Spec>;
    static constexpr unsigned int LRU_SIZE = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::ACHIEVEMENTTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG_ACHIEVEMENT; }

    static constexpr int32_t DISABLED = -4;
    static constexpr int32_t PENDING = -3;
    static constexpr int32_t COMPLETE = -2;
    static constexpr int32_t PREREQS_NOT_COMPLETE = -1;
    static constexpr int32_t WHOLE = 10000;
    enum TallyKind : int32_t { TALLY_STAT = 0, TALLY_VARP = 1, TALLY_VARBIT = 2 };

    AchievementType(BaseConfigTypeList* list, int32_t id) : ConfigType<AchievementType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    // Derives the group counts.
    void PostDecode() override;
    void ValidateReqGroupItemsToComplete();
    void CountReqGroupItemCount();

    const std::string& GetName() const { return m_textA; }
    const std::string& GetTextB() const { return m_textB; }
    const std::map<int32_t, std::string>& GetKeyedTexts() const { return m_keyedTexts; }
    bool IsDisabled() const { return m_disabled; }
    int32_t GetVoskScore() const { return m_voskScore; }
    int32_t GetGracePeriodLimit() const { return m_graceLimit; }
    int GetTotalPrereqCount() const;
    int GetTotalRequirementCount() const;
    int GetNumPrereqGroups() const;
    const Array<int32_t>& GetPrereqGroupItemsToComplete() const { return m_prereqGroupItemsToComplete; }
    int32_t GetNumPrereqGroupsToComplete() const { return m_numPrereqGroupsToComplete; }
    const Array<int32_t>& GetReqGroupItemsToComplete() const { return m_reqGroupItemsToComplete; }
    int32_t GetNumReqGroupsToComplete() const { return m_numReqGroupsToComplete; }
    const Array<int32_t>& GetReqGroupItemCount() const { return m_reqGroupItemCount; }
    const Groups& GetStatPrereqs() const { return m_statPrereqs; }
    const Groups& GetVarpPrereqs() const { return m_varpPrereqs; }
    const Specs& GetStatReqs() const { return m_statReqs; }
    const Specs& GetVarpReqs() const { return m_varpReqs; }
    const Specs& GetVarpTestbitReqs() const { return m_varpTestbitReqs; }
    const std::string& GetDescription(const Specs& reqs, int index) const;
    const std::string& GetDescription(const Groups& prereqs, int group, int index) const;

    // Single items: prerequisite item index of group, or requirement item index.
    bool IsStatPrereqMet(const PlayerGameState& state, int group, int index) const;
    bool IsVarpPrereqMet(const VarDomain& vars, int group, int index) const;
    bool IsVarbitPrereqMet(const VarDomain& vars, int group, int index) const;
    bool IsVarpTestbitPrereqMet(const VarDomain& vars, int group, int index) const;
    bool IsVarbitTestbitPrereqMet(const VarDomain& vars, int group, int index) const;
    bool IsAchievementPrereqMet(const PlayerGameState& state, const VarDomain& vars, int graceValue, int group,
                                int index) const;
    bool IsQuestPrereqMet(const VarDomain& vars, int group, int index) const;
    bool IsStatReqMet(const PlayerGameState& state, int index) const;
    bool IsVarpReqMet(const VarDomain& vars, int index) const;
    bool IsVarbitReqMet(const VarDomain& vars, int index) const;
    bool IsVarpTestbitReqMet(const VarDomain& vars, int index) const;
    bool IsVarbitTestbitReqMet(const VarDomain& vars, int index) const;
    bool IsAchievementReqMet(const PlayerGameState& state, const VarDomain& vars, int graceValue, int index) const;
    bool IsQuestReqMet(const VarDomain& vars, int index) const;

    int32_t GetProgress(const PlayerGameState& state, const VarDomain& vars, int graceValue) const;
    int32_t GetProgress(const PlayerGameState& state, const VarDomain& vars, int graceValue, Memo& memo) const;
    bool PrereqsAreComplete(const PlayerGameState& state, const VarDomain& vars, int graceValue) const;
    bool PrereqsAreComplete(const PlayerGameState& state, const VarDomain& vars, int graceValue, Memo& memo) const;
    bool IsPrereqGroupComplete(const PlayerGameState& state, const VarDomain& vars, int graceValue, int group) const;
    // True as soon as n of the flags (marks) counted from the first are set.
    static bool AreGroupsCompleted(const std::vector<bool>& flags, int n);
    bool PrereqCompletionTest(const std::vector<int>& marks) const;
    bool InGracePeriod(int graceValue) const { return graceValue < m_graceLimit; }
    // The scores of every complete achievement of the list.
    static int32_t CalculateVoskScore(const PlayerGameState& state, const VarDomain& vars, AchievementTypeList& list);
    // The selected requirement's sum and target; -1 without one.
    int32_t GetTallyProgress(const PlayerGameState& state, const VarDomain& vars) const;
    int32_t GetTallyTarget() const;

private:
    // The seven kinds, in the order evaluation visits them.
    enum Kind { STAT, VARP, VARBIT, VARP_TESTBIT, VARBIT_TESTBIT, QUEST, ACHIEVEMENT, KIND_COUNT };

    const ConfigProvider* Provider() const;
    AchievementTypeList* OwnList() const;
    // Item tests: the sums of stat, varp and varbit items, the bit of a
    // test-bit item, a quest item's quest finished.
    int64_t SumStats(const Spec& spec, const PlayerGameState& state) const;
    int32_t VarValueOf(bool varbit, int32_t id, const VarDomain& vars) const;
    int64_t SumVars(bool varbit, const Spec& spec, const VarDomain& vars) const;
    bool TestBit(bool varbit, const Spec& spec, const VarDomain& vars) const;
    bool QuestFinished(const Spec& spec, const VarDomain& vars) const;
    int64_t ItemSum(Kind kind, const Spec& spec, const PlayerGameState& state, const VarDomain& vars) const;
    bool ItemMet(Kind kind, const Spec& spec, const PlayerGameState& state, const VarDomain& vars, int graceValue,
                 Memo& memo, bool storeNested) const;
    // The result of another achievement, from the memo when it is there;
    // kept in the memo when store is set.
    int32_t NestedProgress(int32_t id, const PlayerGameState& state, const VarDomain& vars, int graceValue,
                           Memo& memo, bool store) const;
    // GetProgress without the disabled check and the cycle mark.
    int32_t Evaluate(const PlayerGameState& state, const VarDomain& vars, int graceValue, Memo& memo) const;
    // The group counts to complete, within the groups there are.
    int32_t ClampedReqGroups() const;
    int32_t ClampedPrereqGroups() const;
    const Groups& PrereqsOf(Kind kind) const;
    const Specs& ReqsOf(Kind kind) const;
    const Spec* TallyItem() const;

    std::string m_textA;
    std::map<int32_t, std::string> m_keyedTexts;
    bool m_disabled = false;
    int32_t m_valueA = -1;
    int32_t m_valueB = -1;
    int32_t m_valueC = -1;
    int32_t m_voskScore = 0;
    int32_t m_valueD = 0;
    bool m_flagE = true;
    int32_t m_tallyKind = -1;
    int32_t m_tallyGroup = -1;
    int32_t m_tallyIndex = -1;
    int32_t m_valueF = 0;
    bool m_flagG = false;
    int32_t m_graceLimit = -1;
    std::string m_textB;
    Groups m_statPrereqs;
    Groups m_varpPrereqs;
    Groups m_varbitPrereqs;
    Groups m_varpTestbitPrereqs;
    Groups m_varbitTestbitPrereqs;
    Groups m_achievementPrereqs;
    Groups m_questPrereqs;
    Array<int32_t> m_prereqGroupItemsToComplete;
    int32_t m_numPrereqGroupsToComplete = -1;
    Specs m_statReqs;
    Specs m_varpReqs;
    Specs m_varbitReqs;
    Specs m_varpTestbitReqs;
    Specs m_varbitTestbitReqs;
    Specs m_achievementReqs;
    Specs m_questReqs;
    Array<int32_t> m_reqGroupItemsToComplete;
    int32_t m_numReqGroupsToComplete = -1;
    Array<int32_t> m_reqGroupItemCount;
};

class AchievementTypeList final : public BaseTemplateConfigTypeList<AchievementType> {
public:
    AchievementTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                        const Language* language, CaskResourceProvider& provider, const ConfigProvider* configProvider)
        : BaseTemplateConfigTypeList<AchievementType>(strategy, modeGame, language, provider,
                                                      *AchievementType::GetArchive(),
                                                      AchievementType::GetConfigGroup(), AchievementType::LRU_SIZE),
          m_configProvider(configProvider) {}
    const ConfigProvider* GetConfigProvider() const { return m_configProvider; }

private:
    const ConfigProvider* m_configProvider;
};

}  // namespace tvk::game
