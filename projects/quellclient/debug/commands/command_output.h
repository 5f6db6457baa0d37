#pragma once
// What the command families share: reports into the game's chat (type 99,
// no sender), the lenient decimal reading some commands use, and the folder
// that the tool commands' typed folder names are kept inside.
#include <cstdint>
#include <string>

#include "console/console.h"
#include "hal/file/filename.h"

namespace tvk::quellmark {

class Client;

// A formatted chat line of type 99 with an empty sender.
void ChatReport(Client& client, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A decimal integer, 0 when the text is not one.
int32_t DecimalOrZero(StringView text);

std::string ArgText(StringView text);

// The tool folder ("tools" in the client's root storage): a typed folder
// or file name is one name inside it, whatever separators or ".." it holds,
// so a command line cannot point a tool at another place on the disk.
Filename ToolFolder();
Filename ToolPath(StringView typed);

}  // namespace tvk::quellmark
