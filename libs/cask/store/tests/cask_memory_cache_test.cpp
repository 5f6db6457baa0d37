/*
 * Exercises how CaskMemoryCache finds an entry, cuts files out of it and drops it. Each test
 * builds a small CaskIndex, puts packets in under an archive, group, version and crc, then looks
 * them up against that index, which supplies the current version and the file ids. Entries leave
 * by a fetch that removes them, a stale version, idling through Service calls, or a put that needs
 * their space. ProvideGroup takes version before crc while the Group helper takes crc first, so
 * the two numbers swap places.
 */
#include "cask/store/cask_memory_cache.h"

#include <gtest/gtest.h>

#include "cachegen/cask_index_encoder.h"

namespace tvk {
namespace {

CaskIndex IndexWith(std::vector<cachegen::CaskIndexGroup> groups) {
    cachegen::CaskIndexLayout layout;
    layout.groups = std::move(groups);
    const cachegen::Bytes bytes = cachegen::EncodeCaskIndex(layout);
    Packet data(bytes.data(), bytes.size());
    return CaskIndex(0, {}, data);
}

cachegen::CaskIndexGroup Group(uint32_t id, int32_t crc, int32_t version, std::vector<uint32_t> files) {
    cachegen::CaskIndexGroup g;
    g.id = id;
    g.crc = crc;
    g.version = version;
    g.fileIds = std::move(files);
    return g;
}

// The stored layout of a multi-file group.
shared_ptr<Packet> Stored(const std::vector<std::string>& files) {
    // One leading byte, then an offset for each file plus a closing one that marks the end of the
    // last. For {"aa", "", "ccc"} the header is 1 + 4 * 4 = 17 bytes and the offsets are 17, 19,
    // 19, 22; an empty file repeats its offset.
    size_t total = 1 + 4 * (files.size() + 1);
    for (const auto& f : files) total += f.size();
    auto p = make_shared<Packet>(total);
    p->p1(1);
    uint32_t offset = static_cast<uint32_t>(1 + 4 * (files.size() + 1));
    for (const auto& f : files) {
        p->p4(offset);
        offset += static_cast<uint32_t>(f.size());
    }
    p->p4(offset);
    for (const auto& f : files) p->pArrayBuffer(reinterpret_cast<const uint8_t*>(f.data()), 0, f.size());
    return p;
}

std::string Text(const shared_ptr<Packet>& p) {
    return std::string(reinterpret_cast<const char*>(p->GetDataPtr()), p->GetSize());
}

TEST(CaskMemoryCache, CutsFilesOutOfStoredGroupsByTheirPosition) {
    // File 4 is third in the group's list, so it is cut from position 2; file 2 is not in the list
    // and must not be found, although position 2 exists.
    const CaskIndex index = IndexWith({Group(3, 10, 2, {0, 1, 4}), Group(4, 11, 1, {0})});
    CaskMemoryCache cache(1 << 20, 4);
    cache.ProvideGroup(7, 3, 2, 10, Stored({"aa", "", "ccc"}));
    auto single = make_shared<Packet>(reinterpret_cast<const uint8_t*>("solo"), 4);
    cache.ProvideGroup(7, 4, 1, 11, single);

    shared_ptr<Packet> out;
    ASSERT_TRUE(cache.GetFile(out, 7, 3, 4, index, false));
    EXPECT_EQ(Text(out), "ccc");
    ASSERT_TRUE(cache.GetFile(out, 7, 3, 1, index, false));
    EXPECT_EQ(out->GetSize(), 0u);
    EXPECT_FALSE(cache.CheckFile(7, 3, 2, index));
    EXPECT_TRUE(cache.CheckFile(7, 3, 0, index));

    // A single-file group is stored without offsets, so the packet put in is itself handed out.
    ASSERT_TRUE(cache.GetFile(out, 7, 4, 0, index, true));
    EXPECT_EQ(out.get(), single.get());
    EXPECT_FALSE(cache.GetFile(out, 7, 4, 0, index, false));  // removed by the fetch
}

TEST(CaskMemoryCache, EntryOfAnOlderIndexIsDroppedAtLookup) {
    const CaskIndex newer = IndexWith({Group(1, 99, 5, {0})});
    CaskMemoryCache cache(1 << 20, 4);
    // The crc matches the index and only the version is behind, 4 against 5, so the version alone
    // must make the entry stale.
    cache.ProvideGroup(2, 1, 4, 99, make_shared<Packet>(reinterpret_cast<const uint8_t*>("x"), 1));
    shared_ptr<Packet> out;
    EXPECT_FALSE(cache.GetGroup(out, 2, 1, newer, false));
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST(CaskMemoryCache, EntriesIdleForTheAgeGoAndUsedOnesStay) {
    const CaskIndex index = IndexWith({Group(1, 1, 1, {0}), Group(2, 2, 1, {0})});
    CaskMemoryCache cache(1 << 20, 3);
    cache.ProvideGroup(0, 1, 1, 1, make_shared<Packet>(reinterpret_cast<const uint8_t*>("a"), 1));
    cache.ProvideGroup(0, 2, 1, 2, make_shared<Packet>(reinterpret_cast<const uint8_t*>("b"), 1));
    cache.Service();
    cache.Service();
    shared_ptr<Packet> out;
    // The fetch after two calls restarts group 2's idle count. The reset that follows lets go of
    // the packet, since a held one would stay whatever its age.
    ASSERT_TRUE(cache.GetGroup(out, 0, 2, index, false));
    out.reset();
    cache.Service();
    EXPECT_EQ(cache.GetEntryCount(), 1u);  // group 1 was idle for 3 calls
    EXPECT_TRUE(cache.GetGroup(out, 0, 2, index, false));
}

shared_ptr<Packet> Bytes(size_t n) {
    auto p = make_shared<Packet>(n);
    p->SetPos(n);
    return p;
}

TEST(CaskMemoryCache, APutOverBudgetDropsTheLeastRecentUntilItFits) {
    std::vector<cachegen::CaskIndexGroup> groups;
    for (uint32_t g = 1; g <= 4; ++g) groups.push_back(Group(g, 1, 1, {0}));
    const CaskIndex index = IndexWith(groups);
    // The age of 1000 keeps idling out of this test; the budget alone decides, with 16 - 3 - 3 - 4
    // = 6 left after three puts.
    CaskMemoryCache cache(16, 1000);
    cache.ProvideGroup(0, 1, 1, 1, Bytes(3));
    cache.ProvideGroup(0, 2, 1, 1, Bytes(3));
    cache.ProvideGroup(0, 3, 1, 1, Bytes(4));
    ASSERT_EQ(cache.GetSpaceLeft(), 6);
    shared_ptr<Packet> out;
    ASSERT_TRUE(cache.GetGroup(out, 0, 3, index, false));  // 3 becomes the most recent
    out.reset();
    // 10 bytes into 6 free: dropping group 1 leaves -1, so group 2 goes too.
    cache.ProvideGroup(0, 4, 1, 1, Bytes(10));
    EXPECT_EQ(cache.GetSpaceLeft(), 2);
    EXPECT_FALSE(cache.GetGroup(out, 0, 1, index, false));
    EXPECT_FALSE(cache.GetGroup(out, 0, 2, index, false));
    EXPECT_TRUE(cache.GetGroup(out, 0, 3, index, false));
    EXPECT_TRUE(cache.GetGroup(out, 0, 4, index, false));
}

TEST(CaskMemoryCache, AGroupLargerThanTheBudgetIsNotKept) {
    const CaskIndex index = IndexWith({Group(1, 1, 1, {0}), Group(2, 1, 1, {0})});
    CaskMemoryCache cache(8, 1000);
    cache.ProvideGroup(0, 1, 1, 1, Bytes(4));
    cache.ProvideGroup(0, 2, 1, 1, Bytes(9));
    shared_ptr<Packet> out;
    EXPECT_FALSE(cache.GetGroup(out, 0, 2, index, false));
    EXPECT_TRUE(cache.GetGroup(out, 0, 1, index, false));  // nothing was evicted for it
}

TEST(CaskMemoryCache, AGroupACallerStillHoldsOutlivesItsIdleAge) {
    const CaskIndex index = IndexWith({Group(1, 1, 1, {0}), Group(2, 1, 1, {0})});
    CaskMemoryCache cache(1 << 20, 2);
    cache.ProvideGroup(0, 1, 1, 1, Bytes(1));
    cache.ProvideGroup(0, 2, 1, 1, Bytes(1));
    shared_ptr<Packet> held;
    ASSERT_TRUE(cache.GetGroup(held, 0, 1, index, false));
    for (int i = 0; i < 50; ++i) cache.Service();
    shared_ptr<Packet> out;
    // Group 2 shows that 50 calls are well past the age of 2, so group 1 survives because held
    // still points to it.
    EXPECT_FALSE(cache.GetGroup(out, 0, 2, index, false));
    EXPECT_TRUE(cache.GetGroup(out, 0, 1, index, false));
    EXPECT_EQ(out.get(), held.get());
}

TEST(CaskMemoryCache, GroupsFromTwoToThe24thOnHaveKeysOfTheirOwn) {
    const uint32_t big = 1u << 24;
    // Shifted left by 8 in 32 bits, 2^24 would wrap to 0 and share a key with group 0. Archives 2
    // and 66 differ by 64, so six bits for the archive would mix them up.
    EXPECT_NE(CaskMemoryCache::GetKey(0, big), CaskMemoryCache::GetKey(0, 0));
    EXPECT_NE(CaskMemoryCache::GetKey(5, big + 3), CaskMemoryCache::GetKey(5, 3));
    EXPECT_NE(CaskMemoryCache::GetKey(2, 1), CaskMemoryCache::GetKey(66, 1));
    EXPECT_EQ(CaskMemoryCache::GetKey(2, 1), uint64_t(1) << 8 | 2);
}

}  // namespace
}  // namespace tvk
