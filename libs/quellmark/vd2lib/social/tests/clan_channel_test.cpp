// Clan channels from their full record and their deltas, and the look-ups
// the client makes in them.
#include "quellmark/vd2lib/social/clan_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"
#include "wire_bytes.h"

namespace tvk::quellmark::vd2lib::social {
namespace {

using test::WireBytes;

// A channel record: hash 77, update 5, "Clan", guests allowed, kick 3, talk 1.
WireBytes Header(int flags, int version = -1) {
    WireBytes bytes;
    bytes.Byte(flags);
    if (version >= 0) bytes.Byte(version);
    bytes.Long(77).Long(5).Text("Clan").Byte(1).Byte(3).Byte(1);
    return bytes;
}

ClanChannel Decoded(const WireBytes& bytes) {
    ClanChannel channel;
    BucketPacket packet = bytes.Packet();
    EXPECT_TRUE(channel.Decode(packet));
    return channel;
}

TEST(ClanChannel, VersionThreeRecordCarriesEachUsersFlag) {
    WireBytes bytes = Header(0x07, 3);
    bytes.Short(2).Long(1001).Text("Alice").Byte(-1).Short(12).Byte(1).Long(1002).Text("Bob").Byte(4).Short(300).Byte(0);
    const ClanChannel channel = Decoded(bytes);
    EXPECT_EQ(channel.m_clanHash, 77);
    EXPECT_EQ(channel.m_updateNum, 5);
    EXPECT_EQ(channel.m_name, "Clan");
    EXPECT_TRUE(channel.m_allowNonMembers);
    EXPECT_EQ(channel.m_rankKick, 3);
    EXPECT_EQ(channel.m_rankTalk, 1);
    EXPECT_TRUE(channel.m_useUserHashes);
    ASSERT_EQ(channel.GetUserListSize(), 2);
    EXPECT_EQ(channel.GetUser(0)->m_userHash, 1001);
    EXPECT_EQ(channel.GetUser(0)->m_rank, -1);
    EXPECT_EQ(channel.GetUser(0)->m_world, 12);
    EXPECT_TRUE(channel.GetUser(0)->m_userFlag);
    EXPECT_EQ(channel.GetUser(1)->m_displayName.GetDisplayName(), "Bob");
    EXPECT_FALSE(channel.GetUser(1)->m_userFlag);
}

TEST(ClanChannel, RecordWithoutVersionIsVersionTwoAndStillReadsNames) {
    WireBytes bytes = Header(0x00);
    bytes.Short(1).Text("Carl").Byte(0).Short(65535);
    const ClanChannel channel = Decoded(bytes);
    EXPECT_FALSE(channel.m_useUserHashes);
    ASSERT_EQ(channel.GetUserListSize(), 1);
    EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Carl");
    EXPECT_EQ(channel.GetUser(0)->m_world, 65535);
    EXPECT_FALSE(channel.GetUser(0)->m_userFlag);
    EXPECT_EQ(Decoded(Header(0x02).Short(0)).GetUserListSize(), 0);
}

TEST(ClanChannel, CutShortRecordLeavesTheChannelAsItWas) {
    ClanChannel channel = Decoded(Header(0x02).Short(1).Text("Dee").Byte(0).Short(1));
    WireBytes cut = Header(0x02);
    cut.Short(2).Text("Eve").Byte(0).Short(1).Text("Fay");
    BucketPacket packet = cut.Packet();
    tvk::test::LogCapture log;
    EXPECT_FALSE(channel.Decode(packet));
    EXPECT_TRUE(log.Contains("Clan channel record cut short"));
    ASSERT_EQ(channel.GetUserListSize(), 1);
    EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Dee");
}

TEST(ClanChannel, LookUpsByNameHashAndSortedName) {
    ClanChannel channel = Decoded(Header(0x03).Short(3).Long(1).Text("b").Byte(0).Short(1).Long(2).Text("A").Byte(0).Short(1).Long(3).Text("alice").Byte(-1).Short(1));
    EXPECT_EQ(channel.FindUserPos(std::string("ALICE")), 2);
    EXPECT_EQ(channel.FindUserPos(int64_t(2)), 1);
    EXPECT_EQ(channel.FindUserPos(int64_t(99)), -1);
    EXPECT_EQ(channel.FindUser(int64_t(99)), nullptr);
    EXPECT_EQ(channel.GetUserSortedIndex(), (std::vector<int32_t> {1, 2, 0}));
    EXPECT_FALSE(channel.AddUser(std::make_shared<ClanChannelUser>(ClanChannelUser {3, 0, 1, {"x", 0}, 0, false})));
    EXPECT_TRUE(channel.DeleteUser(1));
    EXPECT_EQ(channel.GetUserSortedIndex(), (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(channel.GetDescription(), "Clan Name: Clan\nRank Kick: 3 Talk: 1\nUsers:\nA\nalice");
}

TEST(ClanChannel, TheHundredthGuestReachesTheLimit) {
    ClanChannel channel;
    for (int i = 0; i < 99; ++i) channel.DoAddUser(std::make_shared<ClanChannelUser>());
    EXPECT_FALSE(channel.IsGuestLimitReached());
    channel.DoAddUser(std::make_shared<ClanChannelUser>());
    EXPECT_TRUE(channel.IsGuestLimitReached());
}

// A delta against clan 77 at update number `update`.
WireBytes Delta(int64_t update) {
    WireBytes bytes;
    bytes.Long(77).Long(update);
    return bytes;
}

TEST(ClanChannelDelta, AppliesOnlyToTheStateItWasMadeAgainst) {
    ClanChannel channel = Decoded(Header(0x02).Short(1).Text("Dee").Byte(0).Short(1));
    WireBytes bytes = Delta(5);
    // Add Gus without a hash, rename slot 0 (version 2, flag set), delete
    // nobody valid, then new base settings.
    bytes.Byte(1).Byte(0xFF).Text("Gus").Short(9).Byte(-1).Long(42);
    bytes.Byte(5).Byte(1).Short(0).Byte(2).Short(8).Long(7).Text("Dora").Byte(1);
    bytes.Byte(3).Short(9).Byte(0).Byte(0xFF);
    bytes.Byte(4).Text("New").Byte(1).Byte(2).Byte(6);
    bytes.Byte(0);
    ClanChannelDelta delta;
    BucketPacket packet = bytes.Packet();
    ASSERT_TRUE(delta.Decode(packet));
    ASSERT_EQ(delta.m_entries.size(), 4u);
    const auto* added = static_cast<const ClanChannelDelta::AddUser*>(delta.m_entries[0].get());
    EXPECT_EQ(added->m_userHash, -1);

    ClanChannelDelta stale = delta;
    stale.m_updateNum = 4;
    tvk::test::LogCapture log;
    EXPECT_FALSE(stale.ApplyToClanChannel(channel));
    EXPECT_TRUE(log.Contains("ClanChannelDelta.applyToClanChannel(): Credentials do not match!  cc.clanHash:77 "
                             "cc.updateNum:5 clanHash:77 updateNum:4"));
    EXPECT_EQ(channel.GetUserListSize(), 1);

    EXPECT_TRUE(delta.ApplyToClanChannel(channel));
    EXPECT_EQ(channel.m_updateNum, 6);
    ASSERT_EQ(channel.GetUserListSize(), 2);
    EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Dora");
    EXPECT_EQ(channel.GetUser(0)->m_rank, 2);
    EXPECT_EQ(channel.GetUser(0)->m_world, 8);
    EXPECT_TRUE(channel.GetUser(0)->m_userFlag);
    EXPECT_EQ(channel.GetUser(1)->m_displayName.GetDisplayName(), "Gus");
    EXPECT_EQ(channel.GetUser(1)->m_detailValue, 42);
    EXPECT_EQ(channel.m_name, "New");
    EXPECT_TRUE(channel.m_allowNonMembers);
    EXPECT_EQ(channel.m_rankTalk, 2);
    EXPECT_EQ(channel.m_rankKick, 6);
}

TEST(ClanChannelDelta, EmptyBaseSettingsNameEmptiesOnlyTheName) {
    ClanChannel channel = Decoded(Header(0x02).Short(0));
    WireBytes bytes = Delta(5);
    bytes.Byte(4).Byte(0).Byte(0);
    ClanChannelDelta delta;
    BucketPacket packet = bytes.Packet();
    ASSERT_TRUE(delta.Decode(packet));
    ASSERT_TRUE(delta.ApplyToClanChannel(channel));
    EXPECT_EQ(channel.m_name, "");
    EXPECT_TRUE(channel.m_allowNonMembers);
    EXPECT_EQ(channel.m_rankKick, 3);
    EXPECT_EQ(channel.m_rankTalk, 1);
}

TEST(ClanChannelDelta, UnknownEntryOrCutShortDeltaIsDropped) {
    struct Case {
        const char* what;
        WireBytes bytes;
    };
    WireBytes unknown = Delta(5);
    unknown.Byte(9).Byte(0);
    WireBytes cut = Delta(5);
    cut.Byte(1).Long(5).Text("Hal");
    WireBytes noEnd = Delta(5);
    noEnd.Byte(3).Short(0).Byte(0).Byte(0xFF);
    // A delta without its end marker is cut short too.
    for (const Case& c : {Case {"unknown", unknown}, Case {"cut", cut}, Case {"no end", noEnd}}) {
        SCOPED_TRACE(c.what);
        ClanChannelDelta delta;
        BucketPacket packet = c.bytes.Packet();
        EXPECT_FALSE(delta.Decode(packet));
        EXPECT_TRUE(delta.m_entries.empty());
    }
}

TEST(ClanChannelDelta, EntriesForSlotsTheChannelDoesNotHaveChangeNothing) {
    ClanChannel channel = Decoded(Header(0x02).Short(1).Text("Dee").Byte(0).Short(1));
    WireBytes bytes = Delta(5);
    bytes.Byte(2).Short(4).Byte(1).Short(1).Long(0).Text("Ghost").Byte(3).Short(4).Byte(0).Byte(0xFF).Byte(0);
    ClanChannelDelta delta;
    BucketPacket packet = bytes.Packet();
    ASSERT_TRUE(delta.Decode(packet));
    EXPECT_TRUE(delta.ApplyToClanChannel(channel));
    ASSERT_EQ(channel.GetUserListSize(), 1);
    EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Dee");
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::social
