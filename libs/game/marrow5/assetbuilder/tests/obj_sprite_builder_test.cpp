// Item sprites on Mesa: the item records and their model files served by
// the test world's store, the models built by the asset builder, the icon
// rendered with the fixed sun, outline and shadow into the core's sprite
// targets and copied into the sprite atlas; read back and compared with
// golden pictures (a crate, its certificate, its lent, bought and shard
// forms, all made of our encoder's shapes). The key layout as a table.
#include "game/marrow5/assetbuilder/obj_sprite_builder.h"

#include <gtest/gtest.h>

#include "cachegen/shape_model_builder.h"
#include "game/marrow5/assetbuilder/tests/model_store_fixture.h"
#include "game/marrow5/types/obj_type.h"
#include "golden_image.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "hal/render/targets/render_targets.h"
#include "ui/components/sprite_data.h"

namespace tvk::game {
namespace {

TEST(ObjSpriteCacheKey, EveryInputHasItsBitsAndEveryIdItsKey) {
    struct Case {
        int32_t id;
        bool recolours, highRes;
        uint32_t outline, shadow;
        int64_t key;
    };
    const Case cases[] = {
        {0, false, false, 0, 0, 0x20000},
        {0, false, false, 2, 0x000000, 0x80000 | 0x20000},
        {5, true, false, 1, 0, 0x20000 | 0x40000 | 0x100000 | 5},
        {5, false, true, 0, 0xFFFFFF, 0x20000 | 0x200000 | int64_t(0xFFFFFF) << 22 | 5},
        {131071, false, false, 3, 0x123456, 0x1FFFF | 0x20000 | 0xC0000 | int64_t(0x123456) << 22},
        // Past 17 bits the id goes on above the shadow, not into the flags.
        {131072, false, false, 0, 0, 0x20000 | int64_t(1) << 46},
        {131073, false, false, 0, 0, 0x20000 | int64_t(1) << 46 | 1},
        {0x7FFFFFFF, false, false, 0, 0, 0x20000 | 0x1FFFF | int64_t(0x3FFF) << 46},
        {-1, true, true, 3, 0xFFFFFF, -1},
    };
    for (const Case& c : cases) {
        const int64_t key = ObjSpriteBuilder::GetObjSpriteCacheKey(c.id, c.recolours, c.highRes, c.outline, c.shadow);
        EXPECT_EQ(key, c.key) << c.id;
        if (c.id == -1) continue;
        int32_t id = 0;
        bool recolours = false, highRes = false;
        uint32_t outline = 0, shadow = 0;
        ui::SpriteData::ObjSpriteCacheKeyDetails(key, id, recolours, highRes, outline, shadow);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(recolours, c.recolours);
        EXPECT_EQ(highRes, c.highRes);
        EXPECT_EQ(outline, c.outline);
        EXPECT_EQ(shadow, c.shadow & 0xFFFFFF);
    }
    EXPECT_NE(ObjSpriteBuilder::GetObjSpriteCacheKey(131072, false, false, 0, 0),
              ObjSpriteBuilder::GetObjSpriteCacheKey(0, false, false, 0, 0));
}

// Item 0 shows the crate, turned so that three of its sides face the
// camera; item 1 the note at zoom 2000 (the certificate look); item 2 is the
// certificate of item 0 in that look; item 3 a model the store has not.
constexpr int kItem = 0;
constexpr int kCertificate = 2;
constexpr int kAbsent = 3;
constexpr uint32_t kCrateModel = 4;

// The crate: large enough to fill most of the icon at the items' usual
// zoom, a picture a person can check by eye.
std::vector<uint8_t> CrateModel() { return test::Record({cachegen::BuildEngineShapeBatch(cachegen::CrateShape())}); }
// The certificates' note: a thin sheet of paper facing the camera.
constexpr uint32_t kNoteModel = 5;
std::vector<uint8_t> NoteModel() {
    cachegen::ShapePart sheet;
    sheet.x0 = -50, sheet.x1 = 50, sheet.y0 = -96, sheet.y1 = 0, sheet.z0 = -2, sheet.z1 = 2;
    sheet.rgb = 0xC8BE96;
    return test::Record({cachegen::BuildEngineShapeBatch({sheet})});
}

// The lent and bought forms' template shows a blue tag off to the right of
// the item it is drawn over; the shards' template a green six-sided cone of
// a gem.
constexpr int kLent = 4;
constexpr int kBought = 5;
constexpr int kTagTemplate = 6;
constexpr int kShard = 7;
constexpr int kShardTemplate = 8;
constexpr uint32_t kTagModel = 6;
constexpr uint32_t kGemModel = 7;
std::vector<uint8_t> TagModel() {
    cachegen::ShapePart tag;
    tag.x0 = 44, tag.x1 = 70, tag.y0 = -30, tag.y1 = -6, tag.z0 = -70, tag.z1 = -64;
    tag.rgb = 0x3050D0;
    return test::Record({cachegen::BuildEngineShapeBatch({tag})});
}
std::vector<uint8_t> GemModel() {
    cachegen::ShapePart gem;
    gem.kind = cachegen::ShapePart::Kind::CONE;
    gem.y0 = -96, gem.y1 = 0, gem.radius = 46, gem.sides = 6;
    gem.rgb = 0x30B050;
    return test::Record({cachegen::BuildEngineShapeBatch({gem})});
}

class ObjSpriteBuilderTest : public test::ModelStoreTest<ObjTypeList> {
protected:
    const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) override {
        const uint8_t models = uint8_t(CaskArchive::CASK_MODELSMW7->GetArchiveID());
        store.AddRecord(models, kCrateModel, CrateModel());
        store.AddRecord(models, kNoteModel, NoteModel());
        store.AddRecord(models, kTagModel, TagModel());
        store.AddRecord(models, kGemModel, GemModel());
        // The crate at zoom 2000, pitched 20 degrees and turned 45.
        store.AddGroup(uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID()), 0,
                       {{kItem, {1, 0, uint8_t(kCrateModel), 4, 0x07, 0xD0, 5, 0, 114, 6, 1, 0, 0}},
                        {1, {1, 0, uint8_t(kNoteModel), 4, 0x07, 0xD0, 0}},
                        {kCertificate, {97, 0, 0, 98, 0, 1, 0}},
                        {kAbsent, {1, 0, 99, 0}},
                        {kLent, {121, 0, kItem, 122, 0, kTagTemplate, 0}},
                        {kBought, {139, 0, kItem, 140, 0, kTagTemplate, 0}},
                        {kTagTemplate, {1, 0, uint8_t(kTagModel), 4, 0x07, 0xD0, 0}},
                        {kShard, {161, 0, kItem, 162, 0, kShardTemplate, 0}},
                        {kShardTemplate, {1, 0, uint8_t(kGemModel), 4, 0x07, 0xD0, 0}}});
        return *CaskArchive::CASK_CONFIG_OBJ;
    }
    std::unique_ptr<ObjTypeList> MakeList(CaskResourceProvider& provider) override {
        return std::make_unique<ObjTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, provider,
                                             nullptr, true);
    }
    void SetUp() override {
        ModelStoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_core->InitPostProcessing());
        // Lit as in the game, not the fixture's flat albedo.
        m_core->GetEffectManager().EnableEffect(graphics::DEBUG_ALBEDO, false);
        // The composite of the scratch target draws with the primitive
        // programs, which the application frame makes.
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        if (m_madeFamily) {
            ASSERT_TRUE(PrimitiveShaderFamily::Create());
        }
        m_sprites = std::make_unique<ObjSpriteBuilder>(*m_core);
    }
    void TearDown() override {
        m_sprites.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        ModelStoreTest::TearDown();
    }

    const DataStatus* Build(ui::SpriteData& data, int id, bool& changed, int32_t w = 0, int32_t h = 0) {
        const shared_ptr<ObjType> item = Record(id);
        EXPECT_NE(item, nullptr);
        if (!item) return &DataStatus::MISSING;
        return Ask([&] { return m_sprites->BuildObjectSprite(data, *item, 1, *m_core, *m_builder, nullptr, w, h, changed); });
    }
    // The target's colour from (0, 0), w x h, top row first, as 0xAARRGGBB.
    std::vector<uint32_t> Read(const shared_ptr<render::RenderTargets>& target, uint32_t w, uint32_t h) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        Primary().ReadColourTargetData(target.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, w, h);
        std::vector<uint32_t> out(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[((size_t(h) - 1 - y) * w + x) * 4];
                out[size_t(y) * w + x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        return out;
    }
    std::string CompareWithGolden(const std::vector<uint32_t>& picture, int w, int h, const char* name) {
        tvk::test::GoldenTolerance within;
        within.channelTolerance = 2;
        return tvk::test::CompareWithGoldenWithin(tvk::test::golden::ToRgba(picture.data(), w, h), w, h,
                                                  std::string(TVK_GOLDEN_DIR) + "/" + name, within);
    }

    std::unique_ptr<ObjSpriteBuilder> m_sprites;
    bool m_madeFamily = false;
};

TEST_F(ObjSpriteBuilderTest, AnIconIsDrawnOnceIntoTheAtlasWithItsOutlineAndShadow) {
    if (IsSkipped()) return;
    ui::SpriteData data;
    data.SetSpriteOutline(1);
    data.SetSpriteShadowRGB(0x000000);
    bool changed = false;
    ASSERT_EQ(Build(data, kItem, changed), &DataStatus::READY);
    const int64_t key = ObjSpriteBuilder::GetObjSpriteCacheKey(kItem, false, false, 1, 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(data.GetSpriteHash(), key);
    ASSERT_TRUE(data.GetSpriteAtlasReference());
    EXPECT_EQ(data.GetSpriteAtlasReference()->GetSpriteHash(), key);
    EXPECT_EQ(data.GetSpriteAtlasReference()->GetWidth(), 36);
    EXPECT_EQ(data.GetSpriteAtlasReference()->GetHeight(), 32);
    // Drawn again on the frames its shaders were still compiling.
    const uint32_t drawn = m_sprites->GetRenderCount();
    EXPECT_GE(drawn, 1u);
    EXPECT_TRUE(m_sprites->GetItemRequest().IsEmpty());  // stored: the requests start again
    for (uint32_t slot : {0u, 1u}) {
        const shared_ptr<render::RenderTargets>& target = m_core->GetObjectSpriteRT(slot);
        ASSERT_TRUE(target && target->HasColourTargets()) << slot;
        EXPECT_EQ(target->GetColourTargetTextures()[0]->GetDesc().m_Width, 64u);
        EXPECT_EQ(target->GetColourTargetTextures()[0]->GetDesc().m_Height, 64u);
    }
    EXPECT_STREQ(m_core->GetObjectSpriteRT(0)->GetName(), "ObjectSprite0");
    EXPECT_STREQ(m_core->GetObjectSpriteRT(1)->GetName(), "ObjectSprite1");
    const std::vector<uint32_t> icon = Read(m_core->GetObjectSpriteRT(0), 36, 32);
    size_t opaque = 0;
    for (uint32_t p : icon) opaque += (p >> 24) == 0xFF;
    // The crate fills most of the icon, lit in its own colours inside the
    // dark outline; the corners stay clear.
    EXPECT_GT(opaque, icon.size() / 2);
    EXPECT_LT(opaque, icon.size());
    const uint32_t middle = icon[16 * 36 + 17];
    EXPECT_EQ(middle >> 24, 0xFFu);
    EXPECT_GT(((middle >> 16) & 0xFF) + ((middle >> 8) & 0xFF) + (middle & 0xFF), 150u) << std::hex << middle;
    EXPECT_EQ(icon[0] >> 24, 0u);
    EXPECT_EQ(CompareWithGolden(icon, 36, 32, "item_icon_outline1_black_shadow.png"), "");

    // The same key again: served from the atlas, nothing drawn.
    ui::SpriteData again;
    again.SetSpriteOutline(1);
    bool changedAgain = true;
    const shared_ptr<ObjType> item = Record(kItem);
    EXPECT_EQ(m_sprites->BuildObjectSprite(again, *item, 1, *m_core, *m_builder, nullptr, 0, 0, changedAgain),
              &DataStatus::READY);
    EXPECT_TRUE(changedAgain);  // this data held no key yet
    EXPECT_EQ(again.GetSpriteAtlasReference(), data.GetSpriteAtlasReference());
    EXPECT_EQ(m_sprites->BuildObjectSprite(again, *item, 1, *m_core, *m_builder, nullptr, 0, 0, changedAgain),
              &DataStatus::READY);
    EXPECT_FALSE(changedAgain);
    EXPECT_EQ(m_sprites->GetRenderCount(), drawn);
}

TEST_F(ObjSpriteBuilderTest, ACertificateDrawsItsItemSmallInTheScratchTargetOverItsOwn) {
    if (IsSkipped()) return;
    ui::SpriteData data;
    data.SetSpriteOutline(1);
    bool changed = false;
    ASSERT_EQ(Build(data, kCertificate, changed), &DataStatus::READY);
    // Its own model, then the item in the scratch target (drawn again on
    // frames its shaders were still compiling).
    EXPECT_GE(m_sprites->GetRenderCount(), 2u);
    EXPECT_EQ(data.GetSpriteHash(), ObjSpriteBuilder::GetObjSpriteCacheKey(kCertificate, false, false, 1, 0));
    const std::vector<uint32_t> scratch = Read(m_core->GetObjectSpriteRT(1), 36, 32);
    size_t drawn = 0;
    for (uint32_t p : scratch) drawn += (p >> 24) != 0;
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(CompareWithGolden(Read(m_core->GetObjectSpriteRT(0), 36, 32), 36, 32, "certificate_icon.png"), "");
}

// Lent and bought forms draw the item first and their own tag over it, in
// one target: the same picture under two keys. A shard draws its gem, then
// the item small in the scratch target over it, as a certificate does.
TEST_F(ObjSpriteBuilderTest, DerivedFormsDrawTheirItemUnderOrOverTheirOwnModel) {
    if (IsSkipped()) return;
    struct Case {
        int id;
        const char* golden;
        bool scratchUsed;
    };
    const Case cases[] = {
        {kLent, "lent_icon.png", false},
        {kBought, "lent_icon.png", false},
        {kShard, "shard_icon.png", true},
    };
    for (const Case& c : cases) {
        ui::SpriteData data;
        data.SetSpriteOutline(1);
        data.SetSpriteShadowRGB(0x000000);
        bool changed = false;
        const uint32_t before = m_sprites->GetRenderCount();
        ASSERT_EQ(Build(data, c.id, changed), &DataStatus::READY) << c.id;
        EXPECT_GE(m_sprites->GetRenderCount() - before, 2u) << c.id;  // two models
        const int64_t key = ObjSpriteBuilder::GetObjSpriteCacheKey(c.id, false, false, 1, 0);
        EXPECT_EQ(data.GetSpriteHash(), key) << c.id;
        ASSERT_TRUE(data.GetSpriteAtlasReference()) << c.id;
        EXPECT_EQ(data.GetSpriteAtlasReference()->GetSpriteHash(), key) << c.id;
        EXPECT_EQ(bool(m_core->GetObjectSpriteRT(1)), true);
        const std::vector<uint32_t> icon = Read(m_core->GetObjectSpriteRT(0), 36, 32);
        // Both models show: the crate's brown and the tag's blue or the
        // gem's green.
        size_t brown = 0, other = 0;
        for (uint32_t p : icon) {
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if ((p >> 24) != 0xFF) continue;
            brown += r > b + 40 && g > b;
            other += c.scratchUsed ? (g > r + 40 && g > b + 20) : (b > r + 40 && b > g + 20);
        }
        EXPECT_GT(brown, 20u) << c.id;
        EXPECT_GT(other, 20u) << c.id;
        EXPECT_EQ(CompareWithGolden(icon, 36, 32, c.golden), "") << c.id;
    }
}

TEST_F(ObjSpriteBuilderTest, AHighResolutionPictureStaysInItsTargetAndIsDrawnEachTime) {
    if (IsSkipped()) return;
    ui::SpriteData data;
    data.SetObjSpriteIsHighRes(true);
    data.SetSpriteOutline(2);  // ignored for these
    bool changed = false;
    ASSERT_EQ(Build(data, kItem, changed, 100, 60), &DataStatus::READY);
    EXPECT_EQ(data.GetSpriteHash(), ObjSpriteBuilder::GetObjSpriteCacheKey(kItem, false, true, 2, 0));
    EXPECT_FALSE(data.GetSpriteAtlasReference());
    const shared_ptr<render::RenderTargets>& target = m_core->GetObjectSpriteRT(2);
    ASSERT_TRUE(target && target->HasColourTargets());
    EXPECT_EQ(target->GetColourTargetTextures()[0]->GetDesc().m_Width, 128u);
    EXPECT_EQ(target->GetColourTargetTextures()[0]->GetDesc().m_Height, 64u);
    EXPECT_STREQ(target->GetName(), "ObjectSprite2");
    const uint32_t drawn = m_sprites->GetRenderCount();
    const shared_ptr<ObjType> item = Record(kItem);
    EXPECT_EQ(m_sprites->BuildObjectSprite(data, *item, 1, *m_core, *m_builder, nullptr, 100, 60, changed),
              &DataStatus::READY);
    EXPECT_FALSE(changed);
    EXPECT_EQ(m_sprites->GetRenderCount(), drawn + 1);
    EXPECT_FALSE(m_core->GetObjectSpriteRT(0));  // the atlas slots are not touched
}

TEST_F(ObjSpriteBuilderTest, AModelTheStoreHasNotGivesNoSprite) {
    if (IsSkipped()) return;
    ui::SpriteData data;
    bool changed = true;
    EXPECT_EQ(Build(data, kAbsent, changed), &DataStatus::MISSING);
    EXPECT_FALSE(changed);
    EXPECT_EQ(data.GetSpriteHash(), ui::SpriteData().GetSpriteHash());
    EXPECT_EQ(m_sprites->GetRenderCount(), 0u);
}

}  // namespace
}  // namespace tvk::game
