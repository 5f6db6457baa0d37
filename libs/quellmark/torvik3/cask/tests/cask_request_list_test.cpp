// The loader's request list: issued entries leave the walk and come back to
// its front when they must be sent again; lookups, removal and the counts
// see both kinds.
#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/cask/cask_request_list.h"

namespace {

using namespace tvk::quellmark::torvik3;

std::vector<int> Walk(CaskRequestList& list) {
    std::vector<int> groups;
    for (const auto& entry : list) groups.push_back(entry.first.m_group);
    return groups;
}

TEST(CaskRequestList, IssuedEntriesLeaveTheWalkAndReturnToItsFront) {
    CaskRequestList list;
    for (int g = 1; g <= 4; ++g) ASSERT_TRUE(list.PushBack({0, g}, {CaskFetchPriority::PREFETCH, 0, 0}));
    ASSERT_TRUE(list.PushFront({0, 9}, {CaskFetchPriority::URGENT, 0, 0}));
    EXPECT_EQ(Walk(list), (std::vector<int>{9, 1, 2, 3, 4}));

    // Issue 9 and 2 while walking: the walk goes on past each.
    std::vector<int> visited;
    for (auto it = list.begin(); it != list.end();) {
        visited.push_back(it->first.m_group);
        it = it->first.m_group == 9 || it->first.m_group == 2 ? list.MarkIssued(it) : std::next(it);
    }
    EXPECT_EQ(visited, (std::vector<int>{9, 1, 2, 3, 4}));
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(list.IssuedCount(), 2u);
    EXPECT_EQ(list.Size(), 5u);
    ASSERT_NE(list.Find({0, 2}), nullptr);
    EXPECT_EQ(list.Find({0, 2})->m_priority, CaskFetchPriority::PREFETCH | CaskFetchPriority::IN_PROGRESS);
    EXPECT_FALSE(list.PushBack({0, 2}, {CaskFetchPriority::PREFETCH, 0, 0}));  // listed while issued

    // A failed request is sent again before anything still waiting.
    list.MarkWaiting({0, 2});
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(list.Find({0, 2})->m_priority, CaskFetchPriority::PREFETCH);
    EXPECT_EQ(list.IssuedCount(), 1u);

    // An answered one goes from the issued entries; a waiting one from the walk.
    EXPECT_TRUE(list.Remove({0, 9}));
    EXPECT_TRUE(list.Remove({0, 3}));
    EXPECT_FALSE(list.Remove({0, 3}));
    EXPECT_EQ(list.IssuedCount(), 0u);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(list.Size(), 3u);
    list.MarkWaiting({0, 77});  // unknown: nothing happens
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.IssuedCount(), 0u);
}

// Removed entries' nodes are taken again by later ones: a reused node must
// carry only its new key and parameters, wherever it was removed from and
// however many were kept.
TEST(CaskRequestList, EntriesMadeFromRemovedOnesHoldOnlyTheirOwnKeys) {
    struct Round {
        int count;       // entries pushed, then half of them issued
        bool urgentNew;  // the next round's entries pushed to the front
    };
    CaskRequestList list;
    int base = 0;
    for (const Round round : {Round{3, false}, Round{40, true}, Round{2000, false}, Round{5, true}}) {
        for (int g = 0; g < round.count; ++g) {
            const CaskRequestKey key{1, base + g};
            const CaskRequestParameters params{CaskFetchPriority::PREFETCH, uint32_t(base + g), base + g};
            ASSERT_TRUE(round.urgentNew ? list.PushFront(key, params) : list.PushBack(key, params));
        }
        int g = 0;
        for (auto it = list.begin(); it != list.end(); ++g) it = g % 2 == 0 ? list.MarkIssued(it) : std::next(it);
        EXPECT_EQ(list.Size(), size_t(round.count));
        for (int k = 0; k < round.count; ++k) {
            const CaskRequestParameters* found = list.Find({1, base + k});
            ASSERT_NE(found, nullptr) << base + k;
            EXPECT_EQ(found->m_crc, uint32_t(base + k));
            EXPECT_EQ(found->m_version, base + k);
        }
        // Removed from both the issued and the waiting entries.
        for (int k = 0; k < round.count; ++k) ASSERT_TRUE(list.Remove({1, base + k}));
        EXPECT_TRUE(list.Empty());
        EXPECT_EQ(list.IssuedCount(), 0u);
        EXPECT_EQ(list.begin(), list.end());
        EXPECT_EQ(list.Find({1, base}), nullptr);
        base += round.count;
    }
    // The walk keeps issue order with reused nodes.
    ASSERT_TRUE(list.PushBack({2, 1}, {CaskFetchPriority::PREFETCH, 0, 0}));
    ASSERT_TRUE(list.PushBack({2, 2}, {CaskFetchPriority::PREFETCH, 0, 0}));
    ASSERT_TRUE(list.PushFront({2, 3}, {CaskFetchPriority::URGENT, 0, 0}));
    EXPECT_EQ(Walk(list), (std::vector<int>{3, 1, 2}));
}

}  // namespace
