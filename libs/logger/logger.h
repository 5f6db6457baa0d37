#pragma once
// The process-wide logger. A call names a level, the source file and line and a
// printf-style format; the logger drops the message when the level is above its
// threshold or its stream's, builds one line in the system's fixed format and
// hands it to every attached sink.
#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tvk::logger {

enum LogLevel : int {
    LOGLEVEL_NONE = 0,
    LOGLEVEL_FATAL = 1,
    LOGLEVEL_ERROR = 2,
    LOGLEVEL_WARN = 3,
    LOGLEVEL_PERF = 4,
    LOGLEVEL_INFO = 5,
    LOGLEVEL_TRACE = 6,
    LOGLEVEL_PRINTF = 7,
    LOGLEVEL_DEBUG = 8,
};

const char* LogLevel2String(int level);
int GetDebugOutputLevel(int level);

// Receiver of finished lines; Write may be called from several threads at once.
class Sink {
public:
    virtual ~Sink();
    virtual void Write(const std::string& line, LogLevel level) = 0;
};

class DebugOutputSink final : public Sink {
public:
    void Write(const std::string& line, LogLevel level) override;
};

class Logger {
public:
    Logger();
    explicit Logger(const std::shared_ptr<Sink>& sink);
    ~Logger();

    void AddSink(const std::shared_ptr<Sink>& sink);
    void RemoveSink(const std::shared_ptr<Sink>& sink);

    void Log(bool once, LogLevel level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    void LogVA(bool once, LogLevel level, const char* file, int line, const char* format, va_list args);
    void LogMsg(bool once, LogLevel level, const char* file, int line, const std::string& message);

private:
    LogLevel m_threshold = LOGLEVEL_DEBUG;
    std::vector<std::shared_ptr<Sink>> m_sinks;
};

Logger& default_logger();

}  // namespace tvk::logger

#define TVK_LOG(level, ...) ::tvk::logger::default_logger().Log(false, (level), __FILE__, __LINE__, __VA_ARGS__)
#define TVK_LOG_ONCE(level, ...) ::tvk::logger::default_logger().Log(true, (level), __FILE__, __LINE__, __VA_ARGS__)
#define LOG_FATAL(...) TVK_LOG(::tvk::logger::LOGLEVEL_FATAL, __VA_ARGS__)
#define LOG_ERROR(...) TVK_LOG(::tvk::logger::LOGLEVEL_ERROR, __VA_ARGS__)
#define LOG_WARN(...) TVK_LOG(::tvk::logger::LOGLEVEL_WARN, __VA_ARGS__)
#define LOG_PERF(...) TVK_LOG(::tvk::logger::LOGLEVEL_PERF, __VA_ARGS__)
#define LOG_INFO(...) TVK_LOG(::tvk::logger::LOGLEVEL_INFO, __VA_ARGS__)
#define LOG_TRACE(...) TVK_LOG(::tvk::logger::LOGLEVEL_TRACE, __VA_ARGS__)
#define LOG_PRINTF(...) TVK_LOG(::tvk::logger::LOGLEVEL_PRINTF, __VA_ARGS__)
#define LOG_DEBUG(...) TVK_LOG(::tvk::logger::LOGLEVEL_DEBUG, __VA_ARGS__)
