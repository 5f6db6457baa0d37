// Friend chat and clan channel requests: which ones pass their checks and
// the bytes they send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/messages/social_messages.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "recording_client.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;

using Bytes = std::vector<uint8_t>;
using vd2lib::social::ClanChannel;
using vd2lib::social::ClanChannelUser;

// Builds a clan channel whose users stand in the order given, so a user's place in the list is the
// slot that the kick, ban and mute calls take. Only rank and name vary; the other fields are the
// same for each user.
std::shared_ptr<ClanChannel> Channel(std::initializer_list<std::pair<int8_t, const char*>> users) {
    auto channel = std::make_shared<ClanChannel>();
    for (const auto& [rank, name] : users)
        channel->m_users.push_back(std::make_shared<ClanChannelUser>(ClanChannelUser {0, rank, 1, {name, 0}, 0, false}));
    return channel;
}

// The fixture supplies client() and Sent(), the packets recorded so far. Packets add up within a
// test until m_sink is cleared, so the indexes used below depend on the order of the calls.
class ChannelActionsTest : public tvk::test::RecordingClientTest {};

// Five requests give three packets: joining with an empty name and kicking with no channel set
// send nothing. Leaving shares the join message and is told apart by an empty name, the single
// byte 0.
TEST_F(ChannelActionsTest, JoinLeaveAndKickInTheFriendChat) {
    client().GetSocialLists().FriendsChatLeaveChat();
    client().GetSocialLists().FriendsChatJoinChat("");
    client().GetSocialLists().FriendsChatJoinChat("Owner");
    client().GetSocialLists().FriendsChatKickUser("Pest");
    // The same kick is repeated now that a channel is set; only the presence of the channel
    // differs from the refused one.
    client().GetSocialLists().SetFriendChatChannel(std::make_unique<social::FriendChatChannel>(0));
    client().GetSocialLists().FriendsChatKickUser("Pest");
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].type, ClientProt::FRIENDCHAT_JOIN_LEAVE);
    EXPECT_EQ(Sent()[0].payload, Bytes {0});
    EXPECT_EQ(Sent()[1].type, ClientProt::FRIENDCHAT_JOIN_LEAVE);
    // The first byte counts what follows it, the terminating zero included: five letters and the
    // zero make 6.
    EXPECT_EQ(Sent()[1].payload, (Bytes {6, 'O', 'w', 'n', 'e', 'r', 0}));
    EXPECT_EQ(Sent()[2].type, ClientProt::FRIENDCHAT_KICK);
    EXPECT_EQ(Sent()[2].payload, (Bytes {5, 'P', 'e', 's', 't', 0}));
}

TEST_F(ChannelActionsTest, KickAndBanOnlyGuestsInsideTheList) {
    // Guest has rank -1 in slot 0 and Member rank 0 in slot 1. The calls below each break one
    // condition: a user slot past the end, a negative one, a user who is no guest, a clan slot
    // without a channel, and a ban on a member.
    client().GetSocialLists().SetClanChannel(1, Channel({{-1, "Guest"}, {0, "Member"}}));
    client().GetSocialLists().ClanChannelKickUser(1, 2);
    client().GetSocialLists().ClanChannelKickUser(1, -1);
    client().GetSocialLists().ClanChannelKickUser(1, 1);
    client().GetSocialLists().ClanChannelKickUser(2, 0);
    client().GetSocialLists().AffinedClanSettingsAddBannedFromChannel(1, 1);
    EXPECT_TRUE(Sent().empty());

    client().GetSocialLists().ClanChannelKickUser(1, 0);
    client().GetSocialLists().AffinedClanSettingsAddBannedFromChannel(1, 0);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].type, ClientProt::CLANCHANNEL_KICK);
    // After the length come the clan slot in one byte, the user slot in two and the name with its
    // zero: 1 + 2 + 6 = 9. The ban carries the same bytes and differs only in its type.
    EXPECT_EQ(Sent()[0].payload, (Bytes {9, 1, 0, 0, 'G', 'u', 'e', 's', 't', 0}));
    EXPECT_EQ(Sent()[1].type, ClientProt::CLANCHANNEL_BAN);
    EXPECT_EQ(Sent()[1].payload, (Bytes {9, 1, 0, 0, 'G', 'u', 'e', 's', 't', 0}));
}

// The guest B is in user slot 1, so the rank and range checks pass and only the clan slot -1
// decides the outcome.
TEST_F(ChannelActionsTest, NegativeSlotKickAddressesTheChannelApartAsSlot255) {
    client().GetSocialLists().SetClanChannel(-1, Channel({{0, "A"}, {-1, "B"}}));
    client().GetSocialLists().ClanChannelKickUser(-1, 1);
    // Ban and mute have no channel apart.
    client().GetSocialLists().AffinedClanSettingsAddBannedFromChannel(-1, 1);
    client().GetSocialLists().AffinedClanSettingsSetMutedFromChannel(-1, 1, true);
    ASSERT_EQ(Sent().size(), 1u);
    // The clan slot -1 goes out as one unsigned byte, 255, followed by user slot 1 in two bytes.
    EXPECT_EQ(Sent()[0].payload, (Bytes {5, 255, 0, 1, 'B', 0}));
}

TEST_F(ChannelActionsTest, MuteWorksOnUsersOfAnyRank) {
    auto channel = Channel({});
    // With 300 users the last slot no longer fits in one byte, and rank 5 is one that a kick would
    // refuse.
    for (int i = 0; i < 300; ++i) channel->m_users.push_back(std::make_shared<ClanChannelUser>(ClanChannelUser {0, 5, 1, {"M", 0}, 0, false}));
    client().GetSocialLists().SetClanChannel(3, channel);
    client().GetSocialLists().AffinedClanSettingsSetMutedFromChannel(3, 299, true);
    client().GetSocialLists().AffinedClanSettingsSetMutedFromChannel(3, 0, false);
    // Clan slot 4 holds no channel, so this call must add nothing to the two packets before it.
    client().GetSocialLists().AffinedClanSettingsSetMutedFromChannel(4, 0, false);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].type, ClientProt::CLANCHANNEL_MUTE);
    // User slot 299 is sent high byte first: 1 * 256 + 43. The byte after it is the mute flag, 1
    // here and 0 in the packet that lifts the mute.
    EXPECT_EQ(Sent()[0].payload, (Bytes {6, 3, 1, 43, 1, 'M', 0}));
    EXPECT_EQ(Sent()[1].payload, (Bytes {6, 3, 0, 0, 0, 'M', 0}));
}

TEST_F(ChannelActionsTest, ChannelChangesStampTheirCycleAndSortOnTheNextTick) {
    auto channel = std::make_unique<social::FriendChatChannel>(0);
    // Added in reverse alphabetical order, so that finding Adam in slot 0 at the end shows that a
    // sort took place.
    channel->AddPlayer({"Zoe", 0});
    channel->AddPlayer({"Adam", 0});
    client().GetSocialLists().SetFriendChatChannel(std::move(channel));
    // The notifications stamp the current interface loop cycle; a fixed 12 makes the stamp
    // recognisable.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(12);
    client().NotifyFriendChatUpdate();
    client().NotifyClanSettingsUpdate();
    EXPECT_EQ(client().GetSocialLists().GetFriendChatTransmitCycle(), 12);
    EXPECT_EQ(client().GetSocialLists().GetClanTransmitCycle(), 12);
    EXPECT_TRUE(client().GetSocialLists().IsFriendChatChanged());
    // The checks do the delayed work: the friend chat is sorted here, not when the change is
    // notified, and both changed flags are cleared.
    client().GetSocialLists().GlCheckFriendChatState();
    client().GetSocialLists().GlCheckClanState();
    EXPECT_FALSE(client().GetSocialLists().IsFriendChatChanged());
    EXPECT_FALSE(client().GetSocialLists().IsClanChanged());
    EXPECT_EQ(client().GetSocialLists().GetFriendChatChannel()->GetPlayerBySlot(0)->GetDisplayName().GetDisplayName(), "Adam");
}

// A clan channel message: the slot, then a record or delta of clan 77.
core::SuperPacket ClanMessage(int8_t slot, const Bytes& body) {
    // A slot of -1 becomes the byte 255 here, the same form in which a kick sends it.
    Bytes bytes {static_cast<uint8_t>(slot)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return core::SuperPacket(bytes.data(), bytes.size());
}

// Eight bytes with the highest first, so 77 becomes seven zeros and then 77.
Bytes Long(int64_t v) {
    Bytes bytes;
    for (int i = 7; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Clan 77 at update `update`, one guest "Ann".
Bytes ChannelRecord(int64_t update) {
    // Both names end in a zero byte. The order of the bytes must match what the decoder reads,
    // because the tests rely on this record being accepted whole and refused when shortened.
    return Cat({{0x02}, Long(77), Long(update), {'C', 0, 1, 3, 1, 0, 1, 'A', 'n', 'n', 0, 0xFF, 0, 1}});
}

// Delta of clan 77 against `update`: renames the channel to "D".
Bytes RenameDelta(int64_t update) { return Cat({Long(77), Long(update), {4, 'D', 0, 1, 0, 0, 0}}); }

// The first byte of the message picks the slot, and the rest decides what happens to it: a whole
// record fills it, a broken one leaves it alone and no record at all empties it.
TEST_F(ChannelActionsTest, FullClanChannelFillsItsSlotAndTheSlotAloneDropsIt) {
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(9);
    core::SuperPacket full = ClanMessage(2, ChannelRecord(5));
    ASSERT_TRUE(messages::OnClanChannelFull(client(), full));
    EXPECT_EQ(client().GetSocialLists().GetClanChannelTransmitCycle(), 9);
    ASSERT_NE(client().GetSocialLists().GetClanChannel(2), nullptr);
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(2)->m_name, "C");
    // Slot -1 fills the channel apart, which is held beside the numbered slots, so slot 2 must
    // keep its own channel.
    core::SuperPacket apart = ClanMessage(-1, ChannelRecord(1));
    ASSERT_TRUE(messages::OnClanChannelFull(client(), apart));
    ASSERT_NE(client().GetSocialLists().GetClanChannel(-1), nullptr);
    // The new channel's guest can be kicked by its slot.
    client().GetSocialLists().ClanChannelKickUser(2, 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, ClientProt::CLANCHANNEL_KICK);

    Bytes cut = ChannelRecord(5);
    // Without its last three bytes the record ends right after the guest's name, in the middle of
    // the user entry.
    cut.resize(cut.size() - 3);
    core::SuperPacket broken = ClanMessage(2, cut);
    EXPECT_FALSE(messages::OnClanChannelFull(client(), broken));
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(2)->m_updateNum, 5) << "a record that does not decode changes nothing";
    // With an empty body the message is the slot byte alone. That is a valid message, so the
    // handler returns true although the channel is gone.
    core::SuperPacket reset = ClanMessage(2, {});
    ASSERT_TRUE(messages::OnClanChannelFull(client(), reset));
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(2), nullptr);
    EXPECT_NE(client().GetSocialLists().GetClanChannel(-1), nullptr);
}

TEST_F(ChannelActionsTest, ClanDeltaAppliesInOrderAndAGapAsksForTheWholeChannel) {
    struct Case {
        int64_t deltaUpdate;
        const char* name;     // the channel's name afterwards
        bool fullRequested;
    };
    // The channel held is at update 5. A delta against 5 fits and renames it, one against 4 is out
    // of date and ignored, and one against 6 shows that updates were missed, so the whole channel
    // is requested and the name stays.
    const Case cases[] = {{5, "D", false}, {4, "C", false}, {6, "C", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deltaUpdate);
        m_sink.Clear();
        core::SuperPacket full = ClanMessage(1, ChannelRecord(5));
        // Loading the record again takes the channel back to the name C and update 5, so no case
        // sees the result of the one before.
        ASSERT_TRUE(messages::OnClanChannelFull(client(), full));
        core::SuperPacket delta = ClanMessage(1, RenameDelta(c.deltaUpdate));
        ASSERT_TRUE(messages::OnClanChannelDelta(client(), delta));
        EXPECT_EQ(client().GetSocialLists().GetClanChannel(1)->m_name, c.name);
        ASSERT_EQ(Sent().size(), c.fullRequested ? 1u : 0u);
        if (c.fullRequested) {
            EXPECT_EQ(Sent()[0].type, ClientProt::CLANCHANNEL_FULL_REQUEST);
            EXPECT_EQ(Sent()[0].payload, (Bytes {1}));
        }
    }
    // The last case was the gap, so the channel is still at the update of its record.
    EXPECT_EQ(client().GetSocialLists().GetClanChannel(1)->m_updateNum, 5);

    // No channel: slot 7 goes to the channel apart, which is not there, so
    // the whole channel is asked for once; old servers are not asked.
    m_sink.Clear();
    core::SuperPacket orphan = ClanMessage(7, RenameDelta(5));
    ASSERT_TRUE(messages::OnClanChannelDelta(client(), orphan));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].payload, (Bytes {7}));
    client().GetConfigDocument().SetServerMajorVersion(215);
    core::SuperPacket old = ClanMessage(7, RenameDelta(5));
    ASSERT_TRUE(messages::OnClanChannelDelta(client(), old));
    // The sink was not cleared after the first orphan, so a count of one means that the second,
    // with the server at version 215, sent no request.
    EXPECT_EQ(Sent().size(), 1u);
}

}  // namespace
}  // namespace tvk::quellmark
