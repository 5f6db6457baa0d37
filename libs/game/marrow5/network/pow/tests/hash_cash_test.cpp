/*
 * Checks the challenge header, the digest, the zero-bit count and the search against fixed
 * expected values, so a format change shows even when solver and verifier still agree with each
 * other. Challenges are written to a packet and read back before they are solved. Further cases
 * cover a truncated challenge, searches that are given up, and a kind the factory does not know.
 */
#include "game/marrow5/network/pow/hash_cash.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "log_capture.h"

namespace tvk::game {
namespace {

std::string Hex(const HashCashVerifier::Digest& digest) {
    std::string out;
    char pair[3];
    for (uint8_t b : digest) {
        // Keeping the leading zero makes 32 bytes always 64 characters; the third char of the pair
        // holds the terminator.
        std::snprintf(pair, sizeof(pair), "%02x", b);
        out += pair;
    }
    return out;
}

// The packet is exactly as long as GetOutSize predicts, and it is rewound because writing and
// reading share one position.
BucketPacket ChallengePacket(const HashCashChallenge& challenge) {
    BucketPacket packet(challenge.GetOutSize());
    challenge.Out(packet);
    packet.SetPos(0);
    return packet;
}

TEST(HashCash, HeaderIsHexOfFirstByteAndBitsThenText) {
    struct Case {
        uint8_t firstByte, bits;
        const char* text;
        const char* header;
    };
    // 255 gives ff and 32 gives 20, joined without a separator into ff20x.
    const Case cases[] = {
        {10, 2, "abc", "a2abc"},  // no leading zeros, lower case
        {0, 0, "", "00"},
        {255, 32, "x", "ff20x"},
        {16, 12, "abc", "10cabc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashCashChallenge(c.firstByte, c.bits, c.text).GetFullyQualifiedHeader(), c.header) << c.header;
}

TEST(HashCash, DigestIsSha256OfHeaderAndUnsignedHexNonce) {
    // Expected digests worked out independently of this code.
    EXPECT_EQ(Hex(HashCashVerifier::GenerateHash("a2abc", 0)),
              "1b9d261b448e519fe046c47b2926f2dcb9a0241046a074a60b054578ba143adc");
    // As an unsigned 64-bit value -1 is sixteen f digits, the longest nonce text; with its
    // terminator it fills the 17 bytes GenerateHash adds.
    EXPECT_EQ(Hex(HashCashVerifier::GenerateHash("a2abc", -1)),
              "4bd86d9ee2255758a7bd01fe0f4cdb3d27dca7c344997e9c963678830b3f8f8e");
    EXPECT_EQ(Hex(HashCashVerifier::GenerateHash("ff20x", 31)),
              "5b0ababb868db5915875d336a465fb25a13c374d359ccb380a69918e7d163863");
}

TEST(HashCash, LeadingZerosStopAtTheFirstNonZeroByte) {
    struct Case {
        std::initializer_list<uint8_t> start;
        int zeros;
    };
    // The first row counts 8 + 8 + 2 = 18, as 0x3F has two zero bits on top; the last counts 8 + 3
    // = 11 and ignores the zero byte after 0x10.
    const Case cases[] = {
        {{0x00, 0x00, 0x3F}, 18}, {{0x80}, 0}, {{0x01}, 7}, {{0x00, 0xFF}, 8}, {{0x00, 0x10, 0x00}, 11},
    };
    for (const Case& c : cases) {
        HashCashVerifier::Digest digest;
        digest.fill(0xFF);
        size_t i = 0;
        for (uint8_t b : c.start) digest[i++] = b;
        EXPECT_EQ(HashCashVerifier::CountLeadingZeros(digest), c.zeros);
    }
    HashCashVerifier::Digest zero{};
    EXPECT_EQ(HashCashVerifier::CountLeadingZeros(zero), 256);
    EXPECT_EQ(HashCashVerifier::CountLeadingZeros(uint8_t{0}), 8);
}

TEST(HashCash, SolverFindsTheFirstNonceAndTheVerifierAcceptsIt) {
    const HashCashChallenge challenge(16, 12, "abc");
    BucketPacket packet = ChallengePacket(challenge);
    HashCashSolver solver;
    std::unique_ptr<BucketPacket> answer = solver.SolveChallenge(packet);
    ASSERT_NE(answer, nullptr);
    // The position shows the 8 bytes written, while the size stays that of the whole allocated
    // packet.
    EXPECT_EQ(answer->GetPos(), 8u);
    EXPECT_EQ(answer->GetSize(), HashCashSolver::ANSWER_SIZE);
    answer->SetPos(0);
    EXPECT_EQ(answer->g8s(), 3419);  // worked out independently
    answer->SetPos(0);
    EXPECT_TRUE(HashCashVerifier(challenge).VerifyAnswer(*answer));
    EXPECT_FALSE(HashCashVerifier::VerifyAnswer(12, "10cabc", 3418));
}

TEST(HashCash, ZeroBitsIsAnsweredByNonceZero) {
    HashCashSolver solver;
    EXPECT_EQ(solver.FindNonce("00", 0), 0);
    EXPECT_TRUE(HashCashVerifier::VerifyAnswer(0, "anything", 0));
}

TEST(HashCash, ChallengeReadsBackWhatItWrites) {
    // "é" travels as one code page 1252 byte.
    const HashCashChallenge written(7, 20, "caf\xC3\xA9");
    BucketPacket packet = ChallengePacket(written);
    // First byte and bits, four characters, then the terminator; held as UTF-8 the same text takes
    // five bytes.
    EXPECT_EQ(packet.GetSize(), 2u + 4u + 1u);
    const HashCashChallenge read(packet);
    EXPECT_TRUE(packet.Ok());
    EXPECT_EQ(read.GetFirstByte(), 7);
    EXPECT_EQ(read.GetBits(), 20);
    EXPECT_EQ(read.GetText(), "caf\xC3\xA9");
}

TEST(HashCash, ACutShortChallengeIsNotSolved) {
    const unsigned char bytes[] = {0x10, 0x04, 'a', 'b'};  // no terminator
    BucketPacket packet(bytes, sizeof(bytes));
    HashCashSolver solver;
    EXPECT_EQ(solver.SolveChallenge(packet), nullptr);
}

TEST(HashCash, SearchesThatCouldRunForEverAreRefusedOrStopped) {
    test::LogCapture log;
    HashCashSolver solver;
    EXPECT_EQ(solver.FindNonce("h", HashCashSolver::MAX_BITS + 1), -1);
    EXPECT_TRUE(log.Contains("more than 32 are refused"));

    // 32 bits take about four thousand million tries; a cleared running flag
    // or a passed deadline ends the search within the first few thousand.
    std::atomic<bool> running{false};
    // The solver keeps only the pointer and first reads the flag at nonce 4095, so an easier
    // search could still succeed with the flag cleared.
    solver.SetRunningFlag(&running);
    EXPECT_EQ(solver.FindNonce("h", 32), -1);

    HashCashSolver late;
    // The comparison is >=, so a deadline of now has passed by the first look at the clock.
    late.SetDeadline(std::chrono::steady_clock::now());
    EXPECT_EQ(late.FindNonce("h", 32), -1);
    EXPECT_TRUE(log.Contains("not found before the deadline"));
}

TEST(ProofOfWork, FactoryKnowsOnlyHashCash) {
    EXPECT_NE(ProofOfWorkFactory::GetProofOfWorkSolver(ProofOfWorkChallenge::HASHCASH), nullptr);
    test::LogCapture log;
    // The enum has a fixed underlying type, so 1 is a valid value without an enumerator.
    EXPECT_EQ(ProofOfWorkFactory::GetProofOfWorkSolver(static_cast<ProofOfWorkChallenge>(1)), nullptr);
    EXPECT_TRUE(log.Contains("Don't recognize proof of work challenge 1"));
}

}  // namespace
}  // namespace tvk::game
