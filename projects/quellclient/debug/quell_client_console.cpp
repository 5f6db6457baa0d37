#include "quellclient/debug/quell_client_console.h"

#include <algorithm>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/debug/developer_commands.h"
#include "quellclient/debug/scene_commands.h"

namespace tvk::quellmark {

QuellClientConsole::QuellClientConsole(Client& client) : m_client(client) { Reset(); }

void QuellClientConsole::Reset() {
    // Everyone's commands do not change with the main state, so they are
    // registered once (registering again would only replace them).
    if (!m_registered) {
        RegisterSceneCommands(*this, m_client);
        RegisterDeveloperCommands(*this, m_client);
        m_registered = true;
    }
    const bool staff = m_client.IsPlayerAdmin();
    if (staff && m_staffCommands.empty()) {
        std::vector<std::string> before;
        for (const auto& [name, data] : GetCommands())
            if (data.m_handler) before.emplace_back(name);
        RegisterStaffSceneCommands(*this, m_client);
        RegisterStaffDeveloperCommands(*this, m_client);
        for (const auto& [name, data] : GetCommands()) {
            if (data.m_handler && std::find(before.begin(), before.end(), name) == before.end())
                m_staffCommands.emplace_back(name);
        }
    } else if (!staff) {
        // The core cannot forget a command; one without a handler is as
        // good as never registered: it is not listed or completed, and its
        // line goes to the server like any other unknown one.
        for (const std::string& name : m_staffCommands) {
            if (console::CommandData* data = console::RegisteredCommand(*this, name.c_str()).Get()) data->m_handler = {};
        }
        m_staffCommands.clear();
    }
    Client* client = &m_client;
    SetServerCommandHandler(
        [client](StringView line, bool, bool) { client->SendCheatToServer(std::string(line.data(), line.size())); });
}

}  // namespace tvk::quellmark
