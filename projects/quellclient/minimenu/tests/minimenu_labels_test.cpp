// Subject labels: the colour of a level against the local player's, NPC
// names with their level, and the walk entry's subject.
#include <gtest/gtest.h>

#include "quellclient/minimenu/minimenu.h"

namespace tvk::quellmark::minimenu {
namespace {

// Checks the static label builders and the walk subject without a font or a client. The colour and
// name helpers are called directly on Minimenu, while the walk test fills a real menu and reads
// its entries back by index.
TEST(MinimenuLabels, CombatColourByLevelDifference) {
    struct Case { int32_t localMinusLevel; const char* tag; };
    const Case kCases[] = {
        {-30, "<col=ff0000>"}, {-10, "<col=ff0000>"}, {-9, "<col=ff3000>"}, {-7, "<col=ff3000>"},
        {-6, "<col=ff7000>"},  {-4, "<col=ff7000>"},  {-3, "<col=ffb000>"}, {-1, "<col=ffb000>"},
        {0, "<col=ffff00>"},   {1, "<col=c0ff00>"},   {3, "<col=c0ff00>"},  {4, "<col=80ff00>"},
        {6, "<col=80ff00>"},   {7, "<col=40ff00>"},   {9, "<col=40ff00>"},  {10, "<col=00ff00>"},
        {90, "<col=00ff00>"},
    };
    // The second argument is the one that varies: -10 compares 50 with 40 and is still full red,
    // while -9 gives 41 and moves to the next shade.
    for (const Case& c : kCases) EXPECT_EQ(Minimenu::CombatColourCode(50, 50 + c.localMinusLevel), c.tag) << c.localMinusLevel;
}

TEST(MinimenuLabels, NpcNameWithLevel) {
    // A level of 0 or below adds no suffix, even when a local level is given.
    EXPECT_EQ(Minimenu::GetNpcOpBase("Guard", 0, 30), "Guard");
    EXPECT_EQ(Minimenu::GetNpcOpBase("Guard", -1, 30), "Guard");
    EXPECT_EQ(Minimenu::GetNpcOpBase("Guard", 21, -1), "Guard  (level-21)");
    // 30 - 21 = 9, so the suffix takes the colour of the 7 to 9 band; with -1 above it stays
    // uncoloured.
    EXPECT_EQ(Minimenu::GetNpcOpBase("Guard", 21, 30), "Guard<col=40ff00>  (level-21)");
}

TEST(MinimenuLabels, WalkSubjectGoesToTheFirstWalkEntryOnly) {
    Minimenu menu;
    menu.ResetMinimenu();
    const MinimenuSubject ground = MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, -1, 0, -1);
    menu.AddEntry("Walk here", ground, MinimenuOps::OP_WALK, false, 0, 10, 20, 0);
    menu.AddEntry("Walk here", ground, MinimenuOps::OP_WALK, false, 0, 11, 21, 0);
    // Index 0 is Cancel, so the first walk entry is index 1. The name is stored behind a white
    // colour tag.
    menu.UpdateWalkSubject("Zed");
    EXPECT_EQ(menu.GetEntry(0).GetSubjectName(), "");
    EXPECT_EQ(menu.GetEntry(1).GetSubjectName(), "<col=ffffff>Zed");
    EXPECT_EQ(menu.GetEntry(2).GetSubjectName(), "");
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
