// The debug family: renderer and picking switches, the launcher's deep-link
// list and the Dear ImGui demo window, for staff only.
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "debug/debug_ui_demo.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"

namespace tvk::quellmark {

namespace {

// A decimal integer, 0 when the text is not one.
int32_t DecimalOrZero(StringView text) {
    const std::string digits(text.data(), text.size());
    return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace

void ConsoleCommands::RegisterDebugCommands() {
    Client* client = &m_client;
    QuellClientConsole* console = &m_console;
    RegisterCommandPrivate(
        "models", Privileged([]() { dash3d::ModelLitRenderer_drawModels = !dash3d::ModelLitRenderer_drawModels; }));
    RegisterCommandPrivate(
        "ground", Privileged([]() { dash3d::WorldRenderer_renderGround = !dash3d::WorldRenderer_renderGround; }));
    // The debug UI's own demo, the way into it from the running client.
    RegisterCommandPrivate("imguidemo", Privileged([]() { ::tvk::debug::DebugUIDemo::Show(); }));
    RegisterCommandPrivate("clickbox", Privileged([console]() {
        bool& aabb = dash3d::MousePickingHelper::m_useAABBMouseCheck;
        aabb = !aabb;
        console->AddMessage(console::LINETYPE_RESULT, "Clickbox Mode: %s", aabb ? "AABB" : "Legacy");
    }));
    RegisterCommandPrivate("aabb", Privileged([]() {}));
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
