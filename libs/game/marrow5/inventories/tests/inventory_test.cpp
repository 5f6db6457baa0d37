/*
 * Checks the growth, lookups and sums of an inventory against a small set of config records, then
 * the manager's keys. The fixture writes encoded records into the store, starts the provider and
 * waits until they can be read. Most query tests build their slots directly with Holding, while
 * the growth and manager tests go through CheckContainer.
 */
#include "game/marrow5/inventories/inventory_manager.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/types/inv_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/param_type.h"

namespace tvk::game {
namespace {

// Inventory type 93 has 28 slots. Items 0 and 1 are of category 7, item 2
// of category 8; item 0 has parameter 20 at 5, the others take the
// parameter's default of 3.
class InventoryTest : public test::ConfigProviderFixture {
protected:
    void SetUp() override {
        for (const CaskConfigGroup* g : {CaskConfigGroup::INVTYPE, CaskConfigGroup::OBJTYPE, CaskConfigGroup::PARAMTYPE})
            m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        auto& configGroups = m_store.layouts[test::kConfig].groups;
        configGroups.insert(configGroups.begin(), {test::IndexGroup(5, {93}), test::IndexGroup(11, {20})});
        // The key holds the archive id from bit 24 up and the group id below it; << binds tighter
        // than |, so no parentheses are needed.
        m_store.groups[test::kConfig << 24 | 5] = cachegen::EncodeInv(28);
        cachegen::ParamRecord param;
        param.defaultNumber = 3;
        m_store.groups[test::kConfig << 24 | 11] = cachegen::EncodeParam(param);
        cachegen::ObjRecord sword, shield, ring;
        sword.raw = {94, 0, 7};
        sword.params = {{20, int32_t(5)}};
        shield.raw = {94, 0, 7};
        ring.raw = {94, 0, 8};
        const uint32_t objs = CaskArchive::CASK_CONFIG_OBJ->GetArchiveID();
        m_store.layouts[objs].groups = {test::IndexGroup(0, {0, 1, 2})};
        // The position in this list gives the item id: sword is 0, shield 1 and ring 2, matching
        // the file ids in the layout above.
        m_store.groups[objs << 24 | 0] = test::StoredGroup(
            {cachegen::EncodeObj(sword), cachegen::EncodeObj(shield), cachegen::EncodeObj(ring)});
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        // A record may still be null when first asked for, so each round steps the provider and
        // asks again. Once all five have answered, the tests can use them without waiting.
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            return m_config->GetConfig<InvType>(93) && m_config->GetConfig<ParamType>(20) &&
                   m_config->GetConfig<ObjType>(0) && m_config->GetConfig<ObjType>(1) &&
                   m_config->GetConfig<ObjType>(2);
        }));
    }
    // An inventory of type 93 holding the given slots and nothing after them.
    Inventory Holding(const std::vector<Inventory::Slot>& slots) {
        Inventory inv(m_config.get(), 93);
        // Writing through GetSlots goes around CheckContainer, so the capacity is the length of
        // the list and not the type's 28.
        inv.GetSlots() = slots;
        return inv;
    }
};

TEST_F(InventoryTest, CheckContainerGrowsToTheTypeSizeThenPastIt) {
    Inventory inv(m_config.get(), 93);
    // Index 0 needs one slot, but the type's size wins: max(1, 28) = 28.
    inv.CheckContainer(0, false);
    EXPECT_EQ(inv.GetSlotCapacity(), 28u);
    EXPECT_EQ(inv.GetSlotVariableCount(), 0u);
    for (int i = 0; i < 28; ++i) EXPECT_EQ(inv.GetSlotType(i), -1);
    inv.GetSlots()[4] = {0, 9};
    // Index 30 lies past the type's size, so the index decides: max(31, 28) = 31.
    inv.CheckContainer(30, false);
    EXPECT_EQ(inv.GetSlotCapacity(), 31u);
    EXPECT_EQ(inv.GetSlotType(4), 0);  // the old slots move across in order
    EXPECT_EQ(inv.GetSlotCount(4), 9);
    inv.CheckContainer(2, true);  // the slot exists, its variables do not yet
    EXPECT_EQ(inv.GetSlotVariableCount(), 28u);
    inv.CheckContainer(5, false);  // nothing shrinks
    EXPECT_EQ(inv.GetSlotCapacity(), 31u);
}

TEST_F(InventoryTest, SlotQueriesOutsideTheSlotsAnswerNothing) {
    Inventory inv = Holding({{0, 2}});
    // No slot variables were made, so even index 0 takes the fallback of 0 and the varbit is never
    // read.
    const shared_ptr<VarBitType>& varbit = m_config->GetVarBitType(0);
    struct Case {
        int32_t index;
        int32_t type, count;
    };
    for (const Case& c : {Case{-1, -1, 0}, Case{0, 0, 2}, Case{1, -1, 0}, Case{500, -1, 0}}) {
        EXPECT_EQ(inv.GetSlotType(c.index), c.type) << c.index;
        EXPECT_EQ(inv.GetSlotCount(c.index), c.count) << c.index;
        EXPECT_EQ(inv.GetSlotVarBitValue(c.index, varbit), 0) << c.index;
    }
}

TEST_F(InventoryTest, TotalsCategoriesAndParameters) {
    // GetTotal compares type ids and reads no item record, so 995 need not be among the stored
    // items.
    const Inventory mixed = Holding({{995, 1}, {995, 3}, {-1, 0}});
    EXPECT_EQ(mixed.GetTotal(995), 4);
    EXPECT_EQ(mixed.GetTotal(-1), 0);
    const Inventory items = Holding({{0, 2}, {1, 0}, {1, 5}, {2, 4}, {-1, 9}});
    // Items 0 and 1 share the category: 2 + 0 + 5 = 7, equal to the category number by chance.
    EXPECT_EQ(items.GetCategoryCount(7), 7);
    EXPECT_EQ(items.GetCategoryCount(8), 4);
    // The empty slot's count of 9 must not leak into any sum; it is passed over before a record is
    // looked up.
    EXPECT_EQ(items.GetCategoryCount(-1), 0);
    // By count: 5 x 2 + 3 x 0 + 3 x 5 + 3 x 4; once a slot: 5 + 3 + 3, the
    // empty stack of item 1 counting as nothing.
    EXPECT_EQ(items.GetParamCount(20, true), 37);
    EXPECT_EQ(items.GetParamCount(20, false), 11);
}

TEST_F(InventoryTest, FreeSpaceCountsEmptySlotsAndTheRoomLeft) {
    std::vector<Inventory::Slot> slots(10, Inventory::Slot{0, 1});
    // Three of the ten slots become empty, and the type has room for 28 - 10 = 18 more: 3 + 18 =
    // 21.
    for (int i : {2, 5, 9}) slots[size_t(i)] = Inventory::Slot{};
    const Inventory inv = Holding(slots);
    EXPECT_EQ(inv.GetFreeSpace(m_config->GetConfig<InvType>(93)), 21);
}

TEST_F(InventoryTest, SidesKeepTwoInventoriesOfOneType) {
    InventoryManager manager(m_config.get());
    Inventory* left = manager.CreateInventory(93, false);
    // The keys are 186 and 187, so the second creation adds an entry and leaves the first pointer
    // valid.
    Inventory* right = manager.CreateInventory(93, true);
    ASSERT_NE(left, right);
    left->CheckContainer(0, false);
    EXPECT_EQ(manager.GetInventory(93, false)->GetSlotCapacity(), 28u);
    EXPECT_EQ(manager.GetInventory(93, true)->GetSlotCapacity(), 0u);
    EXPECT_EQ(manager.GetInventory(94, false), nullptr);
    manager.DeleteInventory(93, false);
    EXPECT_EQ(manager.GetInventory(93, false), nullptr);
    // Erasing one side leaves the other entry at its old address.
    EXPECT_EQ(manager.GetInventory(93, true), right);
    // Creating again replaces the contents with an empty inventory.
    right->CheckContainer(3, false);
    EXPECT_EQ(manager.CreateInventory(93, true)->GetSlotCapacity(), 0u);
}

}  // namespace
}  // namespace tvk::game
