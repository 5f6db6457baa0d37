// The minimap over a real world scene: buffer sizes and zoom limits, the
// buffer's ground and wall lines (as a picture), where dots and hints are
// drawn by their distance, the icon limit, the compass turned with the
// camera (as pictures), and the walk request a click sends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cachegen/db_record_encoder.h"
#include "cachegen/overhead_icon_encoder.h"
#include "golden_image.h"
#include "in_game_recording_client.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/minimap/tests/round_mask.h"
#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/tests/payload_model.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::minimap {
namespace {

using dash3d::MousePickingHelper;

const std::string kGoldenDir = std::string(TVK_MINIMAP_GOLDEN_DIR);

// The rotation tables the minimap turns with.
struct Tables : ::testing::Environment {
    void SetUp() override { dash3d::Pix3D::InitTables(); }
};
const auto* const kTables = ::testing::AddGlobalTestEnvironment(new Tables);

shared_ptr<Pix32> Solid(int w, int h, uint32_t colour) {
    auto sprite = make_shared<Pix32>(w, h);
    for (int i = 0; i < w * h; ++i) sprite->m_pixels[size_t(i)] = colour;
    return sprite;
}

using test::RoundMask;

// A 104 x 104 scene: grass with a stone path, a white wall with a corner
// and a red (usable) wall, and a diagonal wall.
class MinimapScene : public ::testing::Test {
protected:
    void SetUp() override {
        ClientBuildGround::Init();
        for (int x = 0; x < 104; ++x)
            for (int z = 0; z < 104; ++z) {
                const bool path = x >= 50 && x <= 53;
                m_world.SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, 500, 500, 500, 500, 0, 0, 0, 0,
                                  path ? 0x808080 : 0x2e7d32, 0);
            }
        const long long inactive = MousePickingHelper::GetPackedTypeCodeLoc(48, 52, 0, true, 1, 0);
        const long long active = MousePickingHelper::GetPackedTypeCodeLoc(47, 52, 0, false, 2, 0);
        m_world.SetWall(0, 48, 52, 0, dash3d::test::PayloadModel(), nullptr, 1, 0, inactive, 0 | 0 << 6);  // west side
        m_world.SetWall(0, 48, 53, 0, dash3d::test::PayloadModel(), nullptr, 1, 0,
                        MousePickingHelper::GetPackedTypeCodeLoc(48, 53, 0, true, 1, 0), 2 | 1 << 6);  // corner
        m_world.SetWall(0, 47, 52, 0, dash3d::test::PayloadModel(), nullptr, 1, 0, active, 0 | 3 << 6);  // south side, usable
    }
    void TearDown() override { ClientBuildGround::Quit(); }

    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    dash3d::world m_world {4, 104, 104, 25, m_heights, nullptr};
    Minimap m_minimap;
};

TEST(MinimapTest, BufferSizeFollowsTheZoomWithinItsLimits) {
    Minimap minimap;
    EXPECT_EQ(minimap.GetZoom(), 4);
    EXPECT_EQ(minimap.GetMinimapBufferSize(), 512);
    EXPECT_EQ(minimap.GetBuffer().m_width, 512);
    const std::vector<std::pair<int, int>> table = {{2, 2}, {8, 8}, {9, 8}, {1, 2}, {-5, 2}, {5, 5}};
    for (const auto& [asked, zoom] : table) {
        minimap.SetZoom(nullptr, asked, 0);
        EXPECT_EQ(minimap.GetZoom(), zoom) << asked;
        EXPECT_EQ(minimap.GetBuffer().m_width, zoom * 104 + 96) << asked;
    }
    minimap.SetZoom(nullptr, 2, 0);
    EXPECT_EQ(minimap.GetMinimapBufferSize(), 304);
    minimap.SetZoom(nullptr, 8, 0);
    EXPECT_EQ(minimap.GetMinimapBufferSize(), 928);
}

TEST(MinimapTest, DotsByDistance) {
    struct Case {
        int dx, dz;
        Minimap::DotDraw how;
    };
    const std::vector<Case> cases = {{50, 0, Minimap::DotDraw::PLAIN},   {30, 40, Minimap::DotDraw::PLAIN},
                                     {51, 0, Minimap::DotDraw::CLIPPED}, {0, -80, Minimap::DotDraw::CLIPPED},
                                     {80, 1, Minimap::DotDraw::NONE},    {0, 0, Minimap::DotDraw::PLAIN}};
    for (const Case& c : cases) EXPECT_EQ(Minimap::ClassifyDot(c.dx, c.dz), c.how) << c.dx << "," << c.dz;
    EXPECT_EQ(Minimap::ClassifyHint(60, 0), Minimap::HintDraw::MARKER);
    EXPECT_EQ(Minimap::ClassifyHint(100, 0), Minimap::HintDraw::EDGE_ARROW);
    EXPECT_EQ(Minimap::ClassifyHint(0, 299), Minimap::HintDraw::EDGE_ARROW);
    EXPECT_EQ(Minimap::ClassifyHint(0, 300), Minimap::HintDraw::MARKER);  // and then too far for a marker
    EXPECT_EQ(Minimap::ClassifyDot(0, 300), Minimap::DotDraw::NONE);
}

TEST(MinimapTest, RotationTurnsOffsetsWithTheCamera) {
    int32_t rx = 0, rz = 0;
    Minimap::RotatePointOnMinimap(0, 40, 0, rx, rz);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(rz, 40);
    // A quarter turn: north shows to one side, at the same distance.
    Minimap::RotatePointOnMinimap(0, 40, 512, rx, rz);
    EXPECT_EQ(std::abs(rx), 39 + (std::abs(rx) == 40));
    EXPECT_LE(std::abs(rz), 1);
    // The yaw is masked to one turn.
    int32_t wx = 0, wz = 0;
    Minimap::RotatePointOnMinimap(0, 40, 512 + 2048, wx, wz);
    EXPECT_EQ(wx, rx);
    EXPECT_EQ(wz, rz);
}

TEST(MinimapTest, ALevelHoldsTwoHundredIcons) {
    Minimap minimap;
    for (int i = 0; i < Minimap::MAX_ICONS; ++i) ASSERT_TRUE(minimap.AddIcon(1, i % 104, i / 104, 7, nullptr));
    EXPECT_FALSE(minimap.AddIcon(1, 5, 5, 7, nullptr));
    EXPECT_EQ(minimap.GetIconCount(1), 200);
    EXPECT_TRUE(minimap.AddIcon(2, 5, 5, 7, nullptr));
    // Deleting one moves the level's last icon into its slot.
    minimap.DeleteIcon(1, 3, 0, 7);
    EXPECT_EQ(minimap.GetIconCount(1), 199);
    EXPECT_EQ(minimap.GetIcon(1, 3).x, 199 % 104);
    EXPECT_EQ(minimap.GetIcon(1, 3).z, 199 / 104);
    // Another type at the tile is left.
    minimap.DeleteIcon(1, 4, 0, 8);
    EXPECT_EQ(minimap.GetIconCount(1), 199);
    minimap.ResetIcons();
    EXPECT_EQ(minimap.GetIconCount(1), 0);
    EXPECT_EQ(minimap.GetIconCount(2), 0);
    // Negative ids and unknown element types are refused.
    EXPECT_FALSE(minimap.AddMelIcon(0, 5, 5, -1));
    EXPECT_FALSE(minimap.AddMelIcon(0, 5, 5, 1 << 20));
}

// Element type 0 shows on the minimap (flag 2), type 1 only on the world map.
TEST(MinimapTest, OnlyMinimapElementTypesGetIcons) {
    cachegen::MapElementRecord shown;
    shown.flags = 3;
    cachegen::MapElementRecord mapOnly;
    mapOnly.flags = 1;
    configdecoder::test::ConfigArchive config({{configdecoder::MapElementType::CONFIG_GROUP,
                                                {cachegen::EncodeMapElement(shown), cachegen::EncodeMapElement(mapOnly)}}});
    ASSERT_TRUE(config.ok);
    configdecoder::MapElementType::Init(config.archive, nullptr);
    ClientBuildGround::Init();
    Minimap minimap;
    EXPECT_TRUE(minimap.AddMelIcon(0, 10, 10, 0));
    EXPECT_FALSE(minimap.AddMelIcon(0, 10, 10, 1));
    EXPECT_EQ(minimap.GetIconCount(0), 1);
    EXPECT_EQ(minimap.GetIcon(0, 0).typeId, 0);
    configdecoder::MapElementType::Init(nullptr, nullptr);
}

TEST(MinimapTest, DotStylesAndTheirSprites) {
    Minimap minimap;
    minimap.SetMapDotSprites({nullptr, nullptr, Solid(3, 3, 0xffffffff)});
    minimap.SetDotStyles();
    EXPECT_EQ(minimap.GetDotStyle(5).colour, 0xff0000u);
    EXPECT_TRUE(minimap.GetDotVisible(6));
    ASSERT_TRUE(minimap.GetDotSprite(5));
    EXPECT_EQ(minimap.GetDotSprite(5)->GetPixel(1, 1) & 0xffffff, 0xff0000u);
    minimap.SetDotStyle(4, 0x00ff00, 0x0000ff, 1);
    const shared_ptr<Pix32>& outlined = minimap.GetDotSprite(4);
    ASSERT_TRUE(outlined);
    EXPECT_EQ(outlined->m_width, 5);
    EXPECT_EQ(outlined->GetPixel(2, 0) & 0xffffff, 0x0000ffu);
    EXPECT_EQ(outlined->GetPixel(2, 2) & 0xffffff, 0x00ff00u);
    // Out of range: setters ignore it, getters give the fixed style.
    minimap.SetDotStyle(7, 1, 2, 0);
    minimap.SetDotVisible(7, true);
    EXPECT_FALSE(minimap.GetDotVisible(7));
    EXPECT_EQ(minimap.GetDotStyle(7).outlineWidth, 2);
    EXPECT_FALSE(minimap.GetDotStyle(-1).visible);
}

TEST_F(MinimapScene, TheBufferShowsGroundAndWalls) {
    m_minimap.BuildBuffer(0, m_world);
    const Pix32& b = m_minimap.GetBuffer();
    const auto at = [&](int tileX, int tileZ, int px, int py) {
        return b.GetPixel(48 + tileX * 4 + px, 48 + (103 - tileZ) * 4 + py) & 0xffffff;
    };
    EXPECT_EQ(at(10, 10, 1, 1), 0x2e7d32u);
    EXPECT_EQ(at(51, 10, 1, 1), 0x808080u);
    EXPECT_EQ(at(48, 52, 0, 2), 0xffffffu);  // west wall: the left column
    EXPECT_EQ(at(48, 52, 1, 2), 0x2e7d32u);
    EXPECT_EQ(at(48, 53, 2, 0), 0xffffffu);  // corner, rotation 1: top row and right column
    EXPECT_EQ(at(48, 53, 3, 2), 0xffffffu);
    EXPECT_EQ(at(47, 52, 2, 3), 0xff0000u);  // usable wall, rotation 3: the bottom row in red
    // The margin and the outer ring of tiles stay black.
    EXPECT_EQ(b.GetPixel(10, 10), 0xff000000u);
    EXPECT_EQ(at(0, 10, 1, 1), 0u);
    // Below zoom 4 walls are light grey.
    m_minimap.SetZoom(&m_world, 2, 0);
    EXPECT_EQ(m_minimap.GetBuffer().GetPixel(48 + 48 * 2, 48 + (103 - 52) * 2) & 0xffffff, 0xd8d8d8u);
}

TEST_F(MinimapScene, AFrameDrawsRotatedAndClippedToTheMask) {
    m_minimap.BuildBuffer(0, m_world);
    m_minimap.SetLevel(0);
    m_minimap.SetMapDotSprites({nullptr, nullptr, Solid(4, 4, 0xffffffff)});
    m_minimap.SetMapMarkerSprites({Solid(5, 5, 0xffff00ff), Solid(5, 5, 0xff00ffff)});
    m_minimap.SetMapEdgeArrow(Solid(20, 20, 0xffffa500));
    m_minimap.SetDotStyles();
    const InterfaceGraphicMask mask = RoundMask(152);
    SharedArray<uint32_t> pixels(200 * 200);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 200, 200);
    canvas.FillRect(0, 0, 200, 200, 0xff202020);
    MinimapFrame frame;
    frame.playerFineX = 50 * 128 + 64;
    frame.playerFineZ = 50 * 128 + 64;
    frame.yaw = 256;
    frame.dots = {{frame.playerFineX + 10 * 128, frame.playerFineZ, 6, ""},  // an NPC 40 px east: whole
                  {frame.playerFineX, frame.playerFineZ + 19 * 128, 4, ""},  // a player 76 px north: clipped
                  {frame.playerFineX - 21 * 128, frame.playerFineZ, 5, ""}}; // an item 84 px west: not drawn
    frame.hintTileX = 50 + 25;  // 100 px away: the edge arrow
    frame.hintTileZ = 50;
    frame.flagX = 52;
    frame.flagZ = 48;
    ASSERT_TRUE(m_minimap.Draw(&mask, 24, 24, frame, canvas));
    const std::string diff = ::tvk::test::CompareWithGolden(pixels.data(), 200, 200, kGoldenDir + "/minimap_frame.png");
    EXPECT_EQ(diff, "");
    // Outside the mask nothing is written; the player's dot is in the middle.
    EXPECT_EQ(canvas.GetPixel(25, 25), 0xff202020u);
    EXPECT_EQ(canvas.GetPixel(24 + 76, 24 + 76) & 0xffffff, 0xffffffu);
    // Toggle 2 blacks the map out.
    m_minimap.SetToggle(2);
    ASSERT_TRUE(m_minimap.Draw(&mask, 24, 24, frame, canvas));
    EXPECT_EQ(canvas.GetPixel(24 + 76, 24 + 76), 0xff000000u);
    EXPECT_FALSE(m_minimap.Draw(nullptr, 24, 24, frame, canvas));
}

// The fixture's compass (cachegen's drawing: a red needle and "N" to the
// north) turns with the camera as the map's dots do, inside a round mask.
TEST(MinimapTest, TheCompassTurnsWithTheCameraInsideItsMask) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(cachegen::DrawOverheadIcons("compass", bytes, error)) << error;
    GamePacket packet(bytes.data(), bytes.size());
    const shared_ptr<Pix32> compass = graphics::pixloader::Makepix32(packet);
    ASSERT_TRUE(compass);
    Minimap minimap;
    minimap.SetCompass(compass);
    const InterfaceGraphicMask mask = RoundMask(33);
    constexpr int kSize = 49, kLeft = 8, kMiddle = kLeft + 16;
    constexpr uint32_t kBack = 0xff202020;
    struct Case {
        int32_t yaw;
        const char* golden;
    };
    for (const Case& c : {Case {0, "compass_yaw0.png"}, Case {512, "compass_yaw512.png"}}) {
        SCOPED_TRACE(c.golden);
        SharedArray<uint32_t> pixels(kSize * kSize);
        graphics::VYRPix2D canvas;
        canvas.SetPixels(pixels, kSize, kSize);
        canvas.FillRect(0, 0, kSize, kSize, kBack);
        ASSERT_TRUE(minimap.CompassDraw(&mask, kLeft, kLeft, c.yaw, canvas));
        EXPECT_EQ(::tvk::test::CompareWithGolden(pixels.data(), kSize, kSize, kGoldenDir + "/" + c.golden), "");
        // The needle's north half lies where a dot north of the player
        // would be drawn.
        int32_t rx = 0, rz = 0;
        Minimap::RotatePointOnMinimap(0, 5, c.yaw, rx, rz);
        EXPECT_EQ(canvas.GetPixel(kMiddle + rx, kMiddle - rz) & 0xffffff, 0xe03424u);
        Minimap::RotatePointOnMinimap(0, -5, c.yaw, rx, rz);
        EXPECT_NE(canvas.GetPixel(kMiddle + rx, kMiddle - rz) & 0xffffff, 0xe03424u);
        // Nothing outside the mask.
        EXPECT_EQ(canvas.GetPixel(kLeft, kLeft), kBack);
        EXPECT_EQ(canvas.GetPixel(kLeft + 32, kLeft + 32), kBack);
    }
    // From toggle 3 the compass is blacked out.
    SharedArray<uint32_t> pixels(kSize * kSize);
    graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, kSize, kSize);
    minimap.SetToggle(3);
    ASSERT_TRUE(minimap.CompassDraw(&mask, kLeft, kLeft, 0, canvas));
    EXPECT_EQ(canvas.GetPixel(kMiddle, kMiddle - 5), 0xff000000u);
    EXPECT_FALSE(minimap.CompassDraw(nullptr, kLeft, kLeft, 0, canvas));
}

class MinimapClickTest : public ::tvk::test::InGameRecordingClientTest {};

TEST_F(MinimapClickTest, AClickInsideTheMaskSendsTheWalk) {
    Minimap minimap;
    const InterfaceGraphicMask mask = RoundMask(152);
    client().GetPlayerTable().SetLocalPlayerIndex(5);
    client().GetPlayerTable().CreatePlayer(5);
    ClientEntity* local = client().GetPlayerTable().GetPlayerEntity(5);
    ASSERT_NE(local, nullptr);
    local->m_x = 50 * 128 + 64;
    local->m_z = 40 * 128 + 64;
    // 20 px right and 8 px up of the centre, camera north: 5 tiles east, 2 north.
    ASSERT_TRUE(minimap.GlMinimapClick(client(), mask, 76 + 20, 76 - 8, 0, 1));
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    const auto& sent = m_sink.GetSent()[0];
    EXPECT_EQ(sent.type, shared::ClientProt::MOVE_MINIMAPCLICK);
    ASSERT_EQ(sent.payload.size(), 19u);
    EXPECT_EQ(sent.payload[0], 18);
    const int tileX = (sent.payload[1] << 8 | uint8_t(sent.payload[2] - 128)) - client().GetBuildArea().GetOriginX();
    const int tileZ = (sent.payload[4] << 8 | uint8_t(sent.payload[3] - 128)) - client().GetBuildArea().GetOriginZ();
    EXPECT_EQ(tileX, 55);
    EXPECT_EQ(tileZ, 42);
    EXPECT_EQ(sent.payload[5], 128 - 1);  // the run modifier
    EXPECT_EQ(int8_t(sent.payload[6]), 20);
    EXPECT_EQ(int8_t(sent.payload[7]), -8);
    // Outside the round mask's corner nothing is sent.
    m_sink.Clear();
    EXPECT_FALSE(minimap.GlMinimapClick(client(), mask, 2, 2, 0, 0));
    EXPECT_TRUE(m_sink.GetSent().empty());
}

TEST_F(MinimapClickTest, TheTickStepRebuildsForANewLevel) {
    Minimap minimap;
    EXPECT_EQ(minimap.GetLevel(), -1);
    GlCheckMinimap(client(), minimap);
    EXPECT_EQ(minimap.GetLevel(), client().GetBuildArea().GetCurrentLevel());
    // Built: the margin is opaque black.
    EXPECT_EQ(minimap.GetBuffer().GetPixel(0, 0), 0xff000000u);
    minimap.Redraw();
    EXPECT_EQ(minimap.GetLevel(), -1);
    GlCheckMinimap(client(), minimap);
    EXPECT_EQ(minimap.GetLevel(), client().GetBuildArea().GetCurrentLevel());
}

}  // namespace
}  // namespace tvk::quellmark::minimap
