#pragma once
// Encoders of the newer store's stored archive index (format 7 with its flag
// fields) and of its master index, whose check block is signed here with the
// fixture key's private exponent. Signing belongs to the build tools: the
// client only ever holds the public half.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct CaskIndexGroup {
    uint32_t id = 0;
    int32_t nameHash = 0;
    int32_t crc = 0;
    int32_t version = 0;
    std::vector<uint8_t> digest;  // 64 bytes when the index carries digests
    int32_t packedSize = 0;
    std::vector<uint32_t> fileIds{0};  // ascending
};

struct CaskIndexLayout {
    uint8_t format = 7;
    uint32_t version = 0;
    uint8_t flags = 0;  // 1 names, 2 digests, 4 sizes, 8 extra value per group
    std::vector<CaskIndexGroup> groups;  // ascending id order
    // Written as the file count in place of the list's length when not 0
    // (to make counts a reader must refuse).
    uint32_t fileCountOverride = 0;
};

Bytes EncodeCaskIndex(const CaskIndexLayout& layout);

struct CaskMasterEntry {
    bool present = true;  // false: 80 zero bytes
    int32_t indexCrc = 0;
    int32_t indexVersion = 0;
    uint32_t groupIdLimit = 0;
    uint32_t totalSize = 0;
    std::vector<uint8_t> indexDigest;  // 64 bytes, or empty for zeros
};

// The fixture RSA key (768 bits): big-endian bytes of its halves.
struct CaskSigningKey {
    std::vector<uint8_t> modulus;
    std::vector<uint8_t> publicExponent;
    std::vector<uint8_t> privateExponent;
};
const CaskSigningKey& FixtureSigningKey();

// sign: encipher the check block with the key's private exponent.
Bytes EncodeCaskMasterIndex(const std::vector<CaskMasterEntry>& archives, bool sign,
                            const CaskSigningKey& key = FixtureSigningKey());

// The Whirlpool digest of bytes.
std::vector<uint8_t> WhirlpoolOf(const Bytes& bytes);

}  // namespace tvk::cachegen
