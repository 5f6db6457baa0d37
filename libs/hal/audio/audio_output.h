#pragma once
// The platform's audio output: one device playing interleaved float frames
// that the caller queues ahead of the device; the device drains the queue at
// its own pace and plays silence when it runs dry. One thread at a time may
// use an output (the classic audio worker, after the logic thread opened it).
#include <cstdint>

namespace tvk::hal::audio {

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output device for `channels` (1 or 2) at `frequency`;
    // the system converts to what the device plays. False (logged once per
    // failure) when there is no audio device.
    bool Open(int frequency, int channels);
    void Close();
    bool IsOpen() const { return m_device != 0; }
    // An opened device that the system has since stopped (unplugged, lost).
    bool IsDeviceLost() const;

    // Appends `frames` frames of `channels` floats each; false when closed or
    // refused.
    bool QueueFrames(const float* samples, int frames);
    // Frames queued and not played yet; 0 when closed.
    int GetQueuedFrames() const;
    void ClearQueue();

    int GetFrequency() const { return m_frequency; }
    int GetChannels() const { return m_channels; }

private:
    uint32_t m_device = 0;
    int m_frequency = 0;
    int m_channels = 0;
};

}  // namespace tvk::hal::audio
