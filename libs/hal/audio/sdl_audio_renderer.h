#pragma once
// The audio renderer of this platform: the default output device, opened
// for 16-bit stereo at the start parameters' rate, pulls one period at a
// time out of the three output buffers on the system's audio thread; a
// drained buffer plays silence. A device the system has stopped, or whose
// removal event has been pushed, is reported as lost (state 2) when the
// device is verified.
#include "hal/audio/audio_output.h"
#include "hal/audio/audio_renderer.h"

namespace tvk::hal::audio {

class SDLAudioRenderer final : public AudioRenderer {
public:
    static constexpr const char* NAME = "SDL";

    SDLAudioRenderer();
    ~SDLAudioRenderer() override;

    bool Init(AudioAPI& api, const AudioSystemStartParams& params) override;
    void Shutdown() override;
    void Resume() override;
    void VerifyDefaultAudioDevice() override;

    bool IsOutputOpen() const { return m_output.IsOpen(); }
    uint32_t GetOutputDevice() const { return m_output.GetDevice(); }
    // Why the output did not open at the last Init; empty after a success.
    const std::string& GetOutputFailure() const { return m_output.GetFailure(); }
    // The next Init retries an output that failed: see AudioOutput::SetQuiet.
    void SetQuietOutput(bool quiet) { m_output.SetQuiet(quiet); }

private:
    // The device's pull, on the system's audio thread.
    void Pull(uint8_t* stream, int bytes);

    AudioOutput m_output;
};

}  // namespace tvk::hal::audio
