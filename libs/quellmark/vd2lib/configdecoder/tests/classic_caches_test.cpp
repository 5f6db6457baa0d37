/*
 * Checks the config types' static caches: their capacities, how item sprite keys are packed,
 * hashed and compared, and which caches the client's reset empties. The caches are static and so
 * outlive each test, which is why tests reset them before measuring or after filling them. The
 * reset test decodes real records from a small config archive and recognises a surviving cache
 * entry by its pointer.
 */
#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "cachegen/entity_overlay_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/classic_cache_reset.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/enum_type.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/shell_config_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"
#include "quellmark/vd2lib/configdecoder/inv_type.h"
#include "quellmark/vd2lib/configdecoder/varc_type.h"
#include "quellmark/vd2lib/configdecoder/var_bit_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark::configdecoder {
namespace {

using test::ConfigArchive;

// Free space equals capacity only while a cache is empty. The object and location caches are
// emptied first; the others are read as they stand, so a record left behind by another test would
// show up here as one place too few.
TEST(ClassicCaches, CapacitiesOfEveryCache) {
    ObjType::ResetCache();
    LocType::ResetCache();
    struct Case {
        const char* cache;
        int32_t capacity;
    };
    // Paired with the expected array by position: index 5 is the spot models and expects 30. A new
    // cache needs an entry at the same index in both, since the loop's bound comes from this array
    // alone.
    const Case cases[] = {
        {"loc records", LocType::m_recentUse.GetSpaceLeft()},
        {"loc base models", LocType::m_mc1.GetSpaceLeft()},
        {"loc scene models", LocType::m_mc2.GetSpaceLeft()},
        {"loc lit models", LocType::m_mc3.GetSpaceLeft()},
        {"npc models", NpcType::m_modelCache.GetSpaceLeft()},
        {"spot models", SpotType::m_modelCache.GetSpaceLeft()},
        {"obj records", g_objStatics.m_recentUse.GetSpaceLeft()},
        {"obj models", g_objStatics.m_modelCache.GetSpaceLeft()},
        {"obj sprites", g_objStatics.m_spriteCache.GetSpaceLeft()},
        {"npc records", NpcType::m_recentUse.GetSpaceLeft()},
        {"varp records", VarpType::m_recentUse.GetSpaceLeft()},
        {"db rows", DBRowType::m_recentUse.GetSpaceLeft()},
        {"hunt records", HuntType::m_recentUse.GetSpaceLeft()},
        {"seq records", SeqType::m_recentUse.GetSpaceLeft()},
        {"seq frame sets", SeqType::m_framesetCache.GetSpaceLeft()},
        {"seq key-frame sets", SeqType::m_keyFrameSetCache.GetSpaceLeft()},
        {"map element sprites", MapElementType::m_spriteCache.GetSpaceLeft()},
    };
    const int32_t expected[] = {4096, 500, 128, 128, 64, 30, 64, 50, 200, 64, 64, 64, 64, 64, 100, 100, 256};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].capacity, expected[i]) << cases[i].cache;
}

TEST(ClassicCaches, ItemSpriteKeysHashTheirTextWithFnv1) {
    // 0x811C9DC5 is the 32-bit FNV offset basis, the value the hash starts from. FNV-1 multiplies
    // before it mixes in each byte, so the value for "Take" also tells it apart from FNV-1a.
    EXPECT_EQ(ObjSpriteCacheKey::HashText(""), 0x811C9DC5u);
    EXPECT_EQ(ObjSpriteCacheKey::HashText("Take"), 0x21281184u);
    // The length 9 is given explicitly because std::string would otherwise end at the zero byte
    // itself, and the check would no longer exercise HashText.
    EXPECT_EQ(ObjSpriteCacheKey::HashText(std::string("Take\0more", 9)), 0x21281184u);  // stops at a zero byte

    const ObjSpriteCacheKey key(0x1234, 2, SpriteTextType::COUNT, 50, 0x303030, "Take");
    // The id 0x1234 takes the low 16 bits, the 2 starts at bit 16 and the text type at bit 24,
    // where COUNT contributes 1.
    EXPECT_EQ(key.m_packed, 0x01021234u);
    // The hash is the 32-bit sum of the text hash, the packed word and the two remaining numbers,
    // here 0x225A541A. The inner cast keeps it to 32 bits before it widens to size_t.
    EXPECT_EQ(ObjSpriteCacheKeyHash()(key), size_t(uint32_t(0x21281184u + 0x01021234u + 50u + 0x303030u)));
    // The id keeps its low 16 bits.
    EXPECT_EQ(ObjSpriteCacheKey(0x11234, 0, SpriteTextType::NONE, 0, 0, "").m_packed, 0x1234u);

    ObjType::ResetCache();
    auto& sprites = g_objStatics.m_spriteCache;
    // Stores a sprite only when no equal key is found, so the cache size counts distinct keys:
    // four calls below leave three entries.
    const auto put = [&](const ObjSpriteCacheKey& k) {
        if (!sprites.Find(k)) sprites.Put(make_shared<ObjSprite>(ObjType::SPRITE_WIDTH, ObjType::SPRITE_HEIGHT), 1, k);
    };
    put(ObjSpriteCacheKey(7, 1, SpriteTextType::COUNT, 3, 0, ""));
    put(ObjSpriteCacheKey(7, 1, SpriteTextType::COUNT, 3, 0x111111, ""));  // the shadow alone differs
    put(ObjSpriteCacheKey(7, 1, SpriteTextType::TEXT, 3, 0, "x"));
    put(ObjSpriteCacheKey(7, 1, SpriteTextType::TEXT, 3, 0, "x"));  // equal words and text: shared
    EXPECT_EQ(sprites.size(), 3u);

    // An object record beside the sprites shows the difference in scope: the sprite reset leaves
    // it in place, the full reset removes it.
    g_objStatics.m_recentUse.Put(make_shared<ObjType>(), 1, 7);
    ObjType::ResetSpriteCache();
    EXPECT_EQ(sprites.size(), 0u);
    EXPECT_EQ(g_objStatics.m_recentUse.size(), 1u);
    ObjType::ResetCache();
    EXPECT_EQ(g_objStatics.m_recentUse.size(), 0u);
}

TEST(ClassicCaches, ClientResetEmptiesItsTypesAndKeepsTheOthers) {
    // The non-default 5 lets the test see later that the enum record was really decoded from the
    // archive.
    cachegen::EnumRecord e;
    e.defaultInt = 5;
    ConfigArchive config({{IdkType::CONFIG_GROUP, {cachegen::EncodeIdk({})}},
                        {EnumType::CONFIG_GROUP, {cachegen::EncodeEnum(e)}},
                        {VarBitType::CONFIG_GROUP, {{0}}},
                        {VarpType::CONFIG_GROUP, {{0}}},
                        {HitmarkType::CONFIG_GROUP, {cachegen::EncodeHitmark({})}},
                        {HeadbarType::CONFIG_GROUP, {cachegen::EncodeHeadbar({})}}});
    ASSERT_TRUE(config.ok);
    IdkType::Init(config.archive, nullptr);
    EnumType::Init(config.archive);
    VarBitType::Init(config.archive);
    VarpType::Init(config.archive);
    NpcType::Init(config.archive, nullptr);
    ParamType::Init(config.archive);
    HuntType::Init(config.archive);
    HitmarkType::Init(config.archive, nullptr, nullptr);
    HeadbarType::Init(config.archive, nullptr);

    // These pointers are held until the end of the test on purpose. While the old records stay
    // alive, a newly decoded one cannot land at the same address, so comparing pointers reliably
    // tells a new record from a cached one.
    const shared_ptr<IdkType> kit = IdkType::List(0);
    const shared_ptr<EnumType> enumType = EnumType::List(0);
    const shared_ptr<VarBitType> varbit = VarBitType::List(0);
    const shared_ptr<VarpType> varp = VarpType::List(0);
    const shared_ptr<NpcType> npc = NpcType::List(0);
    const shared_ptr<ParamType> param = ParamType::List(0);
    const shared_ptr<HuntType> hunt = HuntType::List(0);
    const shared_ptr<HitmarkType> hitmark = HitmarkType::List(0);
    const shared_ptr<HeadbarType> headbar = HeadbarType::List(0);
    // These types get a placeholder entry put straight into their caches, without an archive; only
    // the cache sizes are checked for them.
    LocType::m_recentUse.Put(make_shared<LocType>(), 1, 3);
    SpotType::m_recentUse.Put(make_shared<SpotType>(), 1, 3);
    DBRowType::m_recentUse.Put(make_shared<DBRowType>(), 1, 3);
    DBTableType::m_recentUse.Put(make_shared<DBTableType>(), 1, 3);
    g_objStatics.m_recentUse.Put(make_shared<ObjType>(), 1, 3);
    SeqType::m_recentUse.Put(make_shared<SeqType>(), 1, 3);
    MapElementType::m_spriteCache.Put(make_shared<graphics::Pix32>(1, 1), 1, 3);

    ResetClientCaches();

    // Emptied: these decode again, into new records.
    EXPECT_NE(IdkType::List(0), kit);
    EXPECT_NE(VarBitType::List(0), varbit);
    EXPECT_NE(VarpType::List(0), varp);
    EXPECT_NE(NpcType::List(0), npc);
    EXPECT_NE(HeadbarType::List(0), headbar);
    for (size_t size : {LocType::m_recentUse.size(), SpotType::m_recentUse.size(), DBRowType::m_recentUse.size(),
                        DBTableType::m_recentUse.size(), g_objStatics.m_recentUse.size(), SeqType::m_recentUse.size(),
                        MapElementType::m_spriteCache.size()})
        EXPECT_EQ(size, 0u);
    // Kept: served from their caches.
    EXPECT_EQ(EnumType::List(0), enumType);
    EXPECT_EQ(EnumType::List(0)->m_defaultInt, 5);
    EXPECT_EQ(ParamType::List(0), param);
    EXPECT_EQ(HuntType::List(0), hunt);
    EXPECT_EQ(HitmarkType::List(0), hitmark);

    // The client reset leaves these five types alone, so each is emptied by its own reset. A hunt
    // record left here would make the capacity test find 63 free places instead of 64 if it ran
    // later.
    for (auto reset : {&IdkType::ResetCache, &EnumType::ResetCache, &ParamType::ResetCache, &HuntType::ResetCache,
                       &HitmarkType::ResetCache})
        reset();
    // Needed a second time because the List calls after the first reset filled several caches
    // again.
    ResetClientCaches();
    // The archive belongs to this test's local config, so the static pointers are cleared before
    // it goes out of scope.
    IdkType::Init(nullptr, nullptr);
    EnumType::Init(nullptr);
    VarBitType::Init(nullptr);
    VarpType::Init(nullptr);
    NpcType::Init(nullptr, nullptr);
    ParamType::Init(nullptr);
    HuntType::Init(nullptr);
    HitmarkType::Init(nullptr, nullptr, nullptr);
    HeadbarType::Init(nullptr, nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
