#pragma once
// Test support: a device fed through the real input system (the platform
// view's calls go to an Input, which offers them to the default handler the
// device listens on), on a clock the test sets by hand, starting at a given
// millisecond; the focus state is cleared before and after each test.
#include <gtest/gtest.h>

#include <cstdint>

#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_state.h"
#include "hal/time/system_timer.h"

namespace tvk::game {

// The fake clock's reading, in nanoseconds.
inline uint64_t g_fakeNowNS = 0;
inline uint64_t FakeClock() {
    return g_fakeNowNS;
}

class InputFixture : public ::testing::Test {
protected:
    explicit InputFixture(uint64_t startMs) : m_startMs(startMs) {}
    void SetUp() override {
        tvk::input::InputState::OnKillFocus(nullptr);
        input.SetDefaultInputHandler(&handler);
        SystemTimer::SetTimeSourceForTesting(&FakeClock);
        g_fakeNowNS = SystemTimer::ConvertMStoNS(m_startMs);
    }
    void TearDown() override {
        SystemTimer::SetTimeSourceForTesting(nullptr);
        tvk::input::InputState::OnKillFocus(nullptr);
    }

    tvk::input::Input input;
    tvk::input::InputHandler handler;

private:
    uint64_t m_startMs;
};

}  // namespace tvk::game
