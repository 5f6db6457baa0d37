// The built-in highlight-manager self-test: nine passing cases on a fresh
// manager, and a failed check reported with its own expression and report
// file, ending the run at once.
#include "quellclient/highlighting/highlight_manager_self_test.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "quellclient/minimenu/op_group.h"

namespace tvk::quellmark::highlight {
namespace {

TEST(HighlightManagerSelfTest, EachCasePassesOnItsOwn) {
    struct Case {
        const char* name;
        bool (*run)(HighlightManager&);
    };
    const Case cases[] = {{"npc", HighlightManagerTest::TestAddAndQueryNPCHighlight},
                          {"loc", HighlightManagerTest::TestAddAndQueryLocHighlight},
                          {"obj", HighlightManagerTest::TestAddAndQueryObjHighlight},
                          {"player", HighlightManagerTest::TestAddAndQueryPlayerHighlight},
                          {"tile", HighlightManagerTest::TestAddAndQueryTileHighlight},
                          {"npc type", HighlightManagerTest::TestAddAndQueryNPCTypeHighlight},
                          {"obj type", HighlightManagerTest::TestAddAndQueryObjTypeHighlight},
                          {"loc type", HighlightManagerTest::TestAddAndQueryLocTypeHighlight},
                          {"op group", HighlightManagerTest::TestAddAndQueryOpGroupHighlight}};
    for (const Case& c : cases) {
        test::AssertCapture asserts;
        HighlightManager manager;
        EXPECT_TRUE(c.run(manager)) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}

TEST(HighlightManagerSelfTest, EveryCasePassesOnAFreshManager) {
    test::AssertCapture asserts;
    EXPECT_TRUE(HighlightManagerTest::RunTests());
    ASSERT_EQ(asserts.Count(), 0u) << asserts.Asserts()[0].expression;
}

struct FailCase {
    const char* name;
    // Puts the manager where the case must fail, then runs the case.
    bool (*run)(HighlightManager&);
    const char* expression;
};

// A lower channel that shows a tile fill wins over the case's outline: the
// case stops at its first look check.
bool TileHeldLowerDown(HighlightManager& manager) {
    manager.ConfigureChannel(TILE, 4, 0, 1, 128, dash3d::EntityHighlight::TILE_FILL);
    manager.AddTileHighlight(vd2lib::CoordGrid(0, 50, 50), 4, true, true);
    return HighlightManagerTest::TestAddAndQueryTileHighlight(manager);
}

// The door held in channel 5 beforehand: the case expects it not held there.
bool DoorHeldAlready(HighlightManager& manager) {
    OpGroup door;
    door.m_type = 3;
    door.m_name = "Door";
    door.m_ops[0] = "Open";
    door.m_ops[5] = "Examine";
    manager.ConfigureChannel(OPGROUP, 5, 0, 1, 128, dash3d::EntityHighlight::MODEL_OUTLINE);
    manager.AddOpGroupHighlight(door, 5, true);
    return HighlightManagerTest::TestAddAndQueryOpGroupHighlight(manager);
}

// An NPC still held in a channel the case never touches stays active.
bool NpcHeldInEight(HighlightManager& manager) {
    manager.ConfigureChannel(NPC, 8, 0, 1, 128, dash3d::EntityHighlight::MODEL_FILL);
    manager.AddNPCHighlight(123, 456, 8);
    return HighlightManagerTest::TestAddAndQueryNPCHighlight(manager);
}

TEST(HighlightManagerSelfTest, AFailedCheckIsReportedAndStopsTheCase) {
    const FailCase cases[] = {
        {"tile", TileHeldLowerDown, "highlight && highlight->m_properties.HasModelOutline()"},
        {"op group", DoorHeldAlready, "!manager.IsOpGroupHighlighted(groupB, 5)"},
        {"npc", NpcHeldInEight, "manager.GetNPCActiveChannel(SLOT_ID, CREATION_CYCLE) == -1"},
    };
    for (const FailCase& c : cases) {
        test::AssertCapture asserts;
        HighlightManager manager;
        EXPECT_FALSE(c.run(manager)) << c.name;
        ASSERT_EQ(asserts.Count(), 1u) << c.name << ": the first failure ends the case";
        EXPECT_EQ(asserts.Asserts()[0].expression, c.expression) << c.name;
        EXPECT_EQ(asserts.Asserts()[0].file, "projects/quellclient/test/HighlightManagerTest");
        EXPECT_EQ(asserts.Asserts()[0].message, "");
    }
}

}  // namespace
}  // namespace tvk::quellmark::highlight
