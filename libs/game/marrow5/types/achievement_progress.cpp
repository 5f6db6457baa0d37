// The evaluation of achievements against a player: item tests, group
// completion, progress out of 10000, the tally and the total Vosk score.
#include <algorithm>
#include <functional>
#include <limits>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/types/achievement_type.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/vars/var_domain.h"

namespace tvk::game {

namespace {

// Marks an achievement whose evaluation is under way, so that a cycle of
// achievements requiring each other reads "not done" instead of recursing.
constexpr int32_t IN_PROGRESS = std::numeric_limits<int32_t>::min();

// PENDING counts as done when one achievement requires another, so a nested achievement need not
// be COMPLETE to satisfy an item.
bool Done(int32_t result) { return result == AchievementType::PENDING || result == AchievementType::COMPLETE; }

bool InRange(bool inRange, const char* expression) { return TVK_VERIFY_MSG(inRange, "%s", expression); }

}  // namespace

// Expects group and index in the calling method's scope. The group test comes first and
// short-circuits, because the index test reads list[group]. The stringised list name puts the
// member concerned into the message.
#define TVK_PREREQ_INDEX(list)                                                                          \
    (InRange(group > -1 && group < int(list.size()), "group > -1 && group < (int)" #list ".size()") && \
     InRange(index > -1 && index < int(list[size_t(group)].size()),                                   \
             "index > -1 && index < (int)" #list "[group].size()"))
// The flat counterpart for requirements, which are not nested by group, so index counts through
// the whole list.
#define TVK_REQ_INDEX(list) InRange(index > -1 && index < int(list.size()), "index > -1 && index < (int)" #list ".size()")

// Null when the record belongs to no list; callers then read variables as 0 and quests as
// unfinished.
const ConfigProvider* AchievementType::Provider() const {
    const AchievementTypeList* list = OwnList();
    return list != nullptr ? list->GetConfigProvider() : nullptr;
}

AchievementTypeList* AchievementType::OwnList() const { return static_cast<AchievementTypeList*>(m_list); }

// Prerequisites are nested: the outer index is the group, the inner one the item. ACHIEVEMENT is
// served by the default branch, so a newly added kind would silently land there too.
const AchievementType::Groups& AchievementType::PrereqsOf(Kind kind) const {
    switch (kind) {
        case STAT: return m_statPrereqs;
        case VARP: return m_varpPrereqs;
        case VARBIT: return m_varbitPrereqs;
        case VARP_TESTBIT: return m_varpTestbitPrereqs;
        case VARBIT_TESTBIT: return m_varbitTestbitPrereqs;
        case QUEST: return m_questPrereqs;
        default: return m_achievementPrereqs;
    }
}

// Unlike the prerequisites, requirements form one flat list per kind, and each item carries its
// group number. Callers must filter by GetGroup().
const AchievementType::Specs& AchievementType::ReqsOf(Kind kind) const {
    switch (kind) {
        case STAT: return m_statReqs;
        case VARP: return m_varpReqs;
        case VARBIT: return m_varbitReqs;
        case VARP_TESTBIT: return m_varpTestbitReqs;
        case VARBIT_TESTBIT: return m_varbitTestbitReqs;
        case QUEST: return m_questReqs;
        default: return m_achievementReqs;
    }
}

// Adds in 64 bits, so that many levels in one item cannot overflow before the comparison with the
// target.
int64_t AchievementType::SumStats(const Spec& spec, const PlayerGameState& state) const {
    int64_t sum = 0;
    // Records name stats by id: one the player lacks counts 0.
    for (const int32_t id : spec.GetIDs()) {
        if (id >= 0 && id < state.GetStatCount()) sum += state.GetStatLevelMaxActual(id);
    }
    return sum;
}

// A missing provider, an unknown id and a value that is not an int all read as 0 instead of
// failing. An item with a target of 0 is therefore met by a variable that cannot be resolved.
int32_t AchievementType::VarValueOf(bool varbit, int32_t id, const VarDomain& vars) const {
    const ConfigProvider* provider = Provider();
    if (provider == nullptr) return 0;
    if (varbit) {
        const shared_ptr<VarBitType>& bit = provider->GetVarBitType(id);
        return bit ? vars.GetVarBitValue(bit) : 0;
    }
    const shared_ptr<VarType>& type = provider->GetVarType(VarDomainType::PLAYER, id);
    if (!type) return 0;
    const VarValue& value = vars.GetVarValue(type);
    return value.IsInt() ? value.GetInt() : 0;
}

int64_t AchievementType::SumVars(bool varbit, const Spec& spec, const VarDomain& vars) const {
    int64_t sum = 0;
    for (const int32_t id : spec.GetIDs()) sum += VarValueOf(varbit, id, vars);
    return sum;
}

// Looks at the first id alone and compares the bit with the target, so a target of 0 asks for a
// clear bit. With value 6 and bit index 1, (6 >> 1) & 1 is 1, which meets a target of 1. The index
// wraps at 32, which keeps the shift defined: 33 tests bit 1.
bool AchievementType::TestBit(bool varbit, const Spec& spec, const VarDomain& vars) const {
    if (spec.GetIDCount() == 0) return false;
    const uint32_t value = uint32_t(VarValueOf(varbit, spec.GetID(0), vars));
    return int32_t((value >> (uint32_t(spec.GetBitIndex()) % 32)) & 1) == spec.GetTarget();
}

bool AchievementType::QuestFinished(const Spec& spec, const VarDomain& vars) const {
    const ConfigProvider* provider = Provider();
    // The quest list is checked before GetConfig is asked for a record from it.
    if (spec.GetIDCount() == 0 || provider == nullptr || provider->GetList(CaskConfigGroup::QUESTTYPE) == nullptr) {
        return false;
    }
    const shared_ptr<QuestType>& quest = provider->GetConfig<QuestType>(spec.GetID(0));
    return quest && quest->FinishedQuest(vars);
}

// Meant for the three summed kinds; whatever is neither STAT nor VARP is summed as varbits.
int64_t AchievementType::ItemSum(Kind kind, const Spec& spec, const PlayerGameState& state,
                                 const VarDomain& vars) const {
    switch (kind) {
        case STAT: return SumStats(spec, state);
        case VARP: return SumVars(false, spec, vars);
        default: return SumVars(true, spec, vars);
    }
}

// The single yes-or-no test behind both requirements and prerequisites. Summed kinds need at least
// the target, bit tests need the exact bit, and an achievement item without an id is not met. The
// memo, graceValue and storeNested matter to the achievement kind alone.
bool AchievementType::ItemMet(Kind kind, const Spec& spec, const PlayerGameState& state, const VarDomain& vars,
                              int graceValue, Memo& memo, bool storeNested) const {
    switch (kind) {
        case STAT: case VARP: case VARBIT: return ItemSum(kind, spec, state, vars) >= spec.GetTarget();
        case VARP_TESTBIT: return TestBit(false, spec, vars);
        case VARBIT_TESTBIT: return TestBit(true, spec, vars);
        case QUEST: return QuestFinished(spec, vars);
        default:
            return spec.GetIDCount() != 0 && Done(NestedProgress(spec.GetID(0), state, vars, graceValue, memo, storeNested));
    }
}

int32_t AchievementType::NestedProgress(int32_t id, const PlayerGameState& state, const VarDomain& vars,
                                        int graceValue, Memo& memo, bool store) const {
    const auto found = memo.find(id);
    // This also ends cycles: an achievement still being evaluated is found here with its
    // IN_PROGRESS mark, which Done() rejects.
    if (found != memo.end()) return found->second;
    AchievementTypeList* list = OwnList();
    const shared_ptr<AchievementType>& other = list != nullptr ? list->List(id) : NullConfigType();
    if (!other) return PREREQS_NOT_COMPLETE;
    const int32_t result = other->GetProgress(state, vars, graceValue, memo);
    // Prerequisite checks pass false, so their nested results are worked out again on the next
    // request, apart from a PREREQS_NOT_COMPLETE that Evaluate records itself.
    if (store) memo[id] = result;
    return result;
}

// ---- Single items ----

bool AchievementType::IsStatPrereqMet(const PlayerGameState& state, int group, int index) const {
    return TVK_PREREQ_INDEX(m_statPrereqs) && SumStats(m_statPrereqs[size_t(group)][size_t(index)], state) >=
                                                  m_statPrereqs[size_t(group)][size_t(index)].GetTarget();
}
bool AchievementType::IsVarpPrereqMet(const VarDomain& vars, int group, int index) const {
    return TVK_PREREQ_INDEX(m_varpPrereqs) && SumVars(false, m_varpPrereqs[size_t(group)][size_t(index)], vars) >=
                                                  m_varpPrereqs[size_t(group)][size_t(index)].GetTarget();
}
bool AchievementType::IsVarbitPrereqMet(const VarDomain& vars, int group, int index) const {
    return TVK_PREREQ_INDEX(m_varbitPrereqs) && SumVars(true, m_varbitPrereqs[size_t(group)][size_t(index)], vars) >=
                                                    m_varbitPrereqs[size_t(group)][size_t(index)].GetTarget();
}
bool AchievementType::IsVarpTestbitPrereqMet(const VarDomain& vars, int group, int index) const {
    return TVK_PREREQ_INDEX(m_varpTestbitPrereqs) &&
           TestBit(false, m_varpTestbitPrereqs[size_t(group)][size_t(index)], vars);
}
bool AchievementType::IsVarbitTestbitPrereqMet(const VarDomain& vars, int group, int index) const {
    return TVK_PREREQ_INDEX(m_varbitTestbitPrereqs) &&
           TestBit(true, m_varbitTestbitPrereqs[size_t(group)][size_t(index)], vars);
}
bool AchievementType::IsAchievementPrereqMet(const PlayerGameState& state, const VarDomain& vars, int graceValue,
                                             int group, int index) const {
    if (!TVK_PREREQ_INDEX(m_achievementPrereqs)) return false;
    const Spec& spec = m_achievementPrereqs[size_t(group)][size_t(index)];
    // A new memo for each call, so the answer reflects the state passed in and not an earlier
    // query.
    Memo memo;
    return spec.GetIDCount() != 0 && Done(NestedProgress(spec.GetID(0), state, vars, graceValue, memo, true));
}
bool AchievementType::IsQuestPrereqMet(const VarDomain& vars, int group, int index) const {
    return TVK_PREREQ_INDEX(m_questPrereqs) && QuestFinished(m_questPrereqs[size_t(group)][size_t(index)], vars);
}

bool AchievementType::IsStatReqMet(const PlayerGameState& state, int index) const {
    return TVK_REQ_INDEX(m_statReqs) && SumStats(m_statReqs[size_t(index)], state) >= m_statReqs[size_t(index)].GetTarget();
}
bool AchievementType::IsVarpReqMet(const VarDomain& vars, int index) const {
    return TVK_REQ_INDEX(m_varpReqs) && SumVars(false, m_varpReqs[size_t(index)], vars) >= m_varpReqs[size_t(index)].GetTarget();
}
bool AchievementType::IsVarbitReqMet(const VarDomain& vars, int index) const {
    return TVK_REQ_INDEX(m_varbitReqs) &&
           SumVars(true, m_varbitReqs[size_t(index)], vars) >= m_varbitReqs[size_t(index)].GetTarget();
}
bool AchievementType::IsVarpTestbitReqMet(const VarDomain& vars, int index) const {
    return TVK_REQ_INDEX(m_varpTestbitReqs) && TestBit(false, m_varpTestbitReqs[size_t(index)], vars);
}
bool AchievementType::IsVarbitTestbitReqMet(const VarDomain& vars, int index) const {
    return TVK_REQ_INDEX(m_varbitTestbitReqs) && TestBit(true, m_varbitTestbitReqs[size_t(index)], vars);
}
bool AchievementType::IsAchievementReqMet(const PlayerGameState& state, const VarDomain& vars, int graceValue,
                                          int index) const {
    if (!TVK_REQ_INDEX(m_achievementReqs)) return false;
    const Spec& spec = m_achievementReqs[size_t(index)];
    Memo memo;
    return spec.GetIDCount() != 0 && Done(NestedProgress(spec.GetID(0), state, vars, graceValue, memo, true));
}
bool AchievementType::IsQuestReqMet(const VarDomain& vars, int index) const {
    return TVK_REQ_INDEX(m_questReqs) && QuestFinished(m_questReqs[size_t(index)], vars);
}

// ---- Groups and progress ----

bool AchievementType::AreGroupsCompleted(const std::vector<bool>& flags, int n) {
    int count = 0;
    for (const bool flag : flags) {
        count += flag ? 1 : 0;
        if (count == n) return true;
    }
    return false;
}

// Bounds the wanted number of groups by the number that exist: 3 wanted of 2 becomes 2, and a
// negative number becomes 0.
int32_t AchievementType::ClampedReqGroups() const {
    return std::clamp(m_numReqGroupsToComplete, 0, int32_t(m_reqGroupItemsToComplete.size()));
}

// Has no lower bound of its own. PrereqsAreComplete returns before using it when fewer than one
// group is wanted or none exist.
int32_t AchievementType::ClampedPrereqGroups() const {
    return std::min(m_numPrereqGroupsToComplete, int32_t(m_prereqGroupItemsToComplete.size()));
}

// Marks are 0 or 1, so the count grows by at most one per step and cannot jump over the wanted
// number.
bool AchievementType::PrereqCompletionTest(const std::vector<int>& marks) const {
    int count = 0;
    for (const int mark : marks) {
        count += mark;
        if (count == ClampedPrereqGroups()) return true;
    }
    return false;
}

// Entry point for one achievement. The memo lives for this call, shared by all nested evaluations,
// and the reservation spares it from growing step by step.
int32_t AchievementType::GetProgress(const PlayerGameState& state, const VarDomain& vars, int graceValue) const {
    Memo memo;
    memo.reserve(8192);
    return GetProgress(state, vars, graceValue, memo);
}

int32_t AchievementType::GetProgress(const PlayerGameState& state, const VarDomain& vars, int graceValue,
                                     Memo& memo) const {
    // Leaves before the mark is set, so a disabled achievement puts nothing into the memo here.
    if (m_disabled) return DISABLED;
    // The mark stands while this evaluation runs; only a -1 of the
    // prerequisites outlives it.
    memo[m_id] = IN_PROGRESS;
    const int32_t result = Evaluate(state, vars, graceValue, memo);
    // Looked up afresh because nested evaluations may have changed the memo, and Evaluate may have
    // replaced the mark. Erasing it leaves the caller to decide whether the result is stored; a
    // mark left behind would make later lookups read it as not done.
    const auto mark = memo.find(m_id);
    if (mark != memo.end() && mark->second == IN_PROGRESS) memo.erase(mark);
    return result;
}

// Works through the requirement groups, returning COMPLETE as soon as enough are done. Failing
// that, it tries PENDING, then the grace period, and then the prerequisites, which decide between
// a progress figure and PREREQS_NOT_COMPLETE. Prerequisites thus never hold back an achievement
// whose requirements are already met.
int32_t AchievementType::Evaluate(const PlayerGameState& state, const VarDomain& vars, int graceValue,
                                  Memo& memo) const {
    // Requiring more groups than there are could never complete and would
    // read past the points; requiring none is complete at once.
    const int32_t needGroups = ClampedReqGroups();
    if (needGroups == 0) return COMPLETE;
    const size_t groups = m_reqGroupItemsToComplete.size();
    // WHOLE is split over the needed groups, not over all of them. Division truncates: with a
    // WHOLE of 10000, three needed groups get 3333 each, and four items in one of them get 833
    // each.
    const int32_t share = WHOLE / needGroups;
    std::vector<bool> completed(groups, false);
    std::vector<bool> pending(groups, false);
    std::vector<int32_t> points(groups, 0);
    for (size_t g = 0; g < groups; ++g) {
        const int32_t needed = m_reqGroupItemsToComplete[g];
        // A group without a recorded count is treated as having no items.
        const int32_t count = g < m_reqGroupItemCount.size() ? m_reqGroupItemCount[g] : 0;
        // A group of no items has nothing left to do.
        if (count <= 0) {
            completed[g] = true;
            points[g] = share;
            if (AreGroupsCompleted(completed, needGroups)) return COMPLETE;
            continue;
        }
        const int32_t itemShare = share / count;
        int32_t met = 0;
        int32_t pendingCount = 0;
        // Records one met item and returns true when the whole achievement is thereby complete, so
        // callers must return COMPLETE at once. Points follow the item count, not the number
        // needed: with a share of 10000 and four items, one met item adds 2500 even if two would
        // finish the group. With atLeast false the group completes exactly when met reaches
        // needed; with true, also at any later item.
        const auto metOne = [&](bool atLeast) {
            ++met;
            if (atLeast ? met >= needed : met == needed) {
                completed[g] = true;
                if (AreGroupsCompleted(completed, needGroups)) return true;
            }
            points[g] += itemShare;
            return false;
        };
        for (const Kind kind : {STAT, VARP, VARBIT}) {
            for (const Spec& spec : ReqsOf(kind)) {
                if (spec.GetGroup() != int32_t(g)) continue;
                const int64_t sum = ItemSum(kind, spec, state, vars);
                // An unmet sum earns a proportional part of the item's share: 30 of a target of
                // 40, at 2500 per item, adds 1875. The product is formed in 64 bits, and the test
                // for a positive target also keeps 0 out of the division.
                if (sum < spec.GetTarget()) {
                    // A target of 0 is met by any sum that is not negative.
                    if (spec.GetTarget() > 0) points[g] += int32_t(sum * itemShare / spec.GetTarget());
                } else if (metOne(false)) {
                    return COMPLETE;
                }
            }
        }
        // These kinds are met or not met, so they add a full item share or nothing.
        for (const Kind kind : {VARP_TESTBIT, VARBIT_TESTBIT, QUEST}) {
            for (const Spec& spec : ReqsOf(kind)) {
                if (spec.GetGroup() != int32_t(g)) continue;
                if (ItemMet(kind, spec, state, vars, graceValue, memo, true) && metOne(false)) return COMPLETE;
            }
        }
        for (const Spec& spec : m_achievementReqs) {
            if (spec.GetGroup() != int32_t(g) || spec.GetIDCount() == 0) continue;
            const int32_t d = NestedProgress(spec.GetID(0), state, vars, graceValue, memo, true);
            // Pending achievements are counted apart from met ones, because they may make the
            // group pending but not complete. Others give partial credit: a nested result of 5000
            // out of 10000, at 2500 per item, adds 1250. Negative results, IN_PROGRESS among them,
            // add nothing.
            if (d == PENDING) {
                ++pendingCount;
            } else if (d == COMPLETE) {
                if (metOne(true)) return COMPLETE;
            } else if (d > 0) {
                points[g] += int32_t(int64_t(d) * itemShare / WHOLE);
            }
        }
        // At least one pending item is required, so that met items alone cannot turn a group
        // pending.
        if (pendingCount > 0 && met + pendingCount >= needed) pending[g] = true;
    }
    std::vector<bool> combined(groups);
    for (size_t g = 0; g < groups; ++g) combined[g] = completed[g] || pending[g];
    // Enough completed groups would have returned COMPLETE inside the loop, so success here
    // depends on at least one pending group.
    if (AreGroupsCompleted(combined, needGroups)) return PENDING;
    // Tested ahead of the prerequisites, so the grace period gives PENDING even when they are not
    // met.
    if (InGracePeriod(graceValue)) return PENDING;
    if (PrereqsAreComplete(state, vars, graceValue, memo)) {
        // When some groups are optional, the best ones count: points of 1000, 4000 and 2500 with
        // two groups needed give 6500. When all are needed the order does not affect the sum.
        if (size_t(needGroups) != groups) std::sort(points.begin(), points.end(), std::greater<int32_t>());
        int32_t total = 0;
        for (size_t g = 0; g < size_t(needGroups); ++g) total += points[g];
        return total;
    }
    // Overwrites the IN_PROGRESS mark, so GetProgress leaves this entry in place and later lookups
    // with the same memo skip the evaluation.
    memo[m_id] = PREREQS_NOT_COMPLETE;
    return PREREQS_NOT_COMPLETE;
}

bool AchievementType::PrereqsAreComplete(const PlayerGameState& state, const VarDomain& vars, int graceValue) const {
    Memo memo;
    return PrereqsAreComplete(state, vars, graceValue, memo);
}

// Counts met items per group across all kinds and stops once enough groups are done. Wanting no
// group succeeds at once, while wanting one when none exist fails.
bool AchievementType::PrereqsAreComplete(const PlayerGameState& state, const VarDomain& vars, int graceValue,
                                         Memo& memo) const {
    if (m_disabled) return false;
    if (m_numPrereqGroupsToComplete < 1) return true;
    const size_t groups = m_prereqGroupItemsToComplete.size();
    if (groups == 0) return false;
    std::vector<int> done(groups, 0);
    for (size_t j = 0; j < groups; ++j) {
        const int32_t needed = m_prereqGroupItemsToComplete[j];
        int32_t met = 0;
        for (const Kind kind : {STAT, VARP, VARBIT, VARP_TESTBIT, VARBIT_TESTBIT, QUEST, ACHIEVEMENT}) {
            const Groups& prereqs = PrereqsOf(kind);
            // A kind may list fewer groups than there are, so its outer size is checked for each
            // group.
            if (j >= prereqs.size()) continue;
            for (const Spec& spec : prereqs[j]) {
                if (!ItemMet(kind, spec, state, vars, graceValue, memo, false)) continue;
                // Compared after counting, so needed must be 1 or more for the group to be marked.
                if (++met == needed) {
                    done[j] = 1;
                    if (PrereqCompletionTest(done)) return true;
                    // Leaves the loop over this kind alone. Later kinds are still tested, but met
                    // is already at needed and can only grow past it, so the group is not marked
                    // twice.
                    break;
                }
            }
        }
    }
    return false;
}

// Answers for one group with the same counting as PrereqsAreComplete. If no prerequisite group is
// wanted, it returns true before looking at the group number, so a number out of range is reported
// only when groups matter.
bool AchievementType::IsPrereqGroupComplete(const PlayerGameState& state, const VarDomain& vars, int graceValue,
                                            int group) const {
    if (m_disabled) return false;
    if (m_numPrereqGroupsToComplete < 1) return true;
    if (!InRange(group > -1 && group < int(m_prereqGroupItemsToComplete.size()),
                 "group > -1 && group < (int)prereqGroupItemsToComplete.size()")) {
        return false;
    }
    const int32_t needed = m_prereqGroupItemsToComplete[size_t(group)];
    Memo memo;
    int32_t met = 0;
    for (const Kind kind : {STAT, VARP, VARBIT, VARP_TESTBIT, VARBIT_TESTBIT, QUEST, ACHIEVEMENT}) {
        const Groups& prereqs = PrereqsOf(kind);
        if (size_t(group) >= prereqs.size()) continue;
        for (const Spec& spec : prereqs[size_t(group)]) {
            // The short-circuit keeps met from growing on an item that is not met.
            if (ItemMet(kind, spec, state, vars, graceValue, memo, false) && ++met == needed) return true;
        }
    }
    return false;
}

// Works in two passes over one shared memo: the first evaluates the scoring achievements, the
// second adds the scores of those that came out COMPLETE. An achievement required by several
// others is counted once, since the memo holds one entry per id. The grace value is 0 throughout.
int32_t AchievementType::CalculateVoskScore(const PlayerGameState& state, const VarDomain& vars,
                                            AchievementTypeList& list) {
    Memo memo;
    memo.reserve(8192);
    const uint32_t count = list.GetMaxEntryIndex();
    for (uint32_t id = 0; id < count; ++id) {
        // An earlier achievement may already have evaluated this one as a nested requirement.
        if (memo.count(int32_t(id)) != 0) continue;
        const DataStatus* status = nullptr;
        const shared_ptr<AchievementType>& record = list.List(int(id), &status);
        // Achievements worth nothing are not evaluated for their own sake, though they can still
        // enter the memo through others that require them.
        if (status != &DataStatus::READY || !record || record->GetVoskScore() == 0) continue;
        const int32_t result = record->GetProgress(state, vars, 0, memo);
        // Has to be stored here, because GetProgress removes its own mark and does not keep the
        // result.
        memo[int32_t(id)] = result;
    }
    int32_t total = 0;
    for (const auto& [id, result] : memo) {
        // PENDING earns no score, although it satisfies a nested requirement.
        if (result != COMPLETE) continue;
        const shared_ptr<AchievementType>& record = list.List(id);
        if (record) total += record->GetVoskScore();
    }
    return total;
}

// Finds the requirement whose running figure is shown as the tally, or null if the kind is outside
// the summed ones or the position does not exist. The cast to Kind relies on the TALLY_ values
// matching the Kind values, so the two enumerations must change together. The pointer refers into
// the record's own requirement list.
const AchievementType::Spec* AchievementType::TallyItem() const {
    if (m_tallyKind < TALLY_STAT || m_tallyKind > TALLY_VARBIT) return nullptr;
    const Specs& reqs = ReqsOf(Kind(m_tallyKind));
    int32_t position = 0;
    for (const Spec& spec : reqs) {
        if (spec.GetGroup() != m_tallyGroup) continue;
        // The index counts within the group, not within the list: for items in groups 0, 1, 0, 1,
        // a tally group of 1 and an index of 1 pick the fourth item.
        if (position++ == m_tallyIndex) return &spec;
    }
    return nullptr;
}

// Gives the raw sum, not capped at the target. -1 stands for no tally item, as it does in
// GetTallyTarget.
int32_t AchievementType::GetTallyProgress(const PlayerGameState& state, const VarDomain& vars) const {
    const Spec* item = TallyItem();
    return item != nullptr ? int32_t(ItemSum(Kind(m_tallyKind), *item, state, vars)) : -1;
}

int32_t AchievementType::GetTallyTarget() const {
    const Spec* item = TallyItem();
    return item != nullptr ? item->GetTarget() : -1;
}

}  // namespace tvk::game
