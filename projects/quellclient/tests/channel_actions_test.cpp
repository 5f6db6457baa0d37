// Friend chat and clan channel requests: which ones pass their checks and
// the bytes they send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "recording_message_sink.h"

namespace tvk::quellmark {
namespace {

using Bytes = std::vector<uint8_t>;
using vd2lib::social::ClanChannel;
using vd2lib::social::ClanChannelUser;

// Users keep the order given, so a position in the list is the user index that the requests take.
// Rank -1 is a guest in these tests, 0 and above a member.
std::shared_ptr<ClanChannel> Channel(std::initializer_list<std::pair<int8_t, const char*>> users) {
    auto channel = std::make_shared<ClanChannel>();
    for (const auto& [rank, name] : users)
        channel->m_users.push_back(std::make_shared<ClanChannelUser>(ClanChannelUser {0, rank, 1, {name, 0}, 0, false}));
    return channel;
}

class ChannelActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = std::make_unique<QuellClient>();
        client().SetClientMessageSink(&m_sink);
    }
    Client& client() { return m_app->GetClient(); }
    const std::vector<test::RecordingMessageSink::Sent>& Sent() const { return m_sink.GetSent(); }

    // Declared before m_app and so destroyed after it: the client holds this sink's address for as
    // long as it lives.
    test::RecordingMessageSink m_sink;
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ChannelActionsTest, JoinLeaveAndKickInTheFriendChat) {
    client().FriendsChatLeaveChat();
    client().FriendsChatJoinChat("");
    client().FriendsChatJoinChat("Owner");
    client().FriendsChatKickUser("Pest");
    client().SetFriendChatChannel(std::make_unique<social::FriendChatChannel>(0));
    client().FriendsChatKickUser("Pest");
    // Five requests, three messages: the empty name sends nothing, nor does the first kick, made
    // before there is a channel to kick from.
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].type, 67);
    // Leaving uses the same message type as joining, with a length of 0 and no name.
    EXPECT_EQ(Sent()[0].payload, Bytes {0});
    EXPECT_EQ(Sent()[1].type, 67);
    // The first byte counts those after it: five letters and the closing zero make 6.
    EXPECT_EQ(Sent()[1].payload, (Bytes {6, 'O', 'w', 'n', 'e', 'r', 0}));
    EXPECT_EQ(Sent()[2].type, 87);
    EXPECT_EQ(Sent()[2].payload, (Bytes {5, 'P', 'e', 's', 't', 0}));
}

TEST_F(ChannelActionsTest, KickAndBanOnlyGuestsInsideTheList) {
    client().SetClanChannel(1, Channel({{-1, "Guest"}, {0, "Member"}}));
    // Refused in turn: an index just past the two users, a negative index, a member in place of a
    // guest, a slot without a channel, and a ban on a member.
    client().ClanChannelKickUser(1, 2);
    client().ClanChannelKickUser(1, -1);
    client().ClanChannelKickUser(1, 1);
    client().ClanChannelKickUser(2, 0);
    client().AffinedClanSettingsAddBannedFromChannel(1, 1);
    EXPECT_TRUE(Sent().empty());

    client().ClanChannelKickUser(1, 0);
    client().AffinedClanSettingsAddBannedFromChannel(1, 0);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].type, 83);
    // Nine bytes follow the length: the slot, the user index in two bytes, high byte first, and
    // the name with its closing zero. The ban below carries the same payload and differs only in
    // type.
    EXPECT_EQ(Sent()[0].payload, (Bytes {9, 1, 0, 0, 'G', 'u', 'e', 's', 't', 0}));
    EXPECT_EQ(Sent()[1].type, 70);
    EXPECT_EQ(Sent()[1].payload, (Bytes {9, 1, 0, 0, 'G', 'u', 'e', 's', 't', 0}));
}

TEST_F(ChannelActionsTest, NegativeSlotKickAddressesTheChannelApartAsSlot255) {
    client().SetClanChannel(-1, Channel({{0, "A"}, {-1, "B"}}));
    client().ClanChannelKickUser(-1, 1);
    // Ban and mute have no channel apart.
    client().AffinedClanSettingsAddBannedFromChannel(-1, 1);
    client().AffinedClanSettingsSetMutedFromChannel(-1, 1, true);
    ASSERT_EQ(Sent().size(), 1u);
    // Slot -1 goes out as the byte 255. Index 1 picks the guest B, as A is a member.
    EXPECT_EQ(Sent()[0].payload, (Bytes {5, 255, 0, 1, 'B', 0}));
}

TEST_F(ChannelActionsTest, MuteWorksOnUsersOfAnyRank) {
    auto channel = Channel({});
    // 300 users, so that the last index, 299, needs both bytes. All have rank 5, which a kick
    // would refuse.
    for (int i = 0; i < 300; ++i) channel->m_users.push_back(std::make_shared<ClanChannelUser>(ClanChannelUser {0, 5, 1, {"M", 0}, 0, false}));
    client().SetClanChannel(3, channel);
    client().AffinedClanSettingsSetMutedFromChannel(3, 299, true);
    client().AffinedClanSettingsSetMutedFromChannel(3, 0, false);
    // No channel is set in slot 4, so this sends nothing.
    client().AffinedClanSettingsSetMutedFromChannel(4, 0, false);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].type, 21);
    // Index 299 is 1 * 256 + 43. The 1 after it mutes; the second message has 0 there to unmute.
    EXPECT_EQ(Sent()[0].payload, (Bytes {6, 3, 1, 43, 1, 'M', 0}));
    EXPECT_EQ(Sent()[1].payload, (Bytes {6, 3, 0, 0, 0, 'M', 0}));
}

TEST_F(ChannelActionsTest, ChannelChangesStampTheirCycleAndSortOnTheNextTick) {
    auto channel = std::make_unique<social::FriendChatChannel>(0);
    channel->AddPlayer({"Zoe", 0});
    channel->AddPlayer({"Adam", 0});
    client().SetFriendChatChannel(std::move(channel));
    // Set before the notifications, which stamp the cycle current when they are called.
    client().SetInterfaceLoopCycleForTesting(12);
    client().NotifyFriendChatUpdate();
    client().NotifyClanSettingsUpdate();
    EXPECT_EQ(client().GetFriendChatTransmitCycle(), 12);
    EXPECT_EQ(client().GetClanTransmitCycle(), 12);
    EXPECT_TRUE(client().IsFriendChatChanged());
    // The two checks are called directly in place of a tick; each clears its own changed flag.
    client().GlCheckFriendChatState();
    client().GlCheckClanState();
    EXPECT_FALSE(client().IsFriendChatChanged());
    EXPECT_FALSE(client().IsClanChanged());
    // Adam was added after Zoe, so finding him in slot 0 shows that the list has been sorted.
    EXPECT_EQ(client().GetFriendChatChannel()->GetPlayerBySlot(0)->GetDisplayName().GetDisplayName(), "Adam");
}

}  // namespace
}  // namespace tvk::quellmark
