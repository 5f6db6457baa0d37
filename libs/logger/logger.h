#pragma once
// The process-wide logger. A call names a level, the source file and line and a
// printf-style format; the logger drops the message when the level is above its
// threshold or its stream's, builds one line in the system's fixed format and
// hands it to every attached sink.
//
// The logger takes no lock: register streams and add or remove sinks only while
// no other thread logs. Sinks must tolerate concurrent Write calls.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tvl/fixed_function.h"
#include "tvl/fixed_string.h"
#include "tvl/shared_ptr.h"
#include "tvl/string_enum.h"

namespace tvk::logger {

// A message is logged when its level is at most the threshold; higher is more verbose.
enum LogLevel : int32_t {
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

// Messages and finished lines (2048 characters before they spill to the heap),
// thread tags (64) and stream and group names (32).
using LogString = tvk::fixed_string<2048>;
using ThreadTagString = tvk::fixed_string<64>;
using StreamNameString = tvk::fixed_string<32>;

// Name of the level as written in a line ("WARN"); "" outside 0..8.
const char* LogLevel2String(int level);
// Level handed to the platform debug output; 0 outside 1..8.
int GetDebugOutputLevel(int level);

// A named stream inside a named group with its own threshold. Constructing one
// registers it with the default logger; copies register nothing. Each
// constructed stream has a number of its own (copies share it), by which a
// logger remembers where the stream's threshold is, so the level test of a
// stream's call needs no lookup by name.
class LogStream {
public:
    LogStream(const char* name, const char* group, LogLevel level);
    LogStream(const LogStream&) = default;
    LogStream& operator=(const LogStream&) = default;

    const StreamNameString& GetName() const { return m_name; }
    const StreamNameString& GetGroup() const { return m_group; }
    uint32_t GetNumber() const { return m_number; }

private:
    StreamNameString m_name;
    StreamNameString m_group;
    uint32_t m_number;
};

extern const LogStream LOGGER_UNCATEGORISED;
extern const LogStream LOGGER_ROUTE;
extern const LogStream LOGGER_PATHINGENTITY;
extern const LogStream LOGGER_SPOTANIM;

// Receiver of finished lines; Write may be called from several threads at once.
// Destroying an object whose dynamic type is the bare base stops the program.
class Sink {
public:
    virtual ~Sink() = 0;
    virtual void Write(const LogString& line, LogLevel level) = 0;
};

using SinkPtr = tvk::shared_ptr<Sink>;

// Writes each line to the platform debug output (standard output here).
class DebugOutputSink final : public Sink {
public:
    ~DebugOutputSink() override;
    void Write(const LogString& line, LogLevel level) override;
};

class Logger {
public:
    // Fills in the thread tag of a line.
    using LoggingIdentifier = tvk::fixedfunction::function<void(ThreadTagString&), 64>;
    using StreamLevels = std::map<StreamNameString, LogLevel>;
    using StreamGroups = std::map<StreamNameString, StreamLevels>;

    Logger();
    explicit Logger(const SinkPtr& sink);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void SetLoggingIdentifier(const LoggingIdentifier& identifier);
    // The same sink may be added twice; it then receives every line twice.
    void AddSink(const SinkPtr& sink);
    // Removes every entry holding the same object.
    void RemoveSink(const SinkPtr& sink);

    // A second registration of a name in a group keeps the first threshold.
    void RegisterStream(const char* name, const char* group, LogLevel level);
    // Thresholds may be changed through this map and entries added, never
    // removed: the logger keeps the places of the thresholds it has looked up.
    StreamGroups& GetLogStreams() { return m_streams; }
    // From now on (any thread) an ERROR call is written at `level` instead,
    // through the same filters: once the process is ending for a reason
    // already said, what fails on the way out is its consequence, not a new
    // error. LOGLEVEL_ERROR undoes it.
    void WriteErrorsAs(LogLevel level) { m_errorsAs.store(level, std::memory_order_relaxed); }

    void Log(bool once, LogLevel level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    // The stream is taken by reference: a filtered call then copies nothing.
    void Log(bool once, const LogStream& stream, LogLevel level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    // Checks only the logger's threshold, not the uncategorised stream's.
    void LogVA(bool once, LogLevel level, const char* file, int line, const char* format, va_list args);
    void LogMsg(bool once, LogLevel level, const char* file, int line, const LogString& message);

    // True the first time the calling thread presents this file, line and text.
    static bool TryLogOnce(const char* file, int line, const LogString& message);
    // "[MAIN]", "[<thread name>]" or "[%04X]" of the thread identifier.
    static void ThreadNameLoggingID(ThreadTagString& out);

    // "(0) None" ... "(8) Debug" with ids 0 to 8, for tools that let a user
    // pick a level by name.
    static const tvk::StringEnum m_logLevels;

private:
    // The thresholds' places found by name (and remembered), null while the
    // stream is not registered.
    const LogLevel* FindUncategorisedLevel();
    const LogLevel* FindStreamLevel(const LogStream& stream);
    void ReportUnregistered(const LogStream& stream);
    // Formats the message (after the stream's name and ": ") and writes the line.
    void FormatAndWrite(bool once, LogLevel level, const char* file, int line, const char* format, va_list args);
    void FormatAndWrite(bool once, const LogStream& stream, LogLevel level, const char* file, int line,
                        const char* format, va_list args);
    void WriteLine(bool once, LogLevel level, const char* file, int line, const LogString& message);
    void AppendLinePrefix(LogString& text, LogLevel level, const char* file, int line);
    LogLevel Effective(LogLevel level) const {
        return level == LOGLEVEL_ERROR ? m_errorsAs.load(std::memory_order_relaxed) : level;
    }

    LoggingIdentifier m_loggingIdentifier;
    LogLevel m_threshold = LOGLEVEL_DEBUG;
    std::atomic<LogLevel> m_errorsAs {LOGLEVEL_ERROR};
    StreamGroups m_streams;
    // Where the thresholds found so far are (map entries never move), by
    // stream number; filled on a stream's first call. Threads that fill the
    // same entry at once store the same pointer.
    static constexpr uint32_t kRememberedStreams = 64;
    std::atomic<const LogLevel*> m_uncategorisedLevel {nullptr};
    std::atomic<const LogLevel*> m_streamLevels[kRememberedStreams] {};
    // The sink list is replaced whole, never changed in place, so a thread
    // that logs while another adds or removes a sink writes to a complete
    // list (the old or the new one) and never to freed storage.
    using SinkList = std::vector<SinkPtr>;
    std::atomic<std::shared_ptr<const SinkList>> m_sinks {std::make_shared<const SinkList>()};
    std::mutex m_sinkChangeLock;
};

// The process-wide logger, built on first use with one DebugOutputSink and
// never destroyed.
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
