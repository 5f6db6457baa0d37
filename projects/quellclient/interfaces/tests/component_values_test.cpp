// The older components' value programs, active test and text markers over
// a cachegen group of the older format in a real client, and the number
// formats of interface texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/component_values.h"
#include "quellclient/interfaces/tests/older_interface_group.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/constants/skills.h"
#include "quellmark/vd2lib/constants/string_constants.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;

// Component 0 holds the programs of the table below; component 1 the
// inventory that programs 4 and 10 count in; component 2 has no programs.
// Stand-ins for values taken from the experience table when the test runs.
constexpr int32_t EXPERIENCE = -1000;
// Like EXPERIENCE, this value is swapped for a table entry before the comparison, so no row can
// expect a real result of -1000 or -1001.
constexpr int32_t EXPERIENCE_FOR_BASE = -1001;
// A program is a flat list of codes, each followed by its operands and closed by 0. The text in
// what is printed when the row fails.
struct Program {
    std::vector<uint16_t> code;
    int32_t expected;
    const char* what;
};
// Code 20 adds its operand to a running total that starts at 0; 15, 16 and 17 make the next value
// subtract, divide or multiply instead. So 20 9, 17, 20 3, 20 4 runs as 9 * 3 = 27, then 27 + 4 =
// 31. A row's position is the program index passed to GetIfVar. Broken programs give -2 as a
// whole, not the total reached so far.
const Program kPrograms[] = {
    {{20, 5, 15, 20, 7, 0}, -2, "5 - 7"},
    {{20, 7, 16, 20, 0, 0}, 7, "division by zero is skipped"},
    {{17, 20, 3, 0}, 0, "the first multiply works on 0"},
    {{20, 9, 17, 20, 3, 20, 4, 0}, 31, "the operator applies once, then adding again"},
    {{1, 3, 2, 3, 0}, 40 + 50, "current and base level of skill 3"},
    {{3, 3, 0}, EXPERIENCE, "experience"},
    {{6, 3, 0}, EXPERIENCE_FOR_BASE, "the experience table at the base level"},
    {{5, 7, 0}, 93750, "variable 7"},
    {{7, 7, 0}, 200, "variable 7 x 100 / 46875"},
    {{13, 7, 1, 0}, 1, "bit 1 of variable 7"},
    {{9, 0}, 50 + 23 - 1, "base levels of skills 0 to 22"},
    {{11, 15, 12, 0}, 7500 - -12, "run energy minus run weight"},
    {{99, 20, 4, 0}, 4, "an unknown code adds 0"},
    {{4, 1, 1, 995, 0}, 0, "a free world counts no free-to-play object without its record"},
    {{20, 5}, -2, "no closing 0"},
    {{20}, -2, "an operand missing at the end"},
    {{1, 25, 0}, -2, "skill 25"},
};

// The order of the returned list gives the component numbers: Component(n) and the inventory
// operands in the programs depend on it, so new components belong at the end.
std::vector<cachegen::OldComponent> Components() {
    cachegen::OldComponent programs;
    programs.type = 0;
    for (const Program& p : kPrograms) programs.scripts.push_back(p.code);
    cachegen::OldComponent inventory;
    inventory.type = 3;
    cachegen::OldComponent plain;
    plain.type = 4;
    plain.text = "%1";
    // Component 3: program 0 gives 5, program 1 gives 9, for conditions.
    cachegen::OldComponent conditioned;
    conditioned.type = 3;
    conditioned.scripts = {{20, 5, 0}, {20, 9, 0}};
    return {programs, inventory, plain, conditioned};
}

class ComponentValuesTest : public ::testing::Test {
protected:
    ComponentValuesTest() : m_group(Components()) {}
    void SetUp() override {
        ASSERT_TRUE(OlderInterfaceGroup::Component(0));
        // The malformed programs must survive loading too, or the later indices would no longer
        // match the rows of kPrograms.
        ASSERT_EQ(OlderInterfaceGroup::Component(0)->m_scripts.size(), std::size(kPrograms));
        ServerValues& stats = client().GetServerValues();
        for (int32_t s = 0; s < ServerValues::STAT_COUNT; ++s) stats.SetStat(s, 0, 1);
        // Must follow the loop, which resets every skill to level 1. The current level 40 differs
        // from the base level 50, so the two can be told apart.
        stats.SetStat(3, constants::skills::skillxp[48], 40);  // base level 50
        stats.SetRunEnergy(7500);
        stats.SetRunWeight(-12);
        // 93750 is 2 * 46875, so the scaled program gives exactly 200; as 46875 is odd, bit 1 is
        // set.
        ClientVarCache::m_var.Set(7, 93750);
    }
    // The variables are static and would otherwise carry over into later tests.
    void TearDown() override { ClientVarCache::m_var.Clear(); }
    Client& client() { return m_group.client(); }

    OlderInterfaceGroup m_group;
};

TEST_F(ComponentValuesTest, ProgramsGiveTheirTableValuesAndBadDataGivesMinusTwo) {
    const IfType& c = *OlderInterfaceGroup::Component(0);
    ASSERT_EQ(client().GetServerValues().GetStatBaseLevel(3), 50);
    for (size_t i = 0; i < std::size(kPrograms); ++i) {
        int32_t expected = kPrograms[i].expected;
        if (expected == EXPERIENCE) expected = constants::skills::skillxp[48];
        // Base level 50 reads entry 49, one past the entry 48 that SetUp stored as the skill's
        // experience.
        if (expected == EXPERIENCE_FOR_BASE) expected = constants::skills::skillxp[49];
        EXPECT_EQ(client().GetIfVar(c, int32_t(i)), expected) << kPrograms[i].what;
    }
    EXPECT_EQ(client().GetIfVar(c, int32_t(std::size(kPrograms))), -2) << "past the last program";
    EXPECT_EQ(client().GetIfVar(c, -1), -2);
}

TEST_F(ComponentValuesTest, InventoryProgramsCountAndFindTheObjectOnAMembersWorld) {
    const IfType::Ptr inventory = OlderInterfaceGroup::Component(1);
    // Object 995 is stored as 996; slot 2 holds another object.
    inventory->m_invObjs = {996, 0, 5, 996};
    // Slots 0 and 3 hold the object, so code 4 must add 10 + 3 = 13 and leave out the 7 of slot 2.
    inventory->m_invCounts = {10, 0, 7, 3};
    IfType& c = *OlderInterfaceGroup::Component(0);
    // Replaces the programs of the table, so indices 0 to 3 below mean these four.
    c.m_scripts = {{4, 1, 1, 995, 0}, {10, 1, 1, 995, 0}, {10, 1, 1, 4, 0}, {4, 1, 1, -1, 0}};
    EXPECT_EQ(client().GetIfVar(c, 0), 0) << "free world, no members record";
    client().GetSettings().SetMembersWorld(true);
    EXPECT_EQ(client().GetIfVar(c, 0), 13);
    // Code 10 tells only whether the object is there: the result is 999999999 whatever the count,
    // here 13 and in the next check 7.
    EXPECT_EQ(client().GetIfVar(c, 1), 999999999);
    EXPECT_EQ(client().GetIfVar(c, 2), 999999999);
    EXPECT_EQ(client().GetIfVar(c, 3), 0) << "object -1";
    // The checks above are EXPECTs, which do not end the test, so this reset runs even when one of
    // them fails.
    client().GetSettings().SetMembersWorld(false);
}

TEST_F(ComponentValuesTest, ConditionsCompareEachProgramWithItsReference) {
    IfType& c = *OlderInterfaceGroup::Component(3);
    // Comparator 2 asks for a value below the reference, 3 above and 4 different; 1 and the other
    // numbers tried here, 0 and 7, ask for equality. The equal reference 5 shows that 2 and 3 are
    // strict.
    struct Case {
        int32_t comparator, ref;
        bool active;
    };
    // Program 0 gives 5; program 1 (9) always meets its condition "9 = 9".
    const Case cases[] = {
        {2, 6, true},  {2, 5, false}, {3, 4, true}, {3, 5, false}, {4, 4, true},
        {4, 5, false}, {1, 5, true},  {7, 5, true}, {0, 4, false},
    };
    for (const Case& k : cases) {
        c.m_scriptComparators = {k.comparator, 1};
        c.m_scriptOperands = {k.ref, 9};
        EXPECT_EQ(client().GetIfActive(c), k.active) << k.comparator << " against " << k.ref;
    }
    // The first failing condition decides, whatever follows.
    c.m_scriptComparators = {2, 1};
    // 5 < 6 holds but 9 = 8 does not, so one met condition is not enough.
    c.m_scriptOperands = {6, 8};
    EXPECT_FALSE(client().GetIfActive(c));
    // Without conditions a component counts as inactive, not as trivially active.
    c.m_scriptComparators.clear();
    c.m_scriptOperands.clear();
    EXPECT_FALSE(client().GetIfActive(c)) << "no conditions";
}

TEST_F(ComponentValuesTest, MarkersOneToFiveTakeTheProgramsAndOtherPercentSignsStay) {
    const IfType& none = *OlderInterfaceGroup::Component(2);
    EXPECT_EQ(client().SubstituteVars(none.m_text, none), "-2");
    EXPECT_EQ(client().SubstituteVars("%6 %0 100% %", none), "%6 %0 100% %");
    const IfType& c = *OlderInterfaceGroup::Component(3);
    // Marker %n takes program n - 1. Component 3 has only two programs, so %3 becomes the error
    // value -2, and the last percent sign has no digit and stays.
    EXPECT_EQ(client().SubstituteVars("a%1b%2c%3%", c), "a5b9c-2%");
    IfType& held = *OlderInterfaceGroup::Component(0);
    held.m_scripts = {{20, 0, 0}};
    // Too large for the 16-bit codes of the table, so it is written into the loaded program. The
    // marker's value passes through the same shortening as Inf.
    held.m_scripts[0][1] = 999999999;
    EXPECT_EQ(client().SubstituteVars("%1", held), "*");
}

// The limit itself already counts as infinite; 999999998 is the last number written out.
TEST(ComponentValueFormatsTest, InfinityAboveTheLargestCount) {
    EXPECT_EQ(Client::Inf(999999999), "*");
    EXPECT_EQ(Client::Inf(2147483647), "*");
    EXPECT_EQ(Client::Inf(999999998), "999999998");
    EXPECT_EQ(Client::Inf(-5), "-5");
}

TEST(ComponentValueFormatsTest, NiceNumberGroupsAndColoursBySize) {
    // The shortened part is cut, not rounded: 999999 gives 999K. Negative numbers reach M sooner:
    // 1,000,000 is still in K while -1,234,567 is in M. The cases agree with the length of the
    // grouped text, minus sign included: 7 to 9 characters give K, 10 or more M. The smallest
    // value is written as a subtraction because 2147483648 does not fit an int32_t.
    const std::pair<int32_t, const char*> cases[] = {
        {0, " <col=ffff00>0</col>"},
        {999, " <col=ffff00>999</col>"},
        {1234, " <col=ffff00>1,234</col>"},
        {99999, " <col=ffff00>99,999</col>"},
        {100000, " <col=ffffff>100K (100,000)</col>"},
        {999999, " <col=ffffff>999K (999,999)</col>"},
        {1000000, " <col=ffffff>1,000K (1,000,000)</col>"},
        {10000000, " <col=ff80>10M (10,000,000)</col>"},
        {123456789, " <col=ff80>123M (123,456,789)</col>"},
        {1000000000, " <col=ff80>1,000M (1,000,000,000)</col>"},
        {-1234, " <col=ffff00>-1,234</col>"},
        {-100000, " <col=ffffff>-100K (-100,000)</col>"},
        {-1234567, " <col=ff80>-1M (-1,234,567)</col>"},
        {2147483647, " <col=ff80>2,147M (2,147,483,647)</col>"},
        {-2147483647 - 1, " <col=ff80>-2,147M (-2,147,483,648)</col>"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Client::NiceNumber(value), text) << value;
}

TEST(ComponentValueFormatsTest, ColourTagsAndTransparency) {
    EXPECT_EQ(StringConstants::TAG_COLOUR(0xff9040), "<col=ff9040>");
    // Transparency runs opposite to alpha: 255 - 100 = 155.
    EXPECT_EQ(graphics::TransparencyToAlpha(0), 255);
    EXPECT_EQ(graphics::TransparencyToAlpha(255), 0);
    EXPECT_EQ(graphics::TransparencyToAlpha(100), 155);
}

}  // namespace
}  // namespace tvk::quellmark::test
