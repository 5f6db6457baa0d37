#pragma once
// Test helper: starts the test world program (tools/testworld) as a child
// process with a served fixture folder, reads the ports it chose and stops it
// with SIGTERM (the child also ends when the thread that started it ends).
// Its log (one line per request) goes to a file the test can read.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tvk::test {

class TestWorld {
public:
    struct Ports {
        uint16_t http = 0;
        uint16_t asset = 0;
        uint16_t store = 0;  // the newer asset store's TCP port
        uint16_t game = 0;   // the scripted game server
        int worldId = 0;
        std::string configUri;
    };

    // extraArgs go to the program as they are ("--fault", "cut:2").
    explicit TestWorld(const std::string& servedFolder, const std::vector<std::string>& extraArgs = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // True once the ports were read.
    bool IsRunning() const { return m_ports.http != 0; }
    const Ports& GetPorts() const { return m_ports; }
    std::string AssetAddress() const { return "127.0.0.1:" + std::to_string(m_ports.asset); }
    pid_t Pid() const { return m_pid; }
    std::string Log() const;
    // A GET of path (with its query) on the world's web port; the status line
    // and the body, or an empty text when the request failed.
    std::string HttpGet(const std::string& path) const;
    // SIGTERM, then waits (SIGKILL after 5 s); the exit status, -1 if killed.
    int Stop();

    // The program built next to the tests.
    static std::string Program();

private:
    std::string m_folder;
    pid_t m_pid = -1;
    Ports m_ports;
};

}  // namespace tvk::test
