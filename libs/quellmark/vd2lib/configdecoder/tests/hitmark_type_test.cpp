/*
 * Checks hitmark records from decoding to display: text with a value put in, the variant chosen by
 * a game variable, and the sprites and fonts a record names. HitmarkStore builds the config,
 * sprite and font-metrics archives in memory and passes them to HitmarkType and VarBitType. List
 * decodes and caches a record, whose getters then load sprites and fonts into separate static
 * caches. Variant choice also reads ClientVarCache, so the store clears the variables along with
 * the caches. Tests of the byte stream alone call Decoded without a store.
 */
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "config_archive.h"
#include "log_capture.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::HitmarkMulti;
using cachegen::HitmarkRecord;
using graphics::test::SpriteArchive;

constexpr int kSpriteArchive = 8;
constexpr int kFontArchive = 13;

cachegen::Bytes Sprite(int width, int height) {
    return cachegen::EncodeSpriteFile(
        cachegen::SpriteFileFromPixels(std::vector<uint32_t>(size_t(width * height), 0xFF204080), width, height));
}

// TestGlyphs also fills in the advances, which the sprite file does not need, so they are dropped
// here.
cachegen::Bytes FontSprites() {
    std::array<uint8_t, 256> advances;
    return cachegen::EncodeFontSprites(jstring::test::TestGlyphs(advances), 8, 14);
}

// Uses the same glyphs as FontSprites, so that the metrics describe the images stored under the
// same font id.
cachegen::Bytes FontMetrics() {
    std::array<uint8_t, 256> advances;
    // This call has to come before the measuring, because it is what fills advances.
    const auto glyphs = jstring::test::TestGlyphs(advances);
    return cachegen::EncodeFontMetricsB(cachegen::MeasureFontMetrics(glyphs, advances));
}

// Hitmarks in config group 32 and varbit 0 (bits 0 to 3 of variable 7) in
// group 14; sprites 0 (5 x 3) and 2 (7 x 1), font 1 in the sprite and
// font-metrics archives.
struct HitmarkStore {
    // Positions give the ids: the font is second in both the sprite and the metrics archive, so id
    // 1 finds its two halves. The "spare" entry is there only to keep that position. VarBitType
    // reads from the same config archive as the hitmarks.
    explicit HitmarkStore(const std::vector<HitmarkRecord>& hitmarks)
        : config({{14, {cachegen::ConfigRecordWriter().Op(1).P2(7).P1(0).P1(3).Finish()}},
                  {HitmarkType::CONFIG_GROUP, test::EncodeAll(hitmarks, cachegen::EncodeHitmark)}}),
          sprites(kSpriteArchive,
                  {{"s0", {{"", Sprite(5, 3)}}}, {"font", {{"", FontSprites()}}}, {"s2", {{"", Sprite(7, 1)}}}}),
          fonts(kFontArchive, {{"spare", {{"", {0}}}}, {"font", {{"", FontMetrics()}}}}) {
        Reset();
        HitmarkType::Init(config.archive, sprites.archive, fonts.archive);
        VarBitType::Init(config.archive);
    }
    // Both types let go of the archives in this body, before the members that own them are
    // destroyed.
    ~HitmarkStore() {
        Reset();
        HitmarkType::Init(nullptr, nullptr, nullptr);
        VarBitType::Init(nullptr);
    }
    // All of this state is static and would otherwise pass from one test to the next. A leftover
    // variable could pick a different variant, and a leftover cache entry could hide a new record
    // with the same id.
    static void Reset() {
        HitmarkType::ResetCache();
        VarBitType::ResetCache();
        ClientVarCache::m_var.Clear();
    }
    test::ConfigArchive config;
    SpriteArchive sprites;
    SpriteArchive fonts;
};

// Decodes bytes directly, without List or its cache.
HitmarkType Decoded(const cachegen::Bytes& bytes) {
    return test::DecodedRecord<HitmarkType>(bytes);
}

TEST(HitmarkType, DecodesEveryField) {
    HitmarkRecord r;
    r.font = 1;
    r.textColour = 0xFFD200;
    r.iconSprite = 70000;  // four-byte smart
    r.backgroundLeftSprite = -1;
    r.backgroundSprite = 0;
    r.backgroundRightSprite = 2;
    r.scrollX = -20;
    r.text = "%1 caf\xE9";
    r.displayTime = 50;
    r.scrollY = -30;
    r.replaceMode = 1;
    r.textOffsetY = -4;
    r.fadeStart = 25;
    HitmarkStore store({r});
    ASSERT_TRUE(store.config.ok);
    const shared_ptr<HitmarkType> h = HitmarkType::List(0);
    EXPECT_EQ(h->m_font, 1);
    EXPECT_EQ(h->m_textColour, 0xFFD200);
    EXPECT_EQ(h->m_iconSprite, 70000);
    EXPECT_EQ(h->m_backgroundLeftSprite, -1);
    EXPECT_EQ(h->m_backgroundSprite, 0);
    EXPECT_EQ(h->m_backgroundRightSprite, 2);
    EXPECT_EQ(h->m_scrollX, -20);
    EXPECT_EQ(h->m_text, "%1 caf\xC3\xA9");  // code page 1252 to UTF-8
    EXPECT_EQ(h->m_displayTime, 50);
    EXPECT_EQ(h->m_scrollY, -30);
    EXPECT_EQ(h->m_replaceMode, HitmarkType::REPLACE_SMALLEST);
    EXPECT_EQ(h->m_textOffsetY, -4);
    EXPECT_EQ(h->m_fadeStart, 25);
    // Without multi data the list stays empty, which is how an ordinary hitmark differs from one
    // that picks a variant.
    EXPECT_TRUE(h->m_multiHitmarks.empty());
    EXPECT_EQ(HitmarkType::List(0), h);
}

TEST(HitmarkType, MissingFileIsDefaults) {
    HitmarkStore store({});
    const shared_ptr<HitmarkType> h = HitmarkType::List(6);
    EXPECT_EQ(h->m_font, -1);
    EXPECT_EQ(h->m_textColour, 0xFFFFFF);
    EXPECT_EQ(h->m_displayTime, 70);
    EXPECT_EQ(h->m_iconSprite, -1);
    EXPECT_EQ(h->m_backgroundSprite, -1);
    EXPECT_EQ(h->m_fadeStart, -1);
    EXPECT_EQ(h->m_text, "");
    EXPECT_EQ(h->m_replaceMode, HitmarkType::REPLACE_NONE);
    EXPECT_TRUE(h->m_multiHitmarks.empty());
    // With no variants to choose from the result is null, not the hitmark itself.
    EXPECT_FALSE(h->GetMultiHitmark());
    EXPECT_FALSE(h->GetFont());
    EXPECT_FALSE(h->GetIconSprite());
}

// The text is searched again after each replacement. For "%%11" with 1, the marker at index 1
// becomes "1", leaving "%11"; its first two characters are now a marker, and the result is "11". A
// number contains no percent sign, so each step removes one and the search must end.
TEST(HitmarkType, GetStringPutsTheValueForEveryMarker) {
    struct Case {
        const char* text;
        int value;
        const char* result;
    };
    const Case cases[] = {
        {"%1/%1", 12, "12/12"}, {"%1x", -5, "-5x"}, {"Miss", 3, "Miss"}, {"", 3, ""},
        {"+%1", 0, "+0"},       {"%%11", 1, "11"},  // a marker made by a replacement is replaced too
    };
    for (const Case& c : cases) {
        HitmarkType h;
        h.m_text = c.text;
        EXPECT_EQ(h.GetString(c.value), c.result) << c.text;
    }
}

TEST(HitmarkType, MultiHitmarkPicksTheVariantOrTheDefault) {
    std::vector<HitmarkRecord> records(10);
    // The display time is 100 plus the id, so one number tells which record was chosen: 107 means
    // record 7.
    for (size_t i = 0; i < records.size(); ++i) records[i].displayTime = uint16_t(100 + i);
    HitmarkMulti withDefault;
    withDefault.varp = 5;
    withDefault.fallback = 4;
    // The list becomes {7, -1, 9, 4}: 0xFFFF is read as -1, meaning no hitmark, and the fallback
    // is added as the last entry.
    withDefault.variants = {7, 0xFFFF, 9};
    records[0].multi = withDefault;
    HitmarkMulti noDefault = withDefault;
    // Without a fallback the last entry is still there but holds -1, so an out-of-range value
    // shows nothing.
    noDefault.fallback.reset();
    records[1].multi = noDefault;
    // This record names both varbit 0 and variable 5. The varbit must win: variable 5 stays
    // cleared in its cases, so the choice has to follow variable 7.
    HitmarkMulti byVarbit = withDefault;
    byVarbit.varbit = 0;
    records[2].multi = byVarbit;
    HitmarkStore store(records);

    const shared_ptr<HitmarkType> multi = HitmarkType::List(0);
    ASSERT_EQ(multi->m_multiHitmarks.size(), 4u);
    EXPECT_EQ(multi->m_multiHitmarks[0], 7);
    EXPECT_EQ(multi->m_multiHitmarks[1], -1);
    EXPECT_EQ(multi->m_multiHitmarks[2], 9);
    EXPECT_EQ(multi->m_multiHitmarks[3], 4);
    EXPECT_EQ(multi->m_multiVarbit, -1);
    EXPECT_EQ(multi->m_multiVarp, 5);
    EXPECT_EQ(HitmarkType::List(1)->m_multiHitmarks[3], -1);

    struct Case {
        int record;
        int value;  // of variable 5, or of varbit 0 through variable 7
        int shown;  // display time of the chosen record, 0 for none
    };
    // For record 0, values 0 to 2 index the variants. Value 1 lands on -1 and shows nothing
    // instead of using the fallback. Value 3 is the position of the fallback itself, and together
    // with -1 and 500 it gives record 4, time 104.
    const Case cases[] = {
        {0, 0, 107}, {0, 1, 0}, {0, 2, 109}, {0, 3, 104}, {0, -1, 104}, {0, 500, 104},
        {1, 2, 109}, {1, 3, 0}, {1, -1, 0},  {2, 2, 109}, {2, 1, 0},
    };
    for (const Case& c : cases) {
        // Clearing first keeps the value set by the previous case from affecting this one.
        ClientVarCache::m_var.Clear();
        // For the value 2 the variable holds 0x72, and bits 0 to 3 give 2 again. Read without the
        // mask it would be 114, out of range, and the fallback would be chosen.
        if (c.record == 2)
            ClientVarCache::m_var.Set(7, c.value | 0x70);  // bits above the varbit's range
        else
            ClientVarCache::m_var.Set(5, c.value);
        const shared_ptr<HitmarkType> shown = HitmarkType::List(c.record)->GetMultiHitmark();
        EXPECT_EQ(shown ? shown->m_displayTime : 0, c.shown) << c.record << " " << c.value;
    }
}

// Opcode 14 carries a time and 11 sets 0. Both write m_fadeStart, so 14 then 11 gives 0, and 11
// then 14 gives 40.
TEST(HitmarkType, FadeStartIsTheLaterOpcode) {
    HitmarkRecord r;
    r.fadeStart = 40;
    r.fadeNow = true;  // written after opcode 14
    EXPECT_EQ(Decoded(cachegen::EncodeHitmark(r)).m_fadeStart, 0);
    EXPECT_EQ(Decoded(cachegen::ConfigRecordWriter().Op(11).Op(14).P2(40).Finish()).m_fadeStart, 40);
}

TEST(HitmarkType, TextWithABadVersionIsSkippedToItsEnd) {
    using cachegen::ConfigRecordWriter;
    struct Case {
        const char* what;
        cachegen::Bytes bytes;
        const char* text;
        int displayTime;
        // Counts only the message for version 1, which is why the last case, with version 2,
        // expects 0.
        size_t badVersion;
    };
    const Case cases[] = {
        {"version 0", ConfigRecordWriter().Op(8).VersionedString("Hit %1").Op(9).P2(50).Finish(), "Hit %1", 50, 0},
        // Without the skip, "a" (97) and "b" would be read as opcodes.
        {"version 1", ConfigRecordWriter().Op(8).VersionedString("ab", 1).Op(9).P2(50).Finish(), "", 50, 1},
        // A text after a good one: the bad version leaves the text empty.
        {"bad after good",
         ConfigRecordWriter().Op(8).VersionedString("x").Op(8).VersionedString("y", 2).Op(9).P2(51).Finish(), "", 51,
         0},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        const HitmarkType h = Decoded(c.bytes);
        EXPECT_EQ(h.m_text, c.text) << c.what;
        // The display time is written after the text, so the right value shows that decoding
        // resumed exactly at the end of the string.
        EXPECT_EQ(h.m_displayTime, c.displayTime) << c.what;
        EXPECT_EQ(log.Count("Bad version number in gStringCP1252ToUTF8: 1"), c.badVersion) << c.what;
        EXPECT_EQ(log.Count("Error unrecognised .hitmark config code"), 0u) << c.what;
    }
}

TEST(HitmarkType, UnknownOpcodeIsLoggedAndTakesNothing) {
    tvk::test::LogCapture log;
    // Opcode 15 takes no bytes, so 12 is read as the next opcode and its 0 selects
    // REPLACE_EXPIRING.
    const HitmarkType h = Decoded(cachegen::ConfigRecordWriter().Op(15).Op(12).P1(0).Finish());
    EXPECT_EQ(h.m_replaceMode, HitmarkType::REPLACE_EXPIRING);
    EXPECT_EQ(log.Count("Error unrecognised .hitmark config code: 15"), 1u);
    // A value cut off by the end of the bytes leaves the field alone.
    EXPECT_EQ(Decoded(cachegen::ConfigRecordWriter().Op(9).P1(1).Finish(false)).m_displayTime, 70);
}

TEST(HitmarkType, SpritesAndFontsAreCachedOnceTheyLoad) {
    HitmarkRecord r;
    r.font = 1;
    r.iconSprite = 2;
    r.backgroundSprite = 0;
    r.backgroundRightSprite = 2;
    HitmarkRecord none;
    HitmarkStore store({r, none});
    const shared_ptr<HitmarkType> h = HitmarkType::List(0);

    // Nothing named: the archives are never asked.
    const shared_ptr<HitmarkType> bare = HitmarkType::List(1);
    EXPECT_FALSE(bare->GetIconSprite());
    EXPECT_FALSE(bare->GetBackgroundLeftSprite());
    EXPECT_FALSE(bare->GetFont());
    // These counts must be checked before any getter of h runs, because its loads would raise
    // them.
    EXPECT_EQ(store.sprites.loader.m_blockingFetches, 0);
    EXPECT_EQ(store.fonts.loader.m_blockingFetches, 0);

    const shared_ptr<graphics::Pix32> icon = h->GetIconSprite();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->m_width, 7);
    EXPECT_EQ(h->GetBackgroundRightSprite(), icon);  // one cache for all four getters
    ASSERT_TRUE(h->GetBackgroundSprite());
    EXPECT_EQ(h->GetBackgroundSprite()->m_width, 5);
    // Sprite 2 is used by two fields but stored once, so with sprite 0 there are two entries.
    EXPECT_EQ(HitmarkType::m_spriteCache.size(), 2u);

    // The glyph images and the metrics come from different archives, both under id 1.
    const shared_ptr<jstring::PixfontGeneric> font = h->GetFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(h->GetFont(), font);
    EXPECT_EQ(HitmarkType::m_fontCache.size(), 1u);

    HitmarkType::ResetCache();
    EXPECT_EQ(HitmarkType::m_spriteCache.size(), 0u);
    EXPECT_EQ(HitmarkType::m_fontCache.size(), 0u);
    EXPECT_NE(HitmarkType::List(0), h);
    // The old icon is still held by the test, so a different pointer can only be a newly loaded
    // sprite.
    EXPECT_NE(h->GetIconSprite(), icon);  // loaded again
}

TEST(HitmarkType, SpriteNotThereYetIsAskedForAgain) {
    HitmarkRecord r;
    r.iconSprite = 0;
    HitmarkStore store({r});
    const torvik3::CaskRequestKey key{kSpriteArchive, 0};
    // The bytes are copied out before Forget removes them from the loader's store, so that they
    // can be delivered later.
    const cachegen::Bytes group = store.sprites.loader.m_store.at(key);
    store.sprites.Forget(kSpriteArchive, 0);
    const shared_ptr<HitmarkType> h = HitmarkType::List(0);
    EXPECT_FALSE(h->GetIconSprite());
    // The failed load must leave no entry: a cached null would still be returned after the data
    // had arrived.
    EXPECT_EQ(HitmarkType::m_spriteCache.size(), 0u);
    store.sprites.loader.Deliver(key, group);  // the download arrives
    ASSERT_TRUE(h->GetIconSprite());
    EXPECT_EQ(h->GetIconSprite()->m_width, 5);
}

TEST(HitmarkType, CachesHoldSixtyFourRecordsAndSpritesAndTwentyFonts) {
    HitmarkStore store({});
    EXPECT_EQ(HitmarkType::m_recentUse.GetSpaceLeft(), 64);
    EXPECT_EQ(HitmarkType::m_spriteCache.GetSpaceLeft(), 64);
    EXPECT_EQ(HitmarkType::m_fontCache.GetSpaceLeft(), 20);
    // Holding every record keeps its address in use, so a record decoded again cannot compare
    // equal to the old one by chance.
    std::vector<shared_ptr<HitmarkType>> held;
    // Ids 0 to 64 are one more than the 64 slots, so adding 64 pushes out 0.
    for (int id = 0; id < 65; ++id) held.push_back(HitmarkType::List(id));
    EXPECT_EQ(HitmarkType::m_recentUse.size(), 64u);
    EXPECT_NE(HitmarkType::List(0), held[0]);  // the least recently used went
    // Decoding 0 again pushed out the next oldest record, 1, so 64 is still the cached object.
    EXPECT_EQ(HitmarkType::List(64), held[64]);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
