#pragma once
// The desktop a window test program runs under, named by the argument
// "--desktop=<name>" that CTest gives it (a WindowManagerName: "none",
// "openbox", "twm", "i3", "mutter", "metacity", "fluxbox", "icewm"; none
// without the argument). One program serves every kind: the video system
// stays on the display it started on, so one process runs under one
// desktop, and CTest runs each test in a process of its own. Included
// last, after window_manager.h's X headers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_manager.h"

namespace tvk::test {

inline WindowManagerKind DesktopUnderTest() {
    static const WindowManagerKind kind = [] {
        WindowManagerKind named = WindowManagerKind::Bare;
        for (const std::string& arg : ::testing::internal::GetArgvs()) {
            if (arg.rfind("--desktop=", 0) != 0) continue;
            if (!WindowManagerKindNamed(arg.substr(10), named)) {
                std::fprintf(stderr, "no desktop kind is named %s\n", arg.c_str() + 10);
                std::exit(2);
            }
        }
        return named;
    }();
    return kind;
}

// The process's desktop, started before the video system at the first
// test's set-up and ended after it, at the process's end (after the test
// environment's teardown has closed the display).
inline TestDesktop& DesktopOfTheProcess() {
    static TestDesktop desktop(DesktopUnderTest());
    return desktop;
}

}  // namespace tvk::test
