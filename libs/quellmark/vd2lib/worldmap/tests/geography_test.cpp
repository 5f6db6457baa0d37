// Packed geography: every column form read from bytes written by hand, the
// records of the wrong kind or target, columns listing more levels than the
// piece, the writer's location rules and ground visibility, and records
// written from raw map-square files and read back equal.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "worldmap_fixture.h"

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

using test::Bytes;
using test::Writer;


// A zone onto zone (0, 0) of square (1, 2), four levels from 0, whose first
// column is the given one and the other 63 empty.
MapZoneData ZoneWithColumn(const Bytes& column, ErrorCapture& error, bool& ok) {
    MapZoneData zone(0, 4, 20, 30, 3, 4, 1, 2, 0, 0);
    Writer w;
    w.p1(1).p1(1).p1(2).p1(0).p1(0).raw(column);
    for (int i = 1; i < 64; ++i) w.p1(0);
    PacketView view(w.b.data(), w.b.size());
    ok = zone.DeserialiseAreaGeography(view, error);
    return zone;
}

TEST(Geography, ReadsEachColumnForm) {
    ErrorCapture error(true);
    bool ok = false;
    {
        // Simple: flags 1 sets only the level-0 underlay.
        const MapZoneData z = ZoneWithColumn(Writer().p1(1).p2(7).b, error, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(z.GetUnderlay(0, 0, 0), 7);
        EXPECT_EQ(z.GetOverlay(0, 0, 0), 0);
        EXPECT_EQ(z.GetFluId(0, 0), 6);
        EXPECT_EQ(z.GetFluId(0, 1), -1);
        EXPECT_EQ(z.GetFluId(64, 0), -1);
    }
    {
        // Flags 3 add the overlay with shape and rotation 0.
        const MapZoneData z = ZoneWithColumn(Writer().p1(3).p2(9).p2(7).b, error, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(z.GetUnderlay(0, 0, 0), 7);
        EXPECT_EQ(z.GetOverlay(0, 0, 0), 9);
        EXPECT_EQ(z.GetOverlayShape(0, 0, 0), 0);
        EXPECT_EQ(z.GetOverlayRotation(0, 0, 0), 0);
    }
    {
        // Complex with overlays: level 0 shaped, level 1 none, level 2 full.
        const MapZoneData z =
            ZoneWithColumn(Writer().p1(2).p2(5).p1(3).p2(4).p1(6 << 2 | 3).p2(0).p2(8).p1(0).b, error, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(z.GetUnderlay(0, 0, 0), 5);
        EXPECT_EQ(z.GetOverlay(0, 0, 0), 4);
        EXPECT_EQ(z.GetOverlayShape(0, 0, 0), 6);
        EXPECT_EQ(z.GetOverlayRotation(0, 0, 0), 3);
        EXPECT_EQ(z.GetOverlay(1, 0, 0), 0);
        EXPECT_EQ(z.GetOverlay(2, 0, 0), 8);
    }
    {
        // Flags 4 with (flags >> 3) & 3 = 2: three location sets, levels 0 to 2.
        const MapZoneData z = ZoneWithColumn(
            Writer().p1(4 | 2 << 3).p2(0).p1(1).p2(12).p1(0 << 2 | 1).p1(0).p1(2).p2(32767).p1(10 << 2).p4(0x80012345)
                .p1(22 << 2 | 2).b,
            error, ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(z.GetLocations(0, 0, 0));
        ASSERT_EQ(z.GetLocations(0, 0, 0)->size(), 1u);
        EXPECT_EQ((*z.GetLocations(0, 0, 0))[0].m_type, 12);
        EXPECT_EQ((*z.GetLocations(0, 0, 0))[0].m_rotation, 1);
        EXPECT_FALSE(z.GetLocations(1, 0, 0));
        ASSERT_TRUE(z.GetLocations(2, 0, 0));
        ASSERT_EQ(z.GetLocations(2, 0, 0)->size(), 2u);
        EXPECT_EQ((*z.GetLocations(2, 0, 0))[0].m_type, -1);
        EXPECT_EQ((*z.GetLocations(2, 0, 0))[0].m_shape, 10);
        EXPECT_EQ((*z.GetLocations(2, 0, 0))[1].m_type, 0x12345);
        EXPECT_EQ((*z.GetLocations(2, 0, 0))[1].m_shape, 22);
    }
    EXPECT_FALSE(error.IsRaised());
}

TEST(Geography, SkipsEntriesBeyondThePieceAndKeepsTheColumnsInStep) {
    tvk::test::LogCapture log;
    ErrorCapture error(true);
    MapZoneData zone(0, 1, 20, 30, 3, 4, 1, 2, 0, 0);
    Writer w;
    w.p1(1).p1(1).p1(2).p1(0).p1(0);
    // Two overlay levels on a one-level piece, a shape without a mask, then
    // two location sets, the second above the piece, one location of shape 40.
    w.p1(2 | 4 | 1 << 3).p2(5).p1(2).p2(4).p1(12 << 2).p2(6).p1(1 << 2).p1(2).p2(3).p1(40 << 2).p2(7).p1(0).p1(1)
        .p2(9).p1(0);
    w.p1(1).p2(33);  // the next column still reads
    for (int i = 2; i < 64; ++i) w.p1(0);
    PacketView view(w.b.data(), w.b.size());
    ASSERT_TRUE(zone.DeserialiseAreaGeography(view, error));
    EXPECT_FALSE(error.IsRaised());
    EXPECT_EQ(zone.GetOverlay(0, 0, 0), 0);  // shape 12 left out
    ASSERT_TRUE(zone.GetLocations(0, 0, 0));
    ASSERT_EQ(zone.GetLocations(0, 0, 0)->size(), 1u);
    EXPECT_EQ((*zone.GetLocations(0, 0, 0))[0].m_type, 7);
    EXPECT_EQ(zone.GetUnderlay(0, 0, 1), 33);
    EXPECT_TRUE(log.Contains("skipped invalid entries in 1 columns"));
}

TEST(Geography, RefusesEntriesAndRecordsOfTheWrongKindOrTarget) {
    struct Case {
        const char* name;
        bool zone;
        bool composite;
        Bytes bytes;
        const char* message;
        bool logged;
    };
    const Case cases[] = {
        {"square entry", false, true, Writer().p1(1).b, "MapSquareData.unpack - composite map entry is not for a map square!", true},
        {"zone entry", true, true, Writer().p1(0).b, "MapZoneData.unpack - composite map entry is not for a zone!", true},
        {"square kind", false, false, Writer().p1(1).p1(1).p1(2).b, "MapSquareData.unpack - area entry is not for a map square!", true},
        {"square target", false, false, Writer().p1(0).p1(1).p1(3).b,
         "MapSquareData.unpack - area entry is not for the same target as the composite map entry!", true},
        {"zone kind", true, false, Writer().p1(0).p1(1).p1(2).p1(0).p1(0).b, "MapZoneData.unpack - area entry is not for a zone!", false},
        {"zone target", true, false, Writer().p1(1).p1(1).p1(2).p1(0).p1(1).b,
         "MapZoneData.unpack - area entry is not for the same target as the composite map entry!", false},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        ErrorCapture error(true);
        MapSquareData square(0, 1, 5, 6, 1, 2);
        MapZoneData zone(0, 1, 5, 6, 0, 0, 1, 2, 0, 0);
        PackableArea& piece = c.zone ? static_cast<PackableArea&>(zone) : square;
        PacketView view(c.bytes.data(), c.bytes.size());
        const bool ok = c.composite ? piece.DeserialiseCompositeMetaData(view, error)
                                    : piece.DeserialiseAreaGeography(view, error);
        EXPECT_FALSE(ok) << c.name;
        ASSERT_FALSE(error.Messages().empty()) << c.name;
        EXPECT_EQ(error.Messages().back(), c.message) << c.name;
        EXPECT_EQ(log.Contains(c.message), c.logged) << c.name;
    }
}

TEST(Geography, CompositeEntriesRoundTrip) {
    MapSquareData square(1, 2, 50, 51, 10, 11);
    square.SetAreaGeographyPackID(-1, 40000);
    MapZoneData zone(0, 3, 50, 51, 2, 3, 10, 11, 4, 5);
    zone.SetAreaGeographyPackID(7, 40000);
    for (PackableArea* piece : {static_cast<PackableArea*>(&square), static_cast<PackableArea*>(&zone)}) {
        const Bytes bytes = test::CompositeEntry(*piece);
        PacketView view(bytes.data(), bytes.size());
        ErrorCapture error(true);
        std::unique_ptr<PackableArea> back;
        if (piece->GetZoneX() == -1) back = std::make_unique<MapSquareData>();
        else back = std::make_unique<MapZoneData>();
        ASSERT_TRUE(back->DeserialiseCompositeMetaData(view, error));
        EXPECT_EQ(view.GetPos(), bytes.size());
        EXPECT_EQ(back->GetBaseLevel(), piece->GetBaseLevel());
        EXPECT_EQ(back->GetMaxLevels(), piece->GetMaxLevels());
        EXPECT_EQ(back->GetSourceMapSquareX(), 50);
        EXPECT_EQ(back->GetTargetMapSquareZ(), 11);
        EXPECT_EQ(back->GetGeographyGroup(), piece->GetGeographyGroup());
        EXPECT_EQ(back->GetGeographyFile(), 40000);
        EXPECT_EQ(back->GetZoneX(), piece->GetZoneX());
        EXPECT_EQ(back->HashCode(), piece->HashCode());
    }
    EXPECT_EQ(square.HashCode(), uint32_t(11 << 8 | 10));
    EXPECT_EQ(zone.HashCode(), uint32_t(10 | 11 << 8 | 4 << 16 | 5 << 24));
}

// Location types of the writer tests: 0 a wall, 1 with a map element, 2 with
// map-scene icon 3, 3 with the "no icon" icon 22.
class GeographyWriter : public ::testing::Test {
protected:
    void SetUp() override {
        types.underlays = {{0x408040, {}}, {0x808080, {}}};
        types.overlays.resize(2);
        types.overlays[0].rgb = 0x2040C0;
        types.overlays[1].rgb = 0xC04020;
        types.locs.resize(4);
        types.locs[1].mapElement = 0;
        types.locs[2].raw = test::MapScene(3);
        types.locs[3].raw = test::MapScene(22);
        types.locs[3].mapElement = 0;
        types.elements.resize(1);
        types.Install();
    }
    test::ConfigTypes types;
};

TEST_F(GeographyWriter, StoresOnlyDrawableLocations) {
    cachegen::GroundSquare ground;
    ground.At(2, 5, 5).settings = PackableArea::LINK_BELOW;  // level 2 links down at (5, 5)
    const std::vector<cachegen::MapLoc> locs = {
        {0, 0, 1, 1, 0, 0},   // a wall below the base level: dropped
        {0, 1, 2, 2, 0, 0},   // a wall on the base level
        {0, 2, 2, 2, 0, 0},   // a wall above it: dropped
        {1, 3, 3, 3, 10, 0},  // a map element: kept on any level
        {2, 1, 4, 4, 22, 0},  // a map-scene icon on the base level
        {2, 2, 4, 4, 22, 0},  // and above it: dropped
        {2, 2, 5, 5, 22, 0},  // above it on a linked tile: the effective base
        {0, 1, 6, 6, 22, 0},  // shape 22 with neither: dropped
        {3, 1, 7, 7, 0, 0},   // icon 22: dropped even as a wall with an element
    };
    MapSquareData square(1, 3, 5, 6, 1, 2);
    const Bytes groundBytes = cachegen::EncodeGround(ground);
    const Bytes locBytes = cachegen::EncodeMapLocs(locs);
    PacketView groundView(groundBytes.data(), groundBytes.size());
    PacketView locView(locBytes.data(), locBytes.size());
    square.LoadGround(groundView);
    square.LoadLocations(locView);
    EXPECT_TRUE(square.HasGeography());
    const auto count = [&](int level, int x, int z) {
        const LocationList& list = square.GetLocations(level, x, z);
        return list ? int(list->size()) : 0;
    };
    EXPECT_EQ(count(0, 1, 1), 0);
    EXPECT_EQ(count(1, 2, 2), 1);
    EXPECT_EQ(count(2, 2, 2), 0);
    EXPECT_EQ(count(3, 3, 3), 1);
    EXPECT_EQ(count(1, 4, 4), 1);
    EXPECT_EQ(count(2, 4, 4), 0);
    EXPECT_EQ(count(2, 5, 5), 1);
    EXPECT_EQ(count(1, 6, 6), 0);
    EXPECT_EQ(count(1, 7, 7), 0);
}

TEST_F(GeographyWriter, GroundVisibilityFollowsTheLinkBits) {
    cachegen::GroundSquare ground;
    ground.At(2, 0, 0).settings = PackableArea::LINK_BELOW;
    ground.At(3, 0, 0).settings = PackableArea::LINK_BELOW;
    ground.At(2, 1, 0).settings = PackableArea::VISIBLE_BELOW;
    const Bytes bytes = cachegen::EncodeGround(ground);
    for (const int base : {0, 1}) {
        MapSquareData square(base, 4 - base, 0, 0, 0, 0);
        PacketView view(bytes.data(), bytes.size());
        square.LoadGround(view);
        EXPECT_TRUE(square.IsGroundVisible(0, 0, base));
        EXPECT_EQ(square.IsGroundVisible(0, 0, 2), base == 1);  // linked, one above the base
        EXPECT_FALSE(square.IsGroundVisible(0, 0, 3));
        EXPECT_EQ(square.IsGroundVisible(1, 0, 2), base == 0);  // visible below: only over level 0
        EXPECT_FALSE(square.IsGroundVisible(2, 0, 2));
    }
}

TEST_F(GeographyWriter, EveryColumnFormWrittenAndReadBackEqual) {
    cachegen::GroundSquare ground;
    ground.At(0, 0, 0).underlay = 1;                                      // simple, underlay only
    ground.At(0, 0, 1) = {std::nullopt, 2, 1, 0, 0, 0};                    // simple with a full overlay
    ground.At(0, 0, 2) = {std::nullopt, 1, 2, 3, 2, 0};                    // a shaped overlay: complex
    ground.At(0, 0, 3).underlay = 2;                                      // and a wall: complex
    ground.At(1, 0, 4) = {std::nullopt, 0, 1, 0, 0, PackableArea::LINK_BELOW};  // two levels
    ground.At(0, 0, 4).underlay = 1;
    ground.At(2, 0, 5).overlay = 2;                                       // hidden level: empty column
    const std::vector<cachegen::MapLoc> locs = {{0, 0, 0, 3, 0, 1}, {1, 1, 0, 4, 10, 2}, {2, 0, 0, 6, 22, 0}};
    MapSquareData written(0, 4, 9, 9, 3, 4);
    written.SetAreaGeographyPackID(1, 2);
    const Bytes record = test::WriteGeography(written, ground, locs);
    ASSERT_FALSE(record.empty());

    MapSquareData read(0, 4, 9, 9, 3, 4);
    PacketView view(record.data(), record.size());
    ErrorCapture error(true);
    ASSERT_TRUE(read.DeserialiseAreaGeography(view, error));
    EXPECT_EQ(view.GetPos(), record.size());
    EXPECT_EQ(read.GetUnderlay(0, 0, 0), 1);
    EXPECT_EQ(read.GetOverlay(0, 0, 0), 0);
    EXPECT_EQ(read.GetUnderlay(0, 0, 1), 2);
    EXPECT_EQ(read.GetOverlay(0, 0, 1), 1);
    EXPECT_EQ(read.GetOverlay(0, 0, 2), 2);
    EXPECT_EQ(read.GetOverlayShape(0, 0, 2), 3);
    EXPECT_EQ(read.GetOverlayRotation(0, 0, 2), 2);
    ASSERT_TRUE(read.GetLocations(0, 0, 3));
    EXPECT_EQ((*read.GetLocations(0, 0, 3))[0].m_rotation, 1);
    EXPECT_EQ(read.GetUnderlay(0, 0, 4), 1);
    EXPECT_EQ(read.GetOverlay(1, 0, 4), 1);
    ASSERT_TRUE(read.GetLocations(1, 0, 4));
    EXPECT_EQ((*read.GetLocations(1, 0, 4))[0].m_type, 1);
    EXPECT_EQ(read.GetOverlay(0, 0, 5), 0);
    ASSERT_TRUE(read.GetLocations(0, 0, 6));
    EXPECT_EQ((*read.GetLocations(0, 0, 6))[0].m_shape, 22);

    // The read record writes the same bytes again column by column.
    const ColumnData simple = written.GetColumnSettings(0, 1);
    EXPECT_TRUE(simple.m_simple);
    EXPECT_FALSE(written.GetColumnSettings(0, 2).m_simple);
    EXPECT_EQ(written.GetColumnSettings(0, 4).m_includedCount, 2);
    EXPECT_EQ(written.GetColumnSettings(0, 5).m_chosenLevel, 4);
}

TEST_F(GeographyWriter, RefusesTargetsTheRecordCannotHold) {
    MapSquareData square(0, 1, 0, 0, 256, 3);
    EXPECT_TRUE(test::WriteGeography(square, cachegen::GroundSquare(), {}).empty());
    MapZoneData zone(0, 1, 0, 0, 0, 0, 3, 300, 0, 0);
    EXPECT_TRUE(test::WriteGeography(zone, cachegen::GroundSquare(), {}).empty());
}

TEST_F(GeographyWriter, ZoneRecordsTakeTheSourceZoneAndLandOnTheTarget) {
    cachegen::GroundSquare ground;
    ground.At(0, 2 * 8 + 1, 3 * 8 + 2).underlay = 2;
    MapZoneData written(0, 1, 9, 9, 2, 3, 4, 5, 6, 7);
    const Bytes record = test::WriteGeography(written, ground, {});
    ASSERT_EQ(record.size(), 5u + 63u + 3u);
    MapZoneData read(0, 1, 9, 9, 2, 3, 4, 5, 6, 7);
    PacketView view(record.data(), record.size());
    ErrorCapture error(true);
    ASSERT_TRUE(read.DeserialiseAreaGeography(view, error));
    EXPECT_EQ(read.GetUnderlay(0, 6 * 8 + 1, 7 * 8 + 2), 2);
    EXPECT_TRUE(read.TargetContainsMapTile(48, 56));
    EXPECT_FALSE(read.TargetContainsMapTile(56, 56));
    // The preview paints the target tile with its ground colour, z upward.
    graphics::Pix32 image(64, 64);
    written.GeneratePreview(image, 4 * 64, 5 * 64);
    const uint32_t expected = FloorColourUtils::GetFluColour(1, 0);
    EXPECT_EQ(image.GetPixel(6 * 8 + 1, 63 - (7 * 8 + 2)), expected);
    EXPECT_EQ(image.GetPixel(6 * 8, 63 - 7 * 8), 0xFF000000u);  // a zone tile without ground
    EXPECT_EQ(image.GetPixel(0, 0), 0u);                         // outside the zone: untouched
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap
