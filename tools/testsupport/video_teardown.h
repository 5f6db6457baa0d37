#pragma once
// The end of a test program whose fixtures start the video system and the
// shared thread pool and keep them from test to test: once every test has
// run, the pool is joined and the video system shut down, which closes the
// display and with it the GL driver's screens and their threads. The leak
// check at exit stops every thread still running to scan it; with only the
// main thread left it has nothing to stop. A fixture that starts either
// includes this header; the program then tears down once.
#include <gtest/gtest.h>

#include "hal/thread/thread_pool.h"
#include "hal/window/window_thread.h"

namespace tvk::test {

class VideoTeardown : public ::testing::Environment {
public:
    void TearDown() override {
        ThreadPoolSingleton::FlushAndDestroy();
        // Only the window thread may stop it; the fixtures make the test
        // thread that.
        if (window_thread::IsInitialised() && window_thread::IsWindowThread()) {
            window_thread::Shutdown();
        }
    }
};

// GoogleTest owns the environment and tears it down after the last test.
inline ::testing::Environment* const g_videoTeardown = ::testing::AddGlobalTestEnvironment(new VideoTeardown);

}  // namespace tvk::test
