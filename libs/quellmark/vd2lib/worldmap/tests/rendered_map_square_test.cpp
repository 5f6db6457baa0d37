// Rendered map squares: a square made of two zones painted at scales 1, 4
// and 8 (golden pictures) with ground, shaped and magenta overlays, walls of
// each shape and a map-scene icon; the image cache; the location elements
// and their anchors; the highlight flashing; and the colour rules.
#include "quellmark/vd2lib/worldmap/rendered_map_square.h"

#include <gtest/gtest.h>

#include "cachegen/png_fixture_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"
#include "quellmark/vd2lib/worldmap/overlay_shapes.h"
#include "worldmap_fixture.h"

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

constexpr int32_t kBackground = 0x203040;
constexpr uint32_t kOpaqueBackground = 0xFF203040u;
constexpr uint32_t kGround = 0x508030;
constexpr uint32_t kIcon = 0xFFE0E000u;

// A square's ground picture is held to the square's 64 x 64 tiles before it
// is decoded; past it there is no ground, and the decoder's one warning.
TEST(BlendedGroundPicture, APicturePastTheSquareIsRefusedAtItsHeader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        bool ok;
    };
    const Case cases[] = {
        {"the square", cachegen::EncodeBlankPng(64, 64, 2, 8), true},
        {"one column past", cachegen::EncodeBlankPng(65, 64, 2, 8), false},
        {"one row past", cachegen::EncodeBlankPng(64, 65, 2, 8), false},
        {"8 KB for 256 MiB", cachegen::EncodeBlankPng(8192, 8192, 0, 1), false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.empty()) << c.name;
        GamePacket packet(c.png.data(), c.png.size());
        tvk::test::LogCapture log;
        const BlendedGround ground = BlendedGround::FromPNG(&packet);
        EXPECT_EQ(ground.IsEmpty(), !c.ok) << c.name;
        EXPECT_EQ(log.Count("refused"), c.ok ? 0u : 1u) << c.name;
        EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 1u) << c.name;
    }
}

TEST(FloorColours, HslRules) {
    // Saturation halved twice at lightness 200.
    EXPECT_EQ(FloorColourUtils::FindHslColtab(64, 255, 200), (16 << 10) | (1 << 7) | 100);
    EXPECT_EQ(FloorColourUtils::FindHslColtab(64, 255, 100), (16 << 10) | (7 << 7) | 50);
    EXPECT_EQ(FloorColourUtils::ApplyLightingToColour(5 << 7 | 2, 96), 5 << 7 | 2);
    EXPECT_EQ(FloorColourUtils::ApplyLightingToColour(5 << 7 | 127, 96), 5 << 7 | 95);
    EXPECT_EQ(FloorColourUtils::ApplyLightingToColour(-2, 96), 12345678);
    EXPECT_EQ(FloorColourUtils::ApplyLightingToColour(-1, 96), 31);
    EXPECT_EQ(FloorColourUtils::ApplyLightingToColour(-1, 200), 0);
    EXPECT_EQ(FloorColourUtils::ApplyLightingToColour(-1, -5), 127);
    // A channel of 1.0 stays in its byte.
    EXPECT_EQ(HslUtils::GetRgb(0.0, 0.0, 1.0), 0xFFFFFF);
    EXPECT_EQ(HslUtils::GetRgb(0.0, 1.0, 0.5), 0xFF0000);
    EXPECT_EQ(HslUtils::GetRgb(1.0 / 3.0, 1.0, 0.5), 0x00FF00);
    EXPECT_EQ(HslUtils::GetRgb(0.0, 0.0, 0.5), 0x808080);
}

// Location types: 0 a plain wall, 1 an interactive wall, 2 icon 1, 3 an
// element of type 0; overlays: 0 a colour, 1 magenta (no colour); underlay 0.
class RenderedSquare : public ::testing::Test {
protected:
    void SetUp() override {
        types.underlays = {{0x508030, {}}};
        types.overlays.resize(2);
        types.overlays[0].rgb = 0xC0A020;
        types.overlays[1].rgb = 0xFF00FF;
        types.locs.resize(4);
        types.locs[1].active = 1;
        types.locs[2].raw = test::MapScene(1);
        types.locs[3].mapElement = 0;
        types.elements.resize(1);
        types.elements[0].sprite = 0;
        types.elements[0].text = "Well";
        types.elements[0].textSize = 2;
        types.sprites = {test::SolidSprite(5, 5, 0xFF00C0FF)};
        types.Install();
        fonts = test::LabelFonts();
        RenderedMapSquare::ResetCaches();
    }
    void TearDown() override { RenderedMapSquare::ResetCaches(); }

    // Zone (1, 1) of the square: ground with a shaped overlay and a magenta
    // one; zone (5, 6): walls of every drawn shape and an icon.
    void BuildTwoZones() {
        cachegen::GroundSquare a;
        for (int x = 0; x < 8; ++x)
            for (int z = 0; z < 8; ++z) a.At(0, 8 + x, 8 + z).underlay = 1;
        a.At(0, 10, 10) = {std::nullopt, 1, 1, 1, 0, 0};  // shape 1, rotation 0
        a.At(0, 11, 10) = {std::nullopt, 1, 1, 6, 2, 0};  // shape 6, rotation 2
        a.At(0, 12, 12) = {std::nullopt, 0, 2, 0, 0, 0};  // magenta, full tile
        a.At(0, 13, 12) = {std::nullopt, 1, 2, 7, 1, 0};  // magenta, shaped
        zones.push_back(test::WrittenPiece(MapZoneData(0, 1, 30, 31, 1, 1, 4, 5, 1, 1), 0, 0, a, {}, records));
        cachegen::GroundSquare b;
        for (int x = 0; x < 8; ++x)
            for (int z = 0; z < 8; ++z) b.At(0, 40 + x, 48 + z).underlay = 1;
        const std::vector<cachegen::MapLoc> locs = {
            {0, 0, 41, 49, 0, 2},  // straight wall, rotation 2: the east edge
            {1, 0, 42, 49, 2, 3},  // corner wall, rotation 3: south grey, west red
            {0, 0, 43, 49, 3, 1},  // corner post, top-right
            {0, 0, 44, 49, 9, 0},  // diagonal wall
            {2, 0, 45, 51, 22, 0}, // map-scene icon 1
            {3, 0, 42, 53, 10, 0}, // a map element
        };
        zones.push_back(test::WrittenPiece(MapZoneData(0, 1, 30, 31, 5, 6, 4, 5, 5, 6), 0, 1, b, locs, records));
        archives = std::make_unique<test::GeographyArchives>(records, std::vector<test::Bytes>{test::GroundPng(kGround)});
    }

    std::unique_ptr<RenderedMapSquare> Prerendered(int scale) {
        auto square = std::make_unique<RenderedMapSquare>(4, 5, kBackground, fonts);
        square->ExtractZoneData(zones, {});
        OverlayShapes shapes(scale);
        shapes.CalcOverlayShapes();
        // The first call asks for the ground picture; a later frame paints.
        for (int frame = 0; frame < 2; ++frame)
            square->PrerenderSquare(scale, shapes, test::SceneSprites(2, kIcon), archives->Geography(),
                                    archives->Ground());
        return square;
    }

    test::ConfigTypes types;
    MapFontMap fonts;
    std::vector<std::vector<test::Bytes>> records;
    std::vector<MapZonePtr> zones;
    std::unique_ptr<test::GeographyArchives> archives;
};

TEST_F(RenderedSquare, TwoZonesPaintTheirTilesAndTheBackgroundElsewhere) {
    BuildTwoZones();
    for (const int scale : {1, 4, 8}) {
        SCOPED_TRACE(scale);
        const std::unique_ptr<RenderedMapSquare> square = Prerendered(scale);
        const shared_ptr<graphics::Pix32> image = RenderedMapSquare::GetCachedRenderedMapSquareSprite(4, 5, scale);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->m_width, 64 * scale);
        // The geography is freed once painted; the derived element stays.
        EXPECT_FALSE(zones[0]->HasGeography());
        EXPECT_EQ(square->GetLocationElements().size(), 1u);
        // Every tile outside the two zones is the background.
        int backgroundTiles = 0;
        for (int x = 0; x < 64; ++x) {
            for (int z = 0; z < 64; ++z) {
                bool all = true;
                for (int i = 0; i < scale * scale && all; ++i)
                    all = image->GetPixel(x * scale + i % scale, (63 - z) * scale + i / scale) == kOpaqueBackground;
                backgroundTiles += all;
            }
        }
        // The full magenta overlay shows the background too, and so does the
        // shaped one at scale 1, where its one-pixel mask is all overlay.
        EXPECT_EQ(backgroundTiles, 3968 + 1 + (scale == 1 ? 1 : 0));
        EXPECT_EQ(test::CompareWithGoldenImage(*image, "two_zone_square_s" + std::to_string(scale) + ".png"), "");
    }
}

TEST_F(RenderedSquare, WallsDrawTheirEdgesAtScaleEight) {
    BuildTwoZones();
    Prerendered(8);
    const shared_ptr<graphics::Pix32> image = RenderedMapSquare::GetCachedRenderedMapSquareSprite(4, 5, 8);
    ASSERT_TRUE(image);
    const auto at = [&](int tileX, int tileZ, int px, int py) {
        return image->GetPixel(tileX * 8 + px, (63 - tileZ) * 8 + py);
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(at(41, 49, 7, i), 0xFFCCCCCCu) << i;  // east edge
        // South edge in grey, then the west edge over its corner in the wall colour.
        if (i > 0) {
            EXPECT_EQ(at(42, 49, i, 7), 0xFFCCCCCCu) << i;
        }
        EXPECT_EQ(at(42, 49, 0, i), 0xFFCC0000u) << i;
        EXPECT_EQ(at(44, 49, i, 7 - i), 0xFFCCCCCCu) << i;  // the diagonal
    }
    EXPECT_NE(at(41, 49, 0, 3), 0xFFCCCCCCu);
    EXPECT_EQ(at(43, 49, 7, 0), 0xFFCCCCCCu);  // the post
    EXPECT_NE(at(43, 49, 0, 0), 0xFFCCCCCCu);
    EXPECT_EQ(at(45, 51, 0, 0), kIcon);          // the icon, 16 x 16
    EXPECT_EQ(at(45, 51, 15, 15), kIcon);
}

TEST_F(RenderedSquare, CachedImageIsReusedUntilTheCacheIsReset) {
    BuildTwoZones();
    const std::unique_ptr<RenderedMapSquare> square = Prerendered(4);
    const shared_ptr<graphics::Pix32> first = RenderedMapSquare::GetCachedRenderedMapSquareSprite(4, 5, 4);
    ASSERT_TRUE(first);
    OverlayShapes shapes(4);
    shapes.CalcOverlayShapes();
    square->PrerenderSquare(4, shapes, test::SceneSprites(2, kIcon), archives->Geography(), archives->Ground());
    EXPECT_EQ(RenderedMapSquare::GetCachedRenderedMapSquareSprite(4, 5, 4), first);
    EXPECT_EQ(RenderedMapSquare::GetMapSquarePixelStrideHash(4, 5, 4), uint64_t(5 | 4 << 8 | 4 << 16));
    // Drawn unscaled at its own size, scaled otherwise.
    SharedArray<uint32_t> pixels(512 * 256);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 512, 256);
    square->RenderToScreen(0, 0, 256, canvas);
    square->RenderToScreen(256, 0, 128, canvas);
    EXPECT_EQ(canvas.GetPixel(0, 0), first->GetPixel(0, 0));
    EXPECT_EQ(canvas.GetPixel(256 + 127, 127), kOpaqueBackground);
    EXPECT_EQ(canvas.GetPixel(256 + 128, 0), 0u);
    RenderedMapSquare::ResetCaches();
    EXPECT_FALSE(RenderedMapSquare::GetCachedRenderedMapSquareSprite(4, 5, 4));
    canvas.Cls();
    square->RenderToScreen(0, 0, 256, canvas);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
}

TEST_F(RenderedSquare, ElementsAreAnchoredAndFlash) {
    BuildTwoZones();
    const std::unique_ptr<RenderedMapSquare> square = Prerendered(1);
    SharedArray<uint32_t> pixels(400 * 400);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 400, 400);
    square->RenderMapElements(100, 200, 64, {}, canvas);
    const std::vector<MapElementPtr> elements = square->GetLocationElements();
    ASSERT_EQ(elements.size(), 1u);
    const MapElement& element = *elements[0];
    EXPECT_EQ(element.m_target, CoordGrid(0, 4 * 64 + 42, 5 * 64 + 53));
    EXPECT_EQ(element.m_source, CoordGrid(0, 30 * 64 + 5 * 8 + 2, 31 * 64 + 6 * 8 + 5));
    // Local (42, 53) at one pixel a tile: (42 + 100 - 0.5, 200 + 64 - 0.5 - 53).
    EXPECT_EQ(element.m_screenX, 141);
    EXPECT_EQ(element.m_screenY, 210);
    EXPECT_EQ(canvas.GetPixel(139, 208), 0xFF00C0FFu);  // its sprite, centred (alignment 1)
    EXPECT_EQ(canvas.GetPixel(138, 208), 0u);
    EXPECT_EQ(square->GetMapElementsAtScreenCoord(100, 200, 64, 141, 210).size(), 1u);
    EXPECT_TRUE(square->GetMapElementsAtScreenCoord(100, 200, 64, 300, 300).empty());
    EXPECT_TRUE(square->GetMapElementsAtScreenCoord(100, 200, 64, 120, 250).empty());
    // Hidden types are neither drawn nor placed.
    canvas.Cls();
    square->RenderMapElements(0, 0, 64, {0}, canvas);
    EXPECT_EQ(element.m_screenX, 141);
    EXPECT_EQ(canvas.GetPixel(39, 8), 0u);
    // Discs show in the first half of each period of 20.
    for (const int count : {0, 9, 10, 19, 20, 29, 30}) {
        canvas.Cls();
        square->RenderMapElementHighlights({0}, count, 20, canvas);
        const bool shown = count % 20 < 10;
        EXPECT_EQ(canvas.GetPixel(141 + 10, 210), shown ? 0x80FFFF00u : 0u) << count;
        EXPECT_EQ(canvas.GetPixel(141, 210 + 5), shown ? 0xFFFFFFFFu : 0u) << count;
    }
    canvas.Cls();
    square->RenderMapElementHighlights({7}, 0, 20, canvas);
    EXPECT_EQ(canvas.GetPixel(141, 215), 0u);
}

TEST_F(RenderedSquare, ElementAtTheSquaresCornerAnchorsAsDrawn) {
    types.locs[3].mapElement = 0;
    cachegen::GroundSquare ground;
    std::vector<std::vector<test::Bytes>> own;
    MapSquarePtr piece =
        test::WrittenPiece(MapSquareData(0, 1, 9, 9, 3, 3), 0, 0, ground, {{3, 0, 0, 0, 10, 0}}, own);
    test::GeographyArchives store(own, {test::GroundPng(kGround)});
    RenderedMapSquare square(3, 3, kBackground, fonts);
    square.ExtractSquareData(piece, {});
    OverlayShapes shapes(1);
    shapes.CalcOverlayShapes();
    square.PrerenderSquare(1, shapes, test::SceneSprites(2, kIcon), store.Geography(), store.Ground());
    SharedArray<uint32_t> pixels(400 * 400);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 400, 400);
    square.RenderMapElements(100, 200, 64, {}, canvas);
    ASSERT_EQ(square.GetLocationElements().size(), 1u);
    EXPECT_EQ(square.GetLocationElements()[0]->m_screenX, 99);
    EXPECT_EQ(square.GetLocationElements()[0]->m_screenY, 263);
    EXPECT_EQ(square.GetFluId(0, 0), -1);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap
