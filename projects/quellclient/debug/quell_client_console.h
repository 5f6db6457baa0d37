#pragma once
// The client's developer console: the console core with the client's
// command families, and every line the core does not know handed to the
// server as a developer command (sent only in game). The staff families
// (administrator, debug, experimental) are there only while the login's
// staff level says the player is an administrator, as of the last Reset. The client owns one,
// made with it; MainLogic runs what was queued, once a logic tick. Logic
// thread only; the client must outlive it.
#include <string>
#include <vector>

#include "console/console.h"

namespace tvk::quellmark {

class Client;

class QuellClientConsole : public console::Console {
public:
    explicit QuellClientConsole(Client& client);

    // The command set (on every main-state change: the staff families come
    // and go with Client::IsPlayerAdmin) and the server-command handler.
    void Reset();
    // Runs the commands queued so far.
    void MainLogic(float elapsed) { RunPendingCommands(elapsed); }
    Client& GetClient() { return m_client; }

private:
    Client& m_client;
    bool m_registered = false;
    // The staff families' commands while they are registered.
    std::vector<std::string> m_staffCommands;
};

}  // namespace tvk::quellmark
