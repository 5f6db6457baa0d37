#pragma once
// Unpacks a group container: a compression byte (0 none, 1 bzip2 without its
// "BZh" header, 2 gzip, 3 LZMA), a big-endian length and, when compressed,
// the unpacked length, then the data. Containers come from servers and disk
// caches: every length is checked against the bytes present and against
// MAX_UNPACKED_SIZE, and a failure is a result of 1 with an empty packet.
#include <cstddef>
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk {

class CaskCompression {
public:
    enum CASKDecompressionResult : int { DECOMPRESSION_SUCCEEDED = 0, DECOMPRESSION_FAILED = 1 };

    enum Type : uint8_t { NONE = 0, BZIP2 = 1, GZIP = 2, LZMA = 3 };

    // No group of the store comes near this; a larger stated size is refused
    // before anything is allocated.
    static constexpr uint32_t MAX_UNPACKED_SIZE = 64u << 20;

    // The container starts at offset 0 of data; data's position is left after
    // the length fields.
    static Packet Decompress(Packet& data, CASKDecompressionResult& result);
    // The same over a byte span; the unpacked bytes go to out.
    static CASKDecompressionResult Decompress(const uint8_t* data, uint64_t size, PacketBytes& out);

    // The compressed bytes start at offset of data; C and U as in the header.
    static Packet DecompressBZip2(const Packet& data, uint32_t offset, uint32_t lengthCompressed,
                                  uint32_t lengthUncompressed, CASKDecompressionResult& result);
    static Packet DecompressGZip(const Packet& data, uint32_t offset, uint32_t lengthCompressed,
                                 uint32_t lengthUncompressed, CASKDecompressionResult& result);
    static Packet DecompressLZMA(const Packet& data, uint32_t offset, uint32_t lengthCompressed,
                                 uint32_t lengthUncompressed, CASKDecompressionResult& result);

    // A "png mipped" group (u8 image count; per image a u8 mip count and per
    // level a u32 length and a PNG) becomes u8 mip count, u32 width, u32
    // height and the RGBA pixels of every level of every image. Images that
    // differ from the first in mip count or size end the output early (true,
    // the pixels so far kept); a PNG that does not decode, a length past the
    // group or an output above MAX_UNPACKED_SIZE empties the group (false).
    static bool DecodePNG(Packet& group);

    // Span forms of the three decoders (data, size: the whole container).
    static CASKDecompressionResult DecompressBZip2(const uint8_t* data, uint64_t size, uint32_t offset,
                                                   uint32_t lengthCompressed, uint32_t lengthUncompressed,
                                                   PacketBytes& out);
    static CASKDecompressionResult DecompressGZip(const uint8_t* data, uint64_t size, uint32_t offset,
                                                  uint32_t lengthCompressed, uint32_t lengthUncompressed,
                                                  PacketBytes& out);
    static CASKDecompressionResult DecompressLZMA(const uint8_t* data, uint64_t size, uint32_t offset,
                                                  uint32_t lengthCompressed, uint32_t lengthUncompressed,
                                                  PacketBytes& out);
};

}  // namespace tvk
