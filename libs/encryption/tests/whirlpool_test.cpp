#include "encryption/whirlpool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Hex(const unsigned char* d, size_t n) {
    std::string s;
    char buf[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", d[i]);
        s += buf;
    }
    return s;
}

std::string Digest(const std::string& message) {
    tvk::Whirlpool w;
    w.Update(reinterpret_cast<const unsigned char*>(message.data()), message.size());
    unsigned char d[tvk::WHIRLPOOL_DIGEST_BYTES];
    w.Final(d);
    return Hex(d, sizeof d);
}

// The same message, hashed in pieces of the given sizes (cycled).
std::string DigestInPieces(const std::string& message, const std::vector<size_t>& pieces) {
    tvk::Whirlpool w;
    const auto* p = reinterpret_cast<const unsigned char*>(message.data());
    size_t pos = 0;
    for (size_t i = 0; pos < message.size(); ++i) {
        const size_t n = std::min(pieces[i % pieces.size()], message.size() - pos);
        w.Update(p + pos, n);
        pos += n;
    }
    unsigned char d[tvk::WHIRLPOOL_DIGEST_BYTES];
    w.Final(d);
    return Hex(d, sizeof d);
}

struct Vector {
    std::string message;
    const char* digest;
};

// The ISO/IEC 10118-3 test vectors of the final Whirlpool.
const std::vector<Vector>& Vectors() {
    static const std::vector<Vector> v = {
        {"",
         "19FA61D75522A4669B44E39C1D2E1726C530232130D407F89AFEE0964997F7A73E83BE698B288FEBCF88E3E03C4F0757EA8964E59B63"
         "D93708B138CC42A66EB3"},
        {"a",
         "8ACA2602792AEC6F11A67206531FB7D7F0DFF59413145E6973C45001D0087B42D11BC645413AEFF63A42391A39145A591A92200D5601"
         "95E53B478584FDAE231A"},
        {"abc",
         "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C7181EEBDB6C57E277D0E34957114CBD6C797FC9D95D8"
         "B582D225292076D4EEF5"},
        {"message digest",
         "378C84A4126E2DC6E56DCC7458377AAC838D00032230F53CE1F5700C0FFB4D3B8421557659EF55C106B4B52AC5A4AAA692ED92005283"
         "8F3362E86DBD37A8903E"},
        {"abcdefghijklmnopqrstuvwxyz",
         "F1D754662636FFE92C82EBB9212A484A8D38631EAD4238F5442EE13B8054E41B08BF2A9251C30B6A0B8AAE86177AB4A6F68F673E7207"
         "865D5D9819A3DBA4EB3B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "DC37E008CF9EE69BF11F00ED9ABA26901DD7C28CDEC066CC6AF42E40F82F3A1E08EBA26629129D8FB7CB57211B9281A65517CC879D7B"
         "962142C65F5A7AF01467"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "466EF18BABB0154D25B9D38A6414F5C08784372BCCB204D6549C4AFADB6014294D5BD8DF2A6C44E538CD047B2681A51A2C60481E88C5"
         "A20B2C2A80CF3A9A083B"},
        {"The quick brown fox jumps over the lazy dog",
         "B97DE512E91E3828B40D2B0FDCE9CEB3C4A71F9BEA8D88E75C4FA854DF36725FD2B52EB6544EDCACD6F8BEDDFEA403CB55AE31F03AD6"
         "2A5EF54E42EE82C3FB35"},
        {std::string(1000000, 'a'),
         "0C99005BEB57EFF50A7CF005560DDF5D29057FD86B20BFD62DECA0F1CCEA4AF51FC15490EDDC47AF32BB2B66C34FF9AD8C6008AD677F"
         "77126953B226E4ED8B01"},
    };
    return v;
}

TEST(Whirlpool, MatchesPublishedVectors) {
    for (const Vector& v : Vectors()) EXPECT_EQ(Digest(v.message), v.digest) << "length " << v.message.size();
}

// Splits that fill the 64-byte block exactly, cross it, and end right at the
// 32-byte length boundary must all agree with one call.
TEST(Whirlpool, PiecesGiveTheSameDigestAsOneCall) {
    const std::vector<std::vector<size_t>> splits = {{1}, {7}, {31, 33}, {32}, {64}, {63, 1, 65}, {0, 5}, {1000}};
    for (const Vector& v : Vectors()) {
        if (v.message.size() > 100000) continue;  // the million-byte message is covered once below
        for (const auto& split : splits)
            EXPECT_EQ(DigestInPieces(v.message, split), v.digest) << "length " << v.message.size();
    }
    const Vector& million = Vectors().back();
    EXPECT_EQ(DigestInPieces(million.message, {4093, 64, 1}), million.digest);
}

// Input counted in bits: a message split at a bit that is not a byte
// boundary. The first call's partial byte and the second call's leading
// partial byte hold their bits right-justified.
TEST(Whirlpool, BitGranularAddsMatchByteInput) {
    for (const Vector& v : Vectors()) {
        const std::string& m = v.message;
        if (m.empty() || m.size() > 1000) continue;
        for (int k = 1; k < 8; ++k) {
            tvk::NESSIEstruct st;
            tvk::NESSIEinit(&st);
            const unsigned char head = static_cast<unsigned char>(static_cast<unsigned char>(m[0]) >> (8 - k));
            tvk::NESSIEadd(&head, k, &st);
            std::vector<unsigned char> rest(m.begin(), m.end());
            rest[0] &= static_cast<unsigned char>((1u << (8 - k)) - 1);
            tvk::NESSIEadd(rest.data(), 8 * m.size() - k, &st);
            unsigned char d[tvk::WHIRLPOOL_DIGEST_BYTES];
            tvk::NESSIEfinalize(&st, d);
            EXPECT_EQ(Hex(d, sizeof d), v.digest) << "length " << m.size() << ", split at bit " << k;
        }
    }
}

// Whole bytes added while the buffer is off a byte boundary take the bitwise
// path with a bit count that is a multiple of 8.
TEST(Whirlpool, ByteRunsAfterAPartialByteMatch) {
    const Vector& v = Vectors()[6];  // 80 digits
    const std::string& m = v.message;
    for (int k = 1; k < 8; ++k) {
        tvk::NESSIEstruct st;
        tvk::NESSIEinit(&st);
        const unsigned char head = static_cast<unsigned char>(static_cast<unsigned char>(m[0]) >> (8 - k));
        tvk::NESSIEadd(&head, k, &st);
        // The next 8 bits straddle bytes 0 and 1, and so on: shift the rest
        // of the message left by k bits into whole bytes, leaving the last
        // 8 - k bits for a final call.
        std::vector<unsigned char> shifted;
        for (size_t i = 0; i + 1 < m.size(); ++i)
            shifted.push_back(static_cast<unsigned char>((static_cast<unsigned char>(m[i]) << k) |
                                                         (static_cast<unsigned char>(m[i + 1]) >> (8 - k))));
        tvk::NESSIEadd(shifted.data(), 8 * shifted.size(), &st);
        const unsigned char tail =
            static_cast<unsigned char>(static_cast<unsigned char>(m.back()) & ((1u << (8 - k)) - 1));
        tvk::NESSIEadd(&tail, 8 - k, &st);
        unsigned char d[tvk::WHIRLPOOL_DIGEST_BYTES];
        tvk::NESSIEfinalize(&st, d);
        EXPECT_EQ(Hex(d, sizeof d), v.digest) << "split at bit " << k;
    }
}

}  // namespace
