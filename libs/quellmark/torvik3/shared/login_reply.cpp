/*
 * Reads the server's answer to a login one reply at a time and turns it into the login step to
 * take next. The first byte picks the reply, its body is read whole from the wire, and the results
 * go into the LoginState. Success and the one-time token also draw values from the incoming ISAAC
 * stream, which must stay in step with the server, so the order of reads matters. A proof-of-work
 * challenge is answered at once on the same wire, after which the caller reads another reply.
 */
#include "quellmark/torvik3/shared/login_reply.h"

#include <memory>
#include <string>

#include "game/marrow5/network/pow/hash_cash.h"
#include "game/marrow5/network/pow/proof_of_work.h"
#include "logger/logger.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "quellmark/torvik3/shared/server_message_reader.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark {

namespace {

// Without the notification user id the success block is this long; with it 8
// more (for a one-byte first type).
constexpr uint32_t SUCCESS_BLOCK_WITH_NOTIFICATION_ID = 37;
// The success block's fields before the first message's type: the trusted
// flag, the pass code, staff level, flag, player index, membership and the
// two 8-byte ids.
constexpr uint32_t SUCCESS_BLOCK_FIELDS = 26;

// A block of exactly length bytes from the wire; reads past it fail soft.
bool ReadBlock(LoginReplyContext& context, uint32_t length, core::SuperPacket& block, Error* error) {
    block = core::SuperPacket(static_cast<uint64_t>(length));
    // A length of 0 succeeds without touching the wire.
    return length == 0 || context.wire.Read(block.GetDataPtr(), length, error);
}

// Takes one or two bytes, high byte first: 0x01 0x2C gives 300. The buffer holds no more than two.
bool ReadLength(LoginReplyContext& context, int bytes, uint32_t& length, Error* error) {
    uint8_t b[2] = {0, 0};
    if (!context.wire.Read(b, static_cast<uint32_t>(bytes), error)) return false;
    length = bytes == 1 ? b[0] : static_cast<uint32_t>(b[0] << 8 | b[1]);
    return true;
}

// Reads the success block, then the first game message, whose type and size end the block and
// whose payload follows it on the wire. Fields are stored as they are read, so a later failure
// leaves some of them set; they count only with LOGIN_STEP_LOGGED_IN.
int32_t ReadLoginSuccess(LoginReplyContext& context, LoginState& state) {
    uint32_t length = 0;
    core::SuperPacket block;
    if (!ReadLength(context, 1, length, &state.m_error) || !ReadBlock(context, length, block, &state.m_error))
        return LOGIN_STEP_FAILED;
    if (length < SUCCESS_BLOCK_FIELDS) {
        // Not a login the client can use; the client logs why once, when it
        // shows the refusal.
        state.m_failure = "the login reply is cut short: " + std::to_string(length) + " bytes where its fields take " +
                          std::to_string(SUCCESS_BLOCK_FIELDS);
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return LOGIN_STEP_FAILED;
    }
    const uint8_t trusted = block.g1();
    state.m_authenticatorTrusted = trusted == 1;
    // Only a flag of 1 means a masked pass code. That path takes four ISAAC values, one a byte,
    // and the other takes none, so the wrong branch would also put the unmasking of the first
    // message's type out of step. The subtraction wraps within a byte: 0x05 less 0x07 gives 0xFE.
    if (trusted == 1) {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i)
            code = code << 8 | static_cast<uint8_t>(block.g1() - context.incoming.TakeNextValue());
        state.m_authenticatorPassCode = static_cast<int32_t>(code);
    } else {
        state.m_authenticatorPassCode = static_cast<int32_t>(block.g4());
    }
    state.m_staffLevel = block.g1();
    state.m_flag = block.g1() == 1;
    state.m_localPlayerIndex = block.g2();
    state.m_membership = block.g1();
    state.m_accountStorageId = static_cast<int64_t>(block.g8());
    state.m_accountId = static_cast<int64_t>(block.g8());
    // The length alone tells whether the id is there: 26 bytes of fields, 8 of id, 1 of type and 2
    // of size make 37, while a block without the id reaches at most 26 + 2 + 2 = 30.
    if (length >= SUCCESS_BLOCK_WITH_NOTIFICATION_ID) {
        const uint64_t userId = block.g8();
        if (block.Ok() && context.setNotificationUserId != nullptr) context.setNotificationUserId(userId);
    }
    if (!block.Ok()) {
        // Not reached with the length checked above; kept as the reader's
        // own guard.
        state.m_failure = std::string("the login reply is cut short: ") + block.ErrorText();
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return LOGIN_STEP_FAILED;
    }
    // The first message's type is masked like every later one; the block must
    // hold its bytes and the two-byte size behind them.
    const uint8_t* typeBytes = block.GetDataPtr() + block.GetPos();
    // The space is tested first, because a block of exactly 26 bytes has no type byte to look at.
    const bool twoBytes = block.GetSpace() > 0 && shared::IsTwoByteType(typeBytes[0], context.incoming);
    if (block.GetSpace() < (twoBytes ? 4u : 3u)) {
        state.m_failure = "the login reply is cut short before its first message";
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return LOGIN_STEP_FAILED;
    }
    // Unmasking works on the raw bytes, so the block's own position is moved past the type
    // separately.
    const int32_t type = shared::UnmaskMessageType(typeBytes, twoBytes, context.incoming);
    block.Skip(twoBytes ? 2 : 1);
    // Stops before the payload is read, as the type has no entry in the table. The response -4
    // marks this case.
    if (type >= shared::ServerProt::NUM_PROT_IDS) {
        state.m_failure = "the login reply's first message has the type " + std::to_string(type) +
                          ", outside the server message table";
        state.m_error.SetCode(CONNECTION_ERROR_BAD_FIRST_MESSAGE);
        state.m_loginResponse = -4;
        return LOGIN_STEP_FAILED;
    }
    // This size counts bytes behind the block, still on the wire, hence the second ReadBlock.
    const uint32_t size = block.g2();
    core::SuperPacket payload;
    if (!ReadBlock(context, size, payload, &state.m_error)) return LOGIN_STEP_FAILED;
    state.m_firstMessage = shared::ServerMessage(type, std::move(payload));
    return LOGIN_STEP_LOGGED_IN;
}

int32_t ReadOneTimeToken(LoginReplyContext& context, LoginState& state) {
    // Set before anything is read, so the response is 64 even when the read fails.
    state.m_loginResponse = 64;
    uint32_t length = 0;
    core::SuperPacket block;
    if (!ReadLength(context, 1, length, &state.m_error) || !ReadBlock(context, length, block, &state.m_error))
        return LOGIN_STEP_FAILED;
    // Every masked byte takes its ISAAC value, whatever the fields read.
    uint8_t* bytes = block.GetDataPtr();
    for (uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] - context.incoming.TakeNextValue());
    // These four strings are in the block only if the client asked for a token; the flag must
    // still be as it was for the request, or the display name and id are read from the wrong
    // place.
    if (state.m_oneTimeTokenRequested) {
        block.gStringCP1252ToUTF8(state.m_grantType, false);
        block.gStringCP1252ToUTF8(state.m_token, false);
        block.gStringCP1252ToUTF8(state.m_redirectTo, false);
        block.gStringCP1252ToUTF8(state.m_signature, false);
    }
    block.gStringCP1252ToUTF8(state.m_displayName, false);
    const uint64_t accountId = block.g8();
    // A short block leaves the fields it did not hold empty.
    if (block.Ok())
        state.m_accountId = static_cast<int64_t>(accountId);
    else
        LOG_WARN("One-time token reply cut short: %s", block.ErrorText());
    return LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN;
}

}  // namespace

// Solves the challenge and writes the answer to the wire; true means it went out and the server's
// next reply can be read.
bool AnswerProofOfWork(LoginReplyContext& context, core::SuperPacket& challenge, LoginState& state) {
    const uint8_t kind = challenge.g1();
    std::unique_ptr<game::ProofOfWorkSolver> solver;
    // A challenge without even a kind byte leaves the solver null and fails like an unknown kind.
    if (challenge.Ok()) solver = game::ProofOfWorkFactory::GetProofOfWorkSolver(game::ProofOfWorkChallenge(kind));
    if (!solver) {
        state.m_failure = "no solver knows the server's proof-of-work challenge";
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return false;
    }
    // The only kind the factory knows: it gets the connection's running flag
    // and a deadline, so neither a huge challenge nor a closing connection
    // keeps the writer searching.
    if (kind == static_cast<uint8_t>(game::ProofOfWorkChallenge::HASHCASH)) {
        auto& hashCash = static_cast<game::HashCashSolver&>(*solver);
        hashCash.SetRunningFlag(context.running);
        hashCash.SetDeadline(std::chrono::steady_clock::now() + context.proofOfWorkTimeOut);
    }
    std::unique_ptr<BucketPacket> answer = solver->SolveChallenge(challenge);
    if (!answer) {
        state.m_failure = "the server's proof-of-work challenge found no answer";
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return false;
    }
    const uint64_t answerLength = answer->GetPos();
    // Three bytes go in front of the answer, one for the type and two for the length, so an answer
    // of 10 bytes needs room for 13. Whatever the login buffer held is overwritten from the start.
    if (context.loginBuffer.GetSize() < answerLength + 3) context.loginBuffer.Reserve(answerLength + 3);
    core::SuperPacket& out = context.loginBuffer;
    out.SetPos(0);
    out.p1(shared::LoginPhaseProt::PROOF_OF_WORK_ANSWER);
    out.p2(answerLength);
    out.pArrayBuffer(answer->GetDataPtr(), 0, answerLength);
    Error writeError;
    return context.wire.Write(out.GetDataPtr(), static_cast<uint32_t>(out.GetPos()), &writeError);
}

int32_t ReadLoginReply(LoginReplyContext& context, LoginState& state) {
    uint8_t code = 0;
    if (!context.wire.Read(&code, 1, &state.m_error)) return LOGIN_STEP_FAILED;
    // The code is taken as signed, so a byte of 255 becomes reply -1.
    const int32_t reply = static_cast<int8_t>(code);
    uint32_t length = 0;
    switch (reply) {
        case 2:
            return ReadLoginSuccess(context, state);
        // The whole block is the payload of a REBUILD_NORMAL message. No type byte is sent, so no
        // ISAAC value is taken here.
        case 15: {
            core::SuperPacket payload;
            if (!ReadLength(context, 2, length, &state.m_error) || !ReadBlock(context, length, payload, &state.m_error))
                return LOGIN_STEP_FAILED;
            state.m_firstMessage = shared::ServerMessage(shared::ServerProt::REBUILD_NORMAL, std::move(payload));
            return LOGIN_STEP_RECONNECTED;
        }
        case 21: {
            uint8_t b = 0;
            if (!context.wire.Read(&b, 1, &state.m_error)) return LOGIN_STEP_FAILED;
            // A byte of 2 gives 2 x 60 + 180 = 300 ticks; 0 still waits 180.
            state.m_hopWaitTicks = b * 60 + 180;
            state.m_loginResponse = 21;
            return LOGIN_STEP_WAIT_HOP;
        }
        case 23:
            // The first such reply starts the login over with no error set. The mark is not
            // cleared here, so a second one with the same state fails.
            if (state.m_retriedOnce == 0) {
                state.m_retriedOnce = 1;
                return LOGIN_STEP_PREPARE;
            }
            state.m_error.SetCode(CONNECTION_ERROR_RETRIED);
            state.m_loginResponse = 23;
            return LOGIN_STEP_FAILED;
        case 29: {
            core::SuperPacket block;
            if (!ReadLength(context, 2, length, &state.m_error) || !ReadBlock(context, length, block, &state.m_error))
                return LOGIN_STEP_FAILED;
            // A block cut short is only logged, and the step is still returned with the lines as
            // far as they were read.
            for (std::string& line : state.m_messageLines) block.gStringCP1252ToUTF8(line, false);
            if (!block.Ok()) LOG_WARN("Login server message cut short: %s", block.ErrorText());
            state.m_loginResponse = 29;
            return LOGIN_STEP_SERVER_MESSAGE;
        }
        case 61: {
            uint8_t b = 0;
            const bool read = context.wire.Read(&b, 1, &state.m_error);
            // A failed read counts as no. The login fails either way, and the flag with response
            // 61 tells the client what to offer.
            state.m_dobEntryInClient = read && b == 1;
            state.m_loginResponse = 61;
            return LOGIN_STEP_FAILED;
        }
        case 64:
            return ReadOneTimeToken(context, state);
        case 66:
            state.m_loginResponse = 66;
            return LOGIN_STEP_PENDING_TRANSACTIONS;
        case 69: {
            core::SuperPacket challenge;
            if (!ReadLength(context, 2, length, &state.m_error) ||
                !ReadBlock(context, length, challenge, &state.m_error))
                return LOGIN_STEP_FAILED;
            state.m_loginResponse = 69;
            // Once the answer is out, the caller has to come back here for the next reply, which
            // may be any of these codes. The response stays 69 until that reply sets another.
            return AnswerProofOfWork(context, challenge, state) ? LOGIN_STEP_READ_REPLY : LOGIN_STEP_FAILED;
        }
        default:
            // Any other code is passed on as the response, and nothing more is read from the wire
            // for it.
            state.m_loginResponse = reply;
            return LOGIN_STEP_FAILED;
    }
}

}  // namespace tvk::quellmark
