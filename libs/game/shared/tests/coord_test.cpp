/*
 * Pins down two coordinate forms: CoordGrid, a tile address that packs into an integer, and
 * CoordFine, a level with a position in 1/128 of a tile. The tests cover packing, text, wire
 * bytes, ordering and conversion between the two. A map square is 64 tiles wide, so it spans 64 *
 * 128 = 8192 fine units. A default-constructed value of either form has level -1.
 */
#include "game/shared/coord.h"

#include <gtest/gtest.h>

namespace {

using tvk::game::CoordFine;
using tvk::game::CoordGrid;

TEST(CoordGrid, PacksLevelXAndZ) {
    CoordGrid c;
    c.level = 3;
    c.x = 16383;
    c.z = 16383;
    // Two bits of level and 14 each of x and z, all set, give 2^30 - 1 = 1073741823. Valid tiles
    // therefore pack to non-negative numbers and leave -1 free for the unset value.
    EXPECT_EQ(c.ToBitPacked(), 1073741823);
    const CoordGrid back(1073741823);
    EXPECT_EQ(back, c);

    const CoordGrid unset(-1);
    EXPECT_EQ(unset.level, -1);
    EXPECT_EQ(unset.x, 0u);
    EXPECT_EQ(unset.ToBitPacked(), -1);
    EXPECT_EQ(CoordGrid(), unset);

    // x is 50 * 64 + 10 = 3210. Local z 70 becomes 70 - 64 = 6 without carrying into square 52.
    const CoordGrid mid(1, 50, 51, 10, 70);  // local z wraps into the square
    EXPECT_EQ(mid.x, 3210u);
    EXPECT_EQ(mid.z, 51u * 64 + 6);
    EXPECT_EQ(mid.GetMapSquareX(), 50u);
    EXPECT_EQ(mid.GetLocalX(), 10u);
    EXPECT_EQ(CoordGrid(mid.ToBitPacked()), mid);
}

TEST(CoordGrid, ToFineCentresOnTheTile) {
    CoordGrid c;
    c.level = 0;
    c.x = 10;
    c.z = 20;
    const CoordFine f = c.ToFine(true);
    // A tile starts at 128 times its index, and centring adds half a tile: 10 * 128 + 64 = 1344.
    EXPECT_EQ(f.position.x, 1344.0f);
    EXPECT_EQ(f.position.y, 0.0f);
    EXPECT_EQ(f.position.z, 2624.0f);
    EXPECT_EQ(c.ToFine(false).position.x, 1280.0f);
    EXPECT_EQ(CoordGrid(f), c);
}

TEST(CoordGrid, FromStringAcceptsThreeOrFiveNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int level;
        unsigned x, z;
    };
    // Three numbers give a level and a square and select local tile 32 on both axes: 50 * 64 + 32
    // = 3232. Five numbers name the local tile as well: 50 * 64 + 10 = 3210. Commas and spaces
    // both separate numbers.
    const Case cases[] = {
        {"0,50,50,10,20", true, 0, 3210, 3220},
        {"1 2 3", true, 1, 160, 224},
        {"0,50,50", true, 0, 3232, 3232},
        {"2, 1,  1 ,5,6", true, 2, 69, 70},
        {"0,50", false, 0, 0, 0},
        {"0,50,50,10", false, 0, 0, 0},
        {"0,a,50", false, 0, 0, 0},
        {"0,5x,50", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CoordGrid g;
        EXPECT_EQ(g.FromString(c.text), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(g.level, c.level) << c.text;
            EXPECT_EQ(g.x, c.x) << c.text;
            EXPECT_EQ(g.z, c.z) << c.text;
        } else {
            EXPECT_EQ(g, CoordGrid()) << c.text;
        }
    }
}

TEST(CoordFine, WireFormTruncatesTowardZero) {
    tvk::Packet out(CoordFine::WIRE_SIZE);
    CoordFine(2, -0.5f, 7.9f, 200.9f).Serialise(out);
    EXPECT_EQ(out.GetPos(), 13u);
    // One level byte, then x, y and z as big-endian 32-bit integers. -0.5 becomes 0, where
    // rounding down would give -1.
    const unsigned char expected[13] = {2, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 200};
    EXPECT_EQ(0, std::memcmp(out.GetDataPtr(), expected, 13));

    tvk::Packet in(out.GetDataPtr(), 13);
    const CoordFine back(in);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(back.level, 2);
    EXPECT_EQ(back.position.x, 0.0f);
    EXPECT_EQ(back.position.z, 200.0f);

    // 0xFFFFFFFE is -2 in two's complement, so the integers must be read as signed.
    const unsigned char negative[13] = {1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0};
    tvk::Packet neg(negative, 13);
    EXPECT_EQ(CoordFine(neg).position.x, -2.0f);
}

TEST(CoordFine, TruncatedWireFormFailsSoftly) {
    const unsigned char bytes[5] = {1, 0, 0, 1, 0};
    tvk::Packet in(bytes, 5);
    const CoordFine c(in);
    EXPECT_FALSE(in.Ok());
    // The level byte did arrive, as 1, but a failed read must not leave a half-filled coordinate
    // behind.
    EXPECT_EQ(c.level, -1);
}

TEST(CoordFine, FromStringReadsTheEngineText) {
    CoordFine f;
    ASSERT_TRUE(f.FromString("0,50,50,10,20 (+5,+7,Y=300)"));
    EXPECT_EQ(f.level, 0);
    // The bracketed offset is added to the tile's corner, not its centre, and Y is taken as it
    // stands.
    EXPECT_EQ(f.position.x, 3210.0f * 128 + 5);
    EXPECT_EQ(f.position.z, 3220.0f * 128 + 7);
    EXPECT_EQ(f.position.y, 300.0f);
    EXPECT_EQ(f.GetMapSquareX(), 50);
    EXPECT_EQ(f.GetLocalX(), 10);

    ASSERT_TRUE(f.FromString("1,2,3"));
    EXPECT_EQ(f.position.x, 160.0f * 128);

    // In turn: no tile, an offset without its sign, no Y, too few tile numbers, and a letter for a
    // digit. The target must keep its old x after each failure.
    const char* rejected[] = {"(+1,+2,Y=3)", "0,50,50 (1,+2,Y=3)", "0,50,50 (+1,+2)", "0,50 (+1,+2,Y=3)",
                              "0,50,50 (+1,+x,Y=3)"};
    for (const char* text : rejected) {
        CoordFine g(1, 5.0f, 6.0f);
        EXPECT_FALSE(g.FromString(text)) << text;
        EXPECT_EQ(g.position.x, 5.0f) << text;
    }
}

TEST(CoordFine, OrdersByLevelThenXThenYThenZ) {
    // The fields after the deciding one are larger on the lesser side, so a comparison that took
    // them in another order would fail.
    EXPECT_TRUE(CoordFine(0, 9.0f, 9.0f, 9.0f) < CoordFine(1, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(CoordFine(0, 1.0f, 9.0f, 9.0f) < CoordFine(0, 2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(CoordFine(0, 1.0f, 1.0f, 9.0f) < CoordFine(0, 1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(CoordFine(0, 1.0f, 1.0f, 1.0f) < CoordFine(0, 1.0f, 1.0f, 2.0f));
    EXPECT_FALSE(CoordFine(0, 1.0f, 1.0f, 1.0f) < CoordFine(0, 1.0f, 1.0f, 1.0f));
}

TEST(CoordFine, ToStringGivesSquareTileAndAnOffsetOfFourTilesWithTheValuesSign) {
    const struct {
        CoordFine coord;
        const char* text;
    } cases[] = {
        {CoordFine(1, 50 * 8192 + 3 * 128 + 17, 40.0f, 51 * 8192 + 600), "1,50,51,3,4 (+401,+88,Y=40)"},
        {CoordFine(), "-1,0,0,0,0 (+0,+0,Y=0)"},
        {CoordFine(0, -130.0f, 0.0f), "0,-1,0,62,0 (+-130,+0,Y=0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.coord.ToString(), c.text);
    // A caller's 32-character string grows rather than cut the text.
    tvk::fixed_string<32> shortText;
    CoordFine(3, -1000000.0f, 123456.0f, -2000000.0f).ToString(shortText);
    EXPECT_STREQ(shortText.c_str(), "3,-123,-245,59,55 (+-64,+-128,Y=123456)");
    tvk::fixed_string<64> text;
    cases[2].coord.ToString(text);
    EXPECT_STREQ(text.c_str(), cases[2].text);
}

TEST(CoordFine, SquaresAndTilesRoundDownWestAndSouthOfTheOrigin) {
    struct Case {
        float x;
        int32_t square, local;
    };
    // Division that truncates would put -1 in square 0. Rounding down gives tile -1, which is
    // local tile 63 of square -1; -129 gives tile -2, local tile 62.
    const Case cases[] = {{0.0f, 0, 0}, {127.0f, 0, 0}, {128.0f, 0, 1}, {8191.0f, 0, 63}, {8192.0f, 1, 0},
                          {-1.0f, -1, 63}, {-128.0f, -1, 63}, {-129.0f, -1, 62}, {-8193.0f, -2, 63}};
    for (const Case& c : cases) {
        const CoordFine f(0, c.x, c.x);
        EXPECT_EQ(f.GetMapSquareX(), c.square) << c.x;
        EXPECT_EQ(f.GetLocalX(), c.local) << c.x;
        EXPECT_EQ(f.GetMapSquareZ(), c.square) << c.x;
        EXPECT_EQ(f.GetLocalZ(), c.local) << c.x;
    }
}

TEST(CoordFine, EqualityTakesLevelAndEveryComponent) {
    const CoordFine a(1, 10.0f, 20.0f, 30.0f);
    EXPECT_TRUE(a == CoordFine(1, tvk::math::Vector3T<double>(10.0, 20.0, 30.0)));
    EXPECT_FALSE(a == CoordFine(2, 10.0f, 20.0f, 30.0f));
    EXPECT_FALSE(a == CoordFine(1, 10.0f, 21.0f, 30.0f));
    EXPECT_FALSE(a == CoordFine(1, 10.0f, 20.0f, 31.0f));
    EXPECT_TRUE(CoordFine() == CoordFine(-1, 0.0f, 0.0f, 0.0f));
}

}  // namespace
