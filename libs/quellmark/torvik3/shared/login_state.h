#pragma once
// One login attempt as it travels between the logic thread and the
// connection's writer thread: the step it is at, what the server replied and
// why it failed, and what the replies brought (the server's nonce, a one-time
// token's parts, the success block and the first server message). Whoever
// holds it owns it: the client while no step runs, the connection's login
// work item while the writer works on it.
#include <array>
#include <cstdint>
#include <string>

#include "hal/file/error.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/server_message.h"

namespace tvk::quellmark {

enum LoginStep : int32_t {
    LOGIN_STEP_PREPARE = 0,
    LOGIN_STEP_SEND_LOGIN_PACKET = 1,
    LOGIN_STEP_READ_REPLY = 2,
    LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN = 5,
    LOGIN_STEP_WAIT_HOP = 7,
    LOGIN_STEP_SERVER_MESSAGE = 12,
    LOGIN_STEP_AWAIT_GAME_TOKEN = 14,
    LOGIN_STEP_LOGGED_IN = 16,
    LOGIN_STEP_RECONNECTED = 17,
    LOGIN_STEP_FAILED = 18,
    LOGIN_STEP_PENDING_TRANSACTIONS = 19,
};

struct LoginState_Common {
    int32_t m_loginProgress = LOGIN_STEP_PREPARE;
    std::string m_address;  // "host:port"
    bool m_isReconnect = false;
    bool m_oneTimeTokenRequested = false;
    shared::ClientMessage m_loginMessage;  // the login packet, built on the logic thread
    int64_t m_serverNonce = 0;
    int32_t m_retriedOnce = 0;
    Error m_error;  // cleared at the start of every writer turn
    // Why the exchange broke off, in words for the client's one log line,
    // where neither the reply code nor the socket's error says it (a reply
    // that does not read, a connect that failed); cleared with m_error.
    std::string m_failure;
    int32_t m_loginResponse = -1;
    int32_t m_hopWaitTicks = 0;
};

// Filled from the one-time token reply.
struct LoginState_OneTimeLoginToken {
    std::string m_grantType;
    std::string m_token;
    std::string m_redirectTo;
    std::string m_signature;
    std::string m_displayName;
};

struct LoginState_AllowLoginResult {
    std::array<std::string, 3> m_messageLines;  // the server's message reply
    bool m_authenticatorTrusted = false;
    int32_t m_authenticatorPassCode = 0;
    int32_t m_staffLevel = 0;
    bool m_flag = false;
    int32_t m_localPlayerIndex = 0;
    int32_t m_membership = 0;
    int64_t m_accountStorageId = 0;
    int64_t m_accountId = 0;
    std::array<int, 4> m_seeds{};  // the ISAAC seeds of the attempt
    // The date-of-birth reply asked for the date to be entered in the client;
    // the logic thread copies it into the client.
    bool m_dobEntryInClient = false;
};

// The first server message, delivered inside the login or reconnection reply.
struct LoginState_ReconnectPacket {
    shared::ServerMessage m_firstMessage;
};

struct LoginState : LoginState_Common,
                    LoginState_OneTimeLoginToken,
                    LoginState_AllowLoginResult,
                    LoginState_ReconnectPacket {};

}  // namespace tvk::quellmark
