#pragma once
// Encoders of the stored forms of a group: the container (compression byte,
// lengths, data) in each compression, the chunked layout of a group of several
// files, and XTEA enciphering of a container from byte 5 on.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

using Bytes = std::vector<uint8_t>;

enum class Compression : uint8_t { NONE = 0, BZIP2 = 1, GZIP = 2, LZMA = 3 };

struct LzmaOptions {
    bool endMark = false;
    uint32_t dictionarySize = 1u << 16;
};

// The container of data: type, length, (unpacked length), data. bzip2 data
// lacks its 4-byte "BZh1" header; gzip is a whole member with its trailer;
// LZMA is the 5 property bytes and the stream without its size field.
Bytes EncodeContainer(Compression type, const Bytes& data, LzmaOptions lzma = {});

// The raw compressed bytes of each kind, as the container holds them.
Bytes CompressBZip2(const Bytes& data);
Bytes CompressGZip(const Bytes& data);
Bytes CompressLZMA(const Bytes& data, LzmaOptions options = {});

// The unpacked form of a group: one file as it is; two or more files cut into
// `chunks` chunks each (the last chunk takes the rest), then the delta table
// and the chunk count.
Bytes ChunkGroupFiles(const std::vector<Bytes>& files, uint8_t chunks = 1);
// The same with explicit chunk lengths: lengths[chunk][file].
Bytes ChunkGroupFiles(const std::vector<Bytes>& files, const std::vector<std::vector<uint32_t>>& lengths);

// XTEA (32 rounds) over the whole 8-byte blocks from byte 5 to the end.
Bytes EncipherContainer(const Bytes& container, const std::array<int, 4>& key);

uint32_t Crc32(const Bytes& data);

// data followed by the four bytes that give the whole the CRC-32 crc: a
// copy another container's check cannot tell from it, for fixtures of
// damage that only a decoder finds.
Bytes WithCrc32(Bytes data, uint32_t crc);

}  // namespace tvk::cachegen
