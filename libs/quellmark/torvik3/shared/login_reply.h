#pragma once
// The writer's reading of the login replies: one reply code and what follows
// it, answering proof-of-work challenges on the way, into the login state.
// The result is the step the attempt goes on with.
#include <atomic>
#include <chrono>
#include <cstdint>

#include "encryption/isaac.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/shared/byte_wire.h"
#include "quellmark/torvik3/shared/login_state.h"

namespace tvk::quellmark {

// The connection's own error codes beside the socket's.
enum ConnectionError : int32_t {
    CONNECTION_ERROR_EXCHANGE = 22,  // the exchange broke off or could not be answered
    CONNECTION_ERROR_REFUSED = 13,   // the server refused the login
    CONNECTION_ERROR_RETRIED = 101,  // the server asked a second time to retry
    CONNECTION_ERROR_BAD_FIRST_MESSAGE = 34,
    CONNECTION_ERROR_UNRESOLVED = -4,  // the world's address did not resolve
};

struct LoginReplyContext {
    shared::ByteWire& wire;
    Isaac& incoming;
    core::SuperPacket& loginBuffer;  // grown on demand
    // A proof-of-work search gives up once this reads false or the deadline
    // has passed: a server must not be able to hold the writer.
    const std::atomic<bool>* running = nullptr;
    std::chrono::milliseconds proofOfWorkTimeOut{15000};
    // Where the success block's notification user id goes.
    void (*setNotificationUserId)(uint64_t) = nullptr;
};

// Reads the next reply; the step that follows (LOGIN_STEP_READ_REPLY after a
// proof-of-work answer, LOGIN_STEP_PREPARE to connect again after a first
// retry request).
int32_t ReadLoginReply(LoginReplyContext& context, LoginState& state);

// Reads a challenge's kind and answers it on the wire: the byte 19, the
// answer's length (two bytes) and the answer. False (error 22 in state) when
// no solver knows the kind or none was found.
bool AnswerProofOfWork(LoginReplyContext& context, core::SuperPacket& challenge, LoginState& state);

}  // namespace tvk::quellmark
