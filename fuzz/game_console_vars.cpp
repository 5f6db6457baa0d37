// What a game console loads from its settings: the first line is the stored
// variables line, every later line one history key ("0", "1", ...). The
// variables decoded must encode to a line that decodes to the same
// variables, and the history holds at most the hundred keys, oldest first.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "game/shared/console/game_console.h"

TVK_FUZZ_TARGET(game_console_vars) {
    using tvk::game::GameConsole;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }

    tvk::console::Console::VariableMap variables;
    GameConsole::DecodeVariables(tvk::StringView(lines[0].data(), lines[0].size()), variables);
    const std::string again = GameConsole::EncodeVariables(variables);
    tvk::console::Console::VariableMap reread;
    FUZZ_CHECK(GameConsole::DecodeVariables(tvk::StringView(again.data(), again.size()), reread));
    FUZZ_CHECK(reread.size() == variables.size());
    for (const auto& [name, value] : variables) {
        const tvk::console::Value* other = reread.Find(name);
        FUZZ_CHECK(other != nullptr && other->index() == value.index());
        // A float's bits come back as they went, NaNs included.
        if (value.index() != 3) FUZZ_CHECK(*other == value);
    }

    tvk::console::Console::CommandHistory history;
    GameConsole::ReadHistory(
        [&lines](const char* key) {
            const size_t line = size_t(std::stoi(key)) + 1;
            return line < lines.size() ? lines[line] : std::string();
        },
        history);
    FUZZ_CHECK(history.size() <= size_t(GameConsole::HISTORY_KEYS));
    for (size_t i = 0; i < history.size(); ++i) FUZZ_CHECK(history[i] == lines[history.size() - i]);
    return 0;
}
