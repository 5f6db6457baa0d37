/*
 * Checks the container under the social lists, which keeps records in numbered slots and also
 * finds them by current or previous name. The tests add records through a small registry and then
 * look at both views, since adding, renaming, removing and resetting must keep slots and names in
 * step. Lookups compare a reduced form of the name, so case and separators do not matter. Pointers
 * returned by AddPlayer serve as the identity of a record. The last test covers the order that
 * records have by themselves.
 */
#include "quellmark/vd2lib/social/player_registry.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::social {
namespace {

// The registry creates its records through this hook, so a concrete registry has to supply it.
// Plain online records are enough here.
class TestRegistry : public PlayerRegistry<OnlinePlayerData> {
public:
    explicit TestRegistry(int32_t capacity) : PlayerRegistry(capacity) {}

protected:
    std::unique_ptr<OnlinePlayerData> CreatePlayerData() override { return std::make_unique<OnlinePlayerData>(); }
};

DisplayName Name(const char* text) { return DisplayName(text, 0); }

TEST(PlayerRegistry, RemovingSlotZeroOfThreeKeepsTheOthersInOrder) {
    TestRegistry registry(5);
    OnlinePlayerData* a = registry.AddPlayer(Name("Anna"));
    OnlinePlayerData* b = registry.AddPlayer(Name("Bert"));
    OnlinePlayerData* c = registry.AddPlayer(Name("Cleo"));
    ASSERT_NE(c, nullptr);
    // The later records move down one slot: b goes from 1 to 0 and c from 2 to 1. Slot numbers
    // kept across a removal are therefore stale, while pointers to the remaining records still
    // hold.
    registry.RemovePlayer(a);
    EXPECT_EQ(registry.GetNumEntries(), 2);
    EXPECT_EQ(registry.GetPlayerBySlot(0), b);
    EXPECT_EQ(registry.GetPlayerBySlot(1), c);
    EXPECT_EQ(registry.GetPlayerBySlot(2), nullptr);
    EXPECT_EQ(registry.GetPlayer(Name("anna")), nullptr);
}

TEST(PlayerRegistry, NamesAreFoundByTheirBaseFormUnderCurrentOrPreviousName) {
    TestRegistry registry(5);
    // "Bob Smith", "bob_smith" and "BOB-SMITH" share one base form. GetPlayer accepts the current
    // or the previous name, while the two specific lookups each use one kind.
    OnlinePlayerData* bob = registry.AddPlayer(Name("Bob Smith"), Name("Robert"));
    EXPECT_EQ(registry.GetPlayerByCurrentDisplayName(Name("bob_smith")), bob);
    EXPECT_EQ(registry.GetPlayerByCurrentDisplayName(Name("BOB-SMITH")), bob);
    EXPECT_EQ(registry.GetPlayerByOldDisplayName(Name("robert")), bob);
    EXPECT_EQ(registry.GetPlayer(Name("Robert")), bob);
    EXPECT_TRUE(registry.ContainsPlayerDisplayName(Name("Robert")));
    EXPECT_EQ(registry.GetPlayer(DisplayName()), nullptr);
    // A current name is held once.
    EXPECT_EQ(registry.AddPlayer(Name("bob smith")), nullptr);
}

TEST(PlayerRegistry, PreviousNameBelongsToOnePlayerAtATime) {
    TestRegistry registry(5);
    OnlinePlayerData* first = registry.AddPlayer(Name("First"), Name("Old"));
    // Adding the second player takes "Old" away from the first, whose own previous name is cleared
    // as well, so record and lookup agree.
    OnlinePlayerData* second = registry.AddPlayer(Name("Second"), Name("Old"));
    EXPECT_FALSE(first->GetPreviousDisplayName().IsValid());
    EXPECT_EQ(registry.GetPlayerByOldDisplayName(Name("Old")), second);
    // Removing the earlier holder leaves the later one indexed.
    registry.RemovePlayer(first);
    EXPECT_EQ(registry.GetPlayerByOldDisplayName(Name("Old")), second);
}

TEST(PlayerRegistry, UpdatedNamesReindexThePlayer) {
    TestRegistry registry(5);
    OnlinePlayerData* player = registry.AddPlayer(Name("Before"));
    // The old lookup entry has to go when the new one is made. Afterwards "Before" finds the
    // player as a previous name but no longer as a current one.
    registry.UpdatePlayerNames(player, Name("After"), Name("Before"));
    EXPECT_EQ(registry.GetPlayerByCurrentDisplayName(Name("After")), player);
    EXPECT_EQ(registry.GetPlayerByCurrentDisplayName(Name("Before")), nullptr);
    EXPECT_EQ(registry.GetPlayerByOldDisplayName(Name("Before")), player);
}

TEST(PlayerRegistry, FullRegistryAddsNothingAndResetEmptiesIt) {
    TestRegistry registry(2);
    registry.AddPlayer(Name("A"));
    registry.AddPlayer(Name("B"));
    EXPECT_TRUE(registry.IsFull());
    EXPECT_EQ(registry.AddPlayer(Name("C")), nullptr);
    // Reset has to clear the name lookup together with the slots, or "A" would still lead to a
    // record that is gone.
    registry.Reset();
    EXPECT_EQ(registry.GetNumEntries(), 0);
    EXPECT_EQ(registry.GetPlayer(Name("A")), nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::social

namespace tvk::quellmark::social {
namespace {

// The base order is the display names' order: a record without a name (or
// one that has no base form) goes after every named one.
TEST(PlayerData, BaseOrderPutsNamelessRecordsLast) {
    OnlinePlayerData named, nameless, separators;
    named.SetDisplayNames(DisplayName("a", 0), DisplayName());
    separators.SetDisplayNames(DisplayName("__", 0), DisplayName());
    EXPECT_GT(nameless.CompareTo(named), 0);
    EXPECT_LT(named.CompareTo(nameless), 0);
    EXPECT_GT(separators.CompareTo(named), 0);
    // Two records without a usable name compare as equal, whether the name is missing or consists
    // of separators, so neither is placed before the other.
    EXPECT_EQ(nameless.CompareTo(separators), 0);
}

}  // namespace
}  // namespace tvk::quellmark::social
