#pragma once
// HashCash: find a nonce such that the SHA-256 digest of the challenge's
// header followed by the nonce in hexadecimal starts with at least the
// required number of zero bits. About 2^bits tries on average.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "game/marrow5/network/pow/proof_of_work.h"

namespace tvk::game {

class HashCashChallenge {
public:
    HashCashChallenge() = default;
    HashCashChallenge(uint8_t firstByte, uint8_t bits, std::string text)
        : m_firstByte(firstByte), m_bits(bits), m_text(std::move(text)) {}
    // Reads the first byte, the bits and the zero-terminated text (code page
    // 1252, held as UTF-8) at the packet's position. A short packet leaves the
    // packet's read error set (see Ok()).
    explicit HashCashChallenge(BucketPacket& packet);

    // Writes the three fields in the form they are read.
    void Out(BucketPacket& packet) const;
    // The bytes Out writes.
    size_t GetOutSize() const;

    uint8_t GetFirstByte() const { return m_firstByte; }
    int GetBits() const { return m_bits; }
    const std::string& GetText() const { return m_text; }
    // First byte and bits in lower-case hexadecimal without leading zeros,
    // then the text: "%x%x%s".
    std::string GetFullyQualifiedHeader() const;

private:
    uint8_t m_firstByte = 0;
    uint8_t m_bits = 0;
    std::string m_text;
};

class HashCashVerifier : public ProofOfWorkVerifier {
public:
    using Digest = std::array<uint8_t, 32>;

    explicit HashCashVerifier(const HashCashChallenge& challenge) : m_challenge(challenge) {}

    // Reads the 8-byte big-endian nonce at the answer's position.
    bool VerifyAnswer(BucketPacket& answer) const override;
    static bool VerifyAnswer(int bits, const char* header, int64_t nonce);

    // SHA-256 of the header followed by the nonce as unsigned lower-case
    // hexadecimal without leading zeros ("%s%llx").
    static Digest GenerateHash(const char* header, int64_t nonce);
    // Leading zero bits of the digest, byte by byte up to the first non-zero.
    static int CountLeadingZeros(const Digest& digest);
    static int CountLeadingZeros(uint8_t byte);

private:
    const HashCashChallenge& m_challenge;
};

class HashCashSolver : public ProofOfWorkSolver {
public:
    // A server could ask for a search that never ends on the connection's
    // writer thread; more bits than this are refused.
    static constexpr int MAX_BITS = 32;
    static constexpr size_t ANSWER_SIZE = 100;

    bool SolveChallenge(BucketPacket& challenge, BucketPacket& answer) override;
    std::unique_ptr<BucketPacket> SolveChallenge(BucketPacket& challenge) override;

    // The search is given up (and fails) once this flag reads false...
    void SetRunningFlag(const std::atomic<bool>* running) { m_running = running; }
    // ...or once the deadline has passed; the default is no deadline.
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }

    // The search itself: the first nonce from 0 up whose digest has enough
    // zero bits, or -1 when given up.
    int64_t FindNonce(const std::string& header, int bits) const;

private:
    const std::atomic<bool>* m_running = nullptr;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
};

}  // namespace tvk::game
