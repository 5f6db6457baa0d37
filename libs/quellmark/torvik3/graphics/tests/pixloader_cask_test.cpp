/*
 * Checks that sprites can be fetched from an archive by group and file number or by name, and that
 * a file which can't be had gives a null or empty result. Both tests build the same small archive
 * from encoded sprite files, and each sprite colour tells which file was read.
 */
#include <gtest/gtest.h>

#include "cachegen/sprite_encoder.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "sprite_archive.h"

namespace tvk::quellmark::graphics {
namespace {

using cachegen::SpriteFile;
using test::SpriteArchive;

// Index 0 is transparent and index 1 is the first palette colour, so each sprite is a diagonal:
// (0, 0) and (1, 1) are painted and the other two pixels are empty.
cachegen::Bytes OneSprite(uint32_t colour, int count = 1) {
    SpriteFile f;
    f.fullWidth = 2;
    f.fullHeight = 2;
    f.palette = {colour};
    for (int i = 0; i < count; ++i) {
        cachegen::SpriteImage s;
        s.width = 2;
        s.height = 2;
        s.indices = {1, 0, 0, 1};
        f.sprites.push_back(s);
    }
    return cachegen::EncodeSpriteFile(f);
}

// Group 0 "logo": one file; group 1 "icons": three files, the last with two
// sprites.
SpriteArchive MakeArchive() {
    return SpriteArchive(8, {{"logo", {{"", OneSprite(0x112233)}}},
                             {"icons", {{"a", OneSprite(0xFF0000)}, {"b", OneSprite(0x00FF00)},
                                        {"pair", OneSprite(0x0000FF, 2)}}}});
}

TEST(PixloaderArchive, SpritesByIdGroupAndFileAndNames) {
    SpriteArchive a = MakeArchive();
    ASSERT_TRUE(a.ok);
    shared_ptr<Pix32> logo = pixloader::Makepix32(*a.archive, 0);  // the only file of group 0
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetPixel(0, 0), 0xFF112233u);
    shared_ptr<Pix32> b = pixloader::Makepix32(*a.archive, 1, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetPixel(1, 1), 0xFF00FF00u);
    shared_ptr<Pix32> byName = pixloader::Makepix32(*a.archive, "icons", "a");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixloader::Makepix32Array(*a.archive, "icons", "pair").size(), 2u);
    std::unique_ptr<pix8multi> multi = pixloader::Makepix8Multi(*a.archive, 1, 2);
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->Count(), 2u);
    // The file lists one colour, but it sits at entry 1, because entry 0 of the loaded palette
    // stands for transparent.
    EXPECT_EQ(multi->GetSprites()[1].m_palette[1], 0xFF0000FFu);
    EXPECT_EQ(pixloader::Makepix8(*a.archive, "logo", "")->m_pixels[3], 1);
    EXPECT_EQ(pixloader::Makepix32Multi(*a.archive, 1, 0)->Count(), 1u);
}

TEST(PixloaderArchive, UnavailableFilesGiveTheEmptyResult) {
    SpriteArchive a = MakeArchive();
    ASSERT_TRUE(a.ok);
    EXPECT_FALSE(pixloader::Makepix32(*a.archive, "icons", "nothing"));
    EXPECT_FALSE(pixloader::Makepix32(*a.archive, "nogroup", "a"));
    EXPECT_TRUE(pixloader::Makepix8Array(*a.archive, 1, 7).empty());
    EXPECT_EQ(pixloader::Makepix32Multi(*a.archive, 5), nullptr);
    // Group 1 of archive 8 is dropped after the archive was built. The next two lookups, by number
    // and by name, would have succeeded before this.
    a.Forget(8, 1);  // not downloaded yet
    EXPECT_EQ(pixloader::Makepix8Multi(*a.archive, 1, 0), nullptr);
    EXPECT_EQ(pixloader::Makepix8(*a.archive, "icons", "b"), nullptr);
    // Failed lookups must leave nothing behind in the loader's shared decoding state.
    EXPECT_EQ(pixloader::GetDepacked().m_count, 0);
}

}  // namespace
}  // namespace tvk::quellmark::graphics
