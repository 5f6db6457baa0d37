// Quitting the client program: a tap of the quit shortcut (the left GUI key
// with Q) over the game, on the classic path and over the version-7 frame,
// after switching engines back and forth. Each run must end by itself with
// exit code 0, no failed assertion, no pool still holding objects at exit
// and no crash record in the client's home.
#include "client_program.h"

#include <sys/wait.h>

#include <string>

namespace {

using namespace tvk::e2e;

using ClientExit = ClientProgramTest;


TEST_F(ClientExit, TheQuitShortcutEndsTheClassicGameCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(*m_world, input, x));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("in_game"));
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

TEST_F(ClientExit, TheQuitShortcutEndsTheVersion7GameCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(*m_world, input));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("version7"));
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

TEST_F(ClientExit, QuittingAfterSwitchingBackToClassicEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(SwitchToTheVersion7Engine(*m_world, input));
    ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, false));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("classic_again"));
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

TEST_F(ClientExit, QuittingAfterFiveSwitchesBackAndForthEndsCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheWorld());
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(LogInFromTheTitleScreen(*m_world, input, x));
    ASSERT_NO_FATAL_FAILURE(WaitForStillPicture("in_game"));
    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, true)) << "switch " << i;
        ASSERT_NO_FATAL_FAILURE(SwitchEngine(input, false)) << "switch " << i;
    }
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
}

}  // namespace
