/*
 * Opens an SDL playback device in one of two modes: queued floats fed by QueueFrames, or 16-bit
 * frames pulled through a callback. Both go through OpenDevice, which takes a hold on SDL's audio
 * subsystem that Close gives back. An event watch and the device's status together tell when the
 * device is lost. A nonzero m_device marks the output as open, and the other methods test it
 * first.
 */
#include "hal/audio/audio_output.h"

#include <SDL.h>

#include "hal/audio/alsa_silence.h"
#include "hal/platform/no_session_bus_launched.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

bool StartAudioSystem() {
    // Must come before SDL starts its audio, as that start is what could launch the bus.
    sessionbus::KeepFromBeingLaunched();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(int frequency, int channels) {
    Close();
    return OpenDevice(frequency, channels, false, 1024);
}

bool AudioOutput::OpenPull(int frequency, int channels, int periodFrames, PullFunction pull) {
    Close();
    // Stored after Close, which clears it, and before the device opens, since the callback may run
    // as soon as OpenDevice unpauses it.
    m_pull = std::move(pull);
    if (OpenDevice(frequency, channels, true, periodFrames)) return true;
    m_pull = nullptr;
    return false;
}

bool AudioOutput::Probe(int frequency, int channels, std::string& failure) {
    // The local output's destructor closes the device again on return.
    AudioOutput output;
    output.SetQuiet(true);
    const bool opened = output.Open(frequency, channels);
    failure = output.GetFailure();
    return opened;
}

void AudioOutput::PullCallback(void* user, uint8_t* stream, int bytes) {
    AudioOutput& output = *static_cast<AudioOutput*>(user);
    if (output.m_pull) {
        output.m_pull(stream, bytes);
    } else {
        SDL_memset(stream, 0, size_t(bytes));
    }
}

void AudioOutput::Resume() {
    if (m_device != 0) SDL_PauseAudioDevice(m_device, 0);
}

bool AudioOutput::OpenDevice(int frequency, int channels, bool pull, int periodFrames) {
    m_failure.clear();
    // Both the driver's start and the device's open may have ALSA speak.
    const ScopedAlsaSilence alsaQuiet(m_quiet);
    if (!StartAudioSystem()) {
        m_failure = SDL_GetError();
        if (!m_quiet) LOG_DEBUG("No audio: %s", m_failure.c_str());
        return false;
    }
    SDL_AudioSpec want {};
    want.freq = frequency;
    want.format = pull ? AUDIO_S16SYS : AUDIO_F32SYS;
    want.channels = uint8_t(channels);
    // SDL takes 16 bits here, so periodFrames must not exceed 65535.
    want.samples = uint16_t(periodFrames);
    // Queued: the caller feeds the device; else the device pulls.
    want.callback = pull ? &AudioOutput::PullCallback : nullptr;
    want.userdata = pull ? this : nullptr;
    SDL_AudioSpec have {};
    // The null name picks the default device. The last 0 allows no changes to the format, so SDL
    // converts and the requested rate and channels hold.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Copied before the subsystem is let go, which could change SDL's error text.
        m_failure = SDL_GetError();
        if (!m_quiet) LOG_DEBUG("Failed to open the audio output: %s", m_failure.c_str());
        // Gives back the hold taken above; Close would not, since m_device is still 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_device = device;
    // Cleared before the watch is added, so an earlier loss is forgotten but a new removal is not
    // wiped.
    m_removed.store(false);
    SDL_AddEventWatch(&AudioOutput::WatchRemoval, this);
    m_frequency = frequency;
    m_channels = channels;
    // SDL opens devices paused, so playback starts only here, once the state is set.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioOutput::Close() {
    if (m_device == 0) return;
    SDL_DelEventWatch(&AudioOutput::WatchRemoval, this);
    // Waits for a pull in progress to finish.
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared only after the device is closed, because the callback uses it until then.
    m_pull = nullptr;
    m_device = 0;
    m_frequency = 0;
    m_channels = 0;
}

int AudioOutput::WatchRemoval(void* user, SDL_Event* event) {
    AudioOutput& output = *static_cast<AudioOutput*>(user);
    // For a removal event, which holds the device id, so it can be compared with m_device; capture
    // devices are ignored.
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 &&
        event->adevice.which == output.m_device) {
        output.m_removed.store(true);
    }
    return 0;
}

bool AudioOutput::IsDeviceLost() const {
    return m_device != 0 && (m_removed.load() || SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED);
}

bool AudioOutput::QueueFrames(const float* samples, int frames) {
    if (m_device == 0 || frames <= 0) return false;
    // For example, 1024 stereo frames make 1024 * 2 * 4 = 8192 bytes.
    const uint32_t bytes = uint32_t(frames) * uint32_t(m_channels) * sizeof(float);
    return SDL_QueueAudio(m_device, samples, bytes) == 0;
}

int AudioOutput::GetQueuedFrames() const {
    // Also keeps the division below from a channel count of 0, which Close leaves.
    if (m_device == 0) return 0;
    return int(SDL_GetQueuedAudioSize(m_device) / (uint32_t(m_channels) * sizeof(float)));
}

void AudioOutput::ClearQueue() {
    if (m_device != 0) SDL_ClearQueuedAudio(m_device);
}

}  // namespace tvk::hal::audio
