#pragma once
// The master index: per archive the CRC, version and digest of its index and
// two sizes, followed by a check block holding the Whirlpool digest of the
// entries, optionally RSA-enciphered by the server (the client holds only the
// public key). A master index that fails its checks is refused: IsValid()
// false with an error line, and the provider asks for a new one.
#include <cstdint>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_index.h"

namespace tvk {

namespace math {
class BigInteger;
}

struct CaskMasterIndexArchiveData {
    int32_t indexCrc = 0;
    int32_t indexVersion = 0;
    CaskDigest indexDigest{};
    uint32_t groupIdLimit = 0;
    uint32_t totalSize = 0;
};

class CaskMasterIndex {
public:
    static constexpr uint32_t ENTRY_SIZE = 80;
    static constexpr uint32_t CHECK_BLOCK_SIZE = 65;

    // With both key halves the check block is deciphered with them first.
    CaskMasterIndex(const math::BigInteger* exponent, const math::BigInteger* modulus, Packet& data);

    bool IsValid() const { return m_valid; }
    int32_t GetMaximumArchiveID() const { return m_highestArchiveId; }
    // Null when id is past the archives listed.
    const CaskMasterIndexArchiveData* GetArchiveData(uint32_t id) const;
    // The index digest of an entry in the form indexes take.
    static std::vector<uint8_t> DigestOf(const CaskMasterIndexArchiveData& entry);

private:
    bool Reject(const std::string& why);

    bool m_valid = false;
    int32_t m_highestArchiveId = -1;
    std::vector<CaskMasterIndexArchiveData> m_archives;
};

}  // namespace tvk
