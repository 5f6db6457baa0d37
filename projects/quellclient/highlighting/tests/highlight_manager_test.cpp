// The highlight manager's categories beside tiles: the keys of NPCs and of
// locations and objects, channel masks and the active channel as looks
// change, type and op-group highlights, and clearing a channel everywhere.
#include "quellclient/highlighting/highlight_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "quellclient/scene/client_npc.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellclient/highlighting/highlight_self_test.h"

namespace tvk::quellmark::highlight {
namespace {

using vd2lib::CoordGrid;

// An NPC key holds the creation cycle in its upper 32 bits and the uid in its lower 32; the short
// id is the uid's lower 16 bits, here 300. A static entity key gives back its type id and its
// packed tile separately.
TEST(HighlightKeys, NpcAndStaticEntityKeysPackTheirHalves) {
    const int32_t uid = 5 * 65536 + 300;
    EXPECT_EQ(uid, 327980);
    const int64_t key = UniqueNPCKey(uid, 7000);
    EXPECT_EQ(CreactionCycleFromNPCKey(key), 7000);
    EXPECT_EQ(static_cast<int32_t>(key & 0xFFFFFFFF), 327980);
    EXPECT_EQ(ShortIDFromNPCKey(key), 300);
    const CoordGrid tile(1, 3200, 3201);
    const int64_t loc = UniqueStaticEntityKey(1276, tile.ToBitPacked());
    EXPECT_EQ(TypeIDFromStaticEntityKey(loc), 1276);
    EXPECT_EQ(CoordFromStaticEntityKey(loc), tile);
}

// Ties the key layout to a real client NPC: type 5 and slot 300 give 5 * 65536 + 300 = 327980. The
// uid is read only after type, slot and cycle are set.
TEST(HighlightKeys, AnNpcsUidIsItsTypeAboveItsSlot) {
    ClientNpc npc;
    npc.m_type = make_shared<configdecoder::NpcType>();
    npc.m_type->m_id = 5;
    npc.SetSlot(300);
    npc.SetCreationCycle(7000);
    EXPECT_EQ(npc.GetUID(), 327980);
    const int64_t key = UniqueNPCKey(npc.GetUID(), npc.GetCreationCycle());
    EXPECT_EQ(CreactionCycleFromNPCKey(key), 7000);
    EXPECT_EQ(NpcUID(npc.GetUID()), NpcUID(5, 300));
}

// What a look draws follows its flags only where the width (outlines) or
// the alpha (fills) is not 0; a channel is enabled when anything draws.
TEST(HighlightLooks, FlagsDrawOnlyWithTheirWidthOrAlpha) {
    struct Case {
        uint16_t flags, width;
        uint8_t alpha;
        bool modelOutline, tileFill, enabled;
    };
    // Each flag is tried with its measure at 0 and above 0. The second row has alpha 0 and the
    // fourth width 0, which shows that an outline does not depend on alpha, nor a fill on width.
    const Case cases[] = {
        {0x0001, 0, 0, false, false, false},
        {0x0001, 2, 0, true, false, true},
        {0x0008, 0, 0, false, false, false},
        {0x0008, 0, 1, false, true, true},
        {0x0040, 3, 128, false, false, false},  // saving alone draws nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        HighlightChannelProperties channel;
        channel.m_properties.m_flags = c.flags;
        channel.m_properties.m_outlineWidth = c.width;
        channel.m_properties.m_tintAlpha = c.alpha;
        EXPECT_EQ(channel.m_properties.HasModelOutline(), c.modelOutline);
        // A look that does not draw reports 0 whatever was configured, so the width 3 and alpha
        // 128 of the last row come back as 0.
        EXPECT_EQ(channel.m_properties.GetModelOutlineWidth(), c.modelOutline ? c.width : 0);
        EXPECT_EQ(channel.m_properties.HasTileFill(), c.tileFill);
        EXPECT_EQ(channel.m_properties.GetTileTintAlpha(), c.tileFill ? c.alpha : 0);
        EXPECT_EQ(channel.IsEnabled(), c.enabled);
    }
    // With no channel the result is still usable: a footprint of one tile by one and nothing to
    // draw.
    const dash3d::EntityHighlight none = HighlightChannelProperties::CreateHighlightData(nullptr);
    EXPECT_EQ(none.m_tileWidth, 1);
    EXPECT_EQ(none.m_tileLength, 1);
    EXPECT_FALSE(none.HasModelHighlight() || none.HasTileHighlight());
    dash3d::EntityHighlight tile;
    tile.m_flags = 0x004A;
    tile.TransferTileOptionsToModel();
    EXPECT_EQ(tile.m_flags, 0x004F);
}

// A channel of a unique category ranks by its own number, a type channel by 32 plus its number, so
// type channel 0 follows unique channel 31 directly. Op-group channel 4 gives 255, behind both.
// Channel numbers outside 0..31 give null instead of a look.
TEST(HighlightManagerTest, PrioritiesRankUniqueThenTypeThenOpGroup) {
    HighlightManager m;
    EXPECT_EQ(m.GetHighlightProperties(3, OBJ)->m_priority, 3);
    EXPECT_EQ(m.GetHighlightProperties(0, OBJTYPE)->m_priority, 32);
    EXPECT_EQ(m.GetHighlightProperties(31, NPCTYPE)->m_priority, 63);
    EXPECT_EQ(m.GetHighlightProperties(4, OPGROUP)->m_priority, 255);
    EXPECT_EQ(m.GetHighlightProperties(32, NPC), nullptr);
    EXPECT_EQ(m.GetHighlightProperties(-1, NPC), nullptr);
}

// The active channel is the lowest one that both holds the key and draws something. It is found
// from the current looks, so a change of configuration moves it without the key being touched: 5,
// then 6, then 7, then -1.
TEST(HighlightManagerTest, TheActiveChannelFollowsTheLooksOfTheNpcsChannels) {
    HighlightManager m;
    m.ConfigureChannel(NPC, 5, 100, 1, 128, 0x0001);
    m.ConfigureChannel(NPC, 6, 100, 1, 128, 0x0004);
    m.ConfigureChannel(NPC, 7, 100, 1, 128, 0x0008);
    for (int32_t channel : {5, 6, 7}) m.AddNPCHighlight(123, 456, channel);
    for (int32_t channel : {5, 6, 7}) EXPECT_TRUE(m.IsNPCHighlighted(123, 456, channel));
    EXPECT_FALSE(m.IsNPCHighlighted(123, 457, 5));
    EXPECT_EQ(m.GetNPCActiveChannel(123, 456), 5);
    m.RemoveNPCHighlight(123, 456, 5);
    EXPECT_EQ(m.GetNPCActiveChannel(123, 456), 6);
    m.ConfigureChannel(NPC, 6, 0, 0, 0, 0);
    EXPECT_EQ(m.GetNPCActiveChannel(123, 456), 7);
    m.ConfigureChannel(NPC, 7, 0, 0, 0, 0);
    EXPECT_EQ(m.GetNPCActiveChannel(123, 456), -1);
    // Channels without a look still hold the key.
    EXPECT_EQ(m.GetHighlightCount(NPC), 1u);
    EXPECT_TRUE(m.IsNPCHighlighted(123, 456, 6));
    // A channel the key is not in changes nothing; the last one erases it.
    m.RemoveNPCHighlight(123, 456, 9);
    // Channel 9 never held the key, so 6 and 7 still keep the entry alive.
    EXPECT_EQ(m.GetHighlightCount(NPC), 1u);
    m.RemoveNPCHighlight(123, 456, 6);
    m.RemoveNPCHighlight(123, 456, 7);
    EXPECT_EQ(m.GetHighlightCount(NPC), 0u);
}

TEST(HighlightManagerTest, ActiveChannelOfAMask) {
    HighlightManager m;
    // The mask has bits 5 and 7 set, but neither channel has a look yet.
    EXPECT_EQ(m.GetActiveChannelFromBitmask(0b1010'0000, OBJ), -1);
    m.ConfigureChannel(OBJ, 7, 0, 0, 1, 0x0008);
    // An alpha of 1 is enough for the fill to count, and the outline width of 0 does not matter to
    // it.
    EXPECT_EQ(m.GetActiveChannelFromBitmask(0b1010'0000, OBJ), 7);
    m.ConfigureChannel(OBJ, 5, 0, 0, 0, 0x0008);  // fill without alpha: no look
    EXPECT_EQ(m.GetActiveChannelFromBitmask(0b1010'0000, OBJ), 7);
    EXPECT_EQ(m.GetActiveChannelFromBitmask(0, OBJ), -1);
}

// For type and op-group highlights a channel past 31 is dropped when it is added, so no entry
// without a usable channel is created. Both 40 and 32, the first number out of range, are tried.
TEST(HighlightManagerTest, TypeAndOpGroupHighlightsIgnoreChannelsAboveTheTable) {
    HighlightManager m;
    m.AddNPCTypeHighlight(17, 40, false);
    m.AddOpGroupHighlight(OpGroup::Create("2|Goblin|Attack", false), 32, false);
    EXPECT_EQ(m.GetHighlightCount(NPCTYPE), 0u);
    EXPECT_EQ(m.GetHighlightCount(OPGROUP), 0u);
    m.AddOpGroupHighlight(OpGroup::Create("2|Goblin|Attack", false), 3, false);
    // Trailing empty operations make no difference to the key: the short text and the padded one
    // name the same group. A different operation makes another group.
    EXPECT_TRUE(m.IsOpGroupHighlighted(OpGroup::Create("2|Goblin|Attack|||||||||", false), 3));
    EXPECT_FALSE(m.IsOpGroupHighlighted(OpGroup::Create("2|Goblin|Talk", false), 3));
}

// No case folding takes place on adding or on looking up, so a caller has to pass the name exactly
// as it was stored.
TEST(HighlightManagerTest, PlayerNamesCompareByteForByte) {
    HighlightManager m;
    m.AddPlayerHighlight("Zezima", 2, false);
    EXPECT_TRUE(m.IsPlayerHighlighted("Zezima", 2));
    EXPECT_FALSE(m.IsPlayerHighlighted("zezima", 2));
}

TEST(HighlightManagerTest, ClearTakesTheChannelOffEverySquareAndTheRegion) {
    HighlightManager m;
    // Three kinds of place are covered: square 1, 1, square 50, 50, and x 6500, which is square
    // 101 and so beyond the highest kept square x of 99. The last is held apart as the instanced
    // region.
    const CoordGrid far(0, 100, 100);
    const CoordGrid near(0, 3200, 3200);
    const CoordGrid region(0, 6500, 64);
    for (const CoordGrid& at : {far, near, region}) {
        m.AddTileHighlight(at, 3, false, false);
        m.AddLocHighlight(1276, at, 3, false, false);
        m.AddObjHighlight(995, at, 3, false, false);
    }
    // The same location and tile in a second channel adds to the existing key, so the count stays
    // 3. Clearing channel 3 below must then leave this one key alive in channel 4.
    m.AddLocHighlight(1276, far, 4, false, false);
    EXPECT_EQ(m.GetHighlightCount(TILE), 3u);
    EXPECT_EQ(m.GetHighlightCount(LOC), 3u);
    m.ClearHighlights(TILE, 3);
    m.ClearHighlights(LOC, 3);
    EXPECT_EQ(m.GetHighlightCount(TILE), 0u);
    EXPECT_EQ(m.GetHighlightCount(LOC), 1u);
    EXPECT_TRUE(m.IsLocHighlighted(1276, far.ToBitPacked(), 4, false));
    // Objects were in channel 3 as well; clearing is per category, so they are untouched until
    // everything is reset.
    EXPECT_EQ(m.GetHighlightCount(OBJ), 3u);
    m.ResetAll();
    EXPECT_EQ(m.GetHighlightCount(OBJ), 0u);
    EXPECT_EQ(m.GetHighlightCount(LOC), 0u);
}

TEST(HighlightManagerTest, ConvertWithoutAnInstancedCoordinateLooksItUpUnchanged) {
    HighlightManager m;
    // A scene that would send every coordinate it is asked about elsewhere.
    class Elsewhere : public HighlightScene {
        CoordGrid WorldCoordToSourceCoord(const CoordGrid&) const override { return CoordGrid(0, 1, 1); }
    } scene;
    // The tile below is not an instanced one, so even with conversion asked for this scene must
    // not change it to 0, 1, 1.
    m.SetScene(&scene);
    const CoordGrid at(0, 3200, 3200);
    m.AddLocHighlight(1276, at, 1, true, false);
    EXPECT_TRUE(m.IsLocHighlighted(1276, at.ToBitPacked(), 1, true));
    // This lookup asks for no conversion and so proves where the entry was stored. Had adding and
    // looking up both converted, the line above would still hold.
    EXPECT_TRUE(m.IsLocHighlighted(1276, at.ToBitPacked(), 1, false));
}

// Unlike type channels, a tile channel outside 0..31 raises an assertion. The call must still
// return without storing, and the lookup with the same bad channel must answer false.
TEST(HighlightManagerTest, AUniqueChannelAboveTheTableAssertsAndChangesNothing) {
    HighlightManager m;
    tvk::test::AssertCapture asserts;
    m.AddNPCTypeHighlight(17, 40, false);
    EXPECT_EQ(asserts.Count(), 0u) << "a type channel above the table is ignored silently";
    m.AddTileHighlight(CoordGrid(0, 3200, 3200), 40, false, false);
    EXPECT_EQ(asserts.LastMessage(), "Highlight channel ID 40 is too large. Must be between 0 and 31");
    EXPECT_FALSE(m.IsTileHighlighted(CoordGrid(0, 3200, 3200).ToBitPacked(), 40, false));
    EXPECT_EQ(m.GetHighlightCount(TILE), 0u);
    // 32 is the first number past the table; the configuration is refused through the return value
    // as well as the assertion.
    EXPECT_FALSE(m.ConfigureChannel(TILE, 32, 0, 1, 1, 1));
    EXPECT_EQ(asserts.LastMessage(), "Highlight channel ID must be between 0 and 31 (inclusive) - Got 32");
}

TEST(HighlightManagerTest, AMapRebuildSetsTheLoadedSquaresAndDropsTheRegionOutsideIt) {
    HighlightManager m;
    // Lists the squares in the order the manager visits them. The comparison at the end relies on
    // that order: z runs fastest within each x.
    auto loaded = [&m] {
        std::vector<std::pair<int32_t, int32_t>> squares;
        m.ForEachLoadedMapSquare([&](const vd2lib::CoordMapSquare& s) { squares.emplace_back(s.GetX(), s.GetZ()); });
        return squares;
    };
    const CoordGrid region(0, 6500, 64);
    m.AddTileHighlight(region, 3, false, false);
    m.AddLocHighlight(5, region, 3, false, false);
    m.AddTileHighlight(CoordGrid(0, 100, 100), 3, false, false);
    // 6400 / 64 is square 100, still in the instanced region, so both region entries survive; the
    // second tile is the one at 100, 100.
    m.OnMapRebuild(6400, 0, 104, 104);
    EXPECT_EQ(m.GetHighlightCount(TILE), 2u);
    EXPECT_EQ(m.GetHighlightCount(LOC), 1u);
    m.OnMapRebuild(6500, 100, 104, 104);
    // The build starts at 6500 / 64 = 101, past the highest kept square x of 99, so no square
    // counts as loaded.
    EXPECT_TRUE(loaded().empty()) << "lowest x 101";
    m.OnMapRebuild(3200, 3200, 104, 104);
    EXPECT_EQ(m.GetHighlightCount(TILE), 1u) << "the region's highlights go, the squares' stay";
    EXPECT_EQ(m.GetHighlightCount(LOC), 0u);
    const std::vector<std::pair<int32_t, int32_t>> squares = {{50, 50}, {50, 51}, {51, 50}, {51, 51}};
    // The build spans 3200 to 3303 on both axes, which is squares 50 and 51 each way.
    EXPECT_EQ(loaded(), squares);
}

TEST(HighlightManagerTest, TheSelfTestPassesOnAManagerOfItsOwn) {
    HighlightManager m;
    m.AddTileHighlight(CoordGrid(0, 3200, 3200), 1, false, false);
    EXPECT_EQ(RunHighlightSelfTest(), std::vector<std::string>());
    // The entry added beforehand is still the only one here, so the self-test's own clearing did
    // not reach this manager.
    EXPECT_EQ(m.GetHighlightCount(TILE), 1u);
}

TEST(HighlightKeys, AnNpcUidSplitsIntoTypeAndSlot) {
    const int32_t uid = 5 * 65536 + 300;
    EXPECT_EQ(uid, 327980);
    EXPECT_TRUE(NpcUID(uid) == NpcUID(5, 300));
    // The cycle is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined.
    EXPECT_EQ(UniqueNPCKey(uid, 7000), (int64_t(7000) << 32) | 327980);
    EXPECT_EQ(ShortIDFromNPCKey(UniqueNPCKey(uid, 7000)), 300);
}

}  // namespace
}  // namespace tvk::quellmark::highlight
