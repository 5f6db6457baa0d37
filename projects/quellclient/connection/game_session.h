#pragma once
// The in-game session: the game connection and where the client's messages
// go, the in-game tick (main state 30) with its server reads, reports and
// timers, the loss of the connection and the logout. It keeps the session's
// bookkeeping too: the server messages handled, whether each is traced, the
// stop and lost-connection requests the next tick acts on, the server's
// reboot timer and an expected disconnect, the ticks since the last draw and
// the logic loop's cycle count. Logic thread only.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "quellclient/input/input_reports.h"
#include "quellclient/telemetry/connection_telemetry.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/player_facing_logout_reason.h"

namespace tvk::quellmark {

class Client;
class ClientMessageSink;
class ServerConnection;

class GameSession {
public:
    explicit GameSession(Client& client);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // ---- The game connection ----
    // Made on first use; the login attempt connects it.
    ServerConnection& GetOrCreateConnection();
    // Null while there is none.
    ServerConnection* GetConnection() const { return m_connection.get(); }
    bool IsConnected() const;
    // The connection closed and gone (a move to another world).
    void DestroyConnection();

    // ---- Messages to the game server ----
    // Where the social, window-mode and telemetry messages go: the installed
    // sink (a test's recorder), else the game connection (null before there
    // is one).
    void SetMessageSink(ClientMessageSink* sink) { m_messageSink = sink; }
    ClientMessageSink* GetMessageSink() const;
    // A message of the type on the game connection (made when there is none).
    shared::ClientMessage MakeMessage(int32_t type);
    void Send(shared::ClientMessage&& message);
    // A message of a one-byte-length type: the prefix bytes, then the name
    // as a zero-terminated CP-1252 string when given. False (nothing sent)
    // without a connection or when it would not fit its length byte.
    bool SendNameMessage(int32_t type, std::initializer_list<uint8_t> prefix, const std::string* name);
    // Message 15 with the pending report, then the report counts as sent;
    // nothing without a pending report or a connection. The game loop's call.
    bool SendConnectionTelemetry();
    // The login and loss times the report carries.
    shared::ConnectionTelemetry& GetConnectionTelemetry() { return m_connectionTelemetry; }
    // Counts a map-build tick; every 50, or when forced, message 40 goes out.
    void PreventTimeout(bool force);

    // ---- The in-game tick and the end of the session ----
    // One in-game tick: up to 100 server messages, the input reports, the
    // idle notice and the keep-alive. Without a ready render device only
    // the server is read.
    void GameLoop(bool renderDeviceReady);
    // One server message; false when none was waiting (a connection that
    // has ended is then handled as lost) or the handler ends the read.
    bool TcpIn();
    // Reconnect (main state 40) when the loss was not expected, else log out.
    void LostCon();
    // A rebuild the session cannot go on from: the connection dropped as lost.
    void DropConnectionAsLost();
    // Ends the session and returns to the title screen: the connection
    // closed and drained until its reader has ended, the per-account data
    // saved and closed, the music stopped.
    void Logout();
    // Logout, then the screen for the server's reason (its update, its
    // logout); any other reason only logs out.
    void LogoutWithReason(shared::PlayerFacingLogoutReason::ID reason);
    // The server's move to another world: the highlights and permanent
    // variables saved, main state 45, the connection closed and destroyed,
    // and the title screen's switch to the world.
    void LogoutTransfer(const std::string& host, int32_t worldId, uint32_t flags);
    // The next tick stops the program.
    void HardError() { m_hardErrorPending = true; }

    // ---- Bookkeeping ----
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
    // The draw has consumed the ambient sounds of the elapsed ticks.
    void ResetTicksSinceDraw() { m_ticksSinceDraw = 0; }
    int32_t GetInterfaceUpdateCycle() const { return m_interfaceUpdateCycle; }
    bool IsLostConnectionPending() const { return m_lostConnectionPending; }
    // One a logic tick while the client is not frozen, in every main state.
    int32_t GetLoopCycle() const { return m_loopCycle; }
    void AdvanceLoopCycle() { ++m_loopCycle; }
    void SetLoopCycleForTesting(int32_t cycle) { m_loopCycle = cycle; }
    // While frozen no server message is read and the world does not advance.
    bool IsFrozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }

private:
    Client& m_client;
    std::unique_ptr<ServerConnection> m_connection;
    ClientMessageSink* m_messageSink = nullptr;
    InputReports m_inputReports;
    shared::ConnectionTelemetry m_connectionTelemetry;

    int64_t m_serverMessagesHandled = 0;
    bool m_traceProtocol = false;
    bool m_hardErrorPending = false;
    bool m_lostConnectionPending = false;
    bool m_frozen = false;
    int32_t m_systemUpdateTimer = 0;
    int32_t m_expectedDisconnectTicks = 0;
    int32_t m_ticksSinceDraw = 0;
    int32_t m_loopCycle = 0;
    int32_t m_interfaceUpdateCycle = 0;
};

}  // namespace tvk::quellmark
