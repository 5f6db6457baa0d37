/*
 * Map element records are encoded, decoded and compared with the expected flags, fields and
 * polygon bounds. The last test loads records and sprites from in-memory archives through
 * MapElementType::Init and then follows sprites into the cache. Records, their count and the
 * sprite cache are static, so that test resets the cache before loading and detaches the archives
 * at the end.
 */
#include "quellmark/vd2lib/configdecoder/map_element_type.h"

#include <gtest/gtest.h>

#include "cachegen/db_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "config_archive.h"
#include "log_capture.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::MapElementRecord;
using graphics::test::SpriteArchive;
using test::ConfigArchive;

constexpr int kSpriteArchive = 8;

cachegen::Bytes Sprite(int width) {
    return cachegen::EncodeSpriteFile(
        cachegen::SpriteFileFromPixels(std::vector<uint32_t>(size_t(width * 2), 0xFF00FF00), width, 2));
}

// Decoding has two steps, PostDecode after Decode, and both must run before the fields are
// compared. The id 3 is arbitrary, as no test using this helper looks at it.
MapElementType Decoded(const MapElementRecord& record) {
    GamePacket packet(cachegen::EncodeMapElement(record));
    MapElementType element(3);
    element.Decode(packet);
    element.PostDecode();
    return element;
}

// Bit 0 of the flags shows the element on the world map and bit 1 on the minimap. A record without
// flags behaves like flags of 1, which differs from a stored 0 that hides it on both.
TEST(MapElementType, VisibilityFlags) {
    struct Case {
        std::optional<uint8_t> flags;
        bool worldMap;
        bool miniMap;
    };
    for (const Case c : {Case{std::nullopt, true, false}, Case{0, false, false}, Case{1, true, false},
                         Case{2, false, true}, Case{3, true, true}}) {
        MapElementRecord r;
        r.flags = c.flags;
        const MapElementType e = Decoded(r);
        EXPECT_EQ(e.m_showOnWorldMap, c.worldMap) << int(c.flags.value_or(255));
        EXPECT_EQ(e.m_showOnMiniMap, c.miniMap) << int(c.flags.value_or(255));
    }
}

TEST(MapElementType, FieldsAndDefaults) {
    const MapElementType blank = Decoded({});
    EXPECT_EQ(blank.m_sprite, -1);
    EXPECT_EQ(blank.m_textColour, 0);  // a label without a colour is black
    EXPECT_EQ(blank.m_category, -1);
    EXPECT_EQ(blank.m_ops.size(), 5u);
    // Without points the bounds stay inverted, the minimum at the largest int and the maximum at
    // the smallest, so the first point compared would replace both.
    EXPECT_EQ(blank.m_polygonMinX, INT_MAX);
    EXPECT_EQ(blank.m_polygonMaxZ, INT_MIN);

    MapElementRecord r;
    r.sprite = 12;
    r.sprite2 = 32767;  // the short form of -1
    r.text = "Bank";
    r.textColour = 0xFFAA00;
    r.textSize = 2;
    r.ops[1] = "Hidden";  // no option rule here: kept as it is
    r.category = 750;
    r.flashSprite = 5;
    r.raw = {16, 28, 9, 29, 0, 200, 4, 1, 0, 0};  // listed off, opcode 28, alignment, an unknown opcode 200
    tvk::test::LogCapture log;
    const MapElementType e = Decoded(r);
    EXPECT_EQ(e.m_sprite, 12);
    EXPECT_EQ(e.m_sprite2, -1);
    EXPECT_EQ(e.m_text, "Bank");
    EXPECT_EQ(e.m_textSize, 2);
    EXPECT_EQ(e.m_ops[1], "Hidden");
    EXPECT_EQ(e.m_category, 750);
    EXPECT_EQ(e.m_flashSprite, 5);
    EXPECT_FALSE(e.m_listed);
    EXPECT_EQ(e.m_opcode28Byte, 9);
    EXPECT_EQ(e.m_alignment1, 0);
    EXPECT_EQ(log.Count("Error unrecognised .mapelement config code: 200"), 1u);
    EXPECT_EQ(log.Count("Error unrecognised .mapelement config code: 4"), 0u);  // 4 read as the colour opcode
    // Opcode 4 takes three bytes, high byte first: 1, 0, 0 gives 0x010000 in place of the 0xFFAA00
    // set above.
    EXPECT_EQ(e.m_textColour, 0x010000);  // the later colour opcode wins
}

TEST(MapElementType, PolygonAndItsBounds) {
    MapElementRecord r;
    r.polygon = MapElementRecord::Polygon{{{0, 0}, {10, -5}, {-3, 7}}, 0x123, {1, 2}, {-1, 2, 3}};
    const MapElementType e = Decoded(r);
    ASSERT_EQ(e.m_polygonPoints.size(), 6u);
    // Points are stored flat as x, z pairs, so index 3 is the z of the second point, (10, -5). The
    // bounds are taken per axis and may come from different points: the smallest x, -3, belongs to
    // the third.
    EXPECT_EQ(e.m_polygonPoints[3], -5);
    EXPECT_EQ(e.m_polygonMinX, -3);
    EXPECT_EQ(e.m_polygonMaxX, 10);
    EXPECT_EQ(e.m_polygonMinZ, -5);
    EXPECT_EQ(e.m_polygonMaxZ, 7);
    EXPECT_EQ(e.m_polygonFill, 0x123);
    ASSERT_EQ(e.m_polygonColours.size(), 2u);
    ASSERT_EQ(e.m_polygonPointBytes.size(), 3u);
    // Point bytes are signed, so -1 does not come back as 255.
    EXPECT_EQ(e.m_polygonPointBytes[0], -1);

    // No points: the fill value and the colours are still read, no point bytes.
    MapElementRecord empty;
    empty.polygon = MapElementRecord::Polygon{{}, 7, {4, 5, 6}, {}};
    empty.category = 3;
    const MapElementType f = Decoded(empty);
    EXPECT_TRUE(f.m_polygonPoints.empty());
    EXPECT_EQ(f.m_polygonFill, 7);
    EXPECT_EQ(f.m_polygonColours.size(), 3u);
    EXPECT_TRUE(f.m_polygonPointBytes.empty());
    EXPECT_EQ(f.m_category, 3);  // read in step after the polygon
    EXPECT_EQ(f.m_polygonMinX, INT_MAX);
}

TEST(MapElementType, InitLoadsEveryRecordAndCachesSprites) {
    MapElementRecord withSprite;
    withSprite.sprite = 1;
    // Record 1 names a different sprite for each GetSprite argument, so asking for both leaves two
    // cache entries. Record 0 names none.
    withSprite.sprite2 = 0;
    ConfigArchive config({{MapElementType::CONFIG_GROUP, {cachegen::EncodeMapElement({}), cachegen::EncodeMapElement(withSprite)}}});
    SpriteArchive sprites(kSpriteArchive, {{"a", {{"", Sprite(10)}}}, {"b", {{"", Sprite(20)}}}});
    ASSERT_TRUE(config.ok);
    ASSERT_TRUE(sprites.ok);
    MapElementType::ResetCache();
    MapElementType::Init(config.archive, sprites.archive);
    EXPECT_EQ(MapElementType::m_num, 2);
    EXPECT_EQ(MapElementType::List(1).GetID(), 1);
    EXPECT_EQ(MapElementType::List(1).m_sprite, 1);
    const shared_ptr<graphics::Pix32> icon = MapElementType::List(1).GetSprite(false);
    ASSERT_TRUE(icon);
    EXPECT_EQ(MapElementType::List(1).GetSprite(false), icon);
    EXPECT_TRUE(MapElementType::List(1).GetSprite(true));
    EXPECT_EQ(MapElementType::m_spriteCache.size(), 2u);
    // The count is taken after both sprites are loaded. An id of -1 must then return null without
    // a fetch and without a cache entry.
    const int fetches = sprites.loader.m_blockingFetches;
    EXPECT_FALSE(MapElementType::GetSprite(-1));
    EXPECT_FALSE(MapElementType::List(0).GetSprite(false));  // -1
    EXPECT_EQ(sprites.loader.m_blockingFetches, fetches);
    EXPECT_EQ(MapElementType::m_spriteCache.size(), 2u);
    // The reset empties the sprite cache and keeps the records.
    MapElementType::ResetCache();
    EXPECT_EQ(MapElementType::m_spriteCache.size(), 0u);
    EXPECT_EQ(MapElementType::List(1).m_sprite, 1);
    // Loading from null archives drops the records, so nothing static refers to the local archives
    // once the test ends.
    MapElementType::Init(nullptr, nullptr);
    EXPECT_EQ(MapElementType::m_num, 0);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
