#pragma once
// The developer console's toggles of the game. Everyone's: the minimenu's
// mouse-over text, the anti-drag switch and the highlight commands. Staff
// only: dropping the game connection, firing the clan transmit hooks, the
// world map's coordinate line, the loot tracker's reports and adding an op
// group highlight. The client must outlive the console.
namespace tvk::console {
class Console;
}

namespace tvk::quellmark {

class Client;

void RegisterDeveloperCommands(console::Console& console, Client& client);
// With "highlightopgroup_add <op group>" (channel 0 of the op groups, saved).
void RegisterStaffDeveloperCommands(console::Console& console, Client& client);
// "reloadhighlights" (the account's files again, on top) and
// "test_highlights" (the self-test on a manager of its own).
void RegisterHighlightCommands(console::Console& console, Client& client);

}  // namespace tvk::quellmark
