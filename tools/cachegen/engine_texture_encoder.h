#pragma once
// Writers of the newer engine's stored textures: the raw mipped RGBA record
// (mip count, width and height big-endian, then the levels), a DXT record
// (count, length, a DDS file) and an ETC record (count, then per face a
// length and a KTX file), with single-colour 4 x 4 blocks in BC1, BC3 and
// ETC2 RGBA whose decoded texels are known exactly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

// `levels` holds every level of every face back to back.
Bytes EncodeRawMippedTexture(uint32_t width, uint32_t height, uint8_t mipCount, const Bytes& levels);

// fourCC such as "DXT1"; `blocks` is every level's block data. lengthAdjust
// is added to the written DDS length (to make records that lie about it).
Bytes EncodeDDSTexture(const std::string& fourCC, uint32_t width, uint32_t height, uint32_t mipCount,
                       const Bytes& blocks, int32_t lengthAdjust = 0);

struct KTXFace {
    uint32_t width = 4;
    uint32_t height = 4;
    std::vector<Bytes> levels;  // each level's blocks
    Bytes keyValueData;         // a multiple of 4 bytes
};
Bytes EncodeKTXTexture(const std::vector<KTXFace>& faces);

// A 4 x 4 block of one colour. BC1 and BC3 decode to the 5-6-5 colour
// expanded by bit repetition; ETC2 decodes each 4-bit channel c to
// min(255, c * 17 + 2) and alpha exactly.
std::array<uint8_t, 8> SolidBC1Block(uint8_t red5, uint8_t green6, uint8_t blue5);
std::array<uint8_t, 16> SolidBC3Block(uint8_t red5, uint8_t green6, uint8_t blue5, uint8_t alpha);
std::array<uint8_t, 16> SolidETC2Block(uint8_t red4, uint8_t green4, uint8_t blue4, uint8_t alpha);

}  // namespace tvk::cachegen
