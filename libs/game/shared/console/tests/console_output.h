#pragma once
// Test support: what a console command prints, its echo left out.
#include <cstddef>
#include <string>
#include <vector>

#include "console/console.h"

namespace tvk::game {

// Runs `line` as typed at the console and gives the lines it added.
inline std::vector<std::string> RunConsoleCommand(console::Console& console, const std::string& line) {
    const size_t before = console.GetMessageHistory().size();
    console.ExecuteCommand(StringView(line.data(), line.size()), false, "test", -1, false);
    std::vector<std::string> out;
    const auto& history = console.GetMessageHistory();
    for (size_t i = before; i < history.size(); ++i)
        if (history[i].m_type != console::LINETYPE_ECHO) out.push_back(history[i].m_text.c_str());
    return out;
}

}  // namespace tvk::game
