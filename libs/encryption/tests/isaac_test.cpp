#include "encryption/isaac.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A plain transcription of the published ISAAC generator, kept apart from the
// production code: state words, the mixing step and the batch step written out
// one statement at a time. Results come out in batch order (index 0 first).
class ReferenceIsaac {
public:
    explicit ReferenceIsaac(const uint32_t (&seed)[4]) {
        for (int i = 0; i < 256; ++i) rsl[i] = 0;
        for (int i = 0; i < 4; ++i) rsl[i] = seed[i];
        RandInit();
    }

    // Every value of the next batch, index 0 first.
    std::vector<uint32_t> NextBatch() {
        Isaac();
        return std::vector<uint32_t>(rsl, rsl + 256);
    }
    std::vector<uint32_t> CurrentBatch() const { return std::vector<uint32_t>(rsl, rsl + 256); }

private:
    static void mix(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t& f, uint32_t& g,
                    uint32_t& h) {
        a = a ^ (b << 11); d = d + a; b = b + c;
        b = b ^ (c >> 2);  e = e + b; c = c + d;
        c = c ^ (d << 8);  f = f + c; d = d + e;
        d = d ^ (e >> 16); g = g + d; e = e + f;
        e = e ^ (f << 10); h = h + e; f = f + g;
        f = f ^ (g >> 4);  a = a + f; g = g + h;
        g = g ^ (h << 8);  b = b + g; h = h + a;
        h = h ^ (a >> 9);  c = c + h; a = a + b;
    }

    void Isaac() {
        cc = cc + 1;
        bb = bb + cc;
        for (int i = 0; i < 256; ++i) {
            uint32_t x = mm[i];
            if (i % 4 == 0) aa = aa ^ (aa << 13);
            if (i % 4 == 1) aa = aa ^ (aa >> 6);
            if (i % 4 == 2) aa = aa ^ (aa << 2);
            if (i % 4 == 3) aa = aa ^ (aa >> 16);
            aa = mm[(i + 128) % 256] + aa;
            uint32_t y = mm[(x >> 2) % 256] + aa + bb;
            mm[i] = y;
            bb = mm[(y >> 10) % 256] + x;
            rsl[i] = bb;
        }
    }

    void RandInit() {
        uint32_t a, b, c, d, e, f, g, h;
        aa = bb = cc = 0;
        a = b = c = d = e = f = g = h = 0x9e3779b9;
        for (int i = 0; i < 4; ++i) mix(a, b, c, d, e, f, g, h);
        for (int i = 0; i < 256; i += 8) {
            a += rsl[i]; b += rsl[i + 1]; c += rsl[i + 2]; d += rsl[i + 3];
            e += rsl[i + 4]; f += rsl[i + 5]; g += rsl[i + 6]; h += rsl[i + 7];
            mix(a, b, c, d, e, f, g, h);
            mm[i] = a; mm[i + 1] = b; mm[i + 2] = c; mm[i + 3] = d;
            mm[i + 4] = e; mm[i + 5] = f; mm[i + 6] = g; mm[i + 7] = h;
        }
        for (int i = 0; i < 256; i += 8) {
            a += mm[i]; b += mm[i + 1]; c += mm[i + 2]; d += mm[i + 3];
            e += mm[i + 4]; f += mm[i + 5]; g += mm[i + 6]; h += mm[i + 7];
            mix(a, b, c, d, e, f, g, h);
            mm[i] = a; mm[i + 1] = b; mm[i + 2] = c; mm[i + 3] = d;
            mm[i + 4] = e; mm[i + 5] = f; mm[i + 6] = g; mm[i + 7] = h;
        }
        Isaac();
    }

    uint32_t mm[256];
    uint32_t rsl[256];
    uint32_t aa, bb, cc;
};

std::array<int, 4> AsSeed(const uint32_t (&words)[4]) {
    return {static_cast<int>(words[0]), static_cast<int>(words[1]), static_cast<int>(words[2]),
            static_cast<int>(words[3])};
}

TEST(Isaac, MatchesReferenceGeneratorReadBackwardsAcrossBatches) {
    const uint32_t seeds[][4] = {
        {0, 0, 0, 0},
        {1, 2, 3, 4},
        {0xDEADBEEF, 0x80000000, 0xFFFFFFFF, 0x12345678},
    };
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed[0]);
        ReferenceIsaac reference(seed);
        tvk::Isaac isaac(AsSeed(seed));
        // Three batches: the one made at seeding and two made on demand.
        std::vector<uint32_t> batch = reference.CurrentBatch();
        for (int b = 0; b < 3; ++b) {
            for (int i = 255; i >= 0; --i) {
                ASSERT_EQ(isaac.TakeNextValue(), batch[i]) << "batch " << b << " index " << i;
            }
            batch = reference.NextBatch();
        }
    }
}

TEST(Isaac, ZeroSeedGivesPublishedVector) {
    // The published test vector: zero seed, the batch after the one made at
    // initialisation, in index order.
    const uint32_t zero[4] = {0, 0, 0, 0};
    tvk::Isaac isaac(AsSeed(zero));
    for (int i = 0; i < 256; ++i) isaac.TakeNextValue();
    std::vector<uint32_t> second(256);
    for (int i = 255; i >= 0; --i) second[i] = isaac.TakeNextValue();
    EXPECT_EQ(second[0], 0xf650e4c8u);
    EXPECT_EQ(second[1], 0xe448e96du);
    EXPECT_EQ(second[2], 0x98db2fb4u);
    EXPECT_EQ(second[3], 0xf5fad54fu);
}

TEST(Isaac, SameSeedSameSequenceAndValue257ComesFromSecondBatch) {
    const uint32_t seed[4] = {11, 22, 33, 44};
    tvk::Isaac a(AsSeed(seed));
    tvk::Isaac b(AsSeed(seed));
    ReferenceIsaac reference(seed);
    std::vector<uint32_t> first = reference.CurrentBatch();
    std::vector<uint32_t> second = reference.NextBatch();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(a.TakeNextValue(), b.TakeNextValue());
    uint32_t v257 = a.TakeNextValue();
    EXPECT_EQ(v257, b.TakeNextValue());
    EXPECT_EQ(v257, second[255]);
    EXPECT_NE(v257, first[0]);
}

TEST(Isaac, PollDoesNotConsumeAndTakeReturnsThePolledValue) {
    const uint32_t seed[4] = {5, 6, 7, 8};
    tvk::Isaac isaac(AsSeed(seed));
    // Including the poll that has to generate a fresh batch (count 0).
    for (int taken : {0, 255, 256, 511}) {
        tvk::Isaac g(AsSeed(seed));
        for (int i = 0; i < taken; ++i) g.TakeNextValue();
        uint32_t p1 = g.PollNextValue();
        uint32_t p2 = g.PollNextValue();
        EXPECT_EQ(p1, p2);
        EXPECT_EQ(g.TakeNextValue(), p1);
    }
}

// A generator reseeded in place after use gives exactly the stream of a new
// generator of that seed: the sequence depends only on the seed and on how
// many values were taken.
TEST(Isaac, ReseedingInPlaceMatchesAFreshGenerator) {
    const uint32_t used[4] = {1, 2, 3, 4};
    const uint32_t seed[4] = {90, 80, 70, 60};
    tvk::Isaac reseeded(AsSeed(used));
    for (int i = 0; i < 700; ++i) reseeded.TakeNextValue();
    reseeded.Init(AsSeed(seed));
    tvk::Isaac fresh(AsSeed(seed));
    for (int i = 0; i < 600; ++i) ASSERT_EQ(reseeded.TakeNextValue(), fresh.TakeNextValue()) << "value " << i;
}

}  // namespace
