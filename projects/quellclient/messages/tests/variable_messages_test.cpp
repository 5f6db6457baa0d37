// The variable, stat and inventory messages: encoded as the test world's game
// server sends them, applied by the dispatcher of a real client object in the
// game, and checked in the variable cache, the inventories, the stats and the
// transmit rings that interface hooks watch.
#include "quellclient/messages/variable_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/inventory/client_inv_cache.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "testworld/world_messages/variable_messages.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

namespace vars = testworld::vars;
using Bytes = std::vector<uint8_t>;

// Several tests pass a temporary vector, which is destroyed before the packet is decoded. They
// rely on the packet keeping bytes of its own, so a packet that only pointed at its input would
// break them.
core::SuperPacket Packet(const Bytes& bytes) { return core::SuperPacket(bytes.data(), bytes.size()); }

// Lists types whose length does not depend on their content. The inventory updates grow with their
// slots, so they have no single size to compare and are covered by their own decode tests.
TEST(VariableMessageDecode, FixedSizePayloadsMatchTheSizeTable) {
    const std::pair<int32_t, Bytes> cases[] = {
        {ServerProt::VARP_LARGE, vars::VarpLarge(1, 2)},
        {ServerProt::VARP_SMALL, vars::VarpSmall(1, 2)},
        {ServerProt::UPDATE_STAT, vars::UpdateStat(1, 2, 3)},
        {ServerProt::UPDATE_INV_STOP_TRANSMIT, vars::UpdateInvStopTransmit(93)},
        {ServerProt::UPDATE_RUN_ENERGY, vars::UpdateRunEnergy(10000)},
        {ServerProt::UPDATE_RUN_WEIGHT, vars::UpdateRunWeight(-3)},
        {ServerProt::UPDATE_REBOOT_TIMER, vars::UpdateRebootTimer(10)},
        {ServerProt::RESET_CLIENT_VARCACHE, vars::ResetClientVarcache()},
        {ServerProt::RESYNC_CLIENT_VARCACHE, vars::ResyncClientVarcache()},
    };
    for (const auto& [type, payload] : cases)
        EXPECT_EQ(int32_t(payload.size()), shared::ServerProt::SIZES[type]) << "type " << type;
}

TEST(VariableMessageDecode, SmallVariablesReadTheNegatedSignedByte) {
    struct Case {
        Bytes bytes;
        int32_t value;
    };
    // The value byte is negated on the wire; the id's low byte has 128 added.
    const Case cases[] = {{{0x7F, 0x01, 0x82}, -127}, {{0x81, 0x01, 0x82}, 127}, {{0x80, 0x01, 0x82}, -128},
                          {{0x01, 0x01, 0x82}, -1}, {{0x00, 0x01, 0x82}, 0}};
    // In these rows the id bytes 0x01 0x82 give 1 * 256 + (0x82 - 128) = 258. The value byte 0x7F
    // is 127 and becomes -127. 0x80 is the edge: negating it within a byte gives 0x80 again, which
    // reads as -128.
    for (const Case& c : cases) {
        core::SuperPacket p = Packet(c.bytes);
        messages::VarpSet got;
        ASSERT_TRUE(messages::DecodeVarpSmall(p, got));
        EXPECT_EQ(got.id, 258);
        // The cast prints the byte as a number; a bare uint8_t would be printed as a character.
        EXPECT_EQ(got.value, c.value) << int(c.bytes[0]);
        // The test world's encoder writes the same bytes.
        EXPECT_EQ(vars::VarpSmall(258, c.value), c.bytes);
    }
}

TEST(VariableMessageDecode, StatsAndLargeVariablesReadTheirTransforms) {
    {
        core::SuperPacket p = Packet(vars::VarpLarge(3999, -2000000000));
        messages::VarpSet got;
        ASSERT_TRUE(messages::DecodeVarpLarge(p, got));
        // 3999 is the highest id the variable cache accepts, as the dispatch test below shows by
        // sending 4000.
        EXPECT_EQ(got.id, 3999);
        // The value needs all four bytes and its sign, so a narrower or an unsigned read would
        // change it.
        EXPECT_EQ(got.value, -2000000000);
    }
    {
        core::SuperPacket p = Packet(vars::UpdateStat(24, 99, 13034431));
        messages::StatUpdate got;
        ASSERT_TRUE(messages::Decode(p, got));
        EXPECT_EQ(got.stat, 24);
        EXPECT_EQ(got.level, 99);
        EXPECT_EQ(got.experience, 13034431);
    }
    // Two bytes are too few for a stat update, and the decoder has to say so instead of returning
    // partly filled fields.
    core::SuperPacket cut = Packet({0x01, 0x02});
    messages::StatUpdate stat;
    EXPECT_FALSE(messages::Decode(cut, stat));
}

TEST(VariableMessageDecode, InventoryCountsOf255AndMoreTakeTheLongForm) {
    const Bytes full = vars::UpdateInvFull(-1, 93, {{995, 254}, {995, 255}, {-1, 0}, {4151, 70000}});
    // Four bytes of component, inventory and slot count; then 3, 7, 3 and 7.
    EXPECT_EQ(full.size(), size_t(8 + 3 + 7 + 3 + 7));
    core::SuperPacket p = Packet(full);
    messages::InvUpdate got;
    ASSERT_TRUE(messages::DecodeInvFull(p, got));
    EXPECT_EQ(got.component, -1);
    EXPECT_EQ(got.inventory, 93);
    ASSERT_EQ(got.slots.size(), size_t(4));
    // Decoded objects are one higher than the ids given to the encoder: 995 becomes 996, and the
    // empty slot's -1 becomes 0. Code that takes objects from a decoded update has to subtract one
    // to get the id.
    const int32_t objects[] = {996, 996, 0, 4152};
    const int32_t counts[] = {254, 255, 0, 70000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got.slots[i].slot, int32_t(i));
        EXPECT_EQ(got.slots[i].object, objects[i]);
        EXPECT_EQ(got.slots[i].count, counts[i]);
    }
    // A slot count the bytes cannot hold fails instead of reading past them.
    Bytes claimed = vars::UpdateInvFull(-1, 93, {{995, 1}});
    // Byte 7 is the last of the eight header bytes and belongs to the slot count, so the header
    // now promises more entries than the payload holds.
    claimed[7] = 0xFF;
    core::SuperPacket q = Packet(claimed);
    EXPECT_FALSE(messages::DecodeInvFull(q, got));
}

TEST(VariableMessageDecode, PartialInventoryReadsEntriesToTheEnd) {
    // Entries name their own slots, so they need not be in order or without gaps. The component
    // packs the interface group, here 12, above the 16 bits that hold the component's index, here
    // 3.
    const Bytes bytes = vars::UpdateInvPartial(12 << 16 | 3, 93, {{0, 995, 5}, {200, -1, 0}, {27, 4151, 255}});
    core::SuperPacket p = Packet(bytes);
    messages::InvUpdate got;
    ASSERT_TRUE(messages::DecodeInvPartial(p, got));
    ASSERT_EQ(got.slots.size(), size_t(3));
    EXPECT_EQ(got.slots[0].slot, 0);
    // Objects are offset by one here as in the full update, with 0 for an empty slot.
    EXPECT_EQ(got.slots[0].object, 996);
    EXPECT_EQ(got.slots[0].count, 5);
    EXPECT_EQ(got.slots[1].slot, 200) << "two-byte slot";
    EXPECT_EQ(got.slots[1].object, 0);
    EXPECT_EQ(got.slots[1].count, 0) << "an empty slot carries no count";
    EXPECT_EQ(got.slots[2].count, 255);
    // An entry cut short fails the whole message.
    const Bytes cut(bytes.begin(), bytes.end() - 2);
    core::SuperPacket q = Packet(cut);
    EXPECT_FALSE(messages::DecodeInvPartial(q, got));
}

TEST(VariableMessageDecode, SecondSetInventoriesAreKeptApart) {
    // The boundary is exact: component values below -70000 choose the second set, while -70000
    // itself, -1 and ordinary components use the inventory id as it is.
    EXPECT_EQ(messages::InventoryKey(-70001, 5), 5 + ClientInvCache::SECOND_SET_OFFSET);
    EXPECT_EQ(messages::InventoryKey(-70000, 5), 5);
    EXPECT_EQ(messages::InventoryKey(-1, 5), 5);
    EXPECT_EQ(messages::InventoryKey(1234, 5), 5);
}

// Dispatches messages into a real client and checks the caches they change. The variable cache,
// the inventory cache and the interface list are static, so they outlive the client and have to be
// emptied around a test.
class VariableMessagesTest : public test::InGameClientTest {
protected:
    // Clearing here as well as in TearDown means a test does not depend on what ran before it in
    // the same process.
    void SetUp() override {
        test::InGameClientTest::SetUp();
        ClientVarCache::m_var.Clear();
        ClientVarCache::m_varServ.Clear();
        ClientInvCache::DeleteAll();
    }
    void TearDown() override {
        ClientVarCache::m_var.Clear();
        ClientVarCache::m_varServ.Clear();
        ClientInvCache::DeleteAll();
        // The components made by InventoryComponent are held by this static list and would
        // otherwise still be found by later tests.
        vd2lib::IfType::m_list.clear();
        test::InGameClientTest::TearDown();
    }
    // A component of interface group 0 with an inventory grid of the size.
    std::shared_ptr<vd2lib::IfType> InventoryComponent(int32_t index, size_t slots) {
        // Only group 0 is needed, and a list that already exists is kept, so several components
        // can be added in one test.
        if (vd2lib::IfType::m_list.empty()) vd2lib::IfType::m_list.resize(1);
        vd2lib::IfType::Group& group = vd2lib::IfType::m_list[0];
        // Growing the group leaves empty pointers at the indexes that are skipped: a component at
        // index 2 alone has two of them in front.
        if (group.size() <= size_t(index)) group.resize(size_t(index) + 1);
        auto component = std::make_shared<vd2lib::IfType>(index);
        // The grid starts with 7 in its slots instead of 0, so a slot that was left alone can be
        // told from one that was emptied.
        component->m_invObjs.assign(slots, 7);
        component->m_invCounts.assign(slots, 7);
        // The list and the returned pointer share the component, so the test sees what the
        // handlers write to it.
        group[size_t(index)] = component;
        return component;
    }
};

TEST_F(VariableMessagesTest, VariablesStoreBothValuesAndAreAlwaysAnnounced) {
    TransmitRing& ring = client().GetServerValues().GetVarpChanges();
    // The value byte 0x7F is read as -127, and the id's low byte 0x80 + 12 as 12.
    ASSERT_TRUE(Dispatch(ServerProt::VARP_SMALL, {0x7F, 0x00, 0x80 + 12}));
    EXPECT_EQ(ClientVarCache::m_varServ.Get(12), -127);
    EXPECT_EQ(ClientVarCache::m_var.Get(12), -127);
    EXPECT_EQ(ring.count, 1);
    EXPECT_EQ(ring.At(0), 12);

    // The value the client already uses: still announced and pushed.
    ClientVarCache::m_var.Set(40, 123456789);
    const int32_t legacy = client().GetInterfaceTree().GetLegacyUpdates();
    // Only the client's value was set beforehand, so the message still has to bring the server's
    // copy up to date even though the client's does not change.
    ASSERT_TRUE(Dispatch(ServerProt::VARP_LARGE, vars::VarpLarge(40, 123456789)));
    EXPECT_EQ(ClientVarCache::m_varServ.Get(40), 123456789);
    EXPECT_EQ(client().GetInterfaceTree().GetLegacyUpdates(), legacy + 1) << "the variable's side effects ran";
    EXPECT_EQ(ring.count, 2);
    EXPECT_EQ(ring.At(1), 40);

    // Ids beyond the cache change nothing and push nothing.
    for (const int32_t id : {4000, 65535}) {
        // 4000 is the first id past the end, since 3999 is still stored. Dispatch returns true, so
        // such an id is ignored and does not count as a failed message.
        ASSERT_TRUE(Dispatch(ServerProt::VARP_LARGE, vars::VarpLarge(id, 1)));
        ASSERT_TRUE(Dispatch(ServerProt::VARP_SMALL, vars::VarpSmall(id, 1)));
    }
    EXPECT_EQ(ring.count, 2);
}

TEST_F(VariableMessagesTest, ThirtyThreeChangesInATickRunEveryVariableHook) {
    // The messages are queued and not dispatched one by one, so a single game loop handles all of
    // them within one tick.
    for (int32_t id = 0; id < 33; ++id) Queue(ServerProt::VARP_LARGE, vars::VarpLarge(id, id + 1));
    client().GameLoop();
    const TransmitRing& ring = client().GetServerValues().GetVarpChanges();
    // The count keeps rising while the ring remembers the last 32 ids. A hook that has seen 0 is
    // 33 behind, so one id is gone and it has to run to be sure; a hook that has seen 1 is 32
    // behind and can still be checked by id.
    ASSERT_EQ(ring.count, 33);
    EXPECT_EQ(ClientVarCache::m_var.Get(32), 33);
    // Hooks that saw nothing of this tick, whatever ids they name.
    const std::vector<int32_t> unrelated {3000};
    EXPECT_TRUE(ring.HookDue(0, unrelated)) << "33 behind: the ring lost an id";
    EXPECT_TRUE(ring.HookDue(0, {}));
    // One change fewer behind: only hooks naming a changed id run.
    EXPECT_FALSE(ring.HookDue(1, unrelated));
    EXPECT_TRUE(ring.HookDue(1, {32}));
    // A hook that is up to date is not due, even when its empty id list would match any change.
    EXPECT_FALSE(ring.HookDue(33, {}));
}

TEST_F(VariableMessagesTest, ResetZeroesTheDefinedVariablesAndRunsEveryHook) {
    ClientVarCache::m_var.Set(5, 9);
    ClientVarCache::m_varServ.Set(5, 9);
    const int32_t legacy = client().GetInterfaceTree().GetLegacyUpdates();
    ASSERT_TRUE(Dispatch(ServerProt::RESET_CLIENT_VARCACHE, vars::ResetClientVarcache()));
    // One message raises the count by 33, one more than the ring can remember. A hook that had
    // seen everything is thus too far behind to be checked by id and has to run.
    EXPECT_EQ(client().GetServerValues().GetVarpChanges().count, 33);
    EXPECT_TRUE(client().GetServerValues().GetVarpChanges().HookDue(0, {1234})) << "a hook that had seen every change before";
    EXPECT_EQ(client().GetInterfaceTree().GetLegacyUpdates(), legacy + 1);
    // Without variable definitions loaded no variable counts as defined.
    EXPECT_EQ(ClientVarCache::m_var.Get(5), 9);
}

TEST_F(VariableMessagesTest, ResyncPutsClientChangesBackToTheServersValues) {
    ClientVarCache::m_varServ.Set(7, 70);
    ClientVarCache::m_var.Set(7, 71);
    // The server's copy of 3999 was never set and is 0 after clearing, so resync writes 0 over the
    // client's -1.
    ClientVarCache::m_var.Set(3999, -1);
    // Both copies of variable 100 agree, so it must be neither rewritten nor announced.
    ClientVarCache::m_varServ.Set(100, 5);
    ClientVarCache::m_var.Set(100, 5);
    ASSERT_TRUE(Dispatch(ServerProt::RESYNC_CLIENT_VARCACHE, vars::ResyncClientVarcache()));
    EXPECT_EQ(ClientVarCache::m_var.Get(7), 70);
    EXPECT_EQ(ClientVarCache::m_var.Get(3999), 0);
    const TransmitRing& ring = client().GetServerValues().GetVarpChanges();
    ASSERT_EQ(ring.count, 2) << "only the two that differed";
    // Resync announces in ascending order of id.
    EXPECT_EQ(ring.At(0), 7);
    EXPECT_EQ(ring.At(1), 3999);
}

TEST_F(VariableMessagesTest, StatsFollowTheExperienceTable) {
    struct Case {
        int32_t stat, level, experience, base;
    };
    // The base level comes from the experience and not from the level sent, which may be higher or
    // lower. 82 gives 1 and 83 gives 2; 13034430 gives 98 and 13034431 gives 99, where it stays
    // even at 200000000.
    const Case cases[] = {{0, 1, 82, 1}, {1, 3, 83, 2}, {2, 50, 13034430, 98}, {24, 120, 13034431, 99},
                          {5, 99, 200000000, 99}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Dispatch(ServerProt::UPDATE_STAT, vars::UpdateStat(c.stat, c.level, c.experience)));
        EXPECT_EQ(client().GetServerValues().GetStatExperience(c.stat), c.experience);
        EXPECT_EQ(client().GetServerValues().GetStatLevel(c.stat), c.level);
        EXPECT_EQ(client().GetServerValues().GetStatBaseLevel(c.stat), c.base) << c.experience;
    }
    const TransmitRing& ring = client().GetServerValues().GetStatChanges();
    EXPECT_EQ(ring.count, 5);
    // The fourth case uses stat 24, the highest one accepted.
    EXPECT_EQ(ring.At(3), 24);
    // Stat 25 is beyond the arrays: ignored.
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_STAT, vars::UpdateStat(25, 1, 1)));
    EXPECT_EQ(ring.count, 5);
}

TEST_F(VariableMessagesTest, WholeInventoryReplacesTheComponentsGridAndTheCache) {
    auto component = InventoryComponent(2, 3);
    // Slot 6 lies beyond the four slots in the message, so it shows whether the old inventory is
    // blanked before the new one is written.
    ClientInvCache::Set(93, 6, 500, 1);
    ASSERT_TRUE(
        Dispatch(ServerProt::UPDATE_INV_FULL, vars::UpdateInvFull(2, 93, {{995, 1}, {-1, 0}, {4151, 300}, {1, 2}})));
    // The grid has three slots and the message four, so the last entry must not be written past
    // its end. The grid keeps objects one higher with 0 for empty, while the cache checked below
    // keeps the plain id with -1 for empty.
    EXPECT_EQ(component->m_invObjs, (std::vector<int32_t> {996, 0, 4152}));
    EXPECT_EQ(component->m_invCounts, (std::vector<int32_t> {1, 0, 300}));
    EXPECT_EQ(ClientInvCache::GetType(93, 0), 995);
    EXPECT_EQ(ClientInvCache::GetType(93, 1), -1);
    EXPECT_EQ(ClientInvCache::GetCount(93, 2), 300);
    EXPECT_EQ(ClientInvCache::GetType(93, 3), 1) << "beyond the grid: the cache only";
    EXPECT_EQ(ClientInvCache::GetType(93, 6), -1) << "the old slots were blanked";
    EXPECT_EQ(client().GetServerValues().GetInvChanges().count, 1);
    EXPECT_EQ(client().GetServerValues().GetInvChanges().At(0), 93);

    // A shorter inventory later empties the grid's other slots.
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_INV_FULL, vars::UpdateInvFull(2, 93, {{20, 4}})));
    // Object 20 is stored as 21, and the two slots the message did not name are set to 0.
    EXPECT_EQ(component->m_invObjs, (std::vector<int32_t> {21, 0, 0}));
}

TEST_F(VariableMessagesTest, SecondSetInventoryChangesNoComponent) {
    auto component = InventoryComponent(1, 2);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_INV_FULL, vars::UpdateInvFull(-70001, 5, {{995, 3}})));
    // The cache uses the offset key, so inventory 5 of the first set stays empty, as the length of
    // 0 below confirms.
    EXPECT_EQ(ClientInvCache::GetType(5 + ClientInvCache::SECOND_SET_OFFSET, 0), 995);
    EXPECT_EQ(ClientInvCache::GetLength(5), 0);
    EXPECT_EQ(component->m_invObjs, (std::vector<int32_t> {7, 7}));
    // The ring stores only the low 15 bits of the key, unlike the cache, so a hook has to compare
    // against the masked id.
    EXPECT_EQ(client().GetServerValues().GetInvChanges().At(0), (5 + ClientInvCache::SECOND_SET_OFFSET) & 0x7FFF);
}

TEST_F(VariableMessagesTest, PartialInventoryChangesOnlyTheNamedSlots) {
    auto component = InventoryComponent(0, 4);
    ClientInvCache::Set(93, 0, 10, 10);
    ClientInvCache::Set(93, 3, 30, 30);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_INV_PARTIAL, vars::UpdateInvPartial(0, 93, {{3, -1, 0}, {1, 4151, 255}})));
    // Slots 0 and 2 keep the 7 they started with. Slot 1 receives 4151 + 1, and slot 3 is emptied
    // by the object -1.
    EXPECT_EQ(component->m_invObjs, (std::vector<int32_t> {7, 4152, 7, 0}));
    EXPECT_EQ(component->m_invCounts, (std::vector<int32_t> {7, 255, 7, 0}));
    EXPECT_EQ(ClientInvCache::GetType(93, 0), 10) << "untouched";
    EXPECT_EQ(ClientInvCache::GetType(93, 3), -1);
    EXPECT_EQ(ClientInvCache::GetCount(93, 3), 0);
    EXPECT_EQ(ClientInvCache::GetCount(93, 1), 255);

    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_INV_STOP_TRANSMIT, vars::UpdateInvStopTransmit(93)));
    // Stopping the transmission drops the cached inventory and is announced like a change, which
    // makes two with the partial update before it.
    EXPECT_EQ(ClientInvCache::GetLength(93), 0);
    EXPECT_EQ(client().GetServerValues().GetInvChanges().count, 2);
}

TEST_F(VariableMessagesTest, SingleValuesStampTheMiscTransmit) {
    // The cycle is moved on before the other two messages as well, so the stamp shows that each of
    // the three set it and did not keep an older value.
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(41);
    test::LogCapture log;
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_RUN_ENERGY, vars::UpdateRunEnergy(6543)));
    EXPECT_EQ(client().GetServerValues().GetRunEnergy(), 6543);
    EXPECT_EQ(client().GetServerValues().GetMiscTransmit(), 41);
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(42);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_RUN_WEIGHT, vars::UpdateRunWeight(-12)));
    EXPECT_EQ(client().GetServerValues().GetRunWeight(), -12);
    EXPECT_EQ(client().GetServerValues().GetMiscTransmit(), 42);
    client().GetInterfaceTree().SetInterfaceLoopCycleForTesting(43);
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_REBOOT_TIMER, vars::UpdateRebootTimer(10)));
    // The timer counts game loops, and 10 sent units become 10 * 30 = 300 of them.
    EXPECT_EQ(client().GetGameSession().GetSystemUpdateTimer(), 300);
    EXPECT_EQ(client().GetServerValues().GetMiscTransmit(), 43);
    EXPECT_EQ(log.Count("Unimplemented Serverprot UPDATE_REBOOT_TIMER"), size_t(1));
    // The game loop counts the timer down.
    client().GameLoop();
    EXPECT_EQ(client().GetGameSession().GetSystemUpdateTimer(), 299);
}

TEST_F(VariableMessagesTest, ClanVariablesNeedTheContainer) {
    ASSERT_TRUE(Dispatch(ServerProt::VARCLAN_DISABLE, {}));
    // Disabling does not create the container, so code that reads clan values has to allow for
    // null.
    EXPECT_EQ(client().GetServerValues().GetClanVarValues(), nullptr);
    // Without a type for the id (no type list here) the value is kept under
    // -1, empty, and the container is made on the way.
    ASSERT_TRUE(Dispatch(ServerProt::VARCLAN, vars::VarClan(17, {0, 0, 0, 5})));
    // Asserted and not just expected, because the next check dereferences the pointer.
    ASSERT_NE(client().GetServerValues().GetClanVarValues(), nullptr);
    EXPECT_EQ(client().GetServerValues().GetClanVarValues()->GetValues().count(-1), size_t(1));
    EXPECT_EQ(client().GetServerValues().GetClanVarChanges().count, 1);
    // The change is announced under the key the value was stored with, so the ring holds -1 and
    // not the 17 that was sent.
    EXPECT_EQ(client().GetServerValues().GetClanVarChanges().At(0), -1);
    // A message without even the id is dropped.
    ASSERT_TRUE(Dispatch(ServerProt::VARCLAN, {0x01}));
    // The count is still 1 from the message before, so the short one was accepted by Dispatch but
    // announced nothing.
    EXPECT_EQ(client().GetServerValues().GetClanVarChanges().count, 1);
}

}  // namespace
}  // namespace tvk::quellmark
