/*
 * Exercises Array, SharedArray and QuickSortParallel through their public calls, with an
 * AssertCapture in scope wherever a failed check is expected, so the test can read its expression
 * or message. The Array tests cover bounds checks, null storage when empty, the resize flags and
 * element lifetimes. The SharedArray tests follow storage through ref_assign, clear and move, and
 * cover both ways its constructor obtains memory. The sort tests fill a second array with
 * positions, so a key that lost its partner shows up. Tracked and Counted keep static counters of
 * live objects, which makes a missed or doubled destructor visible as a wrong number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "resident_memory.h"
#include "tvl/array.h"
#include "tvl/containers/quick_sort_parallel.h"
#include "tvl/containers/shared_array.h"

namespace tvk {
namespace {

// Counts live objects so construction and destruction can be checked to pair up.
struct Tracked {
    // Shared by all instances and never reset by the type itself, so a test sets it to 0 before
    // creating any.
    static int s_live;
    int value = 7;
    Tracked() { ++s_live; }
    Tracked(const Tracked& o) : value(o.value) { ++s_live; }
    Tracked(Tracked&& o) noexcept : value(o.value) { ++s_live; }
    // Assignment creates no object, so the count stays as it is.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --s_live; }
};
int Tracked::s_live = 0;

// A failed index check reports once and hands back a reference to some other int, so the caller's
// write lands harmlessly. With 3 elements the reported upper bound is size - 1 = 2.
TEST(ArrayTest, IndexPastEndReportsRangeAndSkipsAccess) {
    Array<int> a{1, 2, 3};
    test::AssertCapture capture;
    int& r = a[3];
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Index of 3 outside range 0 to 2");
    EXPECT_EQ(capture.Asserts()[0].expression, "(index < m_Size)");
    EXPECT_NE(&r, a.data() + 3);
    r = 99;  // goes to the stand-in, not past the storage
    EXPECT_EQ(a, (Array<int>{1, 2, 3}));

    const Array<int>& ca = a;
    (void)ca[7];
    EXPECT_EQ(capture.LastMessage(), "Index of 7 outside range 0 to 2");
}

// The first report must be the storage check, ahead of any range check: with size 0 there is no
// valid upper bound to print. Further reports may follow, hence the at-least comparison.
TEST(ArrayTest, IndexIntoEmptyArrayReportsMissingStorage) {
    Array<int> a;
    test::AssertCapture capture;
    (void)a[0];
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_pData");
}

// Callers may test data() against null instead of size(). The rule has to hold for a default
// array, for an explicit size of 0 and after shrinking to 0.
TEST(ArrayTest, StorageIsNullExactlyWhenEmpty) {
    Array<int> a;
    EXPECT_EQ(a.data(), nullptr);
    Array<int> b(0);
    EXPECT_EQ(b.data(), nullptr);
    Array<int> c(4);
    ASSERT_NE(c.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.data()) % 16, 0u);
    EXPECT_EQ(c.max_size(), 4u);
    c.set_max_size(0, 1);
    EXPECT_EQ(c.data(), nullptr);
    EXPECT_TRUE(c.empty());
}

TEST(ArrayTest, ConstructorsFillAndCopy) {
    Array<int> n(3);
    EXPECT_EQ(n, (Array<int>{0, 0, 0}));
    Array<int> v(3, 5);
    EXPECT_EQ(v, (Array<int>{5, 5, 5}));
    std::vector<int> src{4, 5, 6};
    Array<int> r(src.begin(), src.end());
    EXPECT_EQ(r, (Array<int>{4, 5, 6}));
    Array<int> copy(r);
    EXPECT_EQ(copy, r);
    EXPECT_NE(copy.data(), r.data());
    Array<int> moved(std::move(copy));
    EXPECT_EQ(moved, r);
    // The move takes the storage itself, so the source falls back to the empty state with a null
    // pointer.
    EXPECT_EQ(copy.data(), nullptr);
}

// One call of set_max_size on {1, 2, 3}. expected is the content afterwards, and asserts tells
// whether the call must report exactly one failed check.
struct ResizeCase {
    const char* name;
    uint64_t newSize;
    uint32_t flags;
    std::vector<int> expected;
    bool asserts;
};

// As the rows show, flag 1 permits growth, 2 keeps the old elements and 4 skips initialising. A
// refused growth leaves the array untouched. Without flag 2 even an unchanged size resets the
// elements, so size 3 with flags 0 gives {0, 0, 0}, while flag 4 at the same size leaves 1, 2, 3
// in place.
TEST(ArrayTest, SetMaxSizeFollowsFlags) {
    const ResizeCase cases[] = {
        {"grow without permission", 5, 0, {1, 2, 3}, true},
        {"grow keeping", 5, 1 | 2, {1, 2, 3, 0, 0}, false},
        {"grow fresh", 5, 1, {0, 0, 0, 0, 0}, false},
        {"shrink keeping", 2, 1 | 2, {1, 2}, false},
        {"to zero without permission", 0, 0, {}, false},
        {"same size re-creates", 3, 0, {0, 0, 0}, false},
        {"same size keeping", 3, 2, {1, 2, 3}, false},
        {"same size uninitialised", 3, 4, {1, 2, 3}, false},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Array<int> a{1, 2, 3};
        // Created after the array, so that only the resize can add to the count.
        test::AssertCapture capture;
        a.set_max_size(c.newSize, c.flags);
        EXPECT_EQ(capture.Count(), c.asserts ? 1u : 0u);
        if (c.asserts) {
            EXPECT_EQ(capture.Asserts()[0].expression, "size == 0 || !m_pData");
        }
        EXPECT_EQ(std::vector<int>(a.begin(), a.end()), c.expected);
        EXPECT_EQ(a.data() == nullptr, c.expected.empty());
    }
}

// Growth needs permission only when there is storage to replace, so flags 0 work here.
// set_min_size never shrinks: asking for 1 leaves the size at 2.
TEST(ArrayTest, EmptyArrayMayBeSizedWithoutPermission) {
    Array<int> a;
    a.set_max_size(2, 0);
    EXPECT_EQ(a, (Array<int>{0, 0}));
    a.set_min_size(1, 1);
    EXPECT_EQ(a.size(), 2u);
    a.set_min_size(4, 1 | 2);
    EXPECT_EQ(a.size(), 4u);
}

TEST(ArrayTest, ElementLifetimesPairUp) {
    Tracked::s_live = 0;
    {
        Array<Tracked> a(3);
        EXPECT_EQ(Tracked::s_live, 3);
        a[0].value = 1;
        a.set_max_size(5, 1 | 2);
        EXPECT_EQ(Tracked::s_live, 5);
        EXPECT_EQ(a[0].value, 1);
        // 7 comes from the default constructor, which shows that the added elements were
        // constructed and not merely allocated.
        EXPECT_EQ(a[4].value, 7);
        // Types that need construction get it even when asked to skip it.
        a.set_max_size(6, 1 | 2 | 4);
        EXPECT_EQ(Tracked::s_live, 6);
        Array<Tracked> b(2);
        b = a;
        // b gives up its 2 old elements and gets 6 copies: 6 in a plus 6 in b makes 12.
        EXPECT_EQ(Tracked::s_live, 12);
        b.delete_array();
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(Tracked::s_live, 6);
        a.clear();
        EXPECT_EQ(Tracked::s_live, 0);
    }
    EXPECT_EQ(Tracked::s_live, 0);
}

// Strings own memory, so a resize has to move or copy them properly, and the new slot must be a
// constructed empty string although flag 4 is set.
TEST(ArrayTest, KeepsNonTrivialElementsAcrossResize) {
    Array<std::string> a{"alpha", "beta"};
    a.set_max_size(3, 1 | 2 | 4);
    EXPECT_EQ(a[0], "alpha");
    EXPECT_EQ(a[1], "beta");
    EXPECT_EQ(a[2], "");
}

TEST(ArrayTest, CopyAssignment) {
    Array<int> a{1, 2, 3};
    Array<int> same{9, 9, 9};
    int* before = same.data();
    same = a;
    EXPECT_EQ(same, a);
    EXPECT_EQ(same.data(), before);  // equal sizes reuse the storage
    Array<int> other{1};
    other = a;
    EXPECT_EQ(other, a);
    Array<int> empty;
    // Assigning an empty array must release the storage quietly, without tripping the growth
    // check.
    test::AssertCapture capture;
    other = empty;
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(other.data(), nullptr);
    Array<int> m;
    m = std::move(a);
    EXPECT_EQ(m, (Array<int>{1, 2, 3}));
}

// ref_assign copies no elements: both arrays point at one block, and clearing a only drops its
// share. The move then empties b and leaves c as the last holder.
TEST(SharedArrayTest, SharesStorageUntilLastHolderLetsGo) {
    SharedArray<int> a(3);
    a[1] = 5;
    SharedArray<int> b;
    b.ref_assign(a);
    EXPECT_EQ(b.data(), a.data());
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1], 5);
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b[1], 5);
    SharedArray<int> c(std::move(b));
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(c[1], 5);

    test::AssertCapture capture;
    (void)c[3];
    EXPECT_EQ(capture.LastMessage(), "Index of 3 outside range 0 to 2");
}

// A canvas of plain elements is zero without its pages being touched: a
// sprite of transparent pixels, however large its stated size, costs no
// memory until something draws on it.
TEST(SharedArrayTest, PlainElementsStartZeroWithoutTouchingTheirPages) {
    constexpr uint64_t kCount = uint64_t(64) << 20;  // 256 MB of pixels
    const size_t before = test::ResidentBytes();
    SharedArray<uint32_t> canvas(kCount);
    // Measured before any element is read, because the reads below may themselves bring pages into
    // memory.
    const size_t after = test::ResidentBytes();
    ASSERT_EQ(canvas.size(), kCount);
    for (uint64_t i : {uint64_t(0), kCount / 3, kCount / 2, kCount - 1}) EXPECT_EQ(canvas[i], 0u) << i;
    // The limit is 64 MB, a quarter of the array's size, which leaves room for unrelated
    // allocations while still failing if the whole array were touched.
    EXPECT_LT(after, before + (size_t(64) << 20));
    canvas[kCount - 1] = 7;
    EXPECT_EQ(canvas[kCount - 1], 7u);
}

// The constructor makes this a non-trivial type, so SharedArray takes its new T[n]() branch
// instead of the zeroed allocation. The value 41 could not come from zeroed memory.
struct Counted {
    Counted() : value(41) { ++live; }
    ~Counted() { --live; }
    int value;
    static int live;
};
int Counted::live = 0;

TEST(SharedArrayTest, ElementsWithAConstructorAreEachConstructedAndDestroyed) {
    {
        SharedArray<Counted> a(5);
        EXPECT_EQ(Counted::live, 5);
        EXPECT_EQ(a[4].value, 41);
        SharedArray<Counted> b;
        b.ref_assign(a);
        a.clear();
        // b still holds the block, so clearing a destroys nothing. The five destructors run when b
        // leaves the scope.
        EXPECT_EQ(Counted::live, 5);
    }
    EXPECT_EQ(Counted::live, 0);
}

// lo and hi are both inclusive: sorting {5, 4, 3, 2, 1} from 1 to 3 reorders only the middle three
// and gives {5, 2, 3, 4, 1}.
struct SortCase {
    std::vector<int> keys;
    int lo;
    int hi;
    std::vector<int> sortedKeys;
};

// The rows include runs of equal keys, the extreme int values and a range of a single element,
// where lo equals hi.
TEST(QuickSortParallelTest, SortsKeysAndCarriesValues) {
    const SortCase cases[] = {
        {{3, 1, 2}, 0, 2, {1, 2, 3}},
        {{5, 4, 3, 2, 1}, 1, 3, {5, 2, 3, 4, 1}},
        {{2, 2, 2, 2, 1, 2}, 0, 5, {1, 2, 2, 2, 2, 2}},
        {{INT_MAX, 0, INT_MAX, INT_MIN, INT_MAX}, 0, 4, {INT_MIN, 0, INT_MAX, INT_MAX, INT_MAX}},
        {{1}, 0, 0, {1}},
    };
    for (const SortCase& c : cases) {
        Array<int> keys(c.keys.begin(), c.keys.end());
        Array<int> values(keys.size());
        // Each value starts as its own index, so after the sort it can be used to look up the
        // original key.
        for (uint64_t i = 0; i < keys.size(); ++i) values[i] = static_cast<int>(i);
        Algorithms::QuickSortParallel(keys, values, c.lo, c.hi);
        EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.sortedKeys);
        // Each value still names the position its key came from.
        for (uint64_t i = 0; i < keys.size(); ++i) EXPECT_EQ(c.keys[values[i]], keys[i]);
    }
}

TEST(QuickSortParallelTest, ExampleFromThreeKeys) {
    Array<int> keys{3, 1, 2};
    Array<int> values{30, 10, 20};
    Algorithms::QuickSortParallel(keys, values, 0, 2);
    EXPECT_EQ(keys, (Array<int>{1, 2, 3}));
    EXPECT_EQ(values, (Array<int>{10, 20, 30}));
}

// Only 50 distinct keys among 2000 entries forces many duplicates. The order of values among equal
// keys is not checked. The fixed seed repeats the same input on each run.
TEST(QuickSortParallelTest, RandomKeysStayPaired) {
    std::mt19937 rng(7);
    Array<int> keys(2000);
    Array<int> values(2000);
    for (int i = 0; i < 2000; ++i) {
        keys[i] = static_cast<int>(rng() % 50);
        values[i] = i;
    }
    // The sort works in place, so the pairing check needs a copy of the unsorted keys.
    Array<int> original = keys;
    Algorithms::QuickSortParallel(keys, values, 0, 1999);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(original[values[i]], keys[i]);
}

}  // namespace
}  // namespace tvk
