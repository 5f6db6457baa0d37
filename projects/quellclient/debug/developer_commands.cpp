#include "quellclient/debug/developer_commands.h"

#include <string>

#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/worldmap/worldmap.h"

namespace tvk::quellmark {

void RegisterDeveloperCommands(console::Console& console, Client& client) {
    console.AddCommand("clientdrop", [&client]() { client.ClientDrop(); }, -1);
    console.AddCommand("setclantransmit", [&client]() { client.SetClanTransit(); }, -1);
    console.AddCommand("showcoord", [&client]() { client.ShowCoord(); }, -1);
    console.AddCommand("mouseovertext", [&client]() { client.ToggleMouseOverText(); }, -1);
    console.AddCommand("toggleantidrag", [&client]() { client.ToggleAntiDrag(); }, -1);
    console.AddCommand("getnumofsources", [&client]() { client.GetLootSourceCount(); }, -1);
    console.AddCommand("clearloottracker", [&client]() { client.ResetLootTracker(); }, -1);
}

}  // namespace tvk::quellmark
