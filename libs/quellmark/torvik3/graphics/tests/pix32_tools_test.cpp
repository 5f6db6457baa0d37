/*
 * Checks how RGBA images and PNG bytes become sprites with 0xAARRGGBB pixels, and how a sprite is
 * written back out as a PNG. Small pictures are built or encoded in memory, decoded through the
 * packet form or the byte-array form, and compared pixel by pixel. Where a decode is expected to
 * fail, a log capture is opened first, because the messages are part of the result. The export
 * test goes through a temporary folder and decodes the file it wrote.
 */
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "file_test_folder.h"
#include "hal/file/file.h"
#include "hal/file/filename.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"

namespace {

using tvk::RGBAImage;
using tvk::quellmark::javapal::Pix32Tools;

// The height follows from the byte count: 8 bytes at width 2 give 8 / 4 / 2 = 1 row. The width
// must not be 0, and the bytes should fill whole rows, since the division drops a remainder.
RGBAImage Image(const std::vector<uint8_t>& rgba, int w) {
    RGBAImage image;
    EXPECT_TRUE(image.Create(w, int(rgba.size() / 4 / size_t(w)), rgba.data()));
    return image;
}

TEST(Pix32Tools, TransparentPixelsLoseTheirColour) {
    const auto sprite = Pix32Tools::createPix32FromRGBAImage(Image({10, 20, 30, 0, 10, 20, 30, 128}, 2));
    ASSERT_EQ(sprite->m_width, 2);
    ASSERT_EQ(sprite->m_height, 1);
    EXPECT_EQ(sprite->m_pixels[0], 0u);
    // Alpha 128 becomes the top byte 0x80, followed by 10, 20, 30 as 0A, 14, 1E; the colour is not
    // scaled by the alpha.
    EXPECT_EQ(sprite->m_pixels[1], 0x800A141Eu);
}

TEST(Pix32Tools, PNGDataBecomesASpriteOrNothing) {
    tvk::Packet png;
    ASSERT_TRUE(tvk::PNGEncoder::EncodeToPacket(png, Image({1, 2, 3, 255, 4, 5, 6, 0}, 1)));
    tvk::quellmark::GamePacket packet(png.GetDataPtr(), png.GetPos());
    const auto sprite = Pix32Tools::createPix32FromPNGData(packet);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->m_height, 2);
    EXPECT_EQ(sprite->m_pixels[0], 0xFF010203u);
    EXPECT_EQ(sprite->m_pixels[1], 0u);

    tvk::test::LogCapture log;
    const tvk::PacketBytes junk{7};
    EXPECT_FALSE(Pix32Tools::createPix32FromPNGData(junk));
    EXPECT_TRUE(log.Contains("createPix32FromPNGData could not decode image data"));
}

// Both forms hold the picture to the caller's bound before it is decoded;
// a refusal is the decoder's one warning, not a failed decode besides.
TEST(Pix32Tools, APicturePastTheCallersBoundIsNoSpriteAndOneWarning) {
    const tvk::PNGBound bound = tvk::PNGBound::Size(8, 8);
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        bool ok;
    };
    // Each refused picture breaks the 8 x 8 bound differently. The last one is tiny as a file, but
    // 8192 * 8192 pixels of 4 bytes would need 256 MiB.
    const Case cases[] = {
        {"at the bound", tvk::cachegen::EncodeBlankPng(8, 8, 6, 8), true},
        {"one column past", tvk::cachegen::EncodeBlankPng(9, 8, 6, 8), false},
        {"one row past", tvk::cachegen::EncodeBlankPng(8, 9, 0, 1), false},
        {"8 KB for 256 MiB", tvk::cachegen::EncodeBlankPng(8192, 8192, 0, 1), false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.empty()) << c.name;
        tvk::quellmark::GamePacket packet(c.png.data(), c.png.size());
        const tvk::PacketBytes bytes(c.png.begin(), c.png.end());
        tvk::test::LogCapture log;
        const auto fromPacket = Pix32Tools::createPix32FromPNGData(packet, bound);
        const auto fromBytes = Pix32Tools::createPix32FromPNGData(bytes, bound);
        EXPECT_EQ(bool(fromPacket), c.ok) << c.name;
        EXPECT_EQ(bool(fromBytes), c.ok) << c.name;
        // One capture spans both calls, so a refusal gives two lines, one for each form. The equal
        // count of "refused" below shows that neither form logged anything else.
        EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 2u) << c.name;
        EXPECT_EQ(log.Count("refused"), c.ok ? 0u : 2u) << c.name;
    }
}

TEST(Pix32Tools, ExportWritesAPNGThatReadsBack) {
    tvk::test::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    tvk::quellmark::graphics::Pix32 sprite(2, 2);
    // The transparent pixel is plain 0, because colour under alpha 0 would not survive the trip.
    // 0x01FFFFFF shows that full colour survives at the lowest visible alpha.
    const uint32_t pixels[] = {0xFF112233, 0x80445566, 0x00000000, 0x01FFFFFF};
    for (int i = 0; i < 4; ++i) sprite.m_pixels[i] = pixels[i];
    const std::string path = folder / "sprite.png";
    Pix32Tools::ExportPix32ToPNG(sprite, tvk::Filename(path));

    tvk::File file(path.c_str(), O_RDONLY);
    ASSERT_TRUE(file.isopen());
    std::vector<uint8_t> bytes(size_t(file.length()));
    ASSERT_EQ(file.read(bytes, bytes.size()), bytes.size());
    const tvk::PacketBytes data(bytes.begin(), bytes.end());
    const auto back = Pix32Tools::createPix32FromPNGData(data);
    ASSERT_TRUE(back);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back->m_pixels[i], pixels[i]) << i;
}

}  // namespace
