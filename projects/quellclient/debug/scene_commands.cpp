/*
 * Registers console commands whose handlers act on the client's scene, its pixel toolkit or the
 * renderers' global switches. Nothing is changed at registration; a handler does its work when its
 * line is run. The handlers hold references to the client and its scene, not copies.
 */
#include "quellclient/debug/scene_commands.h"

#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark {

void RegisterSceneCommands(console::Console& console, Client& client) {
    SceneDraw& scene = client.GetSceneDraw();
    console.AddCommand("renderself", [&scene]() { scene.SetRenderSelf(!scene.GetRenderSelf()); }, -1);
}

void RegisterStaffSceneCommands(console::Console& console, Client& client) {
    // The administrator family.
    console.AddCommand("toggleui", [&client]() {
        // The toolkit is asked for on each run, not captured, because there may be none; the
        // command then does nothing.
        if (graphics::VYRPixToolkit* toolkit = client.GetPixToolkit()) toolkit->ShowUI(!toolkit->GetUIVisible());
    }, -1);
    console.AddCommand("harderror", [&client]() { client.HardError(); }, -1);
    // The debug family.
    console.AddCommand("models", []() { dash3d::ModelLitRenderer_drawModels = !dash3d::ModelLitRenderer_drawModels; },
                       -1);
    // The switch is a global of the renderer, so the handler captures nothing and the change is
    // not tied to one client.
    console.AddCommand("ground", []() { dash3d::WorldRenderer_renderGround = !dash3d::WorldRenderer_renderGround; },
                       -1);
    // The experimental family.
    SceneDraw& scene = client.GetSceneDraw();
    console.AddCommand("getdrawdistance", [&client]() { client.PrintDrawDistance(); }, -1);
    console.AddCommand("toggleskybox", [&scene]() { scene.ToggleSkybox(); }, -1);
    console.AddCommand("setskyboxcolour", [&scene](int32_t r, int32_t g, int32_t b) { scene.SetSkyboxColour(r, g, b); },
                       -1)
        .SetArgNames({"red", "green", "blue"});
    console.AddCommand("defaultskybox", [&scene]() { scene.DefaultSkybox(); }, -1);
    console.AddCommand("togglefog", [&scene]() { scene.ToggleFog(); }, -1);
    // The argument is a whole number, scaled down to allow fine steps: 5000 sets an intensity of
    // 0.05.
    console.AddCommand("setfogintensity", [&scene](int32_t i) { scene.SetFogIntensity(float(i) * 0.00001f); }, -1)
        .SetArgNames({"hundred-thousandths"});
    console.AddCommand("setfogdistance", [&scene](int32_t d) { scene.SetFogDistance(float(d)); }, -1)
        .SetArgNames({"tiles"});
    console.AddCommand("defaultfogsettings", [&scene]() { scene.DefaultFogSettings(); }, -1);
}

}  // namespace tvk::quellmark
