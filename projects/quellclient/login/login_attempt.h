#pragma once
// The client's login attempt across main states 20, 50 and 40: the world it
// connects to, the hop wait, the login step under way, how the last step
// ended, the ISAAC seeds a reconnection sends again, and what the last
// successful login told about the account; the login manager the attempts
// ask. The client's main loop polls it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/shared/host_platform_stats.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/login/login_manager.h"

namespace tvk::quellmark {

class Client;

class LoginAttempt {
public:
    explicit LoginAttempt(Client& client) : m_client(client) {}
    LoginAttempt(const LoginAttempt&) = delete;
    LoginAttempt& operator=(const LoginAttempt&) = delete;

    // One logic tick of the attempt: the hop wait, the game-token wait, each
    // login step handed to the game connection and acted on when it comes
    // back, the login packet built once the server's nonce is in.
    void LoginPoll();
    // Ends a failed attempt: a forced failure's code replaces code (once),
    // the pending attempt is dropped so that the next one starts afresh, and
    // the title screen is entered (main state 11 for the authenticator's 56
    // and 57) with the code's screen and lines; lines that would stand on the
    // first screen, which shows none, go on the message screen (24). The
    // first 68 since the last login reloads the configs instead (main
    // state 2).
    void LoginError(int32_t code);
    std::string GetWorldAddress() const;
    // The host facts sent with the login packet; needs the render device.
    game::HostPlatformStats& GetHostPlatformStats() { return m_hostPlatformStats; }
    // The account-service wrapper (from configuration parameters 11, 28, 20
    // and 2 and the secure base address) and the login manager over it; the
    // developer quick-login file only in developer builds.
    void InitLogin();
    // Made by InitLogin (the configuration's FinishInitialization); null before.
    LoginManager* GetLoginManager() const { return m_loginManager.get(); }
    // Replaces the login manager InitLogin made.
    void SetLoginManager(std::unique_ptr<LoginManager> manager) { m_loginManager = std::move(manager); }

    // Set by the reload a 68 asked for; a completed login clears it.
    bool AreConfigsReloaded() const { return m_configsReloaded; }
    // How the last login step handed back ended: its step, the server's
    // reply code and the connection's error; the code of the last LoginError
    // (0 before any) and whether that code is one without an ending of its
    // own ("Unexpected server response").
    struct LoginOutcome {
        int32_t step = -1;
        int32_t response = -1;
        int32_t error = 0;
        int32_t errorCode = 0;
        bool unexpected = false;
    };
    const LoginOutcome& GetLastLoginOutcome() const { return m_lastLoginOutcome; }
    // The world the next attempt connects to; until set, the game host on
    // the mode's game port (43594 live, else 40000 + world id).
    void SetWorld(const std::string& host, int32_t port) {
        m_worldHost = host;
        m_worldPort = port;
    }
    // The console's "forceloginfailure": the reply code the next failure
    // reports, 0 for none.
    void SetForcedLoginFailure(int32_t code) { m_forcedLoginFailure = code; }
    int32_t GetForcedLoginFailure() const { return m_forcedLoginFailure; }
    int32_t GetHopWaitTicks() const { return m_hopWaitTicks; }
    // Whether the last date-of-birth reply let the date be typed in the
    // client; without it the date-of-birth screen sends the player to the web.
    bool IsDobEntryInClient() const { return m_dobEntryInClient; }
    bool HasPendingLoginState() const { return m_pendingLoginState != nullptr; }
    // The ISAAC seeds of the last login packet built; a reconnection sends them.
    const std::array<int, 4>& GetPreviousSeeds() const { return m_previousSeeds; }
    bool IsPlayerMod() const { return m_playerMod; }
    int64_t GetAccountStorageId() const { return m_accountStorageId; }
    // When the last session ended (steady clock ms), -1 before the first.
    int64_t GetLogoutTimeMillis() const { return m_logoutTimeMillis; }
    void SetLogoutTimeMillis(int64_t ms) { m_logoutTimeMillis = ms; }
    void SetLoginStartTimeForTesting(int64_t ms) { m_loginStartTime = ms; }
    int64_t GetLoginStartTime() const { return m_loginStartTime; }
    // From the last login's success block.
    int32_t GetStaffModLevel() const { return m_staffModLevel; }
    void SetStaffModLevel(int32_t level) { m_staffModLevel = level; }
    // How the login form asks for an authenticator code (DeriveTOTPMode).
    int32_t GetTOTPMode() const { return m_totpMode; }

private:
    void ActOnLoginStep(std::unique_ptr<LoginState> state);
    bool BuildLoginPacketFor(LoginState& state);
    void LoginSucceeded(LoginState& state);
    // The code's screen and lines.
    void ShowRefusal(int32_t code);
    // The ending of a refusal: a signed-in account sees the lines on the
    // message screen, or is signed out when there are none.
    void EndRefusedLogin();
    // A failed step's one WARN when the server's reply was none the client
    // can use (a time-out, a closed connection, a reply that does not read
    // or whose code has no ending), with what the login box shows.
    void WarnOfUnusableReply(const LoginState& state, bool forced);

    // The client resets the attempt's fields at logout and reload; entering
    // a login state starts its clock.
    friend class Client;
    friend class MainStates;

    Client& m_client;
    game::HostPlatformStats m_hostPlatformStats;
    std::unique_ptr<LoginManager> m_loginManager;

    bool m_configsReloaded = false;
    std::unique_ptr<LoginState> m_pendingLoginState;
    std::string m_worldHost;
    int32_t m_worldPort = 0;
    int32_t m_hopWaitTicks = 0;
    bool m_dobEntryInClient = false;
    std::array<int, 4> m_previousSeeds {};
    int32_t m_forcedLoginFailure = 0;
    LoginOutcome m_lastLoginOutcome;
    bool m_playerMod = false;
    int64_t m_accountStorageId = 0;
    std::string m_lastLoginName;
    std::string m_lastLoginDisplayName;
    int64_t m_logoutTimeMillis = -1;
    int64_t m_loginStartTime = 0;
    int32_t m_staffModLevel = 0;
    int32_t m_totpMode = 2;
};

}  // namespace tvk::quellmark
