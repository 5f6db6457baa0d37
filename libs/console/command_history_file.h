#pragma once
// The command history on disk: plain text, one command a line ended by "\n",
// newest first, no header. Reading stops at the end, at the first empty line
// or after `limit` entries; lines longer than the file reader's chunk come in
// pieces, one entry each. Both sides log their failures (at ERROR) and say false.
#include <cstdint>

#include "console/console.h"
#include "hal/file/filename.h"

namespace tvk::console {

// Replaces out with the file's commands, oldest first (the file's last line
// read becomes the first entry). out is untouched when the file cannot be
// opened.
bool LoadCommandHistoryFile(const Filename& folder, const Filename& name, int32_t limit,
                            Console::CommandHistory& out);
// Writes the newest min(size, limit) entries, newest first, creating the
// folder when it is missing. An empty history writes nothing and is false,
// so an existing file stays as it was.
bool SaveCommandHistoryFile(const Filename& folder, const Filename& name, int32_t limit,
                            const Console::CommandHistory& history);

}  // namespace tvk::console
