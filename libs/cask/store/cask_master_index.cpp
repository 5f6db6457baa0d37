/*
 * Parses and checks a master index in one pass inside the constructor, then answers lookups by
 * archive id. The header and lengths are tested first, the check block is taken out and compared
 * with a digest of the entries, and only then are the entries read into m_archives. A failure on
 * the way goes through Reject, which leaves the object empty and not valid.
 */
#include "cask/store/cask_master_index.h"

#include <cstring>

#include "encryption/whirlpool.h"
#include "logger/logger.h"
#include "math/bigint/big_integer.h"

namespace tvk {

namespace {

// Two lower-case digits a byte, high half first: 0x0A becomes "0a".
std::string Hex(const uint8_t* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

bool CaskMasterIndex::Reject(const std::string& why) {
    LOG_ERROR("CaskMasterIndex: %s", why.c_str());
    m_valid = false;
    m_highestArchiveId = -1;
    m_archives.clear();
    return false;
}

CaskMasterIndex::CaskMasterIndex(const math::BigInteger* exponent, const math::BigInteger* modulus, Packet& data) {
    data.SetPos(0);
    data.ClearError();
    const uint8_t first = data.g1();
    const uint32_t length = data.g4();
    const uint32_t count = data.g1();
    if (!data.Ok() || first != 0) {
        Reject("Rejected master index: bad header");
        return;
    }
    // The header takes 6 bytes: a zero byte, a four-byte length and the count. The length counts
    // from byte 5, so with 2 entries they end at 166 and the length must be at least 161; a length
    // of 226 leaves 5 + 226 - 166 = 65 bytes for the check block.
    const uint64_t entriesEnd = 6 + uint64_t(ENTRY_SIZE) * count;
    if (uint64_t(length) < 1 + uint64_t(ENTRY_SIZE) * count || 5 + uint64_t(length) > data.GetSize()) {
        Reject("Rejected master index: length past the data");
        return;
    }
    const uint8_t* bytes = data.GetDataPtr();
    const uint64_t blockSize = 5 + uint64_t(length) - entriesEnd;
    std::string block;
    if (exponent != nullptr && modulus != nullptr) {
        const math::BigInteger enciphered(bytes + entriesEnd, static_cast<unsigned long>(blockSize));
        block = enciphered.PowMod(*exponent, *modulus).Get();
    } else {
        block.assign(reinterpret_cast<const char*>(bytes + entriesEnd), blockSize);
    }
    // The size must be settled before the compare below, which reads 64 bytes starting at byte 1
    // of the block.
    if (block.size() != CHECK_BLOCK_SIZE) {
        Reject("Incorrect Whirlpool length " + std::to_string(block.size()));
        return;
    }
    uint8_t digest[WHIRLPOOL_DIGEST_BYTES];
    Whirlpool whirlpool;
    // The digest covers the count byte and the entries, not the first byte or the length.
    whirlpool.Update(bytes + 5, static_cast<unsigned long>(entriesEnd - 5));
    whirlpool.Final(digest);
    if (std::memcmp(block.data() + 1, digest, WHIRLPOOL_DIGEST_BYTES) != 0) {
        Reject("Digest does not match.  Expected " + Hex(reinterpret_cast<const uint8_t*>(block.data()), block.size()) +
               ", got " + Hex(digest, sizeof digest));
        return;
    }
    m_archives.resize(count);
    data.SetPos(6);
    // Fields are read in stored order, which differs from the struct's: the digest comes last,
    // after four values of 4 bytes.
    for (CaskMasterIndexArchiveData& entry : m_archives) {
        entry.indexCrc = data.g4s();
        entry.indexVersion = data.g4s();
        entry.groupIdLimit = data.g4();
        entry.totalSize = data.g4();
        data.gArrayBuffer(entry.indexDigest.data(), 0, entry.indexDigest.size());
    }
    m_highestArchiveId = static_cast<int32_t>(count) - 1;
    m_valid = true;
}

// The pointer goes into m_archives, so it must not outlive this object.
const CaskMasterIndexArchiveData* CaskMasterIndex::GetArchiveData(uint32_t id) const {
    return id < m_archives.size() ? &m_archives[id] : nullptr;
}

std::vector<uint8_t> CaskMasterIndex::DigestOf(const CaskMasterIndexArchiveData& entry) {
    return std::vector<uint8_t>(entry.indexDigest.begin(), entry.indexDigest.end());
}

}  // namespace tvk
