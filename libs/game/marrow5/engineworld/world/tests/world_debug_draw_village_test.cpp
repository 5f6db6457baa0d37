// The world's debug drawing seen in the host's main view over the run
// fixture's village, on Mesa: "Show Lights" marks the light at the house's
// door with its sphere and its four-coloured marker, drawn over the
// village by the debug primitive renderer, and matched with its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/testsupport/village_host_fixture.h"

namespace tvk::game {
namespace {

class WorldDebugDrawVillageTest : public VillageHost {
protected:
    void TearDown() override {
        World::m_showPointLights = false;
        VillageHost::TearDown();
    }
};

// The marker's faces are red, green, blue and white, drawn unlit.
bool MarkerColour(const uint8_t* rgb) {
    const auto full = [](uint8_t c) { return c >= 250; };
    const auto none = [](uint8_t c) { return c <= 5; };
    const int fullCount = full(rgb[0]) + full(rgb[1]) + full(rgb[2]);
    const int noneCount = none(rgb[0]) + none(rgb[1]) + none(rgb[2]);
    return fullCount == 3 || (fullCount == 1 && noneCount == 2);
}

// The main view north of the house's door with the debug flag on: with
// the switch off it is the main view's picture, nothing added; with "Show
// Lights" the door light's marker covers the light's own pixel and its
// sphere rings the door.
TEST_F(WorldDebugDrawVillageTest, ShowLightsMarksTheDoorLightInTheMainView) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    StartDebugDrawing();
    PlacePlayer(3208, 3198, 0);
    const std::vector<uint8_t> plain = SettledPicture(SceneRenderManager::VIEW_DEBUG_RENDER);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(CompareWithGolden(plain, "village_main_view.png"), "");

    World::m_showPointLights = true;
    const std::vector<uint8_t> lights = SettledPicture(SceneRenderManager::VIEW_DEBUG_RENDER);
    ASSERT_FALSE(lights.empty());
    shared_ptr<LightSource> doorLight;
    ActiveWorld().OnAllMapSquares([&](MapSquare& square) {
        for (const shared_ptr<LightSource>& light : square.GetLightSourcesLocal()) doorLight = light;
    });
    ASSERT_NE(doorLight, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(Project(doorLight->GetWorldPosition(), x, y));
    ASSERT_TRUE(x >= 0 && x < VIEW_W && y >= 0 && y < VIEW_H) << x << "," << y;
    const size_t at = (size_t(y) * VIEW_W + size_t(x)) * 4;
    EXPECT_TRUE(MarkerColour(&lights[at])) << int(lights[at]) << "," << int(lights[at + 1]) << "," << int(lights[at + 2]);
    EXPECT_FALSE(MarkerColour(&plain[at]));
    EXPECT_EQ(CompareWithGolden(lights, "village_show_lights.png"), "");
}

}  // namespace
}  // namespace tvk::game
