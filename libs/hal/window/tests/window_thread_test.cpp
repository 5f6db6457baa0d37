// The window thread's start of the video system: only on a driver that
// shows a window. A windowless one, named or fallen back to, is refused by
// name; without a named driver only X11 is asked, so a start with no X
// display fails rather than going on to SDL's windowless fallback.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "hal/window/window_thread.h"

namespace tvk {
namespace {

// An environment variable taken out for the test and put back after it.
class UnsetVariable {
public:
    explicit UnsetVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) m_value = value;
        unsetenv(name);
    }
    ~UnsetVariable() {
        if (m_value) setenv(m_name, m_value->c_str(), 1);
    }

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

TEST(WindowThreadStart, AWindowlessDriverIsRefusedByName) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        std::string refused;
        EXPECT_FALSE(window_thread::Init(&refused));
        EXPECT_EQ(refused, driver);
        EXPECT_FALSE(window_thread::IsInitialised());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the refused driver was left running";
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
}

TEST(WindowThreadStart, WithoutANamedDriverNoXDisplayIsNoVideoSystem) {
    const UnsetVariable display("DISPLAY");
    const UnsetVariable driver("SDL_VIDEODRIVER");
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    std::string refused;
    EXPECT_FALSE(window_thread::Init(&refused));
    EXPECT_EQ(refused, "");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The driver asked for was the start's own choice, not left behind.
    EXPECT_EQ(SDL_GetHint(SDL_HINT_VIDEODRIVER), nullptr);
}

}  // namespace
}  // namespace tvk
