/*
 * Writes the archive index and the master index into a Packet sized up front, then copies out the
 * part that was filled. The archive index is stored by column, one field for all groups and then
 * the next, so the order of the loops is the format. The master index holds 80 bytes per archive
 * and closes with a Whirlpool check block, which can be enciphered with the signing key.
 */
#include "cachegen/cask_index_encoder.h"

#include "bytepacking/packet.h"
#include "encryption/whirlpool.h"
#include "math/bigint/big_integer.h"

namespace tvk::cachegen {

namespace {

// Two bytes below 0x8000, else four with the top bit as the long form's marker: 0x7FFF stays
// 0x7FFF, 0x8000 becomes 0x80008000. Values must stay below 0x80000000, or the marker hides their
// own top bit.
void PutSmart(Packet& out, uint32_t v) {
    if (v < 0x8000) {
        out.p2(v);
    } else {
        out.p4(v | 0x80000000u);
    }
}

// Digits must be lower-case, and an odd last digit is dropped; "1f" gives 1 * 16 + 15 = 31.
std::vector<uint8_t> FromHex(const char* hex) {
    std::vector<uint8_t> out;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
        out.push_back(static_cast<uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
    }
    return out;
}

Bytes Take(const Packet& p) { return Bytes(p.GetDataPtr(), p.GetDataPtr() + p.GetPos()); }

}  // namespace

Bytes EncodeCaskIndex(const CaskIndexLayout& layout) {
    size_t files = 0;
    for (const CaskIndexGroup& g : layout.groups) files += g.fileIds.size();
    // With all flags set a group takes at most 96 bytes besides its file ids, and a file id at
    // most 4, so this capacity covers every layout.
    Packet out(64 + layout.groups.size() * 160 + files * 4);
    out.p1(layout.format);
    out.p4(layout.version);
    out.p1(layout.flags);
    PutSmart(out, static_cast<uint32_t>(layout.groups.size()));
    // Ids are stored as steps from the one before: 3, 5, 9 become 3, 2, 4. A descending id would
    // wrap the unsigned difference.
    uint32_t last = 0;
    for (const CaskIndexGroup& g : layout.groups) {
        PutSmart(out, g.id - last);
        last = g.id;
    }
    if (layout.flags & 1) {
        for (const CaskIndexGroup& g : layout.groups) out.p4(g.nameHash);
    }
    for (const CaskIndexGroup& g : layout.groups) out.p4(g.crc);
    if (layout.flags & 8) {
        for (size_t i = 0; i < layout.groups.size(); ++i) out.p4(0);
    }
    if (layout.flags & 2) {
        for (const CaskIndexGroup& g : layout.groups) {
            // Pads a short or empty digest with zeros and cuts a longer one, as the column has no
            // lengths.
            std::vector<uint8_t> d = g.digest;
            d.resize(64, 0);
            out.pArrayBuffer(d.data(), 0, 64);
        }
    }
    if (layout.flags & 4) {
        for (const CaskIndexGroup& g : layout.groups) {
            out.p4(g.packedSize);
            out.p4(0);
        }
    }
    for (const CaskIndexGroup& g : layout.groups) out.p4(g.version);
    for (const CaskIndexGroup& g : layout.groups) {
        // The override replaces the count of every group, while the id lists below keep their real
        // length.
        PutSmart(out, layout.fileCountOverride != 0 ? layout.fileCountOverride
                                                     : static_cast<uint32_t>(g.fileIds.size()));
    }
    for (const CaskIndexGroup& g : layout.groups) {
        // The steps start again from 0 in each group.
        uint32_t f = 0;
        for (const uint32_t id : g.fileIds) {
            PutSmart(out, id - f);
            f = id;
        }
    }
    return Take(out);
}

const CaskSigningKey& FixtureSigningKey() {
    static const CaskSigningKey key{
        FromHex("8223802508efb5d90e80176f7594abce2c281de595972dcd8aec6944bafd895fb3fb25ea2ce40f5a4535601377f965b1"
                "34e4ed7ed70a586ce6a8224c6febe002891d0b5ece41d102709750e5360dae356a332aba97ba718ebf5000fec09da699"),
        FromHex("010001"),
        FromHex("197686c1385166bc5498fd7ce27db76bfcb9d0b7b62041670132a69a3b181683f23c46bbde12b56a4d36575917d5656f"
                "118eb4989cd06c92c891a22173b698a0a0f496617c2042bb32f6e91d6154e53c9b924d444abe30a316a179c10db3f0b1"),
    };
    return key;
}

std::vector<uint8_t> WhirlpoolOf(const Bytes& bytes) {
    std::vector<uint8_t> digest(WHIRLPOOL_DIGEST_BYTES);
    Whirlpool w;
    w.Update(bytes.data(), static_cast<unsigned long>(bytes.size()));
    w.Final(digest.data());
    return digest;
}

Bytes EncodeCaskMasterIndex(const std::vector<CaskMasterEntry>& archives, bool sign, const CaskSigningKey& key) {
    Packet out(6 + archives.size() * 80 + 256);
    out.p1(0);
    // Holds the place of the length, which is known only once the check block is in.
    out.p4(0);
    out.p1(static_cast<uint8_t>(archives.size()));
    for (const CaskMasterEntry& a : archives) {
        if (!a.present) {
            const uint8_t zeros[80] = {};
            out.pArrayBuffer(zeros, 0, 80);
            continue;
        }
        out.p4(a.indexCrc);
        out.p4(a.indexVersion);
        out.p4(a.groupIdLimit);
        out.p4(a.totalSize);
        std::vector<uint8_t> d = a.indexDigest;
        d.resize(64, 0);
        out.pArrayBuffer(d.data(), 0, 64);
    }
    // Skips the 5 header bytes, so the digest covers the count byte and the entries but not the
    // length patched in later.
    const Bytes covered(out.GetDataPtr() + 5, out.GetDataPtr() + out.GetPos());
    std::vector<uint8_t> block{10};
    const std::vector<uint8_t> digest = WhirlpoolOf(covered);
    block.insert(block.end(), digest.begin(), digest.end());
    if (sign) {
        // RSA by hand: block^d mod n. The block's first byte is not zero, so a digest with leading
        // zeros still keeps its place in the number.
        const math::BigInteger plain(block.data(), static_cast<unsigned long>(block.size()));
        const math::BigInteger d(key.privateExponent.data(), static_cast<unsigned long>(key.privateExponent.size()));
        const math::BigInteger n(key.modulus.data(), static_cast<unsigned long>(key.modulus.size()));
        const std::string signedBlock = plain.PowMod(d, n).Get();
        block.assign(signedBlock.begin(), signedBlock.end());
    }
    out.pArrayBuffer(block.data(), 0, block.size());
    Bytes bytes = Take(out);
    // Counts what follows the header: two archives unsigned make 6 + 160 + 65 = 231 bytes, so 226
    // is written.
    const uint32_t length = static_cast<uint32_t>(bytes.size() - 5);
    bytes[1] = uint8_t(length >> 24);
    bytes[2] = uint8_t(length >> 16);
    bytes[3] = uint8_t(length >> 8);
    bytes[4] = uint8_t(length);
    return bytes;
}

}  // namespace tvk::cachegen
