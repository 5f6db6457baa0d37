/*
 * Tests fixed_vector, which keeps elements in its own inline storage up to a fixed capacity and
 * moves to other storage beyond it. Most tests cross that border on purpose, because copying,
 * moving, inserting and destroying work on different storage on each side of it. Element types
 * that own something, such as strings and smart pointers, reveal lost or doubled elements.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "assert_capture.h"
#include "tvl/fixed_vector.h"

namespace tvk {
namespace {

TEST(FixedVectorTest, StaysInlineUpToCapacityThenOverflows) {
    fixed_vector<std::string, 3> v;
    // Address of the inline storage, compared later to show that filling to capacity has not
    // relocated anything.
    const void* inlineData = v.data();
    for (int i = 0; i < 3; ++i) v.push_back(std::string(20, static_cast<char>('a' + i)));
    EXPECT_FALSE(v.has_overflowed());
    EXPECT_EQ(v.data(), inlineData);
    v.emplace_back("d");
    EXPECT_TRUE(v.has_overflowed());
    EXPECT_GE(v.capacity(), 4u);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], std::string(20, 'a'));
    EXPECT_EQ(v[2], std::string(20, 'c'));
    EXPECT_EQ(v.back(), "d");
}

// The argument refers to an element inside the vector, and the push has to grow. The value must be
// secured before the old element is moved away or destroyed.
TEST(FixedVectorTest, PushOfOwnElementWhileFullIsSafe) {
    fixed_vector<std::string, 2> v{std::string(30, 'x'), "y"};
    v.push_back(v[0]);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2], std::string(30, 'x'));
}

TEST(FixedVectorTest, CopyAndMoveInlineAndHeap) {
    // With capacity 4, two elements stay inline and six overflow. Inline elements must be moved
    // one by one, since that storage is part of the object.
    for (size_t count : {2u, 6u}) {
        SCOPED_TRACE(count);
        // unique_ptr cannot be copied, so these moves can never fall back to copying.
        fixed_vector<std::unique_ptr<int>, 4> v;
        for (size_t i = 0; i < count; ++i) v.push_back(std::make_unique<int>(static_cast<int>(i)));
        fixed_vector<std::unique_ptr<int>, 4> moved(std::move(v));
        EXPECT_TRUE(v.empty());
        ASSERT_EQ(moved.size(), count);
        EXPECT_EQ(*moved.back(), static_cast<int>(count - 1));
        fixed_vector<std::unique_ptr<int>, 4> assigned;
        assigned.push_back(std::make_unique<int>(99));
        assigned = std::move(moved);
        ASSERT_EQ(assigned.size(), count);
        EXPECT_EQ(*assigned[0], 0);
        v.push_back(std::make_unique<int>(5));  // a moved-from vector is usable
        EXPECT_EQ(*v[0], 5);
    }
    fixed_vector<int, 2> a{1, 2, 3, 4};
    fixed_vector<int, 2> b(a);
    EXPECT_TRUE(a == b);
    b = fixed_vector<int, 2>{7};
    EXPECT_EQ(b.size(), 1u);
    // b held four elements in overflow storage; taking over a one-element vector brings it back to
    // the inline state.
    EXPECT_FALSE(b.has_overflowed());
}

TEST(FixedVectorTest, InsertEraseResize) {
    fixed_vector<int, 4> v{1, 2, 4};
    v.insert(v.begin() + 2, 3);
    EXPECT_EQ(v, (fixed_vector<int, 4>{1, 2, 3, 4}));
    // The vector is full at four elements, so this insert at the front also makes it overflow.
    v.insert(v.begin(), 0);
    EXPECT_EQ(v, (fixed_vector<int, 4>{0, 1, 2, 3, 4}));
    // The end of the range is exclusive: positions 1 and 2 go, which removes the values 1 and 2.
    v.erase(v.begin() + 1, v.begin() + 3);
    EXPECT_EQ(v, (fixed_vector<int, 4>{0, 3, 4}));
    v.erase(v.begin());
    EXPECT_EQ(v, (fixed_vector<int, 4>{3, 4}));
    v.resize(4);
    EXPECT_EQ(v, (fixed_vector<int, 4>{3, 4, 0, 0}));
    v.resize(1);
    v.resize(3, 9);
    EXPECT_EQ(v, (fixed_vector<int, 4>{3, 9, 9}));
    // Both survivors are 9, so the result holds in whatever order the erase leaves them.
    v.erase_unsorted(v.begin());
    EXPECT_EQ(v, (fixed_vector<int, 4>{9, 9}));
    v.pop_back();
    v.clear();
    EXPECT_TRUE(v.empty());
}

// The out-of-range write and the pop of an empty vector each report once, giving a count of 2, and
// neither changes a size.
TEST(FixedVectorTest, CheckedAccessAndPopOfEmpty) {
    fixed_vector<int, 4> v{1, 2, 3};
    test::AssertCapture capture;
    v[3] = 5;
    EXPECT_EQ(capture.LastMessage(), "Index of 3 outside range 0 to 2");
    EXPECT_EQ(v.size(), 3u);
    fixed_vector<int, 4> empty;
    empty.pop_back();
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(empty.empty());
}

TEST(FixedVectorTest, DestroysEveryElement) {
    auto shared = std::make_shared<int>(1);
    {
        fixed_vector<std::shared_ptr<int>, 2> v;
        for (int i = 0; i < 5; ++i) v.push_back(shared);
        v.erase(v.begin() + 1);
        // Five stored copies plus the local one make 6, and the erase drops one. A copy left
        // behind when the vector outgrew its two inline slots would raise this number.
        EXPECT_EQ(shared.use_count(), 5);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace tvk
