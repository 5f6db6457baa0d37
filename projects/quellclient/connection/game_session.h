#pragma once
// The in-game session's bookkeeping: the server messages handled, whether
// each is traced, the stop and lost-connection requests the next tick acts
// on, the server's reboot timer and an expected disconnect, the ticks since
// the last draw, the logic loop's cycle count, and what the input reports
// last sent (mouse position, click and key times, the camera keys' timer).
// The client's main and game loops drive it.
#include <cstdint>

namespace tvk::quellmark {

class GameSession {
public:
    void SetLostConnectionPending() { m_lostConnectionPending = true; }
    int64_t GetServerMessagesHandled() const { return m_serverMessagesHandled; }
    // One line a server message at INFO; no code path of the client sets it.
    bool GetTraceProtocol() const { return m_traceProtocol; }
    void SetTraceProtocol(bool trace) { m_traceProtocol = trace; }
    int32_t GetExpectedDisconnectTicks() const { return m_expectedDisconnectTicks; }
    void SetExpectedDisconnectTicks(int32_t ticks) { m_expectedDisconnectTicks = ticks; }
    int32_t GetSystemUpdateTimer() const { return m_systemUpdateTimer; }
    void SetSystemUpdateTimer(int32_t ticks) { m_systemUpdateTimer = ticks; }
    int32_t GetTicksSinceDraw() const { return m_ticksSinceDraw; }
    int32_t GetInterfaceUpdateCycle() const { return m_interfaceUpdateCycle; }
    bool IsLostConnectionPending() const { return m_lostConnectionPending; }
    // One a logic tick while the client is not frozen, in every main state.
    int32_t GetLoopCycle() const { return m_loopCycle; }
    void SetLoopCycleForTesting(int32_t cycle) { m_loopCycle = cycle; }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    int64_t m_serverMessagesHandled = 0;
    bool m_traceProtocol = false;
    bool m_hardErrorPending = false;
    bool m_lostConnectionPending = false;
    int32_t m_systemUpdateTimer = 0;
    int32_t m_expectedDisconnectTicks = 0;
    int32_t m_ticksSinceDraw = 0;
    int32_t m_loopCycle = 0;
    int32_t m_interfaceUpdateCycle = 0;
    int32_t m_lastSentMouseX = -1;
    int32_t m_lastSentMouseY = -1;
    int64_t m_lastClickTimeMillis = 0;
    int64_t m_lastKeyTimeMillis = 0;
    int32_t m_cameraKeyTimer = 0;
    bool m_cameraKeysUsed = false;
};

}  // namespace tvk::quellmark
