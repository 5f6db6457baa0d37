#include "console/command_history_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hal/file/error.h"
#include "hal/file/file.h"
#include "hal/file/replace_file.h"
#include "logger/logger.h"

namespace tvk::console {

bool LoadCommandHistoryFile(const Filename& folder, const Filename& name, int32_t limit,
                            Console::CommandHistory& out) {
    if (folder.IsEmpty() || name.IsEmpty()) return false;
    Error error;
    // Opened for writing as well, as the history is saved to the same file.
    File file(folder / name, File::DEFAULT_OPEN_MODE, &error);
    if (!file.isopen()) {
        // Not there yet: the first save, when the console closes, makes it.
        if (error.IsErrorNoSuchFile()) {
            LOG_DEBUG("No command history file %s yet", name.c_str());
        } else {
            LOG_ERROR("Error opening command history file %s: %s", name.c_str(), error.GetErrorString().c_str());
        }
        return false;
    }
    std::vector<std::string> newestFirst;
    bool afterFullChunk = false;
    while (int32_t(newestFirst.size()) < limit) {
        std::string line = file.readline();
        // A line of exactly the reader's chunk comes without its terminator,
        // which then reads as an empty line of its own.
        if (line.empty() && afterFullChunk) {
            afterFullChunk = false;
            continue;
        }
        if (line.empty()) break;
        afterFullChunk = line.size() == File::READLINE_CHUNK;
        newestFirst.push_back(std::move(line));
    }
    Console::CommandHistory history;
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) history.push_back(std::move(*it));
    out = std::move(history);
    return true;
}

bool SaveCommandHistoryFile(const Filename& folder, const Filename& name, int32_t limit,
                            const Console::CommandHistory& history) {
    if (folder.IsEmpty() || name.IsEmpty() || history.empty()) return false;
    if (!folder.Exists() && !folder.CreateDirectories()) {
        LOG_ERROR("Error creating command history directory at %s", folder.c_str());
        return false;
    }
    const size_t count = std::min(history.size(), size_t(limit < 0 ? 0 : limit));
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += history[history.size() - 1 - i];
        text += '\n';
    }
    // Replaced whole: a disk without room for the new file keeps the old.
    Error error;
    if (!ReplaceFile(folder / name, text, &error)) {
        LOG_ERROR("Error creating command history file %s: %s", name.c_str(), error.GetErrorString().c_str());
        return false;
    }
    return true;
}

}  // namespace tvk::console
