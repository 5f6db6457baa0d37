// The friend chat channel's full and single-member updates.
#include "quellmark/vd2lib/social/friend_chat_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmark/torvik3/core/utils/userhash_tools.h"
#include "wire_bytes.h"

namespace tvk::quellmark::social {
namespace {

// Passing itself as the template argument makes the inherited steps return Bytes&, so Member can
// be called after Text or Byte and the other way round.
class Bytes : public test::WireBytesT<Bytes> {
public:
    // One member on the wire is a zero-terminated name, two bytes of world, one byte of rank and a
    // closing text. The removal records below are built by hand because they stop after the rank.
    Bytes& Member(const std::string& name, int world, int rank) { return Text(name).Short(world).Byte(rank).Text("W"); }
};

int64_t Hash(const char* name) { return core::stringtools::general::UserhashTools::ToUserhash(name); }

TEST(FriendChatChannel, FullUpdateReplacesTheMembersAndKnowsTheOwnRank) {
    FriendChatChannel channel(0, [] { return std::string("Me"); });
    // After the owner and the eight-byte channel name come the kick rank and a one-byte count. The
    // kick rank is read as signed, so 0xFF gives -1. The count of 3 includes "ann", which matches
    // "Ann" when case is ignored.
    BucketPacket packet =
        Bytes().Text("Owner").Long(Hash("chan")).Byte(0xFF).Byte(3).Member("Ann", 301, 2).Member("me", 302, 5).Member("ann", 1, 1).Packet();
    ASSERT_TRUE(channel.ProcessFullUpdate(packet, 1));
    EXPECT_EQ(channel.GetOwnerName(), "Owner");
    EXPECT_EQ(channel.GetChannelName(), "chan");
    EXPECT_EQ(channel.GetKickRank(), -1);
    // A repeated name makes no second record.
    ASSERT_EQ(channel.GetNumEntries(), 2);
    EXPECT_EQ(channel.GetPlayerBySlot(0)->m_world, 301);
    EXPECT_EQ(channel.GetPlayerBySlot(0)->m_orderNumber, 1);
    EXPECT_EQ(channel.GetPlayerBySlot(1)->m_rank, 5);
    // The callback's "Me" matches the member "me", whose rank of 5 becomes the own rank.
    EXPECT_EQ(channel.m_localPlayerRank, 5);
    EXPECT_EQ(packet.GetPos(), packet.GetSize());
}

TEST(FriendChatChannel, UpdateWithoutAListKeepsTheMembers) {
    FriendChatChannel channel(0);
    // The high bit of 0x8002 selects the two-byte smart form, leaving 2, and 2 - 1 = 1 member. B
    // is therefore in the bytes but is not read.
    BucketPacket first = Bytes().Text("O").Long(Hash("c")).Byte(0).Short(0x8000 + 2).Member("A", 1, 0).Member("B", 1, 0).Packet();
    // Version 2 counts with a smart value minus one.
    ASSERT_TRUE(channel.ProcessFullUpdate(first, 2));
    EXPECT_EQ(channel.GetNumEntries(), 1);
    // The single count byte 0 gives 0 - 1 = -1, which means that no list follows, as distinct from
    // a list of zero members.
    BucketPacket none = Bytes().Text("O").Long(Hash("c")).Byte(0).Byte(0).Packet();
    ASSERT_TRUE(channel.ProcessFullUpdate(none, 2));
    EXPECT_EQ(channel.GetNumEntries(), 1);
}

TEST(FriendChatChannel, UnknownVersionAndCutShortUpdatesAreRefused) {
    FriendChatChannel channel(0);
    BucketPacket first = Bytes().Text("O").Long(Hash("c")).Byte(0).Byte(1).Member("A", 1, 0).Packet();
    ASSERT_TRUE(channel.ProcessFullUpdate(first, 1));
    // These are the bytes that version 1 accepted, so the refusal can come from the version alone.
    // It also empties the member list filled before.
    BucketPacket again = Bytes().Text("O").Long(Hash("c")).Byte(0).Byte(1).Member("A", 1, 0).Packet();
    EXPECT_FALSE(channel.ProcessFullUpdate(again, 3));
    EXPECT_EQ(channel.GetNumEntries(), 0);
    // The count promises two members but the second ends after its name. The update reports
    // failure, yet the complete member A stays in the list.
    BucketPacket cut = Bytes().Text("O").Long(Hash("c")).Byte(0).Byte(2).Member("A", 1, 0).Text("B").Packet();
    EXPECT_FALSE(channel.ProcessFullUpdate(cut, 1));
    EXPECT_EQ(channel.GetNumEntries(), 1);
}

TEST(FriendChatChannel, SingleUpdatesJoinChangeAndLeaveOnlyFromTheirWorld) {
    FriendChatChannel channel(0);
    BucketPacket join = Bytes().Member("Bo", 7, 1).Packet();
    channel.ProcessSingleUserUpdate(join);
    ASSERT_EQ(channel.GetNumEntries(), 1);
    BucketPacket change = Bytes().Member("bo", 8, 3).Packet();
    channel.ProcessSingleUserUpdate(change);
    EXPECT_EQ(channel.GetPlayerBySlot(0)->m_world, 8);
    EXPECT_EQ(channel.GetPlayerBySlot(0)->m_rank, 3);
    // Rank byte 0x80 is -128 as a signed byte and marks a departure. The member has moved to world
    // 8, so a departure from world 7 is out of date and must not remove the record.
    BucketPacket wrongWorld = Bytes().Text("Bo").Short(7).Byte(0x80).Packet();
    channel.ProcessSingleUserUpdate(wrongWorld);
    EXPECT_EQ(channel.GetNumEntries(), 1);
    BucketPacket leave = Bytes().Text("Bo").Short(8).Byte(0x80).Packet();
    channel.ProcessSingleUserUpdate(leave);
    EXPECT_EQ(channel.GetNumEntries(), 0);
}

}  // namespace
}  // namespace tvk::quellmark::social
