// Collections: dynamic children kept sorted, refused duplicates, free ids,
// the root's index of a nested dynamic branch, render order, scrolling and
// stepping through children of one type.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "ui/tests/test_components.h"

namespace tvk::ui {
namespace {

using test::DynamicCollection;
using test::DynamicLeaf;
using test::TestCollection;
using test::TestLeaf;

// The root used throughout these tests: interface 1, static ID 2, no dynamic ID. The decode
// callback reads nothing and returns true, so an empty packet is enough. These numbers come back
// later: the log line for a full category prints "Static ID 2 Dynamic ID -1".
shared_ptr<TestCollection> StaticRoot() {
    auto root = make_shared<TestCollection>();
    Packet empty;
    root->Initialise([](Component*, Packet&, int32_t) { return true; }, 1, 2, 0, empty, "root");
    return root;
}

// Keeps the stored order and does not sort, so comparing its result also checks where the
// collection put each child.
std::vector<int32_t> Ids(const ComponentContainers& list) {
    std::vector<int32_t> ids;
    for (const ComponentContainer& c : list) ids.push_back(c->GetDynamicID());
    return ids;
}

TEST(ComponentCollection, DynamicChildrenStaySortedAndDuplicatesAreRefused) {
    auto root = StaticRoot();
    EXPECT_TRUE(root->AddDynamicChild(DynamicLeaf(root, 5), false));
    // ID 3 goes in after 5, so the expected {3, 5} can only come from a sorted insert, not from
    // appending.
    EXPECT_TRUE(root->AddDynamicChild(DynamicLeaf(root, 3), false));
    EXPECT_EQ(Ids(root->GetDynamicChildren()), (std::vector<int32_t>{3, 5}));
    tvk::test::LogCapture log;
    // The last argument decides what a taken ID does: false refuses the newcomer and logs, true
    // (below) puts it in the old child's place.
    EXPECT_FALSE(root->AddDynamicChild(DynamicLeaf(root, 5), false));
    EXPECT_TRUE(log.Contains(
        "Could not add dynamic child with ID 5 to component 'root' - a component with that ID already exists"));
    auto replacement = DynamicLeaf(root, 5);
    EXPECT_TRUE(root->AddDynamicChild(replacement, true));
    EXPECT_EQ(root->GetDynamicChildren().size(), 2u);
    // Old and new child both have ID 5, so only the pointer tells which of them is held now.
    EXPECT_EQ(root->GetDynamicChild(5).get(), replacement.get());
    EXPECT_TRUE(root->DelDynamicChild(3));
    // Deleting an absent ID returns false, whether it was just removed (3) or was never there
    // (900).
    EXPECT_FALSE(root->DelDynamicChild(3));
    EXPECT_FALSE(root->DelDynamicChild(900));
    EXPECT_FALSE(root->ChildDynamicIDExists(3));
}

// The answer is the lowest unused index, not one past the highest: {0, 1, 3} gives 2 and {1, 2}
// gives 0. Without a gap it is the next one up, and an empty category starts at 0.
TEST(ComponentCollection, TheNextFreeIndexFillsTheFirstGap) {
    struct Case {
        std::vector<int32_t> indices;
        int32_t next;
    };
    const Case cases[] = {{{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{1, 2}, 0}, {{}, 0}};
    // Each case runs with and without the root's nested list built; the answer must not depend on
    // it.
    for (bool nested : {false, true}) {
        for (const Case& c : cases) {
            auto root = StaticRoot();
            // A child of another category does not count.
            root->AddDynamicChild(DynamicLeaf(root, ComponentHelpers::EncodeDynamicID(2, 0)), false);
            // Children carry packed IDs, such as 0x1003 for category 1 index 3, while the lookup
            // below returns the bare index.
            for (int32_t i : c.indices)
                root->AddDynamicChild(DynamicLeaf(root, ComponentHelpers::EncodeDynamicID(1, i)), false);
            if (nested) root->BuildDynamicNestedChildrenList();
            EXPECT_EQ(root->GetNextAvailableDynamicId(1), c.next) << nested << " " << c.indices.size();
        }
    }
}

TEST(ComponentCollection, AFullCategoryHasNoFreeIndex) {
    // Category 0 holds 4096 indices and the others 256, so both sizes are filled to the last
    // index.
    for (int32_t category : {5, 0}) {
        auto root = StaticRoot();
        const int32_t count = ComponentHelpers::GetMaxDynamicID(category);
        for (int32_t i = 0; i < count; ++i)
            ASSERT_TRUE(root->AddDynamicChild(DynamicLeaf(root, ComponentHelpers::EncodeDynamicID(category, i)), false));
        tvk::test::LogCapture log;
        // Index 0 is valid, so a full category has to be reported as -1.
        EXPECT_EQ(root->GetNextAvailableDynamicId(category), -1);
        EXPECT_TRUE(log.Contains("Component 'root' (Static ID 2 Dynamic ID -1) has ran out of free ids for category " +
                                 std::to_string(category)));
    }
}

TEST(ComponentCollection, TheRootIndexesANestedBranch) {
    auto root = StaticRoot();
    auto branch = DynamicCollection(root, 7);
    ASSERT_TRUE(root->AddDynamicChild(branch, false));
    // A direct child alone does not count as nested; the state changes once the branch gets a
    // child of its own.
    EXPECT_FALSE(root->HasDynamicNestedChildren());
    auto deep = DynamicLeaf(branch, ComponentHelpers::EncodeDynamicID(4, 2));
    ASSERT_TRUE(branch->AddDynamicChild(deep, false));
    ASSERT_TRUE(root->HasDynamicNestedChildren());
    // The leaf is two levels down, with ID 0x1302, yet the root finds it by that ID, just as it
    // finds its direct child 7.
    EXPECT_EQ(root->GetDynamicChild(ComponentHelpers::EncodeDynamicID(4, 2)).get(), deep.get());
    EXPECT_EQ(root->GetDynamicChild(7).get(), branch.get());
    EXPECT_EQ(branch->GetNextAvailableDynamicId(4), 0);  // asks the root: index 2 is taken, 0 is free
    // The dynamic root is the static component at the top, not the branch that is the leaf's
    // parent.
    EXPECT_EQ(deep->GetDynamicRoot().get(), root.get());
    // The id is taken anywhere in the branch.
    tvk::test::LogCapture log;
    EXPECT_FALSE(branch->AddDynamicChild(DynamicLeaf(branch, 7), false));
    // ID 7 belongs to the branch itself, which the root holds. Replacing works only among the
    // children of the collection being asked, so even true is refused here.
    EXPECT_FALSE(branch->AddDynamicChild(DynamicLeaf(branch, 7), true));
    EXPECT_TRUE(log.Contains("already exists elsewhere within the dynamic component hierarchy"));

    // Clearing the root also empties the branch; the local pointer keeps the branch alive so that
    // this can be checked.
    root->DelAll();
    EXPECT_TRUE(root->GetDynamicChildren().empty());
    EXPECT_FALSE(root->HasDynamicNestedChildren());
    EXPECT_FALSE(root->GetDynamicChild(ComponentHelpers::EncodeDynamicID(4, 2)));
    EXPECT_TRUE(branch->GetDynamicChildren().empty());
}

TEST(ComponentCollection, DeletingANestedChildLeavesTheRootIndex) {
    auto root = StaticRoot();
    auto branch = DynamicCollection(root, 1);
    root->AddDynamicChild(branch, false);
    // 0x1000 + i is category 1 with index i, hence index[1] below.
    for (int32_t i = 0; i < 3; ++i) branch->AddDynamicChild(DynamicLeaf(branch, 0x1000 + i), false);
    // Held by reference, so the later checks see the index change with each deletion.
    const auto& index = root->GetDynamicNestedChildren();
    EXPECT_EQ(index[1].GetChildren().size(), 3u);
    EXPECT_EQ(index[1].GetNextFreeId(), 3);
    EXPECT_TRUE(branch->DelDynamicChild(0x1001));
    EXPECT_EQ(index[1].GetChildren().size(), 2u);
    // Indices 0 and 2 remain, so the freed 1 is the first gap again.
    EXPECT_EQ(index[1].GetNextFreeId(), 1);
    EXPECT_FALSE(index[1].IdUsed(1));
    EXPECT_TRUE(index[1].IdUsed(2));
    // The branch going removes its children from the root's index too.
    EXPECT_TRUE(root->DelDynamicChild(1));
    // The test's own pointer still holds the branch after the root has let go, so it is dropped
    // before the index is read.
    branch.reset();
    EXPECT_TRUE(index[1].GetChildren().empty());
    EXPECT_EQ(index[1].GetHighestId(), -1);
}

TEST(ComponentCollection, RenderOrderMovesOneChildToTheFrontOrBack) {
    auto root = StaticRoot();
    std::vector<shared_ptr<TestLeaf>> leaves;
    for (int32_t i = 0; i < 3; ++i) {
        auto leaf = make_shared<TestLeaf>();
        Packet empty;
        leaf->Initialise([](Component*, Packet&, int32_t) { return true; }, 1, 10 + i, 0, empty, "");
        root->AddStaticChild(ComponentContainer(leaf));
        leaves.push_back(leaf);
    }
    // Static IDs start at 10, so subtracting 10 gives the position in which each leaf was added.
    auto order = [&] {
        std::vector<int32_t> ids;
        for (const ComponentContainer& c : root->GetStaticChildrenWithOptionalRenderOrder())
            ids.push_back(c->GetStaticID() - 10);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 1, 2}));
    root->SendComponentToFront(leaves[1]);
    // The front is the end of the list. Leaf 1 moves there and the others keep their order;
    // sending leaf 2 to the back then turns {0, 2, 1} into {2, 0, 1}.
    EXPECT_EQ(order(), (std::vector<int32_t>{0, 2, 1}));
    root->SendComponentToBack(leaves[2]);
    EXPECT_EQ(order(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(root->GetStaticChildren().size(), 3u);
    root->SetChildHidden(*leaves[0], true);
    EXPECT_TRUE(root->GetStaticChildren()[0].IsHidden());
    // Leaf 0 is entry 0 in the plain list but entry 1 in the render order {2, 0, 1}. The hidden
    // flag sits on the list entries, so it must be set in both.
    EXPECT_TRUE(root->GetStaticChildrenRenderOrderCollection()[1].IsHidden());
}

TEST(ComponentCollection, ScrollPositionsStayInsideTheScrollArea) {
    auto root = StaticRoot();
    root->SetCurrentWidth(150);
    root->SetScrollSize(100, 0);
    root->SetScrollPos(30, 0);
    // The scroll area of 100 is narrower than the width of 150, which leaves no room to scroll.
    EXPECT_EQ(root->GetScrollXPos(), 0);
    root->SetScrollSize(400, 0);
    root->SetScrollPos(30, 0);
    EXPECT_EQ(root->GetScrollXPos(), 30);
    root->SetScrollPos(300, 0);
    // The furthest position is scroll size minus width: 400 - 150 = 250.
    EXPECT_EQ(root->GetScrollXPos(), 250);
    const int32_t dirty = root->m_layoutDirty;
    root->SetScrollPos(900, 0);  // clamps to the stored 250: no change
    EXPECT_EQ(root->m_layoutDirty, dirty);
    root->SetCurrentWidth(390);
    // Widening leaves 400 - 390 = 10, and the old 250 is pulled in without another SetScrollPos.
    EXPECT_EQ(root->GetScrollXPos(), 10);
}

TEST(ComponentCollection, FindNextStepsThroughChildrenOfOneType) {
    auto root = StaticRoot();
    auto make = [&](ComponentType type, int32_t id) {
        auto leaf = make_shared<TestLeaf>();
        leaf->m_type = type;
        Packet empty;
        leaf->Initialise([](Component*, Packet&, int32_t) { return true; }, 1, id, 0, empty, "");
        root->AddStaticChild(ComponentContainer(leaf));
        return leaf;
    };
    auto first = make(ComponentType::INPUTFIELD, 10);
    make(ComponentType::TEXT, 11);
    auto last = make(ComponentType::INPUTFIELD, 12);
    EXPECT_EQ(root->FindNext(first).get(), last.get());
    // The search wraps: after the last input field comes the first, and the TEXT child between
    // them is passed over.
    EXPECT_EQ(root->FindNext(last).get(), first.get());
    auto dynamicInput = DynamicLeaf(root, 4);
    dynamicInput->m_type = ComponentType::INPUTFIELD;
    root->AddDynamicChild(dynamicInput, false);
    // Dynamic children come after the static ones, so the step from 12 now leads to the dynamic
    // field before wrapping to 10.
    EXPECT_EQ(root->FindNext(last).get(), dynamicInput.get());
    EXPECT_EQ(root->FindNext(dynamicInput).get(), first.get());
    tvk::test::LogCapture log;
    auto stranger = make_shared<TestLeaf>();
    // An unknown component gets itself back, not null, along with the log line.
    EXPECT_EQ(root->FindNext(stranger).get(), stranger.get());
    EXPECT_TRUE(log.Contains("Provided component could not be found in this ComponentCollection."));
    std::vector<uint32_t> ids;
    root->GetChildCombinedIDs(ids);
    // A combined ID has the interface in its upper 16 bits and the static ID below: interface 1
    // with ID 10 is 0x1000A. The dynamic child is not listed.
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x1000A, 0x1000B, 0x1000C}));
}

}  // namespace
}  // namespace tvk::ui
