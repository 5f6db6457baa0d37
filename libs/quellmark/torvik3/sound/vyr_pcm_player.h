#pragma once
// The client's PCM player: it keeps the platform audio output topped up to
// TARGET_BUFFERED_FRAMES, converting each mixed block to float. Its output
// follows the device: opened when missing, closed when the system has lost
// it (and so reopened on the following service); muted, it mixes nothing.
#include <memory>
#include <mutex>
#include <vector>

#include "hal/audio/audio_output.h"
#include "quellmark/torvik3/sound/pcm_player.h"

namespace tvk::quellmark::sound {

class VYRPCMPlayer final : public PCMPlayer {
public:
    // Frames kept queued ahead of the device.
    static constexpr int TARGET_BUFFERED_FRAMES = 2048;
    // Services between two checks that the device is still there.
    static constexpr int DEVICE_CHECK_INTERVAL = 100;

    VYRPCMPlayer();
    ~VYRPCMPlayer() override;

    void Service() override;

    bool IsOutputOpen() const;
    int GetQueuedFrames() const;

protected:
    void Open(int capacity) override;
    int AlreadyWritten() override;
    void Close() override;

private:
    enum ServiceResult { SERVICE_OK = 0, SERVICE_DEVICE_LOST = 1, SERVICE_NO_OUTPUT = 2 };
    ServiceResult Service_Locked();
    void InitAudio();
    void DestroyAudio();

    // Guards the output, which the main thread opens and closes and the
    // worker feeds.
    mutable std::mutex m_outputMutex;
    hal::audio::AudioOutput m_output;
    std::vector<float> m_floatBuffer;
    int m_serviceCount = 0;
};

class VYRPCMPlayerFactory final : public PCMPlayerFactory {
public:
    std::unique_ptr<PCMPlayer> CreatePCMPlayer() override { return std::make_unique<VYRPCMPlayer>(); }
};

}  // namespace tvk::quellmark::sound
