// The rectangle packer: where a rectangle lands and how the free rectangle
// it took is split, the exact fit taken before a better-scoring later one,
// freed rectangles reused unmerged, and the usage fractions.
#include "math/geometry/rectangle_packer.h"

#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"

namespace tvk::math {
namespace {

bool Same(const Rect<int>& a, const Rect<int>& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(RectanglePackerTest, SplitsTheChosenFreeRectangleIntoRightAndBottom) {
    RectanglePacker packer(4096, 4096);
    uint64_t id = 99;
    Rect<int> rect;
    ASSERT_TRUE(packer.addRectangle(id, rect, 100, 50));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(Same(rect, Rect<int>(0, 0, 100, 50)));
    ASSERT_EQ(packer.GetFreeRectangles().size(), 2u);
    EXPECT_TRUE(Same(packer.GetFreeRectangles()[0], Rect<int>(100, 0, 3996, 50)));
    EXPECT_TRUE(Same(packer.GetFreeRectangles()[1], Rect<int>(0, 50, 4096, 4046)));
    EXPECT_EQ(packer.GetFreeArea(), 4096 * 4096 - 5000);

    // Wider than tall leftovers split the other way.
    RectanglePacker wide(100, 10);
    ASSERT_TRUE(wide.addRectangle(id, rect, 10, 4));
    EXPECT_TRUE(Same(wide.GetFreeRectangles()[0], Rect<int>(10, 0, 90, 10)));
    EXPECT_TRUE(Same(wide.GetFreeRectangles()[1], Rect<int>(0, 4, 10, 6)));
}

TEST(RectanglePackerTest, AnExactFitWinsOverAnEarlierEqualScore) {
    RectanglePacker packer(64, 64);
    uint64_t a = 0, b = 0;
    Rect<int> rect;
    ASSERT_TRUE(packer.addRectangle(a, rect, 16, 40));  // free: (16,0,48,64), (0,40,16,24)
    packer.removeRectangle(a);                          // (0,0,16,40) back at the front, unmerged
    ASSERT_EQ(packer.GetFreeRectangles().size(), 3u);
    EXPECT_TRUE(Same(packer.GetFreeRectangles()[0], Rect<int>(0, 0, 16, 40)));
    // (0,0,16,40) scores 0 first, but the exact (0,40,16,24) is taken.
    ASSERT_TRUE(packer.addRectangle(b, rect, 16, 24));
    EXPECT_TRUE(Same(rect, Rect<int>(0, 40, 16, 24)));
    EXPECT_EQ(b, 1u);
    EXPECT_FALSE(packer.addRectangle(b, rect, 65, 1));
    std::vector<Rect<float>> usage;
    packer.getFilledUsageRectanglesByID(usage, {b});
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_FLOAT_EQ(usage[0].y, 0.625f);
    EXPECT_FLOAT_EQ(usage[0].width, 0.25f);
    packer.getAvailableUsageRectangles(usage);
    EXPECT_EQ(usage.size(), 2u);
}

TEST(RectanglePackerTest, BadSizesAndUnknownIdsAssert) {
    RectanglePacker packer(8, 8);
    uint64_t id = 0;
    Rect<int> rect;
    test::AssertCapture asserts;
    EXPECT_FALSE(packer.addRectangle(id, rect, 0, 4));
    EXPECT_EQ(asserts.LastMessage(), "RectanglePacker.addRectangle - Unable to add rect, invalid dimensions (0x4)");
    packer.removeRectangle(7);
    EXPECT_EQ(asserts.LastMessage(), "RectanglePacker.removeRectangle - unable to remove, no rectangle found with ID 7");
    EXPECT_EQ(packer.GetFreeArea(), 64);
}

}  // namespace
}  // namespace tvk::math
