// The client's side of a login attempt, one logic tick at a time: waiting out
// a world hop, fetching a game token, handing each step to the game
// connection's writer and acting on the step it hands back, and building the
// login packet once the server's nonce has arrived.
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

std::string Client::GetWorldAddress() const {
    if (!m_loginAttempt.m_worldHost.empty()) return m_loginAttempt.m_worldHost + ":" + std::to_string(m_loginAttempt.m_worldPort);
    const bool live = m_settings.m_modeWhere == static_cast<int32_t>(ModeWhere::LIVE.id);
    const int32_t port = live ? LIVE_GAME_PORT : GAME_PORT_BASE + m_settings.m_worldId;
    return m_settings.m_gameHost + ":" + std::to_string(port);
}

void Client::LoginPoll() {
    ServerConnection& connection = GetOrCreateGameConnection();
    if (SecureRandom::InstancePtr() == nullptr) new SecureRandom();  // registers itself as the instance

    switch (connection.GetConnectionState()) {
        // Idle at the start of a tick means no step is under way: the last
        // attempt stopped with its socket open (pending transactions), and
        // the next one connects again like one from nothing.
        case ServerConnection::CONNECTING_IDLE:
        case ServerConnection::DISCONNECTED: {
            if (m_loginAttempt.m_hopWaitTicks > 0) {
                --m_loginAttempt.m_hopWaitTicks;
                return;
            }
            if (!m_loginAttempt.m_pendingLoginState) {
                m_loginAttempt.m_pendingLoginState = std::make_unique<LoginState>();
                m_loginAttempt.m_pendingLoginState->m_address = GetWorldAddress();
                m_loginAttempt.m_pendingLoginState->m_isReconnect = m_mainState == STATE_RECONNECT;
                m_loginAttempt.m_pendingLoginState->m_oneTimeTokenRequested =
                    m_loginManager && m_loginManager->IsOneTimeLoginTokenRequested();
            }
            LoginState& state = *m_loginAttempt.m_pendingLoginState;
            // An attempt kept through a hop wait starts again from the connect,
            // with nothing the server replied last time.
            if (state.m_loginProgress != LOGIN_STEP_AWAIT_GAME_TOKEN && state.m_loginProgress != LOGIN_STEP_PREPARE) {
                state.m_loginProgress = LOGIN_STEP_PREPARE;
                state.m_loginResponse = -1;
                state.m_hopWaitTicks = 0;
            }
            if (m_loginManager && m_loginManager->IsGameTokenLogin()) {
                auth::AuthLibWrapper* wrapper = m_loginManager->GetAuthWrapper();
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
            connection.BeginAsyncConnectionWork(std::move(m_loginAttempt.m_pendingLoginState));
            return;
        }
        case ServerConnection::CONNECTING_BUSY: {
            std::unique_ptr<LoginState> state = connection.ConsumeUpdatedLoginState();
            if (!state) {
                const int64_t now = SafeTime::CurrentTimeMillis();
                if (now - m_loginAttempt.m_loginStartTime >= LOGIN_STAMP_REFRESH_MS) m_loginAttempt.m_loginStartTime = now;
                return;
            }
            m_connectionTelemetry.MarkServerDataSeen();
            ActOnLoginStep(std::move(state));
            return;
        }
        case ServerConnection::CONNECTED:
            return;
        default:
            return;
    }
}

void Client::ActOnLoginStep(std::unique_ptr<LoginState> state) {
    ServerConnection& connection = *m_gameCon;
    m_loginAttempt.m_lastLoginOutcome.step = state->m_loginProgress;
    m_loginAttempt.m_lastLoginOutcome.response = state->m_loginResponse;
    m_loginAttempt.m_lastLoginOutcome.error = state->m_error.GetCode();
    switch (state->m_loginProgress) {
        case LOGIN_STEP_SEND_LOGIN_PACKET:
            if (!BuildLoginPacketFor(*state)) {
                // Nothing can be sent: the attempt ends here, the socket with it.
                m_loginAttempt.m_pendingLoginState = std::move(state);
                connection.Close();
                LoginError(LOGIN_ERROR_FAILED);
                return;
            }
            connection.BeginAsyncConnectionWork(std::move(state));
            return;
        case LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN: {
            auth::AuthLibWrapper* wrapper = m_loginManager ? m_loginManager->GetAuthWrapper() : nullptr;
            if (state->m_oneTimeTokenRequested && wrapper != nullptr)
                wrapper->RequestOAuth2Tokens(state->m_grantType, state->m_token, state->m_redirectTo,
                                             state->m_signature);
            TitleScreen::SetLoginCredentials(m_loginManager ? m_loginManager->GetAuthenticatorUserHash() : 0,
                                             state->m_displayName);
            if (wrapper != nullptr) wrapper->SetAttributionAccountId(state->m_accountId);
            connection.BeginAsyncConnectionWork(std::move(state));
            return;
        }
        case LOGIN_STEP_WAIT_HOP:
            m_loginAttempt.m_hopWaitTicks = state->m_hopWaitTicks;
            m_loginAttempt.m_loginStartTime = SafeTime::CurrentTimeMillis();
            TitleScreen::LoginMes(constants::text::loginhop_a, constants::text::loginhop_b,
                                  std::to_string(m_loginAttempt.m_hopWaitTicks / TICKS_PER_SECOND) + constants::text::loginhop_c);
            // The same attempt starts again once the wait has run out.
            m_loginAttempt.m_pendingLoginState = std::move(state);
            return;
        case LOGIN_STEP_SERVER_MESSAGE:
            TitleScreen::LoginMes(state->m_messageLines[0], state->m_messageLines[1], state->m_messageLines[2]);
            SetMainState(STATE_TITLESCREEN);
            EndRefusedLogin();
            return;
        case LOGIN_STEP_LOGGED_IN:
            LoginSucceeded(*state);
            return;
        case LOGIN_STEP_RECONNECTED:
            m_connectionTelemetry.MarkReconnectComplete();
            ReconnectDone();
            // The reconnection's message places the players again.
            if (!ReceivePlayerPositions::GetAbsolutePlayerPositions(*this, state->m_firstMessage.p))
                LOG_WARN("The reconnection's message does not place the players");
            return;
        case LOGIN_STEP_PENDING_TRANSACTIONS:
            SetMainState(STATE_TITLESCREEN);
            TitleScreen::SwitchToPendingTransactions();
            // The player decides on the title screen; the next login connects anew.
            connection.Close();
            return;
        case LOGIN_STEP_FAILED:
            if (state->m_loginResponse == LOGIN_REPLY_DOB_REQUIRED)
                m_loginAttempt.m_dobEntryInClient = state->m_dobEntryInClient;
            m_loginAttempt.m_pendingLoginState = std::move(state);
            LoginError(m_loginAttempt.m_pendingLoginState->m_loginResponse);
            return;
        default:
            // The connection hands back no other step.
            TVK_ASSERT_MSG(false, "login step %d handed back", state->m_loginProgress);
            LoginError(LOGIN_ERROR_FAILED);
            return;
    }
}

bool Client::BuildLoginPacketFor(LoginState& state) {
    LoginPacketFields fields;
    fields.reconnect = state.m_isReconnect;
    fields.previousSeeds = m_loginAttempt.m_previousSeeds;
    fields.forcedLoginFailure = m_loginAttempt.m_forcedLoginFailure;
    fields.dobSubmitted = TitleScreen::m_dobSubmitted;
    fields.dobValue = TitleScreen::m_dobInput;
    fields.authenticatorMode = m_loginAttempt.m_totpMode;
    fields.typedPin = TitleScreen::m_loginTotpPin;
    if (m_loginManager && m_computerSettings.m_totpPassCodes)
        fields.rememberedPassCode = m_computerSettings.m_totpPassCodes->GetTotpPassCode(m_loginManager->GetAuthenticatorUserHash());
    if (m_loginManager) {
        const LoginManager& manager = *m_loginManager;
        fields.packCredentials = [&manager](core::SuperPacket& block) { manager.PackLoginRSAData(block); };
        if (auth::AuthLibWrapper* wrapper = manager.GetAuthWrapper()) fields.twoFactor = wrapper->IsTwoFactorAuthEnabled();
    }
    fields.publishingPlatform = GetPublishingPlatformType();
    fields.loginName = TitleScreen::m_loginUser;
    fields.mobileLayout = m_settings.m_mobileClientType;
    fields.resizable = m_windowLayout.m_resizableLayout || m_settings.m_mobileClientType;
    fields.lowMemory = m_settings.m_lowMem;
    fields.canvasWidth = GetCanvasWidth();
    fields.canvasHeight = GetCanvasHeight();
    core::SuperPacket uid(static_cast<uint64_t>(PackedUID::UID_PACKED_SIZE));
    m_packedUID.SerialiseCurrentPackedUIDToPacket(uid);
    fields.deviceIdentifier.assign(uid.GetDataPtr(), uid.GetDataPtr() + uid.GetPos());
    fields.configText = m_configDocument.m_webPathValueP;
    fields.configNumber = m_configDocument.m_webPathValueA;
    fields.serverMajorVersion = m_configDocument.m_serverMajorVersion;
    fields.deepLinks.assign(m_settings.m_deepLinkingIDs.begin(), m_settings.m_deepLinkingIDs.end());
    const Packet stats = m_hostPlatformStats.Serialise();
    fields.platformStats.assign(stats.GetDataPtr(), stats.GetDataPtr() + stats.GetPos());
    for (size_t i = 0; i < m_assets.m_archives.size(); ++i) {
        if (m_assets.m_archives[i] != nullptr) fields.archiveCrcs[i] = m_assets.m_archives[i]->GetIndexCrc();
    }

    SecureRandom& random = SecureRandom::Instance();
    const std::array<int, 4> seeds = {random.GetInt(), random.GetInt(), random.GetInt(), random.GetInt()};
    if (!BuildLoginPacket(fields, seeds, state)) return false;
    // The block carries the date of birth once.
    if (!fields.reconnect) TitleScreen::m_dobSubmitted = false;
    m_loginAttempt.m_previousSeeds = seeds;
    return true;
}

void Client::LoginSucceeded(LoginState& state) {
    const int32_t authenticatorHash = m_loginManager ? m_loginManager->GetAuthenticatorUserHash() : 0;
    if (state.m_authenticatorTrusted && authenticatorHash != 0 && m_computerSettings.m_totpPassCodes)
        m_computerSettings.m_totpPassCodes->PutTotpPassCode(authenticatorHash, state.m_authenticatorPassCode);
    const std::string& name = TitleScreen::m_loginUser;
    const std::string& displayName = TitleScreen::m_displayName;
    // The next start offers the name again only when the player asked for it.
    if (m_computerSettings.m_deviceOptions) m_computerSettings.m_deviceOptions->SetCachedUserName(m_computerSettings.m_rememberUsername ? name : std::string());
    if (name != m_loginAttempt.m_lastLoginName || displayName != m_loginAttempt.m_lastLoginDisplayName) {
        ChatHistory::ResetHistory();
        m_loginAttempt.m_lastLoginName = name;
        m_loginAttempt.m_lastLoginDisplayName = displayName;
    }
    if (shared_ptr<ApplicationContext> context = GetApplicationContext()) context->CloseActiveInputForm();
    m_loginAttempt.m_staffModLevel = state.m_staffLevel;
    m_loginAttempt.m_playerMod = state.m_flag;
    m_playerTable.SetLocalPlayerIndex(state.m_localPlayerIndex);
    m_accountData.m_membership = state.m_membership;
    m_accountData.m_accountId = state.m_accountId;
    m_loginAttempt.m_accountStorageId = state.m_accountStorageId;
    m_connectionTelemetry.MarkLoginComplete();
    LoginDone();
    // The first message places the players, then gives the region around
    // the local player; a message that does not decode leaves the client
    // where it is.
    if (!ReceivePlayerPositions::GetAbsolutePlayerPositions(*this, state.m_firstMessage.p)) {
        LOG_WARN("The login's first message (type %d) does not place the players", state.m_firstMessage.type);
        return;
    }
    m_buildArea.ForgetCentre();
    if (!RebuildPacket(false, state.m_firstMessage.p))
        LOG_WARN("The login's first message (type %d) is not a region rebuild", state.m_firstMessage.type);
}

}  // namespace tvk::quellmark
