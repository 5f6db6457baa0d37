// The player update decoder inside a real client object, fed by the test
// world's encoder of the same messages: placement at login, players coming
// into and leaving high resolution with their appearance kept, moves with
// and without extended information, chat, say and the protocol errors that
// drop the connection.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/shared/chat/word_pack.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "testworld/world_messages/player_messages.h"
#include "testworld/world_messages/player_world.h"

namespace tvk::quellmark {
namespace {

using testworld::AppearanceBlock;
using testworld::Bytes;
using testworld::EncodeAppearance;
using testworld::EncodeExtended;
using testworld::PlayerExtended;
using testworld::PlayerInfoEncoder;
using vd2lib::ClientTriggerType;
using Update = PlayerInfoEncoder::Update;
using Kind = PlayerInfoEncoder::Update::Kind;

// Encodes player updates, feeds them straight to the client's decoder without a server, and checks
// the player table, the chat history and the script triggers that result. The fixture performs a
// login for the local player, after which each test describes changes per player index and hands
// them to Apply. Encoder and decoder each keep a record of who is in high resolution, so the two
// must see the same logins and updates in the same order. Decoder, chat history and script engine
// are static state, which SetUp puts into a known condition for every test. Coordinates are world
// tiles on the wire and build area tiles in the checks, kBase apart.
constexpr int kLocal = 5;
constexpr int kOther = 9;
// Build centre zone 400: local tile (0, 0) is world tile (3152, 3152).
constexpr int kBase = 3152;

// Stands in for the script engine and notes each trigger at the moment it fires. The route length
// is copied then, not looked up afterwards, so a test can tell whether a move had already been
// settled when the script ran.
class RecordingEngine : public ScriptEngine {
public:
    struct Run {
        ClientTriggerType::ID trigger;
        int32_t player;
        int32_t routeLength;
    };
    explicit RecordingEngine(Client& client) : m_client(client) {}
    bool RunTrigger(ClientTriggerType::ID trigger, int32_t, int32_t, int32_t) override {
        // The trigger's subject is not among the arguments used here; it is read from the shared
        // script state, which has to be set before the trigger runs.
        const int32_t index = g_SRStatics.m_activePlayer;
        const ClientPlayer* player = m_client.GetPlayerTable().GetPlayer(index);
        // A length of -1 means the table had no player under that index, as distinct from 0, a
        // player with an empty route.
        m_runs.push_back({trigger, index, player ? player->m_routeLength : -1});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    std::vector<Run> m_runs;

private:
    Client& m_client;
};

// The name and the colours are what tests look for later: colour entry 2 is 3, which shows that a
// kept appearance is the one sent here.
AppearanceBlock Look(const std::string& name) {
    AppearanceBlock a;
    a.name = name;
    a.slots[4] = 256 + 3;
    a.colours = {1, 2, 3, 4, 5};
    return a;
}

// Every byte value 8 bits long: texts pack to themselves.
std::unique_ptr<game::WordPack> FlatWordPack() {
    // 256 codes of 8 bits fill the code space exactly (256 times 1/256 is 1), so the table is
    // complete and each character costs one byte.
    const std::vector<unsigned char> lengths(256, 8);
    BucketPacket table(lengths.data(), lengths.size());
    return std::make_unique<game::WordPack>(table);
}

Bytes Pack(game::WordPack& pack, const std::string& text) {
    // The buffer is larger than any text used here. Only the n bytes written are returned, because
    // trailing buffer bytes would otherwise be sent as part of the chat.
    BucketPacket packet(uint64_t(300));
    const int32_t n = pack.PackUTF8AsCP1252(packet, text);
    return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + n);
}

class PlayerUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        vd2lib::PlayerModel::CopyRecolourTables();
        m_app = std::make_unique<QuellClient>();
        m_engine = std::make_unique<RecordingEngine>(client());
        // Installed before the login, so no trigger of the local player can be missed. Tests that
        // count triggers clear the list after their first update.
        g_SRStatics.SetEngine(m_engine.get());
        ReceivePlayerPositions::Reset();
        ChatHistory::ResetHistory();
        // Has to agree with kBase: with another centre zone, local tile (0, 0) would be a
        // different world tile and the position checks would be off.
        client().GetBuildArea().SetCentreZoneForTesting(400, 400);
        client().GetPlayerTable().SetLocalPlayer(kLocal);
        client().GetAssetLoader().GetAssets().SetWordPackForTesting(FlatWordPack());
        // World tile (3202, 3192), which is local tile (50, 40). Later tests calculate from this
        // start. If the login fails here, the test body does not run.
        core::SuperPacket login = Message(m_encoder.AbsolutePositions(kLocal, 0, kBase + 50, kBase + 40));
        ASSERT_TRUE(ReceivePlayerPositions::GetAbsolutePlayerPositions(client(), login));
    }
    void TearDown() override {
        // The engine holds a reference to the client, so it is detached before the client is
        // destroyed.
        g_SRStatics.SetEngine(nullptr);
        ReceivePlayerPositions::Reset();
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }
    static core::SuperPacket Message(const Bytes& bytes) {
        core::SuperPacket p(bytes.data(), bytes.size());
        return p;
    }
    // Players absent from the map are idle, and an empty map is a valid update in which nobody
    // changes. The exact byte count goes along because the decoder checks that it has consumed all
    // of it.
    bool Apply(const std::map<int, Update>& updates) {
        const Bytes bytes = m_encoder.Encode(updates);
        core::SuperPacket p = Message(bytes);
        return ReceivePlayerPositions::GetPlayerInfo(client(), p, int32_t(bytes.size()));
    }
    // Brings kOther in at the local tile (x, z) with the extended information.
    void AddOther(int x, int z, const PlayerExtended& ext) {
        // An ADD carries an absolute world tile, unlike the walk, run and jump kinds, which carry
        // offsets from the player's current tile.
        Update add;
        add.kind = Kind::ADD;
        add.x = kBase + x;
        add.z = kBase + z;
        add.extended = EncodeExtended(ext);
        ASSERT_TRUE(Apply({{kOther, add}}));
        ASSERT_NE(client().GetPlayerTable().GetPlayer(kOther), nullptr);
    }
    static PlayerExtended WithLook(const std::string& name) {
        PlayerExtended ext;
        ext.appearance = EncodeAppearance(Look(name), true);
        return ext;
    }
    std::vector<ClientTriggerType::ID> Triggers() const {
        std::vector<ClientTriggerType::ID> out;
        for (const auto& run : m_engine->m_runs) out.push_back(run.trigger);
        return out;
    }

    std::unique_ptr<QuellClient> m_app;
    std::unique_ptr<RecordingEngine> m_engine;
    PlayerInfoEncoder m_encoder;
};

TEST_F(PlayerUpdateTest, LoginPlacesTheLocalPlayerAloneInHighResolution) {
    ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local, client().GetPlayerTable().GetPlayer(kLocal));
    EXPECT_EQ(local->m_routeX[0], 50);
    EXPECT_EQ(local->m_routeZ[0], 40);
    // Fine coordinates have 128 units to a tile and refer to its centre: 50 * 128 + 64 = 6464.
    EXPECT_EQ(local->m_x, 50 * 128 + 64);
    EXPECT_EQ(ReceivePlayerPositions::m_lastNum, 1);
    // Every index but two is in low resolution: the local player's is one of those left out.
    EXPECT_EQ(ReceivePlayerPositions::m_lastLowRes, ReceivePlayerPositions::MAX_PLAYERS - 2);
    // The local player's trigger 41 comes with the first update.
    ASSERT_TRUE(Apply({}));
    ASSERT_EQ(m_engine->m_runs.size(), 1u);
    EXPECT_EQ(m_engine->m_runs[0].trigger, ClientTriggerType::PLAYER_ADDED);
    EXPECT_EQ(m_engine->m_runs[0].player, kLocal);
}

TEST_F(PlayerUpdateTest, AReconnectionPlacesEverybodyElseInLowResolutionAgain) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Ann"));
    // The same encoder writes the second login, so both sides put Ann back in low resolution
    // together. Only then is adding her again a valid change.
    core::SuperPacket again = Message(m_encoder.AbsolutePositions(kLocal, 0, kBase + 50, kBase + 40));
    ASSERT_TRUE(ReceivePlayerPositions::GetAbsolutePlayerPositions(client(), again));
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther), nullptr);
    ASSERT_NE(client().GetPlayerTable().GetLocalPlayer(), nullptr);
    // The other player can be added again by the next update.
    AddOther(52, 41, WithLook("Ann"));
}

TEST_F(PlayerUpdateTest, PlayerThatLeavesAndReturnsKeepsItsAppearance) {
    ASSERT_TRUE(Apply({}));
    // Drops the local player's own trigger from the first update, leaving just those of the other
    // player to compare.
    m_engine->m_runs.clear();
    AddOther(52, 41, WithLook("Ann"));
    ClientPlayer* other = client().GetPlayerTable().GetPlayer(kOther);
    EXPECT_EQ(other->GetName(), "Ann");
    EXPECT_EQ(other->m_routeX[0], 52);
    EXPECT_EQ(other->m_routeZ[0], 41);
    EXPECT_EQ(Triggers(), (std::vector{ClientTriggerType::PLAYER_ADDED, ClientTriggerType::PLAYER_ROUTE_CHANGED}));

    m_engine->m_runs.clear();
    Update leave;
    leave.kind = Kind::TO_LOW_RES;
    ASSERT_TRUE(Apply({{kOther, leave}}));
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther), nullptr);
    EXPECT_EQ(Triggers(), (std::vector{ClientTriggerType::PLAYER_REMOVED}));

    // Back without an appearance block: the one sent before is used.
    AddOther(60, 41, PlayerExtended{});
    // Looked up afresh, since the pointer taken before the player left no longer belongs to a
    // player in the table.
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther)->GetName(), "Ann");
    EXPECT_TRUE(client().GetPlayerTable().GetPlayer(kOther)->HasAppearance());
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther)->m_appearance->GetColours()[2], 3);
}

TEST_F(PlayerUpdateTest, MovesWaitForExtendedInformationAndRouteTriggersComeLast) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Bo"));
    m_engine->m_runs.clear();
    Update walk;
    walk.kind = Kind::WALK;
    // One tile east of 52 gives 53, and an ordinary walk leaves one step in the route to be
    // walked.
    walk.dx = 1;
    ASSERT_TRUE(Apply({{kOther, walk}}));
    ClientPlayer* other = client().GetPlayerTable().GetPlayer(kOther);
    EXPECT_EQ(other->m_routeX[0], 53);
    EXPECT_EQ(other->m_routeLength, 1);

    // A run whose extended information makes it instant: no route step.
    Update run;
    run.kind = Kind::RUN;
    run.dx = 2;
    run.dz = -2;
    PlayerExtended instant;
    // This speed turns the move into an instant one, but it is read after the move itself. Had the
    // decoder applied the run at once, a route step would already have been queued.
    instant.updateSpeed = 127;
    run.extended = EncodeExtended(instant);
    m_engine->m_runs.clear();
    ASSERT_TRUE(Apply({{kOther, run}}));
    // From (53, 41) by (2, -2) to (55, 39), with the fine position already at the new tile's
    // centre, 7104.
    EXPECT_EQ(other->m_routeX[0], 55);
    EXPECT_EQ(other->m_routeZ[0], 39);
    EXPECT_EQ(other->m_routeLength, 0);
    EXPECT_EQ(other->m_x, 55 * 128 + 64);
    ASSERT_EQ(m_engine->m_runs.size(), 1u);
    EXPECT_EQ(m_engine->m_runs[0].trigger, ClientTriggerType::PLAYER_ROUTE_CHANGED);
    EXPECT_EQ(m_engine->m_runs[0].routeLength, 0);  // the script sees the final route

    // A near jump keeps its signed offsets.
    Update jump;
    jump.kind = Kind::JUMP;
    // The two ends of a signed five-bit range. Read as unsigned, -16 would become 16 and move the
    // player east; the right result is (55 - 16, 39 + 15) = (39, 54).
    jump.dx = -16;
    jump.dz = 15;
    ASSERT_TRUE(Apply({{kOther, jump}}));
    EXPECT_EQ(other->m_routeX[0], 39);
    EXPECT_EQ(other->m_routeZ[0], 54);
    // A far jump wraps in world coordinates and changes the level.
    Update far;
    far.kind = Kind::JUMP;
    far.far = true;
    far.dx = 3;
    // A step of -2 modulo 16384. World z is 3152 + 54 = 3206; adding 16382 gives 19588, which
    // wraps to 3204, local tile 52.
    far.dz = 16384 - 2;
    far.levelChange = 1;
    ASSERT_TRUE(Apply({{kOther, far}}));
    EXPECT_EQ(other->m_routeX[0], 42);
    EXPECT_EQ(other->m_routeZ[0], 52);
    EXPECT_EQ(other->m_level, 1);
}

TEST_F(PlayerUpdateTest, ANewBuildAreaMovesThePlayersTheOtherWay) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Flo"));
    ClientPlayer* other = client().GetPlayerTable().GetPlayer(kOther);
    // Copied before the shift, which changes this same player in place.
    const int32_t fineX = other->m_x;
    client().GetPlayerTable().Shift(8, -2);  // the origin moved 8 tiles east and 2 south
    EXPECT_EQ(other->m_routeX[0], 44);
    EXPECT_EQ(other->m_routeZ[0], 43);
    // Fine coordinates move with the tiles, 8 * 128 = 1024 units, so the player keeps its place in
    // the world and its offset within the tile.
    EXPECT_EQ(other->m_x, fineX - 8 * 128);
    EXPECT_EQ(client().GetPlayerTable().GetLocalPlayer()->m_routeX[0], 42);
}

TEST_F(PlayerUpdateTest, LocalPlayerNearTheEdgeJumpsInsteadOfWalking) {
    // A second login replaces the one from SetUp and puts the local player on tile 11, one step
    // from the tile under test.
    core::SuperPacket login = Message(m_encoder.AbsolutePositions(kLocal, 0, kBase + 11, kBase + 40));
    ASSERT_TRUE(ReceivePlayerPositions::GetAbsolutePlayerPositions(client(), login));
    Update walk;
    walk.kind = Kind::WALK;
    walk.dx = -1;
    ASSERT_TRUE(Apply({{kLocal, walk}}));
    ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
    EXPECT_EQ(local->m_routeX[0], 10);
    // No step is queued and the fine position is at once 10 * 128 + 64 = 1344, whereas the other
    // player's walk to tile 53 left a route length of 1.
    EXPECT_EQ(local->m_routeLength, 0);
    EXPECT_EQ(local->m_x, 10 * 128 + 64);
}

TEST_F(PlayerUpdateTest, PublicChatIsCapitalisedWithItsPattern) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Cy"));
    struct Case {
        uint16_t colour;
        size_t pattern;
    };
    // Colours 13 to 20 are followed by colour minus 12 pattern bytes, so 13 brings one and 20
    // brings eight. 21 and 0 lie on either side of that range and bring none.
    const Case cases[] = {{13, 1}, {20, 8}, {21, 0}, {0, 0}};
    for (const Case& c : cases) {
        PlayerExtended ext;
        PlayerExtended::Chat chat;
        chat.colour = c.colour;
        chat.effect = 2;
        chat.packed = Pack(*client().GetAssetLoader().GetAssets().GetWordPack(), "hello WORLD. bye");
        chat.pattern.assign(c.pattern, 7);
        ext.chat = chat;
        Update u;
        u.extended = EncodeExtended(ext);
        // Success also proves the pattern length: a wrong count would leave bytes over or take
        // some from what follows.
        ASSERT_TRUE(Apply({{kOther, u}})) << c.colour;  // read to the last byte
        ClientPlayer* other = client().GetPlayerTable().GetPlayer(kOther);
        // The first letter and the one after the full stop are raised, and capitals inside a word
        // are lowered, so WORLD becomes World.
        EXPECT_EQ(other->m_chatText, "Hello World. Bye");
        EXPECT_EQ(other->m_chatColour, c.colour);
        EXPECT_EQ(other->m_chatEffect, 2);
        EXPECT_EQ(other->m_chatTimer, 150);
        EXPECT_EQ(other->m_chatPattern.size(), c.pattern) << c.colour;
    }
    const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(2, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetText(), "Hello World. Bye");
}

TEST_F(PlayerUpdateTest, TheKeywordFilterMarksOtherPlayersLinesWithoutIt) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Cy"));
    struct Case {
        const char* filter;  // as scripts store it: lower case, trimmed
        bool filtered;
    };
    // An empty filter lets everything through, and "world" matches although the text was sent in
    // capitals. The last case follows a filtered one, so it also shows that the mark is set anew
    // for each message.
    const Case cases[] = {{"", false}, {"world", false}, {"dragons", true}, {"hello", false}};
    for (const Case& c : cases) {
        // Set before the update, because the mark is decided when the chat arrives.
        client().GetPlayerTable().SetPublicChatFilter(c.filter);
        PlayerExtended ext;
        PlayerExtended::Chat chat;
        chat.packed = Pack(*client().GetAssetLoader().GetAssets().GetWordPack(), "hello WORLD");
        ext.chat = chat;
        Update u;
        u.extended = EncodeExtended(ext);
        ASSERT_TRUE(Apply({{kOther, u}})) << c.filter;
        EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther)->m_chatFiltered, c.filtered) << c.filter;
    }
    // Marked lines still reach the history.
    EXPECT_EQ(ChatHistory::GetHistoryLength(2), 4);
}

TEST_F(PlayerUpdateTest, ChatTextIsUnpackedFromItsOwnBytesOnly) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Eve"));
    const auto say = [&](const Bytes& packed) {
        PlayerExtended ext;
        PlayerExtended::Chat chat;
        chat.packed = packed;
        ext.chat = chat;
        Update u;
        u.extended = EncodeExtended(ext);
        return Apply({{kOther, u}});
    };
    // The long line comes first so that its characters would show up if the short message were
    // unpacked from leftover data.
    ASSERT_TRUE(say(Pack(*client().GetAssetLoader().GetAssets().GetWordPack(), "a long first line of chat")));
    // Ten characters promised, two there: nothing is shown, the update reads on.
    ASSERT_TRUE(say({10, 'h', 'i'}));
    // The rejected message neither clears nor replaces the text above the player, and it adds no
    // line to the history.
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther)->m_chatText, "A long first line of chat");
    EXPECT_EQ(ChatHistory::GetHistoryLength(2), 1);
}

TEST_F(PlayerUpdateTest, IgnoredChatStillAdvancesPastTextAndPattern) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, PlayerExtended{});  // no appearance yet: nothing is shown
    PlayerExtended ext;
    PlayerExtended::Chat chat;
    chat.colour = 16;
    chat.packed = Pack(*client().GetAssetLoader().GetAssets().GetWordPack(), "unseen");
    // Four bytes, as colour 16 requires (16 - 12).
    chat.pattern.assign(4, 1);
    ext.chat = chat;
    ext.standingSpeed = 2;  // a block after the chat still reads right
    Update u;
    u.extended = EncodeExtended(ext);
    ASSERT_TRUE(Apply({{kOther, u}}));
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther)->m_chatText, "");
    // The speed is read after the chat, so the value 2 arrives only if the text and all four
    // pattern bytes were stepped over.
    EXPECT_EQ(ReceivePlayerPositions::m_plMoveSpeed[kOther], 2);
}

TEST_F(PlayerUpdateTest, SayWithATildeGoesToTheChatHistoryForAnyPlayer) {
    ASSERT_TRUE(Apply({}));
    AddOther(52, 41, WithLook("Di"));
    PlayerExtended ext;
    ext.say = "~hello";
    Update u;
    u.extended = EncodeExtended(ext);
    ASSERT_TRUE(Apply({{kOther, u}}));
    // The tilde is only a marker and is removed from both the shown text and the history line.
    EXPECT_EQ(client().GetPlayerTable().GetPlayer(kOther)->m_chatText, "hello");
    const std::shared_ptr<ChatLine> line = ChatHistory::GetLine(2, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetText(), "hello");
    // Without the tilde only the local player's say is kept.
    ext.say = "quiet";
    // Encoding makes a separate byte block, so changing ext.say has no effect until it is encoded
    // again.
    u.extended = EncodeExtended(ext);
    ASSERT_TRUE(Apply({{kOther, u}}));
    // Still one line: the sender is not the local player, so the second say was not added.
    EXPECT_EQ(ChatHistory::GetHistoryLength(2), 1);
}

TEST_F(PlayerUpdateTest, ProtocolErrorsFailTheUpdateAndDropTheConnection) {
    ASSERT_TRUE(Apply({}));
    // One byte too many.
    Bytes bytes = m_encoder.Encode({});
    // The size passed on counts the extra byte, so the decoder finishes its passes with one byte
    // left and rejects the update.
    bytes.push_back(0);
    core::SuperPacket extra = Message(bytes);
    EXPECT_FALSE(ReceivePlayerPositions::GetPlayerInfo(client(), extra, int32_t(bytes.size())));
    // A skip count past the players of a pass: pass 0 holds the local player
    // alone, and it says 3 more are idle.
    const Bytes skip = {0x23};  // 0: idle, 01 00011: three more idle
    // Sent through the dispatcher this time. The direct call above failed without marking the
    // connection as lost; that step belongs to the message handling around the decoder.
    shared::ServerMessage message(shared::ServerProt::PLAYER_INFO, Message(skip));
    EXPECT_FALSE(client().GetGameSession().IsLostConnectionPending());
    // True although the update is bad: the failure is reported through the session's lost
    // connection state, not through this result.
    EXPECT_TRUE(messages::DispatchServerMessage(client(), message));
    EXPECT_TRUE(client().GetGameSession().IsLostConnectionPending());
    // The local player dropped to low resolution.
    ReceivePlayerPositions::Reset();
    // The failed updates stopped partway, so decoder and encoder both start over from a login
    // before the next case.
    core::SuperPacket login = Message(m_encoder.AbsolutePositions(kLocal, 0, kBase + 50, kBase + 40));
    ASSERT_TRUE(ReceivePlayerPositions::GetAbsolutePlayerPositions(client(), login));
    Update leave;
    leave.kind = Kind::TO_LOW_RES;
    // The encoder writes this change like any other; it is the decoder that refuses it, since the
    // local player has to stay in high resolution.
    const Bytes self = m_encoder.Encode({{kLocal, leave}});
    core::SuperPacket selfPacket = Message(self);
    EXPECT_FALSE(ReceivePlayerPositions::GetPlayerInfo(client(), selfPacket, int32_t(self.size())));
}

// After other players came, walked and left, the local player's near jump
// still lands where it was sent.
TEST_F(PlayerUpdateTest, TheLocalPlayerJumpsAfterOthersCameAndWent) {
    // Starts from the same index and tile as the fixture, but with an encoder of its own that
    // follows the scripted updates.
    testworld::PlayerWorld world(kLocal, kBase + 50, kBase + 40);
    core::SuperPacket login = Message(world.LoginPositions());
    ASSERT_TRUE(ReceivePlayerPositions::GetAbsolutePlayerPositions(client(), login));
    // The updates build on one another, so they are applied in order and each must succeed before
    // the next.
    for (const Bytes& update : world.Updates()) {
        core::SuperPacket p = Message(update);
        ASSERT_TRUE(ReceivePlayerPositions::GetPlayerInfo(client(), p, int32_t(update.size())));
    }
    // The fixture's encoder saw none of these updates. Taking over the world's encoder keeps its
    // record of players in step with the decoder's; otherwise the jump would be written for a
    // different set of players.
    m_encoder = world.GetEncoder();
    Update jump;
    jump.kind = Kind::JUMP;
    // The script leaves the local player on (50, 40), so the jump ends on (55, 43).
    jump.dx = 5;
    jump.dz = 3;
    ASSERT_TRUE(Apply({{kLocal, jump}}));
    ClientPlayer* local = client().GetPlayerTable().GetLocalPlayer();
    EXPECT_EQ(local->m_routeX[0], 55);
    EXPECT_EQ(local->m_routeZ[0], 43);
}

}  // namespace
}  // namespace tvk::quellmark
