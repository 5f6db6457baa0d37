// The fog and the sky box, handed to a real pixel
// toolkit over the process's renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "quellclient/scene/fog.h"
#include "quellclient/scene/skybox.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark {
namespace {

class SceneEnvironment : public ::testing::Test {
protected:
    // The toolkit is given the renderer's address, so the renderer is declared first and destroyed
    // last.
    SceneEnvironment() : toolkit(100, 100, 0, 0, &renderer) {}
    // Fog and sky box hand their values to this screen, so the tests read here what arrived there.
    const graphics::VYRPixScreen& screen() { return toolkit.GetScreen(); }
    dash3d::VYRRenderer renderer;
    graphics::VYRPixToolkit toolkit;
};

TEST_F(SceneEnvironment, FogIntensityCountsHundredThousandthsAndFadesOverItsTransition) {
    Fog fog;
    fog.SetPixToolkit(&toolkit);
    fog.SetEnabled(true, 0);
    // A whole number counts in hundred-thousandths, so this is 1.0. The fade starts at 1000 ms and
    // takes 600, which puts it halfway at 1300.
    fog.SetFogIntensity(100000, 1000);
    EXPECT_FLOAT_EQ(fog.GetIntensityTarget(), 1.0f);
    EXPECT_FLOAT_EQ(fog.GetIntensity(1300), 0.5f);
    fog.UpdateFog(1600);
    EXPECT_FLOAT_EQ(screen().GetFogParam1(), 1.0f);
    // The distance goes over in units of 128 to a tile: 7 tiles before one is set, then 20.
    EXPECT_FLOAT_EQ(screen().GetFogParam2(), 7.0f * 128.0f);
    fog.SetFogDistance(20, 2000);
    fog.UpdateFog(2600);
    EXPECT_FLOAT_EQ(screen().GetFogParam2(), 20.0f * 128.0f);
}

TEST_F(SceneEnvironment, DisabledFogHandsIntensityZeroToTheToolkit) {
    Fog fog;
    fog.SetPixToolkit(&toolkit);
    // The float overload takes the intensity itself, so 1.0f is already full; the literal's type
    // decides the unit.
    fog.SetFogIntensity(1.0f, 0);
    fog.UpdateFog(1000);
    EXPECT_FLOAT_EQ(screen().GetFogParam1(), 0.0f);
    fog.SetEnabled(true, 1000);
    fog.UpdateFog(1300);
    EXPECT_FLOAT_EQ(screen().GetFogParam1(), 0.5f);
    fog.SetEnabled(false, 2000);
    fog.UpdateFog(2600);
    EXPECT_FLOAT_EQ(screen().GetFogParam1(), 0.0f);
}

TEST_F(SceneEnvironment, FogFollowsTheDrawDistance) {
    Fog fog;
    fog.UpdateFogViaDrawDistance(25, 0);
    const float target = 0.0740006f / (7.0f * 35.0f);
    EXPECT_NEAR(fog.GetIntensityTarget(), target, 1e-6f);
    // Asked again every frame, the fade in progress still ends on time.
    for (uint64_t t = 16; t < 600; t += 16) fog.UpdateFogViaDrawDistance(25, t);
    // The last call came at 592. Had it restarted the fade, the end would have moved to 1192 and
    // the value would still be on its way here.
    EXPECT_FLOAT_EQ(fog.GetIntensity(600), fog.GetIntensityTarget());
}

TEST_F(SceneEnvironment, HidingTheSkyTurnsItBlackAtOnceAndShowingFadesIn) {
    Skybox sky;
    sky.SetPixToolkit(&toolkit);
    // The sky box counts time in nanoseconds, unlike the fog, but its fade also takes 600 ms.
    constexpr int64_t ms = 1000000;
    sky.SetSkyboxColour(255, 0, 0, 0);
    sky.DrawSkybox(true);
    sky.RenderSkybox(600 * ms);
    EXPECT_FLOAT_EQ(screen().GetSkyboxColour().x, 1.0f);
    EXPECT_TRUE(screen().IsSkyboxVisible());

    // No RenderSkybox call follows, so the black must reach the screen from this call itself.
    sky.DrawSkybox(false);
    EXPECT_FLOAT_EQ(screen().GetSkyboxColour().x, 0.0f);
    EXPECT_FALSE(screen().IsSkyboxVisible());

    sky.DrawSkybox(true);
    sky.SetSkyboxColour(0, 0, 255, 1000 * ms);
    sky.RenderSkybox(1300 * ms);
    EXPECT_NEAR(screen().GetSkyboxColour().z, 0.5f, 1e-5f);
    sky.RenderSkybox(1600 * ms);
    EXPECT_FLOAT_EQ(screen().GetSkyboxColour().z, 1.0f);
}

// The stored colour is 0-1; a tile's colour comes 0-255: compared on one
// scale, the same colour is not new, so a fade under way is not restarted.
TEST_F(SceneEnvironment, TheSameTileColourIsNotANewColour) {
    Skybox sky;
    sky.SetSkyboxColour(40, 80, 200, 0);
    EXPECT_FALSE(sky.IsNewColour(40, 80, 200));
    EXPECT_TRUE(sky.IsNewColour(40, 80, 201));
    // A new sky box is black, so only a colour other than black is new to it.
    EXPECT_TRUE(Skybox().IsNewColour(1, 0, 0));
    EXPECT_FALSE(Skybox().IsNewColour(0, 0, 0));
}

}  // namespace
}  // namespace tvk::quellmark
