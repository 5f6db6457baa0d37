/*
 * Drives the inventory cache through its static calls: slots written with Set are read back
 * through the getters and InvTotal. The cache is one process-wide map, so the fixture empties it
 * around each test, and ids such as 93 can be reused. An unknown inventory reads like an empty
 * slot, -1 and 0, so GetLength is what tells the two apart.
 */
#include "quellclient/inventory/client_inv_cache.h"

#include <gtest/gtest.h>

#include <climits>

namespace tvk::quellmark {
namespace {

class ClientInvCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ClientInvCache::DeleteAll(); }
    void TearDown() override { ClientInvCache::DeleteAll(); }
};

TEST_F(ClientInvCacheTest, SettingASlotPastTheEndGrowsWithEmptySlots) {
    ClientInvCache::Set(93, 5, 995, 20);
    // The length is the highest slot plus one: 5 + 1 = 6.
    ASSERT_EQ(ClientInvCache::GetLength(93), 6);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(ClientInvCache::GetType(93, slot), -1);
        EXPECT_EQ(ClientInvCache::GetCount(93, slot), 0);
    }
    EXPECT_EQ(ClientInvCache::GetType(93, 5), 995);
    EXPECT_EQ(ClientInvCache::GetCount(93, 5), 20);
    EXPECT_EQ(ClientInvCache::GetType(93, 6), -1);
    EXPECT_EQ(ClientInvCache::GetCount(93, 6), 0);
    EXPECT_EQ(ClientInvCache::GetType(93, -1), -1);
}

TEST_F(ClientInvCacheTest, TotalsCountOneTypeAndNeverTheEmptyType) {
    ClientInvCache::Set(93, 5, 995, 20);
    // A lower slot fills in place after slot 5 made the record; 20 + 3 gives 23, and slot 2 is
    // left out for its type.
    ClientInvCache::Set(93, 1, 995, 3);
    ClientInvCache::Set(93, 2, 4, 100);
    EXPECT_EQ(ClientInvCache::InvTotal(93, 995), 23);
    EXPECT_EQ(ClientInvCache::InvTotal(93, -1), 0);
    EXPECT_EQ(ClientInvCache::InvTotal(94, 995), 0);
    // The sum wraps like a 32-bit int.
    ClientInvCache::Set(7, 0, 1, INT_MAX);
    ClientInvCache::Set(7, 1, 1, 2);
    // 2147483647 + 2 is 2147483649, which less 2^32 is -2147483647.
    EXPECT_EQ(ClientInvCache::InvTotal(7, 1), INT_MIN + 1);
}

TEST_F(ClientInvCacheTest, BlankKeepsTheLengthAndCreatesNothing) {
    ClientInvCache::Set(93, 5, 995, 20);
    ClientInvCache::Blank(93);
    EXPECT_EQ(ClientInvCache::GetLength(93), 6);
    EXPECT_EQ(ClientInvCache::GetType(93, 5), -1);
    EXPECT_EQ(ClientInvCache::GetCount(93, 5), 0);
    EXPECT_EQ(ClientInvCache::GetType(94, 0), -1);
    ClientInvCache::Blank(94);
    // Length 0 shows that neither the read nor Blank made a record for 94.
    EXPECT_EQ(ClientInvCache::GetLength(94), 0);
}

TEST_F(ClientInvCacheTest, NewInventoryHoldsOneEmptySlotAndTheSecondSetIsSeparate) {
    // The second set shares the map under shifted ids, here 10 + 32768 = 32778, so id 10 stays
    // unknown.
    ClientInvCache::Set(10 + ClientInvCache::SECOND_SET_OFFSET, 0, 8, 1);
    EXPECT_EQ(ClientInvCache::GetType(10, 0), -1);
    EXPECT_EQ(ClientInvCache::GetType(10 + ClientInvCache::SECOND_SET_OFFSET, 0), 8);
    ClientInvCache::Blank(10 + ClientInvCache::SECOND_SET_OFFSET);
    EXPECT_EQ(ClientInvCache::GetLength(10 + ClientInvCache::SECOND_SET_OFFSET), 1);
}

TEST_F(ClientInvCacheTest, NegativeSlotIsRefusedAndDeletesForget) {
    ClientInvCache::Set(3, -1, 5, 5);
    // A refused slot must not leave an empty record behind.
    EXPECT_EQ(ClientInvCache::GetLength(3), 0);
    ClientInvCache::Set(3, 0, 5, 5);
    ClientInvCache::Set(4, 0, 6, 6);
    ClientInvCache::Delete(3);
    EXPECT_EQ(ClientInvCache::GetType(3, 0), -1);
    EXPECT_EQ(ClientInvCache::GetType(4, 0), 6);
    ClientInvCache::DeleteAll();
    EXPECT_EQ(ClientInvCache::GetType(4, 0), -1);
}

}  // namespace
}  // namespace tvk::quellmark
