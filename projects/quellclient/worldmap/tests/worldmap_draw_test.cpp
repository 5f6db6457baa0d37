// The world map drawing through its area's renderer: an area of one map
// square whose geography the writer side made, drawn into the view once the
// ground picture is in, its static element found under the mouse, and the
// overview drawn from the composite texture; the hover hooks, the element
// entries of the minimenu and their scripts, and the element searches over
// the same area.
#include <gtest/gtest.h>

#include <set>

#include "cachegen/db_record_encoder.h"
#include "cachegen/map_square_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/worldmap_area_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "in_game_recording_client.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/script/script_runner.h"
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

// What the element scripts were asked to run.
class HookRecorder : public ScriptEngine {
public:
    bool RunTrigger(vd2lib::ClientTriggerType::ID, int32_t, int32_t, int32_t) override { return false; }
    void RunHook(const HookReq& request, int32_t maxOps) override {
        EXPECT_EQ(maxOps, 500000);
        requests.push_back(request);
    }
    std::vector<int32_t> TakeTriggers() {
        std::vector<int32_t> out;
        for (const HookReq& r : requests) out.push_back(r.m_triggerType);
        requests.clear();
        return out;
    }
    std::vector<HookReq> requests;
};

// Square (50, 50) onto (0, 0) with underlay 1 everywhere, one static
// element of type 0 ("Bank", options 1 and 3) at tile (32, 32) of the area
// and two of type 1 (no options) at (10, 10) and (14, 10).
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
        const Bytes composite = cachegen::EncodeWorldmapCompositeMap(
            {Bytes(entry.GetDataPtr(), entry.GetDataPtr() + entry.GetPos())}, {},
            {{0, 0, 32, 32, false}, {1, 0, 10, 10, false}, {1, 0, 14, 10, false}});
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
        cachegen::MapElementRecord bank = type;
        bank.text = "Bank";
        bank.ops[0] = "Inspect";
        bank.ops[2] = "Visit";
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(std::map<int, std::vector<Bytes>>{
            {configdecoder::MapElementType::CONFIG_GROUP, {cachegen::EncodeMapElement(bank), cachegen::EncodeMapElement(type)}}});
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
        g_SRStatics.SetEngine(nullptr);
        configdecoder::MapElementType::ResetCache();
        configdecoder::MapElementType::Init(nullptr, nullptr);
        vd2lib::worldmap::RenderedMapSquare::ResetCaches();
        InGameRecordingClientTest::TearDown();
    }

    // Two frames: the first asks for the ground picture, the second paints
    // and places the elements.
    void Draw() {
        m_canvas.SetPixels(m_pixels, 128, 128);
        m_map->RenderWorldmap(0, 0, 128, 128, m_canvas);
        m_map->RenderWorldmap(0, 0, 128, 128, m_canvas);
        ASSERT_TRUE(m_map->GetRenderer() && m_map->GetRenderer()->IsValid());
    }
    void Hover(int32_t x, int32_t y, bool over = true) { m_map->LogicLoop(x, y, over, 0, 0, 128, 128); }

    std::unique_ptr<SpriteArchive> m_details, m_geography, m_ground, m_config, m_sprites;
    std::unique_ptr<Worldmap> m_map;
    SharedArray<uint32_t> m_pixels = SharedArray<uint32_t>(128 * 128);
    graphics::VYRPix2D m_canvas;
    HookRecorder m_hooks;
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
    EXPECT_EQ(canvas.GetPixel(64 - 22, 64 + 22), 0xFFFF0000u);  // a type-1 element at (10, 10)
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

constexpr int32_t OVER = vd2lib::ClientTriggerType::WORLDMAPELEMENTMOUSEOVER;
constexpr int32_t LEAVE = vd2lib::ClientTriggerType::WORLDMAPELEMENTMOUSELEAVE;
constexpr int32_t REPEAT = vd2lib::ClientTriggerType::WORLDMAPELEMENTMOUSEREPEAT;

TEST_F(WorldmapDrawTest, AnElementUnderTheMouseGetsOverThenRepeatThenLeave) {
    Draw();
    g_SRStatics.SetEngine(&m_hooks);
    Hover(64, 64);
    ASSERT_EQ(m_hooks.requests.size(), 1u);
    const HookReq& first = m_hooks.requests[0];
    ASSERT_EQ(first.m_args.size(), 3u);
    EXPECT_EQ(first.m_args[0], HookArg(0, vd2lib::CoordGrid::CoordGridNull, vd2lib::CoordGrid(0, 32, 32)));
    EXPECT_EQ(first.m_args[1], HookArg(64));
    EXPECT_EQ(first.m_args[2], HookArg(64));
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{OVER});
    Hover(65, 64);
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{REPEAT});
    // Off the map nothing runs and the element stays hovered.
    Hover(300, 300, false);
    EXPECT_TRUE(m_hooks.TakeTriggers().empty());
    Hover(64, 64);
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{REPEAT});
    // Moving off the element is a leave with the new mouse position.
    Hover(100, 20);
    ASSERT_EQ(m_hooks.requests.size(), 1u);
    EXPECT_EQ(m_hooks.requests[0].m_args[1], HookArg(100));
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{LEAVE});
    Hover(100, 20);
    EXPECT_TRUE(m_hooks.TakeTriggers().empty());
    // Starting a glide empties the list under the mouse: a leave.
    Hover(64, 64);
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{OVER});
    m_map->JumpToTargetTile(60, 60);
    Hover(64, 64);
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{LEAVE});
}

TEST_F(WorldmapDrawTest, TheMinimenuListsTheElementOptionsLastFirstAndTheirScriptsRun) {
    Draw();
    minimenu::Minimenu& menu = client().GetMinimenu();
    menu.ResetMinimenu();
    const int32_t before = menu.GetNumEntries();
    m_map->BuildMinimenu(0, 0, 128, 128, 64, 64);
    ASSERT_EQ(menu.GetNumEntries(), before + 2);
    const minimenu::MinimenuEntry& visit = menu.GetEntry(before);
    const minimenu::MinimenuEntry& inspect = menu.GetEntry(before + 1);
    EXPECT_EQ(visit.GetVerb(), "Visit");
    EXPECT_EQ(visit.R(), 1010);
    EXPECT_EQ(inspect.GetVerb(), "Inspect");
    EXPECT_EQ(inspect.R(), 1008);
    EXPECT_EQ(inspect.GetSubjectName(), "Bank");
    EXPECT_EQ(inspect.GetSubjectType(), minimenu::MinimenuSubjType::MAP_ELEMENT);
    EXPECT_EQ(inspect.T(), 0);
    EXPECT_EQ(inspect.X(), -1);  // an element of the area data stands for no real tile
    EXPECT_EQ(inspect.Z(), vd2lib::CoordGrid(0, 32, 32).ToBitPacked());
    // Elements without options add nothing.
    menu.ResetMinimenu();
    m_map->BuildMinimenu(0, 0, 128, 128, 64 - 22, 64 + 22);
    EXPECT_EQ(menu.GetNumEntries(), before);

    // Choosing "Visit" runs the element's third op script with its position.
    auto owned = std::move(m_map);
    Worldmap* map = owned.get();
    client().SetWorldmap(std::move(owned));
    g_SRStatics.SetEngine(&m_hooks);
    client().DoAction(visit.X(), visit.Z(), visit.R(), visit.T(), visit.GetVerb(), visit.GetSubject(), 64, 64, nullptr);
    ASSERT_EQ(m_hooks.requests.size(), 1u);
    ASSERT_EQ(m_hooks.requests[0].m_args.size(), 1u);
    EXPECT_EQ(m_hooks.requests[0].m_args[0], HookArg(0, vd2lib::CoordGrid::CoordGridNull, vd2lib::CoordGrid(0, 32, 32)));
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{vd2lib::ClientTriggerType::OPWORLDMAPELEMENT3});
    map->OpMapElement(1012, 1, vd2lib::CoordGrid(0, 1, 2), vd2lib::CoordGrid(0, 3, 4));
    EXPECT_EQ(m_hooks.TakeTriggers(), std::vector<int32_t>{vd2lib::ClientTriggerType::OPWORLDMAPELEMENT5});
    client().SetWorldmap(nullptr);
}

TEST_F(WorldmapDrawTest, TheNearestElementSearch) {
    struct Case {
        int32_t type;
        vd2lib::CoordGrid tile;
        vd2lib::CoordGrid found;
    };
    const vd2lib::CoordGrid none = vd2lib::CoordGrid::CoordGridNull;
    // Nothing is found before the area's data is in.
    EXPECT_EQ(m_map->FindNearestMapElement(1, {0, 10, 10}), none);
    Draw();
    for (const Case& c : std::vector<Case>{
             {1, {0, 11, 10}, {0, 10, 10}},
             {1, {0, 12, 10}, {0, 10, 10}},  // a tie keeps the one listed first
             {1, {0, 13, 11}, {0, 14, 10}},
             {1, {0, 14, 10}, {0, 14, 10}},
             {1, {3, 14, 10}, {0, 14, 10}},  // levels are ignored
             {0, {0, 60, 60}, {0, 32, 32}},
             {7, {0, 10, 10}, none},          // no element of that type
             {1, {0, 200, 10}, none},         // outside the area
         })
        EXPECT_EQ(m_map->FindNearestMapElement(c.type, c.tile), c.found) << c.type << " " << c.tile.ToString();
}

TEST_F(WorldmapDrawTest, TheServiceStepDropsSquareImagesLeftUnusedAndDrawingMakesThemAgain) {
    using vd2lib::worldmap::RenderedMapSquare;
    Draw();
    const int32_t scale = m_map->GetRenderer()->GetRenderScale();
    ASSERT_TRUE(RenderedMapSquare::GetCachedRenderedMapSquareSprite(0, 0, scale));
    m_map->Service();
    EXPECT_TRUE(RenderedMapSquare::GetCachedRenderedMapSquareSprite(0, 0, scale));
    // Each look-up above counts as a use; left alone the image ages out.
    for (int i = 0; i < 10; ++i) m_map->Service();
    EXPECT_FALSE(RenderedMapSquare::GetCachedRenderedMapSquareSprite(0, 0, scale));
    m_canvas.Cls();
    m_map->RenderWorldmap(0, 0, 128, 128, m_canvas);
    m_map->RenderWorldmap(0, 0, 128, 128, m_canvas);
    EXPECT_TRUE(RenderedMapSquare::GetCachedRenderedMapSquareSprite(0, 0, scale));
    EXPECT_EQ(m_canvas.GetPixel(64 - 20, 63 - 20), 0xFF5A5A5Au);
}

TEST_F(WorldmapDrawTest, IterationVisitsEveryElementOnce) {
    EXPECT_EQ(m_map->IterateMapElementsStart(), nullptr);
    Draw();
    std::multiset<std::pair<int32_t, int32_t>> seen;
    for (const auto* e = m_map->IterateMapElementsStart(); e != nullptr; e = m_map->IterateMapElementsNext())
        seen.insert({e->m_target.GetX(), e->m_target.GetZ()});
    EXPECT_EQ(seen, (std::multiset<std::pair<int32_t, int32_t>>{{10, 10}, {14, 10}, {32, 32}}));
    EXPECT_EQ(m_map->IterateMapElementsNext(), nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::worldmap
