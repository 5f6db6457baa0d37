// The engine's own sprite groups on Mesa: group ids from real graphics
// defaults, sprite files made by our sprite encoder in the core's sprites
// archive, the moderator icons handed to the font helpers before anything
// else loads, the cross override and the group cache.
#include <gtest/gtest.h>

#include "cachegen/sprite_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/sprites/hard_coded_sprites.h"
#include "constants/constants.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"

namespace tvk {
namespace {

// MISSING is an id that no group of the test archive has, so a request for it never succeeds; the
// other four are the groups made in SetUp.
constexpr int32_t MOD_ICONS = 5, CROSS = 7, OTHER_CROSS = 9, HEAD_ICONS = 11, MISSING = 400;

// One file with an image per size pair, each pixel set to palette index 1: {4, 3} gives twelve
// indices, {0, 0} gives an image with none.
cachegen::CaskFixtureGroup SpriteGroup(uint32_t id, std::vector<std::pair<int, int>> sizes) {
    cachegen::SpriteFile file;
    file.fullWidth = 8;
    file.fullHeight = 8;
    file.palette = {0xFF0000};
    for (auto [w, h] : sizes) {
        cachegen::SpriteImage image;
        image.width = w;
        image.height = h;
        image.indices.assign(size_t(w * h), 1);
        file.sprites.push_back(image);
    }
    cachegen::CaskFixtureGroup group;
    group.id = id;
    group.files = {cachegen::EncodeSpriteFile(file)};
    return group;
}

// Opcode 22 with every group id, then the end.
std::unique_ptr<game::GraphicsDefaults> Defaults() {
    Packet p(64);
    p.p1(22);
    // The ids are told apart by position alone: the head icons stand fourth in this run, the cross
    // first and the moderator icons third in the next. A shifted entry would land in another
    // group's id.
    for (int32_t id : {MISSING, MISSING, MISSING, HEAD_ICONS, MISSING, MISSING}) p.p2(id);
    p.p1(0);
    p.p1(0);
    for (int32_t id : {CROSS, MISSING, MOD_ICONS, MISSING, MISSING, MISSING, MISSING}) p.p2(id);
    p.p1(0);
    // Back to the start, so that GraphicsDefaults reads what was just written.
    p.SetPos(0);
    return std::make_unique<game::GraphicsDefaults>(p);
}

// Builds a HardCodedSprites over the core and provider of MW7CoreFixture. The config provider
// starts without graphics defaults; each test sets them itself, which lets the first one see the
// state before they arrive.
class HardCodedSpritesTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        // Filled before the base SetUp, which brings up the store these groups are served from.
        m_sprites.groups = {SpriteGroup(MOD_ICONS, {{4, 3}, {0, 0}, {2, 2}}), SpriteGroup(CROSS, {{2, 2}}),
                            SpriteGroup(OTHER_CROSS, {{3, 3}}), SpriteGroup(HEAD_ICONS, {{5, 5}, {1, 1}})};
        MW7CoreFixture::SetUp();
        // GTEST_SKIP in the base only leaves the base's SetUp, so this one has to stop by itself.
        if (IsSkipped()) return;
        CaskArchive::Initialise(nullptr);
        m_config = std::make_unique<game::ConfigProvider>(m_empty, &Language::EN, &ModeGame::QUELLMARK, true, nullptr,
                                                          m_strategies, false);
        m_sprites_ = std::make_unique<HardCodedSprites>(*m_provider, *m_config, m_fonts, *m_core);
    }
    void TearDown() override {
        // GoogleTest runs TearDown for a skipped test too, and then nothing released below was
        // created.
        if (!IsSkipped()) {
            // Users go before what they use: HardCodedSprites holds references to the config
            // provider, the fonts and the core. Shutdown drops the moderator icons, which
            // FontHelpers hands out statically, while the core with their atlas is still up.
            m_sprites_.reset();
            m_config.reset();
            m_fonts.Shutdown();
            CaskArchive::Destroy();
        }
        MW7CoreFixture::TearDown();
    }
    // Frames of MainDraw with the store served between them.
    bool DrawUntilReady() {
        // One pass asks, Service delivers and a later pass finds the file; the limit of 100 turns
        // a load that never completes into a failed assertion instead of a hang.
        for (int i = 0; i < 100 && !m_sprites_->IsReady(); ++i) {
            m_sprites_->MainDraw();
            m_provider->Service();
        }
        return m_sprites_->IsReady();
    }
    // A group by id, asked until the store has it.
    shared_ptr<HardCodedSprites::SpriteReferences> Fetch(int32_t id, bool cache) {
        for (int i = 0; i < 100; ++i) {
            if (shared_ptr<HardCodedSprites::SpriteReferences> r = m_sprites_->GetSpriteReferencesFromGroupID(id, cache))
                return r;
            m_provider->Service();
        }
        return nullptr;
    }

    CaskEmptyResourceProvider m_empty;
    game::configtype::ConfigTypeListContainerStrategyArray m_strategies{};
    std::unique_ptr<game::ConfigProvider> m_config;
    graphics::FontHelpers m_fonts;
    // The object under test; m_sprites, without the last underscore, is the archive content set up
    // above.
    std::unique_ptr<HardCodedSprites> m_sprites_;
};

TEST_F(HardCodedSpritesTest, NothingLoadsBeforeTheModeratorIconsAreHandedOver) {
    m_sprites_->MainDraw();  // no graphics defaults yet
    EXPECT_FALSE(m_sprites_->IsReady());
    EXPECT_EQ(m_sprites_->GetSpriteReferences(m_sprites_->GetCross()), nullptr);
    EXPECT_EQ(m_sprites_->GetCross().m_groupID, -1);

    m_config->SetDefaults(Defaults());
    ASSERT_TRUE(DrawUntilReady());
    EXPECT_EQ(m_sprites_->GetCross().m_groupID, CROSS);
    EXPECT_EQ(m_sprites_->GetHintHeadIcons().m_groupID, HEAD_ICONS);
    // Every image of the group, the empty one with no atlas entry.
    const Array<graphics::FontHelpers::ModIconReference>& icons = graphics::FontHelpers::GetModIcons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0].m_width, 4);
    EXPECT_EQ(icons[0].m_height, 3);
    EXPECT_NE(icons[0].m_spriteReference, nullptr);
    EXPECT_EQ(icons[1].m_width, 0);
    EXPECT_EQ(icons[1].m_spriteReference, nullptr);
    EXPECT_NE(icons[2].m_spriteReference, nullptr);

    shared_ptr<HardCodedSprites::SpriteReferences> cross;
    // Being ready covers the moderator icons alone, so the cross still has to be asked for until
    // its file arrives.
    for (int i = 0; i < 100 && !cross; ++i) {
        cross = m_sprites_->GetSpriteReferences(m_sprites_->GetCross());
        m_provider->Service();
    }
    ASSERT_TRUE(cross);
    EXPECT_EQ((*cross)[0].m_width, 2);
    // A group the archive lacks stays null and is asked again.
    EXPECT_EQ(m_sprites_->GetSpriteReferences(m_sprites_->GetCompass()), nullptr);
    // TearDown calls Shutdown again, so it has to bear a second call.
    m_fonts.Shutdown();
    EXPECT_EQ(graphics::FontHelpers::GetModIcons().size(), 0u);
}

TEST_F(HardCodedSpritesTest, TheCrossOverrideGivesWayToTheCrossGroupsOwnId) {
    m_config->SetDefaults(Defaults());
    ASSERT_TRUE(DrawUntilReady());
    EXPECT_EQ(&m_sprites_->GetCrossGroup(), &m_sprites_->GetCross());
    EXPECT_EQ(m_sprites_->SetCrossGroupOverride(OTHER_CROSS), OTHER_CROSS);
    // The override serves as soon as its id is set, loaded or not.
    EXPECT_EQ(&m_sprites_->GetCrossGroup(), &m_sprites_->GetCrossOverride());
    EXPECT_EQ(m_sprites_->GetCrossOverride().m_references, nullptr);
    EXPECT_EQ(m_sprites_->SetCrossGroupOverride(CROSS), -1);
    EXPECT_EQ(&m_sprites_->GetCrossGroup(), &m_sprites_->GetCross());
}

TEST_F(HardCodedSpritesTest, CachedRequestsShareOneArrayAndOthersMakeTheirOwn) {
    m_config->SetDefaults(Defaults());
    ASSERT_TRUE(DrawUntilReady());
    EXPECT_EQ(m_sprites_->GetSpriteReferencesFromGroupID(-1, true), nullptr);
    EXPECT_EQ(m_sprites_->GetExistingSpriteReferencesFromGroupID(HEAD_ICONS), nullptr);
    const shared_ptr<HardCodedSprites::SpriteReferences> first = Fetch(HEAD_ICONS, true);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2u);
    // Answered from m_cache, so one call is enough without the loop in Fetch.
    EXPECT_EQ(m_sprites_->GetSpriteReferencesFromGroupID(HEAD_ICONS, true), first);
    EXPECT_EQ(m_sprites_->GetExistingSpriteReferencesFromGroupID(HEAD_ICONS), first);
    const shared_ptr<HardCodedSprites::SpriteReferences> uncached = Fetch(HEAD_ICONS, false);
    ASSERT_TRUE(uncached);
    EXPECT_NE(uncached, first);

    HardCodedSprites::SpriteGroup& icons = m_sprites_->GetModIcons();
    // One call is enough here as well: MainDraw has already had this file to become ready.
    ASSERT_TRUE(m_sprites_->GetSpriteReferences(icons));
    // A second holder of the group's array, to show that clearing reaches the entries and not just
    // the group's pointer.
    shared_ptr<HardCodedSprites::SpriteReferences> held = icons.m_references;
    m_sprites_->ClearGroupSpriteReferences(icons);
    EXPECT_EQ(icons.m_references, nullptr);
    EXPECT_EQ((*held)[0].m_atlasReference, nullptr);  // released, though the array is still held
}

}  // namespace
}  // namespace tvk
