/*
 * Checks that an encoded master index is read back entry by entry, and that a damaged one is
 * refused. Each test encodes the same three archives, wraps the bytes in a Packet and builds a
 * CaskMasterIndex from it. The constructor does the parsing and checking, so IsValid is asked
 * before an entry is dereferenced. With key pointers the check block is deciphered first; with
 * null pointers it is taken as a plain digest.
 */
#include "cask/store/cask_master_index.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/cask_index_encoder.h"
#include "log_capture.h"
#include "math/bigint/big_integer.h"

namespace tvk {
namespace {

using cachegen::CaskMasterEntry;

std::vector<CaskMasterEntry> ThreeArchives() {
    CaskMasterEntry a;
    a.indexCrc = 111;
    a.indexVersion = 7;
    a.groupIdLimit = 40;
    a.totalSize = 5000;
    a.indexDigest = std::vector<uint8_t>(64, 0x5A);
    // An entry carries no id, its position is the id, so the absent archive still takes a slot and
    // c stays archive 2.
    CaskMasterEntry absent;
    absent.present = false;
    CaskMasterEntry c;
    c.indexCrc = -3;
    c.indexVersion = 2;
    return {a, absent, c};
}

struct Key {
    math::BigInteger exponent;
    math::BigInteger modulus;
};
Key PublicKey() {
    const cachegen::CaskSigningKey& k = cachegen::FixtureSigningKey();
    return {math::BigInteger(k.publicExponent.data(), k.publicExponent.size()),
            math::BigInteger(k.modulus.data(), k.modulus.size())};
}

TEST(CaskMasterIndex, PlainCheckBlockIsVerifiedAndEntriesRead) {
    cachegen::Bytes bytes = cachegen::EncodeCaskMasterIndex(ThreeArchives(), false);
    // Five header bytes, then 1 for the count, 3 * 80 for the entries and 1 + 64 for the check
    // block: 306. Byte 4 is the low byte of that length, 306 - 256 = 50.
    ASSERT_EQ(bytes.size(), 5u + 306u);
    EXPECT_EQ(bytes[4], 306 & 0xFF);
    Packet data(bytes.data(), bytes.size());
    const CaskMasterIndex master(nullptr, nullptr, data);
    ASSERT_TRUE(master.IsValid());
    EXPECT_EQ(master.GetMaximumArchiveID(), 2);
    const CaskMasterIndexArchiveData* a = master.GetArchiveData(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->indexCrc, 111);
    EXPECT_EQ(a->indexVersion, 7);
    EXPECT_EQ(a->groupIdLimit, 40u);
    EXPECT_EQ(a->totalSize, 5000u);
    EXPECT_EQ(a->indexDigest[0], 0x5A);
    EXPECT_EQ(master.GetArchiveData(1)->indexCrc, 0);
    EXPECT_EQ(master.GetArchiveData(2)->indexCrc, -3);
    EXPECT_EQ(master.GetArchiveData(3), nullptr);
}

TEST(CaskMasterIndex, SignedCheckBlockIsVerifiedWithThePublicKey) {
    cachegen::Bytes bytes = cachegen::EncodeCaskMasterIndex(ThreeArchives(), true);
    const Key key = PublicKey();
    Packet data(bytes.data(), bytes.size());
    const CaskMasterIndex master(&key.exponent, &key.modulus, data);
    // Has to stop the test on failure: a refused index returns null for archive 0, and the next
    // line dereferences it.
    ASSERT_TRUE(master.IsValid());
    EXPECT_EQ(master.GetArchiveData(0)->totalSize, 5000u);

    // Read without the key, the enciphered block is no digest.
    Packet again(bytes.data(), bytes.size());
    test::LogCapture log;
    const CaskMasterIndex unkeyed(nullptr, nullptr, again);
    EXPECT_FALSE(unkeyed.IsValid());
}

// A master index that fails a check is refused with an error line, not an
// assertion, so the provider can ask for it again.
TEST(CaskMasterIndex, FailedChecksAreRefusedSoftly) {
    const cachegen::Bytes good = cachegen::EncodeCaskMasterIndex(ThreeArchives(), false);
    struct Case {
        const char* name;
        size_t offset;  // byte changed (xor 1); SIZE_MAX: cut the last byte
        const char* line;
    };
    // Offset 6 + 160 + 1 = 167 skips the header, the count and two entries, and lands in archive
    // 2's entry. Flipping the length's low byte turns 50 into 51, one more than the bytes that
    // follow.
    const Case cases[] = {
        {"entry changed", 6 + 80 * 2 + 1, "Digest does not match."},
        {"first byte", 0, "bad header"},
        {"length", 4, "CaskMasterIndex: "},
        {"short block", SIZE_MAX, "length past the data"},
    };
    for (const Case& c : cases) {
        cachegen::Bytes bytes = good;
        if (c.offset == SIZE_MAX) {
            bytes.pop_back();
        } else {
            bytes[c.offset] ^= 1;
        }
        Packet data(bytes.data(), bytes.size());
        test::LogCapture log;
        test::AssertCapture asserts;
        const CaskMasterIndex master(nullptr, nullptr, data);
        EXPECT_FALSE(master.IsValid()) << c.name;
        EXPECT_EQ(master.GetArchiveData(0), nullptr) << c.name;
        EXPECT_EQ(log.Count(c.line), 1u) << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
    // A check block one byte long after a length fixed to match.
    cachegen::Bytes cut(good.begin(), good.end() - 64);
    cut[3] = 0;
    // 247 bytes remain, so the length is 242 and fits in one byte; with it right, parsing gets as
    // far as the check block.
    cut[4] = static_cast<uint8_t>(cut.size() - 5);
    Packet data(cut.data(), cut.size());
    test::LogCapture log;
    const CaskMasterIndex master(nullptr, nullptr, data);
    EXPECT_FALSE(master.IsValid());
    EXPECT_EQ(log.Count("Incorrect Whirlpool length 1"), 1u);
}

}  // namespace
}  // namespace tvk
