/*
 * Checks the integer helpers against fixed results, then the cursor reader on six bytes. The
 * expected values sit on the edges: masked shift counts, negative operands, zero lengths and a
 * read past the end.
 */
#include "quellmark/torvik3/core/utils/math_tool.h"

#include <gtest/gtest.h>

#include "quellmark/torvik3/core/utils/multi_cursor_packet_helper.h"

namespace {

using tvk::quellmark::core::math::MathTool;

TEST(MathTool, ShiftsTreatValuesAsUnsignedAndMaskCounts) {
    EXPECT_EQ(MathTool::UnsignedRightShift(int32_t(-1), 28), 0xF);
    EXPECT_EQ(MathTool::UnsignedRightShift(int32_t(-1), 60), 0xF);  // 60 & 31 = 28
    EXPECT_EQ(MathTool::UnsignedRightShift(int64_t(-1), 60), 0xF);
    // The byte 0x80 is widened as 128, and 128 >> 7 = 1; widening with the sign would give -1.
    EXPECT_EQ(MathTool::UnsignedRightShift(int8_t(-128), 7), 1);
    EXPECT_EQ(MathTool::UnsignedLeftShift(int8_t(0x41), 1), int8_t(0x82));
    EXPECT_EQ(MathTool::UnsignedLeftShift(int32_t(1), 31), INT32_MIN);
    // 32 & 31 = 0, so the value comes back unshifted.
    EXPECT_EQ(MathTool::UnsignedLeftShift(int32_t(1), 32), 1);
    EXPECT_EQ(MathTool::UnsignedLeftShift(int64_t(1), 64), 1);
}

TEST(MathTool, IntegerFunctionsGiveTheirTabledResults) {
    EXPECT_EQ(MathTool::BitsRequired(0), 0);
    EXPECT_EQ(MathTool::BitsRequired(1), 1);
    EXPECT_EQ(MathTool::BitsRequired(255), 8);
    EXPECT_EQ(MathTool::BitsRequired(256), 9);
    EXPECT_EQ(MathTool::BitsRequired(2147483647), 31);
    EXPECT_EQ(MathTool::BitReverse(0b1101, 4), 0b1011);
    EXPECT_EQ(MathTool::BitReverse(1, 3), 0b100);
    EXPECT_EQ(MathTool::BitReverse(7, 0), 0);
    EXPECT_EQ(MathTool::BitReverse(7, -2), 0);
    EXPECT_EQ(MathTool::SaneDiv(-1, 4), 1);
    // (-5 / 4) + 1 = -1 + 1 = 0.
    EXPECT_EQ(MathTool::SaneDiv(-4, 4), 0);
    EXPECT_EQ(MathTool::SaneDiv(-7, 4), -1);
    EXPECT_EQ(MathTool::SaneDiv(7, 4), 1);
    EXPECT_EQ(MathTool::Hcf(12, 18), 6);
    EXPECT_EQ(MathTool::Hcf(18, 12), 6);
    EXPECT_EQ(MathTool::Hcf(9, 0), 9);
    EXPECT_EQ(MathTool::Hcf(INT32_MIN, -1), -1);  // no trap
}

TEST(MultiCursorPacketHelper, CursorsReadIndependently) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x40};
    tvk::quellmark::torvik3::MultiCursorPacketHelper helper(bytes, sizeof bytes);
    // Cursor 7 starts on the byte 0x05, while cursor 0 is never set and so starts at 0.
    helper.SetPos(7, 4);
    EXPECT_EQ(helper.g1(0), 0x01);
    EXPECT_EQ(helper.g1(7), 0x05);
    EXPECT_EQ(helper.g2(0), 0x0203);
    EXPECT_EQ(helper.gSmart(7), 0);  // 0x40 - 64
    EXPECT_EQ(helper.GetPos(0), 3u);
    EXPECT_EQ(helper.GetPos(7), 6u);
    // Cursor 7 now stands exactly at the end, which does not count as a failure yet.
    EXPECT_TRUE(helper.Ok());
    // Four bytes are asked for with none left, so the value is 0 and Ok turns false for the whole
    // helper.
    EXPECT_EQ(helper.g4(7), 0u);  // past the end: fails soft
    EXPECT_FALSE(helper.Ok());
}

}  // namespace
