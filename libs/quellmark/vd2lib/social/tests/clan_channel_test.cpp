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
    // Flag 0x01 announces user hashes, 0x02 names and 0x04 a version byte, so pass a version
    // exactly when 0x04 is set.
    WireBytes bytes;
    bytes.Byte(flags);
    if (version >= 0) bytes.Byte(version);
    bytes.Long(77).Long(5).Text("Clan").Byte(1).Byte(3).Byte(1);
    return bytes;
}

ClanChannel Decoded(const WireBytes& bytes) {
    ClanChannel channel;
    BucketPacket packet = bytes.Packet();
    // EXPECT, not ASSERT, because a function that returns a value cannot use ASSERT; a failed
    // decode still hands back the channel.
    EXPECT_TRUE(channel.Decode(packet));
    return channel;
}

TEST(ClanChannel, VersionThreeRecordCarriesEachUsersFlag) {
    WireBytes bytes = Header(0x07, 3);
    // After the two-byte count each user is hash, name, rank, world and flag. The flag byte
    // belongs to version 3 only.
    bytes.Short(2).Long(1001).Text("Alice").Byte(-1).Short(12).Byte(1).Long(1002).Text("Bob").Byte(4).Short(300).Byte(0);
    const ClanChannel channel = Decoded(bytes);
    EXPECT_EQ(channel.m_clanHash, 77);
    EXPECT_EQ(channel.m_updateNum, 5);
    EXPECT_EQ(channel.m_name, "Clan");
    EXPECT_TRUE(channel.m_allowNonMembers);
    EXPECT_EQ(channel.m_rankKick, 3);
    EXPECT_EQ(channel.m_rankTalk, 1);
    EXPECT_TRUE(channel.m_useUserHashes);
    // ASSERT stops the test here on a wrong count, before GetUser is dereferenced for a missing
    // slot.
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
    // No flag bit is set, so there is no hash, yet the name is still present and must be read.
    bytes.Short(1).Text("Carl").Byte(0).Short(65535);
    const ClanChannel channel = Decoded(bytes);
    EXPECT_FALSE(channel.m_useUserHashes);
    ASSERT_EQ(channel.GetUserListSize(), 1);
    EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Carl");
    // World is unsigned: the same two bytes read as signed would give -1.
    EXPECT_EQ(channel.GetUser(0)->m_world, 65535);
    EXPECT_FALSE(channel.GetUser(0)->m_userFlag);
    // A count of 0 is a valid record, not a failed one.
    EXPECT_EQ(Decoded(Header(0x02).Short(0)).GetUserListSize(), 0);
}

TEST(ClanChannel, CutShortRecordLeavesTheChannelAsItWas) {
    ClanChannel channel = Decoded(Header(0x02).Short(1).Text("Dee").Byte(0).Short(1));
    WireBytes cut = Header(0x02);
    // The count promises two users, but Fay's rank and world are missing. Eve is complete and must
    // still not show up in the channel.
    cut.Short(2).Text("Eve").Byte(0).Short(1).Text("Fay");
    BucketPacket packet = cut.Packet();
    tvk::test::LogCapture log;
    EXPECT_FALSE(channel.Decode(packet));
    EXPECT_TRUE(log.Contains("Clan channel record cut short"));
    ASSERT_EQ(channel.GetUserListSize(), 1);
    EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Dee");
}

TEST(ClanChannel, LookUpsByNameHashAndSortedName) {
    // Slots 0, 1 and 2 hold b, A and alice with hashes 1, 2 and 3; the expectations below count on
    // this layout.
    ClanChannel channel = Decoded(Header(0x03).Short(3).Long(1).Text("b").Byte(0).Short(1).Long(2).Text("A").Byte(0).Short(1).Long(3).Text("alice").Byte(-1).Short(1));
    // Found in slot 2 although the case differs, so the name look-up ignores case.
    EXPECT_EQ(channel.FindUserPos(std::string("ALICE")), 2);
    EXPECT_EQ(channel.FindUserPos(int64_t(2)), 1);
    EXPECT_EQ(channel.FindUserPos(int64_t(99)), -1);
    EXPECT_EQ(channel.FindUser(int64_t(99)), nullptr);
    // The values are slots in name order: A is in slot 1, alice in 2 and b in 0.
    EXPECT_EQ(channel.GetUserSortedIndex(), (std::vector<int32_t> {1, 2, 0}));
    EXPECT_FALSE(channel.AddUser(std::make_shared<ClanChannelUser>(ClanChannelUser {3, 0, 1, {"x", 0}, 0, false})));
    // The 1 is b's hash, not a slot: b leaves, A moves to slot 0 and alice to slot 1. The sorted
    // index was already asked for above, so this also proves that a deletion refreshes it.
    EXPECT_TRUE(channel.DeleteUser(1));
    EXPECT_EQ(channel.GetUserSortedIndex(), (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(channel.GetDescription(), "Clan Name: Clan\nRank Kick: 3 Talk: 1\nUsers:\nA\nalice");
}

TEST(ClanChannel, TheHundredthGuestReachesTheLimit) {
    ClanChannel channel;
    // DoAddUser takes these identical default users without the refusal AddUser showed above,
    // which makes it fit for filling a channel.
    for (int i = 0; i < 99; ++i) channel.DoAddUser(std::make_shared<ClanChannelUser>());
    EXPECT_FALSE(channel.IsGuestLimitReached());
    channel.DoAddUser(std::make_shared<ClanChannelUser>());
    EXPECT_TRUE(channel.IsGuestLimitReached());
}

// A delta against clan 77 at update number `update`.
WireBytes Delta(int64_t update) {
    // These two numbers are what ApplyToClanChannel compares with the channel; Header uses 77 and
    // 5, so Delta(5) fits it.
    WireBytes bytes;
    bytes.Long(77).Long(update);
    return bytes;
}

TEST(ClanChannelDelta, AppliesOnlyToTheStateItWasMadeAgainst) {
    ClanChannel channel = Decoded(Header(0x02).Short(1).Text("Dee").Byte(0).Short(1));
    WireBytes bytes = Delta(5);
    // Add Gus without a hash, rename slot 0 (version 2, flag set), add and
    // delete Hal, then new base settings.
    bytes.Byte(1).Byte(0xFF).Text("Gus").Short(9).Byte(-1).Long(42);
    bytes.Byte(5).Byte(1).Short(0).Byte(2).Short(8).Long(7).Text("Dora").Byte(1);
    bytes.Byte(1).Byte(0xFF).Text("Hal").Short(9).Byte(-1).Long(0);
    // Type 3 deletes by slot. Entries apply in order, so slot 2 is Hal: Dee holds 0, Gus 1 and Hal
    // 2.
    bytes.Byte(3).Short(2).Byte(0).Byte(0xFF);
    // Type 4 sends talk before kick, the reverse of the full record, hence talk 2 and kick 6
    // below.
    bytes.Byte(4).Text("New").Byte(1).Byte(2).Byte(6);
    // A zero type ends the delta.
    bytes.Byte(0);
    ClanChannelDelta delta;
    BucketPacket packet = bytes.Packet();
    ASSERT_TRUE(delta.Decode(packet));
    ASSERT_EQ(delta.m_entries.size(), 5u);
    // The cast holds only because the first entry on the wire is of type 1.
    const auto* added = static_cast<const ClanChannelDelta::AddUser*>(delta.m_entries.front());
    EXPECT_EQ(added->m_userHash, -1);

    // The same bytes are decoded a second time so that only the update number differs from the
    // delta applied below.
    ClanChannelDelta stale;
    BucketPacket again = bytes.Packet();
    ASSERT_TRUE(stale.Decode(again));
    stale.m_updateNum = 4;
    tvk::test::LogCapture log;
    EXPECT_FALSE(stale.ApplyToClanChannel(channel));
    EXPECT_TRUE(log.Contains("ClanChannelDelta.applyToClanChannel(): Credentials do not match!  cc.clanHash:77 "
                             "cc.updateNum:5 clanHash:77 updateNum:4"));
    // The refused delta must leave the channel alone, or the good one would no longer fit update
    // 5.
    EXPECT_EQ(channel.GetUserListSize(), 1);

    EXPECT_TRUE(delta.ApplyToClanChannel(channel));
    // Applying moves the number from 5 to 6, so this delta could not be applied twice.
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
    // The first 0 is the empty name and the second the end marker: no guest or rank bytes follow
    // an empty name.
    bytes.Byte(4).Byte(0).Byte(0);
    ClanChannelDelta delta;
    BucketPacket packet = bytes.Packet();
    ASSERT_TRUE(delta.Decode(packet));
    ASSERT_TRUE(delta.ApplyToClanChannel(channel));
    EXPECT_EQ(channel.m_name, "");
    // Guests, kick and talk keep the values from Header.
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
    // The hash and name are there, but world, rank and detail value are not.
    cut.Byte(1).Long(5).Text("Hal");
    WireBytes noEnd = Delta(5);
    // This entry is complete; only the closing 0 is absent.
    noEnd.Byte(3).Short(0).Byte(0).Byte(0xFF);
    // A delta without its end marker is cut short too.
    for (const Case& c : {Case {"unknown", unknown}, Case {"cut", cut}, Case {"no end", noEnd}}) {
        SCOPED_TRACE(c.what);
        ClanChannelDelta delta;
        BucketPacket packet = c.bytes.Packet();
        EXPECT_FALSE(delta.Decode(packet));
        // Nothing decoded before the failure may stay behind, which matters most for the complete
        // entry in the last case.
        EXPECT_TRUE(delta.m_entries.empty());
    }
}

// One entry that names a slot the channel does not have refuses the whole
// delta, including the entries before it, and keeps the update number.
TEST(ClanChannelDelta, AnEntryForASlotTheChannelDoesNotHaveRefusesTheWholeDelta) {
    struct Case {
        const char* what;
        int type;
    };
    for (const Case& c : {Case {"details", 2}, Case {"details v2", 5}, Case {"delete", 3}}) {
        SCOPED_TRACE(c.what);
        ClanChannel channel = Decoded(Header(0x02).Short(1).Text("Dee").Byte(0).Short(1));
        // Built from the channel, the delta takes over its hash and update number, so only the bad
        // slot can cause the refusal.
        ClanChannelDelta delta(channel);
        delta.AddUserToEntryList(1002, "Eve", 301, 0, 0);
        delta.UpdateBaseSettingsInEntryList("Renamed", true, 1, 2);
        // Even with Eve added the slots would end at 1, so slot 2 is the first that does not
        // exist.
        if (c.type == 2 || c.type == 5) delta.UpdateUserDetailsInEntryList(2, 1, 1, 0, "Ghost", true);
        if (c.type == 3) delta.DeleteUserInEntryList(2, 0, -1);
        tvk::test::LogCapture log;
        EXPECT_FALSE(delta.ApplyToClanChannel(channel));
        EXPECT_TRUE(log.Contains("Clan channel delta refused: entry 2"));
        // The number stays at 5, so a correct delta made against 5 would still fit.
        EXPECT_EQ(channel.m_updateNum, 5);
        EXPECT_EQ(channel.m_name, "Clan");
        ASSERT_EQ(channel.GetUserListSize(), 1);
        EXPECT_EQ(channel.GetUser(0)->m_displayName.GetDisplayName(), "Dee");
    }
}

std::vector<uint8_t> Bytes(const BucketPacket& packet) {
    // Only the bytes written so far are copied; the rest of the buffer is left out.
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
}

TEST(ClanChannel, VersionThreeRecordReEncodesToTheSameBytes) {
    WireBytes bytes = Header(0x07, 3);
    bytes.Short(2).Long(1001).Text("Alice").Byte(-1).Short(12).Byte(1).Long(1002).Text("Bob").Byte(4).Short(300).Byte(0);
    const ClanChannel channel = Decoded(bytes);
    BucketPacket out(1024);
    channel.Encode(out, 3, true, true);
    EXPECT_EQ(Bytes(out), bytes.Get());
    // The predicted length must match the bytes written exactly.
    EXPECT_EQ(channel.GetEncodeLength(true, true), int32_t(bytes.Get().size()));
    // Hashes only: the names' bytes go, 8 per user stay.
    BucketPacket hashes(1024);
    channel.Encode(hashes, 3, true, false);
    EXPECT_EQ(channel.GetEncodeLength(true, false), int32_t(hashes.GetPos()));
}

TEST(ClanChannel, VersionTwoHasNoVersionByteNorUserFlags) {
    WireBytes bytes = Header(0x07, 3);
    // Bob's flag is set here so that losing it in version 2 can be seen below.
    bytes.Short(2).Long(1001).Text("Alice").Byte(-1).Short(12).Byte(1).Long(1002).Text("Bob").Byte(4).Short(300).Byte(1);
    const ClanChannel channel = Decoded(bytes);
    BucketPacket out(1024);
    channel.EncodeV2(out, true, true);
    // 0x03 keeps hashes and names but lacks 0x04, in line with the missing version byte.
    WireBytes expected = Header(0x03);
    expected.Short(2).Long(1001).Text("Alice").Byte(-1).Short(12).Long(1002).Text("Bob").Byte(4).Short(300);
    EXPECT_EQ(Bytes(out), expected.Get());
    const ClanChannel back = Decoded(expected);
    ASSERT_EQ(back.GetUserListSize(), 2);
    EXPECT_FALSE(back.GetUser(0)->m_userFlag);
    // Bob's flag went in as 1 and comes back false, since version 2 has nowhere to carry it.
    EXPECT_FALSE(back.GetUser(1)->m_userFlag);
    EXPECT_EQ(back.GetUser(1)->m_userHash, 1002);
}

TEST(ClanChannel, VersionOneCountsUsersInOneByteAndUnkeptFieldsAreLogged) {
    // This channel keeps names but no hashes, while the encode below asks for both.
    ClanChannel channel(77, false, true);
    channel.m_name = "Clan";
    auto user = std::make_shared<ClanChannelUser>();
    user->m_displayName = DisplayName("Ann", 0);
    channel.DoAddUser(user);
    tvk::test::LogCapture log;
    BucketPacket out(1024);
    channel.Encode(out, 1, true, true);
    EXPECT_TRUE(log.Contains("Asked to store UserHashes when not present"));
    WireBytes expected;
    // The hash is written as 0 despite the logged complaint, which keeps the layout intact. The
    // user count after the three settings bytes is a single byte in version 1.
    expected.Byte(0x03).Long(77).Long(0).Text("Clan").Byte(0).Byte(0).Byte(0).Byte(1).Long(0).Text("Ann").Byte(-1).Short(0);
    EXPECT_EQ(Bytes(out), expected.Get());
    BucketPacket none(64);
    // With neither hashes nor names a user could not be identified, so the call is expected to log
    // the error.
    channel.Encode(none, 3, false, false);
    EXPECT_TRUE(log.Contains("Must encode with at least one of UserHashes or DisplayNames!"));
}

TEST(ClanChannelDelta, BuiltEntriesEncodeAndDecodeBack) {
    ClanChannel channel(77, true, true);
    channel.m_updateNum = 9;
    ClanChannelDelta delta(channel);
    // A hash of -1 means none and goes out as the single byte 0xFF.
    delta.AddUserToEntryList(-1, "Gus", 301, 3, 42);
    delta.DeleteUserInEntryList(0, 7, 1001);
    delta.UpdateUserDetailsInEntryList(1, 4, 302, 5, "Dora", true);
    // With an empty name the true, 1 and 2 are not sent: the expected bytes hold just the type and
    // an empty name.
    delta.UpdateBaseSettingsInEntryList("", true, 1, 2);
    BucketPacket out(1024);
    // Hashes are off here, so the delete writes 0xFF instead of its 1001.
    delta.Encode(out, false, true);
    WireBytes expected = Delta(9);
    expected.Byte(1).Byte(0xFF).Text("Gus").Short(301).Byte(3).Long(42);
    expected.Byte(3).Short(0).Byte(7).Byte(0xFF);
    expected.Byte(5).Byte(1).Short(1).Byte(4).Short(302).Long(5).Text("Dora").Byte(1);
    expected.Byte(4).Byte(0);
    expected.Byte(0);
    EXPECT_EQ(Bytes(out), expected.Get());

    ClanChannelDelta back;
    // Limited to the bytes written, so decoding has to stop at the delta's own end marker.
    BucketPacket in(out.GetDataPtr(), out.GetPos());
    ASSERT_TRUE(back.Decode(in));
    ASSERT_EQ(back.m_entries.size(), 4u);
    const auto* added = static_cast<const ClanChannelDelta::AddUser*>(back.m_entries.front());
    EXPECT_EQ(added->m_userHash, -1);
    EXPECT_EQ(added->m_name, "Gus");

    // With hashes the delete carries its 8-byte hash.
    BucketPacket hashed(1024);
    delta.Encode(hashed, true, true);
    // Eight hash bytes replace one marker byte, a gain of 7. Gus has no hash and keeps his marker;
    // otherwise the gain would be 14.
    EXPECT_EQ(hashed.GetPos(), out.GetPos() + 7);
}

TEST(ClanChannel, VerboseTracesUserEntriesUnlessFluttered) {
    WireBytes bytes = Header(0x07, 3);
    bytes.Short(1).Long(1001).Text("Alice").Byte(0).Short(12).Byte(0);
    tvk::test::LogCapture log;
    // Both switches are static and shared by every channel, so they act on the one made inside
    // Decoded.
    ClanChannel::m_verbose = true;
    Decoded(bytes);
    EXPECT_TRUE(log.Contains("memberhash: 1001 membername: Alice"));
    ClanChannel::m_fluttered = true;
    // Drops the line from the first decode, which would otherwise make the next check fail.
    log.Clear();
    Decoded(bytes);
    EXPECT_FALSE(log.Contains("memberhash"));
    // Put back by hand, as static values would carry over into tests run later in the same
    // process.
    ClanChannel::m_verbose = false;
    ClanChannel::m_fluttered = false;
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::social
