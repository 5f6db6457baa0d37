/*
 * Drives one new highlight manager through adds, queries, removals and channel changes, with one
 * test function per highlight category. RunTests creates the manager and hands it from test to
 * test until one returns false. Seven of the nine tests go through RunSteps, which takes the
 * category's operations as lambdas and walks them through a fixed sequence; the NPC and op group
 * tests spell out their own steps. Each test first configures channels 5, 6 and 7 for its own
 * category and ends with 6 and 7 disabled, so the tests can share the manager.
 */
#include "quellclient/highlighting/highlight_manager_self_test.h"

#include <string>

#include "core/self_test_check.h"
#include "quellclient/minimenu/op_group.h"
#include "quellclient/minimenu/op_group_self_test.h"
#include "quellmark/torvik3/dash3d/world/entity_highlight.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::highlight {

namespace {

// The reports name the check's own file, so they read the same whichever
// build produced them.
constexpr const char* REPORT_FILE = "projects/quellclient/test/HighlightManagerTest";

#define TVK_HIGHLIGHT_CHECK(cond) TVK_SELF_TEST_CHECK(cond, REPORT_FILE)

constexpr int32_t SLOT_ID = 123;
constexpr int32_t CREATION_CYCLE = 456;
constexpr int32_t TYPE_ID = 123;
const vd2lib::CoordGrid COORD(0, 50, 50);
// The same tile in packed form. The add, remove and properties calls take COORD while the held
// queries take this value, so both must describe one tile. It is computed from COORD and must
// therefore stay defined after it.
const int32_t PACKED_COORD = COORD.ToBitPacked();
const int64_t KEY = UniqueStaticEntityKey(TYPE_ID, PACKED_COORD);
const std::string PLAYER_NAME = "Tester";

// The eight steps every keyed category shares; `add`, `remove`, `held` and
// `applied` are the category's own operations.
template <class Add, class Remove, class Held, class Applied>
bool RunSteps(HighlightManager& manager, HighlightCategory category, Add add, Remove remove, Held held,
              Applied applied) {
    // Has to come before the adds: the looks checked below are the ones set here, and an earlier
    // test has configured only its own category.
    HighlightManagerTest::ConfigureChannels(manager, category);
    for (int32_t channel : {5, 6, 7}) add(channel);
    TVK_HIGHLIGHT_CHECK(held(5));
    TVK_HIGHLIGHT_CHECK(held(6));
    TVK_HIGHLIGHT_CHECK(held(7));
    // The entity is now in 5, 6 and 7, so the outline of channel 5 must win. The pointer is tested
    // first so that a missing highlight fails the check instead of being dereferenced.
    const HighlightChannelProperties* highlight = applied();
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasModelOutline());
    // Channel 5 is taken away by removing the entity, while 6 and 7 below are taken away by
    // disabling the channel. That covers both ways a channel can stop counting. The look is asked
    // for again after each change, because the earlier pointer describes the earlier winner.
    remove(5);
    highlight = applied();
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasModelFill());
    HighlightManagerTest::DisableChannel(manager, category, 6);
    highlight = applied();
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasTileFill());
    HighlightManagerTest::DisableChannel(manager, category, 7);
    // Nothing was removed from 6 or 7, yet with both disabled the answer must be null rather than
    // the look of a disabled channel.
    TVK_HIGHLIGHT_CHECK(applied() == nullptr);
    return true;
}

}  // namespace

void HighlightManagerTest::ConfigureChannels(HighlightManager& manager, HighlightCategory category) {
    using Flags = dash3d::EntityHighlight;
    // The three calls differ only in channel and flag, so the look that comes back tells which
    // channel won: outline means 5, model fill 6, tile fill 7. Giving two channels the same flag
    // would make the checks unable to tell them apart.
    manager.ConfigureChannel(category, 5, 0, 1, 128, Flags::MODEL_OUTLINE);
    manager.ConfigureChannel(category, 6, 0, 1, 128, Flags::MODEL_FILL);
    manager.ConfigureChannel(category, 7, 0, 1, 128, Flags::TILE_FILL);
}

// Disables by configuring the channel again with zeros throughout; no entity is removed from it.
void HighlightManagerTest::DisableChannel(HighlightManager& manager, HighlightCategory category, int32_t channel) {
    manager.ConfigureChannel(category, channel, 0, 0, 0, 0);
}

// Written out instead of using RunSteps because the NPC query returns a channel number, not a
// pointer to properties. The expected answers run 5, 6, 7 and finally -1 for no enabled channel.
// An NPC is named by slot and creation cycle together, so both go into every call.
bool HighlightManagerTest::TestAddAndQueryNPCHighlight(HighlightManager& manager) {
    ConfigureChannels(manager, NPC);
    for (int32_t channel : {5, 6, 7}) manager.AddNPCHighlight(SLOT_ID, CREATION_CYCLE, channel);
    TVK_HIGHLIGHT_CHECK(manager.IsNPCHighlighted(SLOT_ID, CREATION_CYCLE, 5));
    TVK_HIGHLIGHT_CHECK(manager.IsNPCHighlighted(SLOT_ID, CREATION_CYCLE, 6));
    TVK_HIGHLIGHT_CHECK(manager.IsNPCHighlighted(SLOT_ID, CREATION_CYCLE, 7));
    TVK_HIGHLIGHT_CHECK(manager.GetNPCActiveChannel(SLOT_ID, CREATION_CYCLE) == 5);
    manager.RemoveNPCHighlight(SLOT_ID, CREATION_CYCLE, 5);
    TVK_HIGHLIGHT_CHECK(manager.GetNPCActiveChannel(SLOT_ID, CREATION_CYCLE) == 6);
    DisableChannel(manager, NPC, 6);
    TVK_HIGHLIGHT_CHECK(manager.GetNPCActiveChannel(SLOT_ID, CREATION_CYCLE) == 7);
    DisableChannel(manager, NPC, 7);
    TVK_HIGHLIGHT_CHECK(manager.GetNPCActiveChannel(SLOT_ID, CREATION_CYCLE) == -1);
    return true;
}

// Adds and removes with the CoordGrid but queries with the packed coordinate, so it also checks
// that the two forms lead to the same loc.
bool HighlightManagerTest::TestAddAndQueryLocHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, LOC, [&](int32_t c) { manager.AddLocHighlight(TYPE_ID, COORD, c, true, false); },
        [&](int32_t c) { manager.RemoveLocHighlight(TYPE_ID, COORD, c, true); },
        [&](int32_t c) { return manager.IsLocHighlighted(TYPE_ID, PACKED_COORD, c, true); },
        [&]() { return manager.GetLocProperties(TYPE_ID, COORD); });
}

bool HighlightManagerTest::TestAddAndQueryObjHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, OBJ, [&](int32_t c) { manager.AddObjHighlight(TYPE_ID, COORD, c, true, false); },
        [&](int32_t c) { manager.RemoveObjHighlight(TYPE_ID, COORD, c, true); },
        [&](int32_t c) { return manager.IsObjHighlighted(TYPE_ID, PACKED_COORD, c, true); },
        [&]() { return manager.GetObjProperties(TYPE_ID, COORD); });
}

// The key here is the name text itself, passed unchanged to all four operations.
bool HighlightManagerTest::TestAddAndQueryPlayerHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, PLAYER, [&](int32_t c) { manager.AddPlayerHighlight(PLAYER_NAME, c, false); },
        [&](int32_t c) { manager.RemovePlayerHighlight(PLAYER_NAME, c); },
        [&](int32_t c) { return manager.IsPlayerHighlighted(PLAYER_NAME, c); },
        [&]() { return manager.GetPlayerProperties(PLAYER_NAME); });
}

// A tile has no type id; the coordinate alone is its key.
bool HighlightManagerTest::TestAddAndQueryTileHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, TILE, [&](int32_t c) { manager.AddTileHighlight(COORD, c, true, false); },
        [&](int32_t c) { manager.RemoveTileHighlight(COORD, c, true); },
        [&](int32_t c) { return manager.IsTileHighlighted(PACKED_COORD, c, true); },
        [&]() { return manager.GetTileProperties(COORD); });
}

// Keyed by type id alone, without a coordinate. The same id 123 serves the loc and obj tests too,
// so the looks found here must come from this category's own entries and channels.
bool HighlightManagerTest::TestAddAndQueryNPCTypeHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, NPCTYPE, [&](int32_t c) { manager.AddNPCTypeHighlight(TYPE_ID, c, false); },
        [&](int32_t c) { manager.RemoveNPCTypeHighlight(TYPE_ID, c); },
        [&](int32_t c) { return manager.IsNPCTypeHighlighted(TYPE_ID, c); },
        [&]() { return manager.GetNPCTypeProperties(TYPE_ID); });
}

bool HighlightManagerTest::TestAddAndQueryObjTypeHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, OBJTYPE, [&](int32_t c) { manager.AddObjTypeHighlight(TYPE_ID, c, false); },
        [&](int32_t c) { manager.RemoveObjTypeHighlight(TYPE_ID, c); },
        [&](int32_t c) { return manager.IsObjTypeHighlighted(TYPE_ID, c); },
        [&]() { return manager.GetObjTypeProperties(TYPE_ID); });
}

bool HighlightManagerTest::TestAddAndQueryLocTypeHighlight(HighlightManager& manager) {
    return RunSteps(
        manager, LOCTYPE, [&](int32_t c) { manager.AddLocTypeHighlight(TYPE_ID, c, false); },
        [&](int32_t c) { manager.RemoveLocTypeHighlight(TYPE_ID, c); },
        [&](int32_t c) { return manager.IsLocTypeHighlighted(TYPE_ID, c); },
        [&]() { return manager.GetLocTypeProperties(TYPE_ID); });
}

// Op groups compare as whole values: groupB shares "Examine" with groupA
// and still is not held where groupA is.
bool HighlightManagerTest::TestAddAndQueryOpGroupHighlight(HighlightManager& manager) {
    const OpGroup groupA =
        OpGroupTest::MakeGroup(2, "Goblin (level-3)", {{0, "Attack"}, {1, "Talk-To"}, {5, "Examine"}});
    const OpGroup groupB = OpGroupTest::MakeGroup(3, "Door", {{0, "Open"}, {5, "Examine"}});
    ConfigureChannels(manager, OPGROUP);
    for (int32_t channel : {5, 6, 7}) manager.AddOpGroupHighlight(groupA, channel, false);
    TVK_HIGHLIGHT_CHECK(manager.IsOpGroupHighlighted(groupA, 5));
    TVK_HIGHLIGHT_CHECK(manager.IsOpGroupHighlighted(groupA, 6));
    TVK_HIGHLIGHT_CHECK(manager.IsOpGroupHighlighted(groupA, 7));
    // groupB has not been added yet, so a match here would mean that groups are compared by a
    // shared entry only.
    TVK_HIGHLIGHT_CHECK(!manager.IsOpGroupHighlighted(groupB, 5));
    const HighlightChannelProperties* highlight = manager.GetOpGroupProperties(groupA);
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasModelOutline());
    manager.RemoveOpGroupHighlight(groupA, 5);
    highlight = manager.GetOpGroupProperties(groupA);
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasModelFill());
    // groupB joins channel 6 alone, so both groups now show the model fill: groupA because 5 was
    // removed, groupB because 6 is all it has.
    manager.AddOpGroupHighlight(groupB, 6, false);
    highlight = manager.GetOpGroupProperties(groupB);
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasModelFill());
    // One disabled channel gives two different results: groupA falls back to the tile fill of 7,
    // while groupB has no other channel and must return null.
    DisableChannel(manager, OPGROUP, 6);
    highlight = manager.GetOpGroupProperties(groupA);
    TVK_HIGHLIGHT_CHECK(highlight && highlight->m_properties.HasTileFill());
    TVK_HIGHLIGHT_CHECK(manager.GetOpGroupProperties(groupB) == nullptr);
    DisableChannel(manager, OPGROUP, 7);
    TVK_HIGHLIGHT_CHECK(manager.GetOpGroupProperties(groupA) == nullptr);
    return true;
}

bool HighlightManagerTest::RunTests() {
    const shared_ptr<HighlightManager> manager = make_shared<HighlightManager>();
    // The && chain runs the tests from left to right and skips the rest after the first false. A
    // new test has to be added to this chain to run at all.
    return TestAddAndQueryNPCHighlight(*manager) && TestAddAndQueryLocHighlight(*manager) &&
           TestAddAndQueryObjHighlight(*manager) && TestAddAndQueryPlayerHighlight(*manager) &&
           TestAddAndQueryTileHighlight(*manager) && TestAddAndQueryNPCTypeHighlight(*manager) &&
           TestAddAndQueryObjTypeHighlight(*manager) && TestAddAndQueryLocTypeHighlight(*manager) &&
           TestAddAndQueryOpGroupHighlight(*manager);
}

}  // namespace tvk::quellmark::highlight
