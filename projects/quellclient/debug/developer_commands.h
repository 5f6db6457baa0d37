#pragma once
// The developer console's toggles of the game: dropping the game
// connection, firing the clan transmit hooks, the world map's coordinate
// line, the minimenu's mouse-over text, the anti-drag switch and the loot
// tracker's reports. The client must outlive the console.
namespace tvk::console {
class Console;
}

namespace tvk::quellmark {

class Client;

void RegisterDeveloperCommands(console::Console& console, Client& client);

}  // namespace tvk::quellmark
