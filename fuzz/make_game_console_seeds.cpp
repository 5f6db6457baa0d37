// The game console's seeds: a console with a history and one variable of
// every type saves itself into a settings store in a home of its own; what
// it wrote is read back out of the store and written as the target's input
// (the variables line, then the history keys in order). A second seed holds
// a line with a bad value after a good one.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/shared/console/game_console.h"
#include "hal/thread/this_thread.h"
#include "seed_writer.h"

namespace tvk::fuzz {

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

bool WriteGameConsoleSeeds(const std::string& root) {
    // The store's folder comes from HOME, settled once per process: the
    // seeds are written first, into a folder of their own.
    char home[] = "/tmp/game_console_seeds_XXXXXX";
    if (mkdtemp(home) == nullptr) return false;
    setenv("HOME", home, 1);
    this_thread::SetMainThread(false);
    SystemSettings system("seeds", ModeGame::enumArray[0], true);
    std::string saved;
    {
        game::GameConsole console(&system);
        console.GetSettings().WaitForSettingsToBeReady();
        console::Console::CommandHistory history;
        for (const char* line : {"help", "tp 3200 3200 0", "echo $name", "fps"}) history.push_back(line);
        console.SetCommandHistory(history);
        console::Console::VariableMap variables;
        variables.FindOrInsert("count") = int32_t(7);
        variables.FindOrInsert("mask") = uint32_t(0xF0F0F0F0u);
        variables.FindOrInsert("on") = true;
        variables.FindOrInsert("scale") = 1.5f;
        variables.FindOrInsert("name") = std::string("quell");
        variables.FindOrInsert("empty") = std::string();
        const uint8_t raw[4] = {1, 2, 3, 4};
        variables.FindOrInsert("point") = console::VarAny("Point", raw, 4);
        console.SetStoredVariables(variables);
        console.SaveCommandHistoryAndVars();
        Settings& settings = console.GetSettings();
        std::string line;
        settings.GetValue(line, game::GameConsole::VARIABLES_KEY);
        saved = line;
        for (int key = 0; key < game::GameConsole::HISTORY_KEYS; ++key) {
            std::string entry;
            if (!settings.GetValue(entry, std::to_string(key).c_str()) || entry.empty()) break;
            saved += "\n" + entry;
        }
    }
    // "ok" holds 1; "name" is an int of 3 bytes ("abc"), which stops the import.
    const std::string bad = "2 b2s= 0 AQAAAA== bmFtZQ== 0 YWJj \nfirst";
    return WriteSeedFile(root, "game_console_vars", "saved", Bytes(saved)) &&
           WriteSeedFile(root, "game_console_vars", "bad_int_size", Bytes(bad));
}

}  // namespace tvk::fuzz
