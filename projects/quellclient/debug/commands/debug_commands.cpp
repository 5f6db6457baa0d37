// The debug family: renderer switches and the Dear ImGui demo window, for
// staff only.
#include "debug/debug_ui_demo.h"
#include "quellclient/debug/console_commands.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"

namespace tvk::quellmark {

void ConsoleCommands::RegisterDebugCommands() {
    RegisterCommandPrivate(
        "models", Privileged([]() { dash3d::ModelLitRenderer_drawModels = !dash3d::ModelLitRenderer_drawModels; }));
    RegisterCommandPrivate(
        "ground", Privileged([]() { dash3d::WorldRenderer_renderGround = !dash3d::WorldRenderer_renderGround; }));
    // The debug UI's own demo, the way into it from the running client.
    RegisterCommandPrivate("imguidemo", Privileged([]() { debug::DebugUIDemo::Show(); }));
}

}  // namespace tvk::quellmark
