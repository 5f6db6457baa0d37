/*
 * Checks the decoding and applying of group snapshots and deltas against records built by the
 * cachegen encoders. The fixture starts a config provider with five skills and a few variables,
 * and its helpers encode a record and run the real Decode on the bytes. GroupOf builds groups at
 * update number 7, so the first delta applied to one is numbered 7 and the next 8. The refusal
 * tests capture the log and check that the old group is still there.
 */
#include "game/marrow5/group/player_group.h"

#include <gtest/gtest.h>

#include "cachegen/engine_record_encoder.h"
#include "cachegen/player_group_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/group/player_group_delta.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::PlayerGroupDeltaWriter;
using cachegen::PlayerGroupMemberRecord;
using cachegen::PlayerGroupSnapshotRecord;

// Five skills on the default table; member variables 0 and 1 and group
// variables 0 and 1 are integers; variable bit 1 is bits 4 to 7 of group
// variable 1.
class PlayerGroupTest : public test::ConfigProviderFixture {
protected:
    // The store is filled and the strategies are set before Start(). A failed ASSERT here is
    // fatal, so gtest does not run the test body.
    void SetUp() override {
        using cachegen::EngineVarRecord;
        EngineVarRecord integer;
        integer.dataType = 0;
        const auto intVar = cachegen::EncodeEngineVar(integer);
        auto& groups = m_store.layouts[test::kConfig].groups;
        groups = {test::IndexGroup(60, {0, 1}), test::IndexGroup(66, {0, 1}), test::IndexGroup(69, {0, 1}),
                  test::IndexGroup(80, {0, 1})};
        // The key holds the archive in the bits from 24 up and the group number below; each stored
        // group has two files, ids 0 and 1.
        m_store.groups[test::kConfig << 24 | 60] = test::StoredGroup({intVar, intVar});
        m_store.groups[test::kConfig << 24 | 80] = test::StoredGroup({intVar, intVar});
        m_store.groups[test::kConfig << 24 | 69] = test::StoredGroup(
            {cachegen::EncodeEngineVarBit(6, 1, 4, 7), cachegen::EncodeEngineVarBit(9, 1, 4, 7)});
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::SKILL)] = {
            1, 5, 0, 0, 99, 0, 0, 1, 0, 99, 0, 0, 2, 0, 99, 0, 0, 3, 0, 99, 0, 0, 4, 0, 99, 0, 0, 0};
        for (const CaskConfigGroup* g : {CaskConfigGroup::VAR_PLAYER, CaskConfigGroup::VAR_BIT,
                                         CaskConfigGroup::VAR_CLAN, CaskConfigGroup::VAR_PLAYER_GROUP}) {
            m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        }
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        // With NO_PRELOAD set for the variable groups, the types may not be there when loading
        // ends, so this steps the provider and asks again until all three lookups succeed.
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            return m_config->GetVarType(VarDomainType::PLAYER, 1) &&
                   m_config->GetVarType(VarDomainType::PLAYER_GROUP, 1) && m_config->GetVarBitType(1);
        }));
        ASSERT_NE(m_config->GetSkillDefaults(), nullptr);
        // The tests count on five: three XP values sent must leave two skills at 0, and six must
        // be refused.
        ASSERT_EQ(m_config->GetSkillDefaults()->GetSkillCount(), 5);
    }

    static PlayerGroupMemberRecord Member(const std::string& name, uint8_t rank, uint8_t status = 0) {
        PlayerGroupMemberRecord m;
        m.name = name;
        m.rank = rank;
        m.status = status;
        return m;
    }
    bool DecodeSnapshot(PlayerGroup& group, const PlayerGroupSnapshotRecord& record) {
        Packet packet(cachegen::EncodePlayerGroupSnapshot(record));
        return group.Decode(packet, *m_config);
    }
    // A group at update number 7 with the members given.
    PlayerGroup GroupOf(const std::vector<PlayerGroupMemberRecord>& members) {
        PlayerGroupSnapshotRecord record;
        record.updateNumber = 7;
        record.members = members;
        PlayerGroup group;
        // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(DecodeSnapshot(group, record));
        return group;
    }
    bool DecodeDelta(PlayerGroupDelta& delta, const PlayerGroupDeltaWriter& writer) {
        Packet packet(writer.Finish());
        return delta.Decode(packet, *m_config);
    }
    // Decodes and applies; answers whether it was applied.
    bool Apply(PlayerGroup& group, const PlayerGroupDeltaWriter& writer) {
        PlayerGroupDelta delta;
        // The result can be ignored, since ApplyToGroup returns false for a refused batch.
        DecodeDelta(delta, writer);
        return delta.ApplyToGroup(group, *m_config);
    }
    const shared_ptr<VarType>& GroupVar(int32_t id) const {
        return m_config->GetVarType(VarDomainType::PLAYER_GROUP, id);
    }
};

TEST_F(PlayerGroupTest, SnapshotKeepsItsFieldsAndMembers) {
    PlayerGroupSnapshotRecord record;
    record.version = 0;
    // 5 is 1 for the group's flag plus 4 for display names, without which the snapshot is refused.
    record.flags = 5;
    record.updateNumber = 41;
    record.valueA = 0x0102030405060708ull;
    record.text = "Caf\xE9";  // code page 1252
    record.value16 = -3;
    record.valueB = 0xDEADBEEF;
    record.valueC = 9;
    PlayerGroupMemberRecord ann = Member("Ann", 2, 1);
    // 3 is 1 for the flag plus 2 for online.
    ann.flags = 3;
    ann.xp = {0, 1000, 20000000};
    ann.vars = {{1, 77}};
    ann.node = 0xFFFE;
    ann.team = 4;
    record.members = {ann};
    record.banned = {"Bob"};
    record.vars = {{0, 12}};
    PlayerGroup group;
    ASSERT_TRUE(DecodeSnapshot(group, record));
    EXPECT_EQ(group.GetUpdateNumber(), 41u);
    EXPECT_EQ(group.GetValueA(), 0x0102030405060708ull);
    // 0xE9 is one byte in code page 1252 and becomes C3 A9 in UTF-8.
    EXPECT_EQ(group.GetText(), "Caf\xC3\xA9");
    EXPECT_TRUE(group.GetFlag());
    EXPECT_EQ(group.GetValue16(), -3);
    EXPECT_EQ(group.GetValueB(), 0xDEADBEEFu);
    EXPECT_EQ(group.GetValueC(), 9u);
    ASSERT_EQ(group.GetMembers().size(), 1u);
    const PlayerGroupMember& m = group.GetMembers()[0];
    EXPECT_EQ(m.GetName(), "Ann");
    EXPECT_TRUE(m.GetFlag());
    EXPECT_TRUE(m.IsOnline());
    EXPECT_EQ(m.GetLastSeenNodeID(), -2);
    EXPECT_EQ(m.GetRank(), 2);
    EXPECT_EQ(m.GetStatus(), READY);
    EXPECT_EQ(m.GetTeam(), 4);
    EXPECT_EQ(m.GetVariables().GetVarValueByID(1), VarValue(int32_t(77)));
    // Stats for every skill the defaults list: the XP sent, else 0, each at
    // the level its (fine) XP reaches.
    ASSERT_EQ(m.GetStats().size(), 5u);
    const uint32_t xp[] = {0, 1000, 20000000, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.GetStats()[i].GetActualXP(), xp[i]);
        // Compared with the stat's own level, so the test does not depend on an XP table.
        EXPECT_EQ(m.GetStats()[i].GetGameplayLevel(), m.GetStats()[i].GetActualXPLevel());
    }
    // Shows that levels really follow XP; the loop above would also pass if every level were
    // equal.
    EXPECT_GT(m.GetStats()[2].GetActualXPLevel(), m.GetStats()[1].GetActualXPLevel());
    ASSERT_EQ(group.GetBanned().size(), 1u);
    EXPECT_EQ(group.GetBanned()[0].name, "Bob");
    EXPECT_EQ(group.GetVariables().GetVarValue(GroupVar(0)), VarValue(int32_t(12)));
    EXPECT_FALSE(group.NeedsSnapshot());
}

TEST_F(PlayerGroupTest, OwnerIsTheFirstOfTheHighestRank) {
    struct Case {
        std::vector<uint8_t> ranks;
        int16_t owner;
    };
    // In {5, 5} the tie goes to slot 0, and in {1, 7, 2, 7} the second 7 does not replace slot 1.
    // No members gives -1.
    const Case cases[] = {{{3, 5}, 1}, {{5, 5}, 0}, {{}, -1}, {{1, 7, 2, 7}, 1}};
    for (const Case& c : cases) {
        std::vector<PlayerGroupMemberRecord> members;
        for (uint8_t r : c.ranks) members.push_back(Member("M", r));
        EXPECT_EQ(GroupOf(members).GetOwnerSlot(), c.owner) << c.ranks.size();
    }
}

TEST_F(PlayerGroupTest, OverallStatus) {
    struct Case {
        std::vector<uint8_t> statuses;
        int32_t overall;
    };
    // A first member at 2 or 3 decides alone: {2, 0} gives 2 although the other is not ready. In
    // {1, 2} the first does not decide, and since no one is at 0 the result is 1.
    const Case cases[] = {{{}, 0}, {{1, 0}, 0}, {{1, 1}, 1}, {{0, 1}, 0}, {{2, 0}, 2}, {{3, 1}, 3}, {{1, 2}, 1}};
    for (const Case& c : cases) {
        std::vector<PlayerGroupMemberRecord> members;
        for (uint8_t s : c.statuses) members.push_back(Member("M", 0, s));
        EXPECT_EQ(GroupOf(members).GetOverallStatus(), c.overall) << c.statuses.size();
    }
    // B starts not ready, so the overall status is 0 until SetGameLoading writes 2 to both
    // members.
    PlayerGroup group = GroupOf({Member("A", 0, 1), Member("B", 0, 0)});
    ASSERT_TRUE(Apply(group, PlayerGroupDeltaWriter(7).SetGameLoading()));
    EXPECT_EQ(group.GetOverallStatus(), 2);
    ASSERT_TRUE(Apply(group, PlayerGroupDeltaWriter(8).StartGame()));
    EXPECT_EQ(group.GetOverallStatus(), 3);
}

TEST_F(PlayerGroupTest, RefusedSnapshotsLeaveTheGroupAsItWas) {
    struct Case {
        const char* what;
        PlayerGroupSnapshotRecord record;
        const char* logged;
    };
    PlayerGroupSnapshotRecord future;
    future.version = 2;
    PlayerGroupSnapshotRecord noNames;
    // The bit of value 4, for display names, is missing.
    noNames.flags = 1;
    PlayerGroupSnapshotRecord tooManySkills;
    tooManySkills.members = {Member("A", 1)};
    tooManySkills.members[0].xp = {1, 2, 3, 4, 5, 6};
    PlayerGroupSnapshotRecord unknownVar;
    // Group variables exist for ids 0 and 1 only, so 9 cannot be decoded.
    unknownVar.vars = {{9, 1}};
    const Case cases[] = {
        {"version", future, "Unsupported PlayerGroup version: 2 (support up to 1)"},
        {"no names", noNames, "useDisplayNames"},
        {"skills", tooManySkills, "Got too many skills in PlayerGroupMember: 6 but expected 5"},
        {"variable", unknownVar, "could not be read whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new group for each case, so NeedsSnapshot starts false and a true must come from this
        // refusal.
        PlayerGroup group = GroupOf({Member("Keep", 4)});
        test::LogCapture log;
        EXPECT_FALSE(DecodeSnapshot(group, c.record));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(group.NeedsSnapshot());
        ASSERT_EQ(group.GetMembers().size(), 1u);
        EXPECT_EQ(group.GetMembers()[0].GetName(), "Keep");
        EXPECT_EQ(group.GetUpdateNumber(), 7u);
    }
    // Cut anywhere, a snapshot is refused too.
    PlayerGroupSnapshotRecord whole;
    // One member, one banned user and one variable, so the cuts fall inside every list of the
    // snapshot.
    whole.members = {Member("Ann", 1)};
    whole.banned = {"Bob"};
    whole.vars = {{0, 5}};
    const std::vector<uint8_t> bytes = cachegen::EncodePlayerGroupSnapshot(whole);
    // Runs from an empty packet to one byte short; the full length is left out because it decodes.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        PlayerGroup group = GroupOf({Member("Keep", 4)});
        Packet packet(bytes.data(), cut);
        EXPECT_FALSE(group.Decode(packet, *m_config)) << cut;
        EXPECT_EQ(group.GetMembers()[0].GetName(), "Keep") << cut;
    }
    // And a fresh snapshot brings the group back.
    PlayerGroup group = GroupOf({Member("Keep", 4)});
    // The failed decode sets NeedsSnapshot first; without it the last check would pass on a group
    // that never needed a snapshot.
    EXPECT_FALSE(DecodeSnapshot(group, future));
    EXPECT_TRUE(DecodeSnapshot(group, whole));
    EXPECT_FALSE(group.NeedsSnapshot());
}

TEST_F(PlayerGroupTest, DeltaAppliesOnlyAtItsNumber) {
    PlayerGroup group = GroupOf({Member("A", 1)});
    PlayerGroupDelta delta;
    ASSERT_TRUE(DecodeDelta(delta, PlayerGroupDeltaWriter(7).SetMemberRank(0, 9)));
    EXPECT_EQ(delta.GetUpdateNumber(), 7u);
    EXPECT_TRUE(delta.ApplyToGroup(group, *m_config));
    EXPECT_EQ(group.GetUpdateNumber(), 8u);
    EXPECT_EQ(group.GetMembers()[0].GetRank(), 9);
    test::LogCapture log;
    // The same batch again: the group is at 8 now and the batch still at 7, so nothing may change.
    EXPECT_FALSE(delta.ApplyToGroup(group, *m_config));
    EXPECT_TRUE(log.Contains("PlayerGroupDelta.ApplyToGroup(): Update numbers do not match.  Got 8, expected 7"));
    EXPECT_EQ(group.GetUpdateNumber(), 8u);
}

TEST_F(PlayerGroupTest, EachDeltaKindEditsTheGroup) {
    PlayerGroup group = GroupOf({Member("A", 1), Member("B", 2)});
    PlayerGroupMemberRecord carl = Member("Carl", 3);
    PlayerGroupDeltaWriter writer(7);
    // All entries go in one batch and run in this order. The indexes refer to the lists as they
    // stand at that point: DeleteBanned(0) removes Dan because Eve was added after him, and index
    // 2 is Carl only once he has been added. The variable has to be set before its bits, or the
    // full value would overwrite them.
    writer.AddMember(carl)                 // A B Carl; owner 2
        .AddBanned("Dan")
        .AddBanned("Eve")
        .DeleteBanned(0)                   // Eve
        .SetMemberOnline(0, 300)
        .SetMemberOffline(0)               // keeps node 300
        .SetMemberOnline(1, 12)
        .SetMemberReady(0, 1)
        .SetMemberReady(1, 7)              // anything but 1 is not ready
        .SetMemberTeam(2, 6)
        .SetMemberRank(0, 9)               // the owner stays until the list changes
        .SetVarValue(cachegen::PlayerGroupVar{1, 0x35})
        .SetVarBitValue(std::make_pair(uint16_t(1), int32_t(9)))
        .SetVarValue(std::nullopt)
        .SetVarBitValue(std::nullopt)
        .DeleteMember(5)                   // out of range: nothing
        .SetMemberRank(40, 1);
    // Entries without a variable or with indexes beyond the list do not fail the batch; it is
    // applied and counts as one update.
    ASSERT_TRUE(Apply(group, writer));
    ASSERT_EQ(group.GetMembers().size(), 3u);
    EXPECT_EQ(group.GetMembers()[2].GetName(), "Carl");
    // Carl's rank 3 made him owner when he was added; A's later rank 9 has not been weighed yet.
    EXPECT_EQ(group.GetOwnerSlot(), 2);
    ASSERT_EQ(group.GetBanned().size(), 1u);
    EXPECT_EQ(group.GetBanned()[0].name, "Eve");
    EXPECT_FALSE(group.GetMembers()[0].IsOnline());
    EXPECT_EQ(group.GetMembers()[0].GetLastSeenNodeID(), 300);
    EXPECT_TRUE(group.GetMembers()[1].IsOnline());
    EXPECT_EQ(group.GetMembers()[1].GetLastSeenNodeID(), 12);
    EXPECT_EQ(group.GetMembers()[0].GetStatus(), READY);
    EXPECT_EQ(group.GetMembers()[1].GetStatus(), NOT_READY);
    EXPECT_EQ(group.GetMembers()[2].GetTeam(), 6);
    EXPECT_EQ(group.GetMembers()[0].GetRank(), 9);
    // 0x35 with bits 4 to 7 set to 9.
    EXPECT_EQ(group.GetVariables().GetVarValue(GroupVar(1)), VarValue(int32_t(0x95)));
    // Deleting a member recomputes the owner.
    ASSERT_TRUE(Apply(group, PlayerGroupDeltaWriter(8).DeleteMember(1)));
    // The ranks are now 9 for A and 3 for Carl, who moved down to index 1.
    EXPECT_EQ(group.GetOwnerSlot(), 0);
    EXPECT_EQ(group.GetMembers()[1].GetName(), "Carl");
}

TEST_F(PlayerGroupTest, UpdateMemberBaseTakesStatsFlagAndVariablesOnly) {
    PlayerGroupMemberRecord ann = Member("Ann", 4, 1);
    ann.xp = {500};
    ann.vars = {{0, 3}, {1, 4}};
    ann.team = 2;
    // 2 is online without the flag; the update carries 1, the flag without online, so the two bits
    // can be told apart.
    ann.flags = 2;
    PlayerGroup group = GroupOf({ann});
    PlayerGroupMemberRecord base;
    base.flags = 1;
    // Four values for five skills: skill 0 drops from 500 to 0, skill 3 gets 90000 and skill 4 is
    // filled with 0.
    base.xp = {0, 0, 0, 90000};
    base.vars = {{1, 8}};
    base.rank = 1;
    base.team = 9;
    ASSERT_TRUE(Apply(group, PlayerGroupDeltaWriter(7).UpdateMemberBase(0, base)));
    const PlayerGroupMember& m = group.GetMembers()[0];
    EXPECT_EQ(m.GetStats()[0].GetActualXP(), 0u);
    EXPECT_EQ(m.GetStats()[3].GetActualXP(), 90000u);
    EXPECT_EQ(m.GetStats()[3].GetGameplayLevel(), m.GetStats()[3].GetActualXPLevel());
    EXPECT_TRUE(m.GetFlag());
    // The update has no variable 0, and the container is replaced as a whole, so the old 3 is
    // gone.
    EXPECT_TRUE(m.GetVariables().GetVarValueByID(0).IsUndefined());
    EXPECT_EQ(m.GetVariables().GetVarValueByID(1), VarValue(int32_t(8)));
    EXPECT_EQ(m.GetName(), "Ann");
    // The update carried rank 1 and team 9, which must not come through.
    EXPECT_EQ(m.GetRank(), 4);
    EXPECT_EQ(m.GetStatus(), READY);
    EXPECT_EQ(m.GetTeam(), 2);
    EXPECT_TRUE(m.IsOnline());
}

TEST_F(PlayerGroupTest, RefusedDeltasChangeNothingAndAskForASnapshot) {
    PlayerGroupMemberRecord greedy = Member("G", 1);
    greedy.xp = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* what;
        PlayerGroupDeltaWriter writer;
        const char* logged;
    };
    // Every batch starts with a valid rank change to 9, so a rank still at 1 shows that entries
    // read before the bad one are dropped too. The hash cases send 3 and 0 where 255 is required.
    const Case cases[] = {
        {"member hash", PlayerGroupDeltaWriter(7).SetMemberRank(0, 9).AddMember(Member("X", 1), 3),
         "AddMember got a non- -1 value for userhash"},
        {"banned hash", PlayerGroupDeltaWriter(7).SetMemberRank(0, 9).AddBanned("Y", 0),
         "AddBanned got a non- -1 value for userhash"},
        {"skills", PlayerGroupDeltaWriter(7).SetMemberRank(0, 9).AddMember(greedy),
         "Got too many skills in PlayerGroupMember: 6 but expected 5"},
        {"variable", PlayerGroupDeltaWriter(7).SetMemberRank(0, 9).SetVarValue(cachegen::PlayerGroupVar{44, 1}),
         "could not be read whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerGroup group = GroupOf({Member("A", 1)});
        test::LogCapture log;
        PlayerGroupDelta delta;
        EXPECT_FALSE(DecodeDelta(delta, c.writer));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(delta.IsRefused());
        EXPECT_FALSE(delta.ApplyToGroup(group, *m_config));
        EXPECT_EQ(group.GetMembers().size(), 1u);
        EXPECT_EQ(group.GetMembers()[0].GetRank(), 1);
        EXPECT_EQ(group.GetUpdateNumber(), 7u);
        EXPECT_TRUE(group.NeedsSnapshot());
    }
    // A batch without its closing kind is cut: refused as well.
    std::vector<uint8_t> cut = PlayerGroupDeltaWriter(7).SetMemberRank(0, 9).Finish();
    // Takes off the closing kind 0; the rank entry is still whole, so only the missing end can
    // cause the refusal.
    cut.pop_back();
    Packet packet(cut);
    PlayerGroupDelta delta;
    EXPECT_FALSE(delta.Decode(packet, *m_config));
}

TEST_F(PlayerGroupTest, UnknownKindStopsTheBatchKeepingWhatCameBefore) {
    PlayerGroup group = GroupOf({Member("A", 1)});
    test::LogCapture log;
    PlayerGroupDelta delta;
    // There is no kind 15, so the reader cannot tell where its body ends, and the team change
    // behind it is not read. Decode still returns true.
    EXPECT_TRUE(DecodeDelta(delta, PlayerGroupDeltaWriter(7).SetMemberRank(0, 9).Raw({15}).SetMemberTeam(0, 3)));
    EXPECT_TRUE(log.Contains("Unhandled PlayerGroupDelta 15"));
    EXPECT_EQ(delta.GetEntryCount(), 1u);
    EXPECT_TRUE(delta.ApplyToGroup(group, *m_config));
    EXPECT_EQ(group.GetMembers()[0].GetRank(), 9);
    EXPECT_EQ(group.GetMembers()[0].GetTeam(), 0);
}

}  // namespace
}  // namespace tvk::game
