/*
 * Checks the decoding of head bar records, their defaults, and the caches for records and sprites.
 * HeadbarStore puts encoded records in a config archive and two small sprites in a sprite archive,
 * then hands both to HeadbarType. List decodes a record by id, and the record's sprite getters
 * load from the sprite archive through a shared static cache. Tests of raw opcode order use
 * Decoded and need no store.
 */
#include "quellmark/vd2lib/configdecoder/headbar_type.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "config_archive.h"
#include "log_capture.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::HeadbarRecord;
using graphics::test::SpriteArchive;

constexpr int kSpriteArchive = 8;

// The sprites differ only in width, so m_width is enough to tell which one a getter returned.
cachegen::Bytes Sprite(int width) {
    return cachegen::EncodeSpriteFile(
        cachegen::SpriteFileFromPixels(std::vector<uint32_t>(size_t(width * 2), 0xFF00FF00), width, 2));
}

// Head bars in config group 33; sprites 0 (40 wide) and 1 (20 wide).
struct HeadbarStore {
    // A sprite's id is its position in the list: "full" is 0 and "empty" is 1. The caches are
    // emptied before Init so that List and the sprite getters cannot return objects from an
    // earlier store.
    explicit HeadbarStore(const std::vector<HeadbarRecord>& bars)
        : config({{HeadbarType::CONFIG_GROUP, test::EncodeAll(bars, cachegen::EncodeHeadbar)}}),
          sprites(kSpriteArchive, {{"full", {{"", Sprite(40)}}}, {"empty", {{"", Sprite(20)}}}}) {
        HeadbarType::ResetCache();
        HeadbarType::Init(config.archive, sprites.archive);
    }
    // The static pointers are cleared while both archives still exist, because the members are
    // destroyed only after this body.
    ~HeadbarStore() {
        HeadbarType::ResetCache();
        HeadbarType::Init(nullptr, nullptr);
    }
    test::ConfigArchive config;
    SpriteArchive sprites;
};

HeadbarType Decoded(const cachegen::Bytes& bytes) {
    return test::DecodedRecord<HeadbarType>(bytes);
}

TEST(HeadbarType, DecodesEveryFieldAndKnowsItsId) {
    HeadbarRecord r;
    r.unused1 = 300;
    r.sortPriority = 2;
    r.replacePriority = 3;
    r.displayTime = 500;
    r.unused6 = 9;
    r.fullSprite = 0;
    r.emptySprite = 40000;  // four-byte smart
    r.fadeStart = 20;
    r.width = 60;
    r.spriteInset = 4;
    // The full record comes second, so its expected id is 1 and differs from its position-zero
    // neighbour.
    HeadbarStore store({HeadbarRecord{}, r});
    ASSERT_TRUE(store.config.ok);
    const shared_ptr<HeadbarType> h = HeadbarType::List(1);
    EXPECT_EQ(h->m_id, 1);
    EXPECT_EQ(h->m_unused1, 300);
    EXPECT_EQ(h->m_sortPriority, 2);
    EXPECT_EQ(h->m_replacePriority, 3);
    EXPECT_EQ(h->m_displayTime, 500);
    EXPECT_EQ(h->m_unused6, 9);
    EXPECT_EQ(h->m_fullSprite, 0);
    EXPECT_EQ(h->m_emptySprite, 40000);
    EXPECT_EQ(h->m_fadeStart, 20);
    // The record never sets a fill step, so this is the default.
    EXPECT_EQ(h->m_fillStep, 1);
    EXPECT_EQ(h->m_width, 60);
    EXPECT_EQ(h->m_spriteInset, 4);
    EXPECT_EQ(HeadbarType::List(1), h);
}

TEST(HeadbarType, MissingFileIsDefaultsWithItsId) {
    HeadbarStore store({});
    const shared_ptr<HeadbarType> h = HeadbarType::List(5);
    EXPECT_EQ(h->m_id, 5);
    EXPECT_EQ(h->m_sortPriority, 255);
    EXPECT_EQ(h->m_replacePriority, 255);
    EXPECT_EQ(h->m_fadeStart, -1);
    EXPECT_EQ(h->m_displayTime, 70);
    EXPECT_EQ(h->m_width, 30);
    EXPECT_EQ(h->m_fillStep, 1);
    EXPECT_EQ(h->m_spriteInset, 0);
    EXPECT_FALSE(h->GetFullSprite());
    EXPECT_FALSE(h->GetEmptySprite());
    EXPECT_EQ(store.sprites.loader.m_blockingFetches, 0);  // -1 never reaches the archive
    // The key is the whole 64-bit id; the record keeps its low 32 bits.
    const shared_ptr<HeadbarType> wide = HeadbarType::List((1LL << 32) + 5);
    // If the key were cut to 32 bits, both ids would be 5 and the cached h would come back.
    EXPECT_NE(wide, h);
    EXPECT_EQ(wide->m_id, 5);
}

TEST(HeadbarType, OpcodesInTheStream) {
    using cachegen::ConfigRecordWriter;
    struct Case {
        const char* what;
        cachegen::Bytes bytes;
        int fadeStart;
        int sortPriority;
    };
    // Opcodes 4 and 11 write the same field, so the last one in the stream decides: 4 gives 0 and
    // 11 gives the value that follows it. In "cut value", opcode 2 has no byte after it, so the
    // priority stays at 255.
    const Case cases[] = {
        {"fade now", ConfigRecordWriter().Op(4).Finish(), 0, 255},
        {"fade later wins", ConfigRecordWriter().Op(4).Op(11).P2(20).Finish(), 20, 255},
        {"fade now wins", ConfigRecordWriter().Op(11).P2(20).Op(4).Finish(), 0, 255},
        // 9 takes nothing: the 2 after it is the next opcode.
        {"silent skip", ConfigRecordWriter().Op(9).Op(2).P1(7).Finish(), -1, 7},
        {"cut value", ConfigRecordWriter().Op(2).Finish(false), -1, 255},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        const HeadbarType h = Decoded(c.bytes);
        EXPECT_EQ(h.m_fadeStart, c.fadeStart) << c.what;
        EXPECT_EQ(h.m_sortPriority, c.sortPriority) << c.what;
        // Opcode 9 is ignored without a message, so even "silent skip" expects no log entry.
        EXPECT_EQ(log.Count("unrecognised"), 0u) << c.what;
    }
}

TEST(HeadbarType, SpritesAreCachedUntilReset) {
    HeadbarRecord r;
    r.fullSprite = 0;
    r.emptySprite = 1;
    HeadbarRecord absent;
    absent.fullSprite = 7;  // not in the archive
    HeadbarStore store({r, absent});
    const shared_ptr<HeadbarType> h = HeadbarType::List(0);
    const shared_ptr<graphics::Pix32> full = h->GetFullSprite();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->m_width, 40);
    ASSERT_TRUE(h->GetEmptySprite());
    EXPECT_EQ(h->GetEmptySprite()->m_width, 20);
    EXPECT_EQ(h->GetFullSprite(), full);
    EXPECT_FALSE(HeadbarType::List(1)->GetFullSprite());
    // Only sprites 0 and 1 are held. The failed load of sprite 7 takes up no slot.
    EXPECT_EQ(HeadbarType::m_spriteCache.size(), 2u);

    EXPECT_EQ(HeadbarType::m_spriteCache.GetSpaceLeft(), 62);  // of 64

    HeadbarType::ResetCache();
    EXPECT_EQ(HeadbarType::m_spriteCache.size(), 0u);
    EXPECT_EQ(HeadbarType::m_recentUse.GetSpaceLeft(), 64);
    // The test still holds h and full, so their addresses cannot be reused, and a different
    // pointer proves that a new object was made.
    EXPECT_NE(HeadbarType::List(0), h);
    // A record from before the reset still works and loads its sprite afresh.
    EXPECT_NE(h->GetFullSprite(), full);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
