// The chat-text code: code assignment from lengths, bit packing, the length
// prefix of packed texts and decoding of damaged input.
#include "game/shared/chat/word_pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tvk::game {
namespace {

// Every byte value 8 bits long: a complete code.
std::vector<unsigned char> FlatLengths() { return std::vector<unsigned char>(256, 8); }

// A skewed but complete code: common letters short, the rest long.
std::vector<unsigned char> SkewedLengths() {
    std::vector<unsigned char> lengths(256, 9);
    // 32 values at 6 bits use half the code space; the other 224 at 9 bits
    // use 224/512, leaving room that stays unused.
    for (int c = 'a'; c <= 'z'; ++c) lengths[static_cast<size_t>(c)] = 6;
    for (const char c : std::string(" .,!?'")) lengths[static_cast<unsigned char>(c)] = 6;
    return lengths;
}

BucketPacket TablePacket(const std::vector<unsigned char>& lengths) {
    return BucketPacket(lengths.data(), lengths.size());
}

TEST(Huffman, ShortCodesAreAssignedInValueOrder) {
    const unsigned char lengths[3] = {1, 2, 2};
    Huffman huffman(lengths, 3);
    const unsigned char text[3] = {0, 1, 2};
    unsigned char buffer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(huffman.CalculateEncodedLength(text, 0, 3), 1);
    ASSERT_EQ(huffman.Encode(text, 0, 3, buffer, sizeof buffer, 1), 1);
    EXPECT_EQ(buffer[0], 0xFF);  // before startByte: untouched
    EXPECT_EQ(buffer[1], 0x58);  // 0 10 11 then zero bits
    const unsigned char coded[1] = {0x58};
    std::string out;
    EXPECT_EQ(huffman.Decode(coded, 1, 0, out, 0, 3), 1);
    EXPECT_EQ(out, std::string("\x00\x01\x02", 3));
}

TEST(Huffman, DecodeOfDamagedInputStaysInsideItsBuffers) {
    const unsigned char lengths[3] = {1, 2, 2};
    Huffman huffman(lengths, 3);
    std::string out;
    // Fewer bits than values asked for: stops at the end of the data.
    const unsigned char coded[1] = {0x00};
    EXPECT_EQ(huffman.Decode(coded, 1, 0, out, 0, 100), 1);
    EXPECT_EQ(out.size(), 8u);
    // A table with a gap: the 1-branch of the root was never made.
    const unsigned char gap[2] = {1, 0};
    Huffman half(gap, 2);
    std::string none;
    const unsigned char ones[2] = {0xFF, 0xFF};
    EXPECT_EQ(half.Decode(ones, 2, 0, none, 0, 5), 1);
    EXPECT_TRUE(none.empty());
    // Over-long lengths get no code instead of shifting out of range.
    const unsigned char tooLong[2] = {40, 1};
    Huffman odd(tooLong, 2);
    const unsigned char text[2] = {0, 1};
    EXPECT_EQ(odd.CalculateEncodedLength(text, 0, 2), 1);
}

TEST(WordPack, EmptyTextIsOneLengthByte) {
    BucketPacket table = TablePacket(FlatLengths());
    WordPack pack(table);
    BucketPacket packet(static_cast<uint64_t>(16));
    EXPECT_EQ(pack.PackUTF8AsCP1252(packet, ""), 1);
    EXPECT_EQ(packet.GetDataPtr()[0], 0);
    packet.SetPos(0);
    std::string out = "stale";
    EXPECT_TRUE(pack.UnpackCP1252AsUTF8(out, packet));
    EXPECT_EQ(out, "");
    EXPECT_EQ(packet.GetPos(), 1u);
}

TEST(WordPack, TextsRoundTripWithTheirLengthPrefix) {
    struct Case {
        std::string text;
        uint64_t lengthBytes;
    };
    const Case cases[] = {
        {"hello, world!", 1},
        {std::string(127, 'x'), 1},
        {std::string(128, 'y'), 2},
        {"caf\xC3\xA9 \xE2\x82\xAC", 1},  // é and € go through code page 1252
    };
    for (const auto& lengths : {FlatLengths(), SkewedLengths()}) {
        BucketPacket table = TablePacket(lengths);
        WordPack pack(table);
        for (const Case& c : cases) {
            BucketPacket packet(static_cast<uint64_t>(400));
            const int32_t written = pack.PackUTF8AsCP1252(packet, c.text);
            ASSERT_GT(written, 0) << c.text;
            EXPECT_EQ(packet.GetPos(), static_cast<uint64_t>(written));
            EXPECT_EQ((packet.GetDataPtr()[0] & 0x80) != 0, c.lengthBytes == 2) << c.text;
            packet.SetPos(0);
            std::string out;
            EXPECT_TRUE(pack.UnpackCP1252AsUTF8(out, packet)) << c.text;
            EXPECT_EQ(out, c.text);
            EXPECT_EQ(packet.GetPos(), static_cast<uint64_t>(written)) << c.text;
        }
    }
}

TEST(WordPack, FailsSoftWithoutATableOrRoom) {
    BucketPacket empty(static_cast<uint64_t>(0));
    WordPack none(empty);
    BucketPacket packet(static_cast<uint64_t>(8));
    // An empty table is ready but has no codes: every byte encodes to nothing.
    EXPECT_EQ(none.PackUTF8AsCP1252(packet, "abc"), 1);
    BucketPacket table = TablePacket(FlatLengths());
    WordPack pack(table);
    BucketPacket small(static_cast<uint64_t>(3));
    EXPECT_EQ(pack.PackUTF8AsCP1252(small, "abcdef"), 0);
    EXPECT_EQ(small.GetPos(), 0u);
    // A length that promises more than the packet holds.
    const unsigned char cut[2] = {10, 0x61};
    BucketPacket truncated(cut, 2);
    std::string out;
    EXPECT_FALSE(pack.UnpackCP1252AsUTF8(out, truncated));
    EXPECT_EQ(truncated.GetPos(), 2u);
}

}  // namespace
}  // namespace tvk::game
