// The client's side of the objects it owns for the game loop's services:
// the minimap, the world map, and the developer console with its toggles,
// reports and the scripts' cheats.
#include <string>

#include "hal/notifications/local_notifications.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/worldmap/worldmap.h"
#include "quellmark/torvik3/dash3d/world/world.h"

#ifndef TVK_DEVELOPER_BUILD
#define TVK_DEVELOPER_BUILD 0
#endif

namespace tvk::quellmark {

namespace {

// Scripts may ask for console commands ("harderror", "clientdrop"): only a
// developer's own build runs them.
constexpr bool SCRIPTS_RUN_CONSOLE_COMMANDS = TVK_DEVELOPER_BUILD != 0;

}  // namespace

void Client::SetWorldmap(std::unique_ptr<worldmap::Worldmap> map) { m_worldmap = std::move(map); }

void Client::GlWorldMap() {
    if (m_worldmap) worldmap::GlWorldMap(*this, *m_worldmap);
}

void Client::SetMinimapZoom(int32_t zoom) { m_minimap.SetZoom(&m_buildArea.GetScene(), zoom, m_buildArea.GetCurrentLevel()); }

void Client::ClientDrop() {
    if (ServerConnection* connection = m_gameSession.GetConnection()) connection->Close();
}

void Client::SetClanTransit() {
    const int32_t cycle = m_interfaceTree.GetInterfaceLoopCycle();
    m_socialLists.StampClanSettings(cycle);
    m_socialLists.StampClanChannel(cycle);
}

void Client::ShowCoord() {
    if (m_worldmap) m_worldmap->SetShowCoordinates(!m_worldmap->GetShowCoordinates());
}

void Client::PrintDrawDistance() {
    AddChat(99, "Current Draw Distance is " + std::to_string(dash3d::world::GetDrawDistance()));
}

void Client::SendTestNotification() {
    notifications::SendLocalNotification("Heyo!", "This is a friendly local notification!", 0, 0);
}

void Client::GetLootSourceCount() {
    AddChat(99, "Current number of sources being tracked: " +
                    std::to_string(m_accountData.GetLootTracker().GetNumberOfTrackedSources()));
}

void Client::ResetLootTracker() {
    m_accountData.GetLootTracker().Clear();
    AddChat(99, "Resetting loot tracker. Clearning Loot table and Resetting counts to 0 for Source table.");
}

bool Client::DoCheat(const std::string& text) {
    if (SCRIPTS_RUN_CONSOLE_COMMANDS && m_console != nullptr) {
        m_console->QueueCommand(text.c_str(), "", -1, false);
        return true;
    }
    return SendCheatToServer(text);
}

}  // namespace tvk::quellmark
