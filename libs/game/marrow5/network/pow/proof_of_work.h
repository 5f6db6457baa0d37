#pragma once
// Proof of work asked for during the login: the server sends a challenge of
// some kind, the client answers with a number that is costly to find and cheap
// to check. Written for both ends: the client takes a solver from the factory,
// a server that shares this code checks the answer with a verifier.
#include <cstdint>
#include <memory>

#include "bytepacking/packet.h"

namespace tvk::game {

// The kind of challenge: one byte on the wire.
enum class ProofOfWorkChallenge : uint8_t {
    HASHCASH = 0,
};

class ProofOfWorkSolver {
public:
    virtual ~ProofOfWorkSolver() = default;
    // Reads the challenge at the packet's position and writes the answer at
    // the answer's write position; false when it could not be solved.
    virtual bool SolveChallenge(BucketPacket& challenge, BucketPacket& answer) = 0;
    // The same into a new answer packet; empty on failure.
    virtual std::unique_ptr<BucketPacket> SolveChallenge(BucketPacket& challenge) = 0;
};

class ProofOfWorkVerifier {
public:
    virtual ~ProofOfWorkVerifier() = default;
    virtual bool VerifyAnswer(BucketPacket& answer) const = 0;
};

class ProofOfWorkFactory {
public:
    // A solver for the kind, or empty (logged) for a kind we do not know.
    static std::unique_ptr<ProofOfWorkSolver> GetProofOfWorkSolver(ProofOfWorkChallenge kind);
};

}  // namespace tvk::game
