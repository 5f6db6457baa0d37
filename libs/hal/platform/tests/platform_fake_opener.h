#pragma once
// Test helpers: puts a stand-in for the desktop's page opener ("xdg-open") at
// the front of PATH for its lifetime. The stand-in writes how many arguments
// it got, its first argument and the session bus address in its
// environment to files, so a test sees exactly what the system was handed,
// and no browser starts. Or leaves no opener on PATH at all, as on a
// desktop without one installed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "file_test_folder.h"

namespace tvk::test {

class FakeOpener {
public:
    FakeOpener() {
        if (const char* path = std::getenv("PATH")) m_oldPath = path;
        const std::string script = "#!/bin/sh\nprintf '%s' \"${DBUS_SESSION_BUS_ADDRESS-(unset)}\" > '" +
                                   m_folder / "bus" + "'\nprintf '%s\\n' \"$#\" > '" + m_folder / "out.tmp" +
                                   "'\nprintf '%s' \"$1\" >> '" + m_folder / "out.tmp" + "'\nmv '" +
                                   m_folder / "out.tmp" + "' '" + Report() + "'\n";
        WriteText(m_folder / "xdg-open", script, 0755);
        setenv("PATH", (m_folder.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", m_oldPath.c_str(), 1); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // Waits (up to about ten seconds) for the opener to have run; false when
    // it did not. argc and arg are what it was given.
    bool WaitForRun(int& argc, std::string& arg) const {
        for (int i = 0; i < 1000 && !PathExists(Report()); ++i) usleep(10 * 1000);
        if (!PathExists(Report())) return false;
        const std::string text = ReadText(Report());
        const size_t nl = text.find('\n');
        if (nl == std::string::npos) return false;
        argc = std::atoi(text.substr(0, nl).c_str());
        arg = text.substr(nl + 1);
        return true;
    }
    // The session bus address the opener was started with, "(unset)" for
    // none; once it has run.
    std::string BusAddress() const { return ReadText(m_folder / "bus"); }
    // True when the opener has been run at all.
    bool Ran() const { return PathExists(Report()); }

private:
    std::string Report() const { return m_folder / "opened"; }

    TempFolder m_folder;
    std::string m_oldPath;
};

// PATH is an empty folder of its own for its lifetime: no program is found.
class NoOpener {
public:
    NoOpener() {
        if (const char* path = std::getenv("PATH")) m_oldPath = path;
        setenv("PATH", m_folder.Path().c_str(), 1);
    }
    ~NoOpener() { setenv("PATH", m_oldPath.c_str(), 1); }
    NoOpener(const NoOpener&) = delete;
    NoOpener& operator=(const NoOpener&) = delete;

private:
    TempFolder m_folder;
    std::string m_oldPath;
};

}  // namespace tvk::test
