#include "cachegen/group_encoder.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

extern "C" {
#include "LzmaEnc.h"
}

#include "bytepacking/packet.h"
#include "core/assert.h"
#include "tvl/string/crc32.h"

namespace tvk::cachegen {

namespace {

void PutBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

}  // namespace

Bytes CompressBZip2(const Bytes& data) {
    unsigned length = unsigned(data.size() + data.size() / 100 + 700);
    Bytes out(length);
    const int code = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &length,
                                              const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                                              unsigned(data.size()), 1, 0, 0);
    TVK_ASSERT(code == BZ_OK);
    out.resize(length);
    // The store keeps the stream without "BZh1".
    out.erase(out.begin(), out.begin() + 4);
    return out;
}

Bytes CompressGZip(const Bytes& data) {
    z_stream stream{};
    TVK_ASSERT(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    TVK_ASSERT(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes CompressLZMA(const Bytes& data, LzmaOptions options) {
    ISzAlloc alloc = {[](void*, size_t n) { return std::malloc(n); }, [](void*, void* p) { std::free(p); }};
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = options.dictionarySize;
    props.numThreads = 1;
    props.writeEndMark = options.endMark ? 1 : 0;
    Bytes out(LZMA_PROPS_SIZE + data.size() + data.size() / 3 + 256);
    SizeT destLength = out.size() - LZMA_PROPS_SIZE;
    SizeT propsSize = LZMA_PROPS_SIZE;
    const SRes code = LzmaEncode(out.data() + LZMA_PROPS_SIZE, &destLength, data.data(), data.size(), &props,
                                 out.data(), &propsSize, options.endMark ? 1 : 0, nullptr, &alloc, &alloc);
    TVK_ASSERT(code == SZ_OK && propsSize == LZMA_PROPS_SIZE);
    out.resize(LZMA_PROPS_SIZE + destLength);
    return out;
}

Bytes EncodeContainer(Compression type, const Bytes& data, LzmaOptions lzma) {
    Bytes out;
    out.push_back(uint8_t(type));
    Bytes packed;
    switch (type) {
        case Compression::NONE:
            PutBE32(out, uint32_t(data.size()));
            out.insert(out.end(), data.begin(), data.end());
            return out;
        case Compression::BZIP2:
            packed = CompressBZip2(data);
            break;
        case Compression::GZIP:
            packed = CompressGZip(data);
            break;
        case Compression::LZMA:
            packed = CompressLZMA(data, lzma);
            break;
    }
    PutBE32(out, uint32_t(packed.size()));
    PutBE32(out, uint32_t(data.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes ChunkGroupFiles(const std::vector<Bytes>& files, const std::vector<std::vector<uint32_t>>& lengths) {
    Bytes out;
    std::vector<size_t> taken(files.size(), 0);
    for (const auto& chunk : lengths) {
        TVK_ASSERT(chunk.size() == files.size());
        for (size_t f = 0; f < files.size(); ++f) {
            TVK_ASSERT(taken[f] + chunk[f] <= files[f].size());
            out.insert(out.end(), files[f].begin() + long(taken[f]), files[f].begin() + long(taken[f] + chunk[f]));
            taken[f] += chunk[f];
        }
    }
    for (const auto& chunk : lengths) {
        int32_t previous = 0;
        for (uint32_t length : chunk) {
            PutBE32(out, uint32_t(int32_t(length) - previous));
            previous = int32_t(length);
        }
    }
    out.push_back(uint8_t(lengths.size()));
    return out;
}

Bytes ChunkGroupFiles(const std::vector<Bytes>& files, uint8_t chunks) {
    if (files.size() == 1) return files[0];
    std::vector<std::vector<uint32_t>> lengths(chunks, std::vector<uint32_t>(files.size()));
    for (size_t f = 0; f < files.size(); ++f) {
        const uint32_t each = chunks ? uint32_t(files[f].size() / chunks) : 0;
        for (uint8_t c = 0; c < chunks; ++c) {
            lengths[c][f] = c + 1 == chunks ? uint32_t(files[f].size() - each * (chunks - 1)) : each;
        }
    }
    return ChunkGroupFiles(files, lengths);
}

Bytes EncipherContainer(const Bytes& container, const std::array<int, 4>& key) {
    Packet packet(container);
    packet.tinyKeyEncrypt(key, 5, static_cast<unsigned long>(container.size()));
    return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
}

uint32_t Crc32(const Bytes& data) { return CRC32(data.data(), data.size()); }

Bytes WithCrc32(Bytes data, uint32_t crc) {
    // The CRC of data and four bytes x is that of data and four zeros with a
    // linear function of x's 32 bits added: each bit's part is found by
    // setting it alone, and x by elimination over those parts.
    const size_t at = data.size();
    data.resize(at + 4, 0);
    const uint32_t zero = Crc32(data);
    uint32_t basis[32] = {};
    uint32_t bits[32] = {};  // which bits of x make each basis vector
    for (uint32_t i = 0; i < 32; ++i) {
        data[at + i / 8] = uint8_t(1u << (i % 8));
        uint32_t v = Crc32(data) ^ zero;
        data[at + i / 8] = 0;
        uint32_t made = 1u << i;
        for (int b = 31; b >= 0 && v != 0; --b) {
            if ((v >> b & 1u) == 0) continue;
            if (basis[b] == 0) {
                basis[b] = v;
                bits[b] = made;
                break;
            }
            v ^= basis[b];
            made ^= bits[b];
        }
    }
    uint32_t want = crc ^ zero;
    uint32_t x = 0;
    for (int b = 31; b >= 0; --b) {
        if ((want >> b & 1u) == 0) continue;
        want ^= basis[b];
        x ^= bits[b];
    }
    for (uint32_t i = 0; i < 4; ++i) data[at + i] = uint8_t(x >> (8 * i));
    return data;
}

}  // namespace tvk::cachegen
