/*
 * Checks the decoder for sprite files: pixel order, transparency, shared palettes, and the
 * rejection of malformed or damaged data. Files are encoded in memory, altered where needed,
 * wrapped in a packet and decoded to 32-bit or palette sprites. The loader keeps its working data
 * in shared state, so several tests check that its sprite count is 0 again after success as well
 * as failure. The last test also draws whatever it decodes and watches for asserts.
 */
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "cachegen/sprite_encoder.h"

namespace tvk::quellmark::graphics {
namespace {

using cachegen::SpriteFile;
using cachegen::SpriteImage;

GamePacket PacketOf(const std::vector<uint8_t>& bytes) {
    return GamePacket(bytes.data(), bytes.size());
}

// One painted pixel and one transparent pixel, with black as the only colour. Black is the edge
// case, since a painted pixel must not end up looking like an empty one.
SpriteFile TwoByOne(int order) {
    SpriteFile f;
    f.fullWidth = 2;
    f.fullHeight = 1;
    f.palette = {0x000000};
    SpriteImage s;
    s.width = 2;
    s.height = 1;
    s.pixelOrder = order;
    s.indices = {1, 0};
    f.sprites.push_back(s);
    return f;
}

TEST(Pixloader, RowAndColumnOrderGiveTheSameSprite) {
    for (int order : {0, 1}) {
        GamePacket p = PacketOf(cachegen::EncodeSpriteFile(TwoByOne(order)));
        shared_ptr<Pix32> s = pixloader::Makepix32(p);
        ASSERT_TRUE(s) << order;
        EXPECT_EQ(s->m_width, 2);
        EXPECT_EQ(s->GetPixel(0, 0), 0xFF000001u);  // colour 0 stored as 1
        EXPECT_EQ(s->GetPixel(1, 0), 0u);
    }
    SpriteFile tall;
    tall.fullWidth = 2;
    tall.fullHeight = 3;
    tall.palette = {0xFF0000, 0x00FF00};
    SpriteImage s;
    s.width = 2;
    s.height = 3;
    s.pixelOrder = 1;
    // The indices are listed row by row whatever the stored order: 1 2, then 2 1, then 0 2. By
    // columns they are 1 2 0 2 1 2; reading those as rows would put 2 at (1, 1) and 1 at (0, 2),
    // so the checks below would fail.
    s.indices = {1, 2, 2, 1, 0, 2};
    tall.sprites.push_back(s);
    GamePacket p = PacketOf(cachegen::EncodeSpriteFile(tall));
    shared_ptr<Pix32> t = pixloader::Makepix32(p);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(t->GetPixel(0, 2), 0u);
    EXPECT_EQ(t->GetPixel(1, 2), 0xFF00FF00u);
}

TEST(Pixloader, AnUnknownPixelOrderIsATransparentSpriteWithNoBytes) {
    // Order 2 is neither rows nor columns. The second sprite proves that the reader took no pixel
    // bytes for the first: had it skipped any, the second would decode from the wrong place.
    SpriteFile f = TwoByOne(2);
    SpriteImage second;
    second.width = 1;
    second.height = 1;
    second.offsetX = 1;
    second.indices = {1};
    f.sprites.push_back(second);
    GamePacket p = PacketOf(cachegen::EncodeSpriteFile(f));
    Array<Pix32> sprites = pixloader::Makepix32Array(p);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].GetPixel(0, 0), 0u);
    EXPECT_EQ(sprites[0].GetPixel(1, 0), 0u);
    EXPECT_EQ(sprites[1].GetPixel(0, 0), 0xFF000001u);
    EXPECT_EQ(sprites[1].m_offsetX, 1);
    EXPECT_EQ(sprites[1].m_fullWidth, 2);
}

TEST(Pixloader, PaletteSpritesShareThePalette) {
    SpriteFile f = TwoByOne(0);
    f.sprites.push_back(f.sprites[0]);
    GamePacket p = PacketOf(cachegen::EncodeSpriteFile(f));
    Array<Pix8> sprites = pixloader::Makepix8Array(p);
    ASSERT_EQ(sprites.size(), 2u);
    sprites[0].RgbAdjust(0, 40, 0);
    // The change was made through the first sprite and is read through the second. Adding 40
    // (0x28) to green turns 0xFF000001 into 0xFF002801. Entry 0 is shifted too, but its alpha
    // stays 0, so it remains transparent.
    EXPECT_EQ(sprites[1].m_palette[1], 0xFF002801u);
    EXPECT_EQ(sprites[1].m_palette[0], 0x002800u);
    EXPECT_EQ(pixloader::GetDepacked().m_count, 0);  // the loader state is empty again

    GamePacket q = PacketOf(cachegen::EncodeSpriteFile(TwoByOne(0)));
    std::unique_ptr<Pix8> one = pixloader::Makepix8(q);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->m_pixels[0], 1);
}

TEST(Pixloader, MalformedFilesAreRejected) {
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});
    bad.push_back({0x00});
    // The count is two bytes, high byte first: 1 * 256 + 1 = 257, with no sprite data to go with
    // it.
    bad.push_back({0x01, 0x01});  // 257 sprites
    {
        std::vector<uint8_t> b = cachegen::EncodeSpriteFile(TwoByOne(0));
        // Byte 0 is the pixel order and byte 1 the first index. With one colour the valid indices
        // are 0 and 1.
        b[1] = 2;  // index beyond a one-colour palette
        bad.push_back(b);
    }
    {
        SpriteFile f = TwoByOne(0);
        f.sprites[0].width = 200;  // pixel data longer than the file
        f.sprites[0].indices.assign(200, 1);
        std::vector<uint8_t> b = cachegen::EncodeSpriteFile(f);
        // Removes 149 of the 200 pixel bytes from the middle, so the sizes at the end of the file
        // still promise all 200.
        b.erase(b.begin() + 1, b.begin() + 150);
        bad.push_back(b);
    }
    {
        std::vector<uint8_t> b = cachegen::EncodeSpriteFile(TwoByOne(0));
        b.erase(b.begin(), b.begin() + 4);  // trailer cut
        bad.push_back(b);
    }
    {
        SpriteFile f = TwoByOne(2);
        // An unknown order stores no pixels, so the file length can't limit the size. 60000 *
        // 60000 is 3.6 billion pixels, more than a signed 32-bit integer holds.
        f.sprites[0].width = 60000;  // transparent but huge
        f.sprites[0].height = 60000;
        bad.push_back(cachegen::EncodeSpriteFile(f));
    }
    tvk::test::LogCapture log;
    for (size_t i = 0; i < bad.size(); ++i) {
        GamePacket p = PacketOf(bad[i]);
        EXPECT_FALSE(pixloader::Makepix32(p)) << i;
        EXPECT_EQ(pixloader::GetDepacked().m_count, 0) << i;
    }
    // Each bad file, the empty one included, must log exactly one message. The count is taken
    // before the palette loader is tried below, which could add to it.
    EXPECT_EQ(log.Count("Dropping sprite file"), bad.size());
    GamePacket p = PacketOf(bad[2]);
    EXPECT_EQ(pixloader::Makepix8(p), nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::graphics

namespace tvk::quellmark::graphics {
namespace {

// Damaged copies of a good file (bytes changed, cut short, grown) either
// decode or are dropped; nothing reads outside the file or the sprites, also
// when the results are drawn.
TEST(Pixloader, DamagedFilesFailSoftAndWhatDecodesDrawsInsideTheCanvas) {
    SpriteFile f;
    f.fullWidth = 6;
    f.fullHeight = 5;
    f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        SpriteImage s;
        s.width = 3 + i;
        s.height = 2 + i;
        s.offsetX = i;
        s.offsetY = 1;
        s.pixelOrder = i % 2;
        for (int k = 0; k < s.width * s.height; ++k) s.indices.push_back(uint8_t(k % 4));
        f.sprites.push_back(s);
    }
    const std::vector<uint8_t> good = cachegen::EncodeSpriteFile(f);
    tvk::test::AssertCapture capture;
    tvk::test::LogCapture quiet;
    uint32_t seed = 12345;
    // A fixed seed makes the sequence the same on each run, so a failing round can be repeated.
    // The low 8 bits are shifted away because they repeat quickly in a generator that wraps at
    // 2^32.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    SharedArray<uint32_t> pixels(32 * 32);
    VYRPix2D pix(pixels, 32, 32);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes = good;
        const int changes = 1 + int(next() % 4);
        // One to four bytes are overwritten. Every fifth round then also cuts the file short, and
        // every seventh inserts a byte, which moves all that follows it.
        for (int c = 0; c < changes; ++c) bytes[next() % bytes.size()] = uint8_t(next());
        if (round % 5 == 0) bytes.resize(next() % bytes.size());
        if (round % 7 == 0) bytes.insert(bytes.begin() + long(next() % bytes.size()), uint8_t(next()));
        GamePacket p(bytes.data(), bytes.size());
        Array<Pix32> sprites = pixloader::Makepix32Array(p);
        for (const Pix32& s : sprites) {
            // The positions push sprites over the canvas edges, such as -2 on the left and 30 of
            // 32 at the lower right, so clipping is exercised with damaged sizes and offsets as
            // well.
            pix.PlotSprite(s, -2, 3);
            pix.ScalePlotSprite(s, 1, 1, 13, 9);
            pix.TransPlotSprite(s, 30, 30, 100);
            pix.XPlotSpriteARGB(s, 4, 4, 1, 1, -1, -1, 200, SPRITE_FLIP_BOTH);
            pix.PixelPerfectRotateScalePlotSprite(s, 16, 16, 7000, 3000);
            // Damage can leave a full size below the 2 x 2 target, and then the call would no
            // longer be a shrink.
            if (s.m_fullWidth >= 2 && s.m_fullHeight >= 2) pix.AntialiasedShrinkPlotSprite(s, 3, 3, 2, 2);
        }
        GamePacket q(bytes.data(), bytes.size());
        Array<Pix8> palette = pixloader::Makepix8Array(q);
        for (const Pix8& s : palette) pix.PlotSprite(s, 5, 5);
        // Stops at the first round that raised an assert, in decoding or in drawing, and names it.
        ASSERT_EQ(capture.Count(), 0u) << "round " << round;
        EXPECT_EQ(pixloader::GetDepacked().m_count, 0);
    }
}

}  // namespace
}  // namespace tvk::quellmark::graphics
