/*
 * Turns a group container into its unpacked bytes. Decompress reads the type and lengths, then
 * copies plain data itself or passes the whole container to one of three decoders with the data
 * starting at offset 9. A decoder first checks that its input is present, then has Allocate size
 * the output, and runs the library straight into that buffer. Failures leave the output empty, so
 * callers never see half-decoded data. The overloads that return a Packet wrap the span forms and
 * add no checks of their own.
 */
#include "cask/compression/cask_compression.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include "LzmaDec.h"
}

#include "bytepacking/detail/byte_order.h"
#include "cask/compression/cask_lzma_alloc.h"
#include "logger/logger.h"

namespace tvk {

namespace {

using Result = CaskCompression::CASKDecompressionResult;
constexpr Result kOk = CaskCompression::DECOMPRESSION_SUCCEEDED;
constexpr Result kFailed = CaskCompression::DECOMPRESSION_FAILED;

// Maps bzip2's negative codes onto the table by adding 9: -9 gives index 0 and -1 gives index 8.
// The range test keeps other codes from indexing outside it.
const char* BZip2ErrorName(int code) {
    static const char* const kNames[] = {"Config error",  "Output buffer full", "Unexpected EOF",
                                         "IO error",      "Magic header missing (BZh)", "Data error",
                                         "Memory error",  "Param error",        "Sequence error"};
    if (code >= -9 && code <= -1) return kNames[code + 9];
    return "";
}

// Sizes the output for a decoder. The limit is tested before any memory is requested, so a corrupt
// length field cannot cause a huge allocation; a size of exactly MAX_UNPACKED_SIZE still passes.
// Size 0 succeeds with an empty buffer, which is why the decoders treat that case separately.
bool Allocate(PacketBytes& out, uint32_t size) {
    out.clear();
    if (size > CaskCompression::MAX_UNPACKED_SIZE) {
        LOG_ERROR("Cask group claims %u unpacked bytes, more than the %u allowed", size,
                  CaskCompression::MAX_UNPACKED_SIZE);
        return false;
    }
    // The new bytes hold garbage until they are written, so a decoder that fills fewer of them has
    // to clear the buffer before it returns.
    if (size) out.set_max_size(size, PacketBytes::UNINITIALISED);
    return true;
}

// Clears and fails in one step, for use once out may hold uninitialised or partly decoded bytes.
Result Fail(PacketBytes& out) {
    out.clear();
    return kFailed;
}

Packet ToPacket(PacketBytes&& bytes) { return Packet(std::move(bytes)); }

// The compressed bytes [offset, offset + length) must lie inside the data.
bool Present(uint64_t size, uint32_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

}  // namespace

Result CaskCompression::Decompress(const uint8_t* data, uint64_t size, PacketBytes& out) {
    // Clearing first means the early returns below leave an empty result, whatever the caller
    // passed in.
    out.clear();
    // One type byte and four length bytes must exist before either is loaded.
    if (size < 5) {
        LOG_ERROR("Cask group container of %llu bytes is too short", static_cast<unsigned long long>(size));
        return kFailed;
    }
    const uint8_t type = data[0];
    const uint32_t length = bytepacking::detail::LoadBE<uint32_t>(data + 1);
    if (type == NONE) {
        // The size test above keeps size - 5 from wrapping. In a container of 12 bytes, a length
        // of 7 fits and 8 fails.
        if (!Present(size, 5, length)) {
            LOG_ERROR("Cask group container holds %llu of its %u bytes", static_cast<unsigned long long>(size - 5),
                      length);
            return kFailed;
        }
        if (!Allocate(out, length)) return kFailed;
        if (length) std::memcpy(out.data(), data + 5, length);
        return kOk;
    }
    // Refusing unknown types here is what lets the default case of the switch stand for LZMA.
    if (type > LZMA) {
        LOG_ERROR("Cask group container has unknown compression type %u", unsigned(type));
        return kFailed;
    }
    // Compressed types carry four more bytes, the unpacked length, so the smallest header grows
    // from 5 to 9.
    if (size < 9) {
        LOG_ERROR("Cask group container of %llu bytes is too short", static_cast<unsigned long long>(size));
        return kFailed;
    }
    const uint32_t unpacked = bytepacking::detail::LoadBE<uint32_t>(data + 5);
    switch (type) {
        case BZIP2:
            return DecompressBZip2(data, size, 9, length, unpacked, out);
        case GZIP:
            return DecompressGZip(data, size, 9, length, unpacked, out);
        default:
            return DecompressLZMA(data, size, 9, length, unpacked, out);
    }
}

// Reads from the first byte of data whatever its position is, and sets that position on failure as
// well as on success.
Packet CaskCompression::Decompress(Packet& data, CASKDecompressionResult& result) {
    PacketBytes out;
    result = Decompress(data.GetDataPtr(), data.GetSize(), out);
    // The size is tested first so that the type byte of an empty packet is not read. A compressed
    // container of 9 bytes or more ends at position 9 and an uncompressed one at 5; a packet of 3
    // bytes ends at 3, since the position must not pass the end.
    data.SetPos(data.GetSize() >= 9 && data.GetDataPtr()[0] != NONE ? 9 : std::min<uint64_t>(5, data.GetSize()));
    return ToPacket(std::move(out));
}

Result CaskCompression::DecompressBZip2(const uint8_t* data, uint64_t size, uint32_t offset,
                                        uint32_t lengthCompressed, uint32_t lengthUncompressed, PacketBytes& out) {
    if (!Present(size, offset, lengthCompressed)) {
        // The min keeps the subtraction from wrapping when offset itself lies beyond the data.
        LOG_ERROR("BZ2 group holds %llu of its %u bytes", static_cast<unsigned long long>(size - std::min<uint64_t>(size, offset)),
                  lengthCompressed);
        return Fail(out);
    }
    if (!Allocate(out, lengthUncompressed)) return kFailed;

    bz_stream stream;
    // Zeroed allocator fields make bzip2 use its own default allocation.
    std::memset(&stream, 0, sizeof stream);
    int code = BZ2_bzDecompressInit(&stream, 0, 0);
    if (code != BZ_OK) {
        LOG_ERROR("BZ2_bzDecompressInit error %d (%s)", code, BZip2ErrorName(code));
        return Fail(out);
    }
    // The stored stream lacks its header; this library has no switch to skip
    // it, so the header of block size 1 goes in first.
    static char header[4] = {'B', 'Z', 'h', '1'};
    stream.next_in = header;
    stream.avail_in = sizeof header;
    // Input comes in two pieces, the four header bytes and then the container's data. The flag
    // makes the switch happen once; without it the same data would be fed again whenever it ran
    // out.
    bool headerFed = false;
    // Gives next_out a valid address when no output is expected; avail_out is then 0, so nothing
    // is written to it.
    char dummy = 0;
    stream.next_out = lengthUncompressed ? reinterpret_cast<char*>(out.data()) : &dummy;
    stream.avail_out = lengthUncompressed;
    Result result = kOk;
    for (;;) {
        if (stream.avail_in == 0 && !headerFed) {
            headerFed = true;
            stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data + offset));
            stream.avail_in = lengthCompressed;
        }
        // bzip2 can return BZ_OK without having done anything, so the counts are kept to notice a
        // stall. Without them a truncated stream would loop forever.
        const unsigned inBefore = stream.avail_in;
        const unsigned outBefore = stream.avail_out;
        code = BZ2_bzDecompress(&stream);
        if (code != BZ_OK) break;
        if (stream.avail_in == inBefore && stream.avail_out == outBefore && headerFed) {
            // No progress: the output is full or the input has run out before
            // the end of the stream.
            code = stream.avail_in == 0 ? BZ_UNEXPECTED_EOF : BZ_OUTBUFF_FULL;
            break;
        }
    }
    if (code != BZ_STREAM_END) {
        LOG_ERROR("BZ2_bzDecompress error %d (%s)", code, BZip2ErrorName(code));
        result = Fail(out);
    } else if (lengthUncompressed != 0) {
        // total_in also counts the four header bytes added here: a group of 100 compressed bytes
        // ends with a total of 104.
        const uint32_t consumed = stream.total_in_lo32 - 4;
        const uint32_t produced = stream.total_out_lo32;
        if (consumed != lengthCompressed) {
            LOG_ERROR("BZ2_bzDecompress took %u bytes from us instead of %u", consumed, lengthCompressed);
            result = Fail(out);
        } else if (produced != lengthUncompressed) {
            LOG_ERROR("BZ2_bzDecompress gave us %u bytes instead of %u", produced, lengthUncompressed);
            result = Fail(out);
        }
    }
    // Reached after failures too, because the decoder's memory must be released once init has
    // succeeded. An error here is logged but leaves the result as it was.
    code = BZ2_bzDecompressEnd(&stream);
    if (code != BZ_OK) LOG_ERROR("BZ2_bzDecompressEnd error %d (%s)", code, BZip2ErrorName(code));
    return result;
}

// Steps over the gzip header by hand and gives zlib the raw deflate data alone. The trailer is
// never read, so a group may lack it and still unpack.
Result CaskCompression::DecompressGZip(const uint8_t* data, uint64_t size, uint32_t offset, uint32_t lengthCompressed,
                                       uint32_t lengthUncompressed, PacketBytes& out) {
    out.clear();
    // The two magic bytes are known to be present before they are compared; the order of the
    // conditions matters.
    if (!Present(size, offset, 2) || data[offset] != 0x1F || data[offset + 1] != 0x8B) {
        LOG_ERROR("Invalid gzip header");
        return kFailed;
    }
    // Header and trailer take 18 bytes; the trailer may be cut off.
    if (lengthCompressed < 18 || !Present(size, offset, lengthCompressed - 8)) {
        LOG_ERROR("gzip group of %u bytes does not fit its container", lengthCompressed);
        return kFailed;
    }
    if (!Allocate(out, lengthUncompressed)) return kFailed;

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits select raw deflate with a 32 KB window, so zlib expects no header or
    // checksum around the data.
    int code = inflateInit2(&stream, -15);
    if (code != Z_OK) {
        LOG_ERROR("inflateInit error %d: %s", code, stream.msg ? stream.msg : "(no message)");
        return Fail(out);
    }
    Bytef dummy = 0;
    // Takes the header to be the bare 10 bytes, with no optional fields behind it.
    stream.next_in = const_cast<Bytef*>(data + offset + 10);
    // With lengthCompressed 100 this is 82: 10 header bytes and 8 trailer bytes are left out. The
    // check for at least 18 keeps it from wrapping.
    stream.avail_in = lengthCompressed - 18;
    stream.next_out = lengthUncompressed ? out.data() : &dummy;
    stream.avail_out = lengthUncompressed;
    // All input and output space is available, so one call has to finish the stream. With
    // Z_FINISH, Z_OK or Z_BUF_ERROR means that it stopped before the end.
    code = inflate(&stream, Z_FINISH);
    Result result = kOk;
    if (code == Z_OK || code == Z_BUF_ERROR) {
        LOG_ERROR("inflate didn't finish - truncated input, or output longer than recorded in cask?");
        result = Fail(out);
    } else if (code != Z_STREAM_END) {
        LOG_ERROR("inflate error %d: %s", code, stream.msg ? stream.msg : "(no message)");
        result = Fail(out);
    } else {
        // Adds the skipped header back, so 82 + 10 is compared with 100 - 8. Fewer bytes taken
        // means the deflate stream ended before its recorded length.
        const uint32_t consumed = uint32_t(stream.total_in) + 10;
        if (consumed != lengthCompressed - 8) {
            LOG_ERROR("inflate took %u bytes from us instead of %u", consumed, lengthCompressed - 8);
            result = Fail(out);
        } else if (stream.total_out != lengthUncompressed) {
            LOG_ERROR("inflate gave us %u bytes instead of %u", unsigned(stream.total_out), lengthUncompressed);
            result = Fail(out);
        }
    }
    code = inflateEnd(&stream);
    if (code != Z_OK) LOG_ERROR("inflateEnd error %d: %s", code, stream.msg ? stream.msg : "(no message)");
    return result;
}

Result CaskCompression::DecompressLZMA(const uint8_t* data, uint64_t size, uint32_t offset, uint32_t lengthCompressed,
                                       uint32_t lengthUncompressed, PacketBytes& out) {
    out.clear();
    // lengthCompressed includes the properties in front of the stream. Testing it against their
    // size first keeps the later subtraction from wrapping.
    if (lengthCompressed < LZMA_PROPS_SIZE || !Present(size, offset, lengthCompressed)) {
        LOG_ERROR("LZMA group of %u bytes does not fit its container", lengthCompressed);
        return kFailed;
    }
    if (!Allocate(out, lengthUncompressed)) return kFailed;

    // The output is the decoder's dictionary: no window of the stated
    // dictionary's size is made and copied out of, only the probability
    // tables are allocated.
    const uint8_t* props = data + offset;
    ISzAlloc& alloc = *CaskLzmaAlloc::Get();
    SRes code = SZ_OK;
    // With no output there is nothing to decode, so only the properties are checked, and valid
    // ones count as success.
    if (lengthUncompressed == 0) {
        CLzmaProps decoded;
        code = LzmaProps_Decode(&decoded, props, LZMA_PROPS_SIZE);
        if (code != SZ_OK) LOG_DEBUG("lzma decompression allocate failed: %d", int(code));
        return code == SZ_OK ? kOk : Fail(out);
    }
    // Both counts work in two directions: LzmaDecode takes the space and input available and puts
    // back what it wrote and read.
    SizeT produced = lengthUncompressed;
    SizeT consumed = lengthCompressed - LZMA_PROPS_SIZE;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    code = LzmaDecode(out.data(), &produced, data + offset + LZMA_PROPS_SIZE, &consumed, props, LZMA_PROPS_SIZE,
                      LZMA_FINISH_ANY, &status, &alloc);
    // A stream that runs out of input is a short output, reported below.
    if (code == SZ_ERROR_INPUT_EOF) code = SZ_OK;
    // Both codes give the same result as any other error; they are split off only for the log
    // text.
    if (code == SZ_ERROR_MEM || code == SZ_ERROR_UNSUPPORTED) {
        LOG_DEBUG("lzma decompression allocate failed: %d", int(code));
        return Fail(out);
    }
    if (code != SZ_OK) {
        LOG_DEBUG("lzma decompression decode failed: %d", int(code));
        return Fail(out);
    }
    // Catches truncated streams, whose end-of-input code was turned into SZ_OK above.
    if (produced != lengthUncompressed) {
        // The stream ended early: the rest of the output would be garbage.
        LOG_ERROR("lzma gave us %u bytes instead of %u", unsigned(produced), lengthUncompressed);
        return Fail(out);
    }
    // All the expected bytes are there by now, so an unfinished status is only logged and the
    // group still succeeds.
    if (status != LZMA_STATUS_FINISHED_WITH_MARK && status != LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK) {
        LOG_DEBUG("lzma reached end of stream without finishing");
    }
    return kOk;
}

// offset counts from the start of data, not from its position, which stays unchanged. On failure
// the returned packet is empty and result says why it is.
Packet CaskCompression::DecompressBZip2(const Packet& data, uint32_t offset, uint32_t lengthCompressed,
                                        uint32_t lengthUncompressed, CASKDecompressionResult& result) {
    PacketBytes out;
    result = DecompressBZip2(data.GetDataPtr(), data.GetSize(), offset, lengthCompressed, lengthUncompressed, out);
    return ToPacket(std::move(out));
}

Packet CaskCompression::DecompressGZip(const Packet& data, uint32_t offset, uint32_t lengthCompressed,
                                       uint32_t lengthUncompressed, CASKDecompressionResult& result) {
    PacketBytes out;
    result = DecompressGZip(data.GetDataPtr(), data.GetSize(), offset, lengthCompressed, lengthUncompressed, out);
    return ToPacket(std::move(out));
}

Packet CaskCompression::DecompressLZMA(const Packet& data, uint32_t offset, uint32_t lengthCompressed,
                                       uint32_t lengthUncompressed, CASKDecompressionResult& result) {
    PacketBytes out;
    result = DecompressLZMA(data.GetDataPtr(), data.GetSize(), offset, lengthCompressed, lengthUncompressed, out);
    return ToPacket(std::move(out));
}

}  // namespace tvk
