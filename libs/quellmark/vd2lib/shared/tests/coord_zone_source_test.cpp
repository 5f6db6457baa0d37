/*
 * Checks the packed source of a copied zone and the rotation of tiles within an 8 by 8 zone. The
 * first tests cover unpacking, the unset state and the map square a zone lies in; the others cover
 * quarter turns of single tiles and of footprints larger than one tile.
 */
#include "quellmark/vd2lib/shared/coord_zone_source.h"

#include <gtest/gtest.h>

#include "quellmark/vd2lib/shared/region_rotate.h"

namespace tvk::quellmark::vd2lib {
namespace {

TEST(CoordZoneSource, PackedCodesGiveTheirZoneLevelAndRotation) {
    struct Case {
        int32_t code;
        bool set;
        int32_t zoneX, zoneZ, level, rotation;
    };
    const Case cases[] = {
        {-1, false, -1, -1, -1, -1},
        {0, true, 0, 0, 0, 0},
        // Bit 0 carries nothing: 2 and 3 are both a quarter turn.
        {2, true, 0, 0, 0, 1},
        {3, true, 0, 0, 0, 1},
        {CoordZoneSource::Pack(400, 401, 2, 3), true, 400, 401, 2, 3},
        // Map-square x 99 is the last that can be copied, 100 the first that cannot.
        {CoordZoneSource::Pack(799, 0, 0, 0), true, 799, 0, 0, 0},
        {CoordZoneSource::Pack(800, 0, 0, 0), false, -1, -1, -1, -1},
        {CoordZoneSource::Pack(1023, 5, 1, 1), false, -1, -1, -1, -1},
        {CoordZoneSource::Pack(0, 2047, 0, 0), true, 0, 2047, 0, 0},
    };
    for (const Case& c : cases) {
        // The source starts out set, so a rejected code passes only if unpacking clears all four
        // members instead of leaving the old ones.
        CoordZoneSource source(1, 2, 3, 0);
        source.SetFromPackedCode(c.code);
        EXPECT_EQ(source.IsSet(), c.set) << c.code;
        EXPECT_EQ(source, CoordZoneSource(c.zoneX, c.zoneZ, c.level, c.rotation)) << c.code;
    }
}

TEST(CoordZoneSource, IsSetOnlyWithAllFourMembers) {
    EXPECT_FALSE(CoordZoneSource().IsSet());
    EXPECT_FALSE(CoordZoneSource(1, 2, 3, -1).IsSet());
    EXPECT_FALSE(CoordZoneSource(-1, 2, 3, 0).IsSet());
    EXPECT_TRUE(CoordZoneSource(1, 2, 3, 0).IsSet());
    CoordZoneSource source(1, 2, 3, 0);
    source.Unset();
    EXPECT_EQ(source, CoordZoneSource());
}

TEST(CoordZoneSource, NamesItsMapSquareAndItsPlaceInIt) {
    // 403 is 50 * 8 + 3, so the zone starts at tile 3 * 8 = 24 of square 50; 410 is 51 * 8 + 2,
    // which gives tile 16 of square 51.
    const CoordZoneSource source(403, 410, 0, 0);
    EXPECT_EQ(source.GetMapSquare(), CoordMapSquare(50, 51));
    EXPECT_EQ(source.GetMapSquareTileX(), 24);
    EXPECT_EQ(source.GetMapSquareTileZ(), 16);
    // Zones 400 to 407 share square 50; level and rotation play no part.
    EXPECT_EQ(CoordZoneSource(400, 407, 1, 2).GetMapSquare(), CoordZoneSource(407, 400, 3, 0).GetMapSquare());
}

TEST(RegionRotate, TurnsTilesInsideAZone) {
    using util::RegionRotate;
    struct Case {
        int32_t x, z, rotation, dx, dz;
    };
    // One turn takes (x, z) to (z, 7 - x), so (2, 5) becomes (5, 5); two turns give (7 - x, 7 - z)
    // and three (7 - z, x). Rotation 4 acts as 0.
    const Case cases[] = {{2, 5, 0, 2, 5}, {2, 5, 1, 5, 5}, {2, 5, 2, 5, 2}, {2, 5, 3, 2, 2},
                          {2, 5, 4, 2, 5}, {0, 0, 1, 0, 7}, {7, 7, 3, 0, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(RegionRotate::DX(c.x, c.z, c.rotation), c.dx) << c.x << "," << c.z << " r" << c.rotation;
        EXPECT_EQ(RegionRotate::DZ(c.x, c.z, c.rotation), c.dz) << c.x << "," << c.z << " r" << c.rotation;
    }
    // Four quarter turns bring every tile back.
    for (int x = 0; x < 8; ++x) {
        for (int z = 0; z < 8; ++z) {
            int tx = x, tz = z;
            for (int turn = 0; turn < 4; ++turn) {
                // The new x waits in nx because the DZ call on the next step still needs the old
                // tx.
                const int nx = RegionRotate::DX(tx, tz, 1);
                tz = RegionRotate::DZ(tx, tz, 1);
                tx = nx;
            }
            EXPECT_EQ(tx, x);
            EXPECT_EQ(tz, z);
        }
    }
}

TEST(RegionRotate, KeepsAFootprintInsideTheZone) {
    using util::RegionRotate;
    // A 2 x 1 location at rotation 1 covers 1 x 2 tiles.
    EXPECT_EQ(RegionRotate::DX(2, 5, 2, 2, 1, 1), 5);
    // The result is the footprint's lowest corner, so a flipped axis also loses the size less one:
    // 7 - 5 - (2 - 1) = 1.
    EXPECT_EQ(RegionRotate::DZ(2, 5, 2, 2, 1, 1), 1);
    EXPECT_EQ(RegionRotate::DX(2, 5, 2, 2, 1, 0), 4);
    // After one turn z comes from the flipped x, so the width of 2 counts: 7 - 2 - 1 = 4.
    EXPECT_EQ(RegionRotate::DZ(2, 5, 1, 2, 1, 0), 4);
    EXPECT_EQ(RegionRotate::DX(2, 5, 3, 2, 1, 0), 2);
    EXPECT_EQ(RegionRotate::DZ(2, 5, 3, 2, 1, 0), 2);
    EXPECT_EQ(RegionRotate::DX(2, 5, 0, 3, 3, 1), 2);
    EXPECT_EQ(RegionRotate::DX(6, 6, 2, 2, 2, 0), 0) << "the far corner maps to the near one";
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
