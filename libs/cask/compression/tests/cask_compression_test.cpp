/*
 * Checks that containers made by the fixture encoder unpack to their data and that damaged ones
 * fail with empty output and a telling log line. Tables of cases go through Unpack, which returns
 * the bytes and hands the result code back by reference. The damage is done by byte position: in a
 * compressed container the type is byte 0, the packed length bytes 1 to 4, the unpacked size bytes
 * 5 to 8, and the stream starts at byte 9.
 */
#include "cask/compression/cask_compression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "log_capture.h"

namespace {

using tvk::CaskCompression;
using tvk::PacketBytes;
using namespace tvk::cachegen;

// A 20-byte phrase shifted by 0, 1 or 2, changing every 97 bytes, so the data compresses well yet
// is not one plain repetition.
Bytes Text(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t("the quick brown fox "[i % 20] + (i / 97) % 3);
    return b;
}

Bytes Unpack(const Bytes& container, CaskCompression::CASKDecompressionResult& result) {
    PacketBytes out;
    result = CaskCompression::Decompress(container.data(), container.size(), out);
    return Bytes(out.data(), out.data() + out.size());
}

void SetBE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

TEST(CaskCompression, ContainersUnpackToTheirData) {
    const Bytes data = Text(3000);
    struct Case {
        const char* name;
        Bytes container;
        Bytes expected;
    };
    Bytes gzipCut = EncodeContainer(Compression::GZIP, data);
    gzipCut.resize(gzipCut.size() - 8);  // the trailer is not needed
    const Case cases[] = {
        {"none, empty", EncodeContainer(Compression::NONE, {}), {}},
        {"none", EncodeContainer(Compression::NONE, data), data},
        {"bzip2 without its BZh header", EncodeContainer(Compression::BZIP2, data), data},
        {"gzip", EncodeContainer(Compression::GZIP, data), data},
        {"gzip without its trailer", gzipCut, data},
        {"lzma with end mark", EncodeContainer(Compression::LZMA, data, {.endMark = true}), data},
        {"lzma without end mark", EncodeContainer(Compression::LZMA, data, {.endMark = false}), data},
        {"lzma, empty", EncodeContainer(Compression::LZMA, {}), {}},
        {"lzma with a huge stated dictionary", [&] {
             Bytes c = EncodeContainer(Compression::LZMA, data);
             // Byte 9 is the LZMA properties byte and the next four are the dictionary size.
             c[9 + 1] = c[9 + 2] = c[9 + 3] = c[9 + 4] = 0xFF;  // 4 GiB: only the output is allocated
             return c;
         }(),
         data},
    };
    for (const Case& c : cases) {
        CaskCompression::CASKDecompressionResult result;
        EXPECT_EQ(Unpack(c.container, result), c.expected) << c.name;
        EXPECT_EQ(result, CaskCompression::DECOMPRESSION_SUCCEEDED) << c.name;
    }
    // bzip2 streams really lack the header: "BZh" is not at byte 9.
    const Bytes bz = EncodeContainer(Compression::BZIP2, data);
    EXPECT_NE(std::string(bz.begin() + 9, bz.begin() + 12), "BZh");
}

TEST(CaskCompression, BrokenContainersFailSoft) {
    const Bytes data = Text(2000);
    struct Case {
        const char* name;
        Bytes container;
        const char* logged;
    };
    Bytes noneLong = EncodeContainer(Compression::NONE, data);
    SetBE32(noneLong, 1, 2001);
    Bytes gzipBadHeader = EncodeContainer(Compression::GZIP, data);
    // A gzip stream starts with 0x1F, so one changed bit spoils the magic.
    gzipBadHeader[9] = 0x1E;
    Bytes gzipBig = EncodeContainer(Compression::GZIP, data);
    // The stream still yields 2000 bytes, one fewer than the header now promises.
    SetBE32(gzipBig, 5, 2001);
    Bytes bzipSmall = EncodeContainer(Compression::BZIP2, data);
    // One byte too little room, so the decoder fills the output before its stream has ended.
    SetBE32(bzipSmall, 5, 1999);
    Bytes bzipCut = EncodeContainer(Compression::BZIP2, data);
    bzipCut.resize(bzipCut.size() - 10);
    // The packed length is set to match the shortened bytes, so that the failure comes from the
    // bzip2 stream ending early and not from the length field.
    SetBE32(bzipCut, 1, uint32_t(bzipCut.size() - 9));
    Bytes lzmaShort = EncodeContainer(Compression::LZMA, data, {.endMark = true});
    // The end mark stops the decoder at 2000 bytes, 100 short of the stated size.
    SetBE32(lzmaShort, 5, 2100);
    Bytes lzmaCut = EncodeContainer(Compression::LZMA, data);
    lzmaCut.resize(lzmaCut.size() - 40);
    SetBE32(lzmaCut, 1, uint32_t(lzmaCut.size() - 9));
    Bytes huge = EncodeContainer(Compression::GZIP, data);
    // States 4294967280 unpacked bytes to hit the cap; the stream itself is left whole.
    SetBE32(huge, 5, 0xFFFFFFF0u);
    Bytes unknown = EncodeContainer(Compression::GZIP, data);
    unknown[0] = 4;
    const Case cases[] = {
        {"none, length beyond the bytes", noneLong, "holds 2000 of its 2001 bytes"},
        {"gzip, bad header", gzipBadHeader, "Invalid gzip header"},
        {"gzip, output shorter than stated", gzipBig, "inflate gave us 2000 bytes instead of 2001"},
        {"bzip2, output longer than stated", bzipSmall, "BZ2_bzDecompress error -8 (Output buffer full)"},
        {"bzip2, stream cut", bzipCut, "BZ2_bzDecompress error -7 (Unexpected EOF)"},
        {"lzma, stream ends before the stated size", lzmaShort, "lzma gave us 2000 bytes instead of 2100"},
        {"lzma, stream cut", lzmaCut, "lzma gave us"},
        {"unpacked size above the cap", huge, "more than the"},
        {"unknown compression", unknown, "unknown compression type 4"},
        {"too short", Bytes{2, 0, 0}, "too short"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps a line logged by an earlier case from satisfying this
        // one.
        tvk::test::LogCapture log;
        CaskCompression::CASKDecompressionResult result;
        EXPECT_TRUE(Unpack(c.container, result).empty()) << c.name;
        EXPECT_EQ(result, CaskCompression::DECOMPRESSION_FAILED) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

TEST(CaskCompression, PacketFormsMatchTheSpanForms) {
    const Bytes data = Text(600);
    const Bytes container = EncodeContainer(Compression::GZIP, data);
    tvk::Packet in(container);
    CaskCompression::CASKDecompressionResult result;
    tvk::Packet out = CaskCompression::Decompress(in, result);
    EXPECT_EQ(result, CaskCompression::DECOMPRESSION_SUCCEEDED);
    EXPECT_EQ(Bytes(out.GetDataPtr(), out.GetDataPtr() + out.GetSize()), data);
    // Offset 9 skips the type byte and the two four-byte lengths, 1 + 4 + 4.
    tvk::Packet direct = CaskCompression::DecompressGZip(in, 9, uint32_t(container.size() - 9), 600, result);
    EXPECT_EQ(direct.GetSize(), 600u);
}

}  // namespace
