#include "quellclient/debug/quell_client_console.h"

#include <string>

#include "quellclient/client/client.h"
#include "quellclient/debug/developer_commands.h"
#include "quellclient/debug/scene_commands.h"

namespace tvk::quellmark {

QuellClientConsole::QuellClientConsole(Client& client) : m_client(client) { Reset(); }

void QuellClientConsole::Reset() {
    // The families do not change with the main state yet (there are no
    // staff-only ones), so they are registered once.
    if (!m_registered) {
        RegisterSceneCommands(*this, m_client);
        RegisterDeveloperCommands(*this, m_client);
        m_registered = true;
    }
    Client* client = &m_client;
    SetServerCommandHandler(
        [client](StringView line, bool, bool) { client->SendCheatToServer(std::string(line.data(), line.size())); });
}

}  // namespace tvk::quellmark
