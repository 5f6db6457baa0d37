// The world map drawing through its area's renderer: an area of one map
// square whose geography the writer side made, drawn into the view once the
// ground picture is in, its static element found under the mouse, and the
// overview drawn from the composite texture.
#include <gtest/gtest.h>

#include "cachegen/db_record_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/worldmap_area_encoder.h"
#include "in_game_recording_client.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::worldmap {
namespace {

using cachegen::Bytes;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

Bytes Png(int width, int height, int grey) {
    cachegen::PngFixture png;
    png.width = width;
    png.height = height;
    png.colourType = 0;
    png.samples.assign(size_t(width * height), uint16_t(grey));
    return cachegen::EncodePngFixture(png);
}

// Square (50, 50) onto (0, 0) with underlay 1 everywhere, and one static
// element of type 0 at tile (32, 32) of the area.
class WorldmapDrawTest : public ::tvk::test::InGameRecordingClientTest {
protected:
    void SetUp() override {
        InGameRecordingClientTest::SetUp();
        cachegen::GroundSquare ground;
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) ground.At(0, x, z).underlay = 1;
        const Bytes groundBytes = cachegen::EncodeGround(ground);
        const Bytes noLocations = {0};
        vd2lib::worldmap::MapSquareData square(0, 1, 50, 50, 0, 0);
        square.SetAreaGeographyPackID(0, 0);
        PacketView groundView(groundBytes.data(), groundBytes.size());
        PacketView locationView(noLocations.data(), noLocations.size());
        square.LoadGround(groundView);
        square.LoadLocations(locationView);
        Packet record(square.GeographySizeBound());
        ASSERT_TRUE(square.PackAreaGeography(record));
        Packet entry(vd2lib::worldmap::PackableArea::COMPOSITE_ENTRY_BOUND);
        square.SerialiseCompositeMetaData(entry);
        Bytes composite = {0, 1};
        composite.insert(composite.end(), entry.GetDataPtr(), entry.GetDataPtr() + entry.GetPos());
        const int32_t element = vd2lib::CoordGrid::BitPack(0, 32, 32);
        composite.insert(composite.end(), {0, 0, 0, 1, 0, 0, uint8_t(element >> 24), uint8_t(element >> 16),
                                           uint8_t(element >> 8), uint8_t(element), 0});
        cachegen::WorldmapAreaSource area;
        area.name = "main";
        area.niceName = "Main";
        area.originX = area.originZ = 50 * 64 + 32;
        area.background = 0x203040;
        area.isDefault = true;
        area.zoom = 25;  // one pixel a tile
        area.subareas = {{1, 0, 1, {50, 50, 0, 0}}};
        Bytes details;
        std::string error;
        ASSERT_TRUE(cachegen::EncodeWorldmapArea(area, details, error)) << error;
        m_details = std::make_unique<SpriteArchive>(
            19, std::vector<NamedGroup>{{"details", {{"main", details}}},
                                        {"compositemap", {{"main", composite}}},
                                        {"compositetexture", {{"main", Png(16, 16, 200)}}},
                                        {"main", {{"labels", {0}}}}});
        m_geography = std::make_unique<SpriteArchive>(
            18, std::vector<NamedGroup>{{"g0", {{"", Bytes(record.GetDataPtr(), record.GetDataPtr() + record.GetPos())}}}});
        m_ground = std::make_unique<SpriteArchive>(20, std::vector<NamedGroup>{{"p0", {{"", Png(64, 64, 90)}}}});
        cachegen::MapElementRecord type;
        type.sprite = 0;
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(
            std::map<int, std::vector<Bytes>>{{configdecoder::MapElementType::CONFIG_GROUP, {cachegen::EncodeMapElement(type)}}});
        m_sprites = std::make_unique<SpriteArchive>(
            8, std::vector<NamedGroup>{{"s0", {{"", cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(
                                                       std::vector<uint32_t>(9, 0xFFFF0000), 3, 3))}}}});
        configdecoder::MapElementType::ResetCache();
        configdecoder::MapElementType::Init(m_config->archive, m_sprites->archive);
        m_map = std::make_unique<Worldmap>(client());
        m_map->SetRendererResources(nullptr, {});
        m_map->Init(m_details->archive, m_geography->archive, m_ground->archive);
        ASSERT_EQ(m_map->Load(), 100);
    }
    void TearDown() override {
        configdecoder::MapElementType::ResetCache();
        configdecoder::MapElementType::Init(nullptr, nullptr);
        vd2lib::worldmap::RenderedMapSquare::ResetCaches();
        InGameRecordingClientTest::TearDown();
    }

    std::unique_ptr<SpriteArchive> m_details, m_geography, m_ground, m_config, m_sprites;
    std::unique_ptr<Worldmap> m_map;
};

TEST_F(WorldmapDrawTest, DrawsTheAreaThroughItsRenderer) {
    SharedArray<uint32_t> pixels(128 * 128);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 128, 128);
    // The first frame asks for the ground picture, the second paints.
    m_map->RenderWorldmap(0, 0, 128, 128, canvas);
    m_map->RenderWorldmap(0, 0, 128, 128, canvas);
    ASSERT_TRUE(m_map->GetRenderer());
    ASSERT_TRUE(m_map->GetRenderer()->IsValid());
    EXPECT_EQ(m_map->GetCentreX(), 32);
    EXPECT_EQ(m_map->GetTileWidth(), 128);
    // The view's centre tile (32, 32) is on screen at (64, 63): the ground
    // picture's grey, and the element's sprite centred on its anchor.
    EXPECT_EQ(canvas.GetPixel(64 - 20, 63 - 20), 0xFF5A5A5Au);
    EXPECT_EQ(canvas.GetPixel(64, 64), 0xFFFF0000u);
    EXPECT_EQ(canvas.GetPixel(127, 127), 0xFF000000u);  // outside the area: the view's black
    const auto under = m_map->GetMapElementsUnderMouse(0, 0, 128, 128, 64, 64);
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0]->m_target, vd2lib::CoordGrid(0, 32, 32));
    EXPECT_TRUE(m_map->GetMapElementsUnderMouse(0, 0, 128, 128, 10, 10).empty());
    // The overview: the composite texture scaled into the box.
    canvas.Cls();
    m_map->RenderOverview(0, 0, 32, 32, canvas);
    EXPECT_EQ(canvas.GetPixel(31, 31), 0xFFC8C8C8u);
    m_map->Service();
}

}  // namespace
}  // namespace tvk::quellmark::worldmap
