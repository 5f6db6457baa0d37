// The experimental family: sky box, fog and draw-distance overrides, loot
// tracker upkeep and op-group highlights, for staff only.
#include <string>

#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/minimenu/op_group.h"
#include "quellclient/scene/world_effects.h"

namespace tvk::quellmark {

void ConsoleCommands::RegisterExperimentalCommands() {
    Client* client = &m_client;
    QuellClientConsole* console = &m_console;
    SceneDraw* scene = &m_client.GetSceneDraw();
    RegisterCommand("testnotify", "", "", Privileged([client]() { client->SendTestNotification(); }));
    RegisterCommand("getdrawdistance", "", "", Privileged([client]() { client->PrintDrawDistance(); }));
    RegisterCommand("toggleskybox", "", "", Privileged([scene]() { scene->ToggleSkybox(); }));
    RegisterCommand("setskyboxcolour", "", "",
                    Privileged([scene](int32_t r, int32_t g, int32_t b) { scene->SetSkyboxColour(r, g, b); }));
    RegisterCommand("defaultskybox", "", "", Privileged([scene]() { scene->DefaultSkybox(); }));
    RegisterCommand("togglefog", "", "", Privileged([scene]() { scene->ToggleFog(); }));
    RegisterCommand("setfogintensity", "", "",
                    Privileged([scene](int32_t i) { scene->SetFogIntensity(float(i) * 0.00001f); }));
    RegisterCommand("setfogdistance", "", "", Privileged([scene](int32_t d) { scene->SetFogDistance(float(d)); }));
    RegisterCommand("defaultfogsettings", "", "", Privileged([scene]() { scene->DefaultFogSettings(); }));
    RegisterCommand("getnumofsources", "", "", Privileged([client]() { client->GetLootSourceCount(); }));
    RegisterCommand("clearloottracker", "", "", Privileged([client]() { client->ResetLootTracker(); }));
    RegisterCommand("highlightopgroup_add", "", "", Privileged([client, console](const console::CommandArgs& args) {
        if (args.size() != 1) {
            console->AddMessage(console::LINETYPE_PLAIN, "Missing arguments. Expected <lt>opgroup string<gt>");
            return;
        }
        highlight::HighlightManager& manager = client->GetWorldEffects().GetHighlightManager();
        // Model outline, model fill, saved.
        manager.ConfigureChannel(highlight::OPGROUP, 0, 0, 3, 128, 0x0045);
        manager.AddOpGroupHighlight(OpGroup::Create(std::string(args[0].data(), args[0].size()), false), 0, false);
    }));
}

}  // namespace tvk::quellmark
