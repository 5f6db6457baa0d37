/*
 * Owns the audio renderer and passes decoder, update and mix buss requests on to it. Starting
 * makes a new renderer, while restarting reuses the present one with its old parameters; both
 * finish in InitRenderer, which also routes the busses and tracks failures. The renderer pointer
 * is replaced under the audio mutex, and calls made without a renderer do nothing or return a
 * neutral value.
 */
#include "hal/audio/audio_api.h"

#include <mutex>

#include "hal/audio/audio_mixer.h"
#include "hal/audio/sdl_audio_renderer.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

AudioAPI::AudioAPI() = default;

// m_reserved is let go while the renderer is still running.
AudioAPI::~AudioAPI() {
    m_reserved.reset();
    StopAudioSystem();
}

void AudioAPI::SetRenderer(std::shared_ptr<AudioRenderer> renderer) {
    // Declared outside the locked block so that a last reference is dropped, and the renderer
    // destroyed, after the mutex is released.
    std::shared_ptr<AudioRenderer> old;
    {
        // Other threads read the pointer under the audio lock.
        std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
        old = std::move(m_renderer);
        m_renderer = std::move(renderer);
    }
}

bool AudioAPI::StartAudioSystem(const AudioSystemStartParams& params, const AudioOptionsCallbacks* callbacks) {
    if (m_failedStarts == 0) LOG_INFO("Instantiating AudioRenderer: %s", SDLAudioRenderer::NAME);
    // The old renderer is shut down before the new one is made and initialised.
    if (m_renderer) m_renderer->Shutdown();
    // Worked on through its own pointer: nothing here depends on the member
    // staying as set.
    auto renderer = std::make_shared<SDLAudioRenderer>();
    // Must come before InitRenderer, whose routing step finds the mixer through the member. After
    // a failed start the renderer stays set, so RestartAudioSystem can try it again.
    SetRenderer(renderer);
    return InitRenderer(*renderer, params, callbacks, "AUDIO ENGINE FAILED TO INITIALISE");
}

bool AudioAPI::RestartAudioSystem(const AudioOptionsCallbacks* callbacks) {
    if (!m_renderer) return false;
    // The only renderer this API makes.
    std::shared_ptr<AudioRenderer> renderer = m_renderer;
    // Copied before the shutdown, since Init needs them afterwards.
    const AudioSystemStartParams params = renderer->GetStartParams();
    renderer->Shutdown();
    return InitRenderer(static_cast<SDLAudioRenderer&>(*renderer), params, callbacks, "AUDIO ENGINE FAILED TO RESTART");
}

bool AudioAPI::InitRenderer(SDLAudioRenderer& renderer, const AudioSystemStartParams& params,
                            const AudioOptionsCallbacks* callbacks, const char* failure) {
    // Read before the counter changes below: the first failure in a row is logged, later ones are
    // quiet, and a success resets the count so that the next failure is logged again.
    const bool retry = m_failedStarts != 0;
    renderer.SetQuietOutput(retry);
    bool ok = renderer.Init(*this, params);
    m_startFailure = ok ? std::string() : renderer.GetOutputFailure();
    // Without callbacks the routing is skipped and the start still counts as a success.
    if (ok && callbacks != nullptr) {
        ok = ConfigureRoutingArchitecture(*callbacks);
        // A routing failure fails the whole start, and the initialised renderer is shut down
        // below.
        if (!ok) m_startFailure = "the mix busses could not be routed";
    }
    if (!ok) {
        // A machine without a device fails every try: the first says so,
        // the others are the retrying caller's to report.
        if (!retry) LOG_WARN("%s", failure);
        ++m_failedStarts;
        renderer.Shutdown();
    } else {
        m_failedStarts = 0;
    }
    return ok;
}

// Does nothing when already stopped, so the destructor may follow an explicit stop.
void AudioAPI::StopAudioSystem() {
    if (!m_renderer) return;
    m_renderer->Shutdown();
    SetRenderer(nullptr);
}

// Returns null when there is no renderer. The lock keeps the renderer from being replaced during
// the call.
decoders::AudioDecoder* AudioAPI::GetDecoder(const AudioFormat& format) {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    return m_renderer ? m_renderer->GetDecoder(format) : nullptr;
}

void AudioAPI::FreeDecoder(decoders::AudioDecoder* decoder) {
    if (decoder == nullptr) return;
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    // Without a renderer the call has no effect.
    if (m_renderer) m_renderer->FreeDecoder(decoder);
}

// -1 means no renderer, as distinct from a renderer with 0 decoders in use.
int AudioAPI::ActiveDecoderCount() const { return m_renderer ? m_renderer->ActiveDecoderCount() : -1; }

void AudioAPI::ServiceAudio(float dt) {
    if (m_renderer) m_renderer->Update(dt);
}

void AudioAPI::VerifyDefaultAudioDevice() {
    if (m_renderer) m_renderer->VerifyDefaultAudioDevice();
}

// Adds the standard buss tree to the mixer, all at the renderer's own sample rate and with two
// channels.
bool AudioAPI::ConfigureRoutingArchitecture(const AudioOptionsCallbacks& callbacks) {
    AudioMixer* mixer = m_renderer ? m_renderer->GetMixer() : nullptr;
    if (mixer == nullptr) {
        LOG_ERROR("AUDIO: Was unable to configure routing architecture for audio mix busses.");
        return false;
    }
    const unsigned rate = m_renderer->GetStartParams().m_sampleRate;
    struct Route {
        BussType type;
        float priority;
        BussType parent;
        int callback;  // index into the callbacks, -1 for none
    };
    // Parents come before their children, for example BUSS_AMBIENT, then BUSS_LOCATIONS_SUB, then
    // BUSS_LOCATION_GENERIC_SUB; keep that order when adding rows. BUSS_MASTER is not added here.
    // The callback numbers 0 to 4 must match the order of m_callbacks.
    static const Route ROUTES[] = {
        {BUSS_SFX, 0.2f, BUSS_MASTER, 0},
        {BUSS_MUSIC, 1.0f, BUSS_MASTER, 1},
        {BUSS_MUSIC_LOGIN, 1.0f, BUSS_MASTER, 2},
        {BUSS_AMBIENT, 0.8f, BUSS_MASTER, 3},
        {BUSS_VOICEOVER, 1.0f, BUSS_MASTER, 4},
        {BUSS_SFX_SUB, 1.0f, BUSS_SFX, -1},
        {BUSS_NPC_ANIMATION_SUB, 1.0f, BUSS_SFX, -1},
        {BUSS_PLAYER_ANIMATION_SUB, 1.0f, BUSS_SFX, -1},
        {BUSS_LOCATION_ANIMATION_SUB, 1.0f, BUSS_SFX, -1},
        {BUSS_GENERAL_ANIMATION_SUB, 1.0f, BUSS_SFX, -1},
        {BUSS_MUSIC_SUB, 1.0f, BUSS_MUSIC, -1},
        {BUSS_LOCATIONS_SUB, 1.0f, BUSS_AMBIENT, -1},
        {BUSS_LOCATION_GENERIC_SUB, 1.0f, BUSS_LOCATIONS_SUB, -1},
        {BUSS_LOCATION_RANDOM_SUB, 1.0f, BUSS_LOCATIONS_SUB, -1},
        {BUSS_DIALOG_SUB, 1.0f, BUSS_VOICEOVER, -1},
    };
    for (const Route& route : ROUTES) {
        // Sub-busses have no callback of their own and get an empty gain function.
        mixer->AddBuss(route.type, rate, 2, route.priority, route.parent,
                       route.callback >= 0 ? callbacks.m_callbacks[route.callback] : AudioBuss::GainFunction());
    }
    return true;
}

void AudioAPI::AddMixBuss(BussType type, unsigned rate, int channels, float priority, BussType parentType,
                          const AudioBuss::GainFunction& gainFn) {
    // Without a mixer the request is dropped silently.
    if (AudioMixer* mixer = m_renderer ? m_renderer->GetMixer() : nullptr) {
        mixer->AddBuss(type, rate, channels, priority, parentType, gainFn);
    }
}

// Returns a reference, so the fallback is the shared NullAudioBuss rather than a local pointer
// that would be gone on return.
const std::shared_ptr<AudioBuss>& AudioAPI::GetMixBuss(BussType type) const {
    AudioMixer* mixer = m_renderer ? m_renderer->GetMixer() : nullptr;
    return mixer != nullptr ? mixer->GetBuss(type) : AudioBuss::NullAudioBuss;
}

float AudioAPI::GetMixBussTotalGain(BussType type) const {
    const std::shared_ptr<AudioBuss>& buss = GetMixBuss(type);
    // A missing buss counts as silent.
    return buss ? buss->GetTotalGainOfChain() : 0.0f;
}

bool AudioAPI::IsMixBussInChain(BussType type, BussType ancestorType) const {
    const std::shared_ptr<AudioBuss>& buss = GetMixBuss(type);
    // A missing buss is in no chain.
    return buss && buss->IsMixBussInChain(ancestorType);
}

}  // namespace tvk::hal::audio
