// A player's appearance block by server version, the NPC form, colours
// outside their tables, customisation flags and cut blocks, and the route
// operations of players.
#include "quellclient/scene/client_player.h"

#include <gtest/gtest.h>

#include "quellmark/vd2lib/util/player_model.h"
#include "testworld/world_messages/player_messages.h"

namespace tvk::quellmark {
namespace {

using testworld::AppearanceBlock;
using testworld::Bytes;
using testworld::EncodeAppearance;
using vd2lib::PlayerModel;

// Feeds encoded appearance blocks to ClientPlayer::SetAppearance and checks which fields the
// player ends up with, then exercises its route. Look supplies one well-filled block that the
// tests alter, EncodeAppearance turns it into bytes, and Decode wraps these in a packet together
// with the server's major version. The encoder's flag for base slots has to agree with that
// version, or the fields behind them would be read from the wrong place.
class ClientPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerModel::CopyRecolourTables(); }
    static bool Decode(ClientPlayer& player, const Bytes& bytes, int32_t major) {
        GamePacket block(bytes.data(), bytes.size());
        AppearanceRules rules;
        // The version alone is set here; any other rule keeps its default.
        rules.serverMajorVersion = major;
        return player.SetAppearance(block, rules);
    }
};

// Slot 4 differs between the worn and the base slots (256 + 2 against 256 + 7), so a test can tell
// which list a value was read from.
AppearanceBlock Look() {
    AppearanceBlock a;
    a.slots = {0, 0, 0, 0, 256 + 2, 0, 256 + 3, 0, 256 + 1, 0, 0, 256 + 4};
    a.baseSlots = {0, 0, 0, 0, 256 + 7, 0, 0, 0, 0, 0, 0, 0};
    // Chosen around the table sizes: 29 is the last valid index of the first group, 30 is too
    // large for the second and 200 is far outside the fifth.
    a.colours = {29, 30, 0, 5, 200};
    a.anims = {808, 823, 819, 820, 821, 822, 824};
    a.name = "Zed";
    a.combatLevel = 90;
    a.skillLevel = 1200;
    a.namePrefix = "Sir ";
    a.nameSuffix = " the Bold";
    a.afterLevel = "(skill 1200)";
    a.furtherValue = 7;
    return a;
}

// Versions 212 and 213 are the two sides of the limit. The checks of the name, levels and
// animations after the slots would fail if the decoder read base slots that were not sent, or
// skipped ones that were.
TEST_F(ClientPlayerTest, BaseSlotsComeOnlyFromServersAbove212) {
    struct Case {
        int32_t major;
        int32_t baseSlot4;
    };
    const Case cases[] = {{212, 0}, {213, 256 + 7}};
    for (const Case& c : cases) {
        ClientPlayer player;
        ASSERT_TRUE(Decode(player, EncodeAppearance(Look(), c.major > 212), c.major)) << c.major;
        ASSERT_TRUE(player.HasAppearance());
        EXPECT_EQ(player.GetName(), "Zed");
        EXPECT_EQ(player.m_appearance->GetAppearance()[4], 256 + 2);
        EXPECT_EQ(player.m_appearance->GetBaseAppearance()[4], c.baseSlot4) << c.major;
        EXPECT_EQ(player.m_combatLevel, 90);
        EXPECT_EQ(player.m_skillLevel, 1200);
        EXPECT_EQ(player.m_namePrefix, "Sir ");
        EXPECT_EQ(player.m_afterLevel, "(skill 1200)");
        EXPECT_EQ(player.m_appearance->GetFurtherValue(), 7);
        EXPECT_EQ(player.m_readyAnim, 808);
        EXPECT_EQ(player.m_turnLeftAnim, 823);
        // The block holds one turn animation, 823, which serves both directions.
        EXPECT_EQ(player.m_turnRightAnim, 823);
        EXPECT_EQ(player.m_runAnim, 824);
    }
}

// A colour out of range is replaced on its own; the block is still accepted and the valid colours
// keep their values.
TEST_F(ClientPlayerTest, ColoursOutsideTheirTablesBecomeZero) {
    ClientPlayer player;
    ASSERT_TRUE(Decode(player, EncodeAppearance(Look(), true), 216));
    const PlayerModel::Colours& colours = player.m_appearance->GetColours();
    EXPECT_EQ(colours[0], 29);  // the last of 30
    EXPECT_EQ(colours[1], 0);   // group 1 has 29
    EXPECT_EQ(colours[3], 5);
    EXPECT_EQ(colours[4], 0);  // 200 of 13
}

TEST_F(ClientPlayerTest, NpcFormReadsOneTypeAndNoMoreSlots) {
    AppearanceBlock a = Look();
    a.npcType = 1234;
    ClientPlayer player;
    ASSERT_TRUE(Decode(player, EncodeAppearance(a, true), 216));
    EXPECT_EQ(player.m_appearance->GetNpcTransform(), 1234);
    // Look fills several slots, slot 4 with 258 for one, so zeros throughout show that the NPC
    // form took none of them.
    for (int32_t v : player.m_appearance->GetAppearance()) EXPECT_EQ(v, 0);
    EXPECT_EQ(player.GetName(), "Zed");  // the rest of the block still lines up
}

TEST_F(ClientPlayerTest, RefreshMaskAloneDecodesNoCustomisation) {
    AppearanceBlock a = Look();
    // This bit asks for a refresh and selects no slot, so the customisation entries stay empty.
    a.customisationMask = 0x8000;
    ClientPlayer player;
    ASSERT_TRUE(Decode(player, EncodeAppearance(a, true), 216));
    EXPECT_TRUE(player.m_appearance->GetRefresh());
    for (const auto& custom : player.m_appearance->GetCustomisations()) EXPECT_FALSE(custom);
}

// The player first takes a whole block, so there is an earlier state to lose. The cut one fails
// near its end, after its name could be read, and must still leave the old name: fields are taken
// over once the whole block has been read.
TEST_F(ClientPlayerTest, CutBlockChangesNothing) {
    ClientPlayer player;
    ASSERT_TRUE(Decode(player, EncodeAppearance(Look(), true), 216));
    Bytes cut = EncodeAppearance(Look(), true);
    cut.resize(cut.size() - 3);
    // The index counts the bytes written ahead of the name for this block, so changing what Look
    // puts there can move it.
    cut[51] = 'Q';  // the name's first letter: would rename the player were it taken
    EXPECT_FALSE(Decode(player, cut, 216));
    EXPECT_EQ(player.GetName(), "Zed");
}

TEST_F(ClientPlayerTest, RouteStepsOffTheBuildAreaTeleport) {
    ClientPlayer player;
    player.InstantMove(50, 50);
    player.AddToRoute(51, 50, 1);
    EXPECT_EQ(player.m_routeLength, 1);
    // Tile 104 is the first past the area's 0 to 103. The route is emptied and the player put on
    // the centre of that tile, 104 * 128 + 64 = 13376.
    player.AddToRoute(104, 50, 1);
    EXPECT_EQ(player.m_routeLength, 0);
    EXPECT_EQ(player.m_routeX[0], 104);
    EXPECT_EQ(player.m_x, 104 * 128 + 64);
    // From off the area any step teleports too.
    player.AddToRoute(103, 50, 1);
    EXPECT_EQ(player.m_routeLength, 0);
    EXPECT_EQ(player.m_routeX[0], 103);
    // Ten steps keep the nine newest.
    for (int i = 0; i < 10; ++i) player.AddToRoute(90 - i, 50, 1);
    EXPECT_EQ(player.m_routeLength, 9);
    EXPECT_EQ(player.m_routeX[0], 81);
    // The newest point sits at index 0 and each step moves the older ones up by one, so the first
    // of the ten, 90, has reached index 9, just past the length of 9.
    EXPECT_EQ(player.m_routeX[9], 90);
}

}  // namespace
}  // namespace tvk::quellmark
