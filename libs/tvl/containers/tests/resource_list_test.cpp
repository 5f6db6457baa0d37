// The keyed registry of shared resources: one entry per key, released with
// its last user, unknown keys logged, garbage collection of unheld entries.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "tvl/containers/resource_list.h"

namespace tvk {
namespace {

// The value stays 0 unless a test sets it, which is what the collection filter below selects on.
struct Thing {
    int value = 0;
};

// Adding a key twice yields the same object and flags only the first call as new. ReleaseResource
// clears the caller's pointer, and the entry goes once no user is left: the size stays 1 while the
// second pointer lives, then drops to 0.
TEST(ResourceListTest, OneEntryPerKeyReleasedWithItsLastUser) {
    ResourceList<uint64_t, Thing> list(8);
    EXPECT_GE(list.Capacity(), 8u);
    auto first = list.AddResource(5);
    auto second = list.AddResource(5);
    EXPECT_TRUE(first.m_newResource);
    EXPECT_FALSE(second.m_newResource);
    EXPECT_EQ(first.m_resource.get(), second.m_resource.get());
    EXPECT_EQ(list.FindResource(5).get(), first.m_resource.get());
    EXPECT_FALSE(list.FindResource(6));
    EXPECT_TRUE(list.ReleaseResource(5, first.m_resource));
    EXPECT_FALSE(first.m_resource);
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_TRUE(list.ReleaseResource(5, second.m_resource));
    EXPECT_EQ(list.Size(), 0u);
}

// A failed release must leave the caller's pointer set, since it may be the only owner. The same
// pointer can then be registered under that key.
TEST(ResourceListTest, UnknownKeyIsLoggedAndThePointerKept) {
    ResourceList<uint64_t, Thing> list;
    shared_ptr<Thing> mine = make_shared<Thing>();
    test::LogCapture log;
    EXPECT_FALSE(list.ReleaseResource(1, mine));
    EXPECT_TRUE(mine);
    EXPECT_TRUE(log.Contains("ResourceList::ReleaseResource: Unable to find resource"));
    auto added = list.AddExistingResource(1, mine);
    EXPECT_TRUE(added.m_newResource);
    EXPECT_FALSE(list.AddExistingResource(1, mine).m_newResource);
}

TEST(ResourceListTest, GarbageCollectDropsOnlyUnheldEntries) {
    ResourceList<uint64_t, Thing> list;
    shared_ptr<Thing> held = list.AddResource(1).m_resource;
    list.AddResource(2);
    list.AddResource(3).m_resource->value = 3;
    std::vector<uint64_t> removed;
    // The filter matches keys 1 and 2, but key 1 is held outside, so only key 2 goes; key 3 is
    // spared by its value.
    list.GarbageCollect([](uint64_t, const shared_ptr<Thing>& thing) { return thing->value == 0; },
                        [&](uint64_t key, const shared_ptr<Thing>&) { removed.push_back(key); });
    EXPECT_EQ(removed, std::vector<uint64_t>{2});
    // Without a filter, being unheld is enough, so key 3 goes now.
    list.GarbageCollect();
    EXPECT_EQ(list.Size(), 1u);
    std::vector<uint64_t> keys;
    list.CallOnElements([&](uint64_t key, const shared_ptr<Thing>&) { keys.push_back(key); });
    EXPECT_EQ(keys, std::vector<uint64_t>{1});
}

}  // namespace
}  // namespace tvk
