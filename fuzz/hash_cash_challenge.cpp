// A server's proof-of-work challenge (the bytes after the kind byte). Reading
// never goes outside the packet; a challenge that is read whole and asks for
// few bits is solved, and its answer checks.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/network/pow/hash_cash.h"

TVK_FUZZ_TARGET(hash_cash_challenge) {
    tvk::BucketPacket packet(data, size);
    const tvk::game::HashCashChallenge challenge(packet);
    FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
    if (!packet.Ok() || challenge.GetBits() > 8) return 0;
    tvk::game::HashCashSolver solver;
    const int64_t nonce = solver.FindNonce(challenge.GetFullyQualifiedHeader(), challenge.GetBits());
    FUZZ_CHECK(nonce >= 0);
    FUZZ_CHECK(tvk::game::HashCashVerifier::VerifyAnswer(challenge.GetBits(),
                                                         challenge.GetFullyQualifiedHeader().c_str(), nonce));
    return 0;
}
