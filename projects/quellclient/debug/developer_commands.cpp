/*
 * Binds console command names to small handlers that call into the client. The handlers hold the
 * client by reference and look up its parts when the command runs, not when it is registered. The
 * general set pulls in the highlight commands itself; the staff set is separate, so a console that
 * should have both needs both calls.
 */
#include "quellclient/debug/developer_commands.h"

#include <string>

#include "console/command_parsing.h"
#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/highlighting/highlight_self_test.h"
#include "quellclient/scene/world_effects.h"
#include "quellclient/worldmap/worldmap.h"

namespace tvk::quellmark {

void RegisterDeveloperCommands(console::Console& console, Client& client) {
    console.AddCommand("mouseovertext", [&client]() { client.ToggleMouseOverText(); }, -1);
    console.AddCommand("toggleantidrag", [&client]() { client.ToggleAntiDrag(); }, -1);
    RegisterHighlightCommands(console, client);
}

void RegisterStaffDeveloperCommands(console::Console& console, Client& client) {
    // The administrator family.
    console.AddCommand("clientdrop", [&client]() { client.ClientDrop(); }, -1);
    console.AddCommand("setclantransmit", [&client]() { client.SetClanTransit(); }, -1);
    console.AddCommand("showcoord", [&client]() { client.ShowCoord(); }, -1);
    // The experimental family.
    console.AddCommand("getnumofsources", [&client]() { client.GetLootSourceCount(); }, -1);
    console.AddCommand("clearloottracker", [&client]() { client.ResetLootTracker(); }, -1);
    // The handler copies this pointer and prints through it long after this function has returned,
    // so the console must stay at the same address.
    console::Console* out = &console;
    console.AddCommand(
        "highlightopgroup_add",
        [&client, out](const console::CommandArgs& args) {
            // Exactly one argument is accepted; none or two print the message and change nothing.
            if (args.size() != 1) {
                out->AddMessage(console::LINETYPE_PLAIN, "Missing arguments. Expected <lt>opgroup string<gt>");
                return;
            }
            highlight::HighlightManager& manager = client.GetWorldEffects().GetHighlightManager();
            // Model outline, model fill, saved.
            manager.ConfigureChannel(highlight::OPGROUP, 0, 0, 3, 128, 0x0045);
            // The argument is copied by pointer and length, so it needs no terminating zero.
            manager.AddOpGroupHighlight(OpGroup::Create(std::string(args[0].data(), args[0].size()), false), 0,
                                        false);
        },
        -1);
}

void RegisterHighlightCommands(console::Console& console, Client& client) {
    console::Console* out = &console;
    console.AddCommand(
        "reloadhighlights", [&client]() { client.GetWorldEffects().GetHighlightManager().LoadFromFiles(); }, -1);
    console.AddCommand(
        "test_highlights",
        [out]() {
            const std::vector<std::string> failures = highlight::RunHighlightSelfTest();
            for (const std::string& failure : failures)
                out->AddMessage(console::LINETYPE_ERROR, "Highlight check failed: %s", failure.c_str());
            // The summary follows the error lines and is printed even when nothing failed, so a
            // run always gives an answer: two failures make three lines.
            out->AddMessage(console::LINETYPE_PLAIN, "Highlight self-test: %zu of its checks failed", failures.size());
        },
        -1);
}

}  // namespace tvk::quellmark
