/*
 * Checks that text splits into three vector components at commas or blanks.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "assert_capture.h"
#include "math/vector/text_conversion_vector.h"

namespace tvk::stringtools {
namespace {

TEST(FromTextTest, VectorComponentsFromCommasOrBlanks) {
    struct Case {
        const char* text;
        float x, y, z;
        size_t asserts;
    };
    // Missing or unreadable parts become 0 and later parts still count; a fourth number asserts,
    // yet the call succeeds.
    const Case cases[] = {
        {"1,2,3", 1, 2, 3, 0}, {"1.5 -2", 1.5f, -2, 0, 0}, {"", 0, 0, 0, 0},
        {" 4 , 5 ,6", 4, 5, 6, 0}, {"x,7", 0, 7, 0, 0}, {"1 2 3 4", 1, 2, 3, 1},
    };
    for (const Case& c : cases) {
        test::AssertCapture capture;
        // The nines show that absent components are overwritten.
        math::Vector3T<float> v(9, 9, 9);
        EXPECT_TRUE(FromText(StringView(c.text), v)) << c.text;
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
        EXPECT_EQ(v.z, c.z) << c.text;
        EXPECT_EQ(capture.Count(), c.asserts) << c.text;
    }
}

}  // namespace
}  // namespace tvk::stringtools
