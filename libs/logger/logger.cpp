#include "logger/logger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/assert.h"

namespace tvk::logger {

namespace {
const char* const kLevelNames[9] = {"none", "FATAL ERROR", "ERROR", "WARN", "PERF",
                                    "INFO", "TRACE",       "PRINTF", "DEBUG"};
const int kDebugOutputLevels[9] = {0, 4, 3, 2, 2, 0, 0, 0, 1};

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    return base;
}

std::string FormatVA(const char* format, va_list args) {
    char stack[2048];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stack, sizeof stack, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof stack) return std::string(stack, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}
}  // namespace

const char* LogLevel2String(int level) { return (level >= 0 && level <= 8) ? kLevelNames[level] : ""; }

int GetDebugOutputLevel(int level) { return (level >= 1 && level <= 8) ? kDebugOutputLevels[level] : 0; }

Sink::~Sink() = default;

void DebugOutputSink::Write(const std::string& line, LogLevel) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

Logger::Logger() = default;
Logger::Logger(const std::shared_ptr<Sink>& sink) { AddSink(sink); }
Logger::~Logger() = default;

void Logger::AddSink(const std::shared_ptr<Sink>& sink) { m_sinks.push_back(sink); }

void Logger::RemoveSink(const std::shared_ptr<Sink>& sink) {
    m_sinks.erase(std::remove_if(m_sinks.begin(), m_sinks.end(),
                                 [&](const std::shared_ptr<Sink>& s) { return s.get() == sink.get(); }),
                  m_sinks.end());
}

void Logger::Log(bool once, LogLevel level, const char* file, int line, const char* format, ...) {
    if (level > m_threshold) return;
    va_list args;
    va_start(args, format);
    std::string message = FormatVA(format, args);
    va_end(args);
    LogMsg(once, level, file, line, message);
}

void Logger::LogVA(bool once, LogLevel level, const char* file, int line, const char* format, va_list args) {
    if (level > m_threshold) return;
    LogMsg(once, level, file, line, FormatVA(format, args));
}

void Logger::LogMsg(bool /*once*/, LogLevel level, const char* file, int line, const std::string& message) {
    std::string text;
    if (level == LOGLEVEL_PRINTF) {
        text = message;
    } else {
        using namespace std::chrono;
        auto now = system_clock::now();
        std::time_t secs = system_clock::to_time_t(now);
        long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm tm {};
        localtime_r(&secs, &tm);
        char date[64];
        std::strftime(date, sizeof date, "%d/%m/%Y %H:%M:%S", &tm);
        char stamp[96];
        std::snprintf(stamp, sizeof stamp, "%s.%03lld", date, ms);
        char source[256];
        std::snprintf(source, sizeof source, "%s(%d):", BaseName(file), line);
        const std::string tag;
        char head[512];
        std::snprintf(head, sizeof head, "%-37s %s [%s]%s ", source, stamp, LogLevel2String(level), tag.c_str());
        text = head + message;
    }
    for (const auto& sink : m_sinks) sink->Write(text, level);
}

Logger& default_logger() {
    static Logger logger(std::make_shared<DebugOutputSink>());
    return logger;
}

}  // namespace tvk::logger
