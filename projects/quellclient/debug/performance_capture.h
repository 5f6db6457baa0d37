#pragma once
// "perfcapture": samples the frame rate, frame time, triangle count and NPC
// count at a fixed interval while a capture runs, and appends them as
// comma-separated lines to "PerformanceData/PerformanceData.txt" in the
// user's folder. The sampling is one of the client's scheduled functions, so
// commands and samples all run on the logic thread and nothing is locked.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"

namespace tvk::quellmark {
class Client;
class QuellClientConsole;
}  // namespace tvk::quellmark

namespace tvk::quellmark::debug {

class PerformanceCapture {
public:
    // The client's scheduled-function slot the tick runs in.
    static constexpr int64_t SCHEDULED_FUNCTION_ID = 6;
    static constexpr uint64_t DEFAULT_INTERVAL_MS = 500;

    struct PerformanceData {
        std::vector<std::string> m_elapsed;
        std::vector<float> m_fps;
        std::vector<uint64_t> m_frameTimeMs;
        std::vector<uint32_t> m_triangleCount;
        std::vector<int32_t> m_npcCount;
    };

    // The client's capture, writing under the default user folder; made on
    // first use.
    static PerformanceCapture& Instance();

    // A capture of client's readings into dataFolder.
    PerformanceCapture(Client& client, const Filename& dataFolder, uint64_t durationMs, uint64_t intervalMs);
    PerformanceCapture(const PerformanceCapture&) = delete;
    PerformanceCapture& operator=(const PerformanceCapture&) = delete;

    void DoCommand(const console::CommandArgs& args, std::string& output);
    void PerfCaptureSetup(int64_t durationMs, int64_t intervalMs);
    void PerfCaptureStop();
    void PerfCaptureClear();
    void PerfCaptureHelp();
    void PerfCaptureStart();

    bool IsCapturing() const { return m_capturing; }
    const PerformanceData& GetPendingData() const { return m_data; }
    const Filename& GetDataFile() const { return m_dataFile; }

    // "[%ih:%im:%is:%ims]" of a span in milliseconds.
    static std::string FormatElapsed(uint64_t ms);
    // 1000 / fps truncated; 0 when there is no rate to divide by.
    static uint64_t FrameTimeOf(float fps);

private:
    // One client tick of the capture that was started for durationMs; false
    // when it has ended.
    bool Tick(uint64_t durationMs);
    void StorePerformanceData(File& file);
    void ResetAllPerformanceData();
    static std::string GenerateLocalTime();
    std::string GetElapsedTimeSinceCaptureStart() const;
    void Print(const char* line);

    Client& m_client;
    PerformanceData m_data;
    uint64_t m_remainingMs = 0;
    uint64_t m_lastSampleTime = 0;
    uint64_t m_intervalMs = 0;
    uint64_t m_captureStartTime = 0;
    bool m_firstTick = true;
    bool m_hasCaptured = false;
    bool m_capturing = false;
    Filename m_dataFolder;
    Filename m_dataFile;
    File m_file;
};

}  // namespace tvk::quellmark::debug

namespace tvk::quellmark {

// The console handler: the sub-command's output text as one ordinary line.
void PerfCaptureInputArgumentHandler(QuellClientConsole& console, const console::CommandArgs& args);

}  // namespace tvk::quellmark
