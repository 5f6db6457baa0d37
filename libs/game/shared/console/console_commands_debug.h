#pragma once
// The engine's ready-made debugging commands for any developer console:
// memory and allocator reports, the console's output file, SQLite memory,
// interface scale, resolution, DPI and zoom overrides of the version-7
// core, GPU diagnostics, and commands that crash, abort or raise a fatal
// error on request. The console, the application and the core must outlive
// the console's command table.
namespace tvk {
class BaseApp;
namespace console {
class Console;
}
namespace graphics {
class MW7Core;
}
}  // namespace tvk

namespace tvk::game {

// The console's output file goes in this folder of the cache folder; only a
// plain file name is taken.
constexpr const char* CONSOLE_OUTPUT_FOLDER = "ConsoleOutput";
constexpr unsigned DUMMY_TEXTURE_SIDE = 4096;

void RegisterCommonCommandsDebug(console::Console* console, BaseApp* app, graphics::MW7Core* core);

}  // namespace tvk::game
