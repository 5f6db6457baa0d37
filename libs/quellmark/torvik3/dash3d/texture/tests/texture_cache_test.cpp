/*
 * Runs the texture cache against small archives built in memory and compares single texels with
 * colours worked out by hand. Each cache test writes sprites and texture records through the
 * fixture, opens a TextureCache over both archives and asks for pixels by texture id. The archives
 * are declared before the cache because it keeps a pointer to the sprite archive. Most caches use
 * capacity 20, so nothing is evicted, and gamma 1.0, at which the expected colours are the plain
 * palette entries. The scroll tests must take a texture before stepping it, as only taken textures
 * have their pixels moved.
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "texture_fixture.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// The result stays within 1..128, the entries of the ramp palette, so no texel is transparent:
// (100, 50) gives 150 % 128 + 1 = 23.
int Diagonal(int x, int y) { return (x + y) % 128 + 1; }

// Three 128 sprites and one 64 sprite.
SpriteArchive FourSprites() {
    const auto palette = RampPalette();
    // The place in this list is the sprite id that records refer to. Ids 0 and 1 are identical, id
    // 2 has one colour per column, and id 3 is the 64 sprite.
    return MakeSpriteArchive({SquareSprite(128, palette, Diagonal), SquareSprite(128, palette, Diagonal),
                              SquareSprite(128, palette, [](int x, int) { return x + 1; }),
                              SquareSprite(64, palette, [](int x, int y) { return (x * 3 + y) % 128 + 1; })});
}

// Sprite palettes come with alpha 255 on every entry but 0.
uint32_t PaletteColour(int index) { return 0xFF000000u | RampPalette()[size_t(index - 1)]; }

// Takes textures 0 and 1, so that their animations run, and moves them one
// step; false when either does not build.
bool TakeBothAndStep(TextureCache& cache) {
    // Both textures must be taken before the step: RunAnims() moves the offsets of an untaken
    // texture but leaves its pixels alone.
    ErrorCapture errors(true);
    if (!cache.GetTextureData(0, errors) || !cache.GetTextureData(1, errors)) return false;
    cache.RunAnims(1);
    return true;
}

TEST(TextureCache, DecodesRecordsAndAnswersColourAndSolid) {
    SpriteArchive sprites = FourSprites();
    cachegen::TextureRecord seeThrough = OneLayer(1, 0x4321);
    // The decoder takes only the value 1 as solid, so 0 makes this texture see-through.
    seeThrough.solid = 0;
    SpriteArchive textures = MakeTextureArchive({OneLayer(0, 0x1234), seeThrough});
    ASSERT_TRUE(sprites.ok && textures.ok);
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    EXPECT_EQ(cache.GetTextureCount(), 2);
    // Colour and solid flag come from the decoded record, so they are answered although no pixels
    // have been built.
    EXPECT_EQ(cache.GetTextureColour(0), 0x1234);
    EXPECT_TRUE(cache.GetTextureSolid(0));
    EXPECT_FALSE(cache.GetTextureSolid(1));
    // Ids 7 and -1 lie outside the two textures; lookups answer 0 and false for them instead of
    // indexing the vector.
    EXPECT_EQ(cache.GetTextureColour(7), 0);
    EXPECT_FALSE(cache.GetTextureSolid(-1));
    EXPECT_FALSE(cache.GetTextureSmall(0));
}

TEST(TextureCache, LeastRecentlyUsedIsEvictedAtCapacity) {
    SpriteArchive sprites = FourSprites();
    SpriteArchive textures = MakeTextureArchive({OneLayer(0), OneLayer(1), OneLayer(2)});
    // With capacity 2 the first two builds use up the free slots, so the third has to release a
    // texture.
    TextureCache cache(*textures.archive, *sprites.archive, 2, 1.0, 128);
    ErrorCapture errors(true);
    ASSERT_TRUE(cache.GetTextureData(0, errors));  // A
    ASSERT_TRUE(cache.GetTextureData(1, errors));  // B
    ASSERT_TRUE(cache.GetTextureData(0, errors));  // A again: B is now the oldest
    ASSERT_TRUE(cache.GetTextureData(2, errors));  // C evicts B
    // The texture objects stay in the cache after eviction; only m_pixels of the released one
    // becomes empty.
    EXPECT_TRUE(cache.GetTexture(0)->m_pixels);
    EXPECT_FALSE(cache.GetTexture(1)->m_pixels);
    EXPECT_TRUE(cache.GetTexture(2)->m_pixels);
    EXPECT_FALSE(errors.IsRaised());
}

TEST(TextureCache, BadLayerCountNeverBuilds) {
    cachegen::TextureRecord five = OneLayer(0);
    // Only the layer count is out of range here. The decoder accepts 1 to 4 and returns before it
    // reads any sprite id.
    five.layerCount = 5;
    const cachegen::Bytes bytes = cachegen::EncodeTextureRecord(five);
    GamePacket packet(bytes);
    ErrorCapture decodeErrors(true);
    Texture texture(packet, decodeErrors);
    ASSERT_EQ(decodeErrors.Messages().size(), 1u);
    EXPECT_EQ(decodeErrors.Messages()[0], "Invalid number of texture layers: 5");
    EXPECT_TRUE(texture.m_spriteIds.empty());

    SpriteArchive sprites = FourSprites();
    SpriteArchive textures = MakeTextureArchive({five});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    // The message from decoding stayed in a capture inside the cache constructor. This one
    // receives only what Construct() raises when it finds zero layers.
    ErrorCapture errors(true);
    EXPECT_FALSE(cache.GetTextureData(0, errors));
    ASSERT_TRUE(errors.IsRaised());
    EXPECT_EQ(errors.Messages()[0], "Invalid Texture: not able to Construct()");
    EXPECT_FALSE(cache.GetTexture(0)->m_pixels);
}

TEST(TextureCache, CutRecordKeepsNoSprites) {
    cachegen::Bytes bytes = cachegen::EncodeTextureRecord(OneLayer(0));
    // The last three bytes read are the end of the layer colour, the scroll direction and the
    // speed. The sprite id before them is still read whole, so the decoder has to clear it
    // afterwards.
    bytes.resize(bytes.size() - 3);
    GamePacket packet(bytes);
    ErrorCapture errors(true);
    Texture texture(packet, errors);
    EXPECT_TRUE(texture.m_spriteIds.empty());
}

TEST(TextureCache, SpritesAreScaledToTheTextureSize) {
    SpriteArchive sprites = FourSprites();
    // Texture 0 uses the 64 sprite and texture 1 a 128 one, so each cache below asks for the
    // texture whose sprite does not match its size.
    SpriteArchive textures = MakeTextureArchive({OneLayer(3), OneLayer(0)});
    {
        TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
        ErrorCapture errors(true);
        shared_ptr<TexturePixels> doubled = cache.GetTextureData(0, errors);  // 64 sprite, 128 texture
        ASSERT_TRUE(doubled);
        ASSERT_EQ(doubled->size(), 16384u);
        // Each sprite texel fills a 2 x 2 block. Texel (64, 77) comes from sprite texel (32, 38),
        // whose index is (32 * 3 + 38) % 128 + 1 = 7.
        for (int y : {0, 1, 77, 127})
            for (int x : {0, 1, 64, 127})
                EXPECT_EQ((*doubled)[uint64_t(y * 128 + x)], PaletteColour(((x / 2) * 3 + y / 2) % 128 + 1));
    }
    TextureCache small(*textures.archive, *sprites.archive, 20, 1.0, 64);
    EXPECT_TRUE(small.GetTextureSmall(0));
    ErrorCapture errors(true);
    shared_ptr<TexturePixels> halved = small.GetTextureData(1, errors);  // 128 sprite, 64 texture
    ASSERT_TRUE(halved);
    ASSERT_EQ(halved->size(), 4096u);
    // Shrinking picks every second texel without blending, so (9, 5) shows exactly the colour of
    // sprite texel (18, 10).
    for (int y : {0, 5, 63})
        for (int x : {0, 9, 63}) EXPECT_EQ((*halved)[uint64_t(y * 64 + x)], PaletteColour(Diagonal(2 * x, 2 * y)));
}

TEST(TextureCache, SpriteOfAnotherSizeIsRefused) {
    // A 32 sprite matches neither the texture size nor one of the two scaled pairs, 64 to 128 and
    // 128 to 64.
    SpriteArchive sprites = MakeSpriteArchive({SquareSprite(32, RampPalette(), Diagonal)});
    SpriteArchive textures = MakeTextureArchive({OneLayer(0)});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    tvk::test::LogCapture log;
    ErrorCapture errors(true);
    // This refusal is logged rather than raised in the error capture, which is why the test looks
    // at the log.
    EXPECT_FALSE(cache.GetTextureData(0, errors));
    EXPECT_TRUE(log.Contains("Invalid texture size"));
    EXPECT_FALSE(cache.GetTexture(0)->m_pixels);
}

TEST(TextureCache, GreyEntriesAreTintedAndGammaApplied) {
    // Palette: a grey, a non-grey colour.
    SpriteArchive sprites = MakeSpriteArchive(
        {SquareSprite(128, {0x808080, 0x804020}, [](int x, int) { return x < 64 ? 1 : (x < 100 ? 2 : 0); })});
    cachegen::TextureRecord tinted = OneLayer(0);
    // A top byte of 3 switches the tint on; the lower three bytes are its red, green and blue
    // factors.
    tinted.layerColours = {0x03FF8040};
    cachegen::TextureRecord plain = OneLayer(0);
    plain.layerColours = {0x02FF8040};  // any other top byte: no tint
    SpriteArchive textures = MakeTextureArchive({tinted, plain});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    ErrorCapture errors(true);
    shared_ptr<TexturePixels> t = cache.GetTextureData(0, errors);
    ASSERT_TRUE(t);
    // The grey level 0x80 is multiplied by each factor and divided by 256: 128 * 255 gives 0x7F,
    // 128 * 128 gives 0x40 and 128 * 64 gives 0x20.
    EXPECT_EQ((*t)[0], 0xFF7F4020u);
    // Column 70 uses the second palette entry, which is not grey and so keeps its colour. Column
    // 110 has index 0 and stays fully transparent.
    EXPECT_EQ((*t)[70], 0xFF804020u);
    EXPECT_EQ((*t)[110], 0u);
    EXPECT_EQ((*cache.GetTextureData(1, errors))[0], 0xFF808080u);

    // A new gamma releases every built texture; the rebuild uses it.
    cache.SetGamma(2.0);
    EXPECT_FALSE(cache.GetTexture(0)->m_pixels);
    t = cache.GetTextureData(0, errors);
    ASSERT_TRUE(t);
    // The tint comes first and the gamma second, so the expected value is the correction of the
    // tinted colour, not of the grey.
    EXPECT_EQ((*t)[0], math::MarrowColour::GammaCorrectQMRK(0xFF7F4020u, 2.0));
}

TEST(TextureCache, UpperLayersReplaceOnlyWithCombineZero) {
    SpriteArchive sprites = FourSprites();
    cachegen::TextureRecord r;
    r.spriteIds = {0, 2, 1};
    // The list is one shorter than the layers, because the bottom layer has no operation: entry 0
    // belongs to layer 2 and entry 1 to layer 3.
    r.combineOps = {0, 1};  // layer 2 replaces, layer 3 is skipped
    r.layerColours = {0, 0, 0};
    SpriteArchive textures = MakeTextureArchive({r});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    ErrorCapture errors(true);
    shared_ptr<TexturePixels> t = cache.GetTextureData(0, errors);
    ASSERT_TRUE(t);
    // Sprites 0 and 1 would both show index (9 + 5) % 128 + 1 = 15 here. Index 10 therefore proves
    // that layer 2 replaced the first and layer 3 changed nothing.
    EXPECT_EQ((*t)[uint64_t(5 * 128 + 9)], PaletteColour(10));  // sprite 2: index x + 1
}

// Rows of a texture whose row r is all colour r + 1.
SpriteArchive RowSprites(int size) {
    // Sprite 0 has one colour per row and shows vertical movement; sprite 1 has one per column and
    // shows horizontal movement.
    return MakeSpriteArchive({SquareSprite(size, RampPalette(), [](int, int y) { return y + 1; }),
                              SquareSprite(size, RampPalette(), [](int x, int) { return x + 1; })});
}

TEST(TextureCache, VerticalScrollMovesRowsAndWraps) {
    SpriteArchive sprites = RowSprites(128);
    SpriteArchive textures = MakeTextureArchive({OneLayer(0, 0, 3, 2), OneLayer(0, 0, 1, 1)});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    ErrorCapture errors(true);
    // Keeps the texture rather than its pixels, because a scroll step swaps m_pixels for another
    // array.
    shared_ptr<Texture> up = cache.GetTexture(0);
    ASSERT_TRUE(cache.GetTextureData(0, errors));
    std::vector<int> offsets;
    for (int i = 0; i < 65; ++i) {
        // The offset is recorded before the step, so offsets[i] is the value after i steps. The
        // loop ends after 65 steps.
        offsets.push_back(up->m_animOffsetV);
        cache.RunAnims(1);
    }
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 2);
    EXPECT_EQ(offsets[2], 4);
    EXPECT_EQ(offsets[64], 0);  // 64 steps of 2 wrap at 128
    // Only the first step after the take scrolled: up two rows.
    EXPECT_EQ((*up->m_pixels)[0], PaletteColour(3));
    // Row 126 reads row 126 + 2 = 128, which wraps to row 0 and its colour 1.
    EXPECT_EQ((*up->m_pixels)[uint64_t(126 * 128)], PaletteColour(1));

    // Taken again: the next step scrolls again.
    ASSERT_TRUE(cache.GetTextureData(0, errors));
    cache.RunAnims(1);
    // The pixels were shifted by two rows before, so two more bring the original row 4, colour 5,
    // to the top.
    EXPECT_EQ((*up->m_pixels)[0], PaletteColour(5));
    // Direction 1 moves down and its offset runs backwards; never taken, so
    // it was never built.
    EXPECT_EQ(cache.GetTexture(1)->m_animOffsetV, (-66) & 127);
    EXPECT_FALSE(cache.GetTexture(1)->m_pixels);
}

TEST(TextureCache, HorizontalScrollWrapsWithinEachRow) {
    SpriteArchive sprites = RowSprites(128);
    SpriteArchive textures = MakeTextureArchive({OneLayer(1, 0, 4, 1), OneLayer(1, 0, 2, 1)});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    ASSERT_TRUE(TakeBothAndStep(cache));
    // These references are bound after the step, when m_pixels already holds the scrolled array.
    const TexturePixels& left = *cache.GetTexture(0)->m_pixels;
    const TexturePixels& right = *cache.GetTexture(1)->m_pixels;
    EXPECT_EQ(left[0], PaletteColour(2));
    EXPECT_EQ(left[127], PaletteColour(1));  // the leftmost column reappears on the right
    EXPECT_EQ(left[uint64_t(5 * 128 + 127)], PaletteColour(1));
    // Direction 2 reads one texel to the left, so column 0 takes its colour from column 127 of the
    // same row.
    EXPECT_EQ(right[0], PaletteColour(128));
    EXPECT_EQ(right[1], PaletteColour(1));
    EXPECT_EQ(cache.GetTexture(0)->m_animOffsetU, 1);
    // One step back from 0 gives -1, which the mask turns into 127.
    EXPECT_EQ(cache.GetTexture(1)->m_animOffsetU, 127);
}

TEST(TextureCache, SmallTexturesScrollWithinTheirOwnSize) {
    SpriteArchive sprites = RowSprites(64);
    SpriteArchive textures = MakeTextureArchive({OneLayer(0, 0, 3, 1), OneLayer(1, 0, 4, 1)});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 64);
    ASSERT_TRUE(TakeBothAndStep(cache));
    const TexturePixels& up = *cache.GetTexture(0)->m_pixels;
    const TexturePixels& left = *cache.GetTexture(1)->m_pixels;
    ASSERT_EQ(up.size(), 4096u);
    EXPECT_EQ(up[0], PaletteColour(2));
    // The last row reads row 64, which wraps to row 0 because the mask is 4095, from the 4096
    // texels actually built.
    EXPECT_EQ(up[uint64_t(63 * 64)], PaletteColour(1));
    ASSERT_EQ(left.size(), 4096u);
    EXPECT_EQ(left[63], PaletteColour(1));
    // Row 1 ends with its own first column, so the shift does not run on into row 2.
    EXPECT_EQ(left[uint64_t(64 + 63)], PaletteColour(1));
}

TEST(TextureCache, DownloadShareCountsAvailableLayerSprites) {
    SpriteArchive sprites = FourSprites();
    cachegen::TextureRecord two = OneLayer(0);
    two.spriteIds = {0, 1};
    two.layerColours = {0, 0};
    SpriteArchive textures = MakeTextureArchive({two, OneLayer(2), OneLayer(3)});
    // The three records name four layer sprites in all. With sprite 3 gone, three of four remain,
    // hence the 75 below.
    sprites.Forget(kSpriteArchive, 3);
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    EXPECT_EQ(cache.GetTextureImageCount(), 4);
    EXPECT_EQ(cache.RequestTextureImageDownloadPercent(), 75);
    // Its sprite is missing: building fails quietly, to be retried.
    ErrorCapture errors(true);
    EXPECT_FALSE(cache.GetTextureData(2, errors));
    EXPECT_FALSE(errors.IsRaised());
    // One sprite that is not available empties the whole result, even though textures 0 and 1 can
    // be built.
    EXPECT_TRUE(cache.GetAllTextureData().empty());
}

// Textures that name no sprite leave no image to wait for; the share alone
// reads 0 then, as it does before any sprite has arrived.
TEST(TextureCache, TexturesWithoutSpritesHaveNoImagesToWaitFor) {
    SpriteArchive sprites = FourSprites();
    cachegen::TextureRecord bad = OneLayer(0);
    bad.layerCount = 0;
    SpriteArchive textures = MakeTextureArchive({bad});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    EXPECT_EQ(cache.GetTextureImageCount(), 0);
    // With no layers to count, the share is answered as 0 before any division.
    EXPECT_EQ(cache.RequestTextureImageDownloadPercent(), 0);
}

TEST(TextureCache, AllTextureDataCopiesEveryBuildableTexture) {
    SpriteArchive sprites = FourSprites();
    cachegen::TextureRecord bad = OneLayer(0);
    bad.layerCount = 0;
    SpriteArchive textures = MakeTextureArchive({OneLayer(0), bad, OneLayer(2)});
    TextureCache cache(*textures.archive, *sprites.archive, 20, 1.0, 128);
    std::map<int, TexturePixels> all = cache.GetAllTextureData();
    EXPECT_EQ(all.size(), 2u);
    // The texture with the bad record gets no entry at all, and the ones after it keep their own
    // ids as keys.
    EXPECT_EQ(all.count(1), 0u);
    EXPECT_EQ(all[2][9], PaletteColour(10));
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
