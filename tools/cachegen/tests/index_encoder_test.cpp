/*
 * Pins the byte layout of encoded indexes against arrays and offsets worked out by hand.
 */
#include "cachegen/index_encoder.h"

#include <gtest/gtest.h>

namespace {

using namespace tvk::cachegen;

TEST(IndexEncoder, Format7WritesLargeIdsInFourBytesAndFileCountsInTwo) {
    IndexLayout layout;
    layout.format = 7;
    // Ids above 32767 take four bytes with the top bit set, so 32768 is written as 0x80008000.
    layout.groups = {IndexGroup{.id = 32768, .crc = 0x11223344, .version = 9, .files = {IndexFile{.id = 3}}}};
    const Bytes expected = {7,    0,    0,    0,    0,    // format, version
                            0,                            // flags
                            0x00, 0x01,                   // one group
                            0x80, 0x00, 0x80, 0x00,       // delta 32768
                            0x11, 0x22, 0x33, 0x44,       // crc
                            0,    0,    0,    9,          // version
                            0,    1,                      // file count (always 2 bytes)
                            0,    3};                     // file id delta
    EXPECT_EQ(EncodeIndex(layout), expected);
}

TEST(IndexEncoder, MasterIndexIsAnUncompressedContainer) {
    const Bytes master = EncodeMasterIndex({{1, 2}, {3, 4}});
    ASSERT_EQ(master.size(), 5u + 16u);
    EXPECT_EQ(master[0], 0);
    EXPECT_EQ(master[4], 16);
    // After the 5-byte header, each archive takes 8 bytes; this is the low byte of the second
    // one's first number.
    EXPECT_EQ(master[5 + 8 + 3], 3);
}

}  // namespace
