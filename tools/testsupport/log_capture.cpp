/*
 * Registers a sink with the default logger for a LogCapture's lifetime and stores each line it is
 * given. The sink's mutex guards the lines, since other threads may log while a test reads;
 * queries work on a copy taken under it.
 */
#include "log_capture.h"

#include <mutex>

#include "logger/logger.h"

namespace tvk::test {

namespace {
class CaptureSink final : public logger::Sink {
public:
    void Write(const logger::LogString& line, logger::LogLevel) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(line.c_str(), line.size());
    }

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
}  // namespace

struct LogCapture::State {
    // The same object that held keeps alive, under its own type so that Lines and Clear can be
    // called.
    CaptureSink* sink = nullptr;
    logger::SinkPtr held;
};

LogCapture::LogCapture() : m_state(std::make_unique<State>()) {
    auto sink = tvk::make_shared<CaptureSink>();
    m_state->sink = sink.get();
    m_state->held = sink;
    logger::default_logger().AddSink(m_state->held);
}

LogCapture::~LogCapture() { logger::default_logger().RemoveSink(m_state->held); }

std::vector<std::string> LogCapture::Lines() const { return m_state->sink->Lines(); }

bool LogCapture::Contains(const std::string& substr) const { return Count(substr) > 0; }

size_t LogCapture::Count(const std::string& substr) const {
    size_t n = 0;
    for (const std::string& line : m_state->sink->Lines()) {
        // A line counts once, however often substr occurs in it.
        if (line.find(substr) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::Clear() { m_state->sink->Clear(); }

}  // namespace tvk::test
