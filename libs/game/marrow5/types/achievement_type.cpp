/*
 * Decodes an achievement's record opcode by opcode, then derives the group counts that the record
 * may leave out. Prerequisites are stored in vectors indexed by group number, while requirements
 * stay in flat lists whose items carry their group number, so the two sides are counted
 * differently. PostDecode has to run after the last opcode, because it totals the items of the
 * seven kinds that DecodeType has stored.
 */
#include "game/marrow5/types/achievement_type.h"

#include "logger/logger.h"

namespace tvk::game {

namespace {

// The count is checked against the bytes left before the array is allocated, so a damaged count
// gives an empty array, and the loop can read without testing the packet again.
Array<int32_t> ReadIds(Packet& packet) {
    const uint32_t count = packet.gSmart1or2();
    // Every id takes two bytes.
    if (!packet.Ok() || uint64_t(count) * 2 > packet.GetSpace()) return Array<int32_t>();
    Array<int32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = packet.g2();
    return ids;
}

Array<int32_t> One(int32_t id) {
    Array<int32_t> ids(1);
    ids[0] = id;
    return ids;
}

using Spec = AchievementRequirementSpec;

// One item of the kind of opcode: stat items carry a one-byte target,
// varp and varbit items a smart one; id items one id; test-bit items an
// id, a target, a text and a bit number.
Spec ReadItem(Packet& packet, unsigned int opcode) {
    // A single byte, so the resize in ReadGroups can reach 256 groups at most.
    const int32_t group = packet.g1();
    switch (opcode) {
        case 11: case 15: case 20: case 21: return Spec(group, One(packet.g2()));
        case 22: case 23: case 24: case 25: {
            // The fields are read into locals one statement at a time because C++ leaves the
            // evaluation order of function arguments open, and reads inside the call could take
            // the bytes in the wrong order.
            const int32_t id = packet.g2();
            const int32_t target = packet.g1();
            std::string text = packet.gStringCP1252ToUTF8(true);
            const int32_t bit = packet.g1();
            return Spec(group, One(id), target, std::move(text), bit);
        }
        default: {
            const int32_t target = (opcode == 8 || opcode == 12) ? int32_t(packet.g1()) : int32_t(packet.gSmart2or4());
            std::string text = packet.gStringCP1252ToUTF8(true);
            return Spec(group, ReadIds(packet), target, std::move(text));
        }
    }
}

// Prerequisites: each item joins its group, the groups growing as needed.
void ReadGroups(Packet& packet, unsigned int opcode, AchievementType::Groups& groups) {
    const uint32_t count = packet.gSmart1or2();
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        Spec spec = ReadItem(packet, opcode);
        if (!packet.Ok()) break;
        const size_t group = size_t(spec.GetGroup());
        // Items for groups 0 and 2 alone give three groups, with group 1 left empty. Groups from
        // an earlier opcode of the same kind are kept, and new items join them.
        if (groups.size() <= group) groups.resize(group + 1);
        groups[group].push_back(std::move(spec));
    }
}

// Requirements: the list is the items of this opcode.
void ReadList(Packet& packet, unsigned int opcode, AchievementType::Specs& list) {
    const uint32_t count = packet.gSmart1or2();
    // Unlike in ReadGroups, a repeated opcode replaces what was read before.
    list.clear();
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        Spec spec = ReadItem(packet, opcode);
        if (!packet.Ok()) break;
        list.push_back(std::move(spec));
    }
}

Array<int32_t> ReadCounts(Packet& packet) {
    const uint32_t count = packet.gSmart1or2();
    if (!packet.Ok() || count > packet.GetSpace()) return Array<int32_t>();
    Array<int32_t> counts(count);
    for (uint32_t i = 0; i < count; ++i) counts[i] = packet.gSmart1or2();
    return counts;
}

}  // namespace

const DataStatus* AchievementType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_textA = packet.gStringCP1252ToUTF8(true); break;
        case 2: {
            const uint32_t count = packet.g1();
            for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
                const int32_t key = packet.g1();
                std::string text = packet.gStringCP1252ToUTF8(true);
                // emplace keeps the first text when a key comes twice, and a text cut short is not
                // stored.
                if (packet.Ok()) m_keyedTexts.emplace(key, std::move(text));
            }
            break;
        }
        case 3: m_valueA = packet.g2(); break;
        case 4: m_valueC = packet.gSmart2or4s(); break;
        case 5: m_voskScore = packet.g1(); break;
        case 6: m_graceLimit = packet.g2(); break;
        case 7: m_textB = packet.gStringCP1252ToUTF8(true); break;
        // Opcode 9 sizes its groups by the group numbers read, as 8 does:
        // sizing them by the item count left empty groups that no count
        // of items to complete covers.
        case 8: ReadGroups(packet, opcode, m_statPrereqs); break;
        case 9: ReadGroups(packet, opcode, m_varpPrereqs); break;
        case 10: ReadGroups(packet, opcode, m_varbitPrereqs); break;
        case 11: ReadGroups(packet, opcode, m_achievementPrereqs); break;
        case 12: ReadList(packet, opcode, m_statReqs); break;
        case 13: ReadList(packet, opcode, m_varpReqs); break;
        case 14: ReadList(packet, opcode, m_varbitReqs); break;
        case 15: ReadList(packet, opcode, m_achievementReqs); break;
        case 16: m_valueB = packet.g2(); break;
        case 17: m_disabled = true; break;
        case 18: m_valueD = packet.g1(); break;
        case 19: m_flagE = false; break;
        case 20: ReadGroups(packet, opcode, m_questPrereqs); break;
        case 21: ReadList(packet, opcode, m_questReqs); break;
        case 22: ReadGroups(packet, opcode, m_varpTestbitPrereqs); break;
        case 23: ReadList(packet, opcode, m_varpTestbitReqs); break;
        case 24: ReadGroups(packet, opcode, m_varbitTestbitPrereqs); break;
        case 25: ReadList(packet, opcode, m_varbitTestbitReqs); break;
        case 26: m_valueF = packet.g2(); break;
        case 27: m_flagG = true; break;
        case 28: m_prereqGroupItemsToComplete = ReadCounts(packet); break;
        case 29: m_numPrereqGroupsToComplete = packet.g1(); break;
        case 30: m_reqGroupItemsToComplete = ReadCounts(packet); break;
        case 31: m_numReqGroupsToComplete = packet.g1(); break;
        case 32:
            m_tallyKind = packet.g1();
            m_tallyGroup = packet.g1();
            m_tallyIndex = packet.g1();
            break;
        default:
            LOG_ERROR("Unrecognised .ach config code: %u in achievement %d", opcode, m_id);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

int AchievementType::GetTotalPrereqCount() const {
    int total = 0;
    for (const Groups* kind : {&m_statPrereqs, &m_varpPrereqs, &m_varbitPrereqs, &m_varpTestbitPrereqs,
                               &m_varbitTestbitPrereqs, &m_achievementPrereqs, &m_questPrereqs}) {
        for (const Specs& group : *kind) total += int(group.size());
    }
    return total;
}

int AchievementType::GetTotalRequirementCount() const {
    int total = 0;
    for (const Specs* list : {&m_statReqs, &m_varpReqs, &m_varbitReqs, &m_varpTestbitReqs, &m_varbitTestbitReqs,
                              &m_achievementReqs, &m_questReqs}) {
        total += int(list->size());
    }
    return total;
}

// Takes the largest group count of the kinds, not their sum, because group g of one kind and group
// g of another are the same group: three stat groups and one quest group make three groups.
int AchievementType::GetNumPrereqGroups() const {
    size_t most = 0;
    for (const Groups* kind : {&m_statPrereqs, &m_varpPrereqs, &m_varbitPrereqs, &m_varpTestbitPrereqs,
                               &m_varbitTestbitPrereqs, &m_achievementPrereqs, &m_questPrereqs}) {
        most = std::max(most, kind->size());
    }
    return int(most);
}

namespace {

// Requirements are not indexed by group, so each list is scanned for items with this group number.
int CountInGroup(int32_t group, std::initializer_list<const AchievementType::Specs*> lists) {
    int count = 0;
    for (const AchievementType::Specs* list : lists) {
        for (const Spec& spec : *list) count += spec.GetGroup() == group ? 1 : 0;
    }
    return count;
}

}  // namespace

// A stored 0 stands for every item of the group and is replaced by the number of items found
// there. With counts 2 and 0 and three items in group 1, the result is 2 and 3.
void AchievementType::ValidateReqGroupItemsToComplete() {
    for (size_t g = 0; g < m_reqGroupItemsToComplete.size(); ++g) {
        if (m_reqGroupItemsToComplete[g] != 0) continue;
        m_reqGroupItemsToComplete[g] = CountInGroup(int32_t(g), {&m_statReqs, &m_varpReqs, &m_varbitReqs,
                                                                 &m_varpTestbitReqs, &m_varbitTestbitReqs,
                                                                 &m_achievementReqs, &m_questReqs});
    }
}

// Builds an array parallel to m_reqGroupItemsToComplete, holding how many items each group has. An
// item whose group number lies past the end of that array is not counted.
void AchievementType::CountReqGroupItemCount() {
    m_reqGroupItemCount = Array<int32_t>(m_reqGroupItemsToComplete.size());
    for (size_t g = 0; g < m_reqGroupItemCount.size(); ++g) {
        m_reqGroupItemCount[g] = CountInGroup(int32_t(g), {&m_statReqs, &m_varpReqs, &m_varbitReqs,
                                                           &m_varpTestbitReqs, &m_varbitTestbitReqs,
                                                           &m_achievementReqs, &m_questReqs});
    }
}

void AchievementType::PostDecode() {
    // Without counts from opcode 28 the prerequisites form one group that needs every item: four
    // stat items and one quest item give the single count 5. With no prerequisites the array stays
    // empty, and the number of groups below then defaults to 0.
    if (m_prereqGroupItemsToComplete.empty()) {
        const int total = GetTotalPrereqCount();
        if (total != 0) m_prereqGroupItemsToComplete = One(total);
    }
    // -1 is the default that remains when opcode 29 is absent. This has to follow the step above,
    // which settles the array's size.
    if (m_numPrereqGroupsToComplete == -1) m_numPrereqGroupsToComplete = int32_t(m_prereqGroupItemsToComplete.size());
    TVK_ASSERT(m_numPrereqGroupsToComplete > -1);
    // The requirement side gets an entry even when there are no items, so its number of groups
    // defaults to 1 rather than 0.
    if (m_reqGroupItemsToComplete.empty()) m_reqGroupItemsToComplete = One(GetTotalRequirementCount());
    if (m_numReqGroupsToComplete == -1) m_numReqGroupsToComplete = int32_t(m_reqGroupItemsToComplete.size());
    TVK_ASSERT(m_numReqGroupsToComplete > -1);
    // With a single group the items' own group numbers are ignored and every requirement counts
    // towards it.
    if (m_reqGroupItemsToComplete.size() == 1) {
        m_reqGroupItemCount = One(GetTotalRequirementCount());
    } else {
        ValidateReqGroupItemsToComplete();
        CountReqGroupItemCount();
    }
}

const std::string& AchievementType::GetDescription(const Specs& reqs, int index) const {
    static const std::string kNone;
    if (!TVK_VERIFY_MSG(index > -1 && index < int(reqs.size()), "index > -1 && index < (int)achievementReqs.size()")) {
        return kNone;
    }
    return reqs[size_t(index)].GetDescription();
}

const std::string& AchievementType::GetDescription(const Groups& prereqs, int group, int index) const {
    static const std::string kNone;
    // The group is checked first, since the second test indexes prereqs with it. An empty group
    // left by ReadGroups fails the index test for any index.
    if (!TVK_VERIFY_MSG(group > -1 && group < int(prereqs.size()), "group > -1 && group < (int)achievementReqs.size()") ||
        !TVK_VERIFY_MSG(index > -1 && index < int(prereqs[size_t(group)].size()),
                        "index > -1 && index < (int)achievementReqs[group].size()")) {
        return kNone;
    }
    return prereqs[size_t(group)][size_t(index)].GetDescription();
}

}  // namespace tvk::game
