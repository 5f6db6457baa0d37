#include "hal/audio/workers/vorbis_setup_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cachegen/vorbis_tone_encoder.h"

namespace tvk::hal::audio::workers {
namespace {

// Writes fields from the low bit of each byte up, as Vorbis packs them.
class BitWriter {
public:
    void Put(uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++m_bit) {
            if ((m_bit & 7) == 0) m_bytes.push_back(0);
            if ((value >> i) & 1u) m_bytes.back() |= uint8_t(1u << (m_bit & 7));
        }
    }
    std::vector<uint8_t> m_bytes;

private:
    uint64_t m_bit = 0;
};

// A set-up packet of one unordered, non-sparse codebook of entries of
// length 1, with a value table of the given type (0: none) and then the
// given count of value bits actually present.
std::vector<uint8_t> SetupPacket(uint32_t dimensions, uint32_t entries, int lookup, uint64_t valueBitsPresent) {
    BitWriter w;
    w.Put(0, 8);  // one codebook
    w.Put(0x564342, 24);
    w.Put(dimensions, 16);
    w.Put(entries, 24);
    w.Put(0, 1);  // unordered
    w.Put(0, 1);  // not sparse
    for (uint32_t e = 0; e < entries && e < 4096; ++e) w.Put(0, 5);
    w.Put(uint32_t(lookup), 4);
    if (lookup != 0) {
        w.Put(0, 32);
        w.Put(0, 32);
        w.Put(7, 4);  // 8 bits a value
        w.Put(0, 1);
        for (uint64_t b = 0; b < valueBitsPresent; ++b) w.Put(0, 1);
    }
    std::vector<uint8_t> packet = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    packet.insert(packet.end(), w.m_bytes.begin(), w.m_bytes.end());
    return packet;
}

TEST(VorbisSetupCheck, CodebookValueTablesMustFitTheirPacket) {
    const struct {
        const char* what;
        uint32_t dimensions, entries;
        int lookup;
        uint64_t valueBits;
        bool fits;
    } kCases[] = {
        {"no value table", 2, 16, 0, 0, true},
        {"type 2 table present whole", 2, 16, 2, 2 * 16 * 8, true},
        {"type 1 table present whole (4 values: 4^2 <= 16)", 2, 16, 1, 4 * 8, true},
        {"type 2 table cut short", 2, 16, 2, 2 * 16 * 8 - 9, false},
        // Entries times dimensions past 32 bits: the size that wrapped.
        {"type 2 table of 2^24 x 2^16 values", 65535, 4096, 2, 64, false},
        {"type 1 table of one dimension and many entries", 1, 4000, 1, 100 * 8, false},
    };
    for (const auto& c : kCases) {
        const std::vector<uint8_t> packet = SetupPacket(c.dimensions, c.entries, c.lookup, c.valueBits);
        EXPECT_EQ(VorbisSetupCodebooksFit(packet.data(), packet.size()), c.fits) << c.what;
    }
}

TEST(VorbisSetupCheck, EncodedStreamsAndStreamsWithoutASetUpPass) {
    for (int channels : {1, 2}) {
        cachegen::VorbisTone tone;
        tone.m_channels = channels;
        cachegen::EncodedVorbisTone out;
        ASSERT_TRUE(cachegen::EncodeVorbisTone(tone, out));
        EXPECT_TRUE(VorbisHeadersFit(out.m_bytes.data(), out.m_bytes.size())) << channels;
        EXPECT_TRUE(VorbisHeadersFit(out.m_bytes.data(), out.m_headerBytes)) << channels;
        // Cut inside the first page: no set-up packet to judge.
        EXPECT_TRUE(VorbisHeadersFit(out.m_bytes.data(), 40)) << channels;
    }
    const uint8_t notOgg[] = {1, 2, 3};
    EXPECT_TRUE(VorbisHeadersFit(notOgg, sizeof notOgg));
}

// A comment packet: "\x03vorbis", the vendor length and bytes, the comment
// count, each comment's length and bytes (little-endian lengths).
std::vector<uint8_t> CommentPacket(uint32_t vendorLength, size_t vendorBytes, uint32_t count,
                                   const std::vector<uint32_t>& lengths, size_t bytesEach) {
    std::vector<uint8_t> p = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    auto put32 = [&p](uint32_t v) {
        for (int i = 0; i < 4; ++i) p.push_back(uint8_t(v >> (8 * i)));
    };
    put32(vendorLength);
    p.insert(p.end(), vendorBytes, 'v');
    put32(count);
    for (const uint32_t length : lengths) {
        put32(length);
        p.insert(p.end(), bytesEach, 'c');
    }
    p.push_back(1);  // the framing bit
    return p;
}

TEST(VorbisSetupCheck, CommentCountsAndLengthsMustFitTheirPacket) {
    const struct {
        const char* what;
        std::vector<uint8_t> packet;
        bool fits;
    } kCases[] = {
        {"vendor and two comments", CommentPacket(5, 5, 2, {3, 3}, 3), true},
        {"no comments", CommentPacket(0, 0, 0, {}, 0), true},
        // The library reads past a packet's end as 0xFF bytes: a length cut
        // short becomes one near 2^32.
        {"cut inside the count", {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 7}, false},
        {"cut inside the vendor length", {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0}, false},
        {"cut inside a comment's length", {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0, 0, 0, 9}, false},
        {"vendor longer than the packet", CommentPacket(1000, 5, 0, {}, 0), false},
        {"vendor length that wraps an int", CommentPacket(0xFFFFFFFFu, 5, 0, {}, 0), false},
        {"more comments than the packet holds lengths for", CommentPacket(0, 0, 0x00202005u, {1, 1}, 1), false},
        {"a comment longer than the packet", CommentPacket(0, 0, 2, {1, 5000}, 1), false},
    };
    for (const auto& c : kCases) EXPECT_EQ(VorbisCommentsFit(c.packet.data(), c.packet.size()), c.fits) << c.what;
}

// The encoder's own stream with its comment count raised past what the
// comment packet holds is refused; the library would free the unset
// entries of the list it made for them.
TEST(VorbisSetupCheck, AStreamWhoseCommentCountPassesItsPacketIsRefused) {
    cachegen::VorbisTone tone;
    cachegen::EncodedVorbisTone out;
    ASSERT_TRUE(cachegen::EncodeVorbisTone(tone, out));
    std::vector<uint8_t> bytes = out.m_bytes;
    const uint8_t mark[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    size_t at = 0;
    for (; at + 7 <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, mark, 7) == 0) break;
    ASSERT_LT(at + 11, bytes.size());
    const size_t vendor = size_t(bytes[at + 7]) | size_t(bytes[at + 8]) << 8;
    const size_t count = at + 11 + vendor;
    ASSERT_LT(count + 4, bytes.size());
    bytes[count + 2] = 0x20;  // a count of over two million comments
    EXPECT_FALSE(VorbisHeadersFit(bytes.data(), bytes.size()));
    EXPECT_TRUE(VorbisHeadersFit(out.m_bytes.data(), out.m_bytes.size()));
}

// The library takes the header packets from the pages in turn without
// looking at their serial numbers, so the check does the same.
TEST(VorbisSetupCheck, TheCommentPageIsJudgedWhateverItsSerialNumber) {
    cachegen::VorbisTone tone;
    cachegen::EncodedVorbisTone out;
    ASSERT_TRUE(cachegen::EncodeVorbisTone(tone, out));
    std::vector<uint8_t> bytes = out.m_bytes;
    size_t page = 1;
    for (; page + 27 <= bytes.size(); ++page)
        if (std::memcmp(bytes.data() + page, "OggS", 4) == 0) break;
    ASSERT_LT(page + 27, bytes.size());
    bytes[page + 14] ^= 0x01;  // the second page claims another stream
    EXPECT_TRUE(VorbisHeadersFit(bytes.data(), bytes.size()));
    const uint8_t mark[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    size_t at = page;
    for (; at + 7 <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, mark, 7) == 0) break;
    ASSERT_LT(at + 11, bytes.size());
    const size_t vendor = size_t(bytes[at + 7]) | size_t(bytes[at + 8]) << 8;
    bytes[at + 11 + vendor + 2] = 0x20;  // a count of over two million comments
    EXPECT_FALSE(VorbisHeadersFit(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace tvk::hal::audio::workers
