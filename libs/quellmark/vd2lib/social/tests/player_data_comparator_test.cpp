// Sort orders of the social lists built from chained comparators: the
// entries' own orders without a chain, ties broken down the chain, a chain
// ended by a comparator that is not chainable, descending keys, and the
// client's world 0 on which offline friends count as on the same world.
#include "quellmark/vd2lib/social/player_data_comparator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellmark/vd2lib/social/friend_list.h"
#include "quellmark/vd2lib/social/ignore_list.h"

namespace tvk::quellmark::social {
namespace {

DisplayName Name(const std::string& text) { return DisplayName(text, 0); }

// One row for Fill. The rank has a default so that tests which do not sort by it can leave it out.
struct Friend {
    const char* name;
    int32_t world;
    int32_t order;
    int32_t rank = 0;
};

// The world is held twice: m_world feeds the comparators through World(), while the friends' own
// order uses the value given to SetMyWorld. A test that needs both has to set both.
class Friends : public ::testing::Test {
protected:
    Friends() : m_list(0) {}
    // Writes the sort keys straight into the records, without decoding an update. The names in one
    // call must differ, since a held name is not added again. A failed assertion leaves Fill but
    // does not by itself end the calling test.
    void Fill(const std::vector<Friend>& friends) {
        for (const Friend& f : friends) {
            FriendData* d = m_list.AddPlayer(Name(f.name));
            ASSERT_NE(d, nullptr);
            d->m_world = f.world;
            d->m_orderNumber = f.order;
            d->m_rank = f.rank;
        }
    }
    // Sorts anew on every call, so a changed chain or world takes effect without any other step.
    std::vector<std::string> Order() {
        m_list.Sort();
        std::vector<std::string> out;
        for (int32_t i = 0; i < m_list.GetNumEntries(); ++i)
            out.push_back(m_list.GetPlayerBySlot(i)->GetDisplayName().GetDisplayName());
        return out;
    }
    CurrentWorld World() {
        // The lambda captures the fixture and not the number, so a later change of m_world reaches
        // comparators that were built earlier.
        return [this] { return m_world; };
    }

    FriendList m_list;
    int32_t m_world = 5;
};

TEST_F(Friends, WithoutAChainTheFriendOrderHolds) {
    m_list.SetMyWorld(5);
    // "Here" is on the client's world 5. "Near" and "Far" share world 9 and are ordered by their
    // numbers, 2 before 4. "Off" comes last although its number is the lowest.
    Fill({{"Off", 0, 1}, {"Far", 9, 4}, {"Here", 5, 7}, {"Near", 9, 2}});
    EXPECT_EQ(Order(), (std::vector<std::string> {"Here", "Near", "Far", "Off"}));
}

TEST_F(Friends, ChainsBreakTiesOrStopAtAComparatorThatIsNotChainable) {
    Fill({{"Cleo", 2, 1}, {"Anna", 3, 2}, {"Bert", 2, 3}});
    // Ascending worlds put Bert and Cleo, both on 2, before Anna on 3. The name comparator then
    // decides between the first two.
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataWorldComparator<FriendData>>(true));
    m_list.AddSortComparator(std::make_unique<PlayerDataNameComparator<FriendData>>(true));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Bert", "Cleo", "Anna"}));

    // A name comparator first ends the chain: the world one behind it is dropped.
    m_list.ResetSortComparator();
    m_list.AddSortComparator(std::make_unique<PlayerDataNameComparator<FriendData>>(true));
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataWorldComparator<FriendData>>(true));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Anna", "Bert", "Cleo"}));

    m_list.ResetSortComparator();
    // Each comparator has its own direction: descending worlds bring Anna on 3 to the front, and
    // descending names then put Cleo before Bert.
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataWorldComparator<FriendData>>(false));
    m_list.AddSortComparator(std::make_unique<PlayerDataNameComparator<FriendData>>(false));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Anna", "Cleo", "Bert"}));
}

TEST_F(Friends, DescendingOnlineAndRankOrders) {
    Fill({{"Anna", 0, 1, 3}, {"Bert", 4, 2, 1}, {"Cleo", 0, 3, 2}});
    // Descending online order puts the offline pair first. Ascending rank then orders that pair,
    // Cleo with 2 before Anna with 3, and Bert follows although his rank is the lowest.
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataOnlineComparator<FriendData>>(false));
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataRankComparator<FriendData>>(true));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Cleo", "Anna", "Bert"}));
    m_list.ResetSortComparator();
    // This comparator reads the order number, so 3, 2, 1 gives Cleo, Bert, Anna.
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataLastWorldChangeComparator<FriendData>>(false));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Cleo", "Bert", "Anna"}));
}

TEST_F(Friends, OnWorldZeroOfflineFriendsCountAsOnTheClientsWorld) {
    m_world = 0;
    m_list.SetMyWorld(0);
    Fill({{"Online", 7, 1}, {"Offline", 0, 2}});
    EXPECT_EQ(Order(), (std::vector<std::string> {"Offline", "Online"}));
    // False turns the key round, so friends on the client's world go last, and on world 0 that
    // means the offline one.
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataSameWorldComparator<FriendData>>(false, World()));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Online", "Offline"}));
    m_list.ResetSortComparator();
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataSameWorldComparator<FriendData>>(true, World()));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Offline", "Online"}));
}

TEST_F(Friends, SameWorldComparatorsSeeTheWorldAtEachSort) {
    Fill({{"Anna", 3, 1}, {"Bert", 5, 2}});
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataSameWorldNameComparator<FriendData>>(true, World()));
    m_list.AddSortComparator(std::make_unique<PlayerDataNameComparator<FriendData>>(false));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Bert", "Anna"}));
    m_list.ResetSortComparator();
    m_list.AddSortComparator(std::make_unique<OnlinePlayerDataSameWorldComparator<FriendData>>(true, World()));
    EXPECT_EQ(Order(), (std::vector<std::string> {"Bert", "Anna"}));
    // The list and its comparator stay as they are and only the fixture's world changes, from 5 to
    // 3. Anna moves to the front because the comparator asks for the world again; a copy taken at
    // construction would still favour Bert.
    m_world = 3;
    EXPECT_EQ(Order(), (std::vector<std::string> {"Anna", "Bert"}));
}

TEST(IgnoreComparators, InsertionOrderOrNames) {
    IgnoreList list(0);
    const char* names[] = {"Zed", "Amy", "Kim"};
    // The order number is set by hand because it is normally given while an update is decoded. The
    // result is used without a null check, which relies on the names being distinct.
    for (int32_t i = 0; i < 3; ++i) list.AddPlayer(Name(names[i]))->m_orderNumber = i;
    auto order = [&] {
        list.Sort();
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.GetNumEntries(); ++i)
            out.push_back(list.GetPlayerBySlot(i)->GetDisplayName().GetDisplayName());
        return out;
    };
    // Descending insertion order runs through the numbers 2, 1, 0.
    list.AddSortComparator(std::make_unique<PlayerDataLegacyComparator<IgnoreData>>(false));
    EXPECT_EQ(order(), (std::vector<std::string> {"Kim", "Amy", "Zed"}));
    list.ResetSortComparator();
    list.AddSortComparator(std::make_unique<PlayerDataNameComparator<IgnoreData>>(true));
    EXPECT_EQ(order(), (std::vector<std::string> {"Amy", "Kim", "Zed"}));
    list.ResetSortComparator();
    // With the chain reset, sorting falls back to the entries' own order by number. It does not
    // keep the name order left by the previous sort.
    EXPECT_EQ(order(), (std::vector<std::string> {"Zed", "Amy", "Kim"}));
}

}  // namespace
}  // namespace tvk::quellmark::social
