// The console's command line under a run of editing keys the input chooses
// (typing, moves, selections, word and line deletions), then the line as the
// console reads it: name and arguments, variable assignment, hidden-argument
// masking and completion. Cursor, anchor and selection never leave the text.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>
#include <string>

#include "console/command_line.h"
#include "console/command_parsing.h"
#include "console/console.h"
#include "fuzz_input.h"

namespace {

using tvk::game::console::CommandLine;

void Check(const CommandLine& line) {
    const int32_t length = static_cast<int32_t>(std::strlen(line.GetText()));
    FUZZ_CHECK(line.GetPos() >= 0 && line.GetPos() <= length);
    int32_t start = -1;
    int32_t end = -1;
    CommandLine::Text selected;
    if (line.GetSelection(start, end, selected)) {
        FUZZ_CHECK(0 <= start && start < end && end <= length);
        FUZZ_CHECK(static_cast<int32_t>(selected.size()) == end - start);
        FUZZ_CHECK(std::memcmp(selected.data(), line.GetText() + start, selected.size()) == 0);
    }
}

// Typed and pasted text reaches the line as C strings (text input events, the
// clipboard): it never holds a zero byte.
std::string TextOf(std::string_view bytes) {
    std::string text(bytes);
    text.resize(std::strlen(text.c_str()));
    return text;
}

void Edit(CommandLine& line, tvk::fuzz::FuzzInput& input) {
    const uint8_t key = input.Byte();
    switch (key % 22) {
        case 0: {
            const char c = static_cast<char>(input.Byte());
            if (c != '\0') line.Insert(c);
            break;
        }
        case 1: {
            const std::string text = TextOf(input.Block(64));
            line.Insert(tvk::StringView(text.data(), text.size()));
            break;
        }
        case 2:
            line.Home();
            break;
        case 3:
            line.End();
            break;
        case 4:
            line.Left();
            break;
        case 5:
            line.Right();
            break;
        case 6:
            line.WordLeft();
            break;
        case 7:
            line.WordRight();
            break;
        case 8:
            line.Backspace();
            break;
        case 9:
            line.Delete();
            break;
        case 10:
            line.DelWordLeft();
            break;
        case 11:
            line.DelWordRight();
            break;
        case 12:
            line.DelToStartOfLine();
            break;
        case 13:
            line.DelToEndOfLine();
            break;
        case 14:
            line.SetSelecting(true);
            break;
        case 15:
            line.SetSelecting(false);
            break;
        case 16:
            line.SelectAll();
            break;
        case 17:
            line.SelectNone();
            break;
        case 18:
            line.DeleteSelection();
            break;
        // Positions as a caller may set them, out of range included.
        case 19:
            line.SetSelectionStart(static_cast<int8_t>(input.Byte()) * 4);
            break;
        case 20:
            line.SetPos(static_cast<int8_t>(input.Byte()) * 4);
            break;
        case 21: {
            const std::string text = TextOf(input.Block(255));
            line.SetText(tvk::StringView(text.data(), text.size()));
            break;
        }
    }
}

}  // namespace

TVK_FUZZ_TARGET(console_line) {
    static tvk::console::Console console;
    tvk::fuzz::FuzzInput input(data, size);
    CommandLine line;
    while (!input.Empty()) {
        Edit(line, input);
        Check(line);
    }

    const tvk::StringView text(line.GetText(), std::strlen(line.GetText()));
    tvk::StringView name;
    tvk::console::CommandArgs args;
    if (tvk::console::GetCommandAndArguments(text, name, args)) {
        FUZZ_CHECK(name.size() <= tvk::console::MAX_COMMAND_NAME_LENGTH);
        for (const tvk::StringView& arg : args) {
            FUZZ_CHECK(arg.data() >= text.data() && arg.data() + arg.size() <= text.data() + text.size());
        }
        tvk::console::IsVariableAssignment(name, args);
        tvk::console::MatchGlob(name, text);
    }
    console.SanitizeCommand(text);
    console.IsProtectedCommand(text);
    const tvk::console::SearchResult found = console.SearchCommands(text, line.GetPos());
    FUZZ_CHECK(found.m_cursorPos >= 0);
    return 0;
}
