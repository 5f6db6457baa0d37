#pragma once
// Test support: the login replies the connection's own tests and the whole
// client's login both play, each with where the login ends: its step, the
// server's response code, the connection error, the hop wait and the
// connection's state. Each scripted reply answers one login packet.
#include <cstdint>
#include <vector>

#include "quellclient/connection/server_connection.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/torvik3/shared/login_state.h"
#include "testworld/world.h"

namespace tvk::test {

struct LoginReplyCase {
    const char* name;
    uint8_t status;
    std::vector<testworld::GameServer::Reply> script;
    int32_t step;
    int32_t response;
    int32_t error;
    int32_t hopTicks;
    int32_t connectionState;
};

// The replies that end alike whoever logs in: a refused status, a hop
// (its shortest and longest wait), a retry asked twice, pending
// transactions and a first message of a two-byte type.
inline std::vector<LoginReplyCase> SharedLoginReplyCases() {
    using quellmark::ServerConnection;
    using Reply = testworld::GameServer::Reply;
    return {
        {"status 1", 1, {}, quellmark::LOGIN_STEP_FAILED, -1, quellmark::CONNECTION_ERROR_EXCHANGE, 0,
         ServerConnection::DISCONNECTED},
        {"hop b=0", 0, {Reply::Raw({21, 0})}, quellmark::LOGIN_STEP_WAIT_HOP, 21, 0, 180,
         ServerConnection::DISCONNECTED},
        {"hop b=255", 0, {Reply::Raw({21, 255})}, quellmark::LOGIN_STEP_WAIT_HOP, 21, 0, 15480,
         ServerConnection::DISCONNECTED},
        {"retry twice", 0, {Reply::Raw({23}), Reply::Raw({23})}, quellmark::LOGIN_STEP_FAILED, 23,
         quellmark::CONNECTION_ERROR_RETRIED, 0, ServerConnection::DISCONNECTED},
        {"pending transactions", 0, {Reply::Raw({66})}, quellmark::LOGIN_STEP_PENDING_TRANSACTIONS, 66, 0, 0,
         ServerConnection::CONNECTING_IDLE},
        {"two-byte first type", 0, {Reply::LoggedIn(0x8005, {})}, quellmark::LOGIN_STEP_FAILED, -4,
         quellmark::CONNECTION_ERROR_BAD_FIRST_MESSAGE, 0, ServerConnection::DISCONNECTED},
    };
}

}  // namespace tvk::test
