// The login replies as the writer reads them: the next step, the reply code
// and the error each ends with, what the replies carry into the login state,
// and the proof-of-work answers written back.
#include "quellmark/torvik3/shared/login_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/marrow5/network/pow/hash_cash.h"
#include "log_capture.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::quellmark {
namespace {
using shared::LoginPhaseProt;
using shared::ServerProt;

using Bytes = std::vector<uint8_t>;
// Only the base for Incoming(), which shifts each value by 50.
const std::array<int, 4> SEEDS = {11, 22, 33, 44};

// The reply stream's key: 61, 72, 83, 94. Read and the builders that mask bytes each make their
// own Isaac from it, so the two ends stay in step only while they draw the same number of values
// in the same order.
std::array<int, 4> Incoming() {
    return {SEEDS[0] + 50, SEEDS[1] + 50, SEEDS[2] + 50, SEEDS[3] + 50};
}

// Written by CountNotification and kept from one test to the next, so a test that checks the count
// has to zero it first.
int g_notifications = 0;
uint64_t g_notificationId = 0;
void CountNotification(uint64_t id) {
    ++g_notifications;
    g_notificationId = id;
}

struct Outcome {
    int32_t step = -1;
    LoginState state;
    Bytes written;
};

// Runs a single reply through ReadLoginReply with a fresh wire, stream, buffer and state, so no
// case depends on another. The two request flags are set before the call because they change how a
// reply is read, and the written bytes are collected after it.
Outcome Read(const Bytes& wire, bool tokenRequested = false, int32_t retriedOnce = 0) {
    shared::MemoryWire in(wire);
    Isaac incoming(Incoming());
    core::SuperPacket buffer(uint64_t(256));
    LoginReplyContext context{in, incoming, buffer};
    context.setNotificationUserId = &CountNotification;
    Outcome outcome;
    outcome.state.m_oneTimeTokenRequested = tokenRequested;
    outcome.state.m_retriedOnce = retriedOnce;
    outcome.step = ReadLoginReply(context, outcome.state);
    outcome.written = in.Written();
    return outcome;
}

void Append(Bytes& to, std::initializer_list<uint8_t> bytes) {
    to.insert(to.end(), bytes);
}
// Highest byte first: i = 7 shifts by 56, so 0x1111 becomes six zero bytes and then 0x11, 0x11.
void Append8(Bytes& to, uint64_t v) {
    for (int i = 7; i >= 0; --i) to.push_back(uint8_t(v >> (8 * i)));
}

// A success reply: the block masked as a server masks it, then the first
// message's payload.
Bytes Success(bool withNotificationId, int firstType, const Bytes& payload, bool trusted = false) {
    // Has to draw in the reader's order: four values for the pass code when trusted, none for it
    // otherwise, then one or two for the first message's type.
    Isaac server(Incoming());
    Bytes block;
    block.push_back(trusted ? 1 : 0);
    const uint32_t passCode = 0x01020304;
    // The pass code goes out as 1, 2, 3, 4. When trusted, each byte has the next stream value
    // added modulo 256; otherwise the bytes are plain and the stream does not move.
    for (int i = 3; i >= 0; --i) {
        const uint8_t b = uint8_t(passCode >> (8 * i));
        block.push_back(trusted ? uint8_t(b + server.TakeNextValue()) : b);
    }
    Append(block, {2, 1, 0x01, 0x2C, 1});  // staff level, flag, player index 300, membership
    Append8(block, 0x1111);                // account storage id
    Append8(block, 0x2222);                // account id
    // Nothing in the block announces these eight bytes; they show only in its length, which with a
    // one-byte type is 37 instead of 29.
    if (withNotificationId) Append8(block, 0xABCD);
    // A type below 128 takes one byte and one stream value. A larger one goes high byte first with
    // a value for each byte, so 0x8005 is sent as 0x80 and then 0x05, both masked.
    if (firstType < 128) {
        block.push_back(uint8_t(firstType + server.TakeNextValue()));
    } else {
        block.push_back(uint8_t((firstType >> 8) + server.TakeNextValue()));
        block.push_back(uint8_t(firstType + server.TakeNextValue()));
    }
    // The payload's length, high byte first, closes the block: two payload bytes give 0, 2.
    Append(block, {uint8_t(payload.size() >> 8), uint8_t(payload.size())});
    // Reply code 2, then the block's length in one byte, which limits the block to 255 bytes. The
    // payload follows the block and is not part of that length.
    Bytes wire = {2, uint8_t(block.size())};
    wire.insert(wire.end(), block.begin(), block.end());
    wire.insert(wire.end(), payload.begin(), payload.end());
    return wire;
}

TEST(LoginReply, RepliesAsATable) {
    struct Case {
        const char* name;
        Bytes wire;
        int32_t retriedOnce;
        int32_t step;
        int32_t response;
        int32_t error;
    };
    // Reply 23 starts the login over while m_retriedOnce is 0 and fails once it is 1. 0xFF is
    // taken as a signed byte, hence -1. The cut success block does deliver the 5 bytes it
    // promises, but its fields need far more. The type equal to NUM_PROT_IDS is the first one past
    // the table and still fits in one byte, while 0x8005 takes the two-byte path.
    const Case cases[] = {
        {"hop b=0", {21, 0}, 0, LOGIN_STEP_WAIT_HOP, 21, 0},
        {"retry once", {23}, 0, LOGIN_STEP_PREPARE, -1, 0},
        {"retry twice", {23}, 1, LOGIN_STEP_FAILED, 23, CONNECTION_ERROR_RETRIED},
        {"server lines", {29, 0, 6, 'a', 0, 'b', 0, 'c', 0}, 0, LOGIN_STEP_SERVER_MESSAGE, 29, 0},
        {"date of birth", {61, 1}, 0, LOGIN_STEP_FAILED, 61, 0},
        {"pending transactions", {66}, 0, LOGIN_STEP_PENDING_TRANSACTIONS, 66, 0},
        {"refused", {3}, 0, LOGIN_STEP_FAILED, 3, 0},
        {"signed code", {0xFF}, 0, LOGIN_STEP_FAILED, -1, 0},
        {"reconnected", {15, 0, 0}, 0, LOGIN_STEP_RECONNECTED, -1, 0},
        {"nothing", {}, 0, LOGIN_STEP_FAILED, -1, 0},
        {"hop cut", {21}, 0, LOGIN_STEP_FAILED, -1, 0},
        {"logged in", Success(false, ServerProt::RUNCLIENTSCRIPT, {7, 7}), 0, LOGIN_STEP_LOGGED_IN, -1, 0},
        {"two-byte first type", Success(false, 0x8005, {}), 0, LOGIN_STEP_FAILED, -4,
         CONNECTION_ERROR_BAD_FIRST_MESSAGE},
        {"first type beyond the table", Success(false, ServerProt::NUM_PROT_IDS, {}), 0, LOGIN_STEP_FAILED, -4,
         CONNECTION_ERROR_BAD_FIRST_MESSAGE},
        {"success block cut", {2, 5, 0, 0, 0, 0, 0}, 0, LOGIN_STEP_FAILED, -1, CONNECTION_ERROR_EXCHANGE},
    };
    for (const Case& c : cases) {
        const Outcome o = Read(c.wire, false, c.retriedOnce);
        EXPECT_EQ(o.step, c.step) << c.name;
        EXPECT_EQ(o.state.m_loginResponse, c.response) << c.name;
        EXPECT_EQ(o.state.m_error.GetCode(), c.error) << c.name;
    }
}

TEST(LoginReply, HopWaitGrowsSixtyTicksPerStep) {
    // 180 ticks plus 60 for each step: 180 + 255 * 60 = 15480. The last pair also shows that the
    // byte is unsigned, since -1 would give 120.
    for (const auto& [b, ticks] : {std::pair{0, 180}, {1, 240}, {255, 15480}}) {
        EXPECT_EQ(Read({21, uint8_t(b)}).state.m_hopWaitTicks, ticks) << b;
    }
}

TEST(LoginReply, SuccessBlockFillsTheStateAndTheNotificationIdOnlyWhenThere) {
    g_notifications = 0;
    Outcome o = Read(Success(false, 42, {7, 8, 9}));
    EXPECT_EQ(g_notifications, 0);
    // The fields below mean something only after a completed login, so the test stops here
    // otherwise.
    ASSERT_EQ(o.step, LOGIN_STEP_LOGGED_IN);
    EXPECT_EQ(o.state.m_staffLevel, 2);
    EXPECT_TRUE(o.state.m_flag);
    EXPECT_EQ(o.state.m_localPlayerIndex, 300);
    EXPECT_EQ(o.state.m_membership, 1);
    EXPECT_EQ(o.state.m_accountStorageId, 0x1111);
    EXPECT_EQ(o.state.m_accountId, 0x2222);
    EXPECT_EQ(o.state.m_authenticatorPassCode, 0x01020304);
    EXPECT_FALSE(o.state.m_authenticatorTrusted);
    EXPECT_EQ(o.state.m_firstMessage.type, 42);
    // Stops before the index below could reach past a shorter payload.
    ASSERT_EQ(o.state.m_firstMessage.p.GetSize(), 3u);
    EXPECT_EQ(o.state.m_firstMessage.p.GetDataPtr()[2], 9);

    // Trusted, with the id present. The reader has to take exactly four stream values for the pass
    // code, or type 42 would not unmask at the end.
    o = Read(Success(true, 42, {}, true));
    EXPECT_EQ(g_notifications, 1);
    EXPECT_EQ(g_notificationId, 0xABCDu);
    EXPECT_TRUE(o.state.m_authenticatorTrusted);
    EXPECT_EQ(o.state.m_authenticatorPassCode, 0x01020304);  // unmasked
    EXPECT_EQ(o.state.m_firstMessage.type, 42);
}

TEST(LoginReply, ServerLinesAndDateOfBirthFlag) {
    // The length 9 covers the texts and their closing zeros: 4 for "One", 1 for the empty text, 2
    // for "T" and 2 for the last. The empty text keeps its own line, so "T" lands at index 2.
    const Outcome lines = Read({29, 0, 9, 'O', 'n', 'e', 0, 0, 'T', 0, 0xE9, 0});
    EXPECT_EQ(lines.state.m_messageLines[0], "One");
    EXPECT_EQ(lines.state.m_messageLines[1], "");
    EXPECT_EQ(lines.state.m_messageLines[2], "T");
    EXPECT_TRUE(Read({61, 1}).state.m_dobEntryInClient);
    EXPECT_FALSE(Read({61, 0}).state.m_dobEntryInClient);
    // The flag byte is absent here, and the flag stays false.
    EXPECT_FALSE(Read({61}).state.m_dobEntryInClient);
}

TEST(LoginReply, OneTimeTokenIsUnmaskedAndReadAsAsked) {
    // Builds the whole reply in plain form first and masks it afterwards, because the stream
    // values follow the byte order of the finished text.
    const auto tokenReply = [](bool withParts) {
        Bytes plain;
        if (withParts) {
            // The four parts come before the name and the id, each closed by a zero byte.
            for (const char* s : {"grant", "tok", "redir", "sig"}) {
                plain.insert(plain.end(), s, s + std::string(s).size());
                plain.push_back(0);
            }
        }
        for (char ch : std::string("Name")) plain.push_back(uint8_t(ch));
        plain.push_back(0);
        Append8(plain, 77);
        Isaac server(Incoming());
        // The code and the length stay plain; each byte after them takes one stream value. The
        // length is 33 with the parts and 13 without.
        Bytes wire = {64, uint8_t(plain.size())};
        for (uint8_t b : plain) wire.push_back(uint8_t(b + server.TakeNextValue()));
        return wire;
    };
    // The reply carries no mark for whether the parts are there. The request flag in the state
    // decides, so it has to match what tokenReply built.
    Outcome asked = Read(tokenReply(true), true);
    EXPECT_EQ(asked.step, LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN);
    EXPECT_EQ(asked.state.m_loginResponse, 64);
    EXPECT_EQ(asked.state.m_grantType, "grant");
    EXPECT_EQ(asked.state.m_signature, "sig");
    EXPECT_EQ(asked.state.m_displayName, "Name");
    EXPECT_EQ(asked.state.m_accountId, 77);
    // Not asked for: the parts are not on the wire, the name and id still are.
    Outcome notAsked = Read(tokenReply(false), false);
    EXPECT_EQ(notAsked.state.m_token, "");
    EXPECT_EQ(notAsked.state.m_displayName, "Name");
    EXPECT_EQ(notAsked.state.m_accountId, 77);
}

TEST(LoginReply, ProofOfWorkIsAnsweredAndVerifies) {
    // Kind 0 (HashCash), first byte 10, 8 bits, text "qm".
    const Bytes challenge = {0, 10, 8, 'q', 'm', 0};
    // The challenge's length takes two bytes, high byte first: 0, 6.
    Bytes wire = {69, 0, uint8_t(challenge.size())};
    wire.insert(wire.end(), challenge.begin(), challenge.end());
    const Outcome o = Read(wire);
    // The login is not over after an answer: the next step is to read another reply.
    EXPECT_EQ(o.step, LOGIN_STEP_READ_REPLY);
    EXPECT_EQ(o.state.m_loginResponse, 69);
    // One byte of type, two of length and eight of answer. Stopping here keeps the indexes and the
    // packet below inside the written bytes.
    ASSERT_EQ(o.written.size(), 11u);
    EXPECT_EQ(o.written[0], LoginPhaseProt::PROOF_OF_WORK_ANSWER);
    EXPECT_EQ(o.written[1], 0);
    EXPECT_EQ(o.written[2], 8);
    BucketPacket answer(o.written.data() + 3, 8);
    const game::HashCashChallenge expected(10, 8, "qm");
    // The header opens with the challenge's two numbers, 10 appearing as a and 8 as 8.
    EXPECT_EQ(expected.GetFullyQualifiedHeader().substr(0, 2), "a8");
    // The answer is verified instead of compared with a fixed number, so the search may settle on
    // any value that satisfies the challenge.
    EXPECT_TRUE(game::HashCashVerifier(expected).VerifyAnswer(answer));
}

TEST(LoginReply, ProofOfWorkThatCannotBeAnsweredFailsWithError22) {
    struct Case {
        const char* name;
        Bytes challenge;
        const char* logged;
    };
    // 33 bits is one past the accepted limit, the cut challenge ends before its bit count, and the
    // empty one has not even a kind.
    const Case cases[] = {
        {"unknown kind", {1, 10, 2, 'x', 0}, "Don't recognize proof of work challenge 1"},
        {"too many bits", {0, 10, 33, 'x', 0}, "more than 32 are refused"},
        {"cut short", {0, 10}, "cut short"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        // A new capture for each row, in place before the read, so a line logged for an earlier
        // row cannot satisfy a later one.
        test::LogCapture log;
        Bytes wire = {69, 0, uint8_t(c.challenge.size())};
        wire.insert(wire.end(), c.challenge.begin(), c.challenge.end());
        const Outcome o = Read(wire);
        EXPECT_EQ(o.step, LOGIN_STEP_FAILED) << c.name;
        EXPECT_EQ(o.state.m_error.GetCode(), CONNECTION_ERROR_EXCHANGE) << c.name;
        // A failed challenge must leave nothing on the wire, not even the answer's type byte.
        EXPECT_TRUE(o.written.empty()) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

TEST(LoginReply, ProofOfWorkStopsWhenTheConnectionCloses) {
    // 32 bits is the most that is accepted, so a search that ignored the stop flag could run for
    // billions of tries.
    const Bytes wire = {69, 0, 5, 0, 10, 32, 'x', 0};
    shared::MemoryWire in(wire);
    Isaac incoming(Incoming());
    core::SuperPacket buffer(uint64_t(256));
    const std::atomic<bool> running{false};
    // Built by hand because Read does not set the running flag. The flag is false from the start,
    // so the outcome does not depend on timing.
    LoginReplyContext context{in, incoming, buffer, &running};
    LoginState state;
    EXPECT_EQ(ReadLoginReply(context, state), LOGIN_STEP_FAILED);
    EXPECT_EQ(state.m_error.GetCode(), CONNECTION_ERROR_EXCHANGE);
}

}  // namespace
}  // namespace tvk::quellmark
