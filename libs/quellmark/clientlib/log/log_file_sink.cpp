/*
 * Appends masked log lines to one open file under a mutex; ChooseLogFile only settles the path,
 * and it is the create mode in SetLogFile that empties a reused log.
 */
#include "quellmark/clientlib/log/log_file_sink.h"

#include <algorithm>
#include <vector>

#include "quellmark/clientlib/error/secret_mask.h"

namespace tvk::quellmark {

LogFileSink::~LogFileSink() = default;

void LogFileSink::SetLogFile(const Filename& filename) {
    auto file = std::make_unique<File>(filename, File::TEXT_CREATE_MODE);
    if (!file->isopen()) {
        file.reset();
        LOG_WARN("Could not open %s", filename.c_str());
    }
    // Locked only after the open and the warning: the mutex is not recursive, so a warning routed
    // back into Write on this thread would block. A failed open still replaces the previous file
    // with null.
    std::lock_guard<std::mutex> lock(m_fileLock);
    m_file = std::move(file);
}

bool LogFileSink::HasFile() const {
    std::lock_guard<std::mutex> lock(m_fileLock);
    return m_file != nullptr;
}

void LogFileSink::Write(const logger::LogString& line, logger::LogLevel) {
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (!m_file) return;
    std::string text = MaskSecrets(std::string_view(line.data(), line.size()));
    text += "\n";
    m_file->write(text);
}

Filename LogFileSink::ChooseLogFile(const Filename& folder, const std::string& stamp) {
    if (!folder.Exists()) {
        Error error;
        if (!folder.CreateDirectories(&error)) {
            LOG_ERROR("Error creating log directory at %s", folder.c_str());
            return Filename();
        }
    }
    Filename target = folder / (stamp + ".txt");
    // Settled before the rename below, so the oldest log moves to a name found unused.
    for (int n = 2; target.Exists(); ++n) {
        target = folder / (stamp + "_" + std::to_string(n) + ".txt");
    }
    std::vector<Filename> logs;
    for (const Filename& entry : folder.GetAllFiles()) {
        if (entry.IsFile()) logs.push_back(entry);
    }
    // Five files stay five after the rename, where a new one would make six. The size check also
    // means min_element has an element to return.
    if (logs.size() >= MAX_LOG_FILES) {
        const auto oldest = std::min_element(logs.begin(), logs.end(), [](const Filename& a, const Filename& b) {
            return a.GetLastModified() < b.GetLastModified();
        });
        oldest->Rename(target);
    }
    return target;
}

}  // namespace tvk::quellmark
