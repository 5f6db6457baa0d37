// The stored texture layouts read from our own encoders' records: the byte
// runs each gives, the sizes it takes from the shape rather than from the
// file's own lengths, and every record that does not add up refused with
// its log line.
#include "graphics/marrow7/materials/textures/texture_file_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/engine_texture_encoder.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;

// Builds the texels face by face and, within a face, level by level, the order in which the reader
// must hand them back. A byte comes from its face, level and place, cut to eight bits: level 2 of
// face 1 starts at 64 + 32 = 96. A run taken from the wrong level therefore shows up in the
// comparison.
Bytes Levels(uint32_t width, uint32_t height, uint32_t mips, uint32_t faces) {
    Bytes out;
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t i = 0; i < mips; ++i) {
            // A side shifted down to 0 still counts as one texel: level 3 of a 16x4 image is 2x1,
            // not 2x0.
            const uint32_t texels = std::max(1u, width >> i) * std::max(1u, height >> i);
            for (uint32_t t = 0; t < texels * 4; ++t) out.push_back(uint8_t(f * 64 + i * 16 + t));
        }
    }
    return out;
}

// Joins the runs of a layout into one buffer of m_byteCount bytes. Comparing that with the source
// texels checks the offsets, lengths and order of the runs together.
Bytes Copy(const Bytes& record, const TextureFileLayout& layout) {
    Bytes out(layout.m_byteCount);
    CopyLayoutRuns(record.data(), layout, out.data());
    return out;
}

TEST(TextureFileLayouts, RawMippedSizeCountsBothSidesOfEveryLevel) {
    struct Case {
        uint32_t width, height, mips;
        bool cube;
        uint64_t bytes;
    };
    // The byte counts are worked out by hand, apart from Levels, so the first assertion in the
    // loop also proves the test data: 8x8 with four levels is 85 texels, or 340 bytes.
    const Case kCases[] = {
        {8, 8, 4, false, 4 * (64 + 16 + 4 + 1)},
        {16, 4, 5, false, 4 * (64 + 16 + 4 + 2 + 1)},  // the height halves too, never below 1
        {64, 8, 1, false, 64 * 8 * 4},
        {4, 4, 3, true, 6 * 4 * (16 + 4 + 1)},  // six faces one after another
    };
    for (const Case& c : kCases) {
        const Bytes pixels = Levels(c.width, c.height, c.mips, c.cube ? 6 : 1);
        ASSERT_EQ(pixels.size(), c.bytes);
        const Bytes record = cachegen::EncodeRawMippedTexture(c.width, c.height, uint8_t(c.mips), pixels);
        TextureFileLayout layout;
        ASSERT_TRUE(ReadRawMippedLayout(record.data(), record.size(), c.cube, layout)) << c.width << "x" << c.height;
        EXPECT_EQ(layout.m_width, c.width);
        EXPECT_EQ(layout.m_height, c.height);
        EXPECT_EQ(layout.m_mipCount, c.mips);
        EXPECT_EQ(Copy(record, layout), pixels);
    }
}

TEST(TextureFileLayouts, RawMippedRecordsThatDoNotAddUpAreRefused) {
    struct Case {
        const char* name;
        Bytes record;
        const char* log;
    };
    // The header is left whole and only the last texel byte goes, so it is the size check that has
    // to refuse this record.
    Bytes shortByOne = cachegen::EncodeRawMippedTexture(8, 8, 2, Levels(8, 8, 2, 1));
    shortByOne.pop_back();
    // A 4x4 image has three levels (4, 2 and 1), so a count of four is refused by its shape even
    // though the data for it is there. The huge case asks for 2^60 texels and is refused for its
    // shape too, not as a size mismatch.
    const Case kCases[] = {
        {"header", {3, 0, 0}, "too short for its header"},
        {"short", shortByOne, "size mismatch"},
        {"no levels", cachegen::EncodeRawMippedTexture(8, 8, 0, {}), "invalid shape"},
        {"too many levels", cachegen::EncodeRawMippedTexture(4, 4, 4, Levels(4, 4, 4, 1)), "invalid shape"},
        {"zero width", cachegen::EncodeRawMippedTexture(0, 8, 1, {}), "invalid shape"},
        {"huge", cachegen::EncodeRawMippedTexture(0x40000000, 0x40000000, 1, {}), "invalid shape"},
        // Sides whose levels a shift could not count (a shift by 32).
        {"side of 2^31", cachegen::EncodeRawMippedTexture(0x80000000u, 8, 1, {}), "invalid shape"},
        {"side of 2^32 - 1", cachegen::EncodeRawMippedTexture(8, 0xFFFFFFFFu, 1, {}), "invalid shape"},
    };
    for (const Case& c : kCases) {
        test::LogCapture log;
        TextureFileLayout layout;
        EXPECT_FALSE(ReadRawMippedLayout(c.record.data(), c.record.size(), false, layout)) << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
        EXPECT_EQ(layout.m_byteCount, 0u) << c.name;
    }
}

Bytes BC1Blocks(uint32_t width, uint32_t height, uint32_t mips) {
    Bytes out;
    for (uint32_t i = 0; i < mips; ++i) {
        // Blocks cover 4x4 texels and partly filled ones count whole: 16x8 gives 4 x 2 = 8 blocks,
        // 8x4 gives 2 and 4x2 gives 1.
        const uint32_t blocks = ((std::max(1u, width >> i) + 3) / 4) * ((std::max(1u, height >> i) + 3) / 4);
        for (uint32_t b = 0; b < blocks; ++b) {
            const auto block = cachegen::SolidBC1Block(uint8_t(i), uint8_t(b), 0);
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    return out;
}

TEST(TextureFileLayouts, DDSTakesItsSizeFromTheHeaderShape) {
    const Bytes blocks = BC1Blocks(16, 8, 3);  // 8 + 2 + 1 blocks
    ASSERT_EQ(blocks.size(), 11u * 8);
    // Extra bytes after the chain are left out.
    Bytes padded = blocks;
    // One more block's worth of filler makes the data 96 bytes, while the header shape accounts
    // for 88. A size taken from the file's length would let the 0xEE bytes into the copy below.
    padded.insert(padded.end(), 8, 0xEE);
    const Bytes record = cachegen::EncodeDDSTexture("DXT1", 16, 8, 3, padded);
    TextureFileLayout layout;
    ASSERT_TRUE(ReadDDSLayout(record.data(), record.size(), layout));
    EXPECT_EQ(layout.m_width, 16u);
    EXPECT_EQ(layout.m_height, 8u);
    EXPECT_EQ(layout.m_mipCount, 3u);
    EXPECT_EQ(Copy(record, layout), blocks);

    Bytes dxt5;
    for (int i = 0; i < 2; ++i) {
        const auto block = cachegen::SolidBC3Block(31, 0, 0, 128);
        dxt5.insert(dxt5.end(), block.begin(), block.end());
    }
    // The layout object still holds the DXT1 result, so the 32 bytes expected here, two blocks of
    // 16, also show that a second read replaces the first.
    const Bytes five = cachegen::EncodeDDSTexture("DXT5", 8, 4, 1, dxt5);
    ASSERT_TRUE(ReadDDSLayout(five.data(), five.size(), layout));
    EXPECT_EQ(layout.m_byteCount, 32u);
}

TEST(TextureFileLayouts, DDSRecordsThatDoNotAddUpAreRefused) {
    const Bytes blocks = BC1Blocks(8, 8, 1);
    Bytes twoCount = cachegen::EncodeDDSTexture("DXT1", 8, 8, 1, blocks);
    // Byte 0 holds the number of textures, which the expected message repeats. Byte 5, changed
    // below, lies in the DDS magic.
    twoCount[0] = 2;
    Bytes notDDS = cachegen::EncodeDDSTexture("DXT1", 8, 8, 1, blocks);
    notDDS[5] = 'X';
    struct Case {
        const char* name;
        Bytes record;
        const char* log;
    };
    // The last argument of the encoder, 1 or -100, moves the stated length away from the true one.
    // In the longer chain the header asks for 4 + 1 blocks, 40 bytes, and the data holds 32.
    const Case kCases[] = {
        {"BC2", cachegen::EncodeDDSTexture("DXT3", 8, 8, 1, blocks), "Unexpected DXT format found: DXT3"},
        {"count", twoCount, "Unexpected texture count for DXT data: 2"},
        {"length past the file", cachegen::EncodeDDSTexture("DXT1", 8, 8, 1, blocks, 1), "size mismatch"},
        {"length below the header", cachegen::EncodeDDSTexture("DXT1", 8, 8, 1, blocks, -100), "size mismatch"},
        {"chain longer than the data", cachegen::EncodeDDSTexture("DXT1", 8, 8, 2, blocks), "size mismatch"},
        {"magic", notDDS, "does not hold a DDS file"},
        {"header", {1, 0, 0}, "too short"},
    };
    for (const Case& c : kCases) {
        test::LogCapture log;
        TextureFileLayout layout;
        EXPECT_FALSE(ReadDDSLayout(c.record.data(), c.record.size(), layout)) << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
    }
}

// Makes a square face whose blocks are coloured by the face tag and the level, so levels taken
// from another face do not compare equal. The 0x55 bytes are filler ahead of the levels, which the
// reader has to skip.
cachegen::KTXFace Face(uint32_t side, uint32_t mips, uint8_t tag, size_t keyValueBytes) {
    cachegen::KTXFace face;
    face.width = face.height = side;
    for (uint32_t i = 0; i < mips; ++i) {
        const uint32_t blocks = ((std::max(1u, side >> i) + 3) / 4) * ((std::max(1u, side >> i) + 3) / 4);
        Bytes level;
        for (uint32_t b = 0; b < blocks; ++b) {
            const auto block = cachegen::SolidETC2Block(tag, uint8_t(i), 0, 255);
            level.insert(level.end(), block.begin(), block.end());
        }
        face.levels.push_back(level);
    }
    face.keyValueData.assign(keyValueBytes, 0x55);
    return face;
}

TEST(TextureFileLayouts, KTXFacesEachSkipTheirOwnKeyValueData) {
    // Face 0 has no key/value data, the later faces different amounts: each
    // face's levels must still be found.
    std::vector<cachegen::KTXFace> faces;
    Bytes expected;
    for (uint8_t f = 0; f < 6; ++f) {
        // Face f carries 4f bytes of key/value data, 0 to 20, so a reader that used one face's
        // amount for the next would start its levels at the wrong place.
        faces.push_back(Face(8, 2, f, f * 4u));
        for (const Bytes& level : faces.back().levels) expected.insert(expected.end(), level.begin(), level.end());
    }
    const Bytes record = cachegen::EncodeKTXTexture(faces);
    TextureFileLayout layout;
    ASSERT_TRUE(ReadKTXLayout(record.data(), record.size(), layout));
    EXPECT_EQ(layout.m_width, 8u);
    EXPECT_EQ(layout.m_mipCount, 2u);
    // An 8x8 level takes four blocks and a 4x4 level one, at 16 bytes each: 80 bytes a face, 480
    // in six.
    EXPECT_EQ(layout.m_byteCount, 6u * (4 + 1) * 16);
    EXPECT_EQ(Copy(record, layout), expected);
}

TEST(TextureFileLayouts, KTXRecordsThatDoNotAddUpAreRefused) {
    cachegen::KTXFace wrongLevel = Face(8, 1, 0, 0);
    wrongLevel.levels[0].resize(48);
    Bytes cut = cachegen::EncodeKTXTexture({Face(8, 1, 0, 0)});
    cut.resize(cut.size() - 16);
    Bytes notKTX = cachegen::EncodeKTXTexture({Face(8, 1, 0, 0)});
    notKTX[6] = 'Q';
    cachegen::KTXFace liar = Face(8, 1, 0, 0);
    liar.keyValueData.assign(4, 0);
    Bytes bigKeys = cachegen::EncodeKTXTexture({liar});
    // The KTX header starts after five bytes of the record, and its offset 60 holds the key/value
    // byte count.
    bigKeys[5 + 60] = 0xFF;  // key/value length far past the file
    struct Case {
        const char* name;
        Bytes record;
        const char* log;
    };
    // Where the faces differ, only face 3, counted from 0, has another side, and the message has
    // to name it together with its size.
    const Case kCases[] = {
        {"two faces", cachegen::EncodeKTXTexture({Face(8, 1, 0, 0), Face(8, 1, 1, 0)}), "texture count"},
        {"level size", cachegen::EncodeKTXTexture({wrongLevel}), "size mismatch"},
        {"cut", cut, "does not fit the file"},
        {"identifier", notKTX, "is not a KTX file"},
        {"key/value length", bigKeys, "key/value data"},
        {"faces differ",
         cachegen::EncodeKTXTexture({Face(8, 1, 0, 0), Face(8, 1, 0, 0), Face(8, 1, 0, 0), Face(4, 1, 0, 0),
                                     Face(8, 1, 0, 0), Face(8, 1, 0, 0)}),
         "face 3 is 4x4"},
        {"empty", {}, "empty"},
    };
    for (const Case& c : kCases) {
        test::LogCapture log;
        TextureFileLayout layout;
        EXPECT_FALSE(ReadKTXLayout(c.record.data(), c.record.size(), layout)) << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
        EXPECT_EQ(layout.m_byteCount, 0u) << c.name;
    }
}

}  // namespace
}  // namespace tvk::graphics
