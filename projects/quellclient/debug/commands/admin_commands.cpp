// The administrator family: client switches that only staff may use.
#include "quellclient/client/client.h"
#include "quellclient/debug/console_commands.h"
#include "quellclient/debug/performance_capture.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark {

void ConsoleCommands::RegisterAdminCommands() {
    Client* client = &m_client;
    QuellClientConsole* console = &m_console;
    RegisterCommand("toggleui", "", "", Privileged([client]() {
        if (graphics::VYRPixToolkit* toolkit = client->GetPixToolkit()) toolkit->ShowUI(!toolkit->GetUIVisible());
    }));
    RegisterCommand("clientdrop", "", "", Privileged([client]() { client->ClientDrop(); }));
    RegisterCommand("setclantransmit", "", "", Privileged([client]() { client->SetClanTransit(); }));
    RegisterCommand("showcoord", "", "", Privileged([client]() { client->ShowCoord(); }));
    RegisterCommand("harderror", "", "", Privileged([client]() { client->GetGameSession().HardError(); }));
    // Its own "help" sub-command is its usage: no help record.
    RegisterCommandPrivate("perfcapture", Privileged([console](const console::CommandArgs& args) {
                               PerfCaptureInputArgumentHandler(*console, args);
                           }));
    RegisterCommandPrivate("toggleconsole", Privileged([console]() { console->ToggleConsole(); }));
}

}  // namespace tvk::quellmark
