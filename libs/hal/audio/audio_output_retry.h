#pragma once
// When to try again for an audio output that could not be opened: one
// second after the first failure, then twice as long after each further one,
// up to a minute, or at once when the system reports a new output device.
// The first failure of a run of failures is said once, at INFO ("No audio
// output: <reason>; running without sound"); each later one in one line at
// DEBUG ("Still no audio output: <reason>", naming a new device when one
// brought the try), and a success after failures is said again. Thread-safe.
//
// While it waits it keeps the audio system started, so that the system's
// device watch runs and reports a device that appears; it lets go before
// each new try, so that the try picks its driver afresh.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

union SDL_Event;

namespace tvk::hal::audio {

class AudioOutputRetry {
public:
    static constexpr int64_t FIRST_DELAY_MS = 1000;
    static constexpr int64_t MAX_DELAY_MS = 60000;
    // Milliseconds of a steady clock.
    using Clock = std::function<int64_t()>;

    AudioOutputRetry();
    explicit AudioOutputRetry(Clock clock);
    ~AudioOutputRetry();
    AudioOutputRetry(const AudioOutputRetry&) = delete;
    AudioOutputRetry& operator=(const AudioOutputRetry&) = delete;

    // Whether a try may be made now: before any failure, once the delay has
    // passed, or after a new device.
    bool ShouldTry();
    void Failed(const char* reason);
    void Succeeded();
    // What the system's device watch calls for a new output device.
    void NoteDeviceAdded() { m_deviceAdded.store(true); }

    bool IsWaiting() const;
    // The wait after the last failure; 0 before any.
    int64_t GetDelayMs() const;

private:
    static int WatchDevices(void* user, SDL_Event* event);
    void HoldAudioSystem();
    void ReleaseAudioSystem();

    Clock m_clock;
    mutable std::mutex m_mutex;  // guards everything below but the flag
    int32_t m_failures = 0;
    int64_t m_delayMs = 0;
    int64_t m_nextTryMs = 0;
    bool m_holding = false;
    // The try under way was brought by a new device.
    bool m_triedForNewDevice = false;
    std::atomic<bool> m_deviceAdded{false};
};

}  // namespace tvk::hal::audio
