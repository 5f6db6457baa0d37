// The world effect and entity messages: encoded as the test world's game
// server sends them, decoded field by field, and applied through the game
// loop of a real client object.
#include "quellclient/messages/world_effect_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellclient/script/script_runner.h"
#include "world_login.h"
#include "testworld/world.h"
#include "wait_for.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world_messages/effects_messages.h"
#include "testworld/world_messages/npc_messages.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

namespace fx = testworld::effects;
using Bytes = std::vector<uint8_t>;

// The length goes in with the bytes, which lets a decoder notice a payload that ends too early;
// the projectile test below relies on this.
core::SuperPacket Packet(const Bytes& bytes) { return core::SuperPacket(bytes.data(), bytes.size()); }

TEST(WorldEffectDecode, PackedTilesAddTheirOffsetsToTheBase) {
    const messages::BuildTile tile = messages::UnpackBuildTile(0x0A0B5C);
    EXPECT_EQ(tile.x, 15);
    EXPECT_EQ(tile.z, 15);
    // Unequal pairs tell x from z, which the value above can't, as it gives 15 for both. 103 is
    // the highest tile coordinate of the build area; 0 is the lowest.
    for (const auto& [x, z] : {std::pair {0, 0}, {15, 15}, {103, 96}, {7, 100}}) {
        const messages::BuildTile back = messages::UnpackBuildTile(fx::PackBuildTile(x, z));
        EXPECT_EQ(back.x, x);
        EXPECT_EQ(back.z, z);
    }
}

TEST(WorldEffectDecode, EveryPayloadHasItsFixedSize) {
    // Only the length of each payload counts here, so the arguments are arbitrary. HINT_ARROW is
    // listed with its entity, tile and kind-only layouts because all of them must fill the same
    // fixed size, whatever part of it they use.
    const std::pair<int32_t, Bytes> cases[] = {
        {ServerProt::PROJANIM_SPECIFIC, fx::ProjAnimSpecific({})},
        {ServerProt::LOC_ANIM_SPECIFIC, fx::LocAnimSpecific(1, 2, 10, 1, 5)},
        {ServerProt::MAP_ANIM_SPECIFIC, fx::MapAnimSpecific(1, 2, 3, 4, 5)},
        {ServerProt::NPC_ANIM_SPECIFIC, fx::NpcAnimSpecific(1, 2, 3)},
        {ServerProt::NPC_SPOTANIM_SPECIFIC, fx::NpcSpotAnimSpecific(1, 2, 3, 4, 5)},
        {ServerProt::NPC_HEADICON_SPECIFIC, fx::NpcHeadIconSpecific(1, 2, 3, 4)},
        {ServerProt::PLAYER_SPOTANIM_SPECIFIC, fx::PlayerSpotAnimSpecific(1, 2, 3, 4, 5)},
        {ServerProt::PLAYER_ANIM_SPECIFIC, fx::PlayerAnimSpecific(1, 2)},
        {ServerProt::RESET_ANIMS, fx::ResetAnims()},
        {ServerProt::HINT_ARROW, fx::HintArrowEntity(1, 7)},
        {ServerProt::HINT_ARROW, fx::HintArrowTile(3, 3200, 3201, 40)},
        {ServerProt::HINT_ARROW, fx::HintArrowKind(0)},
        {ServerProt::SET_MAP_FLAG, fx::SetMapFlag(1, 2)},
    };
    // SIZES is indexed by the message type. A payload that differed from its entry would shift the
    // start of the message after it, which the server test at the end checks over a connection.
    for (const auto& [type, payload] : cases)
        EXPECT_EQ(int32_t(payload.size()), shared::ServerProt::SIZES[type]) << "type " << type;
}

TEST(WorldEffectDecode, ProjectileReadsItsSeventeenBytes) {
    // The values differ from field to field so that two swapped reads show up. Several also sit
    // where a wrong width or sign would change them: dz 127 beside a negative dx, an end height of
    // 200, an end cycle of 65000 and a target of -70000, which does not fit in 16 bits.
    fx::ProjAnim sent;
    sent.sourceX = 40;
    sent.sourceZ = 61;
    sent.dx = -3;
    sent.dz = 127;
    sent.spotAnim = 1234;
    sent.target = -70000;
    sent.startCycle = 300;
    sent.endCycle = 65000;
    sent.startHeight = 43;
    sent.endHeight = 200;
    sent.angle = 15;
    core::SuperPacket p = Packet(fx::ProjAnimSpecific(sent));
    messages::ProjAnimSpecific got;
    ASSERT_TRUE(messages::Decode(p, got));
    // The position must stand at the end of the payload: a decoder that read the right values but
    // left a byte over would fail here.
    EXPECT_EQ(p.GetPos(), 17u);
    EXPECT_EQ(got.source.x, 40);
    EXPECT_EQ(got.source.z, 61);
    EXPECT_EQ(got.dx, -3);
    EXPECT_EQ(got.dz, 127);
    EXPECT_EQ(got.spotAnim, 1234);
    EXPECT_EQ(got.target, -70000);
    EXPECT_EQ(got.startCycle, 300);
    EXPECT_EQ(got.endCycle, 65000);
    EXPECT_EQ(got.startHeight, 43);
    EXPECT_EQ(got.endHeight, 200);
    EXPECT_EQ(got.angle, 15);
    EXPECT_EQ(got.startDistance, 0);

    // One byte short, 16 instead of 17. Decode has to report this by returning false; what it
    // leaves in got is not checked.
    Bytes cut = fx::ProjAnimSpecific(sent);
    cut.pop_back();
    core::SuperPacket shorter = Packet(cut);
    EXPECT_FALSE(messages::Decode(shorter, got));
}

TEST(WorldEffectDecode, TileAndEntityMessagesReadTheirFields) {
    {
        core::SuperPacket p = Packet(fx::LocAnimSpecific(102, 5, 22, 3, 4000));
        messages::LocAnimSpecific got;
        ASSERT_TRUE(messages::Decode(p, got));
        EXPECT_EQ(got.tile.x, 102);
        EXPECT_EQ(got.tile.z, 5);
        EXPECT_EQ(got.shape, 22);
        EXPECT_EQ(got.rotation, 3);
        EXPECT_EQ(got.sequence, 4000);
    }
    {
        // The spot animation 65535 stays 65535 when decoded; taking it as "none" is left to the
        // code that applies the message. The sequences below differ, as their decoders give -1 for
        // no animation.
        core::SuperPacket p = Packet(fx::MapAnimSpecific(65535, 103, 0, 250, 40000));
        messages::MapAnimSpecific got;
        ASSERT_TRUE(messages::Decode(p, got));
        EXPECT_EQ(got.spotAnim, 65535);
        EXPECT_EQ(got.tile.x, 103);
        EXPECT_EQ(got.tile.z, 0);
        EXPECT_EQ(got.height, 250);
        EXPECT_EQ(got.delay, 40000);
    }
    struct AnimCase {
        int32_t sequence, delay;
    };
    // -1 is the "no animation" value and 65534 the largest real sequence next to it, so the pair
    // shows that only the one reserved number turns negative.
    for (const AnimCase& c : {AnimCase {-1, 0}, AnimCase {65534, 255}, AnimCase {808, 7}}) {
        core::SuperPacket npc = Packet(fx::NpcAnimSpecific(65000, c.sequence, c.delay));
        messages::EntityAnimSpecific got;
        ASSERT_TRUE(messages::DecodeNpcAnim(npc, got));
        EXPECT_EQ(got.index, 65000);
        EXPECT_EQ(got.sequence, c.sequence);
        EXPECT_EQ(got.delay, c.delay);
        core::SuperPacket player = Packet(fx::PlayerAnimSpecific(c.sequence, c.delay));
        ASSERT_TRUE(messages::DecodePlayerAnim(player, got));
        // The player message carries no index. Since got still holds 65000 from the NPC message,
        // this also shows that the decoder writes -1 itself instead of leaving the old value.
        EXPECT_EQ(got.index, -1);
        EXPECT_EQ(got.sequence, c.sequence);
        EXPECT_EQ(got.delay, c.delay);
    }
    struct SpotCase {
        int32_t slot, spotAnim, height, delay;
    };
    // Covers slots 0 and 255, heights below zero and above one byte (-30 and 400), and delays up
    // to 65535.
    for (const SpotCase& c : {SpotCase {0, 65535, 0, 0}, SpotCase {255, 17, -30, 65535}, SpotCase {3, 900, 400, 12}}) {
        messages::EntitySpotAnimSpecific got;
        core::SuperPacket npc = Packet(fx::NpcSpotAnimSpecific(12345, c.slot, c.spotAnim, c.height, c.delay));
        ASSERT_TRUE(messages::DecodeNpcSpotAnim(npc, got));
        EXPECT_EQ(got.index, 12345);
        EXPECT_EQ(got.slot, c.slot);
        EXPECT_EQ(got.spotAnim, c.spotAnim);
        EXPECT_EQ(got.height, c.height);
        EXPECT_EQ(got.delay, c.delay);
        core::SuperPacket player = Packet(fx::PlayerSpotAnimSpecific(2047, c.slot, c.spotAnim, c.height, c.delay));
        ASSERT_TRUE(messages::DecodePlayerSpotAnim(player, got));
        EXPECT_EQ(got.index, 2047);
        EXPECT_EQ(got.slot, c.slot);
        EXPECT_EQ(got.spotAnim, c.spotAnim);
        EXPECT_EQ(got.height, c.height);
        EXPECT_EQ(got.delay, c.delay);
    }
    {
        // The bytes of 0x12345678 all differ, so a wrong byte order in the sprite group can't go
        // unnoticed. The sprite index is signed, hence the -2.
        core::SuperPacket p = Packet(fx::NpcHeadIconSpecific(300, 7, 0x12345678, -2));
        messages::NpcHeadIconSpecific got;
        ASSERT_TRUE(messages::Decode(p, got));
        EXPECT_EQ(got.index, 300);
        EXPECT_EQ(got.slot, 7);
        EXPECT_EQ(got.spriteGroup, 0x12345678);
        EXPECT_EQ(got.spriteIndex, -2);
    }
    {
        // Both start at -1 so that the 0 expected for x must have been written by the decoder.
        int32_t x = -1;
        int32_t z = -1;
        core::SuperPacket p = Packet(fx::SetMapFlag(255, 17));
        ASSERT_TRUE(messages::DecodeMapFlag(p, x, z));
        EXPECT_EQ(x, 0) << "255 stands for 0";
        EXPECT_EQ(z, 17);
    }
}

using WorldEffectMessagesTest = test::InGameClientTest;

// Ground heights of a build: corner heights of the tiles around (10, 10).
struct Ground {
    Ground() { ClientBuildGround::Init(); }
    // The height and tile arrays are static and outlive a test, so Init runs again on the way out.
    // Without it, corners written by one test could still be there for the next.
    ~Ground() { ClientBuildGround::Init(); }
    static void Corner(int32_t level, int32_t x, int32_t z, int32_t height) {
        ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, level, x, z, height);
    }
};

TEST_F(WorldEffectMessagesTest, GroundHeightBlendsTheTilesCornersAndFollowsBridges) {
    Ground ground;
    // Tile (10, 10) on level 0 slopes up eastwards: -256 on its west edge, 0 on its east.
    for (const int32_t z : {10, 11}) {
        // Both z corners get the same height, so the slope runs along x only. The east corners of
        // level 0, at x 11, are not written and count as the 0 that Init leaves.
        Ground::Corner(0, 10, z, -256);
        Ground::Corner(1, 10, z, -1000);
        Ground::Corner(1, 11, z, -1000);
    }
    struct Case {
        int32_t x, z, level, height;
    };
    // A tile is 128 units wide, so 1280 is the west edge of tile 10. Halfway, at 64, the blend is
    // -256 * 64 / 128 = -128; at 127 it is -256 * 1 / 128 = -2. The z of 1300 changes nothing on
    // this slope. Positions off the area, such as -1 and 13312 = 104 * 128, and level 4 give 0.
    for (const Case& c : {Case {1280, 1280, 0, -256}, Case {1280 + 64, 1300, 0, -128}, Case {1280 + 127, 1280, 0, -2},
                          Case {1280, 1280, 1, -1000}, Case {-1, 1280, 0, 0}, Case {13312, 1280, 0, 0},
                          Case {1280, 1280, 4, 0}})
        EXPECT_EQ(client().GetAvH(c.x, c.z, c.level), c.height) << c.x << "," << c.z << " level " << c.level;
    // A bridge on the tile: the ground of levels 0 to 2 is the one above.
    ClientBuildGround::Write3DArray(ClientBuildGround::m_mapl, 1, 10, 10, ClientBuildGround::MAPL_LINK_BELOW);
    // The same point gave -256 before the flag was set. The flag sits on level 1 but changes what
    // is read for level 0, which now takes the corners of level 1. Level 3 has nothing above it to
    // borrow from and keeps its own ground, 0 here.
    EXPECT_EQ(client().GetAvH(1280, 1280, 0), -1000);
    EXPECT_EQ(client().GetAvH(1280, 1280, 3), 0);
}

TEST_F(WorldEffectMessagesTest, HintArrowKindsStoreTheirTargets) {
    Send(ServerProt::HINT_ARROW, fx::HintArrowTile(4, 3200, 3201, 40));
    // This is a copy, so it has to be fetched again after further messages.
    messages::HintArrow arrow = client().GetWorldEffects().GetHintArrow();
    EXPECT_EQ(arrow.kind, 2) << "tile kinds are stored as kind 2";
    EXPECT_EQ(arrow.offsetX, 128);
    EXPECT_EQ(arrow.offsetZ, 64);
    EXPECT_EQ(arrow.x, 3200);
    EXPECT_EQ(arrow.z, 3201);
    EXPECT_EQ(arrow.height, 40);

    struct Case {
        int32_t kind, offsetX, offsetZ;
    };
    // The sent kind only picks the point within the 128-unit tile: 2 is the centre, 3 the west
    // edge, 4 the east edge, 5 the south edge and 6 the north edge.
    for (const Case& c : {Case {2, 64, 64}, Case {3, 0, 64}, Case {5, 64, 0}, Case {6, 64, 128}}) {
        Send(ServerProt::HINT_ARROW, fx::HintArrowTile(c.kind, 1, 2, 3));
        EXPECT_EQ(client().GetWorldEffects().GetHintArrow().kind, 2);
        EXPECT_EQ(client().GetWorldEffects().GetHintArrow().offsetX, c.offsetX) << c.kind;
        EXPECT_EQ(client().GetWorldEffects().GetHintArrow().offsetZ, c.offsetZ) << c.kind;
    }

    // Kind 1 stores an NPC index and kind 10 a player index, each in its own field. The second
    // message therefore replaces the kind but leaves 4321 in place, and the tile is still the (1,
    // 2) of the last loop pass.
    Send(ServerProt::HINT_ARROW, fx::HintArrowEntity(1, 4321));
    Send(ServerProt::HINT_ARROW, fx::HintArrowEntity(10, 2000));
    arrow = client().GetWorldEffects().GetHintArrow();
    EXPECT_EQ(arrow.kind, 10);
    EXPECT_EQ(arrow.npc, 4321);
    EXPECT_EQ(arrow.player, 2000);
    EXPECT_EQ(arrow.x, 1) << "the tile stays as it was";

    Send(ServerProt::HINT_ARROW, fx::HintArrowKind(0));
    arrow = client().GetWorldEffects().GetHintArrow();
    EXPECT_EQ(arrow.kind, 0) << "another kind only replaces the kind";
    EXPECT_EQ(arrow.npc, 4321);
    EXPECT_EQ(arrow.player, 2000);
}

// Players as the player table would give them to the entity messages.
class Players {
public:
    // The lookup captures this, so the object must stay where it is and outlive any use the client
    // makes of the lookup. An index that was not added gives null, which is how the client sees an
    // empty slot.
    explicit Players(Client& client) {
        client.GetPlayerTable().SetEntityLookup([this](int32_t index) -> ClientEntity* {
            const auto it = m_players.find(index);
            return it != m_players.end() ? it->second.get() : nullptr;
        });
    }
    // Adding to an index already in use destroys the entity that was there, so references to it
    // become invalid. References to entities at other indices stay good, as a map does not move
    // its entries.
    ClientEntity& Add(int32_t index) { return *(m_players[index] = std::make_unique<ClientEntity>()); }

private:
    std::map<int32_t, std::unique_ptr<ClientEntity>> m_players;
};

TEST_F(WorldEffectMessagesTest, PlayerSpotAnimationsGoToTheNamedSlotOfAnExistingPlayer) {
    Players players(client());
    ClientEntity& last = players.Add(2047);
    // A fixed clock makes the start cycle predictable: 1000 plus the delay of 25 gives 1025.
    client().GetGameSession().SetLoopCycleForTesting(1000);
    Send(ServerProt::PLAYER_SPOTANIM_SPECIFIC, fx::PlayerSpotAnimSpecific(2047, 3, 77, -40, 25));
    ASSERT_EQ(last.GetSpotAnims().count(3), 1u);
    const SpotAnimClient& spot = last.GetSpotAnims().at(3);
    EXPECT_EQ(spot.m_id, 77);
    EXPECT_EQ(spot.m_height, -40);
    EXPECT_EQ(spot.m_startCycle, 1025);
    EXPECT_EQ(spot.m_frame, -1) << "held until its delay is over";

    // The lookup returns null for index 5, so this only passes if the handler checks for a missing
    // player before using it.
    Send(ServerProt::PLAYER_SPOTANIM_SPECIFIC, fx::PlayerSpotAnimSpecific(5, 3, 78, 0, 0));  // nobody there
    Send(ServerProt::PLAYER_SPOTANIM_SPECIFIC, fx::PlayerSpotAnimSpecific(2047, 3, 65535, 0, 0));
    EXPECT_EQ(last.GetSpotAnims().count(3), 0u) << "65535 takes the slot's animation off";
}

// An NPC update that only adds NPCs at the local player's tile.
Bytes AddNpcs(const std::vector<uint16_t>& indices) {
    // Only the index of each added NPC is filled in; the rest keeps its defaults.
    testworld::NpcUpdate update;
    for (const uint16_t index : indices) {
        testworld::NpcAdded added;
        added.index = index;
        update.added.push_back(added);
    }
    return testworld::EncodeNpcUpdate(update);
}

TEST_F(WorldEffectMessagesTest, NpcMessagesReachTheNpcTheyName) {
    // The NPCs must exist before messages can name them. Index 65000 is above the signed 16-bit
    // range, so it would be missed if an index were read as signed.
    Dispatch(ServerProt::NPC_INFO, AddNpcs({300, 65000}));
    const shared_ptr<ClientNpc> npc = client().GetNpcTable().GetNpc(300);
    ASSERT_TRUE(npc);
    ASSERT_TRUE(client().GetNpcTable().GetNpc(65000));
    client().GetGameSession().SetLoopCycleForTesting(50);
    test::LogCapture log;
    // Tracing is switched on before the first message, since the texts looked for below are logged
    // while messages are handled.
    client().GetGameSession().SetTraceProtocol(true);

    Dispatch(ServerProt::NPC_ANIM_SPECIFIC, fx::NpcAnimSpecific(300, 808, 4));
    EXPECT_EQ(npc->m_seq, 808);
    EXPECT_EQ(npc->m_seqDelay, 4);
    EXPECT_TRUE(log.Contains("Got npc anim: 808 delay:4"));
    // The sequence is already playing, so it is reported as a duplicate even though the delay
    // differs.
    Dispatch(ServerProt::NPC_ANIM_SPECIFIC, fx::NpcAnimSpecific(300, 808, 9));
    EXPECT_TRUE(log.Contains("Duplicate npc anim: 808 delay:9"));
    Dispatch(ServerProt::NPC_ANIM_SPECIFIC, fx::NpcAnimSpecific(300, -1, 0));
    EXPECT_EQ(npc->m_seq, -1) << "65535 stops the animation";

    Dispatch(ServerProt::NPC_SPOTANIM_SPECIFIC, fx::NpcSpotAnimSpecific(300, 1, 99, 20, 5));
    ASSERT_EQ(npc->GetSpotAnims().count(1), 1u);
    EXPECT_EQ(npc->GetSpotAnims().at(1).m_id, 99);
    EXPECT_EQ(npc->GetSpotAnims().at(1).m_height, 20);
    EXPECT_EQ(npc->GetSpotAnims().at(1).m_startCycle, 55);

    // Valid slots are 0 to 7. A message for slot 8 or 255 must not even create the customisation,
    // which is why null is expected and not just empty entries.
    Dispatch(ServerProt::NPC_HEADICON_SPECIFIC, fx::NpcHeadIconSpecific(65000, 8, 5, 6));
    Dispatch(ServerProt::NPC_HEADICON_SPECIFIC, fx::NpcHeadIconSpecific(65000, 255, 5, 6));
    EXPECT_EQ(client().GetNpcTable().GetNpc(65000)->GetHeadIconCustomisation(), nullptr) << "slots past the eighth change nothing";
    Dispatch(ServerProt::NPC_HEADICON_SPECIFIC, fx::NpcHeadIconSpecific(65000, 7, 5, -2));
    ASSERT_NE(client().GetNpcTable().GetNpc(65000)->GetHeadIconCustomisation(), nullptr);
    EXPECT_EQ(client().GetNpcTable().GetNpc(65000)->GetHeadIconGraphics()[7], 5);
    EXPECT_EQ(client().GetNpcTable().GetNpc(65000)->GetHeadIconIndices()[7], -2);

    // Messages for empty slots are read and change nothing.
    EXPECT_TRUE(Dispatch(ServerProt::NPC_ANIM_SPECIFIC, fx::NpcAnimSpecific(301, 808, 4)));
    EXPECT_TRUE(Dispatch(ServerProt::NPC_SPOTANIM_SPECIFIC, fx::NpcSpotAnimSpecific(301, 1, 99, 20, 5)));
    EXPECT_TRUE(Dispatch(ServerProt::NPC_HEADICON_SPECIFIC, fx::NpcHeadIconSpecific(301, 1, 5, 6)));
    EXPECT_FALSE(client().GetNpcTable().GetNpc(301));
    EXPECT_FALSE(log.Contains("Dropping"));

    // The sequence was stopped by the -1 message above, so one is set by hand; otherwise the reset
    // would have nothing to change.
    npc->m_seq = 12;
    Dispatch(ServerProt::RESET_ANIMS, fx::ResetAnims());
    EXPECT_EQ(npc->m_seq, -1);
}

// What the projectile pass hands to the scene.
class FrameObjects : public DynamicObjectSink {
public:
    // Keeps only the position, in the order the objects are handed over. The model is not touched.
    void AddDynamic(int32_t, int32_t x, int32_t z, int32_t, int32_t, dash3d::ModelSource&, int32_t, int64_t,
                    bool) override {
        shown.emplace_back(x, z);
    }
    std::vector<std::pair<int32_t, int32_t>> shown;
};

TEST_F(WorldEffectMessagesTest, ProjectilesFollowTheClientsPlayers) {
    Players players(client());
    ClientEntity& target = players.Add(2);
    target.m_x = 3000;
    target.m_z = 1000;
    // The -3 names a player as the negated slot less one: -2 - 1 = -3 for slot 2.
    auto proj = std::make_shared<ClientProj>(5, 0, 1000, 1000, 0, 0, 19, 0, 0, -3, 0);
    // The first aim, x 2000, differs from the player's 3000, so the check below can only pass if
    // the pass over the projectiles moves the target.
    proj->SetTarget(2000, 1000, 0, 0);
    client().GetWorldEffects().GetProjectiles().push_back(proj);
    FrameObjects frame;
    client().GetWorldEffects().GdmAddProjectiles(0, frame);
    EXPECT_EQ(proj->m_targetX, 3000) << "player slot 2 is entity -3";
    ASSERT_EQ(frame.shown.size(), 1u);
    // The old entity is destroyed here, so target must not be used from now on. The projectile
    // still finds the newcomer because it keeps the entity number and looks it up again in each
    // pass.
    players.Add(2).m_x = 500;  // a new player in the slot
    client().GetWorldEffects().GdmAddProjectiles(0, frame);
    EXPECT_EQ(proj->m_targetX, 500);
}

TEST_F(WorldEffectMessagesTest, PlayerAnimationsGoToTheLocalPlayer) {
    Players players(client());
    client().GetPlayerTable().SetLocalPlayerIndex(9);
    ClientEntity& local = players.Add(9);
    // The message names no player, so a second one is needed to show that only the local index, 9,
    // is affected.
    ClientEntity& other = players.Add(10);
    test::LogCapture log;
    client().GetGameSession().SetTraceProtocol(true);
    Dispatch(ServerProt::PLAYER_ANIM_SPECIFIC, fx::PlayerAnimSpecific(808, 3));
    EXPECT_EQ(local.m_seq, 808);
    EXPECT_EQ(local.m_seqDelay, 3);
    EXPECT_EQ(other.m_seq, -1);
    EXPECT_TRUE(log.Contains("Triggered anim_specific: 808 delay:3"));
    Dispatch(ServerProt::PLAYER_ANIM_SPECIFIC, fx::PlayerAnimSpecific(-1, 0));
    EXPECT_EQ(local.m_seq, -1);
}

TEST_F(WorldEffectMessagesTest, ResetAnimsStopsEveryPlayersSequence) {
    Players players(client());
    // Slots far apart, 0 and 2047, would show a sweep that stopped short at either end.
    ClientEntity& first = players.Add(0);
    ClientEntity& last = players.Add(2047);
    first.m_seq = 10;
    last.m_seq = 11;
    test::LogCapture log;
    client().GetGameSession().SetTraceProtocol(true);
    Send(ServerProt::RESET_ANIMS, fx::ResetAnims());
    EXPECT_EQ(first.m_seq, -1);
    EXPECT_EQ(last.m_seq, -1);
    EXPECT_TRUE(log.Contains("Resetting all animations"));
}

TEST_F(WorldEffectMessagesTest, ProjectilesFlyBetweenTwoBuildAreaTiles) {
    Ground ground;
    // Just one of the tile's four corners is set. At the centre each corner weighs a quarter, so
    // the ground there is -40 / 4 = -10.
    Ground::Corner(0, 50, 50, -40);  // the source tile's south-west corner
    client().GetGameSession().SetLoopCycleForTesting(500);
    fx::ProjAnim proj;
    proj.sourceX = 50;
    proj.sourceZ = 50;
    proj.dx = 4;
    proj.dz = -2;
    proj.spotAnim = 12;
    proj.target = -3;
    proj.startCycle = 10;
    proj.endCycle = 40;
    proj.startHeight = 8;
    proj.endHeight = 5;
    proj.angle = 16;
    Send(ServerProt::PROJANIM_SPECIFIC, fx::ProjAnimSpecific(proj));
    ASSERT_EQ(client().GetWorldEffects().GetProjectiles().size(), 1u);
    const ClientProj& flying = *client().GetWorldEffects().GetProjectiles().front();
    EXPECT_EQ(flying.m_spotAnim, 12);
    EXPECT_EQ(flying.m_level, 0);
    EXPECT_EQ(flying.m_sourceX, 50 * 128 + 64);
    EXPECT_EQ(flying.m_sourceZ, 50 * 128 + 64);
    // Heights in the message count in steps of 4 units, and upwards is negative: 8 becomes 32,
    // taken off the ground height of -10, which gives -42.
    EXPECT_EQ(flying.m_startY, client().GetAvH(50 * 128 + 64, 50 * 128 + 64, 0) - 32);
    // Both cycles in the message are relative to the current one: 500 + 10 and 500 + 40.
    EXPECT_EQ(flying.m_startCycle, 510);
    EXPECT_EQ(flying.m_endCycle, 540);
    EXPECT_EQ(flying.m_angle, 16);
    EXPECT_EQ(flying.m_startDistance, 0);
    EXPECT_EQ(flying.m_targetEntity, -3);
    EXPECT_EQ(flying.m_endHeight, 20);
    // The target tile is the source plus the signed offsets, 50 + 4 = 54 and 50 - 2 = 48, and the
    // projectile aims at its centre, 64 units in.
    EXPECT_EQ(flying.m_targetX, 54 * 128 + 64);
    EXPECT_EQ(flying.m_targetZ, 48 * 128 + 64);
    // The end height 5 becomes 20 units. The ground at the target is flat at 0, so the result is
    // -20.
    EXPECT_EQ(flying.m_targetY, -20);

    struct Case {
        const char* what;
        int32_t x, dx, spotAnim;
    };
    // Each case has one reason to be refused. 100 + 4 = 104 puts the target just past the last
    // tile, 103; 104 - 4 = 100 has a valid target but a source outside. The count stays at 1, the
    // projectile from above.
    for (const Case& c : {Case {"target off the area", 100, 4, 12}, Case {"source off the area", 104, -4, 12},
                          Case {"no spot animation", 50, 1, 65535}}) {
        SCOPED_TRACE(c.what);
        proj.sourceX = c.x;
        proj.dx = c.dx;
        proj.spotAnim = c.spotAnim;
        Send(ServerProt::PROJANIM_SPECIFIC, fx::ProjAnimSpecific(proj));
        EXPECT_EQ(client().GetWorldEffects().GetProjectiles().size(), 1u);
    }
}

TEST_F(WorldEffectMessagesTest, MapAnimationsTakeTheLastTileButLocationAnimationsDoNot) {
    Ground ground;
    client().GetGameSession().SetLoopCycleForTesting(200);
    Send(ServerProt::MAP_ANIM_SPECIFIC, fx::MapAnimSpecific(9, 103, 0, 30, 15));
    Send(ServerProt::MAP_ANIM_SPECIFIC, fx::MapAnimSpecific(9, 104, 0, 30, 15));
    // Only the message for x 103 leaves an animation; 104 is outside the area.
    ASSERT_EQ(client().GetWorldEffects().GetMapSpotAnims().size(), 1u);
    const MapSpotAnim& anim = *client().GetWorldEffects().GetMapSpotAnims().front();
    EXPECT_EQ(anim.m_x, 103 * 128 + 64);
    EXPECT_EQ(anim.m_z, 64);
    // The height is used unscaled here, unlike a projectile's: 30 above ground 0 is -30.
    EXPECT_EQ(anim.m_height, -30);
    EXPECT_EQ(anim.m_startCycle, 215);

    dash3d::world& scene = client().GetBuildArea().GetScene();
    // Walls whose models are the scene's own (a location animation replaces them).
    class Standing : public dash3d::ModelSource {
    public:
        shared_ptr<dash3d::ModelLit> GetTempModel(int) override { return {}; }
        bool IsLit() const override { return false; }
        bool IsUnlit() const override { return true; }
        // Answers false so that a true after the message can only come from a model that replaced
        // this one.
        bool IsClientLocAnim() const override { return false; }
    };
    // The same wall stands on both tiles, so x is the only thing that can make the two messages
    // below end differently.
    for (const int32_t x : {102, 103})
        ASSERT_TRUE(scene.SetWall(0, x, 7, 0, make_shared<Standing>(), shared_ptr<dash3d::ModelSource>(), 1, 0,
                                  dash3d::MousePickingHelper::GetPackedTypeCodeLoc(x, 7, 0, false, 40, 0), 0));
    Dispatch(ServerProt::LOC_ANIM_SPECIFIC, fx::LocAnimSpecific(102, 7, 0, 1, 300));
    Dispatch(ServerProt::LOC_ANIM_SPECIFIC, fx::LocAnimSpecific(103, 7, 0, 1, 300));
    EXPECT_TRUE(scene.GetWall(0, 102, 7)->m_model1->IsClientLocAnim());
    EXPECT_FALSE(scene.GetWall(0, 103, 7)->m_model1->IsClientLocAnim()) << "x 103 is ignored";
}

class RecordingEngine : public ScriptEngine {
public:
    bool RunTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t) override {
        // The active player and tile are read from the shared script state during the call,
        // because they may hold something else once the trigger is over. The order of the values
        // is the one the expected lists below use.
        triggers.push_back({trigger, subject, category, g_SRStatics.m_activePlayer, g_SRStatics.m_activeTile.GetX(),
                            g_SRStatics.m_activeTile.GetZ()});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    std::vector<std::vector<int32_t>> triggers;
};

TEST_F(WorldEffectMessagesTest, TheMapFlagRunsTheDestinationTriggerWhenItMoves) {
    RecordingEngine engine;
    g_SRStatics.SetEngine(&engine);
    client().GetPlayerTable().SetLocalPlayerIndex(7);
    client().GetBuildArea().SetOriginForTesting(3200, 3100);
    Send(ServerProt::SET_MAP_FLAG, fx::SetMapFlag(255, 255));
    EXPECT_TRUE(engine.triggers.empty()) << "(0, 0) is where the flag already is";
    // A move to a new tile runs the trigger with the tile in world coordinates: 3200 + 5 = 3205
    // and 3100 + 6 = 3106. The identical message that follows is no move and runs nothing, so the
    // four messages give two triggers.
    Send(ServerProt::SET_MAP_FLAG, fx::SetMapFlag(5, 6));
    Send(ServerProt::SET_MAP_FLAG, fx::SetMapFlag(5, 6));
    Send(ServerProt::SET_MAP_FLAG, fx::SetMapFlag(255, 255));
    // The script state holds a plain pointer to a local object, so it is cleared before the ASSERT
    // below, which may leave the test early.
    g_SRStatics.SetEngine(nullptr);
    EXPECT_EQ(client().GetWorldEffects().GetDestinationFlagX(), 0);
    ASSERT_EQ(engine.triggers.size(), 2u);
    EXPECT_EQ(engine.triggers[0], (std::vector<int32_t> {47, -1, -1, 7, 3205, 3106}));
    EXPECT_EQ(engine.triggers[1], (std::vector<int32_t> {47, -1, -1, 7, 3200, 3100}));
}

TEST_F(WorldEffectMessagesTest, TheSwitchedOnRouteHighlighterShowsTheWalkToTheFlag) {
    Players players(client());
    client().GetPlayerTable().SetLocalPlayerIndex(5);
    ClientEntity& local = players.Add(5);
    local.m_routeX[0] = 10;
    local.m_routeZ[0] = 10;
    movement::CollisionMap& map = client().GetBuildArea().GetCollisionMap(0);
    // Opens tiles 1 to 98 for walking by clearing the flag that marks them as not loaded; a route
    // can't be found over tiles that still block.
    for (int32_t x = 1; x < 99; ++x)
        for (int32_t z = 1; z < 99; ++z) map.RemCMap(x, z, movement::CollisionMap::NOT_LOADED);
    client().GetBuildArea().SetOriginForTesting(3200, 3100);
    // The highlight is looked up on this tile at the end, so its square has to be in the scene
    // before the route is shown.
    client().GetBuildArea().GetScene().GetOrCreateSquare(0, 14, 10);
    Send(ServerProt::SET_MAP_FLAG, fx::SetMapFlag(13, 10));
    EXPECT_EQ(client().GetWorldEffects().GetHighlightManager().GetTileHighlightCount(), 0u) << "off by default";
    client().GetWorldEffects().GetPlayerRouteHighlighter().m_enabled = true;
    // A different tile from the last message, since a flag sent to where it already stands does
    // not count as a move.
    Send(ServerProt::SET_MAP_FLAG, fx::SetMapFlag(14, 10));
    // The walk goes straight from x 10 to x 14. The count covers 11, 12, 13 and 14, not the tile
    // the player stands on.
    EXPECT_EQ(client().GetWorldEffects().GetPlayerRouteHighlighter().GetCount(), 4);
    const dash3d::EntityHighlight* shown = client().GetBuildArea().GetScene().GetHighlightOnTile(0, 14, 10);
    ASSERT_NE(shown, nullptr) << "the route's tiles reach the scene";
    EXPECT_TRUE(shown->HasTileHighlight());
}

// The same messages framed by the test world's game server after a real
// login: each takes exactly its size-table bytes on the wire, so the one
// after it is read whole.
TEST(WorldEffectMessagesFromTheServer, ArriveFramedByTheirSizes) {
    // Declared before the client, so it is destroyed after it and the server is still there while
    // the client shuts down.
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    test::StartTestWorldLogin(world, client);
    fx::ProjAnim proj;
    proj.sourceX = 50;
    proj.sourceZ = 50;
    proj.dx = 3;
    proj.spotAnim = 65535;  // none: nothing flies
    world.Game().SendServerMessage(ServerProt::PROJANIM_SPECIFIC, fx::ProjAnimSpecific(proj));
    // The tile message comes between two others on purpose: if the projectile took a wrong number
    // of bytes, this arrow's tile and offset would be read from the wrong place.
    world.Game().SendServerMessage(ServerProt::HINT_ARROW, fx::HintArrowTile(6, 3210, 3220, 9));
    world.Game().SendServerMessage(ServerProt::HINT_ARROW, fx::HintArrowEntity(10, 1999));

    ASSERT_TRUE(test::WaitForTestWorldLogin(client));
    client.GetMainStates().SetMainState(STATE_GAME);
    // Messages arrive over time, so the game loop is run again and again until the three sent
    // above have been handled.
    ASSERT_TRUE(test::WaitFor([&] {
        client.GameLoop();
        return client.GetGameSession().GetServerMessagesHandled() >= 3;
    }));
    const messages::HintArrow& arrow = client.GetWorldEffects().GetHintArrow();
    EXPECT_EQ(arrow.kind, 10);
    EXPECT_EQ(arrow.player, 1999);
    // The tile and the offset of 128 come from the first arrow message and the player from the
    // second, so both must have been read whole.
    EXPECT_EQ(arrow.x, 3210);
    EXPECT_EQ(arrow.z, 3220);
    EXPECT_EQ(arrow.offsetZ, 128);
    EXPECT_TRUE(client.GetWorldEffects().GetProjectiles().empty());
    // The login name is static and would otherwise still be set in later tests.
    TitleScreen::m_loginUser.clear();
}

}  // namespace
}  // namespace tvk::quellmark
