#pragma once
// The world's one port as a live world has it: a connection whose first
// byte is the login opening goes on to the game server, any other to the
// asset server, each piped through unchanged in both directions. The run
// command's client derives both from the world id, so the test world hands
// it this port's world id. Listens on 127.0.0.1 above the asset port base,
// on one port for each world of the world list that can be logged in to:
// consecutive ports, so the worlds' ids follow each other. A world asked
// for steady numbers takes them where their ports are free, so that the
// same worlds are listed from run to run.
#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace tvk::testworld {

class SharedPortFront {
public:
    // Listens on count consecutive ports, each going to the same servers.
    // With steadyFirst (a world id of 1 or more) the first port is 40000 +
    // steadyFirst where those ports are free, else the first free block
    // after it among the steady ids (the same from run to run while
    // whatever holds the others holds them); without it, or when no steady
    // block is free, ports above the steady ids from a point that differs
    // from process to process.
    SharedPortFront(uint16_t assetPort, uint16_t gamePort, uint16_t count = 1, uint16_t steadyFirst = 0);
    ~SharedPortFront();
    SharedPortFront(const SharedPortFront&) = delete;
    SharedPortFront& operator=(const SharedPortFront&) = delete;

    bool IsListening() const { return !m_listens.empty(); }
    // The first of the ports; the others follow it.
    uint16_t Port() const { return m_port; }
    uint16_t Count() const { return uint16_t(m_listens.size()); }

private:
    // Listens on count ports from first on; false, holding none, unless all listen.
    bool ListenOnBlock(uint32_t first, uint32_t count);
    void Run();
    void Pipe(int client);

    uint16_t m_assetPort;
    uint16_t m_gamePort;
    std::vector<int> m_listens;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_pipesLock;  // guards m_pipes
    std::list<std::thread> m_pipes;
};

}  // namespace tvk::testworld
