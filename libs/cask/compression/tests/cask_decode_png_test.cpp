#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "cask/compression/cask_compression.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"

namespace {

using tvk::CaskCompression;
using tvk::RGBAImage;
using tvk::cachegen::EncodeMippedPngGroup;
using Bytes = std::vector<uint8_t>;

RGBAImage Picture(int w, int h, uint8_t seed) {
    RGBAImage image;
    EXPECT_TRUE(image.Create(w, h));
    for (size_t i = 0; i < image.GetByteSize(); ++i) image.GetColourData()[i] = uint8_t(seed + i);
    return image;
}

void PutBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The stored group: image count, then per image its mip count and per level
// a length and a PNG.
Bytes MippedGroup(const std::vector<std::vector<RGBAImage>>& images) {
    std::vector<std::vector<Bytes>> pngs;
    for (const auto& levels : images) {
        pngs.emplace_back();
        for (const RGBAImage& level : levels) {
            tvk::Packet png;
            EXPECT_TRUE(tvk::PNGEncoder::EncodeToPacket(png, level));
            pngs.back().emplace_back(png.GetDataPtr(), png.GetDataPtr() + png.GetPos());
        }
    }
    return EncodeMippedPngGroup(pngs);
}

Bytes Header(uint8_t mips, uint32_t w, uint32_t h) {
    Bytes out{mips};
    PutBE32(out, w);
    PutBE32(out, h);
    return out;
}

Bytes DecodeGroup(const Bytes& group, bool expectOk = true) {
    tvk::Packet packet(group);
    EXPECT_EQ(CaskCompression::DecodePNG(packet), expectOk);
    return Bytes(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
}

Bytes Blank(int w, int h) {
    const Bytes png = tvk::cachegen::EncodeBlankPng(w, h, 0, 1);
    EXPECT_FALSE(png.empty());
    return png;
}

void Append(Bytes& out, const RGBAImage& image) {
    out.insert(out.end(), image.GetColourData().begin(), image.GetColourData().end());
}

TEST(CaskDecodePNG, TwoImagesWithTwoLevelsEach) {
    const RGBAImage a0 = Picture(4, 2, 1), a1 = Picture(2, 1, 50), b0 = Picture(4, 2, 90), b1 = Picture(2, 1, 7);
    Bytes expected = Header(2, 4, 2);
    for (const RGBAImage* image : {&a0, &a1, &b0, &b1}) Append(expected, *image);
    EXPECT_EQ(DecodeGroup(MippedGroup({{a0, a1}, {b0, b1}})), expected);
    EXPECT_TRUE(DecodeGroup(Bytes{0}).empty());
}

TEST(CaskDecodePNG, AnImageUnlikeTheFirstEndsTheOutput) {
    const RGBAImage a = Picture(2, 2, 1), other = Picture(3, 2, 2);
    Bytes expected = Header(1, 2, 2);
    Append(expected, a);
    EXPECT_EQ(DecodeGroup(MippedGroup({{a}, {other}, {a}})), expected);
    EXPECT_EQ(DecodeGroup(MippedGroup({{a}, {a, Picture(1, 1, 0)}})), expected);
}

TEST(CaskDecodePNG, BrokenGroupsEmptyThePacket) {
    const RGBAImage a = Picture(2, 2, 1);
    const Bytes good = MippedGroup({{a}});
    Bytes badPng = good;
    badPng[7] ^= 0xFF;  // inside the PNG signature
    Bytes longLength = good;
    longLength[2] = 0x7F;
    Bytes cut(good.begin(), good.end() - 10);
    struct Case {
        const char* name;
        Bytes group;
        const char* logged;
    };
    const Case cases[] = {
        {"PNG that does not decode", badPng, "PNG decode failed at mip level 1/1."},
        {"length past the group", longLength, "cut short at mip level 1/1"},
        {"group cut", cut, "cut short"},
        {"nothing at all", {}, ""},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        EXPECT_TRUE(DecodeGroup(c.group, false).empty()) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

// Each level is held to what the group states before it is decoded: the
// first image's first level to its share of the largest unpacked group, each
// later level to its image's first halved, each later image to the first's
// bytes. One warning says why; a later image past the first ends the group
// as an image unlike the first does.
TEST(CaskDecodePNG, ALevelPastWhatTheGroupStatesIsRefusedBeforeItIsDecoded) {
    const Bytes huge = Blank(8192, 8192);  // about 8 KB for 256 MiB
    ASSERT_LT(huge.size(), 9000u);
    const Bytes small = Blank(2, 2);
    // Four images share 64 MiB less the header: 16 MiB less 2.25 bytes each.
    const Bytes quarter = Blank(2048, 2047);
    const Bytes pastQuarter = Blank(2048, 2048);
    struct Case {
        const char* name;
        Bytes group;
        bool ok;
        size_t outputBytes;
        size_t refusals;
    };
    const Case cases[] = {
        {"first image of 8 KB for 256 MiB", EncodeMippedPngGroup({{huge}}), false, 0, 1},
        {"first image at its quarter share", EncodeMippedPngGroup({{quarter}, {small}, {small}, {small}}), true,
         9 + size_t(2048) * 2047 * 4, 0},
        {"first image past its quarter share", EncodeMippedPngGroup({{pastQuarter}, {small}, {small}, {small}}), false,
         0, 1},
        {"second level at half the first", EncodeMippedPngGroup({{Blank(4, 2), Blank(2, 1)}}), true, 9 + 32 + 8, 0},
        {"a level of one pixel below one pixel", EncodeMippedPngGroup({{Blank(1, 1), Blank(1, 1)}}), true, 9 + 4 + 4,
         0},
        {"second level one column past", EncodeMippedPngGroup({{Blank(4, 2), Blank(3, 1)}}), false, 0, 1},
        {"second level one row past", EncodeMippedPngGroup({{Blank(4, 2), Blank(2, 2)}}), false, 0, 1},
        {"second level of 8 KB for 256 MiB", EncodeMippedPngGroup({{small, huge}}), false, 0, 1},
        {"later image of 8 KB for 256 MiB", EncodeMippedPngGroup({{small}, {huge}}), true, 9 + 16, 1},
        {"later image one pixel past the first", EncodeMippedPngGroup({{small}, {Blank(2, 3)}}), true, 9 + 16, 1},
        {"later image as large as the first", EncodeMippedPngGroup({{small}, {Blank(1, 4)}}), true, 9 + 32, 0},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        const Bytes out = DecodeGroup(c.group, c.ok);
        EXPECT_EQ(out.size(), c.outputBytes) << c.name;
        EXPECT_EQ(log.Count("refused"), c.refusals) << c.name;
        // A refusal is the only line: no decode failure is reported beside it.
        if (c.refusals > 0) {
            EXPECT_EQ(log.Lines().size(), c.refusals) << c.name;
        }
    }
}

}  // namespace
