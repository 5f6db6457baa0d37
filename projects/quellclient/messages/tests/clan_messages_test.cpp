// The friend chat, clan channel and clan settings messages through a real
// client's dispatcher, encoded as the test world's game server sends them:
// the friend chat's whole channel and single members, clan records by slot,
// which deltas apply and which ask for the whole record; and over loopback
// the test world's game server seeing exactly one request and answering it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "in_game_recording_client.h"
#include "log_capture.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "recording_message_sink.h"
#include "testworld/world.h"
#include "testworld/world_messages/social_messages.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;
using shared::ServerProt;

namespace so = testworld::social;
using Bytes = std::vector<uint8_t>;

// The user list is optional in the record. Assigning it here, even from an empty vector, makes the
// encoder send a list, while ChannelWithoutList leaves it unset.
so::FriendChatFull Channel(std::vector<so::FriendChatUser> users) {
    so::FriendChatFull full;
    full.owner = "Owner";
    // The hash reads as base 37 with a = 1: b, o, b gives 2 * 1369 + 15 * 37 + 2 = 3295. The full
    // update test expects the client to turn it back into the name.
    full.channelHash = 3295;  // "bob"
    full.kickRank = 3;
    full.users = std::move(users);
    return full;
}

// The users stay unset, which is a different message from an empty list: the client keeps the
// users it has. A caller that wants the empty list calls users.emplace() on the result.
so::FriendChatFull ChannelWithoutList(const std::string& owner, int32_t kickRank) {
    so::FriendChatFull full;
    full.owner = owner;
    full.channelHash = 3295;
    full.kickRank = kickRank;
    return full;
}

class ClanMessagesTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    // Looks the channel up anew on each call, because an empty update drops it and a pointer kept
    // across a Dispatch could go stale. Null means the client holds no channel.
    social::FriendChatChannel* FriendChat() { return client().GetSocialLists().GetFriendChatChannel(); }
    // Names come in slot order, so a comparison with a list also checks the slots. No channel and
    // a channel without users both give an empty result; a test that must tell them apart checks
    // FriendChat() itself.
    std::vector<std::string> FriendChatNames() {
        std::vector<std::string> names;
        if (FriendChat() == nullptr) return names;
        for (int32_t i = 0; i < FriendChat()->GetNumEntries(); ++i)
            names.push_back(FriendChat()->GetPlayerBySlot(i)->GetDisplayName().GetDisplayName());
        return names;
    }
    // Goes through the dispatcher like a server message, so the record under test is one the
    // client decoded itself. Clan 77 and the single user matter to callers: a delta has to name 77
    // to be accepted, and one added user makes the size 2. A failing ASSERT here leaves only this
    // helper, not the test that called it.
    void HoldChannel(int32_t slot, int64_t updateNum) {
        so::ClanChannelRecord record;
        record.clanHash = 77;
        record.updateNum = updateNum;
        record.name = "Clan";
        record.users = {{1001, "Carol", 0, 301, false}};
        ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanChannelFull(slot, record)));
    }
    // The settings counterpart of HoldChannel. It sets no clan hash, and its one member occupies
    // member slot 0, so a delta that names member slot 3 is refused.
    void HoldSettings(int32_t slot, int32_t updateNum) {
        so::ClanSettingsRecord record;
        record.updateNum = updateNum;
        record.name = "Clan";
        record.members = {{"Carol", 126}};
        ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_FULL, so::ClanSettingsFull(slot, record)));
    }
    // The requests sent, as (type, slot).
    std::vector<std::pair<int32_t, int32_t>> SentRequests() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        // A request's payload is one signed byte, so 0xFF reads as slot -1. A payload of another
        // length becomes 1000, a slot that no expected list contains, and so fails the comparison
        // instead of passing as a slot.
        for (const test::RecordingMessageSink::Sent& sent : m_sink.GetSent())
            out.push_back({sent.type, sent.payload.size() == 1 ? int8_t(sent.payload[0]) : 1000});
        return out;
    }
};

using RequestList = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(ClanMessagesTest, FriendChatFullUpdateListsItsUsers) {
    // The loop cycle is fixed before the message so that the transmit cycle checked below can be
    // told from a value left by default.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(40);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2,
                         so::FriendChatFullUpdate(Channel({{"Alice", 301, 2, "World 301"}, {"Bob", 0, -1, ""}}), 2)));
    ASSERT_NE(FriendChat(), nullptr);
    EXPECT_EQ(FriendChatNames(), (std::vector<std::string> {"Alice", "Bob"}));
    EXPECT_EQ(FriendChat()->GetOwnerName(), "Owner");
    EXPECT_EQ(FriendChat()->GetChannelName(), "bob");
    EXPECT_EQ(FriendChat()->GetKickRank(), 3);
    // Slots follow the order of the message, so slot 0 is Alice. Bob's world 0 and rank -1 are
    // there to put a user with low and negative values through the decoder.
    const social::FriendChatUser* alice = FriendChat()->GetPlayerBySlot(0);
    EXPECT_EQ(alice->m_world, 301);
    EXPECT_EQ(alice->m_rank, 2);
    EXPECT_EQ(alice->m_worldText, "World 301");
    EXPECT_EQ(client().GetSocialLists().GetFriendChatTransmitCycle(), 40);
    EXPECT_TRUE(client().GetSocialLists().IsFriendChatChanged());
}

TEST_F(ClanMessagesTest, TheLocalPlayersOwnRankFollowsItsEntry) {
    // The name has to be known before the channel arrives, since the client finds its own rank by
    // comparing entries with it. The entry below is spelled "me myself", so the match must ignore
    // case.
    client().GetAccountData().SetLocalPlayerDisplayName("Me Myself");
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2,
                         so::FriendChatFullUpdate(Channel({{"Alice", 301, 2, "A"}, {"me myself", 301, 4, "A"}}), 2)));
    EXPECT_EQ(FriendChat()->m_localPlayerRank, 4);
    // A single user update for the local player moves the own rank as well, from 4 to 6.
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER,
                         so::FriendChatUserUpdate({"Me Myself", 301, 6, "A"})));
    EXPECT_EQ(FriendChat()->m_localPlayerRank, 6);
    // Alice's new rank 1 must not reach the own rank, which stays 6. A handler that copied the
    // rank of whichever user was updated would fail here.
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatUserUpdate({"Alice", 301, 1, "A"})));
    EXPECT_EQ(FriendChat()->m_localPlayerRank, 6);
}

TEST_F(ClanMessagesTest, FriendChatUpdatesWithoutAListKeepTheUsers) {
    // Version 1 says "no list" with 255, version 2 with a smart of 0; a
    // smart of 1 is an empty list.
    struct Case {
        // The type selects the dispatcher's handler and the version selects the encoding, so the
        // two have to agree in each row.
        int32_t type;
        int32_t version;
        bool withList;
        size_t users;
    };
    const Case cases[] = {
        {ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1, 1, false, 2},
        {ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, 2, false, 2},
        {ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, 2, true, 0},
        {ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1, 1, true, 0},
    };
    // Each case first sends a channel with two users, so the user count afterwards depends on its
    // own update and not on the row before. A kept list gives 2, an empty list gives 0.
    for (const Case& c : cases) {
        ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1,
                             so::FriendChatFullUpdate(Channel({{"Alice", 301, 2, "A"}, {"Bob", 302, 1, "B"}}), 1)));
        so::FriendChatFull update = ChannelWithoutList("New owner", -1);
        // emplace() makes the list present but empty, which clears the users; without it the
        // optional stays unset and they remain.
        if (c.withList) update.users.emplace();
        ASSERT_TRUE(Dispatch(c.type, so::FriendChatFullUpdate(update, c.version)));
        EXPECT_EQ(FriendChatNames().size(), c.users) << c.version << c.withList;
        // Owner and kick rank are replaced whether or not a list came along. The kick rank of -1
        // also checks that the value is read as signed.
        EXPECT_EQ(FriendChat()->GetOwnerName(), "New owner");
        EXPECT_EQ(FriendChat()->GetKickRank(), -1);
    }
}

// Names are compared without case, so "alice" repeats "Alice" and the first entry wins, world 301
// and not 302. The fields of the repeated entry still have to be read from the packet: otherwise
// Bob would be decoded from the middle of it, which the check of his world text would show.
TEST_F(ClanMessagesTest, FriendChatNameListedTwiceMakesOneRecordAndReadsOn) {
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2,
                         so::FriendChatFullUpdate(
                             Channel({{"Alice", 301, 2, "A"}, {"alice", 302, 5, "dup"}, {"Bob", 303, 1, "B"}}), 2)));
    EXPECT_EQ(FriendChatNames(), (std::vector<std::string> {"Alice", "Bob"}));
    EXPECT_EQ(FriendChat()->GetPlayerBySlot(0)->m_world, 301);
    EXPECT_EQ(FriendChat()->GetPlayerBySlot(1)->m_worldText, "B");
}

TEST_F(ClanMessagesTest, AFriendChatOfMoreThan500UsersKeepsTheFirst500) {
    std::vector<so::FriendChatUser> users;
    // Produces user0 to user501, two more than the channel holds, so the last one kept is user499.
    for (int i = 0; i < 502; ++i) users.push_back({"user" + std::to_string(i), 301, 0, "W"});
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, so::FriendChatFullUpdate(Channel(users), 2)));
    const std::vector<std::string> names = FriendChatNames();
    // This must be an ASSERT, because back() on an empty vector is undefined behaviour.
    ASSERT_EQ(names.size(), 500u);
    EXPECT_EQ(names.back(), "user499");
    // A join finds no room either; a change of one listed still applies.
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatUserUpdate({"late", 301, 0, "W"})));
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatUserUpdate({"user7", 309, 0, "W"})));
    // "late" was dropped, as the count is still 500, while user7 changed its world in place from
    // 301 to 309. The limit therefore applies to new users only, not to updates of listed ones.
    EXPECT_EQ(FriendChatNames().size(), 500u);
    EXPECT_EQ(FriendChat()->GetPlayerBySlot(7)->m_world, 309);
}

TEST_F(ClanMessagesTest, AnEmptyFriendChatUpdateLeavesTheChannel) {
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2,
                         so::FriendChatFullUpdate(Channel({{"Alice", 301, 2, "A"}}), 2)));
    // Shows that a channel was held, so that the null pointer below can only come from the empty
    // message.
    ASSERT_NE(FriendChat(), nullptr);
    // A cycle chosen after the channel arrived, so the 12 expected at the end has to be written by
    // the leave itself. Scripts waiting for a change are told of a leave just as of an update.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(12);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1, {}));
    EXPECT_EQ(FriendChat(), nullptr);
    EXPECT_EQ(client().GetSocialLists().GetFriendChatTransmitCycle(), 12);
}

TEST_F(ClanMessagesTest, AnUnknownFriendChatVersionEmptiesTheUsersAndEndsTheTick) {
    const Bytes full = so::FriendChatFullUpdate(Channel({{"Alice", 301, 2, "A"}}), 2);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, full));
    // Wraps the bytes that were just accepted as version 2 and hands them to the handler directly
    // with version 3. The data is well formed, so the version alone causes the failure.
    core::SuperPacket p(full.data(), full.size());
    EXPECT_FALSE(client().GetSocialLists().HandleUpdateFriendChatChannelFullServerProt(p, 3));
    EXPECT_TRUE(FriendChatNames().empty());
    // A whole channel cut short ends the tick's handling as well.
    EXPECT_FALSE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, Bytes(full.begin(), full.end() - 3)));
    // The failures leave nothing behind that blocks later messages: the same whole channel is
    // accepted again.
    EXPECT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2, full));
}

TEST_F(ClanMessagesTest, FriendChatSingleUsersJoinChangeAndLeave) {
    // Without a channel nothing is read, yet the change is announced.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(5);
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatUserUpdate({"Alice", 301, 2, "A"})));
    // A single user message never creates a channel; that takes a full one. The transmit cycle
    // still moves to 5.
    EXPECT_EQ(FriendChat(), nullptr);
    EXPECT_EQ(client().GetSocialLists().GetFriendChatTransmitCycle(), 5);

    // With a channel held, the same kind of message adds Bob, who is not listed, and changes
    // Alice, who is. The change keeps her in slot 0 and does not append her again after Bob.
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2,
                         so::FriendChatFullUpdate(Channel({{"Alice", 301, 2, "A"}}), 2)));
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatUserUpdate({"Bob", 302, 1, "B"})));
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatUserUpdate({"Alice", 305, 4, "E"})));
    EXPECT_EQ(FriendChatNames(), (std::vector<std::string> {"Alice", "Bob"}));
    EXPECT_EQ(FriendChat()->GetPlayerBySlot(0)->m_world, 305);
    EXPECT_EQ(FriendChat()->GetPlayerBySlot(0)->m_rank, 4);
    // A leave names the world: another world's leave is not this user's.
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatLeave("Bob", 301)));
    // Bob is listed on world 302, so the leave for world 301 removes nobody. This matters when a
    // user changes worlds and the old world's leave arrives after the new world's join.
    EXPECT_EQ(FriendChatNames().size(), 2u);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER, so::FriendChatLeave("Bob", 302)));
    EXPECT_EQ(FriendChatNames(), (std::vector<std::string> {"Alice"}));
}

// The channel held has number 5, and a delta carries the number it builds on. Equal numbers apply
// the delta and advance the channel to 6, a lower one is ignored, and a higher one means updates
// were missed. The client then asks for the whole channel, but only from a server of major version
// 216 or more; at 215 it stays silent. A delta without a channel is treated like a missed one.
TEST_F(ClanMessagesTest, ClanChannelDeltasApplyIgnoreOrAskForTheWholeChannel) {
    struct Case {
        const char* what;
        bool held;
        int64_t deltaNum;
        int32_t serverMajor;
        // Pairs as SentRequests returns them: 96 is the type of the request for a whole channel
        // and 0 the slot.
        RequestList requests;
        int32_t users;  // -1: no channel
        int64_t updateNum;
    };
    const Case cases[] = {
        {"continues", true, 5, 216, {}, 2, 6},
        {"older", true, 4, 216, {}, 1, 5},
        {"missed updates", true, 6, 216, {{96, 0}}, 1, 5},
        {"missed, old server", true, 9, 215, {}, 1, 5},
        {"no channel", false, 5, 216, {{96, 0}}, -1, 0},
        {"no channel, old server", false, 5, 215, {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests of the previous row would otherwise be counted in this one.
        m_sink.Clear();
        // Has to precede the delta, since the version decides whether the client asks.
        client().GetConfigDocument().SetServerMajorVersion(c.serverMajor);
        // Drops the channel the previous row left in slot 0; without it the rows that start with
        // no channel would find one.
        ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanReset(0)));
        if (c.held) HoldChannel(0, 5);
        ASSERT_TRUE(
            Dispatch(ServerProt::CLANCHANNEL_DELTA, so::ClanChannelDeltaAddUser(0, 77, c.deltaNum, "Dave", 302, -1)));
        EXPECT_EQ(SentRequests(), c.requests);
        const vd2lib::social::ClanChannel* channel = client().GetSocialLists().GetClanChannel(0);
        if (c.users < 0) {
            EXPECT_EQ(channel, nullptr);
            // The remaining checks read through the pointer, so rows that expect no channel end
            // here.
            continue;
        }
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetUserListSize(), c.users);
        EXPECT_EQ(channel->m_updateNum, c.updateNum);
    }
}

// The same numbering rule as for channels, with the settings held at number 8: delta 8 applies and
// gives 9, delta 7 is ignored, and delta 9 asks with request type 97. In addition, the clan
// transmit cycle must move in each row, also when the delta changes nothing.
TEST_F(ClanMessagesTest, ClanSettingsDeltasApplyIgnoreOrAskForTheWholeRecord) {
    struct Case {
        const char* what;
        bool held;
        int32_t deltaNum;
        int32_t serverMajor;
        RequestList requests;
        const char* name;  // null: no record
        int32_t updateNum;
    };
    const Case cases[] = {
        {"continues", true, 8, 216, {}, "Renamed", 9},
        {"older", true, 7, 216, {}, "Clan", 8},
        {"missed updates", true, 9, 216, {{97, 0}}, "Clan", 8},
        {"missed, old server", true, 9, 200, {}, "Clan", 8},
        {"no record", false, 8, 216, {{97, 0}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sink.Clear();
        client().GetConfigDocument().SetServerMajorVersion(c.serverMajor);
        ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_FULL, so::ClanReset(0)));
        if (c.held) HoldSettings(0, 8);
        // Set after the full record so that the delta is what stamps the cycle. In the "older" row
        // it is 7, where the previous row had left 8, and 7 is expected although the delta is
        // ignored.
        client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(c.deltaNum);
        ASSERT_TRUE(
            Dispatch(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetName(0, 0, c.deltaNum, "Renamed", 1)));
        EXPECT_EQ(SentRequests(), c.requests);
        EXPECT_EQ(client().GetSocialLists().GetClanTransmitCycle(), c.deltaNum);
        const vd2lib::social::ClanSettings* settings = client().GetSocialLists().GetClanSettings(0);
        if (c.name == nullptr) {
            EXPECT_EQ(settings, nullptr);
            continue;
        }
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->m_clanName, c.name);
        EXPECT_EQ(settings->m_updateNum, c.updateNum);
    }
}

TEST_F(ClanMessagesTest, ClanRecordsBySlot) {
    HoldChannel(2, 1);
    HoldSettings(-1, 3);
    ASSERT_NE(client().GetSocialLists().GetClanChannel(2), nullptr);
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(2)->m_name, "Clan");
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(2)->GetUser(0)->m_displayName.GetDisplayName(), "Carol");
    ASSERT_NE(client().GetSocialLists().GetClanSettings(-1), nullptr);
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(-1)->m_updateNum, 3);
    // Slot -1 has a record of its own: filling it leaves slot 0 empty.
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(0), nullptr);
    // A channel delta for slot 7 goes to the channel kept apart, a settings
    // delta for slot -1 to the settings kept apart.
    HoldChannel(-1, 4);
    // The delta's number 4 and clan 77 match the channel held at -1, so it applies there and Dave
    // becomes the second user. Had it looked for a record in slot 7 and found none, it would have
    // sent a request, which the check for no requests below rules out.
    ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_DELTA, so::ClanChannelDeltaAddUser(7, 77, 4, "Dave", 302, -1)));
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(-1)->GetUserListSize(), 2);
    ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetName(-1, 0, 3, "Renamed", 1)));
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(-1)->m_clanName, "Renamed");
    EXPECT_TRUE(SentRequests().empty());
    // The slot alone drops the slot's record.
    ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanReset(2)));
    ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_FULL, so::ClanReset(-1)));
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(2), nullptr);
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(-1), nullptr);
}

// Slots above 3 are consumed without effect: the messages dispatch successfully, change no record
// and send no request. Channel deltas are left out on purpose of this rule, since one for slot 7
// reaches the channel kept apart.
TEST_F(ClanMessagesTest, SlotsAboveThreeInFullMessagesAndSettingsDeltasAddressNoRecord) {
    // Fills each addressable slot, so that a message that went to the wrong record, for example
    // through a wrapped or clamped index, would show up as a changed name or a missing record.
    for (int32_t slot : {-1, 0, 1, 2, 3}) {
        HoldChannel(slot, 1);
        HoldSettings(slot, 1);
    }
    // 4 is the first slot past the valid ones and 127 the largest a signed byte can carry.
    for (int32_t slot : {4, 7, 127}) {
        SCOPED_TRACE(slot);
        so::ClanChannelRecord channel;
        channel.name = "Elsewhere";
        ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanChannelFull(slot, channel)));
        ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanReset(slot)));
        so::ClanSettingsRecord settings;
        settings.name = "Elsewhere";
        ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_FULL, so::ClanSettingsFull(slot, settings)));
        ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_FULL, so::ClanReset(slot)));
        // Numbered above every record: it would ask if it addressed one.
        ASSERT_TRUE(
            Dispatch(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetName(slot, 0, 50, "Elsewhere", 1)));
        // This number equals the one each record holds, so the delta would rename a record if it
        // addressed one. Together with the delta numbered 50, both the applying and the asking
        // path are covered.
        ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetName(slot, 0, 1, "Elsewhere", 1)));
        EXPECT_TRUE(SentRequests().empty());
        for (int32_t held : {-1, 0, 1, 2, 3}) {
            ASSERT_NE(client().GetSocialLists().GetClanChannel(held), nullptr) << held;
            EXPECT_EQ(client().GetSocialLists().GetClanChannel(held)->m_name, "Clan");
            ASSERT_NE(client().GetSocialLists().GetClanSettings(held), nullptr) << held;
            EXPECT_EQ(client().GetSocialLists().GetClanSettings(held)->m_clanName, "Clan");
            EXPECT_EQ(client().GetSocialLists().GetClanSettings(held)->m_updateNum, 1);
        }
        EXPECT_EQ(client().GetSocialLists().GetClanSettings(slot), nullptr);
    }
}

TEST_F(ClanMessagesTest, AClanDeltaThatDoesNotDecodeChangesNothingAndAsksForTheRecord) {
    HoldChannel(0, 5);
    HoldSettings(0, 8);
    // Both deltas carry the number and the clan of the held records and would apply if they were
    // whole. The requests below are therefore due to the failed decoding, not to the numbering.
    const Bytes channelDelta = so::ClanChannelDeltaAddUser(0, 77, 5, "Dave", 302, -1);
    const Bytes settingsDelta = so::ClanSettingsDeltaSetName(0, 0, 8, "Renamed", 1);
    // Without the end marker, and an unknown entry type.
    ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_DELTA, Bytes(channelDelta.begin(), channelDelta.end() - 1)));
    // The first 13 bytes end just before the type of the first entry, so the 99 added next is read
    // as that type.
    Bytes unknown(settingsDelta.begin(), settingsDelta.begin() + 13);
    unknown.push_back(99);
    ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_DELTA, unknown));
    // The cut channel delta still contains the complete entry for Dave, yet he must not be listed.
    // Nothing may be applied until the whole delta has decoded.
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(0)->GetUserListSize(), 1);
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(0)->m_updateNum, 5);
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(0)->m_clanName, "Clan");
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(0)->m_updateNum, 8);
    EXPECT_EQ(SentRequests(), (std::vector<std::pair<int32_t, int32_t>> {{ClientProt::CLANCHANNEL_FULL_REQUEST, 0},
                                                                         {ClientProt::CLANSETTINGS_FULL_REQUEST, 0}}));
}

// A delta of the record's number that the record still refuses (another
// clan, a member slot it does not have) changes nothing and asks for the
// whole record; a settings record from a message has no clan hash, so any
// clan's delta of its number applies.
TEST_F(ClanMessagesTest, ARefusedClanDeltaAsksForTheWholeRecord) {
    HoldChannel(0, 5);
    HoldSettings(1, 8);
    // Number 5 fits, but clan 78 is not the held clan 77, so the channel refuses the delta.
    ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_DELTA, so::ClanChannelDeltaAddUser(0, 78, 5, "Dave", 302, -1)));
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(0)->GetUserListSize(), 1);
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(0)->m_updateNum, 5);
    // Number 8 fits here too, but the record's only member is in slot 0, so member slot 3 cannot
    // become the owner.
    ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetOwner(1, 0, 8, 3)));
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(1)->m_updateNum, 8);
    EXPECT_EQ(SentRequests(), (std::vector<std::pair<int32_t, int32_t>> {{ClientProt::CLANCHANNEL_FULL_REQUEST, 0},
                                                                         {ClientProt::CLANSETTINGS_FULL_REQUEST, 1}}));
    // Applies because the refused delta left the number at 8. The clan hash 4242 is not compared,
    // and the number moves on to 9.
    ASSERT_TRUE(Dispatch(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetName(1, 4242, 8, "Renamed", 1)));
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(1)->m_clanName, "Renamed");
    EXPECT_EQ(client().GetSocialLists().GetClanSettings(1)->m_updateNum, 9);
    // Still the two requests from above: a delta that applies asks for nothing.
    EXPECT_EQ(SentRequests().size(), 2u);
}

TEST_F(ClanMessagesTest, TheProtocolTraceNamesClanRecordsSetAndReset) {
    // Tracing has to be on before the records arrive, since the lines are written while the
    // messages are handled.
    client().GetGameSession().SetTraceProtocol(true);
    ::tvk::test::LogCapture log;
    HoldChannel(1, 9);
    HoldSettings(2, 4);
    ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_DELTA, so::ClanChannelDeltaAddUser(1, 77, 9, "Dave", 302, -1)));
    ASSERT_TRUE(Dispatch(ServerProt::CLANCHANNEL_FULL, so::ClanReset(1)));
    EXPECT_TRUE(log.Contains("ClanChannel affinitySlot 1 received and set - updateNum: 9"));
    EXPECT_TRUE(log.Contains("ClanRecord affinitySlot 2 received and set - updateNum: 4"));
    EXPECT_TRUE(log.Contains("Clan Name: Clan"));
    EXPECT_TRUE(log.Contains("Received ClanChannel RESET - affinitySlot: 1"));
}

// After a login the test world's game server sends a clan channel and a
// delta numbered past it: the client asks once for the whole channel, the
// server answers with it, and the next delta applies.
TEST(ClanMessagesWorld, AMissedClanUpdateIsAskedForOnceOverLoopback) {
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    ASSERT_TRUE(::tvk::test::LogInToTestWorld(world, client));

    so::ClanChannelRecord record;
    record.clanHash = 77;
    record.updateNum = 5;
    record.name = "Clan";
    record.users = {{1001, "Carol", 0, 301, false}};
    // The answer is registered before the first message goes out, so the client's request finds it
    // in place. The lambda holds its own copy of the record and leaves the original unchanged.
    world.Game().AnswerClientMessages(
        ClientProt::CLANCHANNEL_FULL_REQUEST, [record](const testworld::GameServer::ClientMessage& m) {
            so::ClanChannelRecord now = record;
            // The answer carries number 7 and two users. A delta numbered 7 then builds exactly on
            // it, whereas the first one could not build on number 5.
            now.updateNum = 7;
            now.users.push_back({1002, "Dave", 0, 302, false});
            return std::vector<std::pair<int32_t, Bytes>>{
                {ServerProt::CLANCHANNEL_FULL, so::ClanChannelFull(int8_t(m.payload[0]), now)}};
        });
    world.Game().SendServerMessage(ServerProt::CLANCHANNEL_FULL, so::ClanChannelFull(0, record));
    // Two deltas past the channel's number, and one for a settings slot
    // the client holds nothing for.
    world.Game().SendServerMessage(ServerProt::CLANCHANNEL_DELTA,
                                   so::ClanChannelDeltaAddUser(0, 77, 7, "Erin", 303, -1));
    world.Game().SendServerMessage(ServerProt::CLANSETTINGS_DELTA, so::ClanSettingsDeltaSetName(2, 0, 3, "Renamed", 1));
    // Read before the first TcpIn of the loop below, which has to see four messages handled: the
    // channel, its delta, the settings delta and the answered channel.
    const int64_t before = client.GetGameSession().GetServerMessagesHandled();
    // The client handles server messages only when TcpIn runs, so the condition pumps it on each
    // attempt. The channel pointer can still be null in early attempts and is tested before use.
    ASSERT_TRUE(::tvk::test::WaitFor([&] {
        client.GetGameSession().TcpIn();
        const vd2lib::social::ClanChannel* channel = client.GetSocialLists().GetClanChannel(0);
        return client.GetGameSession().GetServerMessagesHandled() - before >= 4 && channel != nullptr &&
               channel->m_updateNum == 7;
    }));
    // Carol and Dave from the answer. Erin's first delta was not kept for later, or there would be
    // three.
    EXPECT_EQ(client.GetSocialLists().GetClanChannel(0)->GetUserListSize(), 2);
    // The answered channel takes the next delta.
    world.Game().SendServerMessage(ServerProt::CLANCHANNEL_DELTA,
                                   so::ClanChannelDeltaAddUser(0, 77, 7, "Erin", 303, -1));
    ASSERT_TRUE(::tvk::test::WaitFor([&] {
        client.GetGameSession().TcpIn();
        return client.GetSocialLists().GetClanChannel(0)->m_updateNum == 8;
    }));
    EXPECT_EQ(client.GetSocialLists().GetClanChannel(0)->GetUserListSize(), 3);

    std::vector<testworld::GameServer::ClientMessage> requests;
    // Other client messages are of no interest here. Exactly two requests in total means that each
    // missing record was asked for once.
    for (const testworld::GameServer::ClientMessage& m : world.Game().ClientMessages())
        if (m.type == ClientProt::CLANCHANNEL_FULL_REQUEST || m.type == ClientProt::CLANSETTINGS_FULL_REQUEST)
            requests.push_back(m);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].type, ClientProt::CLANCHANNEL_FULL_REQUEST);
    EXPECT_EQ(requests[0].payload, (Bytes {0}));
    EXPECT_EQ(requests[1].type, ClientProt::CLANSETTINGS_FULL_REQUEST);
    // The settings request names slot 2. Only the channel request has an answer registered, so
    // this one stays unanswered and the test does not wait for settings.
    EXPECT_EQ(requests[1].payload, (Bytes {2}));
    app.reset();
    // This member is static and outlives the client, so the name typed for the login would
    // otherwise be visible to later tests in the same process.
    TitleScreen::m_loginUser.clear();
}

}  // namespace
}  // namespace tvk::quellmark
