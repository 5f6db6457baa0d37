// Codebooks of the shared setup: codewords assigned as Vorbis I assigns
// them, decoded from bits written here, short and long words alike; value
// vectors of both lookup types; and books that ask for more than the data
// or the budget hold.
#include "quellmark/torvik3/sound/vorbis_codebook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/tvk_vorbis.h"

namespace {

using namespace tvk::quellmark::sound;

// Writes values least significant bit first, as the setup packs them.
struct BitWriter {
    std::vector<uint8_t> bytes;
    size_t bit = 0;
    void Put(uint32_t v, int n) {
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= bytes.size()) bytes.push_back(0);
            if ((v >> i) & 1) bytes[bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    // A codeword goes out first bit first (its top bit).
    void Word(uint32_t word, int length) {
        for (int i = length - 1; i >= 0; --i) Put((word >> i) & 1, 1);
    }
};

// An unordered, non-sparse book of the given lengths, lookup as given.
BitWriter Book(int dimensions, const std::vector<int>& lengths, int lookup = 0) {
    BitWriter w;
    w.Put(0x564342, 24);
    w.Put(uint32_t(dimensions), 16);
    w.Put(uint32_t(lengths.size()), 24);
    w.Put(0, 1);  // unordered
    w.Put(0, 1);  // not sparse
    for (int l : lengths) w.Put(uint32_t(l - 1), 5);
    w.Put(uint32_t(lookup), 4);
    return w;
}

TEST(CodeBook, AssignsTheLowestFreeWordToEachEntryInTurn) {
    // The example of the Vorbis I description: lengths 2 4 4 4 4 2 3 3
    // give 00 0100 0101 0110 0111 10 110 111.
    const std::vector<int> lengths = {2, 4, 4, 4, 4, 2, 3, 3};
    const uint32_t words[] = {0b00, 0b0100, 0b0101, 0b0110, 0b0111, 0b10, 0b110, 0b111};
    BitWriter w = Book(1, lengths);
    for (int e : {7, 0, 3, 5, 6, 1, 4, 2}) w.Word(words[e], lengths[size_t(e)]);
    BitUnpacker in(w.bytes.data(), w.bytes.size());
    CodeBook book;
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    ASSERT_TRUE(book.Read(in, budget));
    for (int e : {7, 0, 3, 5, 6, 1, 4, 2}) EXPECT_EQ(book.DecodeScalar(in), e);
    EXPECT_FALSE(in.PastEnd());
}

TEST(CodeBook, WordsLongerThanTheFirstBitsTableDecodeThroughTheTree) {
    // Lengths 1, 2, ..., 15, 15: a word of each length up to 15 bits.
    std::vector<int> lengths;
    for (int l = 1; l <= 15; ++l) lengths.push_back(l);
    lengths.push_back(15);
    BitWriter w = Book(1, lengths);
    const int order[] = {15, 0, 11, 14, 3, 10, 9, 12, 1};
    for (int e : order) {
        // Entry e < 15 is e ones then a zero; the last is fifteen ones.
        const int l = lengths[size_t(e)];
        w.Word(e == 15 ? 0x7FFF : ((1u << l) - 2), l);
    }
    BitUnpacker in(w.bytes.data(), w.bytes.size());
    CodeBook book;
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    ASSERT_TRUE(book.Read(in, budget));
    for (int e : order) EXPECT_EQ(book.DecodeScalar(in), e);
}

TEST(CodeBook, OverfullLengthsAreRefusedAndMissingWordsDecodeToNone) {
    CodeBook book;
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    BitWriter over = Book(1, {1, 1, 1});
    BitUnpacker a(over.bytes.data(), over.bytes.size());
    EXPECT_FALSE(book.Read(a, budget));
    // Two words of length 2 leave "1" free: a stream starting with it is no word.
    BitWriter under = Book(1, {2, 2});
    under.Word(0b11, 2);
    BitUnpacker b(under.bytes.data(), under.bytes.size());
    ASSERT_TRUE(book.Read(b, budget));
    EXPECT_EQ(book.DecodeScalar(b), -1);
}

// An ordered book: runs of entries of lengths rising by one from the first.
BitWriter OrderedBook(int firstLength, const std::vector<int>& runs) {
    int entries = 0;
    for (int count : runs) entries += count;
    BitWriter w;
    w.Put(0x564342, 24);
    w.Put(1, 16);
    w.Put(uint32_t(entries), 24);
    w.Put(1, 1);  // ordered
    w.Put(uint32_t(firstLength - 1), 5);
    int entry = 0;
    for (int count : runs) {
        int bits = 0;
        for (int left = entries - entry; left > 0; left >>= 1) ++bits;
        w.Put(uint32_t(count), bits);
        entry += count;
    }
    w.Put(0, 4);  // no lookup
    return w;
}

TEST(CodeBook, OrderedBooksAreTakenExactlyWhenTheirWordsFitTheCodeSpace) {
    struct Case {
        int firstLength;
        std::vector<int> runs;
        bool taken;
    };
    const Case cases[] = {
        {1, {1, 2}, true},           // 0 10 11: the space exactly full
        {1, {1, 3}, false},          // a third word of 2 bits has no room
        {2, {3, 0, 4}, true},        // 00 01 10, then four of 4 bits fill the quarter left
        {2, {3, 0, 5}, false},
        {10, {1024}, true},          // every 10-bit word
        {10, {1025}, false},         // one more than ten bits allow, within the budget
        {3, {0, 0, 1}, true},        // one word, of 5 bits
    };
    for (const Case& c : cases) {
        BitWriter w = OrderedBook(c.firstLength, c.runs);
        BitUnpacker in(w.bytes.data(), w.bytes.size());
        CodeBook book;
        uint64_t budget = CodeBook::MAX_SETUP_VALUES;
        EXPECT_EQ(book.Read(in, budget), c.taken) << c.firstLength << " " << c.runs.size();
    }
    // The full 2-bit book decodes its words in order.
    BitWriter w = OrderedBook(1, {1, 2});
    w.Word(0b11, 2);
    w.Word(0b0, 1);
    w.Word(0b10, 2);
    BitUnpacker in(w.bytes.data(), w.bytes.size());
    CodeBook book;
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    ASSERT_TRUE(book.Read(in, budget));
    EXPECT_EQ(book.DecodeScalar(in), 2);
    EXPECT_EQ(book.DecodeScalar(in), 0);
    EXPECT_EQ(book.DecodeScalar(in), 1);
}

TEST(CodeBook, ValueVectorsOfBothLookupTypes) {
    // Type 1: 9 entries of 2 dimensions over lookup1_values(9, 2) = 3
    // multiplicands {0, 1, 2}, minimum -1, delta 0.5, no sequence.
    BitWriter one = Book(2, std::vector<int>(9, 4), 1);
    auto f32 = [](int mantissa, int exponent) {  // value = mantissa * 2^exponent
        const uint32_t sign = mantissa < 0 ? 0x80000000u : 0;
        return sign | (uint32_t(exponent + 788) << 21) | uint32_t(std::abs(mantissa));
    };
    one.Put(f32(-1, 0), 32);
    one.Put(f32(1, -1), 32);
    one.Put(1, 4);  // value bits - 1
    one.Put(0, 1);
    for (uint32_t m : {0u, 1u, 2u}) one.Put(m, 2);
    BitUnpacker in(one.bytes.data(), one.bytes.size());
    CodeBook book;
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    ASSERT_TRUE(book.Read(in, budget));
    ASSERT_EQ(book.m_vectors.size(), 18u);
    // Entry 5: digits 5 % 3 = 2, 5 / 3 = 1 -> -1 + 1.0, -1 + 0.5.
    EXPECT_FLOAT_EQ(book.m_vectors[10], 0.0f);
    EXPECT_FLOAT_EQ(book.m_vectors[11], -0.5f);

    // Type 2 with the sequence flag: each value adds the one before.
    BitWriter two = Book(3, std::vector<int>(2, 1), 2);
    two.Put(f32(0, 0), 32);
    two.Put(f32(1, 0), 32);
    two.Put(2, 4);
    two.Put(1, 1);
    for (uint32_t m : {1u, 2u, 3u, 4u, 0u, 7u}) two.Put(m, 3);
    BitUnpacker in2(two.bytes.data(), two.bytes.size());
    CodeBook seq;
    ASSERT_TRUE(seq.Read(in2, budget));
    EXPECT_EQ(seq.m_vectors, (std::vector<float> {1, 3, 6, 4, 4, 11}));
}

TEST(CodeBook, CountsBeyondTheDataOrTheBudgetAreRefused) {
    // Unordered lengths take at least a bit each.
    BitWriter tooMany;
    tooMany.Put(0x564342, 24);
    tooMany.Put(1, 16);
    tooMany.Put(1 << 20, 24);
    tooMany.Put(0, 2);
    BitUnpacker a(tooMany.bytes.data(), tooMany.bytes.size());
    CodeBook book;
    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    EXPECT_FALSE(book.Read(a, budget));
    // An ordered book of 2^24 - 1 entries in a few bits, over a small budget.
    BitWriter ordered;
    ordered.Put(0x564342, 24);
    ordered.Put(1, 16);
    ordered.Put((1 << 24) - 1, 24);
    ordered.Put(1, 1);
    ordered.Put(23, 5);  // length 24
    ordered.Put((1 << 24) - 1, 24);
    ordered.Put(0, 4);
    BitUnpacker b(ordered.bytes.data(), ordered.bytes.size());
    uint64_t small = 1 << 20;
    EXPECT_FALSE(book.Read(b, small));
    // Lookup values that the bits left cannot hold.
    BitWriter values = Book(4, std::vector<int>(4, 2), 2);
    values.Put(0, 32);
    values.Put(0, 32);
    values.Put(15, 4);
    values.Put(0, 1);
    BitUnpacker c(values.bytes.data(), values.bytes.size());
    budget = CodeBook::MAX_SETUP_VALUES;
    EXPECT_FALSE(book.Read(c, budget));
}

TEST(CodeBook, Float32UnpackIsMantissaTimesAPowerOfTwo) {
    struct Case {
        uint32_t bits;
        float value;
    };
    const Case cases[] = {{788u << 21 | 1, 1.0f}, {0x80000000u | 788u << 21 | 3, -3.0f}, {(788u - 4) << 21 | 8, 0.5f},
                          {0, 0.0f}, {(788u + 10) << 21 | 0x1FFFFF, 2097151.0f * 1024}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TvkVorbis::Float32Unpack(c.bits), c.value) << std::hex << c.bits;
}

TEST(CodeBook, Lookup1ValuesIsTheLargestRootThatFits) {
    struct Case {
        int entries, dimensions, values;
    };
    const Case cases[] = {{9, 2, 3}, {8, 2, 2}, {81, 4, 3}, {80, 4, 2}, {1, 5, 1}, {1000, 1, 1000}, {16777215, 3, 255}};
    for (const Case& c : cases) EXPECT_EQ(CodeBook::Lookup1Values(c.entries, c.dimensions), c.values) << c.entries;
}

}  // namespace
