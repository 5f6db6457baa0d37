// The op table: every listed code and its properties, and what an unknown
// code yields.
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/minimenu/minimenu_ops.h"

namespace tvk::quellmark::minimenu {
namespace {

// Pins the op table from both sides: listed codes must have exactly the expected property mask,
// and codes in the gaps must raise an assert and yield the shared null op. Bit p of a mask is
// property p, so 0x205 means properties 0, 2 and 9.
TEST(MinimenuOps, MasksOfEveryCode) {
    // Ranges include both ends, so {3, 6} covers four codes.
    struct Case { int32_t first, last; uint16_t mask; };
    const Case kCases[] = {
        {1, 1, 0x85},       {2, 2, 0x07},       {3, 6, 0x05},       {7, 7, 0x85},       {8, 8, 0x07},
        {9, 13, 0x05},      {14, 14, 0xc5},     {15, 15, 0x47},     {16, 16, 0x85},     {17, 17, 0x07},
        {18, 22, 0x05},     {23, 23, 0x10},     {24, 24, 0x08},     {25, 25, 0x0a},     {26, 26, 0x08},
        {28, 30, 0x08},     {44, 51, 0x45},     {57, 57, 0x08},     {58, 58, 0x0a},     {1001, 1001, 0x05},
        {1002, 1004, 0x205}, {1006, 1006, 0x100}, {1007, 1012, 0x08}, {1850, 1852, 0x24}, {1853, 1853, 0x64},
        {1854, 1854, 0x20},
    };
    MinimenuOps ops;
    size_t listed = 0;
    for (const Case& c : kCases) {
        for (int32_t code = c.first; code <= c.last; ++code, ++listed) {
            EXPECT_EQ(ops.GetOp(code).Mask(), c.mask) << code;
            EXPECT_NE(ops.GetOp(code).Mask(), 0) << code;
        }
    }
    EXPECT_EQ(listed, 55u);
    // The table size equals the number of codes checked, so an op added to the table without a row
    // here fails.
    EXPECT_EQ(ops.Size(), 55u);
}

TEST(MinimenuOps, CancelHasOnlyTheCancelProperty) {
    MinimenuOps ops;
    const MinimenuOp& cancel = ops.GetOp(MinimenuOps::OP_CANCEL);
    // Property 8 is bit 0x100, the mask listed for code 1006.
    for (int32_t p = 0; p < OP_PROPERTY_COUNT; ++p) EXPECT_EQ(cancel.HasProperty(p), p == 8) << p;
}

TEST(MinimenuOps, UnknownCodeAssertsAndYieldsTheNullOpThatNoMenuAccepts) {
    MinimenuOps ops;
    Minimenu menu;
    // The codes sit in and around the gaps of the table. 2023 is 23 with the priority offset of
    // 2000, which must be removed before a lookup.
    for (int32_t code : {0, 27, 31, 43, 52, 56, 59, 1000, 1005, 1013, 2023}) {
        // A new capture for each code starts the count from zero.
        test::AssertCapture capture;
        const MinimenuOp& op = ops.GetOp(code);
        ASSERT_EQ(capture.Count(), 1u) << code;
        EXPECT_EQ(capture.LastMessage(), "Invalid MinimenuOp requested: " + std::to_string(code));
        EXPECT_EQ(&op, &MinimenuOps::NULL_OP);
        EXPECT_FALSE(menu.CanAddOp(op));
    }
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
