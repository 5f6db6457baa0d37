// Op groups: the text form's parsing and printing, game-data groups with
// their reserved characters replaced, and the wildcard match with its
// one-to-one pairing of ops.
#include "quellclient/minimenu/op_group.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {
namespace {

using Ops = std::array<std::string, OpGroup::OP_COUNT>;

TEST(OpGroupText, ParsesTheTextForm) {
    struct Case {
        const char* text;
        int32_t type;
        const char* name;
        Ops ops;
    };
    const Case cases[] = {
        {"", 0, "", {}},
        {"0|Goblin|Attack", 0, "", {}},
        {"9|Goblin|Attack", 0, "", {}},
        {"x2|Goblin", 0, "", {}},
        {"2", 2, "", {}},
        {"2|Goblin", 2, "", {}},
        {"2|Goblin|", 2, "Goblin", {}},
        {"2|Goblin|Attack", 2, "Goblin", {"Attack"}},
        // Anything between the digit and the first separator is ignored.
        {"27junk|Tree|Chop", 2, "Tree", {"Chop"}},
        {"3|Tree|a|b|c|d|e|f|g|h|i|j|k|l", 3, "Tree", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j|k|l"}},
        {"8||||x", 8, "", {"", "", "x"}},
    };
    for (const Case& c : cases) {
        const OpGroup group = OpGroup::Create(c.text, false);
        EXPECT_EQ(group.m_type, c.type) << c.text;
        EXPECT_EQ(group.m_name, c.name) << c.text;
        EXPECT_EQ(group.m_ops, c.ops) << c.text;
    }
    EXPECT_TRUE(OpGroup::Create("0|Goblin|Attack", false).IsBlank());
    EXPECT_FALSE(OpGroup::Create("2", false).IsBlank());
}

TEST(OpGroupText, PrintsTwelveFieldsAndParsesBack) {
    const OpGroup group = OpGroup::Create("2|Goblin|Attack", false);
    EXPECT_EQ(group.ToString(), "2|Goblin|Attack|||||||||");
    EXPECT_EQ(OpGroup::Create(group.ToString(), false), group);
    EXPECT_EQ(OpGroup().ToString(), "0|||||||||||");
}

TEST(OpGroupText, SanitisingReplacesReservedCharactersInNameAndOps) {
    const OpGroup group = OpGroup::Create("4|Co#ns%|Take*|Use", true);
    EXPECT_EQ(group.m_name, "Co_ns_");
    EXPECT_EQ(group.m_ops[0], "Take_");
    EXPECT_EQ(group.m_ops[1], "Use");
    // The overflow of a long text keeps its separators unless sanitised.
    EXPECT_EQ(OpGroup::Create("3|T|a|b|c|d|e|f|g|h|i|j|k", true).m_ops[9], "j_k");
}

TEST(OpGroupData, GameDataNamesAndOpsLoseTheirReservedCharacters) {
    auto npc = std::make_shared<configdecoder::NpcType>();
    npc->m_name = "Gob*lin|King";
    npc->m_ops[1] = "Att#ck";
    const OpGroup fromNpc = OpGroup::Create(*npc);
    EXPECT_EQ(fromNpc.m_type, 2);
    EXPECT_EQ(fromNpc.m_name, "Gob_lin_King");
    EXPECT_EQ(fromNpc.m_ops[1], "Att_ck");

    configdecoder::ObjType obj;
    obj.m_name = "100%";
    obj.m_ops[2] = "Take";
    const OpGroup fromObj = OpGroup::Create(obj);
    EXPECT_EQ(fromObj.m_type, 4);
    EXPECT_EQ(fromObj.m_name, "100_");
    EXPECT_EQ(fromObj.m_ops[2], "Take");

    vd2lib::IfType component(5 << 16);
    component.m_opBase = "Bank|";
    for (int i = 0; i < 12; ++i) component.m_ops.push_back("op" + std::to_string(i));
    const OpGroup fromComponent = OpGroup::Create(component);
    EXPECT_EQ(fromComponent.m_type, 7);
    EXPECT_EQ(fromComponent.m_name, "Bank_");
    EXPECT_EQ(fromComponent.m_ops[9], "op9");

    // Only the first five ops of the common form are taken.
    const std::array<std::string, 7> seven {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(OpGroup::MakeCommon(3, "x", seven).m_ops[5], "");
}

OpGroup Concrete(int32_t type, const std::string& name, Ops ops) {
    OpGroup g;
    g.m_type = type;
    g.m_name = name;
    g.m_ops = std::move(ops);
    return g;
}

TEST(OpGroupMatch, PatternsAgainstConcreteGroups) {
    struct Case {
        const char* pattern;
        OpGroup group;
        bool exact;
        bool matches;
    };
    const OpGroup goblin = Concrete(2, "Goblin", {"", "Attack"});
    const Case cases[] = {
        {"2|Gob*|*|*|*|*|*|*|*|*|*|*", goblin, false, true},
        {"2|Gob*|*|*|*|*|*|*|*|*|*|*", Concrete(2, "Gobbo", {"Talk", "Trade"}), true, true},
        {"2|Gob*|*|*|*|*|*|*|*|*|*|*", Concrete(2, "Hobgoblin", {}), false, false},
        {"2|Gob*|*|*|*|*|*|*|*|*|*|*", Concrete(3, "Goblin", {}), false, false},
        // Any slot in the loose mode, the same slot when exact.
        {"2|Goblin|Attack|||||||||", goblin, false, true},
        {"2|Goblin|Attack|||||||||", goblin, true, false},
        {"2|Goblin||Attack||||||||", goblin, true, true},
        // Every op needs its own pattern op: a second op finds no partner.
        {"2|Goblin|Attack|||||||||", Concrete(2, "Goblin", {"Attack", "Examine"}), false, false},
        {"0|Goblin|Attack|||||||||", goblin, false, false},  // type 0 does not parse: blank
        {"2|Gob%in|*|Attack||||||||", goblin, false, true},
        {"4|Coins #|Take|||||||||", Concrete(4, "Coins 5", {"Take"}), true, true},
        {"4|Coins #|Take|||||||||", Concrete(4, "Coins x", {"Take"}), true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.group.MatchPattern(OpGroup::Create(c.pattern, false), c.exact), c.matches)
            << c.pattern << " against " << c.group.ToString() << (c.exact ? " exact" : "");
    // A pattern of type 0 matches any type.
    OpGroup anyType = Concrete(0, "Goblin", {"Attack"});
    EXPECT_TRUE(goblin.MatchPattern(anyType, false));
}

TEST(OpGroupMatch, PairingMovesAnEarlierOpToFreeAPatternOp) {
    using Matrix = std::array<std::array<bool, OpGroup::OP_COUNT>, OpGroup::OP_COUNT>;
    using Flags = std::array<bool, OpGroup::OP_COUNT>;
    // Row i matches column i, row 0 also column 1 and row 1 only column 0:
    // row 0 must give up its first choice.
    Matrix diagonal {};
    for (size_t i = 0; i < OpGroup::OP_COUNT; ++i) diagonal[i][i] = true;
    Matrix swapped = diagonal;
    swapped[0][1] = true;
    swapped[1][1] = false;
    swapped[1][0] = true;
    // Rows 0 to 8 match every column but the last, row 9 none.
    Matrix stranded {};
    for (size_t i = 0; i + 1 < OpGroup::OP_COUNT; ++i)
        for (size_t j = 0; j + 1 < OpGroup::OP_COUNT; ++j) stranded[i][j] = true;
    struct Case {
        const char* what;
        Matrix matrix;
        Flags used;
        size_t row;
        bool matches;
    };
    Flags secondUsed {};
    secondUsed[1] = true;
    const Case cases[] = {
        {"diagonal", diagonal, {}, 0, true},
        {"reassigned", swapped, {}, 0, true},
        {"reassigned, column 1 taken", swapped, secondUsed, 0, false},
        {"reassigned, from row 1", swapped, secondUsed, 1, true},
        {"a row with no partner", stranded, {}, 0, false},
        {"no rows left", stranded, {}, OpGroup::OP_COUNT, true},
    };
    for (const Case& c : cases) {
        Flags used = c.used;
        EXPECT_EQ(MatchRecursive(c.matrix, used, c.row), c.matches) << c.what;
    }
    // Nine empty ops and one that no pattern op matches: every arrangement
    // of the nine fails the same way.
    const OpGroup stray = OpGroup::Create("1||||||||||x|", false);
    EXPECT_FALSE(stray.MatchPattern(OpGroup::Create("1||||||||||#|", false), false));
    EXPECT_TRUE(stray.MatchPattern(OpGroup::Create("1||||||||x||", false), false));
}

}  // namespace
}  // namespace tvk::quellmark
