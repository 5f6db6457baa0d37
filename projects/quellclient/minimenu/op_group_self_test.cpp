/*
 * Checks OpGroup in two steps and answers whether both held. The first writes groups as text,
 * parses that text with OpGroup::Create, once plain and once sanitised, and compares type, name
 * and ops with what went in. The second sets one fixed group against six patterns in loose and
 * exact mode. The groups for matching are filled in directly by MakeGroup, so the second step does
 * not depend on the parser.
 */
#include "quellclient/minimenu/op_group_self_test.h"

#include <cstdio>

#include "core/self_test_check.h"

namespace tvk::quellmark {

namespace {

// The reports name the check's own file, not this one, so they read the same
// whichever build produced them.
constexpr const char* REPORT_FILE = "projects/quellclient/test/OpGroupTest";

#define TVK_OPGROUP_CHECK(cond) TVK_SELF_TEST_CHECK(cond, REPORT_FILE)

}  // namespace

// An empty op still adds its separator, so a later op keeps its slot. Nothing is escaped here, so
// names and ops must not contain "|".
std::string OpGroupTest::MakeOpGroupString(int32_t type, const std::string& name, const Ops& ops) {
    std::string text = std::to_string(type) + "|" + name;
    for (const std::string& op : ops) text += "|" + op;
    return text;
}

bool OpGroupTest::AssertOpGroupMatchesData(const OpGroup& group, int32_t type, const std::string& opBase,
                                           const Ops& ops) {
    TVK_OPGROUP_CHECK(group.m_type == type);
    TVK_OPGROUP_CHECK(group.m_name == opBase);
    // Empty slots are compared too, so an op that lands in the wrong slot is noticed twice over.
    for (size_t i = 0; i < OpGroup::OP_COUNT; ++i) TVK_OPGROUP_CHECK(group.m_ops[i] == ops[i]);
    return true;
}

bool OpGroupTest::TestCreateFromStringMatchesInput() {
    // Only slots 0 and 4 hold text, so runs of empty fields, the trailing ones included, must
    // survive parsing.
    const Ops plain {"Attack", "", "", "", "Examine", "", "", "", "", ""};
    if (!AssertOpGroupMatchesData(OpGroup::Create(MakeOpGroupString(2, "Goblin (level-3)", plain), false), 2,
                                  "Goblin (level-3)", plain)) {
        return false;
    }
    const Ops reserved {"op#", "op*", "op%", "op3", "op3", "op3", "op7", "op8", "op9", "op10"};
    const Ops sanitised {"op_", "op_", "op_", "op3", "op3", "op3", "op7", "op8", "op9", "op10"};
    return AssertOpGroupMatchesData(OpGroup::Create(MakeOpGroupString(3, "Test*Loc", reserved), true), 3, "Test_Loc",
                                    sanitised);
}

bool OpGroupTest::TestMatchPattern() {
    const OpGroup value1 = MakeGroup(2, "Goblin (level-3)", {{0, "Attack"}, {1, "Talk-To"}, {4, "Examine"}});
    // Type 0 and "*" still match a value of type 2, so neither type nor name has to be equal here.
    OpGroup pattern1 = MakeGroup(0, "*", {});
    for (std::string& op : pattern1.m_ops) op = "*";
    // Slot 2 asks for an op where the value has none, and slot 4 leaves out its "Examine": loose
    // mode accepts this, exact mode does not.
    const OpGroup pattern2 = MakeGroup(2, "Goblin (level-3)", {{0, "*"}, {1, "*"}, {2, "*"}});
    const OpGroup pattern3 = MakeGroup(2, "Goblin (level-3)", {{0, "Attack"}, {1, "Talk-To"}, {4, "Examine"}});
    // The same three ops in other slots: loose mode ignores the position, exact mode insists on
    // it.
    const OpGroup pattern4 = MakeGroup(2, "Goblin (level-3)", {{3, "Attack"}, {2, "Talk-To"}, {1, "Examine"}});
    const OpGroup pattern5 = MakeGroup(2, "Goblin (level-3)", {{0, "*"}, {1, "*"}, {4, "Examine"}});
    const OpGroup pattern6 = MakeGroup(2, "Goblin (level-3)", {{1, "*"}, {2, "*"}, {4, "Examine"}});
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern1, false));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern2, false));
    TVK_OPGROUP_CHECK(!value1.MatchPattern(pattern2, true));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern3, false));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern3, true));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern4, false));
    TVK_OPGROUP_CHECK(!value1.MatchPattern(pattern4, true));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern5, false));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern5, true));
    TVK_OPGROUP_CHECK(value1.MatchPattern(pattern6, false));
    TVK_OPGROUP_CHECK(!value1.MatchPattern(pattern6, true));
    return true;
}

OpGroup OpGroupTest::MakeGroup(int32_t type, const char* name,
                               std::initializer_list<std::pair<size_t, const char*>> ops) {
    OpGroup group;
    group.m_type = type;
    group.m_name = name;
    for (const auto& [slot, op] : ops) group.m_ops[slot] = op;
    return group;
}

bool OpGroupTest::RunTests() { return TestCreateFromStringMatchesInput() && TestMatchPattern(); }

#undef TVK_OPGROUP_CHECK

}  // namespace tvk::quellmark
