#pragma once
// The entry point of the engine audio library: starts, restarts and stops
// the audio system and owns the platform renderer while it runs. Started
// without option callbacks only the master bus exists; with them the full
// bus routing is made.
#include <cstdint>
#include <memory>
#include <string>

#include "hal/audio/audio_buss.h"
#include "hal/audio/audio_system_params.h"
#include "hal/audio/decoders/audio_decoder.h"

namespace tvk::hal::audio {

class AudioRenderer;
class SDLAudioRenderer;

class AudioAPI {
public:
    AudioAPI();
    ~AudioAPI();
    AudioAPI(const AudioAPI&) = delete;
    AudioAPI& operator=(const AudioAPI&) = delete;

    // Logs "Instantiating AudioRenderer: %s", makes a new renderer (a running
    // one is stopped first) and starts it; false, with "AUDIO ENGINE FAILED
    // TO INITIALISE" (a warning) and the renderer shut down (but kept), when
    // that fails. A start after failed ones is a retry and says nothing of
    // its own, nor lets the system's audio library speak: the caller that
    // retries has the reason (GetStartFailure) and says one line for it.
    // Not under the audio lock; one thread at a time starts, restarts and
    // stops the system.
    bool StartAudioSystem(const AudioSystemStartParams& params, const AudioOptionsCallbacks* callbacks);
    // Starts the current renderer again with its start parameters.
    bool RestartAudioSystem(const AudioOptionsCallbacks* callbacks);
    // Shuts the renderer down and lets it go. Not under the audio lock.
    void StopAudioSystem();
    // Why the last start or restart failed (the system's reason); empty
    // after one that succeeded.
    const std::string& GetStartFailure() const { return m_startFailure; }

    bool IsRendererValid() const { return m_renderer != nullptr; }
    // Read under the audio lock on threads other than the one that starts
    // and stops the system.
    AudioRenderer* GetRenderer() const { return m_renderer.get(); }
    // The renderer's Update (mixer worker, under the audio lock).
    void ServiceAudio(float dt);
    void VerifyDefaultAudioDevice();

    // Under the audio lock, forwarded to the renderer: null, or nothing for
    // a null decoder, without one.
    decoders::AudioDecoder* GetDecoder(const AudioFormat& format);
    void FreeDecoder(decoders::AudioDecoder* decoder);
    // -1 without a renderer.
    int ActiveDecoderCount() const;

    bool ConfigureRoutingArchitecture(const AudioOptionsCallbacks& callbacks);
    void AddMixBuss(BussType type, unsigned rate, int channels, float priority, BussType parentType,
                    const AudioBuss::GainFunction& gainFn);
    const std::shared_ptr<AudioBuss>& GetMixBuss(BussType type) const;
    // 0 for a bus that does not exist.
    float GetMixBussTotalGain(BussType type) const;
    bool IsMixBussInChain(BussType type, BussType ancestorType) const;

private:
    bool InitRenderer(SDLAudioRenderer& renderer, const AudioSystemStartParams& params,
                      const AudioOptionsCallbacks* callbacks, const char* failure);
    void SetRenderer(std::shared_ptr<AudioRenderer> renderer);

    std::shared_ptr<AudioRenderer> m_renderer;
    // Kept empty: no second renderer-side object is made on this platform.
    std::shared_ptr<void> m_reserved;
    std::string m_startFailure;
    int32_t m_failedStarts = 0;
};

}  // namespace tvk::hal::audio
