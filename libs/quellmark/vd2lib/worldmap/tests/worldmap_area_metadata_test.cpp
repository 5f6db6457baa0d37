// Area records read from bytes written field by field here: the mapping of
// each sub-area kind both ways, the derived bounds, and records that stop
// short or name an unknown kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellmark/vd2lib/worldmap/worldmap_area_metadata.h"

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

// Builds a record by chained calls, one per field. Numbers go high byte first and each p1 keeps
// the low eight bits, so p2(3200), which is 0x0C80, appends 0x0C and then 0x80. A string is its
// characters followed by a zero byte.
struct Bytes {
    std::vector<unsigned char> b;
    Bytes& p1(int v) { b.push_back(uint8_t(v)); return *this; }
    Bytes& p2(int v) { return p1(v >> 8).p1(v); }
    Bytes& p4(int64_t v) { return p2(int(v >> 16)).p2(int(v)); }
    Bytes& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return p1(0); }
};

// Header with the given sub-area count; the sub-areas follow.
Bytes Header(int subareas, bool isDefault = true) {
    // The sub-area count is the last header byte and is not checked against what a test appends,
    // which lets a test promise more pieces than it supplies.
    Bytes b;
    b.str("main").str("Main Land").p4(CoordGrid::BitPack(0, 3200, 3200)).p4(0x102030).p1(1).p1(isDefault ? 1 : 0)
        .p1(50).p1(subareas);
    return b;
}

// The id 7 is passed in and is not part of the bytes. The area is returned even when reading
// raised an error, so a caller has to look at the error before relying on its contents.
WorldmapAreaMetadata Read(const Bytes& bytes, ErrorCapture& error) {
    WorldmapAreaMetadata area;
    PacketView view(bytes.b.data(), bytes.b.size());
    area.Unpack(view, 7, error);
    return area;
}

TEST(WorldmapAreaMetadataTest, ReadsTheHeader) {
    ErrorCapture error(true);
    Bytes b = Header(1);
    // A piece opens with its kind, first level and number of levels. This one is kind 1, a single
    // square: source square (50, 50), then target square (10, 11). With one target square the
    // lowest and highest bounds are equal.
    b.p1(1).p1(0).p1(4).p2(50).p2(50).p2(10).p2(11);
    const WorldmapAreaMetadata area = Read(b, error);
    ASSERT_FALSE(error.IsRaised());
    EXPECT_EQ(area.GetId(), 7);
    EXPECT_EQ(area.GetDebugName(), "main");
    EXPECT_EQ(area.GetNiceName(), "Main Land");
    EXPECT_EQ(area.GetOrigin(), CoordGrid(0, 3200, 3200));
    EXPECT_EQ(area.GetBackgroundColour(), 0x102030);
    EXPECT_TRUE(area.IsDefaultMap());
    EXPECT_EQ(area.GetAdvisedZoom(), 50);
    EXPECT_EQ(area.GetMinMapX(), 10);
    EXPECT_EQ(area.GetMaxMapX(), 10);
    EXPECT_EQ(area.GetMinMapZ(), 11);
    EXPECT_EQ(area.GetMaxMapZ(), 11);
}

// One piece with a source tile on it, the target tile expected for that source, and a source tile
// that misses the piece by one step in a column or a level.
struct MappingCase {
    const char* name;
    Bytes subarea;
    CoordGrid source;        // a source tile on the piece
    int targetX, targetZ;    // where it lands
    CoordGrid outside;       // a source tile just off the piece
};

TEST(WorldmapAreaMetadataTest, EachKindMapsBothWays) {
    // Squares are 64 tiles wide and zones 8, so the expected values are written as square * 64 +
    // zone * 8 + tile. In the zone case, source x 3200 + 16 + 7 is square 50, zone 2, tile 7; it
    // lands in square 10, zone 5, tile 7, which is 640 + 40 + 7 = 687. Square pieces give all
    // source fields before the target fields, and zone pieces give the x fields before the z
    // fields within each half.
    std::vector<MappingCase> cases;
    // Square (50, 50) onto (10, 11): moved by (-40 * 64, -39 * 64).
    cases.push_back({"square", Bytes().p1(1).p1(0).p1(1).p2(50).p2(50).p2(10).p2(11), CoordGrid(0, 3205, 3263),
                     3205 - 2560, 3263 - 2496, CoordGrid(0, 3264, 3263)});
    // Squares (49..50, 49..50) onto (1..2, 3..4).
    cases.push_back({"square area", Bytes().p1(0).p1(0).p1(2).p2(49).p2(49).p2(50).p2(50).p2(1).p2(3).p2(2).p2(4),
                     CoordGrid(1, 3136, 3199), 3136 - 48 * 64, 3199 - 46 * 64, CoordGrid(2, 3136, 3199)});
    // Zone (50/2, 50/3) onto zone (10/5, 11/6).
    cases.push_back({"zone", Bytes().p1(3).p1(0).p1(1).p2(50).p1(2).p2(50).p1(3).p2(10).p1(5).p2(11).p1(6),
                     CoordGrid(0, 3200 + 16 + 7, 3200 + 24), 640 + 40 + 7, 704 + 48, CoordGrid(0, 3200 + 24, 3224)});
    // Zones 1..2 x 0..3 of square (50, 50) onto zones 4..5 x 2..5 of (10, 11).
    cases.push_back({"zone area",
                     Bytes().p1(2).p1(0).p1(1).p2(50).p1(1).p1(2).p2(50).p1(0).p1(3).p2(10).p1(4).p1(5).p2(11).p1(2)
                         .p1(5),
                     CoordGrid(0, 3200 + 23, 3200 + 31), 640 + 32 + 15, 704 + 16 + 31, CoordGrid(0, 3200 + 7, 3200)});
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = Header(1);
        // The piece goes directly after the header, whose count of 1 makes the reader expect
        // exactly this one.
        b.b.insert(b.b.end(), c.subarea.b.begin(), c.subarea.b.end());
        ErrorCapture error(true);
        const WorldmapAreaMetadata area = Read(b, error);
        ASSERT_FALSE(error.IsRaised()) << error.GetMessage();
        EXPECT_TRUE(area.ContainsSourceTile(c.source.GetLevel(), c.source.GetX(), c.source.GetZ()));
        const auto target = area.SourceToTargetTile(c.source.GetLevel(), c.source.GetX(), c.source.GetZ());
        // This has to stop the test when there is no mapping, because the next lines dereference
        // the result.
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->first, c.targetX);
        EXPECT_EQ(target->second, c.targetZ);
        EXPECT_TRUE(area.ContainsTargetTile(c.targetX, c.targetZ));
        // Back to the source, on the piece's first level.
        const CoordGrid back = area.TargetToSourceTile(c.targetX, c.targetZ);
        EXPECT_EQ(back.GetX(), c.source.GetX());
        EXPECT_EQ(back.GetZ(), c.source.GetZ());
        // A target tile carries no level, so the source level is not recovered: the square area
        // case goes in on level 1 and comes back on level 0.
        EXPECT_EQ(back.GetLevel(), area.GetSubareas()[0]->GetFirstLevel());
        // The square area's outside tile has the same x and z as its source but is on level 2. The
        // piece covers levels 0 and 1, so level alone must rule it out.
        EXPECT_FALSE(area.ContainsSourceTile(c.outside.GetLevel(), c.outside.GetX(), c.outside.GetZ()));
        EXPECT_FALSE(area.SourceToTargetTile(c.outside.GetLevel(), c.outside.GetX(), c.outside.GetZ()).has_value());
    }
}

TEST(WorldmapAreaMetadataTest, BoundsCoverAllTargetsAndTheFirstPieceMaps) {
    // Two squares both taking source (50, 50): the first listed maps it.
    Bytes b = Header(2);
    // The targets are squares (10, 11) and (14, 9). Lowest x and highest z come from the first and
    // the other two bounds from the second, so each axis has to be tracked separately.
    b.p1(1).p1(0).p1(1).p2(50).p2(50).p2(10).p2(11);
    b.p1(1).p1(0).p1(1).p2(50).p2(50).p2(14).p2(9);
    ErrorCapture error(true);
    const WorldmapAreaMetadata area = Read(b, error);
    ASSERT_FALSE(error.IsRaised());
    EXPECT_EQ(area.GetMinMapX(), 10);
    EXPECT_EQ(area.GetMaxMapX(), 14);
    EXPECT_EQ(area.GetMinMapZ(), 9);
    EXPECT_EQ(area.GetMaxMapZ(), 11);
    // The first piece gives 10 * 64 = 640; the second would have given 14 * 64 = 896.
    EXPECT_EQ(area.SourceToTargetTile(0, 3200, 3200)->first, 640);
    // Inside the bounds but on no piece.
    EXPECT_FALSE(area.ContainsTargetTile(12 * 64, 10 * 64));
    // Lying within the bounds does not mean a tile is on the map, so callers must expect the null
    // coordinate for gaps between pieces.
    EXPECT_EQ(area.TargetToSourceTile(12 * 64, 10 * 64), CoordGrid::CoordGridNull);
    // 14 * 64 + 63 is the last column of square 14, and 15 * 64 below is the first one past it.
    EXPECT_TRUE(area.ContainsTargetTile(14 * 64 + 63, 9 * 64));
    EXPECT_FALSE(area.ContainsTargetTile(15 * 64, 9 * 64));
}

TEST(WorldmapAreaMetadataTest, BadRecordsRaise) {
    struct Bad {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes unknownKind = Header(1);
    // The kinds used in these tests are 0 to 3, so 9 names none of them. The two level bytes are
    // present, so the record does not end before the kind is rejected.
    unknownKind.p1(9).p1(0).p1(1);
    Bytes shortPiece = Header(1);
    // The record ends after the source square's x, with its z and the whole target still due.
    shortPiece.p1(1).p1(0).p1(1).p2(50);
    Bytes missingPiece = Header(2);
    // The piece itself is complete, but the header promised two, so reading the second runs off
    // the end.
    missingPiece.p1(1).p1(0).p1(1).p2(50).p2(50).p2(10).p2(11);
    Bytes noName;
    noName.p1('m');
    const std::vector<Bad> bads = {{"unknown kind", unknownKind, "WorldmapAreaMetadata.unpackSubarea - packet contains invalid subarea type enum value: 9"},
                                   {"short piece", shortPiece, "read past the end"},
                                   {"missing piece", missingPiece, "read past the end"},
                                   {"unterminated name", noName, "not terminated"}};
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.name);
        ErrorCapture error(true);
        Read(bad.bytes, error);
        // Both assertions come before back(), which must not be called on an empty list. The text
        // is then searched for within the last message, so wording around it may vary.
        ASSERT_TRUE(error.IsRaised());
        ASSERT_FALSE(error.Messages().empty());
        EXPECT_NE(error.Messages().back().find(bad.message), std::string::npos) << error.Messages().back();
    }
}

TEST(WorldmapAreaMetadataTest, PackWritesWhatUnpackReads) {
    const std::vector<Bytes> pieces = {
        Bytes().p1(1).p1(0).p1(1).p2(50).p2(50).p2(10).p2(11),
        Bytes().p1(0).p1(1).p1(2).p2(49).p2(49).p2(50).p2(50).p2(1).p2(3).p2(2).p2(4),
        Bytes().p1(3).p1(0).p1(1).p2(50).p1(2).p2(50).p1(3).p2(10).p1(5).p2(11).p1(6),
        Bytes().p1(2).p1(0).p1(1).p2(50).p1(1).p1(2).p2(50).p1(0).p1(3).p2(10).p1(4).p1(5).p2(11).p1(2).p1(5)};
    // UnpackSubarea is called directly, without a header. The kind byte is part of each piece, so
    // Pack has to write it back as well as the fields.
    for (const Bytes& piece : pieces) {
        PacketView view(piece.b.data(), piece.b.size());
        ErrorCapture error(true);
        WorldmapAreaMetadata area;
        std::unique_ptr<WorldmapSubarea> subarea = area.UnpackSubarea(view, error);
        ASSERT_TRUE(subarea);
        ASSERT_TRUE(view.Ok());
        // The longest pieces here, the two area kinds, take 3 + 16 = 19 bytes, well within 64.
        Packet out(64);
        subarea->Pack(out);
        // GetPos marks the end of what was written, so missing or surplus bytes fail the
        // comparison as well as wrong ones.
        EXPECT_EQ(std::vector<unsigned char>(out.GetDataPtr(), out.GetDataPtr() + out.GetPos()), piece.b);
    }
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

TEST(WorldmapAreaMetadataTest, ZoneThreeOntoZoneFiveMovesEveryColumn) {
    Bytes b = Header(1);
    b.p1(3).p1(0).p1(1).p2(50).p1(3).p2(50).p1(3).p2(10).p1(5).p2(11).p1(5);
    ErrorCapture error(true);
    const WorldmapAreaMetadata area = Read(b, error);
    // Source zone 3 starts at tile 24 and target zone 5 at tile 40. The offset k within the zone
    // is kept, so k = 7 goes from 3231 to 687.
    for (int k = 0; k < 8; ++k) {
        const auto target = area.SourceToTargetTile(0, 50 * 64 + 24 + k, 50 * 64 + 24);
        ASSERT_TRUE(target.has_value()) << k;
        EXPECT_EQ(target->first, 10 * 64 + 40 + k);
        EXPECT_EQ(target->second, 11 * 64 + 40);
    }
    // Tile 32 is the first column of zone 4, just past the piece.
    EXPECT_FALSE(area.SourceToTargetTile(0, 50 * 64 + 32, 50 * 64 + 24).has_value());
}

TEST(WorldmapAreaMetadataTest, EmptyAreasAndLevellessPiecesHoldNothing) {
    ErrorCapture error(true);
    const WorldmapAreaMetadata none = Read(Header(0), error);
    // With no pieces the lowest bounds stay at the largest 32-bit int and the highest at 0. Lowest
    // is then above highest, so a loop from one to the other does no steps.
    EXPECT_EQ(none.GetMinMapX(), 2147483647);
    EXPECT_EQ(none.GetMaxMapX(), 0);
    EXPECT_EQ(none.GetMinMapZ(), 2147483647);
    EXPECT_EQ(none.GetMaxMapZ(), 0);
    EXPECT_FALSE(none.ContainsTargetTile(0, 0));
    EXPECT_EQ(none.TargetToSourceTile(0, 0), CoordGrid::CoordGridNull);
    Bytes b = Header(1);
    // The third byte, the number of levels, is 0, so even the first level lies outside the piece
    // although the square matches.
    b.p1(1).p1(0).p1(0).p2(50).p2(50).p2(10).p2(11);
    const WorldmapAreaMetadata levelless = Read(b, error);
    EXPECT_FALSE(levelless.ContainsSourceTile(0, 50 * 64, 50 * 64));
}

TEST(WorldmapAreaMetadataTest, PiecesListTheSquaresAndZonesTheyPlace) {
    Bytes b = Header(2);
    // Squares (49..50, 49..50) onto (1..2, 3..4), levels 1..2.
    b.p1(0).p1(1).p1(2).p2(49).p2(49).p2(50).p2(50).p2(1).p2(3).p2(2).p2(4);
    // Zones 1..2 x 0..1 of square (50, 50) onto zones 4..5 x 2..3 of (10, 11).
    b.p1(2).p1(0).p1(1).p2(50).p1(1).p1(2).p2(50).p1(0).p1(1).p2(10).p1(4).p1(5).p2(11).p1(2).p1(3);
    ErrorCapture error(true);
    const WorldmapAreaMetadata area = Read(b, error);
    // The count must hold before the pieces are indexed below.
    ASSERT_EQ(area.GetSubareas().size(), 2u);
    const auto squares = area.GetSubareas()[0]->GetSquares();
    ASSERT_EQ(squares.size(), 4u);
    // The order is (1, 3), (1, 4), (2, 3), (2, 4), so index 1 is target (1, 4). It is one step up
    // in z from the first, and so is its source, (49, 50).
    EXPECT_EQ(squares[1]->GetTargetMapSquareX(), 1);  // x outer, z inner
    EXPECT_EQ(squares[1]->GetTargetMapSquareZ(), 4);
    EXPECT_EQ(squares[1]->GetSourceMapSquareX(), 49);
    EXPECT_EQ(squares[1]->GetSourceMapSquareZ(), 50);
    EXPECT_EQ(squares[1]->GetBaseLevel(), 1);
    EXPECT_EQ(squares[1]->GetMaxLevels(), 2);
    EXPECT_TRUE(area.GetSubareas()[0]->GetZones().empty());
    const auto zones = area.GetSubareas()[1]->GetZones();
    ASSERT_EQ(zones.size(), 4u);
    // Zones run in the same order, so index 3 is the last pair: source zone (2, 1) goes to target
    // zone (5, 3).
    EXPECT_EQ(zones[3]->GetTargetZoneX(), 5);
    EXPECT_EQ(zones[3]->GetTargetZoneZ(), 3);
    EXPECT_EQ(zones[3]->GetZoneX(), 2);
    EXPECT_EQ(zones[3]->GetZoneZ(), 1);
    EXPECT_EQ(zones[3]->GetTargetMapSquareZ(), 11);
    // A piece fills one of the two lists and leaves the other empty, so a caller that wants all
    // the content has to go through both.
    EXPECT_TRUE(area.GetSubareas()[1]->GetSquares().empty());
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap
