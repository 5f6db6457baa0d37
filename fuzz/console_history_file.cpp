// The console's command history file as it may be found on disk. Whatever
// it holds, loading keeps at most the limit of entries, none of them empty;
// saving them and loading that back gives the same entries.
#include "fuzz_registry.h"
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/command_history_file.h"
#include "fuzz_folder.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(console_history_file) {
    using tvk::console::Console;
    const std::string& dir = tvk::fuzz::RunFolder("history");
    const tvk::Filename folder(dir.c_str());
    if (!tvk::fuzz::WriteAll(dir + "/found.txt", std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    Console::CommandHistory history;
    if (!tvk::console::LoadCommandHistoryFile(folder, tvk::Filename("found.txt"), 100, history)) return 0;
    FUZZ_CHECK(history.size() <= 100);
    for (size_t i = 0; i < history.size(); ++i) FUZZ_CHECK(!history[i].empty());
    unlink((dir + "/saved.txt").c_str());
    if (history.empty()) return 0;
    FUZZ_CHECK(tvk::console::SaveCommandHistoryFile(folder, tvk::Filename("saved.txt"), 100, history));
    Console::CommandHistory again;
    FUZZ_CHECK(tvk::console::LoadCommandHistoryFile(folder, tvk::Filename("saved.txt"), 100, again));
    FUZZ_CHECK(again.size() == history.size());
    for (size_t i = 0; i < history.size() && i < again.size(); ++i) FUZZ_CHECK(again[i] == history[i]);
    return 0;
}
