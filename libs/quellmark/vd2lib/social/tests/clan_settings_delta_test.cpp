// Clan settings records and their updates: the entry kinds, their wire
// bodies and what applying them does to a record.
#include "quellmark/vd2lib/social/clan_settings_delta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shared/time_tools.h"
#include "log_capture.h"

namespace tvk::quellmark::vd2lib::social {
namespace {

using Delta = ClanSettingsDelta;

// Checks the delta that takes a clan settings record from one update number to the next: entries
// are queued on a delta, written to a packet, read back and applied to a record. Two helpers carry
// the tests, one giving a delta's exact bytes, the other a small record whose owner slots are
// settled. On the wire a delta is the clan hash, the update number, then the entries, each behind
// its kind number, and a closing zero. Applying compares number and hash, checks that the entries
// fit, and raises the record's number by one when it goes through.
std::vector<uint8_t> Encoded(const Delta& d, bool hashes, bool names) {
    BucketPacket packet(1024);
    d.Encode(packet, hashes, names);
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
}

// A record keeping user hashes with members of the given ranks, hashes 1, 2, ...
ClanSettings WithRanks(const std::vector<int8_t>& ranks) {
    ClanSettings s;
    s.m_useUserHashes = true;
    for (size_t i = 0; i < ranks.size(); ++i) s.DoAddMember(int64_t(i + 1), "", 0);
    // The ranks overwrite what the additions gave, so they are written once the members exist.
    for (size_t i = 0; i < ranks.size(); ++i) s.m_memberRanks[i] = ranks[i];
    // Has to come last: it picks the owner from the finished ranks and may change them. {0, 125,
    // 100} comes out with slot 1 at 126.
    s.SetCurrentAndReplacementOwners();
    return s;
}

TEST(ClanSettingsDelta, EntryKindsAndTheirDefaults) {
    struct Case {
        shared_ptr<Delta::ClanSettingsDeltaEntry> entry;
        int32_t id;
    };
    // These ids are the kind bytes that lead the entries on the wire, so renumbering one would
    // change the format. 0 is taken, since in that place it ends the list.
    const Case cases[] = {
        {tvk::make_shared<Delta::AddMemberOldV1>(), 1},          {tvk::make_shared<Delta::SetMemberRank>(), 2},
        {tvk::make_shared<Delta::AddBanned>(), 3},               {tvk::make_shared<Delta::UpdateClanSettingsBaseSettings>(), 4},
        {tvk::make_shared<Delta::DeleteMember>(), 5},            {tvk::make_shared<Delta::DeleteBanned>(), 6},
        {tvk::make_shared<Delta::SetMemberExtraInfo>(), 7},      {tvk::make_shared<Delta::SetExtraSettingInt>(), 8},
        {tvk::make_shared<Delta::SetExtraSettingLong>(), 9},     {tvk::make_shared<Delta::SetExtraSettingString>(), 10},
        {tvk::make_shared<Delta::SetExtraSettingIntVarbit>(), 11}, {tvk::make_shared<Delta::SetClanName>(), 12},
        {tvk::make_shared<Delta::AddMember>(), 13},              {tvk::make_shared<Delta::SetMemberMuted>(), 14},
        {tvk::make_shared<Delta::SetOwner>(), 15},
    };
    for (const Case& c : cases) EXPECT_EQ(c.entry->GetID(), c.id);
    EXPECT_EQ(Delta::AddMemberOldV1().m_userHash, -1);
    EXPECT_EQ(Delta::AddBanned().m_userHash, -1);
    EXPECT_EQ(Delta::AddMember().m_userHash, -1);
    EXPECT_EQ(Delta::AddMember().m_joinDay, 0);
    // Slots start at -1 so that an entry left unfilled does not point at slot 0, the first member.
    EXPECT_EQ(Delta::SetMemberRank().m_slot, -1);
    EXPECT_EQ(Delta::SetMemberRank().m_rank, 0);
    EXPECT_EQ(Delta::DeleteMember().m_slot, -1);
    EXPECT_EQ(Delta::DeleteBanned().m_slot, -1);
    EXPECT_EQ(Delta::SetMemberExtraInfo().m_slot, -1);
    EXPECT_EQ(Delta::SetMemberExtraInfo().m_endBit, 0u);
    EXPECT_EQ(Delta::SetMemberMuted().m_slot, -1);
    EXPECT_FALSE(Delta::SetMemberMuted().m_muted);
    EXPECT_EQ(Delta::SetOwner().m_slot, -1);
    EXPECT_EQ(Delta::SetExtraSettingIntVarbit().m_value, 0);
    EXPECT_FALSE(Delta::UpdateClanSettingsBaseSettings().m_allowNonMembers);

    const ClanSettings s;
    EXPECT_EQ(s.m_clanHash, 0);
    EXPECT_EQ(s.m_updateNum, 0);
    EXPECT_FALSE(s.m_useUserHashes);
    EXPECT_FALSE(s.m_useDisplayNames);
    EXPECT_EQ(s.m_clanName, "");
    EXPECT_EQ(s.m_memberCount, 0);
    EXPECT_EQ(s.m_bannedCount, 0);
    EXPECT_EQ(s.m_currentOwnerSlot, -1);
    EXPECT_EQ(s.m_replacementOwnerSlot, -1);
    EXPECT_TRUE(s.m_extraSettings.empty());
    EXPECT_TRUE(s.m_sortedMemberIndex.empty());
    EXPECT_EQ(ClanSettings::ExtraSettingsParam().m_text, "");
}

TEST(ClanSettingsDelta, EmptyDeltaOnlyCountsTheRecordUp) {
    ClanSettings s;
    s.m_updateNum = 7;
    const Delta delta(s);
    // Eight bytes of clan hash, four of update number with the high byte first, then the zero that
    // ends the empty entry list.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0};
    const std::vector<uint8_t> bytes = Encoded(delta, false, false);
    EXPECT_EQ(bytes, expected);
    BucketPacket packet(bytes.data(), bytes.size());
    const Delta back(packet);
    EXPECT_EQ(back.m_updateNum, 7);
    back.ApplyToClanSettings(s);
    EXPECT_EQ(s.m_updateNum, 8);

    ClanSettings last;
    last.m_updateNum = INT32_MAX;  // the server's number; counting on wraps
    // The step has to wrap from 2147483647 to -2147483648; a plain signed increment would be
    // undefined in C++.
    Delta(last).ApplyToClanSettings(last);
    EXPECT_EQ(last.m_updateNum, INT32_MIN);
}

TEST(ClanSettingsDelta, AdditionsWithoutHashesOrNames) {
    Delta delta(ClanSettings{});
    delta.AddMemberToEntryList(55, "Ann", 0x1F40);
    const std::vector<uint8_t> bytes = Encoded(delta, false, false);
    // Skips the twelve header bytes and the kind byte, and leaves off the closing zero, so that
    // just the entry's body is compared.
    const std::vector<uint8_t> body(bytes.begin() + 13, bytes.end() - 1);
    // 0xFF marks a missing hash, 0 stands for the name and 0x1F40 is join day 8000. The entry
    // holds hash 55 and a name, but the encoding has both switched off.
    EXPECT_EQ(body, (std::vector<uint8_t>{0xFF, 0, 0x1F, 0x40}));
    BucketPacket packet(bytes.data(), bytes.size());
    const Delta back(packet);
    ASSERT_EQ(back.m_entries.size(), 1u);
    const auto* add = static_cast<const Delta::AddMember*>(back.m_entries.front());
    EXPECT_EQ(add->m_userHash, -1);
    EXPECT_EQ(add->m_name, "");
    EXPECT_EQ(add->m_joinDay, 8000);

    ClanSettings s;
    s.m_useUserHashes = true;
    Delta::AddMemberOldV1(9, "").Apply(s);
    Delta::AddMember(10, "", 8000).Apply(s);
    ASSERT_EQ(s.m_memberCount, 2);
    EXPECT_EQ(s.m_memberJoinDays[0], 0);
    EXPECT_EQ(s.m_memberJoinDays[1], 8000);
    EXPECT_EQ(s.m_memberRanks[0], ClanSettings::RANK_OWNER);  // the first member owns the clan
    EXPECT_EQ(s.FindMember(10), 1);
    EXPECT_EQ(s.FindMember(0), -1);
}

TEST(ClanSettingsDelta, AnAbsentHashGoesOutAsAbsentAlsoWhenHashesAreStored) {
    Delta delta(ClanSettings{});
    delta.AddMemberToEntryList(-1, "Dee", 5);
    delta.AddBannedToEntryList(-1, "Eve");
    const std::vector<uint8_t> bytes = Encoded(delta, true, true);
    const std::vector<uint8_t> body(bytes.begin() + 13, bytes.end() - 1);
    EXPECT_EQ(body, (std::vector<uint8_t>{0xFF, 'D', 'e', 'e', 0, 0, 5, 3, 0xFF, 'E', 'v', 'e', 0}));
    BucketPacket packet(bytes.data(), bytes.size());
    const Delta back(packet);
    // The reader has to take 0xFF as the whole hash. Reading eight bytes there would swallow the
    // name and lose the second entry.
    ASSERT_EQ(back.m_entries.size(), 2u);
    EXPECT_EQ(static_cast<const Delta::AddMember*>(back.m_entries.front())->m_name, "Dee");
}

TEST(ClanSettingsDelta, OwnersFollowTheRanks) {
    // Nobody holds 126, so the highest rank, 125 at slot 1, is raised to it. That uses up the one
    // 125, and no replacement owner is left.
    const ClanSettings a = WithRanks({0, 125, 100});
    EXPECT_EQ(a.m_currentOwnerSlot, 1);
    EXPECT_EQ(a.m_memberRanks[1], 126);
    EXPECT_EQ(a.m_replacementOwnerSlot, -1);
    const ClanSettings b = WithRanks({125, 0, 126});
    EXPECT_EQ(b.m_currentOwnerSlot, 2);
    EXPECT_EQ(b.m_replacementOwnerSlot, 0);

    ClanSettings c = WithRanks({126, 0, 0, 0});
    // Handing over moves two ranks: the former owner at slot 0 drops from 126 to 125 and so
    // becomes the replacement, while slot 3 rises from 0 to 126.
    EXPECT_TRUE(c.SetOwnerBySlot(3));
    EXPECT_EQ(c.m_memberRanks[0], 125);
    EXPECT_EQ(c.m_replacementOwnerSlot, 0);
    EXPECT_EQ(c.m_memberRanks[3], 126);
    EXPECT_EQ(c.m_currentOwnerSlot, 3);
    Delta::SetOwner(3).Apply(c);  // already the owner: nothing changes
    EXPECT_EQ(c.m_currentOwnerSlot, 3);
    EXPECT_EQ(c.m_memberRanks[0], 125);
}

TEST(ClanSettingsDelta, EntriesApplyInListOrder) {
    ClanSettings s = WithRanks({126, 10, 20});
    Delta delta(s);
    // Later entries name slots in the list as earlier ones left it. After this deletion hashes 2
    // and 3 sit at slots 0 and 1, so the next entry ranks hash 2.
    delta.DeleteMemberToEntryList(0);
    delta.SetMemberRankToEntryList(0, 50);
    delta.SetMemberMutedToEntryList(1, true);
    delta.SetClanNameToEntryList("Knights", 3);
    delta.SetExtraSettingLongToEntryList(4, int64_t(1) << 40);
    delta.ApplyToClanSettings(s);
    ASSERT_EQ(s.m_memberCount, 2);
    EXPECT_EQ(s.m_memberUserHashes[0], 2);  // the member that was at slot 1
    // Ownership is settled at the deletion itself: 20 beats 10, and slot 1 is raised to 126 before
    // slot 0 gets its 50. Settled at the end, 50 would have beaten 20.
    EXPECT_EQ(s.m_memberRanks[1], 126);     // the highest rank owns the clan now
    EXPECT_EQ(s.m_memberRanks[0], 50);
    EXPECT_EQ(s.m_memberMuted[1], 1);
    EXPECT_EQ(s.m_clanName, "Knights");
    EXPECT_EQ(s.m_nameStamp, 3);
    EXPECT_EQ(s.GetExtraSettingAsLong(4), int64_t(1) << 40);
    EXPECT_EQ(s.m_updateNum, 1);
}

TEST(ClanSettingsDelta, BitFieldsAndExtraSettings) {
    ClanSettings s = WithRanks({0});
    s.m_memberExtraInfo[0] = 0xFF0F;
    // Bits 4 to 7, both ends included, are replaced: 0xFF0F with 5 << 4 gives 0xFF5F. The result
    // is the member's slot, so 0 is a success here, and -1 says that nothing changed.
    EXPECT_EQ(s.SetMemberExtraInfoBySlot(0, 5, 4, 7), 0);
    EXPECT_EQ(s.m_memberExtraInfo[0], 0xFF5F);
    EXPECT_EQ(s.GetMemberExtraInfoBySlot(0, 4, 7), 5);
    EXPECT_EQ(s.SetMemberExtraInfoBySlot(0, 5, 4, 7), -1);
    s.m_memberExtraInfo[0] = int32_t(0x80000000u);
    // The four bits are 1000, which is 8 unsigned but -8 here, so a field that reaches bit 31
    // comes back signed.
    EXPECT_EQ(s.GetMemberExtraInfoBySlot(0, 28, 31), -8);  // the sign carries down

    EXPECT_TRUE(s.SetExtraSettingString(1, std::string(100, 'x')));
    EXPECT_EQ(s.GetExtraSettingAsString(1), std::string(80, 'x'));
    // A key holds one kind of value at a time; asking for an int where text is stored gives an
    // empty result.
    EXPECT_FALSE(s.GetExtraSettingAsInt(1));
    EXPECT_FALSE(s.SetExtraSettingString(1, std::string(90, 'x')));  // the same once cut
    EXPECT_TRUE(s.SetExtraSettingIntVarbit(1, 3, 2, 3));  // replaces the text by the bits alone
    EXPECT_EQ(s.GetExtraSettingAsInt(1), 12);
    EXPECT_EQ(s.GetExtraSettingAsIntVarbit(1, 2, 3), 3);
    EXPECT_TRUE(s.SetExtraSettingInt(2, -1));
    EXPECT_EQ(s.GetExtraSettingAsIntVarbit(2, 28, 31), 15);  // unsigned shift for settings
    EXPECT_FALSE(s.SetExtraSettingInt(2, -1));
}

TEST(ClanSettingsDelta, UserHashesAndNamesOfTheAdditions) {
    Delta delta(ClanSettings{});
    delta.AddMemberToEntryList(101, "", 1);
    delta.SetOwnerToEntryList(0);
    delta.AddBannedToEntryList(202, "");
    // Hashes are gathered from the additions in list order, and the owner entry between them is
    // skipped. The display names are matched by that same order, so a caller has to keep both
    // lists aligned.
    EXPECT_EQ(delta.GetUserHashes(), (std::vector<int64_t>{101, 202}));
    delta.ApplyDisplayNames({"First", "Second"});
    const auto* banned = static_cast<const Delta::AddBanned*>(delta.m_entries.next(*delta.m_entries.next(*delta.m_entries.front())));
    EXPECT_EQ(banned->m_name, "Second");

    const std::vector<uint8_t> bytes = Encoded(delta, true, true);
    BucketPacket packet(bytes.data(), bytes.size());
    const Delta back(packet);
    EXPECT_EQ(Encoded(back, true, true), bytes);
    // Truncated: nothing kept.
    BucketPacket cut(bytes.data(), bytes.size() - 2);
    // The cut takes the closing zero and the end of the last name. The two entries before it were
    // whole, yet a failed read drops them too, so no partial list is left to apply.
    Delta partial(ClanSettings{});
    EXPECT_FALSE(partial.Decode(cut));
    EXPECT_EQ(partial.m_entries.size(), 0u);
}

// A delta applies only to the state it was made against: another update
// number, or another clan hash on a record that holds one, changes nothing;
// a record read from a message (clan hash 0) goes by the number alone.
TEST(ClanSettingsDelta, OnlyTheStateItWasMadeAgainstTakesIt) {
    struct Case {
        const char* what;
        int64_t recordHash;
        int64_t deltaHash;
        int32_t deltaNum;
        bool applies;
    };
    const Case cases[] = {
        {"same", 55, 55, 4, true},
        {"other number", 55, 55, 3, false},
        {"other clan", 55, 56, 4, false},
        {"record without hash", 0, 56, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClanSettings s = WithRanks({126, 0});
        s.m_clanHash = c.recordHash;
        s.m_updateNum = 4;
        // Filled by hand, because a delta made from the record would match it in both hash and
        // number.
        Delta delta;
        delta.m_clanHash = c.deltaHash;
        delta.m_updateNum = c.deltaNum;
        delta.SetClanNameToEntryList("Renamed", 2);
        EXPECT_EQ(delta.ApplyToClanSettings(s), c.applies);
        EXPECT_EQ(s.m_clanName, c.applies ? "Renamed" : "");
        EXPECT_EQ(s.m_updateNum, c.applies ? 5 : 4);
    }
}

// An entry that does not fit the record refuses the whole delta, the
// entries before it included.
TEST(ClanSettingsDelta, AnEntryThatDoesNotFitRefusesTheWholeDelta) {
    struct Case {
        const char* what;
        void (*add)(Delta&);
    };
    // Slots 0 and 1 exist when the tested entry is reached, so slot 2 is the first that does not
    // fit. Bit ranges must end by 31 and not run backwards, which rules out 5 to 32, 6 to 5 and 0
    // to 40.
    const Case cases[] = {
        {"rank", [](Delta& d) { d.SetMemberRankToEntryList(2, 5); }},
        {"delete member", [](Delta& d) { d.DeleteMemberToEntryList(2); }},
        {"delete banned", [](Delta& d) { d.DeleteBannedToEntryList(0); }},
        {"owner", [](Delta& d) { d.SetOwnerToEntryList(7); }},
        {"muted", [](Delta& d) { d.SetMemberMutedToEntryList(2, true); }},
        {"extra slot", [](Delta& d) { d.SetMemberExtraInfoToEntryList(2, 1, 0, 3); }},
        {"extra bits", [](Delta& d) { d.SetMemberExtraInfoToEntryList(0, 1, 5, 32); }},
        {"extra reversed", [](Delta& d) { d.SetMemberExtraInfoToEntryList(0, 1, 6, 5); }},
        {"varbit", [](Delta& d) { d.SetExtraSettingIntVarbitToEntryList(3, 1, 0, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClanSettings s = WithRanks({126, 0});
        Delta delta(s);
        // The check has to follow the member count through the entries: this addition makes it 3,
        // the deletion brings it back to 2. Judged by the starting count, the deletion itself
        // would already be refused.
        delta.AddMemberToEntryList(9, "", 100);
        delta.DeleteMemberToEntryList(2);  // the member just added: fits
        delta.SetClanNameToEntryList("Renamed", 2);
        c.add(delta);
        EXPECT_FALSE(delta.ApplyToClanSettings(s));
        // An addition and a deletion that both went through would also leave 2. The name and the
        // number are what show that nothing was applied.
        EXPECT_EQ(s.m_memberCount, 2);
        EXPECT_EQ(s.m_clanName, "");
        EXPECT_EQ(s.m_updateNum, 0);
    }
}

TEST(ClanSettingsDelta, VerboseTracesEntryTypesAndHashes) {
    ClanSettings s = WithRanks({126});
    Delta delta(s);
    delta.AddMemberToEntryList(1234, "Ann", 5);
    delta.AddBannedToEntryList(-1, "Bob");
    ClanSettings::m_verbose = true;
    tvk::test::LogCapture log;
    const std::vector<uint8_t> bytes = Encoded(delta, true, true);
    EXPECT_TRUE(log.Contains("Pushed userhash"));
    // Bob has no hash, so his marker byte 0xFF is logged as 255.
    EXPECT_TRUE(log.Contains("pushed 255"));
    EXPECT_TRUE(log.Contains("memberhash: 1234 membername: Ann"));
    log.Clear();
    BucketPacket packet(bytes.data(), bytes.size());
    const Delta back(packet);
    EXPECT_TRUE(log.Contains("t:13"));
    EXPECT_TRUE(log.Contains("t:3"));
    ClanSettings::m_fluttered = true;
    log.Clear();
    // Run for its log lines alone: m_fluttered silences the pushes although m_verbose is still on.
    Encoded(delta, true, true);
    EXPECT_FALSE(log.Contains("pushed"));
    // Both flags are static and outlive this test, so they are put back for the ones that follow.
    ClanSettings::m_verbose = false;
    ClanSettings::m_fluttered = false;
}

TEST(ClanSettings, DayNumbersCountFromTheClansEpoch) {
    EXPECT_EQ(game::TimeTools::VoskDay(int64_t(11745) * 86400), 0);
    // The last second of a day still belongs to it: day 19745 since 1970 is day 8000 here up to
    // its end.
    EXPECT_EQ(game::TimeTools::VoskDay(int64_t(11745 + 8000) * 86400 + 86399), 8000);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::social
