#pragma once
// The developer console's commands for the scene. Everyone's: drawing the
// local player. Staff only: the sky box and fog controls, the interface,
// the hard-error stop, the printed draw distance and the GPU path's lit
// models and ground. The client must outlive the console.
namespace tvk::console {
class Console;
}

namespace tvk::quellmark {

class Client;

void RegisterSceneCommands(console::Console& console, Client& client);
void RegisterStaffSceneCommands(console::Console& console, Client& client);

}  // namespace tvk::quellmark
