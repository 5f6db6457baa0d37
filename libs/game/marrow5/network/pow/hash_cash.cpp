#include "game/marrow5/network/pow/hash_cash.h"

#include <nettle/sha2.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "logger/logger.h"

namespace tvk::game {

// ---- Challenge ----

HashCashChallenge::HashCashChallenge(BucketPacket& packet) {
    m_firstByte = packet.g1();
    m_bits = packet.g1();
    packet.gStringCP1252ToUTF8(m_text, false);
}

void HashCashChallenge::Out(BucketPacket& packet) const {
    packet.p1(m_firstByte);
    packet.p1(m_bits);
    packet.pStringUTF8ToCP1252(m_text, false);
}

size_t HashCashChallenge::GetOutSize() const {
    return 2 + BucketPacket::predictLengthPStringUTF8ToCP1252(m_text, false);
}

std::string HashCashChallenge::GetFullyQualifiedHeader() const {
    char prefix[8];
    std::snprintf(prefix, sizeof(prefix), "%x%x", static_cast<unsigned>(m_firstByte), static_cast<unsigned>(m_bits));
    return prefix + m_text;
}

// ---- Verifier ----

namespace {

// The header and the nonce as one text, written into a buffer that the
// search reuses: the header part stays, only the hexadecimal tail changes.
size_t AppendNonce(char* tail, uint64_t nonce) {
    return static_cast<size_t>(std::snprintf(tail, 17, "%" PRIx64, nonce));
}

HashCashVerifier::Digest Sha256(const char* text, size_t length) {
    HashCashVerifier::Digest digest{};
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, length, reinterpret_cast<const uint8_t*>(text));
    sha256_digest(&context, digest.size(), digest.data());
    return digest;
}

}  // namespace

bool HashCashVerifier::VerifyAnswer(BucketPacket& answer) const {
    const int64_t nonce = answer.g8s();
    if (!answer.Ok()) return false;
    return VerifyAnswer(m_challenge.GetBits(), m_challenge.GetFullyQualifiedHeader().c_str(), nonce);
}

bool HashCashVerifier::VerifyAnswer(int bits, const char* header, int64_t nonce) {
    return CountLeadingZeros(GenerateHash(header, nonce)) >= bits;
}

HashCashVerifier::Digest HashCashVerifier::GenerateHash(const char* header, int64_t nonce) {
    std::string text(header);
    const size_t headerLength = text.size();
    text.resize(headerLength + 17);
    const size_t tail = AppendNonce(text.data() + headerLength, static_cast<uint64_t>(nonce));
    return Sha256(text.data(), headerLength + tail);
}

int HashCashVerifier::CountLeadingZeros(uint8_t byte) {
    if (byte == 0) return 8;
    int zeros = 0;
    for (uint8_t mask = 0x80; (byte & mask) == 0; mask >>= 1) ++zeros;
    return zeros;
}

int HashCashVerifier::CountLeadingZeros(const Digest& digest) {
    int zeros = 0;
    for (uint8_t byte : digest) {
        zeros += CountLeadingZeros(byte);
        if (byte != 0) break;
    }
    return zeros;
}

// ---- Solver ----

int64_t HashCashSolver::FindNonce(const std::string& header, int bits) const {
    if (bits < 0 || bits > MAX_BITS) {
        LOG_ERROR("Proof of work asks for %d bits; more than %d are refused", bits, MAX_BITS);
        return -1;
    }
    // Each try hashes the header again and the nonce's few hexadecimal
    // digits; the header's part of the hash state is worked out once.
    sha256_ctx headerState;
    sha256_init(&headerState);
    sha256_update(&headerState, header.size(), reinterpret_cast<const uint8_t*>(header.data()));
    char tail[17];
    HashCashVerifier::Digest digest;
    // Looking at the clock and the flag is far dearer than a hash: every
    // 4096 tries is often enough for the writer to stop within milliseconds.
    constexpr uint64_t CHECK_EVERY = 4096;
    for (uint64_t nonce = 0;; ++nonce) {
        if ((nonce % CHECK_EVERY) == CHECK_EVERY - 1) {
            if (m_running != nullptr && !m_running->load(std::memory_order_relaxed)) return -1;
            if (std::chrono::steady_clock::now() >= m_deadline) {
                LOG_ERROR("Proof of work of %d bits not found before the deadline", bits);
                return -1;
            }
        }
        const size_t tailLength = AppendNonce(tail, nonce);
        sha256_ctx context = headerState;
        sha256_update(&context, tailLength, reinterpret_cast<const uint8_t*>(tail));
        sha256_digest(&context, digest.size(), digest.data());
        if (HashCashVerifier::CountLeadingZeros(digest) >= bits) return static_cast<int64_t>(nonce);
        // Past 2^63 tries the nonce would turn negative on the wire; no
        // deadline-free search gets here.
        if (nonce == static_cast<uint64_t>(INT64_MAX)) return -1;
    }
}

bool HashCashSolver::SolveChallenge(BucketPacket& challengePacket, BucketPacket& answer) {
    const HashCashChallenge challenge(challengePacket);
    if (!challengePacket.Ok()) {
        LOG_ERROR("Proof of work challenge cut short");
        return false;
    }
    const int64_t nonce = FindNonce(challenge.GetFullyQualifiedHeader(), challenge.GetBits());
    if (nonce < 0) return false;
    answer.p8(nonce);
    return true;
}

std::unique_ptr<BucketPacket> HashCashSolver::SolveChallenge(BucketPacket& challenge) {
    auto answer = std::make_unique<BucketPacket>(ANSWER_SIZE);
    if (!SolveChallenge(challenge, *answer)) return nullptr;
    return answer;
}

}  // namespace tvk::game
