#pragma once
// The per-run log file: a logger sink that writes every line it is given
// into one open file, and the choice of that file in the log folder, which
// keeps at most five logs by reusing the oldest. Lines pass through the
// secret mask first, so tokens and passwords that reach a log line are not
// kept on disk in the clear.
#include <memory>
#include <mutex>
#include <string>

#include "hal/file/file.h"
#include "hal/file/filename.h"
#include "logger/logger.h"

namespace tvk::quellmark {

class LogFileSink final : public logger::Sink {
public:
    static constexpr size_t MAX_LOG_FILES = 5;

    ~LogFileSink() override;
    // Created or truncated; without it (logged at WARN) lines are dropped.
    void SetLogFile(const Filename& filename);
    bool HasFile() const;
    void Write(const logger::LogString& line, logger::LogLevel level) override;

    // The file of this run in folder: stamp + ".txt", or with "_2", "_3"...
    // when a log of that name exists already (two runs in the same
    // millisecond). With five or more logs present, the oldest (by last
    // change; the first listed among equals) is renamed to it, so the folder
    // keeps at most five. Empty when the folder cannot be created.
    static Filename ChooseLogFile(const Filename& folder, const std::string& stamp);

private:
    mutable std::mutex m_fileLock;  // guards m_file: lines come from every thread
    std::unique_ptr<File> m_file;
};

}  // namespace tvk::quellmark
