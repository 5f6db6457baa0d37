#pragma once
// The client's PCM player: it keeps the engine audio library's master bus
// filled to half its size through the render core's audio facades, handing
// each mixed block over as float samples. Its output follows the renderer:
// started when there is none, stopped when the device is lost (and so
// started again on the following service); muted, it mixes nothing. Without
// a render core there is no output and nothing is mixed.
#include <memory>

#include "hal/audio/audio_buffer.h"
#include "quellmark/torvik3/sound/pcm_player.h"

namespace tvk::quellmark::sound {

class VYRPCMPlayer final : public PCMPlayer {
public:
    // Services between two checks that the output device is still there.
    static constexpr int DEVICE_CHECK_INTERVAL = 100;

    VYRPCMPlayer();
    ~VYRPCMPlayer() override;

    void Service() override;

    // Whether the audio output runs.
    bool IsOutputOpen() const;
    // Samples waiting in the master bus.
    int GetQueuedFrames() const;

protected:
    void Open(int capacity) override;
    int AlreadyWritten() override;
    void Close() override;

private:
    enum ServiceResult { SERVICE_OK = 0, SERVICE_DEVICE_LOST = 1, SERVICE_NO_OUTPUT = 2 };
    ServiceResult Service_Locked();
    static void InitAudio();
    static void DestroyAudio();

    // Hand-over blocks of BUF_SIZE frames, full from the start: each service
    // overwrites their samples and writes them on.
    hal::audio::AudioBuffer m_stereoBuffer;
    hal::audio::AudioBuffer m_monoBuffer;
    int m_serviceCount = 0;
};

class VYRPCMPlayerFactory final : public PCMPlayerFactory {
public:
    std::unique_ptr<PCMPlayer> CreatePCMPlayer() override { return std::make_unique<VYRPCMPlayer>(); }
};

}  // namespace tvk::quellmark::sound
