#include "quellclient/debug/performance_capture.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/assert.h"
#include "hal/paths/system_paths.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"

namespace tvk::quellmark::debug {

namespace {

// A whole decimal number with an optional sign; anything else leaves value.
void ParseDecimal(StringView text, int64_t& value) {
    const std::string digits(text.data(), text.size());
    if (digits.empty()) return;
    char* end = nullptr;
    const long long parsed = std::strtoll(digits.c_str(), &end, 10);
    if (end == digits.c_str() || *end != '\0') return;
    value = parsed;
}

}  // namespace

PerformanceCapture& PerformanceCapture::Instance() {
    // One capture for the life of the client; a process that makes a new
    // client (the tests do) gets a new capture rather than one bound to the
    // old client.
    static std::unique_ptr<PerformanceCapture> s_instance;
    Client* client = Client::Instance();
    TVK_ASSERT_MSG(client != nullptr, "perfcapture without a client");
    if (!s_instance || &s_instance->m_client != client) {
        s_instance.reset();
        s_instance = std::make_unique<PerformanceCapture>(
            *client, SystemPaths::GetDefaultUserFolder() / "PerformanceData", 0, DEFAULT_INTERVAL_MS);
    }
    return *s_instance;
}

PerformanceCapture::PerformanceCapture(Client& client, const Filename& dataFolder, uint64_t durationMs,
                                       uint64_t intervalMs)
    : m_client(client),
      m_remainingMs(durationMs),
      m_intervalMs(intervalMs),
      m_dataFolder(dataFolder),
      m_dataFile(dataFolder / "PerformanceData.txt"),
      m_file(m_dataFile, File::DEFAULT_CREATE_MODE) {}

void PerformanceCapture::Print(const char* line) {
    m_client.GetOwnConsole().AddMessage(console::LINETYPE_TAGGED, "%s", line);
}

void PerformanceCapture::DoCommand(const console::CommandArgs& args, std::string& output) {
    const std::string command = args.empty() ? std::string() : std::string(args[0].data(), args[0].size());
    if (command.empty() || command == "help") {
        PerfCaptureHelp();
        output += "Successful perfcapture help command!";
    } else if (command == "start") {
        int64_t duration = 0;
        int64_t interval = static_cast<int64_t>(DEFAULT_INTERVAL_MS);
        if (args.size() > 1) ParseDecimal(args[1], duration);
        if (args.size() > 2) ParseDecimal(args[2], interval);
        if (duration < 0 || interval <= 0) return;
        char text[160];
        if (duration == 0) {
            snprintf(text, sizeof(text),
                     "Successful perfcapture start command, duration will be forever and interval will be %" PRId64
                     "ms!",
                     interval);
        } else {
            snprintf(text, sizeof(text),
                     "Successful perfcapture start command, duration will be %" PRId64
                     "ms and interval will be %" PRId64 "ms!",
                     duration, interval);
        }
        output += text;
        PerfCaptureSetup(duration, interval);
    } else if (command == "stop") {
        PerfCaptureStop();
        output += "Successful perfcapture stop command!";
    } else if (command == "clear") {
        PerfCaptureClear();
        output += "Successful perfcapture clear command!";
    } else {
        output += "Don't recognize command " + command;
        PerfCaptureHelp();
    }
}

void PerformanceCapture::PerfCaptureHelp() {
    Print("perfcapture start [duration] [interval] : Start capturing performance data. If a duration is passed, will "
          "log for that many milliseconds and then stop. If an interval is passed, will use that value as the log "
          "interval, otherwise, use a default (500ms).");
    Print("perfcapture stop : Stop logging and flushes data to disk.");
    Print("perfcapture clear : Delete the logfile and its folder");
    Print("perfcapture help : Print a message to the console explaining the usage of the command.");
}

void PerformanceCapture::PerfCaptureSetup(int64_t durationMs, int64_t intervalMs) {
    m_remainingMs = static_cast<uint64_t>(durationMs);
    m_intervalMs = static_cast<uint64_t>(intervalMs);
    m_firstTick = true;
    if (m_hasCaptured) {
        if (!m_dataFolder.IsDirectory()) {
            LOG_ERROR("perfDataDir not exist!");
            return;
        }
        StorePerformanceData(m_file);
        ResetAllPerformanceData();
    } else {
        m_hasCaptured = true;
    }
    if (!m_dataFolder.IsDirectory()) {
        Error error;
        if (!m_dataFolder.CreateDirectories(&error)) {
            LOG_ERROR("Error creating performance data directory at %s", m_dataFolder.c_str());
            return;
        }
    }
    if (!m_dataFile.IsFile()) {
        m_file.close();
        m_file = File(m_dataFile, File::DEFAULT_CREATE_MODE);
    }
    if (!m_file.isopen()) m_file.open(File::DEFAULT_OPEN_MODE);
    // Appended: the captures of one run follow each other in the file.
    m_file.seek(0, SEEK_END);
    m_file.write("\nQuellClient Perf Log Starting at " + GenerateLocalTime() +
                 "\nElapsed time, FPS, frametime(ms), triangle count,NPC number\n");
    m_capturing = true;
    m_captureStartTime = SystemTimer::GetTimeMS();
    const uint64_t duration = static_cast<uint64_t>(durationMs);
    m_client.GetMainStates().GetScheduledFunctions().Add([this, duration]() { return Tick(duration); }, 0, SCHEDULED_FUNCTION_ID);
}

bool PerformanceCapture::Tick(uint64_t durationMs) {
    const uint64_t now = SystemTimer::GetTimeMS();
    if (m_firstTick) {
        m_lastSampleTime = now;
        m_firstTick = false;
        return true;
    }
    if (now - m_lastSampleTime > m_intervalMs && m_capturing) {
        m_lastSampleTime = now;
        if (m_remainingMs != 0) m_remainingMs = m_remainingMs > m_intervalMs ? m_remainingMs - m_intervalMs : 0;
        PerfCaptureStart();
    }
    // A timed capture ends itself once its span is used up; the client then
    // drops the function.
    if (m_remainingMs == 0 && durationMs != 0) {
        PerfCaptureStop();
        return false;
    }
    return true;
}

void PerformanceCapture::PerfCaptureStart() {
    const float fps = m_client.GetFPS();
    m_data.m_elapsed.push_back(GetElapsedTimeSinceCaptureStart());
    m_data.m_fps.push_back(fps);
    m_data.m_frameTimeMs.push_back(FrameTimeOf(fps));
    m_data.m_triangleCount.push_back(m_client.GetTriangleCount());
    m_data.m_npcCount.push_back(m_client.GetNPCCount());
}

uint64_t PerformanceCapture::FrameTimeOf(float fps) {
    // Before the first frames are counted the rate is 0 (or a broken counter
    // gives a non-finite one): there is no frame time to store, and turning
    // the infinite quotient into an integer would be undefined.
    if (!(fps > 0.0f) || !(fps < 1e30f)) return 0;
    const double ms = 1000.0 / static_cast<double>(fps);
    return ms >= 18446744073709551615.0 ? 0 : static_cast<uint64_t>(ms);
}

std::string PerformanceCapture::FormatElapsed(uint64_t t) {
    char text[96];
    snprintf(text, sizeof(text), "[%ih:%im:%is:%ims]", static_cast<int>(t / 3600000), static_cast<int>((t % 3600000) / 60000),
             static_cast<int>((t % 60000) / 1000), static_cast<int>(t % 1000));
    return text;
}

std::string PerformanceCapture::GetElapsedTimeSinceCaptureStart() const {
    return FormatElapsed(SystemTimer::GetTimeMS() - m_captureStartTime);
}

std::string PerformanceCapture::GenerateLocalTime() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof(text), "[%R]", &local);
    return text;
}

void PerformanceCapture::StorePerformanceData(File& file) {
    for (size_t i = 0; i < m_data.m_elapsed.size(); ++i) {
        char line[192];
        snprintf(line, sizeof(line), "%s, %f, %llu, %lu, %d\n", m_data.m_elapsed[i].c_str(),
                 static_cast<double>(m_data.m_fps[i]), static_cast<unsigned long long>(m_data.m_frameTimeMs[i]),
                 static_cast<unsigned long>(m_data.m_triangleCount[i]), m_data.m_npcCount[i]);
        file.write(line);
    }
}

void PerformanceCapture::ResetAllPerformanceData() { m_data = PerformanceData(); }

void PerformanceCapture::PerfCaptureStop() {
    if (!m_dataFolder.IsDirectory()) {
        LOG_ERROR("perfDataDir not exist!");
    } else {
        StorePerformanceData(m_file);
        Print("PerformanceData Capture now stopped!");
        ResetAllPerformanceData();
        m_firstTick = true;
    }
    m_capturing = false;
}

void PerformanceCapture::PerfCaptureClear() {
    if (!m_dataFolder.IsDirectory()) {
        LOG_ERROR("perfDataDir not exist!");
        return;
    }
    ResetAllPerformanceData();
    m_hasCaptured = false;
    if (m_file.isopen()) m_file.close();
    Error error;
    if (!m_dataFile.RemoveFile(&error)) {
        LOG_ERROR("Error deleting performance data file %s: %s", m_dataFile.c_str(), error.GetErrorString().c_str());
        return;
    }
    Print("Delete the performance data file successfully!");
    m_dataFolder.Remove();
}

}  // namespace tvk::quellmark::debug

namespace tvk::quellmark {

void PerfCaptureInputArgumentHandler(QuellClientConsole& console, const console::CommandArgs& args) {
    std::string output;
    debug::PerformanceCapture::Instance().DoCommand(args, output);
    console.AddMessage(console::LINETYPE_RESULT, "%s", output.c_str());
}

}  // namespace tvk::quellmark
