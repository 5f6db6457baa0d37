// The chat and social messages through a real client's dispatcher, encoded
// as the test world's game server sends them: chat line types and crowns,
// the duplicate filter shared by the player messages, ignore checks, clan
// channel slots, the chat filters and the players' right-click options.
#include "quellclient/messages/chat_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world_messages/message_writer.h"
#include "testworld/world_messages/social_messages.h"

namespace tvk::quellmark {

using shared::ServerProt;
namespace {

namespace so = testworld::social;
using Bytes = std::vector<uint8_t>;

// Every byte coded in 8 bits: a packed text is readable in a test.
std::unique_ptr<game::WordPack> FlatWordPack() {
    // 256 codes of 8 bits fill the code space exactly, so the table is complete and each character
    // takes one byte.
    const std::vector<unsigned char> lengths(256, 8);
    BucketPacket table(lengths.data(), lengths.size());
    return std::make_unique<game::WordPack>(table);
}

// Gives each test an empty chat history and a client whose word pack matches the one used here for
// encoding. Tests send a message through Dispatch or a helper, then look at the history by line
// type.
class ChatMessagesTest : public test::InGameClientTest {
protected:
    void SetUp() override {
        InGameClientTest::SetUp();
        // The history is static and shared by the whole process, so it is emptied both before and
        // after a test.
        ChatHistory::ResetHistory();
        client().GetAssetLoader().GetAssets().SetWordPackForTesting(FlatWordPack());
        // Client and test hold separate packs built from the same lengths. If the two differed,
        // the client would decode other text than was packed.
        m_pack = FlatWordPack();
    }
    void TearDown() override {
        ChatHistory::ResetHistory();
        InGameClientTest::TearDown();
    }
    Bytes Packed(const std::string& text) {
        // The buffer is a fixed 300 bytes, so test texts have to stay short. The pack call returns
        // how many of them it used, and only those are copied out.
        BucketPacket packet(uint64_t(300));
        const int32_t n = m_pack->PackUTF8AsCP1252(packet, text);
        return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + n);
    }
    // Index 0 is the newest line of the type.
    static std::shared_ptr<ChatLine> Last(int32_t type) { return ChatHistory::GetLine(type, 0); }
    static int32_t Count(int32_t type) { return ChatHistory::GetHistoryLength(type); }
    // A failed ASSERT in a helper leaves only the helper, not the test that called it; the failure
    // is still recorded.
    void Ignore(const std::string& name) {
        // An ignore entry: add (type 0), the name, no previous name, no text.
        ASSERT_TRUE(Dispatch(ServerProt::UPDATE_IGNORELIST,
                             testworld::MessageWriter().P1(0).PString(name).PString("").PString("").GetBytes()));
        ASSERT_TRUE(client().GetSocialLists().GetFriendSystem().IsIgnored(name));
    }
    // Puts a clan channel into a slot. Clan lines need this first, since a line for an empty slot
    // is dropped.
    void HoldClanChannel(int32_t slot, const std::string& name) {
        so::ClanChannelRecord record;
        record.clanHash = 77;
        record.name = name;
        ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanChannelFull(slot, record)));
        ASSERT_NE(client().GetSocialLists().GetClanChannel(slot), nullptr);
    }
    // The high part of the id is fixed at 0, so tests tell messages apart by the low part alone.
    // The result of Dispatch is not checked here; callers look at the history instead.
    void Private(const std::string& sender, uint32_t low, int32_t crown, const std::string& text) {
        Dispatch(ServerProt::MESSAGE_PRIVATE, so::MessagePrivate(sender, {0, low}, crown, Packed(text)));
    }

    std::unique_ptr<game::WordPack> m_pack;
};

// Crowns 1 and 2 give line type 7, the others tried give type 3. The icon does not simply follow
// the crown number: crown 3 shows image 2, but crown 6 shows 22 and crown 16 shows 52.
TEST_F(ChatMessagesTest, PrivateMessagesTakeTheirTypeAndIconFromTheCrown) {
    struct Case {
        int32_t crown;
        int32_t type;
        std::string name;
    };
    const Case cases[] = {
        {0, 3, "Alice"}, {1, 7, "<img=0>Alice"}, {2, 7, "<img=1>Alice"},
        {3, 3, "<img=2>Alice"}, {6, 3, "<img=22>Alice"}, {16, 3, "<img=52>Alice"},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        ChatHistory::ResetHistory();
        // Clearing the history does not clear the remembered ids, so each case needs a fresh one
        // or it would be dropped as a duplicate.
        Private("Alice", id++, c.crown, "hello");
        ASSERT_EQ(Count(c.type), 1) << c.crown;
        EXPECT_EQ(Last(c.type)->GetName(), c.name) << c.crown;
        EXPECT_EQ(Last(c.type)->GetText(), "Hello");
    }
}

// Angle brackets in player text become <lt> and <gt>, so that a player cannot send markup.
// Capitals are set at the start and after a full stop. The echo of the player's own message is a
// line of type 6 and goes through the same two steps.
TEST_F(ChatMessagesTest, PrivateTextIsEscapedAndCapitalisedAndTheEchoLikewise) {
    Private("Alice", 1, 0, "hi <b>there. ok");
    EXPECT_EQ(Last(3)->GetText(), "Hi <lt>b<gt>there. Ok");
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_PRIVATE_ECHO, so::MessagePrivateEcho("Bob", Packed("see <you>"))));
    ASSERT_EQ(Count(6), 1);
    EXPECT_EQ(Last(6)->GetName(), "Bob");
    EXPECT_EQ(Last(6)->GetText(), "See <lt>you<gt>");
}

// An id consists of a high and a low part, and the ids of private, clan, clan system and friends
// chat messages share one memory. An id seen in one kind therefore blocks it in the others.
TEST_F(ChatMessagesTest, OneIdRingServesEveryPlayerMessageKind) {
    HoldClanChannel(0, "Clan");
    Private("Alice", 500, 0, "first");
    ASSERT_EQ(Count(3), 1);
    // The same id again, in every kind that records ids: all dropped.
    Private("Alice", 500, 0, "again");
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(0, "Carol", {0, 500}, 0, Packed("x"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL_SYSTEM, so::MessageClanChannelSystem(0, {0, 500}, Packed("x"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_FRIENDCHANNEL, so::MessageFriendChannel("Dan", 3295, {0, 500}, 0, Packed("x"))));
    EXPECT_EQ(Count(3), 1);
    EXPECT_EQ(Count(41), 0);
    EXPECT_EQ(Count(43), 0);
    EXPECT_EQ(Count(9), 0);
    // The high part is part of the id.
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(0, "Carol", {1, 500}, 0, Packed("x"))));
    EXPECT_EQ(Count(41), 1);
}

// The ids are kept in a ring of 100 that is overwritten in order of arrival. After 1 to 101, id
// 101 sits in the place of 1. Showing 1 again overwrites 2, so 3 is still known and dropped, while
// 2 is new again and shown: two lines in all.
TEST_F(ChatMessagesTest, TheHundredAndFirstNewerIdPushesTheOldestOut) {
    for (uint32_t id = 1; id <= 101; ++id) Private("Alice", id, 0, "m");
    ASSERT_EQ(Count(3), 100);  // the history holds 100 a type
    // Only the lines go; the ring of ids keeps its content, which the next three messages rely on.
    ChatHistory::ResetHistory();
    Private("Alice", 1, 0, "back");  // pushed out by 101: shown, and recorded over 2
    Private("Alice", 3, 0, "still held");
    Private("Alice", 2, 0, "pushed out now");
    ASSERT_EQ(Count(3), 2);
    EXPECT_EQ(Last(3)->GetText(), "Pushed out now");
}

// Whether an ignored name is silenced depends on the kind of message, and for friends chat and
// clan lines also on the crown. Each part below sends a message that must be dropped and one that
// must be shown.
TEST_F(ChatMessagesTest, IgnoredSendersByKindAndCrown) {
    Ignore("Eve");
    // Friends chat: crown 2 cannot be ignored, crown 0 can.
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_FRIENDCHANNEL, so::MessageFriendChannel("Eve", 3295, {0, 1}, 2, Packed("a"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_FRIENDCHANNEL, so::MessageFriendChannel("Eve", 3295, {0, 2}, 0, Packed("b"))));
    ASSERT_EQ(Count(9), 1);
    EXPECT_EQ(Last(9)->GetName(), "<img=1>Eve");
    EXPECT_EQ(Last(9)->GetChannelName(), "Bob");
    // Private messages are dropped whatever the crown, and leave no id.
    Private("Eve", 3, 2, "c");
    EXPECT_EQ(Count(3), 0);
    Private("Alice", 3, 0, "not a duplicate");
    EXPECT_EQ(Count(3), 1);
    // Game messages: only with a sender.
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_GAME, so::MessageGame(2, std::string("Eve"), "d")));
    // The ignore check looks at the sender and not at the text, so a line without a sender is
    // shown even though it mentions Eve.
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_GAME, so::MessageGame(2, std::nullopt, "Eve <b>")));
    ASSERT_EQ(Count(2), 1);
    EXPECT_EQ(Last(2)->GetText(), "Eve <b>");  // neither escaped nor capitalised
    EXPECT_EQ(Last(2)->GetName(), "");
    // Clan messages follow the crown's flag too.
    HoldClanChannel(1, "Clan");
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(1, "Eve", {0, 10}, 0, Packed("e"))));
    // Same sender and slot as the line before. Only the crown lets this one through, so the count
    // is 1.
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(1, "Eve", {0, 11}, 2, Packed("f"))));
    EXPECT_EQ(Count(41), 1);
}

// The slot selects the line type: slot 0 gives 41 for player lines and 43 for system lines, slot
// -1 gives 44 and 46. Player text is escaped, while system text keeps its markup.
TEST_F(ChatMessagesTest, ClanLinesByChannelSlot) {
    HoldClanChannel(0, "Home clan");
    HoldClanChannel(-1, "Guest clan");
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(0, "Carol", {0, 1}, 1, Packed("hi <b> you"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(-1, "Carol", {0, 2}, 0, Packed("guest"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL_SYSTEM, so::MessageClanChannelSystem(0, {0, 3}, Packed("a <b>"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL_SYSTEM, so::MessageClanChannelSystem(-1, {0, 4}, Packed("b"))));
    ASSERT_EQ(Count(41), 1);
    EXPECT_EQ(Last(41)->GetName(), "<img=0>Carol");
    EXPECT_EQ(Last(41)->GetText(), "hi <lt>b<gt> you");  // escaped, not capitalised
    EXPECT_EQ(Last(41)->GetChannelName(), "Home clan");
    ASSERT_EQ(Count(44), 1);
    EXPECT_EQ(Last(44)->GetChannelName(), "Guest clan");
    ASSERT_EQ(Count(43), 1);
    EXPECT_EQ(Last(43)->GetText(), "a <b>");  // as sent
    EXPECT_EQ(Last(43)->GetName(), "");
    ASSERT_EQ(Count(46), 1);
}

// The channel is looked up before the id is recorded. In the other order, the second message with
// the same id would be dropped as a duplicate even though the first was never shown.
TEST_F(ChatMessagesTest, AClanSystemLineWithoutItsChannelIsDroppedAndLeavesNoId) {
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_CLANCHANNEL_SYSTEM, so::MessageClanChannelSystem(2, {0, 9}, Packed("x"))));
    EXPECT_EQ(Count(43), 0);
    HoldClanChannel(2, "Clan");
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_CLANCHANNEL_SYSTEM, so::MessageClanChannelSystem(2, {0, 9}, Packed("x"))));
    EXPECT_EQ(Count(43), 1);
}

// Crown 17 is one past the highest crown shown to work above, and 200 is far beyond it. Slots 4
// and 127 hold no channel. Such messages are dropped, yet Dispatch still reports them as handled.
TEST_F(ChatMessagesTest, CrownsAndSlotsWithoutARowAreDropped) {
    HoldClanChannel(0, "Clan");
    Private("Alice", 1, 17, "x");
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(4, "Carol", {0, 2}, 0, Packed("x"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(127, "Carol", {0, 3}, 0, Packed("x"))));
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(0, "Carol", {0, 4}, 200, Packed("x"))));
    for (int32_t type : {3, 7, 41, 44}) EXPECT_EQ(Count(type), 0) << type;
    // None of them recorded its id.
    Private("Alice", 1, 0, "x");
    EXPECT_EQ(Count(3), 1);
}

// The flag on the player table stops friends chat and private messages before their ids are
// recorded, so a message sent again after leaving the area is shown. Clan lines do not look at the
// flag.
TEST_F(ChatMessagesTest, TheRestrictedAreaHoldsBackFriendsChatAndPrivateButNotClanLines) {
    HoldClanChannel(0, "Clan");
    client().GetPlayerTable().SetSpecialArea(true);
    Private("Alice", 1, 0, "x");
    ASSERT_TRUE(
        Dispatch(ServerProt::MESSAGE_FRIENDCHANNEL, so::MessageFriendChannel("Dan", 3295, {0, 2}, 0, Packed("x"))));
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_CLANCHANNEL, so::MessageClanChannel(0, "Carol", {0, 3}, 0, Packed("x"))));
    EXPECT_EQ(Count(3), 0);
    EXPECT_EQ(Count(9), 0);
    EXPECT_EQ(Count(41), 1);
    client().GetPlayerTable().SetSpecialArea(false);
    Private("Alice", 1, 0, "x");  // its id was not recorded
    EXPECT_EQ(Count(3), 1);
}

TEST_F(ChatMessagesTest, ATruncatedChatMessageChangesNothing) {
    const Bytes whole = so::MessagePrivate("Alice", {0, 1}, 0, Packed("hello"));
    // The cuts range from near the start to two bytes before the end, so the message runs short at
    // different points. Dispatch returns true each time: a broken chat message is skipped and not
    // treated as a failed dispatch.
    for (size_t n : {size_t(3), size_t(8), size_t(12), whole.size() - 2}) {
        EXPECT_TRUE(Dispatch(ServerProt::MESSAGE_PRIVATE, Bytes(whole.begin(), whole.begin() + long(n)))) << n;
        EXPECT_EQ(Count(3), 0) << n;
    }
    // The id of a message whose text did not decode is not recorded.
    ASSERT_TRUE(Dispatch(ServerProt::MESSAGE_PRIVATE, whole));
    EXPECT_EQ(Count(3), 1);
}

TEST_F(ChatMessagesTest, ChatFilterValues) {
    ASSERT_TRUE(Dispatch(ServerProt::CHAT_FILTER_SETTINGS, so::ChatFilterSettings(2, 1)));
    EXPECT_EQ(client().GetChatState().GetPublicChatFilterValue(), 2);
    EXPECT_EQ(client().GetChatState().GetThirdChatFilterValue(), 1);
    // 0 to 2 are stored as sent. Anything else becomes -1, tried just past the range with 3 and at
    // the top of a byte with 255.
    const std::pair<int32_t, int32_t> privates[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {255, -1}};
    for (const auto& [sent, stored] : privates) {
        ASSERT_TRUE(Dispatch(ServerProt::CHAT_FILTER_SETTINGS_PRIVATECHAT, so::ChatFilterSettingsPrivateChat(sent)));
        EXPECT_EQ(client().GetChatState().GetPrivateChatFilterValue(), stored) << sent;
    }
}

// Options are numbered from 1 in the message and from 0 in the table, so option 1 lands at index 0
// and option 8 at index 7. The priority flag is inverted: 0 means low priority.
TEST_F(ChatMessagesTest, PlayerOptionsOneToEight) {
    const minimenu::PlayerOpChoices& ops = client().GetMinimenu().GetPlayerOpChoices();
    ASSERT_TRUE(Dispatch(ServerProt::SET_PLAYER_OP, so::SetPlayerOp(1, "Follow", 0)));
    ASSERT_TRUE(Dispatch(ServerProt::SET_PLAYER_OP, so::SetPlayerOp(8, "Trade with", 1)));
    EXPECT_EQ(ops.GetText(0), "Follow");
    EXPECT_TRUE(ops.IsLowPriority(0));  // flag byte 0
    EXPECT_EQ(ops.GetText(7), "Trade with");
    EXPECT_FALSE(ops.IsLowPriority(7));
    // Options 0 and 9 change nothing.
    ASSERT_TRUE(Dispatch(ServerProt::SET_PLAYER_OP, so::SetPlayerOp(9, "Attack", 0)));
    ASSERT_TRUE(Dispatch(ServerProt::SET_PLAYER_OP, so::SetPlayerOp(0, "Attack", 0)));
    // Walks the whole table, so a write for option 0 or 9 that landed in some other place would be
    // found. Index 0 alone is low priority, from the "Follow" message.
    for (int32_t i = 0; i < minimenu::PlayerOpChoices::COUNT; ++i) {
        EXPECT_NE(ops.GetText(i), "Attack") << i;
        EXPECT_EQ(ops.IsLowPriority(i), i == 0) << i;
    }
    // "null" in any case empties the option.
    ASSERT_TRUE(Dispatch(ServerProt::SET_PLAYER_OP, so::SetPlayerOp(1, "NuLL", 0)));
    EXPECT_EQ(ops.GetText(0), "");
    // The whole text has to match, so "nulls" is an ordinary option.
    ASSERT_TRUE(Dispatch(ServerProt::SET_PLAYER_OP, so::SetPlayerOp(8, "nulls", 0)));
    EXPECT_EQ(ops.GetText(7), "nulls");
    // A new login starts without them.
    client().LoginDone();
    EXPECT_EQ(ops.GetText(7), "");
    EXPECT_FALSE(ops.IsLowPriority(7));
}

// A complete list update stamps the transmit cycle with the current interface cycle. Each step
// sets a new cycle, 10, 11 and 12, so a stamp can be traced to the message that made it.
TEST_F(ChatMessagesTest, OnlyAListUpdateReadToItsEndTellsTheScripts) {
    using testworld::MessageWriter;
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(10);
    // Ignore entries: the second has no name, which stops the update.
    const Bytes bad = MessageWriter().P1(0).PString("Eve").PString("").PString("")
                          .P1(0).PString("").PString("").PString("").GetBytes();
    test::LogCapture log;
    // The broken update still counts as handled. Its first entry is kept, but the stamp is not
    // set, as the end of the list was not reached.
    EXPECT_TRUE(Dispatch(ServerProt::UPDATE_IGNORELIST, bad));
    EXPECT_TRUE(client().GetSocialLists().GetFriendSystem().IsIgnored("Eve"));  // kept as far as it was read
    EXPECT_NE(client().GetSocialLists().GetFriendListTransmitCycle(), 10);
    EXPECT_TRUE(log.Contains("social list update stopped: Name is not valid"));
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(11);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_IGNORELIST,
                         MessageWriter().P1(0).PString("Mallory").PString("").PString("").GetBytes()));
    EXPECT_EQ(client().GetSocialLists().GetFriendListTransmitCycle(), 11);
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(12);
    // This message has no payload. It sets the state of the friend list and stamps the cycle like
    // a full update.
    ASSERT_TRUE(Dispatch(ServerProt::FRIENDLIST_CONNECTING, {}));
    EXPECT_EQ(client().GetSocialLists().GetFriendSystem().GetState(), FriendSystem::STATE_CONNECTING);
    EXPECT_EQ(client().GetSocialLists().GetFriendListTransmitCycle(), 12);
}

}  // namespace
}  // namespace tvk::quellmark
