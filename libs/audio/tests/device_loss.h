#pragma once
// Test helper: loses the audio device as the system reports it, by pushing
// a removal event for the renderer's open output device.
#include <SDL.h>

#include "hal/audio/audio_api.h"
#include "hal/audio/sdl_audio_renderer.h"

namespace tvk::test {

inline void PushAudioDeviceRemoved(hal::audio::AudioAPI& api) {
    // This platform's renderer is always the SDL one.
    auto* renderer = static_cast<hal::audio::SDLAudioRenderer*>(api.GetRenderer());
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.which = renderer != nullptr ? renderer->GetOutputDevice() : 0;
    event.adevice.iscapture = 0;
    SDL_PushEvent(&event);
}

}  // namespace tvk::test
