#pragma once
// Shared pieces of the console tests: file reading and the texts of the console's output lines.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "file_test_folder.h"
#include "hal/file/filename.h"

namespace tvk::console::test {

using tvk::test::TempFolder;
using tvk::test::WriteText;

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Texts(const Console& console) {
    std::vector<std::string> out;
    const Console::MessageHistory& history = console.GetMessageHistory();
    for (size_t i = 0; i < history.size(); ++i) out.emplace_back(history[i].m_text.c_str());
    return out;
}

inline std::string LastText(const Console& console) {
    const Console::MessageHistory& history = console.GetMessageHistory();
    return history.empty() ? std::string() : std::string(history.back().m_text.c_str());
}

inline void Exec(Console& console, const char* line) { console.ExecuteCommand(line, false, "", -1, true); }

}  // namespace tvk::console::test

namespace tvk::console {

// The console tests call the helpers by their plain names.
using test::Exec;
using test::LastText;
using test::ReadFile;
using test::TempFolder;
using test::WriteText;
using test::Texts;

}  // namespace tvk::console
