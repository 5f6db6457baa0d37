/*
 * Turns a challenge kind into a newly built solver owned by the caller; anything but HASHCASH is
 * logged and gives null.
 */
#include "game/marrow5/network/pow/proof_of_work.h"

#include "game/marrow5/network/pow/hash_cash.h"
#include "logger/logger.h"

namespace tvk::game {

std::unique_ptr<ProofOfWorkSolver> ProofOfWorkFactory::GetProofOfWorkSolver(ProofOfWorkChallenge kind) {
    if (kind == ProofOfWorkChallenge::HASHCASH) return std::make_unique<HashCashSolver>();
    LOG_ERROR("Don't recognize proof of work challenge %i", static_cast<int>(kind));
    return nullptr;
}

}  // namespace tvk::game
