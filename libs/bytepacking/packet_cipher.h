/*
 * Encrypts and decrypts packet bytes in place. The XTEA methods take an explicit byte range, which
 * TinyKeyBlocks checks and turns into a pointer and a block count, and leave the position alone.
 * The RSA methods instead take the bytes before the position as the plain block, and RsaBlock
 * writes the length-prefixed result over them from byte 0, so the position ends just after it.
 */
#pragma once
// The packet's ciphers: XTEA over a byte range (asset groups, login and
// account-appeal exchanges) and RSA blocks (login block, account appeal).
// Included by packet.h; not used on its own.
#include <cstdint>
#include <string>

#include "encryption/xtea.h"
#include "math/bigint/big_integer.h"

namespace tvk {

template <class ArrayT>
unsigned char* PacketT<ArrayT>::TinyKeyBlocks(unsigned long start, unsigned long end, uint64_t& blocks,
                                              const char* op) {
    // Set ahead of the checks, because the callers pass this in uninitialised.
    blocks = 0;
    // Tested first, as end - start below would wrap for a reversed range.
    if (start > end) {
        this->FailRead(Reader::kErrorBadPosition, op, start);
        return nullptr;
    }
    if (end > m_data.size()) {
        this->FailRead(Reader::kErrorPastEnd, op, end - start);
        return nullptr;
    }
    // Only whole 8-byte blocks count: a range of 20 bytes gives 2 blocks and its last 4 bytes stay
    // as they are.
    blocks = (end - start) / 8;
    return m_data.data() + start;
}

template <class ArrayT>
void PacketT<ArrayT>::tinyKeyEncrypt(const std::array<int, 4>& key, unsigned long start, unsigned long end) {
    uint64_t blocks;
    unsigned char* p = TinyKeyBlocks(start, end, blocks, "tinyKeyEncrypt");
    if (p && blocks) xtea::EncryptBlocks(p, blocks, key);
}

template <class ArrayT>
void PacketT<ArrayT>::tinyKeyDecrypt(const std::array<int, 4>& key, unsigned long start, unsigned long end) {
    uint64_t blocks;
    unsigned char* p = TinyKeyBlocks(start, end, blocks, "tinyKeyDecrypt");
    if (p && blocks) xtea::DecryptBlocks(p, blocks, key);
}

template <class ArrayT>
void PacketT<ArrayT>::RsaBlock(const math::BigInteger& rsae, const math::BigInteger& rsan, bool zeroByte,
                               const char* op) {
    // The plain block must be shorter than the modulus; the callers build it.
    if (!TVK_VERIFY(rsan.GetByteSize() > (int)m_pos)) return;
    const math::BigInteger m(m_data.data(), m_pos);
    const std::string s = m.PowMod(rsae, rsan).Get();
    // Two length bytes, the optional zero byte and the result: a 128-byte result with the zero
    // byte needs 131 bytes, and the length written is 129. Checking this before the position is
    // reset keeps the plain block intact on failure.
    const uint64_t blockSize = 2 + (zeroByte ? 1 : 0) + s.size();
    if (blockSize > m_data.size()) {
        this->FailRead(Reader::kErrorTargetTooSmall, op, blockSize);
        return;
    }
    m_pos = 0;
    p2(s.size() + (zeroByte ? 1 : 0));
    if (zeroByte) p1(0);
    pArrayBuffer(reinterpret_cast<const unsigned char*>(s.data()), 0, s.size());
}

template <class ArrayT>
void PacketT<ArrayT>::rsaEncrypt(const math::BigInteger& rsae, const math::BigInteger& rsan) {
    RsaBlock(rsae, rsan, true, "rsaEncrypt");
}

template <class ArrayT>
void PacketT<ArrayT>::chunkRsaEncrypt(const math::BigInteger& rsae, const math::BigInteger& rsan) {
    RsaBlock(rsae, rsan, false, "chunkRsaEncrypt");
}

}  // namespace tvk
