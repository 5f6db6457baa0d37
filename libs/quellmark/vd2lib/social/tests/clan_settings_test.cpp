// The clan settings full record and its member and banned lists.
#include "quellmark/vd2lib/social/clan_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shared/time_tools.h"
#include "hal/time/system_timer.h"
#include "log_capture.h"

namespace tvk::quellmark::vd2lib::social {
namespace {

// Covers the full clan settings record: reading several versions of it from bytes, writing it
// back, and the rules of its member and banned lists. The builder here lays out a record by hand,
// high byte first, and its writing calls return the builder so that they chain. A test fills it,
// has a ClanSettings decode the packet, and compares the fields or the bytes encoded again. Other
// tests need no bytes and work on a record through its add, delete and set calls.
class Bytes {
public:
    Bytes& B(int v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // B keeps the low eight bits of what it gets, so no masking is needed: S(8001) writes 0x1F,
    // then 0x41.
    Bytes& S(int v) { return B(v >> 8).B(v); }
    Bytes& I(int32_t v) { return S(v >> 16).S(v); }
    Bytes& L(int64_t v) { return I(int32_t(v >> 32)).I(int32_t(v)); }
    Bytes& T(const std::string& t) {
        for (char c : t) B(static_cast<uint8_t>(c));
        return B(0);
    }
    // Version, flags, update number, time stamp, counts, name, the name
    // stamp from version 4, then non-members and the four ranks.
    Bytes& Header(int version, int flags, int32_t timeStamp, int members, int banned) {
        B(version).B(flags).I(3).I(timeStamp).S(members).B(banned).T("Knights");
        if (version >= 4) I(77);
        // Five different values, so that fields read in the wrong order would show.
        return B(1).B(2).B(3).B(4).B(5);
    }
    BucketPacket Packet() const { return BucketPacket(m_bytes.data(), m_bytes.size()); }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> Encoded(const ClanSettings& s) {
    BucketPacket packet(4096);
    s.Encode(packet, true, true);
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
}

TEST(ClanSettings, OldTimeStampsCountFromTheClanEpoch) {
    struct Case {
        int version;
        int32_t stamp;
        int32_t decoded;
    };
    // Before version 4 the stamp counts minutes from the clan epoch, 11745 days after the start of
    // 1970, so 11745 * 1440 = 16912800 is added. A stamp of 0 stays 0 and does not turn into the
    // epoch itself.
    for (const Case& c : {Case{3, 100, 100 + 16912800}, Case{3, 0, 0}, Case{4, 100, 100}}) {
        Bytes b;
        b.Header(c.version, 1, c.stamp, 0, 0).S(0);
        BucketPacket packet = b.Packet();
        const ClanSettings s(packet);
        EXPECT_EQ(s.m_timeStamp, c.decoded) << c.version << " " << c.stamp;
        EXPECT_EQ(s.m_nameStamp, c.version >= 4 ? 77 : 0);
    }
}

TEST(ClanSettings, VersionOneHasNoMemberExtras) {
    Bytes b;
    // A version 1 member is just hash and rank, and no settings count follows the list. 125 is the
    // highest rank given, so slot 1 becomes the owner and reads back as 126.
    b.Header(1, 1, 0, 2, 0).L(11).B(0).L(12).B(125);
    BucketPacket packet = b.Packet();
    ClanSettings s(packet);
    ASSERT_EQ(s.m_memberCount, 2);
    EXPECT_EQ(s.m_clanName, "Knights");
    EXPECT_TRUE(s.m_allowNonMembers);
    EXPECT_EQ(s.m_rankTalk, 2);
    EXPECT_EQ(s.m_coinShare, 5);
    EXPECT_EQ(s.m_memberExtraInfo[0], 0);
    EXPECT_EQ(s.m_memberJoinDays[1], 0);
    EXPECT_FALSE(s.GetMemberMuted(11));
    EXPECT_TRUE(s.m_extraSettings.empty());
    EXPECT_EQ(s.m_currentOwnerSlot, 1);  // the highest rank owns the clan
    EXPECT_EQ(s.GetMemberRank(12), 126);
    EXPECT_EQ(s.GetMemberRank(13), -1);
    EXPECT_EQ(s.m_updateNum, 3);
}

TEST(ClanSettings, VersionSixReEncodesToTheSameBytes) {
    Bytes b;
    // Flags 3 switch on hashes (1) and names (2). A member is then hash, name, rank, extra info,
    // join day and muted. The last line is one setting: the high bit marks it as text, the low
    // bits hold key 5.
    b.Header(6, 3, 1000, 2, 1)
        .L(11).T("Ann").B(126).I(0x0F).S(8000).B(1)
        .L(12).T("Bob").B(0).I(0).S(8001).B(0)
        .L(13).T("Eve")
        .S(1).I(0x80000000 + 5).T("motto");
    BucketPacket packet = b.Packet();
    ClanSettings s(packet);
    ASSERT_TRUE(packet.Ok());
    EXPECT_EQ(s.FindMember(std::string("Bob")), 1);
    EXPECT_EQ(s.FindMember(std::string("bob")), -1);  // names match exactly
    EXPECT_TRUE(s.GetMemberMuted(11));
    EXPECT_EQ(s.GetMemberJoinVoskday(12), 8001);
    EXPECT_EQ(s.GetMemberExtraInfo(11, 0, 3), 0xF);
    EXPECT_EQ(s.GetBannedDisplayName(13), "Eve");
    EXPECT_TRUE(s.IsBanned(13));
    EXPECT_TRUE(s.IsAdmin(11));
    EXPECT_EQ(s.GetExtraSettingAsString(5), std::string("motto"));
    EXPECT_EQ(Encoded(s), b.Get());
    EXPECT_EQ(s.GetEncodeLength(true, true), int32_t(b.Get().size()));
    // Hashes add 4800, eight bytes for each of 500 members and 100 banned. Names add 7800,
    // thirteen bytes each for twelve characters and a zero. A setting takes four bytes of key plus
    // 4 for an int, 8 for a long or 81 for text.
    EXPECT_EQ(ClanSettings::GetMaximumSize(true, true, 0, 0, 0), 15145);
    EXPECT_EQ(ClanSettings::GetMaximumSize(true, false, 1, 1, 1), 7345 + 8 + 12 + 85);
    EXPECT_EQ(ClanSettings::GetMaximumSize(false, true, 0, 0, 0), 10345);

    // Cut inside the banned list, then inside the second member: what was
    // read whole stays.
    BucketPacket cut(b.Get().data(), b.Get().size() - 14);
    // The 14 bytes cut off are the 12 of the settings and the last two of the banned entry.
    ClanSettings partial;
    EXPECT_FALSE(partial.Decode(cut));
    EXPECT_EQ(partial.m_memberCount, 2);
    EXPECT_EQ(partial.m_bannedCount, 0);
    // The header takes 30 bytes and the first member 20, so the end falls in the second member's
    // name. The record is read into again, and its former two members give way to this one.
    BucketPacket cutMember(b.Get().data(), 60);
    EXPECT_FALSE(partial.Decode(cutMember));
    EXPECT_EQ(partial.m_memberCount, 1);
    EXPECT_EQ(partial.m_currentOwnerSlot, 0);
}

TEST(ClanSettings, AMemberCountPastTheRecordKeepsTheWholeMembersAndSizesNoMore) {
    // Each case: version, flags, then three whole members of the least
    // bytes the version allows (empty names), under a count of 65,535.
    struct Case {
        int version;
        int flags;
    };
    for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{2, 3}, Case{5, 2}, Case{6, 1}, Case{6, 3}}) {
        Bytes b;
        b.Header(c.version, c.flags, 0, 65535, 0);
        const size_t header = b.Get().size();
        for (int m = 0; m < 3; ++m) {
            if (c.flags & 1) b.L(20 + m);
            if (c.flags & 2) b.T("");
            b.B(m);
            if (c.version >= 2) b.I(m);
            if (c.version >= 5) b.S(m);
            if (c.version >= 6) b.B(0);
        }
        BucketPacket packet = b.Packet();
        ClanSettings s;
        EXPECT_FALSE(s.Decode(packet)) << c.version << " " << c.flags;
        ASSERT_EQ(s.m_memberCount, 3) << c.version << " " << c.flags;
        EXPECT_EQ(s.m_memberRanks[1], 1);  // the last, of the highest rank, owns the clan
        if (c.flags & 1) {
            EXPECT_EQ(s.m_memberUserHashes[2], 22);
        }
        // A list holds at most one member a byte of the record's rest.
        const size_t most = b.Get().size() - header + 1;
        // In version 1 with flags 0 a member is its rank byte alone: three bytes follow the
        // header, and a list may hold 4 at most. Sizing the lists by the stated count before
        // reading would break this.
        EXPECT_LE(s.m_memberRanks.size(), most);
        EXPECT_LE(s.m_memberMuted.size(), most);
        EXPECT_LE(s.m_memberDisplayNames.size(), most);
    }
}

TEST(ClanSettings, UnsupportedVersionsAreLoggedAndRead) {
    Bytes b;
    b.Header(7, 1, 5, 0, 0).S(0);
    BucketPacket packet = b.Packet();
    // Capturing has to start before the record is built, since its constructor does the decoding.
    tvk::test::LogCapture log;
    const ClanSettings s(packet);
    EXPECT_EQ(log.Count("Unsupported ClanSettings version:  7"), 1u);
    EXPECT_EQ(s.m_nameStamp, 77);
}

TEST(ClanSettings, ListLimits) {
    ClanSettings s;
    s.m_useUserHashes = true;
    for (int i = 1; i <= 500; ++i) ASSERT_TRUE(s.AddMember(i, 0));
    EXPECT_FALSE(s.AddMember(501, 0));
    EXPECT_EQ(s.m_currentOwnerSlot, 0);
    EXPECT_EQ(s.m_memberRanks[0], 126);
    EXPECT_FALSE(s.AddBanned(7));  // a member
    for (int i = 1001; i <= 1100; ++i) ASSERT_TRUE(s.AddBanned(i));
    EXPECT_FALSE(s.AddBanned(1101));
    // Makes room in the full member list, so that the next refusal comes from the ban and not from
    // the limit of 500.
    EXPECT_EQ(s.DeleteMember(1), 0);
    EXPECT_FALSE(s.AddMember(1001, 0));  // banned
    EXPECT_EQ(s.DeleteBanned(1001), 0);
    EXPECT_TRUE(s.AddMember(1001, 0));
    EXPECT_EQ(s.DeleteMember(99999), -1);
}

TEST(ClanSettings, SortedMembers) {
    ClanSettings s;
    s.m_useDisplayNames = true;
    for (const char* name : {"bob", "Alice", "carl"}) s.DoAddMember(0, name, 0);
    // The index holds slots in name order: Alice at 1, bob at 0, carl at 2. Deleting slot 1 moves
    // carl down to 1, so an index kept from before would name a slot that is gone.
    EXPECT_EQ(s.GetMemberSortedIndex(), (std::vector<int32_t>{1, 0, 2}));
    s.DoDeleteMember(1);
    EXPECT_EQ(s.GetMemberSortedIndex(), (std::vector<int32_t>{0, 1}));
}

TEST(ClanSettings, NewClanHasItsOwnerAsOnlyMember) {
    // Reading the clock on both sides gives a range, so the check holds even if the minute turns
    // in between.
    const int64_t before = SystemTimer::GetTimeSecs() / 60;
    const ClanSettings s("Kings", 4242);
    const int64_t after = SystemTimer::GetTimeSecs() / 60;
    EXPECT_EQ(s.m_clanName, "Kings");
    EXPECT_TRUE(s.m_useUserHashes);
    EXPECT_FALSE(s.m_useDisplayNames);
    ASSERT_EQ(s.m_memberCount, 1);
    EXPECT_EQ(s.FindMember(int64_t(4242)), 0);
    EXPECT_EQ(s.GetMemberRank(4242), 126);
    EXPECT_EQ(s.m_currentOwnerSlot, 0);
    EXPECT_EQ(s.GetMemberJoinVoskday(4242), game::TimeTools::VoskDay());
    // Minutes of the wall clock since 1970.
    EXPECT_GE(s.m_timeStamp, before);
    EXPECT_LE(s.m_timeStamp, after);

    ClanSettings held("Kings", 4242);
    held.m_clanHash = 99;
    held.m_updateNum = 12;
    // Builds the sorted index, so that an empty one in the copy shows that Copy leaves it out.
    held.GetMemberSortedIndex();
    const std::shared_ptr<ClanSettings> copy = held.Copy();
    EXPECT_EQ(copy->m_clanHash, 0);
    EXPECT_EQ(copy->m_updateNum, 12);
    EXPECT_EQ(copy->GetMemberRank(4242), 126);
    EXPECT_TRUE(copy->m_sortedMemberIndex.empty());
}

TEST(ClanSettings, ValidatedClanNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Runs of separators shrink to one space and vanish at the ends, "!" is dropped, and the
    // result is cut to 20 characters. A name may come out empty, which callers have to expect.
    const Case cases[] = {
        {"  my--clan  name ", "my clan name"},
        {"!!!", ""},
        {"", ""},
        {"\tKings\t", "Kings"},
        {"-Lead", "Lead"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
        {"a b", "a b"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClanSettings::ValidateClanName(c.in), c.out) << c.in;
}

TEST(ClanSettings, SettersTellWhetherTheyChangedSomething) {
    ClanSettings s("Kings", 4242);
    s.AddMember(77, 0);
    EXPECT_TRUE(s.SetAllowNonMembers(true));
    EXPECT_FALSE(s.SetAllowNonMembers(true));
    EXPECT_TRUE(s.SetRankTalk(3));
    EXPECT_FALSE(s.SetRankTalk(3));
    EXPECT_TRUE(s.SetRankKick(4));
    EXPECT_TRUE(s.SetRankLootShare(5));
    EXPECT_TRUE(s.SetCoinShare(6));
    EXPECT_FALSE(s.SetCoinShare(6));
    EXPECT_EQ(s.m_rankKick, 4);
    EXPECT_EQ(s.m_rankLootShare, 5);

    // Success is the member's slot, 1 here because the owner has 0. -1 covers both no change and
    // an unknown hash, so the result does not tell the two apart.
    EXPECT_EQ(s.SetMemberMuted(77, true), 1);
    EXPECT_EQ(s.SetMemberMuted(77, true), -1);
    EXPECT_TRUE(s.GetMemberMuted(77));
    EXPECT_EQ(s.SetMemberMuted(78, true), -1);
    EXPECT_EQ(s.SetMemberExtraInfo(77, 5, 4, 7), 1);
    EXPECT_EQ(s.GetMemberExtraInfo(77, 4, 7), 5);
    EXPECT_EQ(s.SetMemberExtraInfo(77, 5, 4, 7), -1);
    EXPECT_EQ(s.SetMemberExtraInfo(78, 5, 4, 7), -1);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::social
