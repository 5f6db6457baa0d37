#pragma once
// The engine's ready-made commands over the client options: read, set and
// list options by id, save them, apply the graphics presets, change one
// graphics setting by a short name, and request a screenshot. The console,
// the options and the core must outlive the console's command table.
namespace tvk {
namespace console {
class Console;
}
namespace graphics {
class MW7Core;
}
}  // namespace tvk

namespace tvk::game {

class ClientOptions;

void RegisterCommonCommandsClientOptions(console::Console* console, ClientOptions* options, graphics::MW7Core* core);

}  // namespace tvk::game
