/*
 * Checks that the ring keeps byte order when its contents wrap, and that appends and takes are cut
 * to what fits and what is held.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "clientstream/byte_ring.h"

namespace tvk {
namespace {

// Consecutive values from first, so a byte lost or out of place shows in a comparison.
std::vector<uint8_t> Bytes(uint8_t first, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

TEST(ByteRing, KeepsOrderAcrossTheWrap) {
    ByteRing ring(8);
    const std::vector<uint8_t> a = Bytes(1, 6);
    EXPECT_EQ(ring.Append(a.data(), a.size()), 6u);
    uint8_t out[8] = {};
    EXPECT_EQ(ring.Take(out, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), Bytes(1, 4));
    // 2 held at the back; these 6 wrap round to the front.
    const std::vector<uint8_t> b = Bytes(7, 6);
    // The tail is at 6 of 8: two bytes go to the end and four to the start.
    EXPECT_EQ(ring.Append(b.data(), b.size()), 6u);
    EXPECT_EQ(ring.Size(), 8u);
    EXPECT_EQ(ring.Free(), 0u);
    EXPECT_EQ(ring.Take(out, 8), 8u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), Bytes(5, 8));
    EXPECT_EQ(ring.Size(), 0u);
}

TEST(ByteRing, AppendTakesOnlyWhatFitsAndTakeOnlyWhatIsHeld) {
    ByteRing ring(5);
    const std::vector<uint8_t> a = Bytes(10, 9);
    EXPECT_EQ(ring.Append(a.data(), a.size()), 5u);
    EXPECT_EQ(ring.Append(a.data(), 1), 0u);
    uint8_t out[9] = {};
    EXPECT_EQ(ring.Take(out, 9), 5u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), Bytes(10, 5));
    EXPECT_EQ(ring.Take(out, 1), 0u);

    // With no capacity, Append must not take a remainder by zero, and Take must leave the head at
    // 0.
    ByteRing empty(0);
    EXPECT_EQ(empty.Append(a.data(), 3), 0u);
    EXPECT_EQ(empty.Take(out, 3), 0u);
}

}  // namespace
}  // namespace tvk
