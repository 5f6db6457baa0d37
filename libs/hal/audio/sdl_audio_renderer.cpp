/*
 * Connects the output buffers to a device that pulls from them on its own thread. The device is
 * closed before the base class resets or shuts down and opened only after the base is ready, and
 * the state tells Pull and the mixer worker whether to take part.
 */
#include "hal/audio/sdl_audio_renderer.h"

#include <cstring>

#include "logger/logger.h"

namespace tvk::hal::audio {

SDLAudioRenderer::SDLAudioRenderer() {
    const AudioSystemStartParams defaults;
    MakeOutputBuffers(int(defaults.m_outputPeriod), defaults.m_sampleRate);
}

SDLAudioRenderer::~SDLAudioRenderer() {
    // The device's thread stops before anything it reads goes.
    m_output.Close();
}

bool SDLAudioRenderer::Init(AudioAPI& api, const AudioSystemStartParams& params) {
    m_output.Close();
    if (!AudioRenderer::Init(api, params)) return false;
    if (!m_output.OpenPull(int(params.m_sampleRate), 2, int(params.m_outputPeriod),
                           [this](uint8_t* stream, int bytes) { Pull(stream, bytes); })) {
        return false;
    }
    m_initialised = 1;
    // Set last: the mixer worker leaves the renderer alone until it reads this state.
    SetState(STATE_RUNNING);
    return true;
}

void SDLAudioRenderer::Shutdown() {
    // Set before closing, so a pull that starts meanwhile writes silence without waiting for the
    // lock.
    SetState(STATE_SHUT_DOWN);
    // Waits for a pull in progress, which takes the audio lock.
    m_output.Close();
    m_initialised = 0;
    AudioRenderer::Shutdown();
}

void SDLAudioRenderer::Resume() { m_output.Resume(); }

void SDLAudioRenderer::VerifyDefaultAudioDevice() {
    // Only a running renderer can become lost, so one already shut down keeps its state.
    if (GetState() == STATE_RUNNING && m_output.IsDeviceLost()) {
        LOG_WARN("The audio output device has gone");
        SetState(STATE_DEVICE_LOST);
    }
}

void SDLAudioRenderer::Pull(uint8_t* stream, int bytes) {
    if (GetState() == STATE_SHUT_DOWN) {
        std::memset(stream, 0, size_t(bytes));
        return;
    }
    std::lock_guard<std::mutex> lock(m_audioMutex);
    BufferMasterOutput(stream, bytes);
}

}  // namespace tvk::hal::audio
