// The asset caches that type lists keep beside their records, over lists the
// config provider makes: sprite references by sprite id, effect models and
// sky models by record id, the sky models built by real model jobs on Mesa.
// The lists live below the engine's graphics, so their caches are tested here
// where sprites and models are whole types.
#include <gtest/gtest.h>

#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"

namespace tvk::game {
namespace {

using G = CaskConfigGroup;
using graphics::Model;
using graphics::SpriteAtlasReference;

// A sprite whose atlas place is still to come, told apart by its hash.
shared_ptr<SpriteAtlasReference> Sprite(int64_t hash) { return make_shared<SpriteAtlasReference>(hash, nullptr, -1); }

// The provider with on-demand lists of the six types whose lists cache assets.
class ListCaches : public tvk::test::ConfigProviderHarness {
public:
    bool Load() {
        for (const CaskConfigGroup* g : {G::HITMARKTYPE, G::HEADBARTYPE, G::MELTYPE, G::MSITYPE, G::SKYBOXTYPE,
                                         G::SPOTTYPE}) {
            m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        }
        Start();
        return RunUntilStage(ConfigProvider::STAGE_LOADED) && tvk::test::WaitFor([&] {
                   Step();
                   return m_config->GetListsStillLoadingCount() == 0;
               });
    }
    template <class List>
    List& Get(const CaskConfigGroup* group) {
        return *static_cast<List*>(m_config->GetList(group));
    }
};

class SpriteCacheTest : public ::testing::Test, public ListCaches {
protected:
    void SetUp() override { ASSERT_TRUE(Load()); }
};

// Fills a list's cache to its capacity with sprites 0 .. capacity - 1 while
// sprite 0 is also held elsewhere; one more drops sprite 0, the least
// recently used, and its holder keeps a whole sprite.
template <class List>
void FullCacheDropsItsLeastRecentlyUsed(List& list, int capacity) {
    shared_ptr<SpriteAtlasReference> held = Sprite(1000);
    list.CacheSprite(held, 0);
    for (int id = 1; id < capacity; ++id) list.CacheSprite(Sprite(1000 + id), id);
    ASSERT_EQ(list.GetCachedSpriteCount(), size_t(capacity));
    // Storing an id already cached replaces it without dropping another.
    const shared_ptr<SpriteAtlasReference> again = Sprite(5000);
    EXPECT_EQ(list.CacheSprite(again, capacity - 1), again);
    EXPECT_EQ(list.GetCachedSpriteCount(), size_t(capacity));
    EXPECT_EQ(list.FindCachedSprite(0), held);

    // Sprite 0 was just used: sprite 1 is now the least recently used.
    list.CacheSprite(Sprite(1000 + capacity), capacity);
    EXPECT_EQ(list.GetCachedSpriteCount(), size_t(capacity));
    EXPECT_FALSE(list.FindCachedSprite(1));
    for (int id = 0; id <= capacity; ++id) {
        if (id != 1) {
            EXPECT_TRUE(list.FindCachedSprite(id)) << id;
        }
    }
    // Sprite 2 is least recently used now, though held elsewhere.
    shared_ptr<SpriteAtlasReference> two = list.FindCachedSprite(2);
    for (int id = 3; id <= capacity; ++id) list.FindCachedSprite(id);
    list.FindCachedSprite(0);
    list.CacheSprite(Sprite(9000), capacity + 1);
    EXPECT_FALSE(list.FindCachedSprite(2));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->GetSpriteHash(), 1002);
    EXPECT_EQ(two.use_count(), 1);
}

TEST_F(SpriteCacheTest, FullCachesDropTheirLeastRecentlyUsedSprite) {
    {
        SCOPED_TRACE("HITMARKTYPE");
        FullCacheDropsItsLeastRecentlyUsed(Get<HitmarkTypeList>(G::HITMARKTYPE), 32);
    }
    {
        SCOPED_TRACE("HEADBARTYPE");
        FullCacheDropsItsLeastRecentlyUsed(Get<HeadbarTypeList>(G::HEADBARTYPE), 32);
    }
    {
        SCOPED_TRACE("MSITYPE");
        FullCacheDropsItsLeastRecentlyUsed(Get<MSITypeList>(G::MSITYPE), 256);
    }
}

TEST_F(SpriteCacheTest, TheMapElementCacheNeverDrops) {
    auto& elements = Get<MapElementTypeList>(G::MELTYPE);
    for (int id = 0; id < 300; ++id) elements.CacheSprite(Sprite(id), id);  // 172 beyond its own storage
    EXPECT_EQ(elements.GetCachedSpriteCount(), 300u);
    for (int id = 0; id < 300; ++id) {
        ASSERT_TRUE(elements.FindCachedSprite(id)) << id;
        EXPECT_EQ(elements.FindCachedSprite(id)->GetSpriteHash(), id);
    }
}

// Map elements and icons may name negative sprite ids other than -1 (none):
// each is a key of its own, widened with its sign.
TEST_F(SpriteCacheTest, NegativeIdsAreKeysOfTheirOwn) {
    auto& elements = Get<MapElementTypeList>(G::MELTYPE);
    auto& icons = Get<MSITypeList>(G::MSITYPE);
    const shared_ptr<SpriteAtlasReference> minusTwo = Sprite(-2);
    const shared_ptr<SpriteAtlasReference> two = Sprite(2);
    EXPECT_EQ(elements.CacheSprite(minusTwo, -2), minusTwo);
    EXPECT_EQ(elements.CacheSprite(two, 2), two);
    EXPECT_EQ(icons.CacheSprite(minusTwo, -2), minusTwo);
    EXPECT_EQ(elements.FindCachedSprite(-2), minusTwo);
    EXPECT_EQ(elements.FindCachedSprite(2), two);
    EXPECT_EQ(icons.FindCachedSprite(-2), minusTwo);
    EXPECT_FALSE(icons.FindCachedSprite(2));
    EXPECT_EQ(elements.GetCachedSpriteCount(), 2u);
}

TEST_F(SpriteCacheTest, CleaningDropsWhatOnlyTheCacheHoldsAndResetDropsAll) {
    auto& hitmarks = Get<HitmarkTypeList>(G::HITMARKTYPE);
    auto& elements = Get<MapElementTypeList>(G::MELTYPE);
    shared_ptr<SpriteAtlasReference> held = Sprite(1);
    hitmarks.CacheSprite(held, 1);
    hitmarks.CacheSprite(Sprite(2), 2);
    hitmarks.CacheSprite(Sprite(3), 3);
    elements.CacheSprite(held, 1);
    elements.CacheSprite(Sprite(2), 2);
    // The provider cleans every list with an age of 2000 each step: fresh
    // sprites stay.
    Step();
    Step();
    EXPECT_EQ(hitmarks.GetCachedSpriteCount(), 3u);
    hitmarks.CacheClean(0);
    EXPECT_EQ(hitmarks.GetCachedSpriteCount(), 1u);
    EXPECT_EQ(hitmarks.FindCachedSprite(1), held);
    EXPECT_EQ(elements.GetCachedSpriteCount(), 2u);
    // The provider's reset reaches every list's cache.
    m_config->CacheReset();
    EXPECT_EQ(hitmarks.GetCachedSpriteCount(), 0u);
    EXPECT_EQ(elements.GetCachedSpriteCount(), 0u);
    EXPECT_EQ(held.use_count(), 1);
}

// Models of the Mesa core and the builder's jobs, with the lists beside them.
class ModelCacheTest : public test::ModelBuildFixture, public ListCaches {
protected:
    void SetUp() override {
        ModelBuildFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(Load());
        ASSERT_NO_FATAL_FAILURE(Ready());
    }
    // Services the builder, the core ticking, until done.
    template <class Done>
    bool ServiceUntil(Done done) {
        return FramesUntil([&] {
            m_builder->Service();
            return done();
        });
    }
    SkyBoxTypeList::ModelCache& SkyModels() { return Get<SkyBoxTypeList>(G::SKYBOXTYPE).GetModelCache(); }
};

TEST_F(ModelCacheTest, AFinishedSkyModelEntersTheCacheWhenItsJobIsLookedAt) {
    const Bytes part = test::Record({test::Triangle()});
    auto job = Job(ModelConstructedState::DATA, {&part});
    m_builder->SubmitJob(job);
    SkyModels().AddLoadingAsset(7, job);
    EXPECT_FALSE(SkyModels().Find(7));
    ASSERT_TRUE(ServiceUntil([&] { return !SkyModels().IsLoadingAsset(7); }));
    ASSERT_TRUE(job->IsSuccessful());
    EXPECT_EQ(SkyModels().Find(7), job->GetConstructedAsset());
    EXPECT_EQ(SkyModels().GetLoadingCount(), 0u);
}

TEST_F(ModelCacheTest, AResetForgetsRunningSkyBuilds) {
    const Bytes part = test::Record({test::Triangle()});
    auto job = Job(ModelConstructedState::DATA, {&part});
    m_builder->SubmitJob(job);
    SkyModels().AddLoadingAsset(7, job);
    m_config->CacheReset();
    EXPECT_EQ(SkyModels().GetLoadingCount(), 0u);
    ASSERT_TRUE(ServiceUntil([&] { return job->IsFinished(); }));
    SkyModels().UpdateLoadingAssetList(5);
    EXPECT_FALSE(SkyModels().IsLoadingAsset(7));
    // The model reached only the job that built it.
    EXPECT_FALSE(SkyModels().Find(7));
    ASSERT_TRUE(job->IsSuccessful());
    EXPECT_TRUE(job->GetConstructedAsset());
}

TEST_F(ModelCacheTest, AFailedSkyBuildLeavesNoEntry) {
    const Bytes part = test::Record({test::Triangle()});
    auto job = Job(ModelConstructedState::DATA, {&part}, shared_ptr<Model>());  // no model to build into
    m_builder->SubmitJob(job);
    SkyModels().AddLoadingAsset(3, job);
    ASSERT_TRUE(ServiceUntil([&] { return job->IsFinished(); }));
    EXPECT_FALSE(job->IsSuccessful());
    SkyModels().UpdateLoadingAssetList(5);
    EXPECT_EQ(SkyModels().GetLoadingCount(), 0u);
    EXPECT_FALSE(SkyModels().Find(3));
}

TEST_F(ModelCacheTest, TheEffectModelCacheHoldsSixtyFourModels) {
    auto& effects = Get<EffectAnimTypeList>(G::SPOTTYPE);
    std::vector<shared_ptr<Model>> models;
    for (uint64_t id = 0; id <= 64; ++id) {
        models.push_back(make_shared<Model>());
        effects.GetModelCache().Put(models.back(), 1, id);
    }
    EXPECT_EQ(effects.GetModelCache().size(), 64u);
    EXPECT_FALSE(effects.GetModelCache().Find(0));
    EXPECT_EQ(effects.GetModelCache().Find(64), models.back());
    // Cleaned after the records, with the list: only unheld models go.
    models.clear();
    effects.CacheClean(0);
    EXPECT_EQ(effects.GetModelCache().size(), 0u);
}

}  // namespace
}  // namespace tvk::game
