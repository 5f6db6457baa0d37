#pragma once
// Test helpers: puts a stand-in for the desktop's page opener ("xdg-open") at
// the front of PATH for its lifetime. The stand-in writes its process id,
// how many arguments it got, its first argument and the session bus address
// in its environment to files, so a test sees exactly what the system was
// handed, and no browser starts. It opens the page (exit status 0), fails
// as xdg-open does on a desktop without a browser ("no method available",
// exit status 3), or stays, as one that waits for the browser it started,
// until the test lets it go (then failing). Or leaves no opener on PATH at
// all, as on a desktop without one installed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "file_test_folder.h"
#include "wait_for.h"

namespace tvk::test {

class FakeOpener {
public:
    enum class Behaviour { OPENS, FAILS, STAYS };

    explicit FakeOpener(Behaviour behaviour = Behaviour::OPENS) {
        if (const char* path = std::getenv("PATH")) m_oldPath = path;
        std::string script = "#!/bin/sh\nprintf '%s' \"$$\" > '" + m_folder / "pid" +
                             "'\nprintf '%s' \"${DBUS_SESSION_BUS_ADDRESS-(unset)}\" > '" + m_folder / "bus" +
                             "'\nprintf '%s\\n' \"$#\" > '" + m_folder / "out.tmp" +
                             "'\nprintf '%s' \"$1\" >> '" + m_folder / "out.tmp" + "'\nmv '" +
                             m_folder / "out.tmp" + "' '" + Report() + "'\n";
        if (behaviour == Behaviour::STAYS) {
            // Until let go, or its folder is gone (the test ended first).
            script += "while [ -d '" + m_folder.Path() + "' ] && [ ! -e '" + m_folder / "go" +
                      "' ]; do sleep 0.02; done\nexit 3\n";
        } else if (behaviour == Behaviour::FAILS) {
            script += "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        }
        WriteText(m_folder / "xdg-open", script, 0755);
        setenv("PATH", (m_folder.Path() + ":" + m_oldPath).c_str(), 1);
    }
    ~FakeOpener() {
        setenv("PATH", m_oldPath.c_str(), 1);
        LetGo();
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // A staying opener ends (exit status 3).
    void LetGo() const { WriteText(m_folder / "go", ""); }
    // Whether the opener ran and has been reaped by the client: its process
    // is gone, not left a zombie. Waits for that up to the limit.
    bool WaitReaped(std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        return WaitFor([&] { return Ran() && !PathExists("/proc/" + ReadText(m_folder / "pid")); }, limit);
    }
    // Whether its process is there and not a zombie (runs or sleeps).
    bool Running() const {
        if (!PathExists(m_folder / "pid")) return false;
        std::ifstream stat("/proc/" + ReadText(m_folder / "pid") + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t name = line.rfind(')');
        return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z';
    }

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
