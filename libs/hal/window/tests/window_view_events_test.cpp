#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "hal/input/key_codes.h"
#include "hal/window/display_connection.h"
#include "window_fixture.h"

// After the project's headers: the X headers define macros that would
// rename their words.
#include <SDL_syswm.h>
#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define TVK_TEST_X11 1
#endif

namespace tvk::test {
namespace {

class ViewEventsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        window = std::make_unique<Window>(&app, systemParams, Params(640, 480));
        view = make_shared<OpenGLView>(0.0f, 0.0f, 640.0f, 480.0f, window.get(), &input);
        window->SetView(view);
        input.SetDefaultInputHandler(&recorder.handler);
        Settle();  // let the display server's own events go by
        trace.clear();
        id = SDL_GetWindowID(window->GetNativeWindow());
    }

    void TearDown() override {
        if (window) window->SetView(shared_ptr<OpenGLView>());
        view.reset();
        window.reset();
        WindowFixture::TearDown();
    }

    SDL_Event Key(bool down, SDL_Scancode scancode, uint16_t mod = KMOD_NONE, bool repeat = false) const {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        e.key.keysym.mod = mod;
        return e;
    }

    SDL_Event Text(const char* utf8) const {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        return e;
    }

    SDL_Event Button(bool down, uint8_t button, int x, int y) const {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    SDL_Event Wheel(float preciseX, float preciseY) const {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.preciseX = preciseX;
        e.wheel.preciseY = preciseY;
        return e;
    }

    std::vector<std::string> Run(std::initializer_list<SDL_Event> events) {
        return Run(std::vector<SDL_Event>(events));
    }
    std::vector<std::string> Run(const std::vector<SDL_Event>& events) {
        trace.clear();
        for (SDL_Event e : events) Push(e);
        window_thread::PumpEvents();
        return trace;
    }

    std::vector<std::string> trace;
    input::test::Recorder recorder{trace, "app"};
    std::unique_ptr<Window> window;
    shared_ptr<OpenGLView> view;
    uint32_t id = 0;
};

using Trace = std::vector<std::string>;

TEST_F(ViewEventsTest, KeyTranslation) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        Trace expected;
    };
    const Case cases[] = {
        {"grave opens the console first, then types",
         {Key(true, SDL_SCANCODE_GRAVE), Text("`"), Key(false, SDL_SCANCODE_GRAVE)},
         {"app keydown 7331", "app keydown 50", "app char 96", "app keyup 7331", "app keyup 50"}},
        {"the ISO section key opens the console too",
         {Key(true, SDL_SCANCODE_NONUSBACKSLASH), Key(false, SDL_SCANCODE_NONUSBACKSLASH)},
         {"app keydown 7331", "app keydown 10", "app keyup 7331", "app keyup 10"}},
        {"backspace types character 8 only",
         {Key(true, SDL_SCANCODE_BACKSPACE), Key(false, SDL_SCANCODE_BACKSPACE)},
         {"app keydown 51", "app char 8", "app keyup 51"}},
        {"an arrow gives its function-key value and no character",
         {Key(true, SDL_SCANCODE_UP), Key(false, SDL_SCANCODE_UP)},
         {"app keydown 63232", "app keyup 63232"}},
        {"F5 and forward delete", {Key(true, SDL_SCANCODE_F5), Key(true, SDL_SCANCODE_DELETE)},
         {"app keydown 63240", "app keydown 63272"}},
        {"a letter with its text", {Key(true, SDL_SCANCODE_Q), Text("q"), Key(false, SDL_SCANCODE_Q)},
         {"app keydown 12", "app char 113", "app keyup 12"}},
        {"return carries its control character", {Key(true, SDL_SCANCODE_RETURN), Key(false, SDL_SCANCODE_RETURN)},
         {"app keydown 36", "app char 13", "app keyup 36"}},
        {"keypad enter goes down and up as return",
         {Key(true, SDL_SCANCODE_KP_ENTER), Key(false, SDL_SCANCODE_KP_ENTER)},
         {"app keydown 36", "app char 3", "app keyup 36"}},
        {"escape and tab", {Key(true, SDL_SCANCODE_ESCAPE), Key(true, SDL_SCANCODE_TAB)},
         {"app keydown 53", "app char 27", "app keydown 48", "app char 9"}},
        {"a held key repeats its down and its text",
         {Key(true, SDL_SCANCODE_E), Text("e"), Key(true, SDL_SCANCODE_E, KMOD_NONE, true), Text("e")},
         {"app keydown 14", "app char 101", "app keydown 14", "app char 101"}},
        {"text beyond ASCII as UTF-16 units", {Text("\xC3\xA9\xF0\x9F\x98\x80")},
         {"app char 233", "app char 55357", "app char 56832"}},
        {"a key without a code is dropped", {Key(true, SDL_SCANCODE_APPLICATION)}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.events), c.expected) << c.name;
        input::InputState::OnKillFocus(nullptr);
    }
}

TEST_F(ViewEventsTest, CommandChordGivesNoCharacter) {
    const Trace got = Run({Key(true, SDL_SCANCODE_LGUI, KMOD_LGUI), Key(true, SDL_SCANCODE_A, KMOD_LGUI), Text("a"),
                           Key(false, SDL_SCANCODE_A, KMOD_LGUI), Key(false, SDL_SCANCODE_LGUI, KMOD_NONE),
                           Key(true, SDL_SCANCODE_RETURN), Text("b")});
    EXPECT_EQ(got, (Trace{"app keydown 55", "app keydown 0", "app keyup 0", "app keyup 55", "app keydown 36",
                          "app char 13", "app char 98"}));
}

TEST_F(ViewEventsTest, ModifiersReportChangesOfTheCombinedState) {
    const Trace got = Run({
        Key(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
        Key(true, SDL_SCANCODE_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT),  // still shifted: nothing
        Key(false, SDL_SCANCODE_LSHIFT, KMOD_RSHIFT),
        Key(false, SDL_SCANCODE_RSHIFT, KMOD_NONE),
        Key(true, SDL_SCANCODE_RCTRL, KMOD_RCTRL),
        Key(true, SDL_SCANCODE_LALT, KMOD_RCTRL | KMOD_LALT),
        Key(false, SDL_SCANCODE_RCTRL, KMOD_LALT),
        Key(false, SDL_SCANCODE_LALT, KMOD_NONE),
        Key(true, SDL_SCANCODE_CAPSLOCK, KMOD_CAPS),
        Key(false, SDL_SCANCODE_CAPSLOCK, KMOD_CAPS),  // the lock stays on
        Key(true, SDL_SCANCODE_CAPSLOCK, KMOD_NONE),
    });
    EXPECT_EQ(got, (Trace{"app keydown 56", "app keyup 56", "app keydown 59", "app keydown 58", "app keyup 59",
                          "app keyup 58", "app keydown 57", "app keyup 57"}));
}

TEST_F(ViewEventsTest, ShiftTabIsBackTab) {
    const Trace got = Run({Key(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), Key(true, SDL_SCANCODE_TAB, KMOD_LSHIFT)});
    EXPECT_EQ(got, (Trace{"app keydown 56", "app keydown 48", "app char 25"}));
}

TEST_F(ViewEventsTest, KeypadEnterDoesNotStayDown) {
    Run({Key(true, SDL_SCANCODE_KP_ENTER), Key(false, SDL_SCANCODE_KP_ENTER)});
    EXPECT_FALSE(input::InputState::IsKeyDown(input::KEY_RETURN));
    EXPECT_FALSE(input::InputState::IsKeyDown(input::KEY_NUMPAD_ENTER));
    EXPECT_FALSE(input::InputState::IsAnyKeyDown());
}

TEST_F(ViewEventsTest, MouseButtonsInViewCoordinates) {
    SDL_Event move;
    SDL_zero(move);
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id;
    move.motion.x = 17;
    move.motion.y = 23;
    const Trace got = Run({Button(true, SDL_BUTTON_LEFT, 10, 0), Button(false, SDL_BUTTON_LEFT, 10, 480),
                           Button(true, SDL_BUTTON_RIGHT, 1, 2), Button(false, SDL_BUTTON_RIGHT, 1, 2),
                           Button(true, SDL_BUTTON_MIDDLE, 3, 4), Button(false, SDL_BUTTON_X1, 3, 4), move});
    EXPECT_EQ(got, (Trace{"app ldown 10,0", "app lup 10,480", "app rdown 1,2", "app rup 1,2", "app mdown 3,4",
                          "app mup 3,4", "app move 17,23"}));
}

TEST_F(ViewEventsTest, WheelDeltas) {
    struct Case {
        float preciseX, preciseY;
        const char* expected;
    } cases[] = {
        {0.0f, 0.5f, "app wheel 17,23 0,1"},  {0.0f, 16.0f, "app wheel 17,23 0,2"},
        {0.0f, -7.9f, "app wheel 17,23 0,-1"}, {0.0f, -8.0f, "app wheel 17,23 0,-1"},
        {0.0f, 0.0f, "app wheel 17,23 0,0"},  {8.0f, 0.0f, "app wheel 17,23 -1,0"},
        {-2.0f, 0.0f, "app wheel 17,23 0.25,0"},
    };
    input.OnMouseMove(17, 23);
    for (const Case& c : cases) {
        const Trace got = Run({Wheel(c.preciseX, c.preciseY)});
        EXPECT_EQ(got, Trace{c.expected}) << c.preciseX << "," << c.preciseY;
    }
}

TEST_F(ViewEventsTest, FingersAsTouchesInViewCoordinates) {
    auto finger = [&](uint32_t type, int64_t fingerId, float x, float y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.windowID = id;
        e.tfinger.fingerId = fingerId;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    // Fractions of the 640 x 480 view; each finger keeps its own id.
    const Trace got = Run({finger(SDL_FINGERDOWN, 0, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 3, 0.0f, 1.0f),
                           finger(SDL_FINGERMOTION, 0, 0.25f, 0.5f), finger(SDL_FINGERUP, 3, 0.1f, 0.1f),
                           finger(SDL_FINGERUP, 0, 0.25f, 0.5f)});
    EXPECT_EQ(got, (Trace{"app touchdown 0 320,120", "app touchdown 3 0,480", "app touchmove 0 160,240",
                          "app touchup 3 64,48", "app touchup 0 160,240"}));
}

TEST_F(ViewEventsTest, WithoutAnInputSystemEventsAreDropped) {
    auto silent = make_shared<OpenGLView>(0.0f, 0.0f, 640.0f, 480.0f, window.get(), nullptr);
    window->SetView(silent);
    const Trace got = Run({Key(true, SDL_SCANCODE_A), Text("a"), Button(true, SDL_BUTTON_LEFT, 1, 1), Wheel(0, 1),
                           Key(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)});
    EXPECT_TRUE(got.empty());
    window->SetView(view);
}

TEST_F(ViewEventsTest, BackingSizeFollowsTheWindow) {
    int w = 0, h = 0;
    view->GetBackingSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(view->GetNativeWindow(), window->GetNativeWindow());
    SDL_SetWindowSize(window->GetNativeWindow(), 720, 520);
    for (int i = 0; i < 1000 && w != 720; ++i) {
        window_thread::PumpEvents(10);
        view->GetBackingSize(w, h);
    }
    unsigned uw = 0, uh = 0;
    view->GetBackingSize(uw, uh);
    EXPECT_EQ(uw, 720u);
    EXPECT_EQ(uh, 520u);
    EXPECT_EQ(window->GetWidth(), 720.0f);
    const std::pair<int, int> screen = view->GetNativeFullscreenResolution();
    EXPECT_GT(screen.first, 0);
    EXPECT_GT(screen.second, 0);
}

// The focus lost (as at every full-screen toggle) lets go of every key; a
// modifier still held is told down again by the next key event, so a chord
// held across the toggle counts at its next press.
TEST_F(ViewEventsTest, AModifierHeldAcrossAFocusLossIsToldDownAgain) {
    const Trace got = Run({Key(true, SDL_SCANCODE_LGUI, KMOD_LGUI), WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST),
                           Key(true, SDL_SCANCODE_F, KMOD_LGUI)});
    EXPECT_EQ(got, (Trace{"app keydown 55", "app keyup 55", "app keydown 55", "app keydown 3"}));
}

#if TVK_TEST_X11
// The display's own key events come before the library's: their state names
// the modifiers the server held, where the library counts only the presses
// it had itself (a manager's grab of the Super key keeps that press from the
// window at times). Pushed as the display queues them.
TEST_F(ViewEventsTest, AKeysOwnStateNamesTheModifiersWhosePressTheWindowNeverHad) {
    display_connection::XWindowRef x;
    if (!display_connection::XWindowOf(window->GetNativeWindow(), x)) GTEST_SKIP() << "not on X";
    std::vector<SDL_SysWMmsg> messages;
    messages.reserve(16);  // pushed by address: never moved
    auto native = [&](bool press, unsigned state) {
        SDL_SysWMmsg& msg = messages.emplace_back();
        SDL_zero(msg);
        SDL_VERSION(&msg.version);
        msg.subsystem = SDL_SYSWM_X11;
        XKeyEvent& key = msg.msg.x11.event.xkey;
        key.type = press ? KeyPress : KeyRelease;
        key.display = x.display;
        key.window = x.window;
        key.state = state;
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_SYSWMEVENT;
        e.syswm.msg = &msg;
        return e;
    };
    auto other = [&] {
        SDL_Event e = native(true, 0);
        messages.back().msg.x11.event.type = PropertyNotify;
        return e;
    };
    const std::string command = "55", control = "59", f = "3";
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        Trace expected;
    };
    const std::vector<Case> cases = {
        {"F with Super and Control held, Super's press kept from the window",
         {Key(true, SDL_SCANCODE_LCTRL, KMOD_LCTRL), native(true, ControlMask | Mod4Mask),
          Key(true, SDL_SCANCODE_F, KMOD_LCTRL), native(false, ControlMask | Mod4Mask),
          Key(false, SDL_SCANCODE_F, KMOD_LCTRL), Key(false, SDL_SCANCODE_LCTRL, KMOD_NONE)},
         {"app keydown " + control, "app keydown " + command, "app keydown " + f, "app keyup " + f,
          "app keyup " + control, "app keyup " + command}},
        {"no press of a modifier at all: both from F's own state",
         {native(true, ControlMask | Mod4Mask), Key(true, SDL_SCANCODE_F), native(false, 0), Key(false, SDL_SCANCODE_F)},
         {"app keydown " + control, "app keydown " + command, "app keydown " + f, "app keyup " + control,
          "app keyup " + command, "app keyup " + f}},
        {"the state of a key event the library dropped is not the next one's",
         {native(false, Mod4Mask), other(), Key(true, SDL_SCANCODE_F)}, {"app keydown " + f}},
        {"without a native event the library's flags stand",
         {Key(true, SDL_SCANCODE_LGUI, KMOD_LGUI), Key(true, SDL_SCANCODE_F, KMOD_LGUI)},
         {"app keydown " + command, "app keydown " + f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.events), c.expected) << c.name;
        input::InputState::OnKillFocus(nullptr);
        // The view's own record of what it reported goes with a new event.
        Run({Key(false, SDL_SCANCODE_F, KMOD_NONE)});
    }
}
#endif

}  // namespace
}  // namespace tvk::test
