#pragma once
// The dummy video layer the clipboard needs, for the clipboard tests: started
// in a test's set-up (false when there is none, with SDL's error to say why)
// as the client starts its video, with no session bus launched through the
// display (the address is set at the first start, in the test's set-up,
// before the test's own threads); stopped and its hint cleared when the fixture goes; and the
// clipboard's text as it stands. Every test that starts the video layer
// without a window starts it here.
#include <SDL2/SDL.h>

#include <string>

#include "hal/clipboard/clipboard.h"
#include "hal/platform/no_session_bus_launched.h"

namespace tvk::test {

class DummyVideo {
public:
    DummyVideo() = default;
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;
    ~DummyVideo() {
        if (m_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    bool Start() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        sessionbus::KeepFromBeingLaunched();
        m_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return m_started;
    }
    static std::string ClipboardText() {
        std::string text;
        Clipboard::GetText(text);
        return text;
    }

private:
    bool m_started = false;
};

}  // namespace tvk::test
