// The public family: every player's command set has it.
#include <cstring>
#include <string>

#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/debug/quell_client_console_ui.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/scene/world_effects.h"

namespace tvk::quellmark {

namespace {

void DoCommand_Cls(QuellClientConsole& console) { console.Clear(); }

void DoCommand_ConsoleBounds(QuellClientConsole& console, const console::CommandArgs& args) {
    QuellClientConsoleUI& ui = console.GetConsoleUI();
    if (!args.empty() && args[0].size() == 7 && strncasecmp(args[0].data(), "default", 7) == 0) {
        ui.SetBounds(ui.GetDefaultBounds());
        return;
    }
    if (args.size() < 4) return;
    int32_t values[4] = {};
    for (size_t i = 0; i < 4; ++i)
        if (!console::detail::ParseArg(args[i], values[i])) return;
    ui.SetBounds(math::Rect<int>(values[0], values[1], values[2], values[3]));
}

}  // namespace

void ConsoleCommands::RegisterPublicCommands() {
    QuellClientConsole* console = &m_console;
    Client* client = &m_client;
    RegisterCommand("cls", "", "Clears the output window", [console]() { DoCommand_Cls(*console); });
    RegisterCommand("?", "[<lt>command<gt>]",
                    "With no arguments shows the usage guide, otherwise shows help for <lt>command<gt>",
                    [console](const console::CommandArgs& args) { DoCommand_Help(*console, args); });
    RegisterCommand("consolebounds", "[<lt>x<gt> <lt>y<gt> <lt>w<gt> <lt>h<gt>] | default",
                    "Sets the console's bounds to the parameters specified, or to the default bounds",
                    [console](const console::CommandArgs& args) { DoCommand_ConsoleBounds(*console, args); });
    RegisterCommand("renderself", "", "Toggles drawing of the player character", [client]() {
        SceneDraw& scene = client->GetSceneDraw();
        scene.SetRenderSelf(!scene.GetRenderSelf());
    });
    RegisterCommand("mouseovertext", "", "", [client]() { client->ToggleMouseOverText(); });
    RegisterCommand("toggleantidrag", "", "", [client]() { client->ToggleAntiDrag(); });
    RegisterCommand("reloadhighlights", "", "",
                    [client]() { client->GetWorldEffects().GetHighlightManager().LoadFromFiles(); });
}

}  // namespace tvk::quellmark
