/*
 * Checks PNG encoding and decoding against known pixels and against files damaged or relabelled on
 * purpose. The files come from the project's encoder, from fixtures with a chosen colour type and
 * depth, or from blank pictures that are large but compress to little. The decoder reads them from
 * memory or through a PacketView, and the tests then look at the pixels, the result and the
 * captured log lines. The later tests pass a PNGBound and tell REFUSED, a picture past its bound,
 * from BROKEN, a damaged file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/png_fixture_encoder.h"
#include "image/png_decoder.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"
#include "tvl/string/crc32.h"

namespace {

using tvk::RGBAImage;
using tvk::cachegen::PngFixture;
using Bytes = std::vector<uint8_t>;

// Rewrites the IHDR's size and its CRC, so a file claims another picture:
// IHDR's data starts at 16; its CRC covers the type and the data.
Bytes WithSize(Bytes file, uint32_t width, uint32_t height) {
    // Big-endian, as PNG stores its numbers: 8192 is 0x2000 and becomes 00 00 20 00.
    for (int i = 0; i < 4; ++i) {
        file[size_t(16 + i)] = uint8_t(width >> (24 - 8 * i));
        file[size_t(20 + i)] = uint8_t(height >> (24 - 8 * i));
    }
    // The chunk type at 12 takes 4 bytes and the data 13, which makes 17, and the CRC follows at
    // 12 + 17 = 29. It is computed after the size is changed; with the old CRC the file would
    // count as damaged, whatever its size.
    const uint32_t crc = tvk::CRC32(file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) file[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    return file;
}

Bytes Encode(const RGBAImage& image) {
    tvk::Packet out;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(tvk::PNGEncoder::EncodeToPacket(out, image));
    return Bytes(out.GetDataPtr(), out.GetDataPtr() + out.GetPos());
}

TEST(PNGCodec, EncodedImageDecodesToTheSameBytes) {
    RGBAImage image;
    ASSERT_TRUE(image.Create(7, 5));
    // 37 is odd, so i × 37 + 11 does not repeat within 256 steps: the 7 × 5 × 4 = 140 bytes all
    // differ, and a swapped channel, pixel or row shows up.
    for (size_t i = 0; i < image.GetByteSize(); ++i) image.GetColourData()[i] = uint8_t(i * 37 + 11);
    tvk::Packet out;
    ASSERT_TRUE(tvk::PNGEncoder::EncodeToPacket(out, image));
    // The position is the file's length, and the file ends with its IEND.
    const Bytes file(out.GetDataPtr(), out.GetDataPtr() + out.GetPos());
    ASSERT_GT(file.size(), 20u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    // The last chunk has no data, so the file ends with four bytes of length, four of type and
    // four of CRC; the type lies 8 to 4 bytes from the end.
    EXPECT_EQ(std::string(file.end() - 8, file.end() - 4), "IEND");

    RGBAImage decoded;
    ASSERT_TRUE(tvk::PNGDecoder::LoadFromMemory(decoded, file.data(), file.size()));
    EXPECT_EQ(decoded.GetWidth(), 7);
    EXPECT_EQ(decoded.GetHeight(), 5);
    EXPECT_EQ(decoded.GetColourData(), image.GetColourData());
}

TEST(PNGCodec, EncoderRefusesAnEmptyImage) {
    tvk::Packet out;
    EXPECT_FALSE(tvk::PNGEncoder::EncodeToPacket(out, RGBAImage()));
    // Unlike a default image this one has a width, since Create accepts a zero side, but it holds
    // no pixel either.
    RGBAImage flat;
    ASSERT_TRUE(flat.Create(3, 0));
    EXPECT_FALSE(tvk::PNGEncoder::EncodeToPacket(out, flat));
}

TEST(PNGCodec, EveryColourTypeDecodesToEightBitRGBA) {
    struct Case {
        const char* name;
        PngFixture png;
        Bytes rgba;
    };
    // Samples are listed channel by channel for each pixel, and the expected bytes are RGBA. A
    // tRNS list gives alphas by palette entry for colour type 3, and one transparent colour for
    // types 0 and 2: with grey 7 named, samples 7 and 9 get alpha 0 and 255. Sixteen-bit samples
    // keep their high byte, 0xABCD becoming 0xAB.
    const Case cases[] = {
        {"palette with tRNS keeps its alphas; entries past tRNS are opaque",
         {.width = 3, .height = 1, .colourType = 3, .bitDepth = 8, .samples = {0, 1, 2},
          .palette = {0x102030, 0x405060, 0x708090}, .trns = {0, 128}},
         {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 128, 0x70, 0x80, 0x90, 255}},
        {"16-bit grey without tRNS keeps the high bytes",
         {.width = 2, .height = 1, .colourType = 0, .bitDepth = 16, .samples = {0x1234, 0xABCD}},
         {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
        {"grey with a tRNS value",
         {.width = 2, .height = 1, .colourType = 0, .bitDepth = 8, .samples = {7, 9}, .trns = {7}},
         {7, 7, 7, 0, 9, 9, 9, 255}},
        {"1-bit grey expands to black and white",
         {.width = 3, .height = 1, .colourType = 0, .bitDepth = 1, .samples = {1, 0, 1}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"2-bit palette",
         {.width = 2, .height = 1, .colourType = 3, .bitDepth = 2, .samples = {3, 1},
          .palette = {0x000000, 0x112233, 0x445566, 0x778899}},
         {0x77, 0x88, 0x99, 255, 0x11, 0x22, 0x33, 255}},
        {"grey with alpha",
         {.width = 1, .height = 1, .colourType = 4, .bitDepth = 8, .samples = {50, 60}}, {50, 50, 50, 60}},
        {"RGB without tRNS is opaque",
         {.width = 1, .height = 1, .colourType = 2, .bitDepth = 8, .samples = {1, 2, 3}}, {1, 2, 3, 255}},
        {"16-bit RGB with a tRNS colour",
         {.width = 2, .height = 1, .colourType = 2, .bitDepth = 16,
          .samples = {0x0100, 0x0200, 0x0300, 0xFF00, 0xEE00, 0xDD00}, .trns = {0x0100, 0x0200, 0x0300}},
         {1, 2, 3, 0, 0xFF, 0xEE, 0xDD, 255}},
        {"16-bit RGBA",
         {.width = 1, .height = 1, .colourType = 6, .bitDepth = 16, .samples = {0x1100, 0x2200, 0x3300, 0x8080}},
         {0x11, 0x22, 0x33, 0x80}},
    };
    for (const Case& c : cases) {
        const Bytes file = tvk::cachegen::EncodePngFixture(c.png);
        ASSERT_FALSE(file.empty()) << c.name;
        RGBAImage image;
        ASSERT_TRUE(tvk::PNGDecoder::LoadFromMemory(image, file.data(), file.size())) << c.name;
        EXPECT_EQ(image.GetWidth(), c.png.width) << c.name;
        EXPECT_EQ(image.GetColourData(), c.rgba) << c.name;
    }
}

TEST(PNGCodec, InterlacedFileDecodesLikeAPlainOne) {
    // PNG interlacing works on 8 × 8 tiles, so 9 × 9 also covers tiles that are cut to one column
    // or row.
    PngFixture png{.width = 9, .height = 9, .colourType = 6, .bitDepth = 8};
    for (int i = 0; i < 9 * 9 * 4; ++i) png.samples.push_back(uint16_t((i * 13) & 0xFF));
    const Bytes plain = tvk::cachegen::EncodePngFixture(png);
    png.interlaced = true;
    const Bytes interlaced = tvk::cachegen::EncodePngFixture(png);
    // If the flag had no effect on the file, the comparison below would prove nothing.
    ASSERT_NE(plain, interlaced);
    RGBAImage a;
    RGBAImage b;
    ASSERT_TRUE(tvk::PNGDecoder::LoadFromMemory(a, plain.data(), plain.size()));
    ASSERT_TRUE(tvk::PNGDecoder::LoadFromMemory(b, interlaced.data(), interlaced.size()));
    EXPECT_EQ(a.GetColourData(), b.GetColourData());
    // Pins the first two pixels to i × 13, since two decodes that were wrong in the same way would
    // still be equal.
    EXPECT_EQ(Bytes(a.GetColourData().begin(), a.GetColourData().begin() + 8), (Bytes{0, 13, 26, 39, 52, 65, 78, 91}));
}

TEST(PNGCodec, DecodingStartsAtTheViewPositionAndStopsAfterTheFile) {
    RGBAImage image;
    ASSERT_TRUE(image.Create(2, 2));
    image.GetColourData()[3] = 200;
    const Bytes png = Encode(image);
    // Three bytes before the file and one after it: the decoder has to start at position 3 and
    // leave the last byte unread.
    Bytes data = {9, 9, 9};
    data.insert(data.end(), png.begin(), png.end());
    data.push_back(0x42);
    tvk::PacketView view(data.data(), data.size());
    view.SetPos(3);
    RGBAImage decoded;
    ASSERT_TRUE(tvk::PNGDecoder::LoadFromPacket(decoded, view));
    EXPECT_EQ(decoded.GetColourData(), image.GetColourData());
    EXPECT_EQ(view.GetPos(), 3 + png.size());
}

TEST(PNGCodec, BrokenFilesFailAndLeaveTheImageEmpty) {
    RGBAImage source;
    ASSERT_TRUE(source.Create(16, 16));
    for (size_t i = 0; i < source.GetByteSize(); ++i) source.GetColourData()[i] = uint8_t(i * 7);
    const Bytes good = Encode(source);
    Bytes cut(good.begin(), good.begin() + long(good.size() / 2));
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    Bytes badCrc = good;
    badCrc[29] ^= 0xFF;  // the IHDR chunk's CRC
    // One row of 20000 pixels is small in bytes, 80000 once decoded, so it is the width that makes
    // the decoder fail.
    PngFixture wide{.width = 20000, .height = 1, .colourType = 0, .bitDepth = 8};
    wide.samples.assign(20000, 5);
    const Bytes huge = tvk::cachegen::EncodePngFixture(wide);
    ASSERT_FALSE(huge.empty());
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}}, {"cut in half", cut}, {"bad signature", badSignature}, {"bad header CRC", badCrc},
        {"too wide", huge},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        RGBAImage image;
        // Starting from a valid 4 × 4 image shows that a failed decode clears what was there.
        ASSERT_TRUE(image.Create(4, 4));
        EXPECT_FALSE(tvk::PNGDecoder::LoadFromMemory(image, c.file.data(), c.file.size())) << c.name;
        EXPECT_FALSE(image.IsValid()) << c.name;
        EXPECT_EQ(image.GetWidth(), 0) << c.name;
        EXPECT_FALSE(log.Lines().empty()) << c.name;
    }
}

// A file of a few dozen bytes whose header claims a picture of 8192 x 8192
// (256 MB of pixels): refused before the picture is made, by what its bytes
// could hold; the same header over data that does fill it decodes.
TEST(PNGCodec, AHeaderClaimingMoreThanItsDataCanHoldIsRefusedFirst) {
    const Bytes tiny = tvk::cachegen::EncodePngFixture({.width = 1, .height = 1, .colourType = 6, .bitDepth = 8,
                                                        .samples = {1, 2, 3, 4}});
    ASSERT_LT(tiny.size(), 100u);
    tvk::test::LogCapture log;
    RGBAImage image;
    // 8192 × 8192 × 4 is exactly RGBAImage::MAX_BYTE_SIZE, which Create would accept, so the
    // refusal has to come from the decoder's own check. WithSize changes bytes in place, so
    // tiny.size() is still the length.
    EXPECT_FALSE(tvk::PNGDecoder::LoadFromMemory(image, WithSize(tiny, 8192, 8192).data(), tiny.size()));
    EXPECT_FALSE(image.IsValid());
    EXPECT_TRUE(log.Contains("claims more pixels than its data can hold"));

    PngFixture plain{.width = 2000, .height = 2000, .colourType = 0, .bitDepth = 8};
    plain.samples.assign(size_t(2000) * 2000, 0);
    const Bytes filled = tvk::cachegen::EncodePngFixture(plain);
    // Four million samples in under 20000 bytes, a ratio above 200 to 1: the check has to let real
    // compression like this through.
    ASSERT_LT(filled.size() * 200, size_t(2000) * 2000) << "a flat picture compresses well";
    ASSERT_TRUE(tvk::PNGDecoder::LoadFromMemory(image, filled.data(), filled.size()));
    EXPECT_EQ(image.GetWidth(), 2000);
    EXPECT_EQ(image.GetHeight(), 2000);
}

}  // namespace

// The smallest honest file of a large picture: 8192 x 8192 grey at one bit
// a pixel, every row zero, deflates to about 8 KB and passes the inflate-ratio
// check, yet decodes to 256 MiB. A caller's bound stops it at the header.
TEST(PNGCodec, APictureOfAFewKilobytesPastTheCallersBoundIsRefusedAtItsHeader) {
    // A row is 1024 bytes and its filter byte, so 1025 × 8192 = 8396800 bytes are deflated; at
    // deflate's limit of about 1032 to 1 that leaves a little over 8000.
    const Bytes blank = tvk::cachegen::EncodeBlankPng(8192, 8192, 0, 1);
    ASSERT_FALSE(blank.empty());
    ASSERT_LT(blank.size(), 9000u);
    // The same number of pixels as the square, 67108864, laid out wider.
    const Bytes wide = tvk::cachegen::EncodeBlankPng(16384, 4096, 0, 1);
    ASSERT_FALSE(wide.empty());
    ASSERT_LT(wide.size(), 9000u);
    struct Case {
        const char* name;
        const Bytes& file;
        tvk::PNGBound bound;
    };
    // Both pictures decode to 268435456 bytes, four times 64 MiB. In the 64 MiB cases the sides
    // fit within 16384, so the byte limit alone refuses them; in the last case the height fits and
    // the width alone is too large.
    const Case cases[] = {
        {"square past a sprite's 4096", blank, tvk::PNGBound::Size(4096, 4096)},
        {"wide past a sprite's 4096", wide, tvk::PNGBound::Size(4096, 4096)},
        {"square past 64 MiB", blank, {16384, 16384, 64u << 20}},
        {"wide past 64 MiB", wide, {16384, 16384, 64u << 20}},
        {"wide past a narrow bound", wide, tvk::PNGBound::Size(8192, 8192)},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        RGBAImage image;
        ASSERT_TRUE(image.Create(4, 4));
        tvk::PacketView view(c.file.data(), c.file.size());
        EXPECT_EQ(tvk::PNGDecoder::Decode(image, view, c.bound), tvk::PNGDecoder::Result::REFUSED) << c.name;
        EXPECT_FALSE(image.IsValid()) << c.name;
        EXPECT_EQ(image.GetWidth(), 0) << c.name;
        // One warning and nothing else: libpng got no further than the header.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains("refused")) << c.name;
        EXPECT_TRUE(log.Contains("WARN")) << c.name;
    }
}

// At its bound a picture decodes; one pixel or one byte past, it is refused,
// whichever way the header grows, and under any colour type. The default
// bound keeps the largest size there was.
TEST(PNGCodec, APictureDecodesAtItsBoundAndIsRefusedOnePast) {
    const Bytes rgba = tvk::cachegen::EncodeBlankPng(64, 32, 6, 8);
    const Bytes grey = tvk::cachegen::EncodeBlankPng(64, 32, 0, 1);
    const Bytes rgb16 = tvk::cachegen::EncodeBlankPng(64, 32, 2, 16);
    ASSERT_FALSE(rgba.empty());
    ASSERT_FALSE(grey.empty());
    ASSERT_FALSE(rgb16.empty());
    using R = tvk::PNGDecoder::Result;
    struct Case {
        const char* name;
        const Bytes& file;
        tvk::PNGBound bound;
        R expected;
    };
    // The byte limit counts decoded RGBA, not stored bits: 64 × 32 × 4 = 8192 for each of the
    // three files. The grey one stores 256 bytes of pixels and is still refused at 8191.
    const Case cases[] = {
        {"rgba at the size", rgba, tvk::PNGBound::Size(64, 32), R::OK},
        {"grey at the size", grey, tvk::PNGBound::Size(64, 32), R::OK},
        {"rgb16 at the size", rgb16, tvk::PNGBound::Size(64, 32), R::OK},
        {"one column past", rgba, tvk::PNGBound::Size(63, 32), R::REFUSED},
        {"one row past", grey, tvk::PNGBound::Size(64, 31), R::REFUSED},
        {"both past", rgb16, tvk::PNGBound::Size(32, 16), R::REFUSED},
        {"at the bytes", rgba, {64, 32, 64 * 32 * 4}, R::OK},
        {"one byte past the bytes", grey, {64, 32, 64 * 32 * 4 - 1}, R::REFUSED},
        {"a bound past the largest dimension is held to it", rgba, {1u << 30, 1u << 30, ~uint64_t(0)}, R::OK},
        {"the default bound", rgb16, tvk::PNGBound(), R::OK},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        RGBAImage image;
        tvk::PacketView view(c.file.data(), c.file.size());
        EXPECT_EQ(tvk::PNGDecoder::Decode(image, view, c.bound), c.expected) << c.name;
        EXPECT_EQ(image.IsValid(), c.expected == R::OK) << c.name;
        if (c.expected == R::OK) {
            EXPECT_EQ(image.GetWidth(), 64) << c.name;
            EXPECT_EQ(image.GetHeight(), 32) << c.name;
            EXPECT_TRUE(log.Lines().empty()) << c.name;
        } else {
            EXPECT_EQ(log.Count("refused"), 1u) << c.name;
        }
    }
    // Past the largest dimension any caller takes, even the default refuses,
    // with the same one warning rather than libpng's own two lines.
    const Bytes tiny = tvk::cachegen::EncodePngFixture(
        {.width = 1, .height = 1, .colourType = 6, .bitDepth = 8, .samples = {1, 2, 3, 4}});
    // 16385 is one past the largest side, tried on each axis. 16385 × 1 would need just 65540
    // bytes, so the side is what refuses it; 0x7FFFFFFF is the largest size PNG allows.
    for (const auto& [w, h] : {std::pair{16385u, 1u}, std::pair{1u, 16385u}, std::pair{0x7FFFFFFFu, 0x7FFFFFFFu}}) {
        tvk::test::LogCapture log;
        RGBAImage image;
        const Bytes file = WithSize(tiny, w, h);
        tvk::PacketView view(file.data(), file.size());
        EXPECT_EQ(tvk::PNGDecoder::Decode(image, view, tvk::PNGBound()), R::REFUSED) << w << "x" << h;
        EXPECT_EQ(log.Lines().size(), 1u) << w << "x" << h;
    }
}

// A broken file is told apart from a refused one, so that a caller logs its
// own line only for the first.
TEST(PNGCodec, ABrokenFileIsNotARefusal) {
    const Bytes good = tvk::cachegen::EncodeBlankPng(8, 8, 6, 8);
    // Takes off the 12-byte IEND chunk and 8 bytes before it.
    const Bytes cut(good.begin(), good.begin() + long(good.size() - 20));
    tvk::test::LogCapture log;
    RGBAImage image;
    tvk::PacketView view(cut.data(), cut.size());
    // The header is whole and 8 × 8 lies exactly at the bound, so the missing end has to be what
    // is reported.
    EXPECT_EQ(tvk::PNGDecoder::Decode(image, view, tvk::PNGBound::Size(8, 8)), tvk::PNGDecoder::Result::BROKEN);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(log.Count("refused"), 0u);
}
