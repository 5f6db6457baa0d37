// The area renderer over archives our encoders write: stride snapping and
// render bounds, an area drawn with its squares and elements (a golden
// picture), an empty slot of a zone-only area, the overview and its dots,
// the elements under the pointer, and extractions that fail or wait.
#include <gtest/gtest.h>

#include "cachegen/worldmap_area_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/vd2lib/worldmap/worldmap_renderer.h"
#include "worldmap_fixture.h"

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

using test::Bytes;
using test::Writer;

// Neither the area background 0x203040 nor the ground 0x508030 has this colour, so a pixel that
// still shows it after a frame was not painted.
constexpr uint32_t kFill = 0xFF0A0B0Cu;

// 300 pixels over 32 tiles is 9.375 and is expected as 8, and 100 over 33 is 3.03 and is expected
// as 3, while 100 over 30 keeps its fraction. Less than one pixel a tile, as in 10 over 32, and a
// tile count of 0 both give 1.
TEST(WorldmapRendererStride, SnapsAndLimits) {
    struct Case { int pixels, tiles; float stride; };
    const Case cases[] = {{256, 32, 8.0f}, {300, 32, 8.0f}, {100, 33, 3.0f}, {100, 30, 100.0f / 30.0f},
                          {10, 32, 1.0f}, {64, 64, 1.0f}, {150, 64, 150.0f / 64.0f}, {100, 0, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(WorldmapRenderer::GetFloatStride(c.pixels, c.tiles), c.stride) << c.pixels;
}


// Encodes an area record whose origin is tile (3232, 3232), the middle of square (50, 50). The
// name serves as debug name and display name alike.
Bytes Details(const std::string& name, std::vector<cachegen::WorldmapSubareaSource> subareas) {
    cachegen::WorldmapAreaSource area;
    area.name = name;
    area.niceName = name;
    area.originX = 50 * 64 + 32;
    area.originZ = 50 * 64 + 32;
    area.background = 0x203040;
    area.subareas = std::move(subareas);
    Bytes out;
    std::string error;
    EXPECT_TRUE(cachegen::EncodeWorldmapArea(area, out, error)) << error;
    return out;
}

// Location types: 0 with element 0 ("Inn", large, a 5 x 5 sprite), 1 a wall.
class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        // Ground tiles name this one underlay as 1, since 0 stands for a tile without ground.
        types.underlays = {{0x508030, {}}};
        types.locs.resize(2);
        types.locs[0].mapElement = 0;
        types.elements.resize(2);
        types.elements[0].sprite = 0;
        types.elements[0].text = "Inn";
        types.elements[0].textSize = 2;
        types.elements[0].textColour = 0xFFFFFF;
        // Element 1 shares sprite 0 but has no text; the static element of BuildMain is of this
        // type.
        types.elements[1].sprite = 0;
        types.sprites = {test::SolidSprite(5, 5, 0xFF00C0FF)};
        // Install encodes the lists as they stand, so it has to follow the lines that fill them.
        types.Install();
        fonts = test::LabelFonts();
    }
    // The caches belong to the class and not to a renderer, so squares drawn by one test would
    // otherwise still be there for the next.
    void TearDown() override { RenderedMapSquare::ResetCaches(); }

    // Area "main": squares (50..51, 50) onto (10..11, 10); the composite map
    // holds square (10, 10) only, with one element location and a static
    // element of type 1 (members only when asked). The overview is a flat
    // 32 x 16 picture unless one is given.
    void BuildMain(bool membersElement, Bytes overview = {}) {
        cachegen::GroundSquare ground;
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) ground.At(0, x, z).underlay = 1;
        // The one hole in the ground, where DrawsTheAreaWithItsElements expects the background
        // colour.
        ground.At(0, 20, 20).underlay = 0;
        // Type 0 stands at tile (10, 12) and brings the "Inn" element; type 1, the wall, stands at
        // (30, 30) and has no element.
        const std::vector<cachegen::MapLoc> locs = {{0, 0, 10, 12, 10, 0}, {1, 0, 30, 30, 0, 1}};
        // Stores the geography in records[0][0] and frees it in the piece, so the renderer has to
        // load it from the archive.
        MapSquarePtr square = test::WrittenPiece(MapSquareData(0, 1, 50, 50, 10, 10), 0, 0, ground, locs, records);
        Writer composite;
        // The order is the one WorldmapArea::Unpack reads: a count of squares with their entries,
        // a count of zones (none), then a count of static elements, each with type, packed target
        // tile and members byte. The element's target is 10 * 64 + 40 = 680 on both axes, which is
        // tile (40, 40) of the area.
        composite.p2(1).raw(test::CompositeEntry(*square)).p2(0);
        composite.p2(1).p2(1).p4(CoordGrid::BitPack(0, 10 * 64 + 40, 10 * 64 + 40)).p1(membersElement ? 1 : 0);
        cachegen::PngFixture texture;
        texture.width = 32;
        texture.height = 16;
        texture.colourType = 2;
        // A sample of 100 is 0x64, which gives the 0xFF646464 that the overview test expects where
        // no dot is drawn.
        texture.samples.assign(size_t(32 * 16 * 3), 100);
        if (overview.empty()) overview = cachegen::EncodePngFixture(texture);
        details = std::make_unique<graphics::test::SpriteArchive>(
            19, std::vector<graphics::test::NamedGroup>{
                    {"details", {{"main", Details("main", {{0, 0, 1, {50, 50, 51, 50, 10, 10, 11, 10}}})}}},
                    {"compositemap", {{"main", composite.b}}},
                    {"compositetexture", {{"main", overview}}}});
        ASSERT_TRUE(details->ok);
        // Copies come from records, so this has to follow WrittenPiece, which fills it.
        archives = std::make_unique<test::GeographyArchives>(records, std::vector<Bytes>{test::GroundPng(0x508030)});
    }
    // Both details and archives are dereferenced here, so a test sets them up first, through
    // BuildMain or by hand.
    std::unique_ptr<WorldmapRenderer> Extracted(bool members = true) {
        auto renderer = std::make_unique<WorldmapRenderer>(test::SceneSprites(1, 0xFFFFFFFF), fonts,
                                                           &archives->Geography(), &archives->Ground());
        renderer->ExtractData(*details->archive, "main", members);
        return renderer;
    }
    // Two frames: the first asks for the ground pictures.
    void Draw(WorldmapRenderer& renderer, graphics::Pix2D& canvas, int x0, int z0, int x1, int z1, int width,
              int height) {
        for (int frame = 0; frame < 2; ++frame) {
            // Each frame starts from the fill colour, so what is left at the end comes from the
            // second frame alone.
            canvas.FillRect(0, 0, canvas.GetWidth(), canvas.GetHeight(), kFill);
            renderer.RenderMap(x0, z0, x1, z1, 0, 0, width, height, canvas);
            renderer.RenderMapElements(x0, z0, x1, z1, 0, 0, width, height, {}, {0}, 1, 20, false, canvas);
        }
    }

    // Members are destroyed in reverse order, so the config types, declared first, are reset only
    // after the archives are gone.
    test::ConfigTypes types;
    MapFontMap fonts;
    std::vector<std::vector<Bytes>> records;
    std::unique_ptr<graphics::test::SpriteArchive> details;
    std::unique_ptr<test::GeographyArchives> archives;
};

// The overview is held to its largest side before it is decoded: past it the
// area has no overview, and the decoder's warning is the one line.
TEST_F(Renderer, AnOverviewPastItsLargestSideIsRefusedAtItsHeader) {
    constexpr int side = int(WorldmapRenderer::MAX_COMPOSITE_SIDE);
    struct Case {
        const char* name;
        Bytes png;
        bool ok;
    };
    // The first three cases sit on the limit and one pixel past it in each direction. The last is
    // a small file that would decode to 8192 * 8192 pixels of 4 bytes, 256 MiB.
    const Case cases[] = {
        {"at the side", cachegen::EncodeBlankPng(side, 1, 0, 1), true},
        {"one column past", cachegen::EncodeBlankPng(side + 1, 1, 0, 1), false},
        {"one row past", cachegen::EncodeBlankPng(1, side + 1, 0, 1), false},
        {"8 KB for 256 MiB", cachegen::EncodeBlankPng(8192, 8192, 0, 1), false},
    };
    for (const Case& c : cases) {
        // BuildMain takes empty bytes as a request for its flat picture, so a failed encoding
        // would quietly test the wrong overview.
        ASSERT_FALSE(c.png.empty()) << c.name;
        records.clear();
        BuildMain(false, c.png);
        // Capturing starts after BuildMain, so the counts below cover the extraction and not the
        // building of the archives.
        tvk::test::LogCapture log;
        const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
        // The overview is optional: an area whose picture is refused is still valid.
        ASSERT_TRUE(renderer->IsValid()) << c.name;
        EXPECT_EQ(bool(renderer->GetCompositeTexture()), c.ok) << c.name;
        EXPECT_EQ(log.Count("refused"), c.ok ? 0u : 1u) << c.name;
        // Counting warnings and errors together shows that the refusal is reported once and
        // nothing else is logged beside it.
        EXPECT_EQ(log.Count("[WARN]") + log.Count("[ERROR]"), c.ok ? 0u : 1u) << c.name;
        RenderedMapSquare::ResetCaches();
    }
}

TEST_F(Renderer, ExtractsTheAreaAndLaysOutItsSquares) {
    BuildMain(false);
    const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
    ASSERT_TRUE(renderer->IsValid());
    // Target squares start at (10, 10), so the first tile is 10 * 64 = 640 on both axes; two
    // columns and one row give 128 by 64 tiles.
    EXPECT_EQ(renderer->GetMinTileX(), 640);
    EXPECT_EQ(renderer->GetMinTileZ(), 640);
    EXPECT_EQ(renderer->GetWidthInTiles(), 128);
    EXPECT_EQ(renderer->GetHeightInTiles(), 64);
    ASSERT_TRUE(renderer->GetSquare(0, 0));
    ASSERT_TRUE(renderer->GetSquare(1, 0));
    // Slot (1, 0) lies inside the area's bounds but has no composite entry, so it holds a square
    // without data, while (2, 0) is outside and yields null.
    EXPECT_TRUE(renderer->GetSquare(0, 0)->HasData());
    EXPECT_FALSE(renderer->GetSquare(1, 0)->HasData());
    EXPECT_FALSE(renderer->GetSquare(2, 0));
    ASSERT_TRUE(renderer->GetCompositeTexture());
    EXPECT_EQ(renderer->GetCompositeTexture()->m_width, 32);
    EXPECT_EQ(renderer->GetArea()->GetId(), 0);
    // A second call does nothing.
    renderer->ExtractData(*details->archive, "other", true);
    EXPECT_EQ(renderer->GetArea()->GetDebugName(), "main");
}

TEST_F(Renderer, RenderBoundsClampToTheSquares) {
    BuildMain(false);
    const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
    struct Case { int x0, z0, x1, z1; int columns, rows, firstColumn, firstRow; };
    // Tiles count from the area's own corner. Tiles 70 to 100 both fall in column 1, which spans
    // 64 to 127, so one column starting at 1 is expected; 100 to 400 is cut at the last column and
    // gives the same.
    const Case cases[] = {
        {0, 0, 127, 63, 2, 1, 0, 0},
        {70, 10, 100, 20, 1, 1, 1, 0},
        {-100, 0, 10, 0, 1, 1, 0, 0},    // left of the first square: the count shrinks
        {-200, -70, 300, 200, 2, 1, 0, 0},
        {100, 0, 400, 0, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const WorldmapRenderer::RenderBounds b = renderer->GetRenderBounds(c.x0, c.z0, c.x1, c.z1);
        EXPECT_EQ(b.columns, c.columns) << c.x0;
        EXPECT_EQ(b.rows, c.rows) << c.x0;
        EXPECT_EQ(b.firstColumn, c.firstColumn) << c.x0;
        EXPECT_EQ(b.firstRow, c.firstRow) << c.x0;
    }
}

TEST_F(Renderer, DrawsTheAreaWithItsElements) {
    BuildMain(false);
    const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
    SharedArray<uint32_t> pixels(512 * 256);
    graphics::VYRPix2D canvas;
    // The canvas draws into this shared array, so the golden comparison below reads the pixels
    // directly.
    canvas.SetPixels(pixels, 512, 256);
    // 512 pixels over 128 tiles, and 256 over 64, make 4 pixels a tile.
    Draw(*renderer, canvas, 0, 0, 128, 64, 512, 256);
    EXPECT_EQ(renderer->GetRenderScale(), 4);
    // The empty slot of square (11, 10) is never painted.
    EXPECT_EQ(canvas.GetPixel(300, 100), kFill);
    // Screen rows run down while z runs up, so tile z 20 is drawn in row 63 - 20 = 43, and its
    // pixel is (81, 173).
    EXPECT_EQ(canvas.GetPixel(20 * 4 + 1, (63 - 20) * 4 + 1), 0xFF203040u);  // the tile without ground
    EXPECT_EQ(tvk::test::CompareWithGolden(pixels.data(), 512, 256, test::GoldenPath("area_scale4.png")), "");
    // The element under the pointer, at its anchor.
    const std::vector<MapElementPtr> hit = renderer->GetMapElementsAtScreenCoord(0, 0, 128, 64, 0, 0, 512, 256,
                                                                                 10 * 4, 256 - 12 * 4 - 2);
    ASSERT_EQ(hit.size(), 1u);
    // The element keeps its source tile in square (50, 50), not the target tile in square (10, 10)
    // where it is drawn.
    EXPECT_EQ(hit[0]->m_source, CoordGrid(0, 50 * 64 + 10, 50 * 64 + 12));
    EXPECT_TRUE(renderer->GetMapElementsAtScreenCoord(0, 0, 128, 64, 0, 0, 512, 256, 400, 10).empty());
    // The element lists by type: location and static elements.
    EXPECT_EQ(renderer->GetMapElements().at(0).size(), 1u);
    EXPECT_EQ(renderer->GetMapElements().at(1).size(), 1u);
}

TEST_F(Renderer, MembersElementsNeedTheSwitch) {
    BuildMain(true);
    // The static element is the only one of type 1, so leaving it out removes the whole key from
    // the map.
    EXPECT_EQ(Extracted(false)->GetMapElements().count(1), 0u);
    // Both renderers use the same squares, so the second must not find what the first one cached.
    RenderedMapSquare::ResetCaches();
    EXPECT_EQ(Extracted(true)->GetMapElements().count(1), 1u);
}

TEST_F(Renderer, OverviewDotsFlashInTheFirstHalfOfThePeriod) {
    BuildMain(false);
    const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
    SharedArray<uint32_t> pixels(256 * 128);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 256, 128);
    // The static element at (40, 40) of the area: (40 * 256 / 128, 128 - 128 * 40 / 64).
    const auto dot = [&](int count, int period) {
        canvas.Cls();
        renderer->RenderOverview(0, 0, 256, 128, {1}, count, period, canvas);
        return canvas.GetPixel(80, 48);
    };
    EXPECT_EQ(dot(1, 20), 0xFFFFFF00u);
    // 10 % 20 = 10 is not below 20 / 2 = 10, so the second half of the period starts here and the
    // overview shows through.
    EXPECT_EQ(dot(10, 20), 0xFF646464u);
    // A count of 0 draws no dot, although 0 % 20 is below 10.
    EXPECT_EQ(dot(0, 20), 0xFF646464u);
    EXPECT_EQ(dot(1, 1), 0xFF646464u);  // 1 % 1 = 0 is not below 1 / 2 = 0
    // A period of 0 draws no dot either; it must not reach the remainder, which would divide by
    // zero.
    EXPECT_EQ(dot(5, 0), 0xFF646464u);
}

TEST_F(Renderer, ZoneOnlyAreaLeavesEmptySlotsUnpainted) {
    cachegen::GroundSquare ground;
    // Zone 2 of a square starts at tile 2 * 8 = 16, so these 8 x 8 tiles fill exactly the zone
    // placed below.
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 8; ++z) ground.At(0, 16 + x, 16 + z).underlay = 1;
    MapZonePtr zone =
        test::WrittenPiece(MapZoneData(0, 1, 50, 50, 2, 2, 10, 10, 2, 2), 0, 0, ground, {}, records);
    Writer composite;
    // No squares, one zone and no static elements.
    composite.p2(0).p2(1).raw(test::CompositeEntry(*zone)).p2(0);
    // The second sub-area targets square (11, 10), which has no entry in the composite map; that
    // makes the empty slot. There is no overview group, and the area is still expected to be
    // valid.
    details = std::make_unique<graphics::test::SpriteArchive>(
        19, std::vector<graphics::test::NamedGroup>{
                {"details", {{"main", Details("main", {{3, 0, 1, {50, 2, 50, 2, 10, 2, 10, 2}},
                                                       {3, 0, 1, {50, 2, 50, 2, 11, 2, 10, 2}}})}}},
                {"compositemap", {{"main", composite.b}}}});
    ASSERT_TRUE(details->ok);
    archives = std::make_unique<test::GeographyArchives>(records, std::vector<Bytes>{test::GroundPng(0x508030)});
    const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
    ASSERT_TRUE(renderer->IsValid());
    EXPECT_FALSE(renderer->GetCompositeTexture());
    SharedArray<uint32_t> pixels(128 * 64);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 128, 64);
    Draw(*renderer, canvas, 0, 0, 128, 64, 128, 64);
    // At one pixel a tile, tile (16, 16), a corner of the zone, is at (16, 47).
    EXPECT_EQ(canvas.GetPixel(16, 63 - 16), 0xFF508030u);  // the zone
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFF203040u);         // the rest of its square
    // The right half of the canvas belongs to the empty slot, so every pixel there has to keep the
    // fill colour.
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x) ASSERT_EQ(canvas.GetPixel(x, y), kFill) << x << " " << y;
}

TEST_F(Renderer, FailedExtractionStaysInvalid) {
    // Sub-area type 9 does not exist. The composite map itself is well formed, three counts of 0,
    // so the type alone makes the extraction fail.
    details = std::make_unique<graphics::test::SpriteArchive>(
        19, std::vector<graphics::test::NamedGroup>{{"details", {{"main", Details("main", {{9, 0, 1, {}}})}}},
                                                     {"compositemap", {{"main", {0, 0, 0, 0, 0, 0}}}}});
    archives = std::make_unique<test::GeographyArchives>(records, std::vector<Bytes>{});
    tvk::test::LogCapture log;
    const std::unique_ptr<WorldmapRenderer> renderer = Extracted();
    EXPECT_FALSE(renderer->IsValid());
    EXPECT_TRUE(log.Contains("invalid subarea type enum value: 9"));
    // Asking again for the same area does not bring the renderer back to a valid state.
    renderer->ExtractData(*details->archive, "main", true);
    EXPECT_FALSE(renderer->IsValid());
    // An invalid renderer still answers queries, with an empty list.
    EXPECT_TRUE(renderer->GetMapElementsAtScreenCoord(0, 0, 64, 64, 0, 0, 64, 64, 1, 1).empty());
    // An area the archive does not hold is no better.
    WorldmapRenderer other(nullptr, fonts, nullptr, nullptr);
    other.ExtractData(*details->archive, "nowhere", true);
    EXPECT_FALSE(other.IsValid());
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap
