// The login replies a game server sends, then the framed server messages of
// the session: reading never leaves the bytes given, every step handed back
// is one the logic thread acts on, and a first message or a framed message
// always has a type the size table knows.
#include "fuzz_registry.h"
#include <chrono>
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/torvik3/shared/server_message_reader.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace {

bool Known(int32_t step) {
    using namespace tvk::quellmark;
    switch (step) {
        case LOGIN_STEP_PREPARE:
        case LOGIN_STEP_READ_REPLY:
        case LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN:
        case LOGIN_STEP_WAIT_HOP:
        case LOGIN_STEP_SERVER_MESSAGE:
        case LOGIN_STEP_LOGGED_IN:
        case LOGIN_STEP_RECONNECTED:
        case LOGIN_STEP_FAILED:
        case LOGIN_STEP_PENDING_TRANSACTIONS:
            return true;
        default:
            return false;
    }
}

}  // namespace

TVK_FUZZ_TARGET(login_replies) {
    using namespace tvk::quellmark;
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t flags = input.Byte();
    const std::string_view wireBytes = input.Rest();
    shared::MemoryWire wire(reinterpret_cast<const uint8_t*>(wireBytes.data()), wireBytes.size());
    tvk::Isaac incoming({flags, 2, 3, 4});
    core::SuperPacket buffer(uint64_t(256));
    LoginReplyContext context{wire, incoming, buffer};
    // A many-bit challenge is given up quickly rather than searched.
    context.proofOfWorkTimeOut = std::chrono::milliseconds(5);
    LoginState state;
    state.m_oneTimeTokenRequested = (flags & 1) != 0;
    int32_t step = LOGIN_STEP_READ_REPLY;
    for (int turn = 0; turn < 16 && (step == LOGIN_STEP_READ_REPLY || step == LOGIN_STEP_PREPARE ||
                                     step == LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN);
         ++turn) {
        step = ReadLoginReply(context, state);
        FUZZ_CHECK(Known(step));
    }
    if (step == LOGIN_STEP_LOGGED_IN) FUZZ_CHECK(state.m_firstMessage.type < shared::ServerProt::NUM_PROT_IDS);
    if (step != LOGIN_STEP_LOGGED_IN && step != LOGIN_STEP_RECONNECTED) return 0;
    core::SuperPacket header(uint64_t(5000));
    for (int i = 0; i < 256; ++i) {
        shared::ServerMessage message;
        const shared::ReadResult result = shared::ReadServerMessage(wire, incoming, header, message, nullptr);
        if (result != shared::ReadResult::OK) break;
        FUZZ_CHECK(message.type >= 0 && message.type < shared::ServerProt::NUM_PROT_IDS);
        const int32_t rule = shared::ServerProt::SIZES[message.type];
        if (rule >= 0) FUZZ_CHECK(message.p.GetSize() == uint64_t(rule));
    }
    return 0;
}
