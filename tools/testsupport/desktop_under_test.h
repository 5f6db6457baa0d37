#pragma once
// The desktop a window test program runs under, named by the argument
// "--desktop=<name>" that CTest gives it (a WindowManagerName: "none",
// "openbox", "twm", "i3", "mutter", "metacity", "fluxbox", "icewm",
// "awesome", "dwm", "kwin"; none without the argument). One program serves every
// kind: the video system stays on the display it started on, so one
// process runs under one desktop, and CTest runs each test in a process of
// its own. Included last, after window_manager.h's X headers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Desktops a test runs on only where a declaration of its own or of its
// suite names them (Desktops::Only, or Also): each is there for the few
// tests it matters to (a bar at the screen's top and no work area), and
// every desktop a test runs on is another start of it. kwin, which
// publishes no work area without a panel, is there for the window's place
// and size.
inline constexpr WindowManagerKind kRunOnlyWhereNamed[] = {WindowManagerKind::Awesome, WindowManagerKind::Dwm,
                                                           WindowManagerKind::Kwin};
inline bool RunsOnlyWhereNamed(WindowManagerKind kind) {
    for (WindowManagerKind named : kRunOnlyWhereNamed) {
        if (kind == named) return true;
    }
    return false;
}

// The desktop kinds a test runs on.
class Desktops {
public:
    static Desktops Only(std::initializer_list<WindowManagerKind> kinds) {
        Desktops desktops;
        for (WindowManagerKind kind : kinds) desktops.m_kinds |= Bit(kind);
        return desktops;
    }
    static Desktops AllBut(std::initializer_list<WindowManagerKind> kinds) {
        Desktops desktops = Only(kinds);
        desktops.m_kinds = ~desktops.m_kinds;
        for (WindowManagerKind named : kRunOnlyWhereNamed) desktops.m_kinds &= ~Bit(named);
        return desktops;
    }
    // These and `kinds` (a desktop that runs only where named, added).
    Desktops Also(std::initializer_list<WindowManagerKind> kinds) const {
        Desktops desktops = Only(kinds);
        desktops.m_kinds |= m_kinds;
        return desktops;
    }
    bool Has(WindowManagerKind kind) const { return (m_kinds & Bit(kind)) != 0; }

private:
    static unsigned Bit(WindowManagerKind kind) { return 1u << unsigned(kind); }
    unsigned m_kinds = 0;
};

// The declarations so far: a gtest filter pattern ("Suite.Test" or
// "Suite.*") and the desktops its tests run on.
inline std::vector<std::pair<std::string, Desktops>>& DesktopDeclarations() {
    static std::vector<std::pair<std::string, Desktops>> declarations;
    return declarations;
}

inline bool DeclareDesktops(const char* pattern, Desktops desktops) {
    DesktopDeclarations().emplace_back(pattern, desktops);
    return true;
}

// `filter` (a gtest filter, "positive[-negative]") with the patterns of the
// tests that do not run on `kind` added to its negative part; on a desktop
// that runs only where named, every test of `tests` ("Suite.Test") no
// declaration names it for.
inline std::string FilterForDesktop(const std::string& filter, WindowManagerKind kind,
                                    const std::vector<std::string>& tests = {}) {
    std::string leftOut;
    const auto leaveOut = [&](const std::string& pattern) {
        if (!leftOut.empty()) leftOut += ':';
        leftOut += pattern;
    };
    if (RunsOnlyWhereNamed(kind)) {
        for (const std::string& test : tests) {
            bool named = false;
            for (const auto& [pattern, desktops] : DesktopDeclarations()) {
                const bool matches = pattern == test || (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
                                                         test.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0);
                named = named || (matches && desktops.Has(kind));
            }
            if (!named) leaveOut(test);
        }
    }
    for (const auto& [pattern, desktops] : DesktopDeclarations()) {
        if (!desktops.Has(kind) && !RunsOnlyWhereNamed(kind)) leaveOut(pattern);
    }
    if (leftOut.empty()) return filter;
    if (filter.find('-') == std::string::npos) return filter + "-" + leftOut;
    return filter + ":" + leftOut;
}

#define TVK_TEST_ON_DESKTOPS(suite, name, desktops)                    \
    [[maybe_unused]] static const bool g_desktopsOf_##suite##_##name = \
        ::tvk::test::DeclareDesktops(#suite "." #name, desktops)
#define TVK_SUITE_ON_DESKTOPS(suite, desktops)                   \
    [[maybe_unused]] static const bool g_desktopsOfSuite_##suite = \
        ::tvk::test::DeclareDesktops(#suite ".*", desktops)

// The process's desktop, started before the video system at the first
// test's set-up and ended after it, at the process's end (after the test
// environment's teardown has closed the display).
inline TestDesktop& DesktopOfTheProcess() {
    static TestDesktop desktop(DesktopUnderTest());
    return desktop;
}

}  // namespace tvk::test
