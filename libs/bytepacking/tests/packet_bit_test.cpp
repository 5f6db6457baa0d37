#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet.h"
#include "log_capture.h"

namespace {

using tvk::BucketPacket;
using Bytes = std::vector<unsigned char>;

// Packs fields most significant bit first, the way the server does.
Bytes PackBits(const std::vector<std::pair<uint32_t, unsigned>>& fields, unsigned leadingBytes) {
    Bytes out(leadingBytes, 0xEE);
    uint64_t bit = 0;
    for (auto [value, width] : fields) {
        for (unsigned i = 0; i < width; ++i, ++bit) {
            if (out.size() * 8 <= leadingBytes * 8 + bit) out.push_back(0);
            const unsigned set = (value >> (width - 1 - i)) & 1;
            out[leadingBytes + bit / 8] |= uint8_t(set << (7 - bit % 8));
        }
    }
    return out;
}

// The bits n from bit position p of data, one bit at a time; nullopt when they
// are not all there.
std::optional<uint32_t> BitsOneByOne(const Bytes& data, uint64_t p, unsigned n) {
    if (p + n > data.size() * 8) return std::nullopt;
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i, ++p) v = (v << 1) | ((data[p / 8] >> (7 - p % 8)) & 1);
    return v;
}

// Every data length up to 20 bytes, every start byte and a run of random
// widths that goes past the end: each read matches the bit-by-bit reading of
// the same data, the first read past the end fails and reads nothing more,
// and once the failure is cleared the reads go on from where they stopped,
// the last eight bytes included.
TEST(PacketBit, ReadsMatchBitByBitReadingUpToAndPastTheEnd) {
    tvk::test::LogCapture log;
    std::mt19937 rng(11);
    for (uint64_t size = 0; size <= 20; ++size) {
        Bytes data(size);
        for (unsigned char& b : data) b = uint8_t(rng());
        for (uint64_t start = 0; start <= size; ++start) {
            BucketPacket p(data);
            p.SetPos(start);
            BucketPacket::Bit reader(p);
            uint64_t pos = start * 8;
            for (int k = 0; k < 40; ++k) {
                const unsigned n = unsigned(rng() % 33);
                const std::optional<uint32_t> expected = BitsOneByOne(data, pos, n);
                const uint32_t got = reader.gBit(n);
                if (expected) {
                    ASSERT_EQ(got, *expected) << "size " << size << " start " << start << " bit " << pos;
                    ASSERT_TRUE(p.Ok());
                    pos += n;
                } else {
                    ASSERT_EQ(got, 0u);
                    ASSERT_FALSE(p.Ok());
                    ASSERT_EQ(reader.gBit(0), 0u);
                    ASSERT_EQ(reader.gBit(1), 0u);
                    p.ClearError();
                }
                ASSERT_EQ(reader.bitsLeft(unsigned(size)), int32_t(size * 8 - pos));
            }
        }
    }
}

// A failure recorded by a byte read while the reader holds bits still stops
// the bit reads, and a reader that takes over another goes on from its bit.
TEST(PacketBit, FailureOfThePacketStopsHeldBitsAndATakenOverReaderGoesOn) {
    tvk::test::LogCapture log;
    BucketPacket p(Bytes(16, 0xA5));
    {
        BucketPacket::Bit reader(p);
        EXPECT_EQ(reader.gBit(4), 0xAu);
        p.SetPos(17);  // refused: outside the data
        ASSERT_FALSE(p.Ok());
        EXPECT_EQ(reader.gBit(4), 0u);
        p.ClearError();
        EXPECT_EQ(reader.gBit(4), 0x5u);
        BucketPacket::Bit successor(p);
        successor.TakeOver(reader);
        EXPECT_EQ(successor.gBit(12), 0xA5Au);
    }
    EXPECT_EQ(p.GetPos(), 3u);
}

TEST(PacketBit, ReadsFieldsOfEveryWidthAcrossByteBoundaries) {
    std::mt19937 rng(7);
    std::vector<std::pair<uint32_t, unsigned>> fields;
    for (unsigned width = 0; width <= 32; ++width) {
        for (int k = 0; k < 3; ++k) {
            uint32_t v = width == 0 ? 0 : uint32_t(rng()) >> (32 - width);
            if (k == 1 && width) v = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;  // all ones
            fields.push_back({v, width});
        }
    }
    BucketPacket p(PackBits(fields, 3));
    p.SetPos(3);
    uint64_t bits = 0;
    {
        BucketPacket::Bit reader(p);
        for (auto [value, width] : fields) {
            ASSERT_EQ(reader.gBit(width), value) << "width " << width;
            bits += width;
        }
        EXPECT_EQ(reader.bitsLeft(unsigned(p.GetSize())), int32_t(p.GetSize() * 8 - 24 - bits));
        EXPECT_EQ(p.GetPos(), 3u);  // the position moves only when the reader ends
    }
    EXPECT_EQ(p.GetPos(), 3 + (bits + 7) / 8);
    EXPECT_TRUE(p.Ok());
}

TEST(PacketBit, EndingRoundsThePositionUpToAWholeByte) {
    BucketPacket p(Bytes(8, 0xA5));
    p.SetPos(2);
    {
        BucketPacket::Bit reader(p);
        reader.gBit(3);
        reader.gBit(13);
    }
    EXPECT_EQ(p.GetPos(), 4u);
    p.SetPos(2);
    {
        BucketPacket::Bit reader(p);
        reader.gBit(1);
        EXPECT_EQ(reader.bitsLeft(3), 7);
    }
    EXPECT_EQ(p.GetPos(), 3u);
}

TEST(PacketBit, BitsPastTheEndFailSoft) {
    tvk::test::AssertCapture asserts;
    tvk::test::LogCapture log;
    BucketPacket p(Bytes{0xFF, 0x0F});
    {
        BucketPacket::Bit reader(p);
        EXPECT_EQ(reader.gBit(12), 0xFF0u);
        EXPECT_EQ(reader.gBit(5), 0u);  // only 4 bits are left
        EXPECT_FALSE(p.Ok());
        EXPECT_EQ(reader.gBit(4), 0u);  // a failed packet reads nothing more
        p.ClearError();
        EXPECT_EQ(reader.gBit(4), 0xFu);  // the failed read did not move
        EXPECT_EQ(reader.gBit(33), 0u);
        EXPECT_FALSE(p.Ok());
    }
    EXPECT_EQ(p.GetPos(), 2u);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(log.Lines().size(), 2u);  // one line per failure
}

}  // namespace
