/*
 * Wraps finished texture data in the engine's stored containers and makes one-colour blocks to
 * fill them with. The outer counts, sizes and lengths are big-endian, while the numbers in the
 * embedded DDS and KTX files are little-endian, hence the two sets of helpers. Each block maker
 * returns a single 4 x 4 block, so a larger level needs it repeated.
 */
#include "cachegen/engine_texture_encoder.h"

#include <algorithm>

namespace tvk::cachegen {
namespace {

void PutBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void PutLE32(Bytes& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}
// Overwrites in place and does not grow the vector, so at + 4 must lie within its size.
void SetLE32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

Bytes EncodeRawMippedTexture(uint32_t width, uint32_t height, uint8_t mipCount, const Bytes& levels) {
    Bytes out;
    out.push_back(mipCount);
    PutBE32(out, width);
    PutBE32(out, height);
    out.insert(out.end(), levels.begin(), levels.end());
    return out;
}

Bytes EncodeDDSTexture(const std::string& fourCC, uint32_t width, uint32_t height, uint32_t mipCount,
                       const Bytes& blocks, int32_t lengthAdjust) {
    // Four magic bytes and the 124-byte header. The offsets below count from the magic, and fields
    // not set there stay 0.
    Bytes dds(128, 0);
    std::copy_n("DDS ", 4, dds.begin());
    SetLE32(dds, 4, 124);
    SetLE32(dds, 8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);  // caps, height, width, format, mips, size
    SetLE32(dds, 12, height);
    SetLE32(dds, 16, width);
    SetLE32(dds, 20, uint32_t(blocks.size()));
    SetLE32(dds, 28, mipCount);
    SetLE32(dds, 76, 32);   // pixel format record size
    SetLE32(dds, 80, 0x4);  // FourCC present
    // A shorter code leaves zero bytes behind it, and a longer one is cut to four characters.
    for (size_t i = 0; i < 4 && i < fourCC.size(); ++i) dds[84 + i] = uint8_t(fourCC[i]);
    SetLE32(dds, 108, 0x1000 | 0x400000 | 0x8);  // texture, mipmap, complex
    dds.insert(dds.end(), blocks.begin(), blocks.end());
    Bytes out;
    out.push_back(1);
    // The sum is signed so that lengthAdjust can be negative: 8 bytes of blocks with -4 give 136 -
    // 4 = 132, though all 136 bytes follow.
    PutBE32(out, uint32_t(int64_t(dds.size()) + lengthAdjust));
    out.insert(out.end(), dds.begin(), dds.end());
    return out;
}

Bytes EncodeKTXTexture(const std::vector<KTXFace>& faces) {
    static const uint8_t kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    Bytes out;
    out.push_back(uint8_t(faces.size()));
    for (const KTXFace& face : faces) {
        Bytes ktx(kIdentifier, kIdentifier + 12);
        // Stored as 01 02 03 04, which tells a KTX reader that the file's numbers are
        // little-endian.
        PutLE32(ktx, 0x04030201);  // endianness
        PutLE32(ktx, 0);           // glType: compressed
        PutLE32(ktx, 1);           // glTypeSize
        PutLE32(ktx, 0);           // glFormat: compressed
        PutLE32(ktx, 0x9278);      // GL_COMPRESSED_RGBA8_ETC2_EAC
        PutLE32(ktx, 0x1908);      // GL_RGBA
        PutLE32(ktx, face.width);
        PutLE32(ktx, face.height);
        PutLE32(ktx, 0);  // depth
        PutLE32(ktx, 0);  // array elements
        // Each face becomes a KTX file of its own, so this is 1 even when the outer count is
        // higher.
        PutLE32(ktx, 1);  // faces in this file
        PutLE32(ktx, uint32_t(face.levels.size()));
        PutLE32(ktx, uint32_t(face.keyValueData.size()));
        ktx.insert(ktx.end(), face.keyValueData.begin(), face.keyValueData.end());
        for (const Bytes& level : face.levels) {
            // Each level is preceded by its own size. No padding is added: KTX wants levels on
            // 4-byte boundaries, and whole 16-byte blocks keep to that.
            PutLE32(ktx, uint32_t(level.size()));
            ktx.insert(ktx.end(), level.begin(), level.end());
        }
        // The length precedes the file, so the face is first built in its own buffer.
        PutBE32(out, uint32_t(ktx.size()));
        out.insert(out.end(), ktx.begin(), ktx.end());
    }
    return out;
}

std::array<uint8_t, 8> SolidBC1Block(uint8_t red5, uint8_t green6, uint8_t blue5) {
    // The masks keep a channel out of its neighbour's bits. Red 31, green 63, blue 0 gives 0xFFE0,
    // stored low byte first as E0 FF.
    const uint16_t c = uint16_t((red5 & 0x1F) << 11 | (green6 & 0x3F) << 5 | (blue5 & 0x1F));
    // Both end points the same colour and every index 0: the first end point.
    return {uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8), 0, 0, 0, 0};
}

std::array<uint8_t, 16> SolidBC3Block(uint8_t red5, uint8_t green6, uint8_t blue5, uint8_t alpha) {
    const std::array<uint8_t, 8> colour = SolidBC1Block(red5, green6, blue5);
    std::array<uint8_t, 16> block{};
    block[0] = alpha;  // both alpha end points, every index 0
    block[1] = alpha;
    // BC3 holds the alpha half in bytes 0-7 and a BC1-style colour half in bytes 8-15.
    std::copy(colour.begin(), colour.end(), block.begin() + 8);
    return block;
}

std::array<uint8_t, 16> SolidETC2Block(uint8_t red4, uint8_t green4, uint8_t blue4, uint8_t alpha) {
    std::array<uint8_t, 16> block{};
    block[0] = alpha;  // base alpha, multiplier 0: every texel the base
    // Individual mode, both halves one colour, table 0, every index 0 (+2).
    block[8] = uint8_t((red4 & 0xF) << 4 | (red4 & 0xF));
    // Each half of the block takes one nibble: green4 10 gives 0xAA, which decodes to 10 * 17 + 2
    // = 172. Byte 11 stays 0, which selects individual mode and table 0.
    block[9] = uint8_t((green4 & 0xF) << 4 | (green4 & 0xF));
    block[10] = uint8_t((blue4 & 0xF) << 4 | (blue4 & 0xF));
    return block;
}

}  // namespace tvk::cachegen
