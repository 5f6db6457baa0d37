// The minimenu's entry rules: the Cancel entry, the add, block and priority
// modes, the entry cap, the sort, interface entry removal, global entries,
// target mode and the shift of the build area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"

namespace tvk::quellmark::minimenu {
namespace {

using Op = MinimenuOps;
using dash3d::MousePickingHelper;

// Exercises Minimenu directly, with no font, client or input. Entries pass the add, block and
// priority modes of their op's properties on the way in, are stored with a possible offset of 2000
// on the code, and are then ordered by an explicit Sort. The last index is the top row and the
// default action; Cancel exists only after ResetMinimenu, so tests that skip the reset start at
// index 0 with their own entry. The remaining tests cover state kept beside the entries, such as
// global entries, the stash and target mode, and when it is cleared.
MinimenuSubject Named(const std::string& name, MinimenuSubjType type = MinimenuSubjType::NPC, int64_t code = -1) {
    return MinimenuSubject::CreateSubject(name, type, code, 0, -1);
}

// The verbs from the top of the menu (the default action) down.
std::vector<std::string> VerbsTopDown(const Minimenu& menu) {
    std::vector<std::string> verbs;
    // Walks down from the last index; an empty menu gives an empty list.
    for (int32_t i = menu.GetNumEntries() - 1; i >= 0; --i) verbs.push_back(menu.GetEntry(i).GetVerb());
    return verbs;
}

TEST(Minimenu, ResetLeavesOnlyCancel) {
    Minimenu menu;
    menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 5, 6, 0);
    menu.ResetMinimenu();
    ASSERT_EQ(menu.GetNumEntries(), 1);
    const MinimenuEntry& cancel = menu.GetEntry(0);
    EXPECT_EQ(cancel.GetVerb(), "Cancel");
    EXPECT_EQ(cancel.R(), 1006);
    EXPECT_EQ(cancel.X(), -1);
    EXPECT_EQ(cancel.Z(), -1);
    EXPECT_EQ(cancel.T(), -1);
    EXPECT_EQ(cancel.GetSubjectName(), "");
    // Cancel is an entry but is not counted as an op.
    EXPECT_EQ(menu.GetNumOps(), 0);
    EXPECT_EQ(menu.GetDefaultClickIndex(), 0);
}

TEST(Minimenu, BlockingTheCancelPropertyLeavesTheMenuEmpty) {
    Minimenu menu;
    // Block modes use the same values as add modes, so ADD_ALWAYS in the block table means blocked
    // at all times.
    menu.SetBlockMode(int32_t(OpProperty::CANCEL), ADD_ALWAYS);
    menu.ResetMinimenu();
    EXPECT_EQ(menu.GetNumEntries(), 0);
    // The default is the last index, so no entries gives -1.
    EXPECT_EQ(menu.GetDefaultClickIndex(), -1);
    EXPECT_EQ(menu.GetHoveredIndex(), -1);
    // Blocking one property refuses every op that has it, whatever else adds it.
    EXPECT_FALSE(menu.AddEntry("Cancel", Named(""), Op::OP_CANCEL, false, 0, 0, 0, 0));
    EXPECT_TRUE(menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, 0));
}

TEST(Minimenu, SortSinksExamineAndDeprioritisedOpsKeepingEachGroupsOrder) {
    Minimenu menu;
    menu.ResetMinimenu();
    menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, 0);
    menu.AddEntry("Examine", Named("Guard"), Op::OP_NPC_EXAMINE, false, 1, 0, 0, 0);
    menu.AddEntry("Talk-to", Named("Guard"), Op::OP_NPC1, false, 1, 0, 0, 0);
    menu.AddEntry("Attack", Named("Guard"), Op::OP_NPC2, true, 1, 0, 0, 0);
    menu.AddEntry("Attack", Named("Rat"), Op::OP_NPC2, true, 2, 0, 0, 0);
    menu.AddEntry("Pickpocket", Named("Guard"), Op::OP_NPC3, false, 1, 0, 0, 0);
    // Before the sort, entries sit in the order they were added. Code 10 with the offset of 2000
    // is stored as 2010.
    EXPECT_EQ(menu.GetEntry(4).R(), 2010);
    // From index 0 up the result is Cancel, Examine, the two Attacks, Walk here, Talk-to and
    // Pickpocket. The last plain op added becomes the default.
    menu.Sort();
    EXPECT_EQ(VerbsTopDown(menu),
              (std::vector<std::string> {"Pickpocket", "Talk-to", "Walk here", "Attack", "Attack", "Examine", "Cancel"}));
    // The two deprioritised entries keep the order they were added in.
    EXPECT_EQ(menu.GetEntry(2).T(), 1);
    EXPECT_EQ(menu.GetEntry(3).T(), 2);
    EXPECT_EQ(menu.GetDefaultClickIndex(), 6);
}

TEST(Minimenu, TheFiveHundredAndFirstEntryIsIgnored) {
    Minimenu menu;
    // There was no reset, so Cancel takes none of the 500 places. Each X holds its own index,
    // which lets the last check show that the refused entry overwrote nothing.
    for (int32_t i = 0; i < Minimenu::MAX_ENTRIES; ++i)
        ASSERT_TRUE(menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, i, 0, 0)) << i;
    EXPECT_FALSE(menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 500, 0, 0));
    EXPECT_EQ(menu.GetNumEntries(), 500);
    EXPECT_EQ(menu.GetEntry(499).X(), 499);
}

TEST(Minimenu, GlobalEntriesAreListedOnlyWhileShiftIsHeld) {
    Minimenu menu;
    // With the default modes these ops need shift, and a refused entry leaves the count unchanged.
    for (int32_t op : {1850, 1851, 1852, 1853, 1854})
        EXPECT_FALSE(menu.AddEntry("Tag", Named(""), Op::Value(op), false, 0, 0, 0, 4)) << op;
    EXPECT_EQ(menu.GetNumEntries(), 0);
    menu.SetSimulatedShiftActive(true);
    EXPECT_TRUE(menu.IsShiftDown());
    for (int32_t op : {1850, 1851, 1852, 1853, 1854})
        EXPECT_TRUE(menu.AddEntry("Tag", Named(""), Op::Value(op), false, 0, 0, 0, 4)) << op;
    EXPECT_TRUE(menu.GetEntry(0).IsGlobalEntry());

    // The global property's own mode decides, though the entries on world
    // subjects also carry the world property.
    Minimenu always;
    always.SetAddMode(int32_t(OpProperty::GLOBAL), ADD_ALWAYS);
    EXPECT_TRUE(always.AddEntry("Tag", Named(""), Op::OP_GLOBAL_NPC, false, 0, 0, 0, 4));
    always.SetAddMode(int32_t(OpProperty::GLOBAL), ADD_WITHOUT_SHIFT);
    always.SetSimulatedShiftActive(true);
    EXPECT_FALSE(always.AddEntry("Tag", Named(""), Op::OP_GLOBAL_PLAYER, false, 0, 0, 0, 4));
}

TEST(Minimenu, ModeTablesFollowShift) {
    // One row sets the three modes for a property and the shift state, then gives the expected
    // outcome. One property that adds is enough to let the op in, while one that blocks keeps it
    // out.
    struct Case {
        int32_t addMode, blockMode, priorityMode;
        bool shift;
        bool added;
        // The expected code: 1003 as it is, or 1003 + 2000 = 3003 at low priority. It is not read
        // when the entry is refused.
        int32_t stored;
    };
    // The examine op has properties 0, 2 and 9; the modes are set on 9.
    const Case kCases[] = {
        {ADD_ALWAYS, ADD_NEVER, PRIORITY_NORMAL, false, true, 1003},
        {ADD_NEVER, ADD_NEVER, PRIORITY_NORMAL, false, true, 1003},  // property 2 still adds it
        {ADD_ALWAYS, ADD_ALWAYS, PRIORITY_NORMAL, false, false, 0},
        {ADD_ALWAYS, ADD_WITH_SHIFT, PRIORITY_NORMAL, true, false, 0},
        {ADD_ALWAYS, ADD_WITH_SHIFT, PRIORITY_NORMAL, false, true, 1003},
        {ADD_ALWAYS, ADD_WITHOUT_SHIFT, PRIORITY_NORMAL, false, false, 0},
        {ADD_ALWAYS, ADD_NEVER, PRIORITY_LOW, false, true, 3003},
        {ADD_ALWAYS, ADD_NEVER, PRIORITY_LOW_WITH_SHIFT, true, true, 3003},
        {ADD_ALWAYS, ADD_NEVER, PRIORITY_LOW_WITH_SHIFT, false, true, 1003},
        {ADD_ALWAYS, ADD_NEVER, PRIORITY_LOW_WITHOUT_SHIFT, false, true, 3003},
        {ADD_ALWAYS, ADD_NEVER, PRIORITY_LOW_WITHOUT_SHIFT, true, true, 1003},
    };
    for (const Case& c : kCases) {
        // A new menu for each row keeps modes from carrying over, and puts the added entry at
        // index 0.
        Minimenu menu;
        menu.SetSimulatedShiftActive(c.shift);
        menu.SetAddMode(9, c.addMode);
        menu.SetBlockMode(9, c.blockMode);
        menu.SetPriorityMode(9, c.priorityMode);
        const bool added = menu.AddEntry("Examine", Named("Rat"), Op::OP_NPC_EXAMINE, false, 0, 0, 0, 0);
        const std::string label = "add " + std::to_string(c.addMode) + " block " + std::to_string(c.blockMode) +
                                  " priority " + std::to_string(c.priorityMode) + " shift " + std::to_string(c.shift);
        EXPECT_EQ(added, c.added) << label;
        // A refused entry leaves the menu empty, so there is no index 0 to read.
        if (added) {
            EXPECT_EQ(menu.GetEntry(0).R(), c.stored) << label;
        }
    }
}

TEST(Minimenu, AnUnknownStoredModeNeitherAddsNorBlocksAndIsLoggedOnce) {
    test::LogCapture log;
    Minimenu menu;
    // The walk op has property 4 alone.
    menu.SetAddMode(4, 7);
    EXPECT_FALSE(menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, 0));
    menu.SetAddMode(4, ADD_ALWAYS);
    menu.SetBlockMode(4, -1);
    EXPECT_TRUE(menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, 0));
    EXPECT_TRUE(menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, 0));
    // Three adds met an unknown mode, one in the add table and two in the block table, yet a
    // single line is logged.
    EXPECT_EQ(log.Count("Unknown minimenu"), 1u);
}

TEST(Minimenu, RemoveInterfaceEntriesKeepsTheOthersInOrder) {
    Minimenu menu;
    menu.ResetMinimenu();
    struct Added { const char* verb; int32_t op; bool deprioritise; };
    const Added kAdded[] = {
        {"Walk here", 23, false}, {"Use", 25, false}, {"Close", 26, false}, {"Continue", 30, false},
        {"Wield", 57, false},     {"Cast", 58, false}, {"Drop", 1007, false}, {"Low", 57, true},
        {"Talk-to", 9, false},
    };
    // The verbs are checked after the removal, so each add has to succeed first; otherwise a
    // refused entry would look like a removed one.
    for (const Added& a : kAdded) ASSERT_TRUE(menu.AddEntry(a.verb, Named(""), Op::Value(a.op), a.deprioritise, 0, 0, 0, 0));
    // Close (26) stays although its mask 0x08 equals that of Continue (30) and Wield (57), which
    // go, so the property alone does not decide what is removed.
    menu.RemoveInterfaceEntries();
    // A deprioritised interface op is stored with its offset and stays.
    EXPECT_EQ(VerbsTopDown(menu), (std::vector<std::string> {"Talk-to", "Low", "Close", "Walk here", "Cancel"}));
}

TEST(Minimenu, DefaultEntryQueries) {
    Minimenu menu;
    menu.ResetMinimenu();
    menu.AddEntry("Drop", Named(""), Op::OP_IF_MENU_ONLY, true, 0, 0, 0, MinimenuEntry::FLAG_IGNORE_SINGLE_CLICK);
    EXPECT_TRUE(menu.MenuOnly(1)) << "the priority offset is not part of the op";
    EXPECT_FALSE(menu.MenuOnly(0));
    // An index outside the list is answered with false, which covers the default index -1 of an
    // empty menu.
    EXPECT_FALSE(menu.MenuOnly(-1));
    EXPECT_TRUE(menu.IsDefaultIgnoreSingleClickOption());
    EXPECT_EQ(menu.GetHoveredIndex(), 1) << "a closed menu hovers its default";
    // 2057 - 2000 = 57, while 1999 is below the offset and comes back unchanged.
    EXPECT_EQ(Minimenu::RemovePriorityModifier(2057), 57);
    EXPECT_EQ(Minimenu::RemovePriorityModifier(1999), 1999);

    // Added last, this entry takes over as the default at index 2 without a sort.
    menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, MinimenuEntry::FLAG_SHIFT_CLICKABLE);
    // Three things must hold together: the entry's flag, the shift-click setting and shift being
    // down. The checks add the missing two one at a time.
    EXPECT_FALSE(menu.IsDefaultShiftClickOption());
    menu.SetShiftClickEnabled(true);
    EXPECT_FALSE(menu.IsDefaultShiftClickOption());
    menu.SetSimulatedShiftActive(true);
    EXPECT_TRUE(menu.IsDefaultShiftClickOption());

    menu.StashEntry(2);
    ASSERT_NE(menu.GetStashed(), nullptr);
    menu.ResetMinimenu();
    EXPECT_EQ(menu.GetStashed()->GetVerb(), "Walk here") << "the stash is a copy";
    menu.ClearStashed();
    EXPECT_EQ(menu.GetStashed(), nullptr);
}

TEST(Minimenu, GlobalEntriesByKindInDescendingKeyOrder) {
    test::LogCapture log;
    Minimenu menu;
    menu.AddGlobalEntry(3, "Tag", 30, Minimenu3DSubjectType::NPC);
    menu.AddGlobalEntry(9, "Mark", 90, Minimenu3DSubjectType::NPC);
    menu.AddGlobalEntry(5, "Note", 50, Minimenu3DSubjectType::NPC);
    menu.AddGlobalEntry(5, "Ping", 1, Minimenu3DSubjectType::LOC);
    // Keys are separate for each kind, so 5 for an NPC and 5 for a LOC do not clash.
    EXPECT_EQ(log.Count("Global minimenu entry already exists"), 0u);
    // A repeated key within one kind is logged, and the new entry replaces the old: text and value
    // are those of Hint afterwards.
    menu.AddGlobalEntry(5, "Hint", 51, Minimenu3DSubjectType::NPC);
    EXPECT_TRUE(log.Contains("Global minimenu entry already exists with key 5 for type 0"));

    std::vector<std::pair<int32_t, std::string>> seen;
    for (const auto& [key, data] : menu.GetGlobalEntries(Minimenu3DSubjectType::NPC)) seen.emplace_back(key, data.text);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, std::string>> {{9, "Mark"}, {5, "Hint"}, {3, "Tag"}}));
    EXPECT_EQ(menu.GetGlobalEntries(Minimenu3DSubjectType::NPC).at(5).value, 51);

    menu.RemoveGlobalEntry(5, Minimenu3DSubjectType::LOC);
    EXPECT_TRUE(menu.GetGlobalEntries(Minimenu3DSubjectType::LOC).empty());
    // Removing a key that is gone only logs.
    menu.RemoveGlobalEntry(5, Minimenu3DSubjectType::LOC);
    EXPECT_TRUE(log.Contains("Trying to remove non-existant global minimenu entry with key 5 for type 1"));
}

TEST(Minimenu, TargetModeHoldsItsComponentUntilEnded) {
    Minimenu menu;
    // Ending the mode when it was not entered is allowed and leaves the link object at -1.
    menu.EndTargetMode();
    EXPECT_EQ(menu.GetTargetLinkObject(), -1);
    menu.SetTargetStrings("Cast", "Fire bolt");
    // The component packs two numbers into one: (12 << 16) | 4 is 786436. The target kinds are
    // bits that combine into the mask 10.
    menu.EnterTargetMode((12 << 16) | 4, 7, Minimenu::TARGET_NPC | Minimenu::TARGET_PLAYER, 42);
    EXPECT_TRUE(menu.GetTargetMode());
    EXPECT_EQ(menu.GetTargetComponent(), (12 << 16) | 4);
    EXPECT_EQ(menu.GetTargetSubinterfaceId(), 7);
    EXPECT_EQ(menu.GetTargetMask(), 10u);
    EXPECT_EQ(menu.GetTargetLinkObject(), 42);
    EXPECT_EQ(menu.GetTargetVerb(), "Cast");
    menu.EndTargetMode();
    EXPECT_FALSE(menu.GetTargetMode());
    EXPECT_EQ(menu.GetTargetLinkObject(), -1);
}

TEST(Minimenu, ALoginEndsTargetModeAndForgetsThePlayerOptions) {
    Minimenu menu;
    menu.EnterTargetMode(5, 6, Minimenu::TARGET_LOC, 7);
    menu.GetPlayerOpChoices().UpdatePlayerOpChoice(2, "Trade with", true);
    menu.SetAttackPriorityNpc(3);
    menu.SetAttackPriorityPlayer(4);
    menu.AddEntry("Walk here", Named(""), Op::OP_WALK, false, 0, 0, 0, 0);
    menu.ResetOnLogin();
    EXPECT_FALSE(menu.GetTargetMode());
    EXPECT_EQ(menu.GetPlayerOpChoices().GetText(1), "");
    EXPECT_EQ(menu.GetAttackPriorityNpc(), 0);
    EXPECT_EQ(menu.GetAttackPriorityPlayer(), 0);
    // Unlike ResetMinimenu, the login reset does not put Cancel back, so the list is empty.
    EXPECT_EQ(menu.GetNumEntries(), 0);
}

TEST(Minimenu, MapRebuildMovesWorldEntriesThatStayInsideTheArea) {
    Minimenu menu;
    // A world entry holds its tile twice, in X and Z and packed in the typecode, and a move has to
    // change both alike.
    const int64_t inside = MousePickingHelper::GetPackedTypeCodeLoc(20, 30, 1, false, 1234, 2);
    const int64_t edge = MousePickingHelper::GetPackedTypeCodeLoc(3, 30, 1, false, 99, 0);
    const int64_t npc = MousePickingHelper::GetPackedTypeCode(20, 30, 1, 1, false, 5);
    menu.AddEntry("Open", Named("Door", MinimenuSubjType::LOC, inside), Op::OP_LOC1, false, 1234, 20, 30, 0);
    menu.AddEntry("Search", Named("Crate", MinimenuSubjType::LOC, edge), Op::OP_LOC2, false, 99, 3, 30, 0);
    menu.AddEntry("Talk-to", Named("Guard", MinimenuSubjType::NPC, npc), Op::OP_NPC1, false, 5, 20, 30, 0);
    // The shift is subtracted: x 20 - 8 = 12 and z 30 - (-16) = 46.
    menu.OnMapRebuild(8, -16);

    const MinimenuEntry& moved = menu.GetEntry(0);
    EXPECT_EQ(moved.X(), 12);
    EXPECT_EQ(moved.Z(), 46);
    EXPECT_EQ(moved.GetSubjectTypecode(), MousePickingHelper::GetPackedTypeCodeLoc(12, 46, 1, false, 1234, 2));
    // Tile x 3 - 8 would leave the area: untouched.
    EXPECT_EQ(menu.GetEntry(1).X(), 3);
    EXPECT_EQ(menu.GetEntry(1).Z(), 30);
    EXPECT_EQ(menu.GetEntry(1).GetSubjectTypecode(), edge);
    // NPCs are not moved: the server places them again.
    EXPECT_EQ(menu.GetEntry(2).X(), 20);
    EXPECT_EQ(menu.GetEntry(2).GetSubjectTypecode(), npc);
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
