#include "logger/logger.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <type_traits>

#include "core/assert.h"
#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/callstack_resolved.h"
#include "hal/thread/this_thread.h"
#include "logger/debug_output.h"

namespace tvk::logger {

namespace {
const char* const kLevelNames[9] = {"none", "FATAL ERROR", "ERROR", "WARN", "PERF",
                                    "INFO", "TRACE",       "PRINTF", "DEBUG"};
const int kDebugOutputLevels[9] = {0, 4, 3, 2, 2, 0, 0, 0, 1};

// Name and group of the uncategorised stream, used by plain Log calls. Kept as
// a literal so a lookup during static initialisation does not depend on the
// stream object having been built yet.
constexpr const char* kUncategorised = " Uncategorised";

constexpr size_t kOnceKeyCapacity = 4096;

// A logger's sink list is read and replaced under this short lock as well as
// through its atomic: gcc 12's std::atomic<std::shared_ptr> ends a load with
// a relaxed step, which leaves a replacement's write of the pointer unordered
// after that load's read. The lock is held for the pointer only, never while
// a sink writes or a list is freed, so a sink may log.
std::mutex g_sinksPointerLock;

template <class T>
std::shared_ptr<T> LoadSinks(const std::atomic<std::shared_ptr<T>>& sinks) {
    std::lock_guard<std::mutex> lock(g_sinksPointerLock);
    return sinks.load();
}

template <class T>
void StoreSinks(std::atomic<std::shared_ptr<T>>& sinks, std::type_identity_t<std::shared_ptr<T>> next) {
    std::shared_ptr<T> old;
    {
        std::lock_guard<std::mutex> lock(g_sinksPointerLock);
        old = sinks.exchange(std::move(next));
    }
}

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    return base;
}

// 32-bit FNV-1 of a C string.
uint32_t HashCString(const char* s) {
    uint32_t h = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        h = (h * 16777619u) ^ *p;
    }
    return h;
}

const StringEnumEntry kLogLevelEntries[9] = {
    {0, "(0) None"}, {1, "(1) Fatal Error"}, {2, "(2) Error"}, {3, "(3) Warn"},  {4, "(4) Perf"},
    {5, "(5) Info"}, {6, "(6) Trace"},       {7, "(7) Printf"}, {8, "(8) Debug"},
};
}  // namespace

const StringEnum Logger::m_logLevels(kLogLevelEntries, 9);

const LogStream LOGGER_UNCATEGORISED(kUncategorised, kUncategorised, LOGLEVEL_DEBUG);
const LogStream LOGGER_ROUTE("Routing", "Scene", LOGLEVEL_WARN);
const LogStream LOGGER_PATHINGENTITY("PathingEntity", "Scene", LOGLEVEL_WARN);
const LogStream LOGGER_SPOTANIM("SpotAnims", "Scene", LOGLEVEL_WARN);

const char* LogLevel2String(int level) { return (level >= 0 && level <= 8) ? kLevelNames[level] : ""; }

int GetDebugOutputLevel(int level) { return (level >= 1 && level <= 8) ? kDebugOutputLevels[level] : 0; }

namespace {
uint32_t NextStreamNumber() {
    static std::atomic<uint32_t> next {0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The date and time of one second as "%d/%m/%Y %H:%M:%S", kept per thread:
// local time is worked out once a second, not once a line.
struct SecondStamp {
    std::time_t secs = -1;
    char text[64] = {};
    size_t size = 0;
};

const SecondStamp& StampOf(std::time_t secs) {
    thread_local SecondStamp stamp;
    if (stamp.secs != secs) {
        std::tm tm {};
        localtime_r(&secs, &tm);
        stamp.size = std::strftime(stamp.text, sizeof stamp.text, "%d/%m/%Y %H:%M:%S", &tm);
        stamp.secs = secs;
    }
    return stamp;
}

template <class T>
void AppendNumber(LogString& text, T value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, static_cast<size_t>(result.ptr - digits));
}
}  // namespace

LogStream::LogStream(const char* name, const char* group, LogLevel level)
    : m_name(name), m_group(group), m_number(NextStreamNumber()) {
    default_logger().RegisterStream(name, group, level);
}

// Derived sinks run this body as their base part. Destroying a bare base goes
// through the pure slots of its table, which stop the program.
Sink::~Sink() = default;

DebugOutputSink::~DebugOutputSink() = default;

void DebugOutputSink::Write(const LogString& line, LogLevel level) {
    DebugOutput::WriteDebugString(line.c_str(), static_cast<DEBUG_OUTPUT_LEVEL>(GetDebugOutputLevel(level)));
}

Logger::Logger() : m_loggingIdentifier(&Logger::ThreadNameLoggingID) {}

Logger::Logger(const SinkPtr& sink) : Logger() { AddSink(sink); }

Logger::~Logger() = default;

void Logger::SetLoggingIdentifier(const LoggingIdentifier& identifier) { m_loggingIdentifier = identifier; }

void Logger::AddSink(const SinkPtr& sink) {
    std::lock_guard<std::mutex> lock(m_sinkChangeLock);
    auto next = std::make_shared<SinkList>(*LoadSinks(m_sinks));
    next->push_back(sink);
    StoreSinks(m_sinks, std::move(next));
}

void Logger::RemoveSink(const SinkPtr& sink) {
    std::lock_guard<std::mutex> lock(m_sinkChangeLock);
    auto next = std::make_shared<SinkList>(*LoadSinks(m_sinks));
    next->erase(std::remove_if(next->begin(), next->end(), [&](const SinkPtr& s) { return s.get() == sink.get(); }),
                next->end());
    StoreSinks(m_sinks, std::move(next));
}

void Logger::RegisterStream(const char* name, const char* group, LogLevel level) {
    StreamLevels& streams = m_streams[StreamNameString(group)];
    if (!streams.emplace(StreamNameString(name), level).second) {
        default_logger().Log(false, LOGLEVEL_ERROR, __FILE__, __LINE__,
                             "Log group '%s' already contains a stream named '%s'", group, name);
    }
}

const LogLevel* Logger::FindUncategorisedLevel() {
    // A missing entry filters like threshold 0. It is not stored: a message
    // logged before the stream registered must not pin the stream at 0.
    static const StreamNameString name(kUncategorised);
    auto group = m_streams.find(name);
    if (group == m_streams.end()) return nullptr;
    auto stream = group->second.find(name);
    if (stream == group->second.end()) return nullptr;
    m_uncategorisedLevel.store(&stream->second, std::memory_order_relaxed);
    return &stream->second;
}

const LogLevel* Logger::FindStreamLevel(const LogStream& stream) {
    const uint32_t number = stream.GetNumber();
    auto group = m_streams.find(stream.GetGroup());
    if (group == m_streams.end()) return nullptr;
    auto entry = group->second.find(stream.GetName());
    if (entry == group->second.end()) return nullptr;
    if (number < kRememberedStreams) m_streamLevels[number].store(&entry->second, std::memory_order_relaxed);
    return &entry->second;
}

// The filtering forms do no more than the level tests before they hand over
// (a filtered call is a few loads and compares, with no frame for the text);
// the text is formatted by FormatAndWrite, which builds the line with the
// body of LogMsg inlined, so that the TRACE stack skips the same two frames
// (FormatAndWrite and the Log form that called it) as it does from LogMsg
// (LogMsg and its caller).
void Logger::Log(bool once, LogLevel level, const char* file, int line, const char* format, ...) {
    level = Effective(level);
    if (level > m_threshold) return;
    const LogLevel* threshold = m_uncategorisedLevel.load(std::memory_order_relaxed);
    if (threshold == nullptr) [[unlikely]] {
        threshold = FindUncategorisedLevel();
        if (threshold == nullptr) return;
    }
    if (level > *threshold) return;
    va_list args;
    va_start(args, format);
    FormatAndWrite(once, level, file, line, format, args);
    va_end(args);
}

void Logger::Log(bool once, const LogStream& stream, LogLevel level, const char* file, int line, const char* format,
                 ...) {
    level = Effective(level);
    const uint32_t number = stream.GetNumber();
    const LogLevel* threshold =
        number < kRememberedStreams ? m_streamLevels[number].load(std::memory_order_relaxed) : nullptr;
    if (threshold == nullptr) [[unlikely]] {
        threshold = FindStreamLevel(stream);
        if (threshold == nullptr) {
            ReportUnregistered(stream);
            return;
        }
    }
    if (level > m_threshold || level > *threshold) return;
    va_list args;
    va_start(args, format);
    FormatAndWrite(once, stream, level, file, line, format, args);
    va_end(args);
}

// An unregistered stream is a programming error, reported before filtering.
void Logger::ReportUnregistered(const LogStream& stream) {
    if (m_streams.find(stream.GetGroup()) == m_streams.end()) {
        LogAssert("m_streams.find(stream.GetGroup()) != m_streams.end()", __FILE__, __LINE__, nullptr);
    } else {
        LogAssert("m_streams[stream.GetGroup()].find(stream.GetName()) != m_streams[stream.GetGroup()].end()",
                  __FILE__, __LINE__, nullptr);
    }
    TVK_DEBUG_TRAP();
}

void Logger::LogVA(bool once, LogLevel level, const char* file, int line, const char* format, va_list args) {
    level = Effective(level);
    if (level > m_threshold) return;
    FormatAndWrite(once, level, file, line, format, args);
}

// "%-37s %s [%s]%s " of the source tag "%s(%d):", the time stamp
// "<date and time>.%03lld", the level name and the thread tag, written piece by
// piece in one pass.
void Logger::AppendLinePrefix(LogString& text, LogLevel level, const char* file, int line) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;

    // The tag is never cut: a base name of any length is written whole.
    const char* base = BaseName(file);
    text.append(base, std::strlen(base));
    text.append("(", 1);
    AppendNumber(text, line);
    text.append("):", 2);
    if (text.size() < 37) text.append(37 - text.size(), ' ');
    text.append(" ", 1);

    const SecondStamp& stamp = StampOf(secs);
    text.append(stamp.text, stamp.size);
    // "%03lld" of the milliseconds (negative before 1970, as printf writes them).
    if (ms >= 0) {
        const char digits[4] = {'.', char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10)};
        text.append(digits, 4);
    } else {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, ".%03lld", ms);
        text.append(digits, static_cast<size_t>(n));
    }

    text.append(" [", 2);
    const char* levelName = LogLevel2String(level);
    text.append(levelName, std::strlen(levelName));
    text.append("]", 1);
    ThreadTagString tag;
    if (m_loggingIdentifier) m_loggingIdentifier(tag);
    text.append(tag.data(), tag.size());
    text.append(" ", 1);
}

// Inlined into each function that writes a line (LogMsg and FormatAndWrite),
// which is the frame the TRACE stack starts above, with its caller.
__attribute__((always_inline)) inline void Logger::WriteLine(bool once, LogLevel level, const char* file, int line,
                                                             const LogString& message) {
    if (once && !TryLogOnce(file, line, message)) return;

    LogString text;
    if (level == LOGLEVEL_PRINTF) {
        text = message;
    } else {
        AppendLinePrefix(text, level, file, line);
        text.append(message.data(), message.size());

        if (level == LOGLEVEL_TRACE) {
            callstack::Callstack stack;
            stack.Capture(2);
            const callstack::CallstackResolved resolved(stack);
            text.append("\n");
            text.append(resolved.Get(LogLevel2String(level)));
        }
    }
    const std::shared_ptr<const SinkList> sinks = LoadSinks(m_sinks);
    for (const SinkPtr& sink : *sinks) sink->Write(text, level);
}

// Each takes its parameters in the registers of the Log form that calls it,
// so that a filtered call needs none saved.
__attribute__((noinline)) void Logger::FormatAndWrite(bool once, LogLevel level, const char* file, int line,
                                                      const char* format, va_list args) {
    LogString message;
    message.append_sprintf_va_list(format, args);
    WriteLine(once, level, file, line, message);
}

__attribute__((noinline)) void Logger::FormatAndWrite(bool once, const LogStream& stream, LogLevel level,
                                                      const char* file, int line, const char* format, va_list args) {
    LogString message(stream.GetName());
    message.append(": ");
    message.append_sprintf_va_list(format, args);
    WriteLine(once, level, file, line, message);
}

// Not inlined into its callers: the TRACE stack leaves out exactly this
// function and its caller.
__attribute__((noinline)) void Logger::LogMsg(bool once, LogLevel level, const char* file, int line,
                                              const LogString& message) {
    WriteLine(once, Effective(level), file, line, message);
}

bool Logger::TryLogOnce(const char* file, int line, const LogString& message) {
    const uint64_t key = (static_cast<uint64_t>(HashCString(file)) * 2) ^
                         (static_cast<uint64_t>(static_cast<int64_t>(line)) << 2) ^
                         static_cast<uint64_t>(HashCString(message.c_str()));
    thread_local std::set<uint64_t> keys;
    if (keys.count(key) != 0) return false;
    if (keys.size() >= kOnceKeyCapacity) keys.clear();
    keys.insert(key);
    return true;
}

void Logger::ThreadNameLoggingID(ThreadTagString& out) {
    if (this_thread::IsMainThread()) {
        out = "[MAIN]";
        return;
    }
    const char* name = this_thread::GetThreadName();
    if (name != nullptr && name[0] != '\0') {
        out.sprintf("[%s]", name);
    } else {
        out.sprintf("[%04X]", static_cast<unsigned>(this_thread::GetThreadID() & 0xFFFFFFFFu));
    }
}

Logger& default_logger() {
    // Never destroyed: threads nobody joins (pings, host resolution) may still
    // log while the process runs its exit handlers.
    static Logger* const logger = new Logger(tvk::make_shared<DebugOutputSink>());
    return *logger;
}

}  // namespace tvk::logger
