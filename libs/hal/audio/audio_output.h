#pragma once
// The platform's audio output: one device playing interleaved frames, either
// float frames that the caller queues ahead of the device (the device drains
// the queue at its own pace and plays silence when it runs dry) or signed
// 16-bit frames that the device pulls through a function called on the
// system's audio thread. One thread at a time may open, close or feed an
// output.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

union SDL_Event;

namespace tvk::hal::audio {

// Starts (one more hold on) the video library's audio system, as every
// audio start here does: without it launching a session bus through the
// display (see sessionbus::KeepFromBeingLaunched). False with SDL's error set when no
// driver starts.
bool StartAudioSystem();

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output device for `channels` (1 or 2) at `frequency`;
    // the system converts to what the device plays. False when there is no
    // audio device, with the system's reason in GetFailure (logged at DEBUG:
    // what to say to the user is the caller's, which knows when it retries).
    bool Open(int frequency, int channels);
    // Fills `bytes` bytes of signed 16-bit interleaved frames; runs on the
    // system's audio thread, which Close() waits for.
    using PullFunction = std::function<void(uint8_t* stream, int bytes)>;
    // Opens the default device pulling periods of `periodFrames` frames.
    bool OpenPull(int frequency, int channels, int periodFrames, PullFunction pull);
    // Starts a paused device again; not while the pull function may be
    // waiting for a lock the caller holds.
    void Resume();
    void Close();
    bool IsOpen() const { return m_device != 0; }
    // The system's id of the open device, 0 when closed.
    uint32_t GetDevice() const { return m_device; }
    // An opened device that the system has since stopped (unplugged, lost),
    // or for which a removal event has been pushed.
    bool IsDeviceLost() const;

    // Appends `frames` frames of `channels` floats each; false when closed or
    // refused.
    bool QueueFrames(const float* samples, int frames);
    // Frames queued and not played yet; 0 when closed.
    int GetQueuedFrames() const;
    void ClearQueue();

    // Why the last open failed; empty after a success.
    const std::string& GetFailure() const { return m_failure; }
    // A quiet open is a retry of one known to fail: it logs nothing and the
    // system's own lines (ALSA's) are dropped; the reason is still kept.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    // Whether the default device opens now: opened quietly and closed again,
    // with the system's reason in `failure` when it does not.
    static bool Probe(int frequency, int channels, std::string& failure);

    int GetFrequency() const { return m_frequency; }
    int GetChannels() const { return m_channels; }

private:
    bool OpenDevice(int frequency, int channels, bool pull, int periodFrames);
    static void PullCallback(void* user, uint8_t* stream, int bytes);
    // Sees every event as it is pushed, on the pushing thread: a removal of
    // this output's device marks it lost.
    static int WatchRemoval(void* user, SDL_Event* event);

    PullFunction m_pull;
    uint32_t m_device = 0;
    std::atomic<bool> m_removed{false};
    int m_frequency = 0;
    int m_channels = 0;
    std::string m_failure;
    bool m_quiet = false;
};

}  // namespace tvk::hal::audio
