#pragma once
// The developer console's commands for the scene: the sky box and fog
// controls, drawing the local player, the interface, the hard-error stop,
// the printed draw distance and the GPU path's lit models. The client must outlive the console.
namespace tvk::console {
class Console;
}

namespace tvk::quellmark {

class Client;

void RegisterSceneCommands(console::Console& console, Client& client);

}  // namespace tvk::quellmark
