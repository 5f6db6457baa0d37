#include "cachegen/group_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tvk::cachegen;

// Whatever the bytes and the wanted check, four bytes more give it, and
// the bytes before them are left as they were.
TEST(GroupEncoder, WithCrc32GivesAnyDataAnyCheck) {
    struct Case {
        Bytes data;
        uint32_t crc;
    };
    const Case kCases[] = {
        {{}, 0},
        {{}, 0xFFFFFFFFu},
        {{2, 0, 0, 0, 4, 0, 0, 0, 4, 'b', 'a', 'd', '!'}, 0x12345678u},
        {Bytes(1000, 0xA5), Crc32(Bytes{1, 2, 3})},
        {{0}, 0x80000001u},
    };
    for (const Case& c : kCases) {
        const Bytes out = WithCrc32(c.data, c.crc);
        ASSERT_EQ(out.size(), c.data.size() + 4);
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin()));
        EXPECT_EQ(Crc32(out), c.crc) << c.data.size();
    }
}

}  // namespace
