// The client's side of a login attempt, one logic tick at a time: waiting out
// a world hop, fetching a game token, handing each step to the game
// connection's writer and acting on the step it hands back, and building the
// login packet once the server's nonce has arrived.
#include "quellclient/login/login_attempt.h"

#include <cerrno>
#include <string>
#include <utility>

#include "core/assert.h"
#include "hal/securerandom/secure_random.h"
#include "logger/logger.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/login_packet.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark {

using core::SafeTime;

namespace {

// While a step runs this long, the attempt's time stamp moves on, so that
// the time a login took is counted from its last progress.
constexpr int64_t LOGIN_STAMP_REFRESH_MS = 40001;
constexpr int32_t TICKS_PER_SECOND = 60;

// Game-token outcomes the attempt tells apart.
constexpr int32_t TOKEN_WAITING = -3;
constexpr int32_t TOKEN_SUCCESS = 0;
constexpr int32_t TOKEN_NOT_AUTHORISED = 1401;
constexpr int32_t TOKEN_NOT_FOUND = 1404;
constexpr int32_t TOKEN_PENDING_TRANSACTIONS = 1407;

// The reply asking for the date of birth carries whether it may be typed here.
constexpr int32_t LOGIN_REPLY_DOB_REQUIRED = 61;

// The codes the attempt itself reports.
constexpr int32_t LOGIN_ERROR_SIGNED_OUT = 63;
constexpr int32_t LOGIN_ERROR_FAILED = 65;

}  // namespace

std::string LoginAttempt::GetWorldAddress() const {
    if (!m_worldHost.empty()) return m_worldHost + ":" + std::to_string(m_worldPort);
    const bool live = m_client.GetSettings().m_modeWhere == static_cast<int32_t>(ModeWhere::LIVE.id);
    const int32_t port =
        live ? ClientSettings::LIVE_GAME_PORT : ClientSettings::GAME_PORT_BASE + m_client.GetSettings().m_worldId;
    return m_client.GetSettings().m_gameHost + ":" + std::to_string(port);
}

void LoginAttempt::LoginPoll() {
    ServerConnection& connection = m_client.GetGameSession().GetOrCreateConnection();
    if (SecureRandom::InstancePtr() == nullptr) new SecureRandom();  // registers itself as the instance

    switch (connection.GetConnectionState()) {
        // Idle at the start of a tick means no step is under way: the last
        // attempt stopped with its socket open (pending transactions), and
        // the next one connects again like one from nothing.
        case ServerConnection::CONNECTING_IDLE:
        case ServerConnection::DISCONNECTED: {
            if (m_hopWaitTicks > 0) {
                --m_hopWaitTicks;
                return;
            }
            if (!m_pendingLoginState) {
                m_pendingLoginState = std::make_unique<LoginState>();
                m_pendingLoginState->m_address = GetWorldAddress();
                m_pendingLoginState->m_isReconnect = m_client.GetMainStates().GetMainState() == STATE_RECONNECT;
                m_pendingLoginState->m_oneTimeTokenRequested =
                    m_client.GetLoginAttempt().GetLoginManager() && m_client.GetLoginAttempt().GetLoginManager()->IsOneTimeLoginTokenRequested();
            }
            LoginState& state = *m_pendingLoginState;
            // An attempt kept through a hop wait starts again from the connect,
            // with nothing the server replied last time.
            if (state.m_loginProgress != LOGIN_STEP_AWAIT_GAME_TOKEN && state.m_loginProgress != LOGIN_STEP_PREPARE) {
                state.m_loginProgress = LOGIN_STEP_PREPARE;
                state.m_loginResponse = -1;
                state.m_hopWaitTicks = 0;
            }
            if (m_client.GetLoginAttempt().GetLoginManager() && m_client.GetLoginAttempt().GetLoginManager()->IsGameTokenLogin()) {
                auth::AuthLibWrapper* wrapper = m_client.GetLoginAttempt().GetLoginManager()->GetAuthWrapper();
                if (wrapper == nullptr) {
                    LoginError(LOGIN_ERROR_FAILED);
                    return;
                }
                if (state.m_loginProgress == LOGIN_STEP_PREPARE) {
                    wrapper->RequestGameToken();
                    state.m_loginProgress = LOGIN_STEP_AWAIT_GAME_TOKEN;
                    return;
                }
                const int32_t status = wrapper->GetGameToken().GetStatus();
                if (status == TOKEN_WAITING) return;
                if (status == TOKEN_NOT_AUTHORISED || status == TOKEN_NOT_FOUND) {
                    LoginError(LOGIN_ERROR_SIGNED_OUT);
                    return;
                }
                if (status == TOKEN_PENDING_TRANSACTIONS) {
                    TitleScreen::SwitchToPendingTransactions();
                    return;
                }
                if (status != TOKEN_SUCCESS) {
                    LoginError(LOGIN_ERROR_FAILED);
                    return;
                }
                state.m_loginProgress = LOGIN_STEP_PREPARE;
            } else if (state.m_loginProgress == LOGIN_STEP_AWAIT_GAME_TOKEN) {
                // The login manager no longer wants a token: connect.
                state.m_loginProgress = LOGIN_STEP_PREPARE;
            }
            connection.BeginAsyncConnectionWork(std::move(m_pendingLoginState));
            return;
        }
        case ServerConnection::CONNECTING_BUSY: {
            std::unique_ptr<LoginState> state = connection.ConsumeUpdatedLoginState();
            if (!state) {
                const int64_t now = SafeTime::CurrentTimeMillis();
                if (now - m_loginStartTime >= LOGIN_STAMP_REFRESH_MS) m_loginStartTime = now;
                return;
            }
            m_client.GetGameSession().GetConnectionTelemetry().MarkServerDataSeen();
            ActOnLoginStep(std::move(state));
            return;
        }
        case ServerConnection::CONNECTED:
            return;
        default:
            return;
    }
}

void LoginAttempt::ActOnLoginStep(std::unique_ptr<LoginState> state) {
    ServerConnection& connection = *m_client.GetGameSession().GetConnection();
    m_lastLoginOutcome.step = state->m_loginProgress;
    m_lastLoginOutcome.response = state->m_loginResponse;
    m_lastLoginOutcome.error = state->m_error.GetCode();
    switch (state->m_loginProgress) {
        case LOGIN_STEP_SEND_LOGIN_PACKET:
            if (!BuildLoginPacketFor(*state)) {
                // Nothing can be sent: the attempt ends here, the socket with it.
                m_pendingLoginState = std::move(state);
                connection.Close();
                LoginError(LOGIN_ERROR_FAILED);
                return;
            }
            connection.BeginAsyncConnectionWork(std::move(state));
            return;
        case LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN: {
            auth::AuthLibWrapper* wrapper = m_client.GetLoginAttempt().GetLoginManager() ? m_client.GetLoginAttempt().GetLoginManager()->GetAuthWrapper() : nullptr;
            if (state->m_oneTimeTokenRequested && wrapper != nullptr)
                wrapper->RequestOAuth2Tokens(state->m_grantType, state->m_token, state->m_redirectTo,
                                             state->m_signature);
            TitleScreen::SetLoginCredentials(m_client.GetLoginAttempt().GetLoginManager() ? m_client.GetLoginAttempt().GetLoginManager()->GetAuthenticatorUserHash() : 0,
                                             state->m_displayName);
            if (wrapper != nullptr) wrapper->SetAttributionAccountId(state->m_accountId);
            connection.BeginAsyncConnectionWork(std::move(state));
            return;
        }
        case LOGIN_STEP_WAIT_HOP:
            m_hopWaitTicks = state->m_hopWaitTicks;
            m_loginStartTime = SafeTime::CurrentTimeMillis();
            TitleScreen::LoginMes(constants::text::loginhop_a, constants::text::loginhop_b,
                                  std::to_string(m_hopWaitTicks / TICKS_PER_SECOND) + constants::text::loginhop_c);
            // The same attempt starts again once the wait has run out.
            m_pendingLoginState = std::move(state);
            return;
        case LOGIN_STEP_SERVER_MESSAGE:
            TitleScreen::LoginMes(state->m_messageLines[0], state->m_messageLines[1], state->m_messageLines[2]);
            m_client.GetMainStates().SetMainState(STATE_TITLESCREEN);
            EndRefusedLogin();
            return;
        case LOGIN_STEP_LOGGED_IN:
            LoginSucceeded(*state);
            return;
        case LOGIN_STEP_RECONNECTED:
            m_client.GetGameSession().GetConnectionTelemetry().MarkReconnectComplete();
            m_client.ReconnectDone();
            // The reconnection's message places the players again.
            if (!ReceivePlayerPositions::GetAbsolutePlayerPositions(m_client, state->m_firstMessage.p))
                LOG_WARN("The reconnection's message does not place the players");
            return;
        case LOGIN_STEP_PENDING_TRANSACTIONS:
            m_client.GetMainStates().SetMainState(STATE_TITLESCREEN);
            TitleScreen::SwitchToPendingTransactions();
            // The player decides on the title screen; the next login connects anew.
            connection.Close();
            return;
        case LOGIN_STEP_FAILED: {
            if (state->m_loginResponse == LOGIN_REPLY_DOB_REQUIRED)
                m_dobEntryInClient = state->m_dobEntryInClient;
            const bool forced = m_forcedLoginFailure != 0;
            LoginError(state->m_loginResponse);
            WarnOfUnusableReply(*state, forced);
            return;
        }
        default:
            // The connection hands back no other step.
            TVK_ASSERT_MSG(false, "login step %d handed back", state->m_loginProgress);
            LoginError(LOGIN_ERROR_FAILED);
            return;
    }
}

void LoginAttempt::WarnOfUnusableReply(const LoginState& state, bool forced) {
    // A failure the console forced is the developer's own.
    if (forced) return;
    std::string cause = state.m_failure;
    if (cause.empty()) {
        switch (state.m_error.GetCode()) {
            case CONNECTION_ERROR_REFUSED:
                // The server's reply code: a refusal it meant, unless the
                // client has no ending for the code; or no code at all.
                if (state.m_loginResponse == -1)
                    cause = "the connection closed before the server's reply was whole";
                else if (m_lastLoginOutcome.unexpected)
                    cause = "the server's reply code " + std::to_string(state.m_loginResponse) +
                            " is not one the client knows";
                break;
            case ETIMEDOUT: {
                const ServerConnection* connection = m_client.GetGameSession().GetConnection();
                const int timeOutMs = connection ? connection->GetReceiveTimeOut() : ServerConnection::RECEIVE_TIME_OUT_MS;
                cause = "no reply within the receive time-out of " + std::to_string(timeOutMs) + " ms";
                break;
            }
            case CONNECTION_ERROR_EXCHANGE:
                cause = "the connection closed before the server's status byte";
                break;
            case CONNECTION_ERROR_RETRIED:
                cause = "the server asked a second time to retry";
                break;
            default:
                cause = state.m_error.GetErrorString();
                break;
        }
    }
    if (cause.empty()) return;
    std::string shown;
    for (const std::string* line : {&TitleScreen::m_loginMes1, &TitleScreen::m_loginMes2, &TitleScreen::m_loginMes3}) {
        if (line->empty()) continue;
        shown += " \"" + *line + "\"";
    }
    LOG_WARN("The %s failed, %s; the login box shows%s", state.m_isReconnect ? "reconnection" : "login", cause.c_str(),
             shown.empty() ? " no lines" : shown.c_str());
}

bool LoginAttempt::BuildLoginPacketFor(LoginState& state) {
    LoginPacketFields fields;
    fields.reconnect = state.m_isReconnect;
    fields.previousSeeds = m_previousSeeds;
    fields.forcedLoginFailure = m_forcedLoginFailure;
    fields.dobSubmitted = TitleScreen::m_dobSubmitted;
    fields.dobValue = TitleScreen::m_dobInput;
    fields.authenticatorMode = m_totpMode;
    fields.typedPin = TitleScreen::m_loginTotpPin;
    if (m_client.GetLoginAttempt().GetLoginManager() && m_client.GetComputerSettings().m_totpPassCodes)
        fields.rememberedPassCode = m_client.GetComputerSettings().m_totpPassCodes->GetTotpPassCode(m_client.GetLoginAttempt().GetLoginManager()->GetAuthenticatorUserHash());
    if (m_client.GetLoginAttempt().GetLoginManager() != nullptr) {
        const LoginManager& manager = *m_client.GetLoginAttempt().GetLoginManager();
        fields.packCredentials = [&manager](core::SuperPacket& block) { manager.PackLoginRSAData(block); };
        if (auth::AuthLibWrapper* wrapper = manager.GetAuthWrapper()) fields.twoFactor = wrapper->IsTwoFactorAuthEnabled();
    }
    fields.publishingPlatform = m_client.GetPublishingPlatformType();
    fields.loginName = TitleScreen::m_loginUser;
    fields.mobileLayout = m_client.GetSettings().m_mobileClientType;
    fields.resizable = m_client.GetWindowLayout().m_resizableLayout || m_client.GetSettings().m_mobileClientType;
    fields.lowMemory = m_client.GetSettings().m_lowMem;
    fields.canvasWidth = m_client.GetCanvasWidth();
    fields.canvasHeight = m_client.GetCanvasHeight();
    core::SuperPacket uid(static_cast<uint64_t>(PackedUID::UID_PACKED_SIZE));
    m_client.GetPackedUID().SerialiseCurrentPackedUIDToPacket(uid);
    fields.deviceIdentifier.assign(uid.GetDataPtr(), uid.GetDataPtr() + uid.GetPos());
    fields.configText = m_client.GetConfigDocument().m_webPathValueP;
    fields.configNumber = m_client.GetConfigDocument().m_webPathValueA;
    fields.serverMajorVersion = m_client.GetConfigDocument().m_serverMajorVersion;
    fields.deepLinks.assign(m_client.GetSettings().m_deepLinkingIDs.begin(), m_client.GetSettings().m_deepLinkingIDs.end());
    const Packet stats = m_hostPlatformStats.Serialise();
    fields.platformStats.assign(stats.GetDataPtr(), stats.GetDataPtr() + stats.GetPos());
    for (size_t i = 0; i < m_client.GetAssetLoader().GetAssets().m_archives.size(); ++i) {
        if (m_client.GetAssetLoader().GetAssets().m_archives[i] != nullptr) fields.archiveCrcs[i] = m_client.GetAssetLoader().GetAssets().m_archives[i]->GetIndexCrc();
    }

    SecureRandom& random = SecureRandom::Instance();
    const std::array<int, 4> seeds = {random.GetInt(), random.GetInt(), random.GetInt(), random.GetInt()};
    if (!BuildLoginPacket(fields, seeds, state)) return false;
    // The block carries the date of birth once.
    if (!fields.reconnect) TitleScreen::m_dobSubmitted = false;
    m_previousSeeds = seeds;
    return true;
}

void LoginAttempt::LoginSucceeded(LoginState& state) {
    const int32_t authenticatorHash = m_client.GetLoginAttempt().GetLoginManager() ? m_client.GetLoginAttempt().GetLoginManager()->GetAuthenticatorUserHash() : 0;
    if (state.m_authenticatorTrusted && authenticatorHash != 0 && m_client.GetComputerSettings().m_totpPassCodes)
        m_client.GetComputerSettings().m_totpPassCodes->PutTotpPassCode(authenticatorHash, state.m_authenticatorPassCode);
    const std::string& name = TitleScreen::m_loginUser;
    const std::string& displayName = TitleScreen::m_displayName;
    // The next start offers the name again only when the player asked for it.
    if (m_client.GetComputerSettings().m_deviceOptions) m_client.GetComputerSettings().m_deviceOptions->SetCachedUserName(m_client.GetComputerSettings().m_rememberUsername ? name : std::string());
    if (name != m_lastLoginName || displayName != m_lastLoginDisplayName) {
        ChatHistory::ResetHistory();
        m_lastLoginName = name;
        m_lastLoginDisplayName = displayName;
    }
    if (shared_ptr<ApplicationContext> context = m_client.GetApplicationContext()) context->CloseActiveInputForm();
    // Client::IsPlayerAdmin reads it; set before the game state rebuilds the
    // console's command set.
    m_staffModLevel = state.m_staffLevel;
    m_playerMod = state.m_flag;
    m_client.GetPlayerTable().SetLocalPlayerIndex(state.m_localPlayerIndex);
    m_client.GetAccountData().m_membership = state.m_membership;
    m_client.GetAccountData().m_accountId = state.m_accountId;
    m_accountStorageId = state.m_accountStorageId;
    m_client.GetGameSession().GetConnectionTelemetry().MarkLoginComplete();
    m_client.LoginDone();
    // The first message places the players, then gives the region around
    // the local player; a message that does not decode leaves the client
    // where it is.
    if (!ReceivePlayerPositions::GetAbsolutePlayerPositions(m_client, state.m_firstMessage.p)) {
        LOG_WARN("The login's first message (type %d) does not place the players", state.m_firstMessage.type);
        return;
    }
    m_client.GetBuildArea().ForgetCentre();
    if (!m_client.RebuildPacket(false, state.m_firstMessage.p))
        LOG_WARN("The login's first message (type %d) is not a region rebuild", state.m_firstMessage.type);
}

}  // namespace tvk::quellmark
