/*
 * Checks a list of shared pointers whose elements carry the link base themselves. An element sits
 * in at most one place: pushing it again moves it, within a list or from one list to another.
 * While linked, it is kept alive by the list.
 */
#include <gtest/gtest.h>

#include "tvl/containers/shared_ptr_list.h"

namespace tvk {
namespace {

struct Node : Linkable<Node> {
    explicit Node(int v) : value(v) {}
    int value;
};

// After the four pushes the order from the front is c, a, b, so taking from the back gives b, a, c
// and then a null pointer.
TEST(SharedPtrList, PushFrontMovesAnElementAndBackIsTheOldest) {
    SharedPtrList<Node> list;
    auto a = make_shared<Node>(1), b = make_shared<Node>(2), c = make_shared<Node>(3);
    list.push_front(a);
    list.push_front(b);
    list.push_front(a);  // already linked: moves to the front, not twice in
    list.push_front(c);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.takeBackAndPop().get(), b.get());
    EXPECT_EQ(list.takeBackAndPop().get(), a.get());
    EXPECT_EQ(list.takeBackAndPop().get(), c.get());
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.takeBackAndPop());
}

TEST(SharedPtrList, HoldsItsElementsAliveAndMovesThemBetweenLists) {
    SharedPtrList<Node> first, second;
    weak_ptr<Node> watch;
    {
        auto n = make_shared<Node>(7);
        watch = n;
        first.push_front(n);
    }
    EXPECT_FALSE(watch.expired());
    // The lock gives only a temporary owner; from here the second list alone keeps the node alive,
    // so clearing it destroys the node.
    second.push_front(watch.lock());
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.front()->value, 7);
    second.clear();
    EXPECT_TRUE(watch.expired());
}

TEST(SharedPtrList, PushBackTakeFrontAndPop) {
    SharedPtrList<Node> list;
    for (int i = 0; i < 3; ++i) list.push_back(make_shared<Node>(i));
    EXPECT_EQ(list.takeFrontAndPop()->value, 0);
    // Drops element 1 from the front, leaving 2 as the last node, whose next is null.
    list.pop();
    EXPECT_EQ(list.front()->value, 2);
    EXPECT_EQ(SharedPtrList<Node>::next(*list.front()), nullptr);
}

}  // namespace
}  // namespace tvk
