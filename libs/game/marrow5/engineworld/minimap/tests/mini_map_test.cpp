// The engine minimap on Mesa over the village of the test world's store:
// the base and compositing sizes, the 8-bit fallback of an old GPU, the
// rebuild decision near the base's edges, squares outside the world and
// the isolated square, the wall lines by shape, the edge arrow's corner
// angle, and the village's composed picture.
#include "game/marrow5/engineworld/minimap/mini_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/minimap/tests/mini_map_fixture.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "golden_image.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"

namespace tvk::game {
namespace {


TEST(MiniMapSizes, TheBuildSizeIsOneForNothingAndFourForAnyRealMinimap) {
    struct Case {
        int width, height, squares, base;
    };
    const Case cases[] = {{0, 0, 1, 512}, {1, 1, 4, 2048}, {200, 150, 4, 2048}, {512, 512, 4, 2048},
                          {2000, 100, 4, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const int base = MiniMap::BaseSizeFor(MiniMap::CalcBuildMapSquares(c.width, c.height));
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(base / MiniMap::BASE_PIXELS_PER_SQUARE, c.squares);
    }
    EXPECT_STREQ(LODLevelToString(LODLevel(7)), "Unknown");
    EXPECT_STREQ(LODLevelToString(LOD_LEVEL_NONE_UNLOADED), "NoneUnloaded");
}

TEST(MiniMapWalls, ShapesTwoAndTwentyThreeDrawTheStraightWallsLineAndThreeAPoint) {
    struct Case {
        int shape, rotation;
        bool drawn;
        int x0, z0, x1, z1;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0, 0, 128},     {0, 1, true, 0, 128, 128, 128}, {0, 2, true, 128, 0, 128, 128},
        {0, 3, true, 0, 0, 128, 0},     {2, 1, true, 0, 128, 128, 128}, {23, 3, true, 0, 0, 128, 0},
        {3, 0, true, 0, 0, 0, 0},       {3, 1, true, 128, 0, 128, 0},   {3, 2, true, 128, 128, 128, 128},
        {3, 3, true, 0, 128, 0, 128},   {9, 0, true, 0, 0, 128, 128},   {9, 1, true, 0, 128, 128, 0},
        {9, 2, true, 0, 0, 128, 128},   {9, 3, true, 0, 128, 128, 0},   {1, 0, false, 0, 0, 0, 0},
        {10, 2, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(c.shape) + " rotation " + std::to_string(c.rotation));
        math::Vector2T<int> from, to;
        ASSERT_EQ(MiniMap::WallLine(c.shape, c.rotation, 1280, 2560, from, to), c.drawn);
        if (!c.drawn) continue;
        EXPECT_EQ(from.x, 1280 + c.x0);
        EXPECT_EQ(from.y, 2560 + c.z0);
        EXPECT_EQ(to.x, 1280 + c.x1);
        EXPECT_EQ(to.y, 2560 + c.z1);
    }
}

TEST(MiniMapArrows, TheCornerAngleIs45DegreesOnASquareMinimapAnd0OnAWiderOne) {
    EXPECT_NEAR(MiniMap::ArrowCornerAngle(200, 200), 0.7853982f, 1e-6f);
    EXPECT_FLOAT_EQ(MiniMap::ArrowCornerAngle(300, 200), 0.0f);
    // Taller: the quotient is whole, so 2 to 1 gives atan 2.
    EXPECT_NEAR(MiniMap::ArrowCornerAngle(100, 200), std::atan(2.0f), 1e-6f);
}

TEST(MiniMapRotation, RotatingAQuarterTurnAboutAPointSwapsTheAxes) {
    math::Vector3T<float> v(110.0f, 7.0f, 100.0f);
    MiniMap::RotateAroundOrigin(v, math::Vector3T<float>(100.0f, 0.0f, 100.0f), 1.5707964f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(v.y, 7.0f);
}

TEST_F(MiniMapTest, TheTargetsFollowTheMinimapSizeAndAResizeRebuildsOnlyWhenTheBuildSizeChanges) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    Make(0, 0);
    EXPECT_EQ(m_miniMap->GetBuildMapSquares(), 1);
    ASSERT_NE(m_miniMap->GetBaseTexture(), nullptr);
    EXPECT_EQ(m_miniMap->GetBaseTexture()->GetDesc().m_Width, 512u);
    EXPECT_NE(m_miniMap->GetBaseRT()->GetDepthStencilTargetTexture(), nullptr);
    Make(200, 150);
    EXPECT_EQ(m_miniMap->GetBuildMapSquares(), 4);
    EXPECT_EQ(m_miniMap->GetBaseTexture()->GetDesc().m_Width, 2048u);
    ASSERT_NE(m_miniMap->GetMiniMapRenderTexture(), nullptr);
    EXPECT_EQ(m_miniMap->GetMiniMapRenderTexture()->GetDesc().m_Width, 256u);
    EXPECT_EQ(m_miniMap->GetCompositingRT()->GetDepthStencilTargetTexture(), nullptr);

    m_miniMap->ResizeRenderBuffer(300, 300);
    EXPECT_EQ(m_miniMap->GetMiniMapRenderTexture()->GetDesc().m_Width, 512u);
    EXPECT_FALSE(m_miniMap->IsBaseRebuildNeeded());
    m_miniMap->ResizeRenderBuffer(0, 0);
    EXPECT_EQ(m_miniMap->GetBuildMapSquares(), 1);
    EXPECT_TRUE(m_miniMap->IsBaseRebuildNeeded());
}

TEST_F(MiniMapTest, AnOpenGL3DeviceDrawsIntoEightBitTargets) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    MakeScene();
    {
        tvk::test::MinimumCoreProfile minimum(graphics::MW7Core::GetRenderContext().GetImmediateContext());
        Make(200, 200);
    }
    EXPECT_EQ(MiniMap::MINIMAP_RENDER_FORMAT, render::FORMAT_R8G8B8_UNORM);
    EXPECT_EQ(MiniMap::MINIMAP_COMPOSITING_FORMAT, render::FORMAT_R8G8B8_UNORM);
    EXPECT_EQ(m_miniMap->GetBaseTexture()->GetDesc().m_Format, render::FORMAT_R8G8B8_UNORM);
    EXPECT_EQ(m_miniMap->GetMiniMapRenderTexture()->GetDesc().m_Format, render::FORMAT_R8G8B8_UNORM);
}

TEST_F(MiniMapTest, TheBaseIsRebuiltOnlyWhenThePositionNearsItsEdge) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    Make(200, 200);
    const shared_ptr<World> world = EmptyWorld();
    // Nothing happens in the square (0, 0) or before the main scene is drawn.
    Frame(world, AtTile(32, 32));
    EXPECT_EQ(m_miniMap->GetBaseCentre().level, -1);
    world->SetMainSceneDrawn(false);
    Frame(world, AtTile(50 * 64 + 32, 50 * 64 + 32));
    EXPECT_EQ(m_miniMap->GetBaseCentre().level, -1);
    world->SetMainSceneDrawn(true);
    Frame(world, AtTile(50 * 64 + 32, 50 * 64 + 32));
    // Four squares a side, rounded to the square boundary nearest the
    // position less two squares: 49 to 52.
    ASSERT_EQ(m_miniMap->GetBaseCentre().level, 0);
    EXPECT_EQ(m_miniMap->GetBaseMapSquareWest(), 49);
    EXPECT_EQ(m_miniMap->GetBaseMapSquareEast(), 53);
    EXPECT_EQ(m_miniMap->GetBaseMapSquareSouth(), 49);
    EXPECT_EQ(m_miniMap->GetBaseMapSquareNorth(), 53);
    EXPECT_FLOAT_EQ(m_miniMap->GetBaseCentre().position.x, 51.0f * kSquare);
    EXPECT_EQ(m_miniMap->GetPendingList().size() + m_miniMap->GetCompletedList().size(), 16u);
    struct Case {
        int tileX, tileZ;
        bool rebuild;
    };
    const Case cases[] = {
        {49 * 64 + 32, 51 * 64, false}, {49 * 64 + 31, 51 * 64, true},  {52 * 64 + 32, 51 * 64, false},
        {52 * 64 + 33, 51 * 64, true},  {51 * 64, 49 * 64 + 32, false}, {51 * 64, 49 * 64 + 31, true},
        {51 * 64, 52 * 64 + 33, true},  {53 * 64 + 5, 51 * 64, true},   {51 * 64, 51 * 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tileX) + "," + std::to_string(c.tileZ));
        EXPECT_EQ(m_miniMap->PositionNeedsRebuild(AtTile(c.tileX, c.tileZ)), c.rebuild);
    }
    // Moving into the west column's near half rebuilds around the new place.
    Frame(world, AtTile(49 * 64 + 31, 51 * 64));
    Frame(world, AtTile(49 * 64 + 31, 51 * 64));
    EXPECT_EQ(m_miniMap->GetBaseMapSquareWest(), 47);
}

TEST_F(MiniMapTest, SquaresOutsideTheWorldCompleteAndTheBaseStaysBlank) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    const CoordFine centre = AtTile(50 * 64 + 32, 50 * 64 + 32);
    // An update finishes at most half of what is pending (completions
    // shorten its step): 8, 4, 2, 1 and 1 of the 16.
    const shared_ptr<World> world = SettledEmptyWorld(centre);
    EXPECT_TRUE(m_miniMap->GetPendingList().empty());
    EXPECT_EQ(m_miniMap->GetCompletedList().size(), 16u);
    EXPECT_FALSE(m_miniMap->IsWorkPending());
    for (const MiniMap::MapSquareState& s : m_miniMap->GetCompletedList()) EXPECT_EQ(s.terrainLOD, LOD_LEVEL_NONE);
    const std::vector<uint8_t> base = Pixels(m_miniMap->GetBaseTexture());
    ASSERT_FALSE(base.empty());
    size_t lit = 0;
    for (size_t i = 0; i < base.size(); i += 4) lit += (base[i] | base[i + 1] | base[i + 2]) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0u);
    // The refresh puts every completed square back to be looked at again.
    m_miniMap->SetAllSquaresIncomplete();
    EXPECT_EQ(m_miniMap->GetPendingList().size(), 16u);
    EXPECT_TRUE(m_miniMap->IsWorkPending());
}

TEST_F(MiniMapTest, TheIsolatedTileSwitchBuildsOnlySquare5050) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    MiniMap::DEBUG_ISOLATE_TILE = true;
    Make(200, 200);
    Frame(EmptyWorld(), AtTile(50 * 64 + 32, 50 * 64 + 32));
    std::vector<std::pair<int, int>> all = Squares(m_miniMap->GetPendingList());
    for (const auto& s : Squares(m_miniMap->GetCompletedList())) all.push_back(s);
    EXPECT_EQ(all, (std::vector<std::pair<int, int>>{{50, 50}}));
}

TEST_F(MiniMapTest, PendingSquaresAreOrderedUndrawnFirstThenByDistanceAndThePlayersSquareCanJumpTheQueue) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    Make(200, 200);
    // The frame that builds the base lists its squares; the first update
    // comes with the next frame.
    Frame(EmptyWorld(), AtTile(50 * 64 + 32, 50 * 64 + 32));
    const std::vector<std::pair<int, int>> order = Squares(m_miniMap->GetPendingList());
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order.front(), std::make_pair(51, 51));
    for (size_t i = 1; i < order.size(); ++i) {
        const auto distance = [](const std::pair<int, int>& s) { return std::abs(s.first - 51) + std::abs(s.second - 51); };
        EXPECT_LE(distance(order[i - 1]), distance(order[i])) << i;
    }
    m_miniMap->PutSquareAtTopOfPendingList(52, 52);
    EXPECT_EQ(Squares(m_miniMap->GetPendingList()).front(), std::make_pair(52, 52));
    // Swapped, not shifted: the old first square takes its place.
    const auto swapped = Squares(m_miniMap->GetPendingList());
    const auto was = std::find(order.begin(), order.end(), std::make_pair(52, 52)) - order.begin();
    EXPECT_EQ(swapped[size_t(was)], order.front());
}

// The tile-progress view draws into the host's open interface scope: a
// cell a quarter of the interface wide over the base's squares, 100 pixels
// down, the first pending square translucent green, the other pending ones
// translucent red, the completed ones left unfilled; without a scope it
// draws nothing.
TEST_F(MiniMapTest, TheTileProgressViewMarksThePendingSquaresInTheHostsInterface) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    // An interface tall enough for the cells below its first 100 rows.
    graphics::ScaleManager& scale = m_core->GetScaleManager();
    scale.SetInterfaceResolutionOverride(512, 512);
    const int width = int(m_core->GetInterfaceWidth()), height = int(m_core->GetInterfaceHeight());
    scale.ResetInterfaceResolutionOverride();
    ASSERT_GE(width, 256) << height;
    ASSERT_GE(height, 100 + width / 4) << width;
    scale.SetInterfaceResolutionOverride(512, 512);
    Make(200, 200);
    Host host;
    ASSERT_TRUE(MakeHost(host));
    ASSERT_EQ(host.width, width);
    MiniMap::DEBUG_TILE_PROGRESS = true;
    const CoordFine centre = AtTile(50 * 64 + 32, 50 * 64 + 32);
    // The base is built in the first frame; the second finishes 8 of its
    // 16 squares (all outside the world) and composes with 8 pending.
    Frame(EmptyWorld(), centre);
    Frame(EmptyWorld(), centre, 2.0f, {}, &host.state);
    MiniMap::DEBUG_TILE_PROGRESS = false;
    ASSERT_EQ(m_miniMap->GetPendingList().size(), 8u);
    ASSERT_EQ(m_miniMap->GetCompletedList().size(), 8u);
    std::vector<uint8_t> rgba = host.Read();
    // 0x4f of green or red over black; the position's lines are brighter.
    const auto near = [](int v, int to) { return std::abs(v - to) <= 6; };
    size_t green = 0, red = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        green += rgba[i] < 8 && near(rgba[i + 1], 0x4f) && rgba[i + 2] < 8 ? 1 : 0;
        red += near(rgba[i], 0x4f) && rgba[i + 1] < 8 && rgba[i + 2] < 8 ? 1 : 0;
    }
    const size_t cell = size_t(width / 4 / m_miniMap->GetBuildMapSquares());
    // A line may cross a cell: at most one row and one column lost.
    EXPECT_LE(green, cell * cell);
    EXPECT_GE(green, cell * cell - 2 * cell);
    EXPECT_LE(red, 7 * cell * cell);
    EXPECT_GE(red, 7 * cell * cell - 8 * cell);

    // Without a scope of the host's the view draws nothing.
    host.Clear();
    MiniMap::DEBUG_TILE_PROGRESS = true;
    Frame(EmptyWorld(), centre);
    MiniMap::DEBUG_TILE_PROGRESS = false;
    rgba = host.Read();
    size_t lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0u);
    scale.ResetInterfaceResolutionOverride();
}

// A changed location sends its finished square back to be drawn again,
// once its location type has loaded; until then the request waits.
TEST_F(MiniMapTest, AChangedLocationSendsItsSquareBackOnceItsTypeHasLoaded) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    const CoordFine centre = AtTile(50 * 64 + 32, 50 * 64 + 32);
    const shared_ptr<World> world = SettledEmptyWorld(centre);
    ASSERT_TRUE(m_miniMap->GetPendingList().empty());
    const auto pending = [&] {
        const std::vector<std::pair<int, int>> squares = Squares(m_miniMap->GetPendingList());
        return std::find(squares.begin(), squares.end(), std::make_pair(50, 50)) != squares.end();
    };
    const shared_ptr<ChangeLocationRequest> request = ChangeLocationRequest::Pool::MakeShared(
        ChangeLocationRequestType::CHANGE, 0, -1, 0, 50 * 64 + 2, 50 * 64 + 2, LocData());
    // A request outside the base is ignored.
    m_miniMap->ForceBaseUpdate(ChangeLocationRequest::Pool::MakeShared(ChangeLocationRequestType::CHANGE, 0, -1, 0,
                                                                       10 * 64, 10 * 64, LocData()));
    EXPECT_TRUE(m_miniMap->GetPendingList().empty());
    if (!m_config->GetConfig<LocType>(0)) {
        m_miniMap->ForceBaseUpdate(request);
        EXPECT_FALSE(pending());
        ASSERT_TRUE(Serve([&] { return m_config->GetConfig<LocType>(0) != nullptr; }));
    }
    m_miniMap->ForceBaseUpdate(request);
    EXPECT_TRUE(pending());
}

// Without a variable domain a polygon is drawn only when its variable test
// passes; one without a test is, one with a test is not.
TEST_F(MiniMapTest, APolygonWhoseVariableTestFailsIsNotDrawnEvenWithoutADomain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    Make(128, 128);
    const CoordFine player = AtTile(50 * 64 + 32, 50 * 64 + 32);
    for (const bool var : {false, true}) {
        SCOPED_TRACE(var ? "with a variable test" : "without");
        const shared_ptr<MapElementType> element = PolygonElement(var);
        ASSERT_NE(element->GetPolygon(), nullptr);
        ASSERT_EQ(element->GetPolygon()->triangles.size(), 6u);
        const auto layer = [&](MiniMap& map, const CoordFine& at) {
            map.DrawMapElement(element, int(at.position.x) - 128, int(at.position.z) - 128, nullptr);
        };
        for (int i = 0; i < 3; ++i) Frame(EmptyWorld(), player, 2.0f, layer);
        const std::vector<uint8_t> composite = Pixels(m_miniMap->GetMiniMapRenderTexture());
        ASSERT_EQ(composite.size(), size_t(128 * 128 * 4));
        int green = 0, red = 0;
        for (size_t i = 0; i < composite.size(); i += 4) {
            green += composite[i] < 8 && composite[i + 1] > 240 && composite[i + 2] < 8 ? 1 : 0;
            red += composite[i] > 240 && composite[i + 1] < 8 && composite[i + 2] < 8 ? 1 : 0;
        }
        // 2 tiles are 16 pixels at the working zoom of 1.
        EXPECT_EQ(green > 150 && red > 30, !var) << green << " " << red;
        EXPECT_EQ(green + red == 0, var) << green << " " << red;
    }
}

// A sprite element ignores a failing variable test while no domain is set
// (unlike a polygon), and takes the minimap's element scale when its type
// gives none: s = (working zoom + 0.5) x scale x 0.011 of the sprite's size.
TEST_F(MiniMapTest, ASpriteElementIsDrawnAtItsScaleOrTheMinimapsAndDespiteAFailingTestWithoutADomain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    // The village's store serves no element records: a list of the test's
    // own holds the record and its sprite.
    MapElementTypeList own(configtype::NO_PRELOAD, nullptr, nullptr, *m_net);
    MapElementTypeList* list = &own;
    ASSERT_TRUE(CacheGreenSprite(*list));
    const CoordFine player = AtTile(50 * 64 + 32, 50 * 64 + 32);
    struct Case {
        const char* name;
        int elementScale, iconScale;
        bool var;
        int side;  // pixels: 16 x (1 + 0.5) x scale x 0.011, truncated
    };
    const Case cases[] = {
        {"the type's own scale", 100, 50, false, 13},
        {"scale 0 takes the minimap's", 100, 0, false, 26},
        {"the minimap's, another size", 60, 0, false, 15},
        {"a failing test without a domain", 100, 0, true, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(128, 128, c.elementScale);
        const shared_ptr<MapElementType> element = SpriteElement(list, c.iconScale, c.var);
        const auto layer = [&](MiniMap& map, const CoordFine& at) {
            map.DrawMapElement(element, int(at.position.x), int(at.position.z), nullptr);
        };
        for (int i = 0; i < 3; ++i) Frame(EmptyWorld(), player, 2.0f, layer);
        ASSERT_FLOAT_EQ(m_miniMap->GetWorkingZoom(), 1.0f);
        const std::vector<uint8_t> composite = Pixels(m_miniMap->GetMiniMapRenderTexture());
        ASSERT_EQ(composite.size(), size_t(128 * 128 * 4));
        const auto green = [](const uint8_t* p) { return p[0] < 8 && p[1] > 240 && p[2] < 8; };
        // The sampled edges may lose a pixel.
        const std::pair<int, int> extent = Extent(composite, 128, green);
        EXPECT_NEAR(extent.first, c.side, 1);
        EXPECT_NEAR(extent.second, c.side, 1);
    }
}

// The village's four squares built to the end, then the minimap made
// around the player near their shared corner: the squares' terrain and
// locations drawn into the base square by square (the village's squares
// get a terrain detail, the others stay undrawn), the composite of the
// window around the player with the player marker of the custom layer,
// given the position it is drawn around.
TEST_F(MiniMapTest, TheVillageComposesIntoTheGoldenPicture) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    const CoordFine player = AtTile(50 * 64 + 4, 50 * 64 + 4);
    int layerCalls = 0;
    const auto layer = [&](MiniMap& map, const CoordFine& at) {
        layerCalls += at.position.x == player.position.x ? 1 : 0;
        map.DrawLoggedInPlayer();
    };
    const shared_ptr<World> world = FinishedVillage(player, 128, layer);
    ASSERT_TRUE(world);
    for (const MiniMap::MapSquareState& s : m_miniMap->GetCompletedList()) {
        const bool village = s.x >= 49 && s.x <= 50 && s.z >= 49 && s.z <= 50;
        EXPECT_EQ(s.terrainLOD != LOD_LEVEL_NONE, village) << s.x << "," << s.z;
        if (s.x != 50 || s.z != 50) continue;
        // The zones of the wall, the barrel and the crate are drawn.
        for (const auto& [x, z] : {std::pair{2, 2}, std::pair{20, 5}, std::pair{40, 40}}) {
            EXPECT_NE(s.tiles[size_t(MiniMap::MapSquareState::TileIndex(x, z))], LOD_LEVEL_NONE) << x << "," << z;
        }
    }
    EXPECT_GT(layerCalls, 0);
    // The composite camera has the base layer's scale, w / 16 pixels a
    // fine unit (w the working zoom, half the requested one), centred on
    // the player: east to the right and north down the target's rows (the
    // hand-over to the screen flips it).
    EXPECT_FLOAT_EQ(m_miniMap->GetWorkingZoom(), 1.0f);
    const graphics::SceneViewData& view = m_miniMap->GetSceneView();
    const int px = int(player.position.x), pz = int(player.position.z);
    struct Place {
        int dx, dz, x, y;
    };
    const Place places[] = {{0, 0, 64, 64}, {256, 0, 80, 64}, {-512, 0, 32, 64}, {0, 256, 64, 80}, {128, -128, 72, 56}};
    for (const Place& p : places) {
        const math::Vector2T<int> at = m_miniMap->GetScreenPosition(px + p.dx, pz + p.dz, view);
        EXPECT_EQ(at.x, p.x) << p.dx << "," << p.dz;
        EXPECT_EQ(at.y, p.y) << p.dx << "," << p.dz;
    }
    // The ground is drawn into the base over the village's four squares
    // (base columns and rows 1 and 2 of 48 to 51) and nowhere else: its
    // depth is written there.
    ASSERT_EQ(m_miniMap->GetBaseMapSquareWest(), 48);
    ASSERT_EQ(m_miniMap->GetBaseMapSquareSouth(), 48);
    const std::vector<uint8_t> depth = Pixels(m_miniMap->GetBaseRT()->GetDepthStencilTargetTexture());
    ASSERT_EQ(depth.size(), size_t(2048 * 2048 * 4));
    size_t groundInside = 0, groundOutside = 0;
    for (int y = 0; y < 2048; ++y) {
        for (int x = 0; x < 2048; ++x) {
            const bool written = depth[size_t(y * 2048 + x) * 4] < 255;
            const bool inside = x >= 512 && x < 1536 && y >= 512 && y < 1536;
            (inside ? groundInside : groundOutside) += written ? 1 : 0;
        }
    }
    EXPECT_EQ(groundInside, size_t(1024 * 1024));
    EXPECT_EQ(groundOutside, 0u);
    const std::vector<uint8_t> composite = Pixels(m_miniMap->GetMiniMapRenderTexture());
    ASSERT_EQ(composite.size(), size_t(128 * 128 * 4));
    EXPECT_EQ(WorldGoldenMismatch(composite, 128, 128, "minimap_village.png"), "");
    // The squares hold their world: cleared, the cycle is broken before
    // the core goes.
    world->Clear();
}

}  // namespace
}  // namespace tvk::game
