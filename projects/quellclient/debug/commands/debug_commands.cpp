// The debug family: renderer and picking switches, the launcher's deep-link
// list and the Dear ImGui demo window, for staff only.
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "debug/debug_ui_demo.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/commands/command_output.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellclient/options/computer_settings.h"
#include "quellclient/options/device_options.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark {

void ConsoleCommands::RegisterDebugCommands() {
    Client* client = &m_client;
    QuellClientConsole* console = &m_console;
    // The shell has no second toolkit to switch to; the command says so
    // rather than ending the program by asking for one.
    RegisterCommandPrivate("gpu", Privileged([client, console]() {
        if (!client->SwapRenderer())
            console->AddMessage(console::LINETYPE_ERROR, "There is no other pixel toolkit to switch to.");
    }));
    RegisterCommandPrivate("suspend", Privileged([]() { dash3d::VYRRenderer::GetInstance().FlipPermitRendering(); }));
    RegisterCommandPrivate(
        "models", Privileged([]() { dash3d::ModelLitRenderer_drawModels = !dash3d::ModelLitRenderer_drawModels; }));
    RegisterCommandPrivate(
        "ground", Privileged([]() { dash3d::WorldRenderer_renderGround = !dash3d::WorldRenderer_renderGround; }));
    RegisterCommandPrivate("minimap", Privileged([client]() {
        client->GetMinimap().SetShown(!client->GetMinimap().IsShown());
    }));
    RegisterCommandPrivate("world", Privileged([client]() {
        client->GetSceneDraw().SetWorldDrawn(!client->GetSceneDraw().IsWorldDrawn());
    }));
    // The debug UI's own demo, the way into it from the running client.
    RegisterCommandPrivate("imguidemo", Privileged([]() { ::tvk::debug::DebugUIDemo::Show(); }));
    RegisterCommandPrivate("clickbox", Privileged([console]() {
        bool& aabb = dash3d::MousePickingHelper::m_useAABBMouseCheck;
        aabb = !aabb;
        console->AddMessage(console::LINETYPE_RESULT, "Clickbox Mode: %s", aabb ? "AABB" : "Legacy");
    }));
    RegisterCommandPrivate("aabb", Privileged([]() {}));
    // The wrappers never put the device token on the clipboard, nor show
    // it: a secret stays out of places every program can read.
    RegisterCommandPrivate("copydevicetoken", Privileged([client]() {
        client->AddChat(99, "", "C++PORT NYI");
        if (shared_ptr<ApplicationContext> context = client->GetApplicationContext()) {
            if (auth::AuthLibWrapper* wrapper = context->GetAuthLibWrapper()) wrapper->CopyDeviceTokenToClipboard();
        }
    }));
    RegisterCommand("zbuffer", "", "", Privileged([client, console](const console::CommandArgs& args) {
        int32_t on = 0;
        if (args.size() != 1) {
            console->AddMessage(console::LINETYPE_ERROR, "Missing arguments. Expected a 0 or 1.");
            return;
        }
        // A text that is no number counts as "not 1": the buffer goes off.
        console::detail::ParseArg(args[0], on);
        if (graphics::VYRPixToolkit* toolkit = client->GetPixToolkit()) toolkit->SetDepthBufferEnabled(on == 1);
        if (option::DeviceOptions* options = client->GetComputerSettings().GetDeviceOptions())
            options->SetAntialiasingSampleLevel(0);
    }));
    RegisterCommand("deeplink_add", "", "", Privileged([client, console](const console::CommandArgs& args) {
        if (args.size() != 1) {
            console->AddMessage(console::LINETYPE_WARNING, "Usage: deeplink_add [id]");
            return;
        }
        const int32_t id = DecimalOrZero(args[0]);
        client->AddDeepLinkingID(id);
        console->AddMessage(console::LINETYPE_RESULT, "Added deep link ID: %d", id);
    }));
    RegisterCommand("deeplink_show", "", "", Privileged([client, console]() {
        const std::vector<int32_t>& ids = client->GetDeepLinkingIDs();
        if (ids.empty()) {
            console->AddMessage(console::LINETYPE_WARNING, "No deep link IDs have been set.");
            return;
        }
        console->AddMessage(console::LINETYPE_RESULT, "Current deep links:");
        for (int32_t id : ids) console->AddMessage(console::LINETYPE_RESULT, "%i", id);
    }));
    // An index outside the list clears nothing, so it gets the usage line
    // rather than a report of a clearing that did not happen.
    RegisterCommand("deeplink_clear_index", "", "", Privileged([client, console](const console::CommandArgs& args) {
        const int32_t index = args.size() == 1 ? DecimalOrZero(args[0]) : -1;
        if (args.size() != 1 || !client->ClearDeepLinkingIndex(index)) {
            console->AddMessage(console::LINETYPE_WARNING, "Usage: deeplink_clear_index [id]");
            return;
        }
        console->AddMessage(console::LINETYPE_RESULT, "Cleared deep link at index: %d", index);
    }));
}

}  // namespace tvk::quellmark
