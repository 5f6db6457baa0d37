#pragma once
// Shared pieces of the console tests: a temporary folder that is removed
// afterwards, file reading, and the texts of the console's output lines.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "hal/file/filename.h"

namespace tvk::console::test {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tvk_console_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made != nullptr ? made : "";
    }
    ~TempFolder() {
        if (!m_path.empty()) Filename(m_path).Remove();
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    void Write(const std::string& name, const std::string& content) const {
        std::ofstream out(*this / name, std::ios::binary);
        out << content;
    }

private:
    std::string m_path;
};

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
using test::Texts;

}  // namespace tvk::console
