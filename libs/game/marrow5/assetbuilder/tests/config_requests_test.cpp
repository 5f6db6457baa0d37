// Config records' sprites and models through a real engine core on Mesa and
// the real builder's workers: the records' lists over a scripted store that
// serves sprite files from our sprite encoder and model files from our
// engine model encoder, the core ticked between asks.
#include <gtest/gtest.h>

#include "cachegen/engine_model_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/scripted_job.h"
#include "game/marrow5/assetbuilder/tests/triangle_model.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/config/tests/scripted_store.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"

namespace tvk::game {
namespace {

using graphics::Model;
using graphics::ModelConstructedState;
using graphics::SpriteAtlasReference;
using Bytes = std::vector<uint8_t>;

// Checks how config records turn the ids they carry into sprites and models: what an ask gives
// while the data is on its way, once it is ready, when the file is absent and when the record
// names nothing. The fixture starts a scripted store and a builder. Each test then makes a list,
// decodes hand-written bytes into records tied to that list, and repeats the same ask within Serve
// until it has its answer. Records share the caches of their list, so a test asks through a record
// and inspects the list. ABSENT is in no archive's index.
constexpr uint32_t SPRITE = 5, OTHER_SPRITE = 6, MODEL = 20, SECOND_MODEL = 21, BROKEN_MODEL = 22, ABSENT = 99;

// The single image fills the whole sprite, so the size a test reads back is the size given here
// unless the asking type adds padding.
Bytes SpriteFile(int width, int height) {
    cachegen::SpriteFile file;
    file.fullWidth = width;
    file.fullHeight = height;
    file.palette = {0x30C050};
    cachegen::SpriteImage image;
    image.width = width;
    image.height = height;
    image.indices.assign(size_t(width * height), 1);
    file.sprites.push_back(image);
    return cachegen::EncodeSpriteFile(file);
}

// One triangle of 90 units along x and y.
Bytes ModelFile() {
    return test::Record({test::Triangle()});
}

// High byte first and always two bytes: 300 gives 1, 44. Bits above the low sixteen are dropped.
Bytes Smart(int32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
// Opcodes of a two-byte operand each, in order.
Bytes WithOperands(std::initializer_list<std::pair<uint8_t, int32_t>> ops) {
    // For {1, 5} and {25, 5} the bytes are 1, 0, 5, 25, 0, 5. The closing zero is left to Record,
    // so a test can still append opcodes to the result.
    Bytes out;
    for (const auto& [opcode, value] : ops) {
        out.push_back(opcode);
        for (uint8_t b : Smart(value)) out.push_back(b);
    }
    return out;
}

// Holds everything a test makes until TearDown, so the references from MakeList and Record stay
// good for the whole test.
class ConfigRequestsTest : public graphics::test::RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here and in TearDown, which runs for skipped tests too.
        if (IsSkipped()) return;
        // The archive settings used below exist only after this call, so it comes before the first
        // CASK_ pointer is followed.
        CaskArchive::Initialise(nullptr);
        m_store = std::make_unique<tvk::test::ScriptedStore>();
        // This is the highest archive id and not a count, hence the minus one.
        m_store->highestArchive = CaskConstants::NUM_FIXED_ARCHIVES - 1;
        const uint32_t sprites = CaskArchive::CASK_SPRITES->GetArchiveID();
        m_store->layouts[sprites].groups = {tvk::test::IndexGroup(SPRITE, {0}), tvk::test::IndexGroup(OTHER_SPRITE, {0})};
        // The key is the archive id above bit 24 with the group id below it: archive 8 and group 5
        // would give 0x08000005.
        m_store->groups[sprites << 24 | SPRITE] = SpriteFile(4, 3);
        m_store->groups[sprites << 24 | OTHER_SPRITE] = SpriteFile(2, 2);
        const uint32_t models = CaskArchive::CASK_MODELSMW7->GetArchiveID();
        m_store->layouts[models].groups = {tvk::test::IndexGroup(MODEL, {0}), tvk::test::IndexGroup(SECOND_MODEL, {0}),
                                           tvk::test::IndexGroup(BROKEN_MODEL, {0})};
        m_store->groups[models << 24 | MODEL] = ModelFile();
        m_store->groups[models << 24 | BROKEN_MODEL] = {2, 4};  // cut short inside its header
        // The same bytes as MODEL, so tests tell the two models apart by their source ids and not
        // by their shape.
        m_store->groups[models << 24 | SECOND_MODEL] = ModelFile();
        for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_CONFIG_LOC,
                                             CaskArchive::CASK_CONFIG_SPOT}) {
            // The config archives get an index but no group data, because the tests decode their
            // records from bytes of their own.
            m_store->layouts[a->GetArchiveID()].groups = {tvk::test::IndexGroup(0, {0})};
        }
        m_store->Start(*CaskArchive::CASK_ARCHIVESET);
        for (const CaskArchiveSettings* a : {CaskArchive::CASK_CONFIG, CaskArchive::CASK_CONFIG_LOC,
                                             CaskArchive::CASK_CONFIG_SPOT, CaskArchive::CASK_SPRITES,
                                             CaskArchive::CASK_MODELSMW7}) {
            // With the indices in place, a later "not loaded" is about a file and not about its
            // archive's index. A failure here is fatal in SetUp, so the test body does not run.
            ASSERT_TRUE(m_store->WaitForIndex(*a));
        }
        m_builder = std::make_unique<RenderAssetBuilder>(2);
        test::InitialiseWithStandIns(*m_builder);
        ASSERT_TRUE(m_builder->SecondaryContextCreate());
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // Records go before lists because each was decoded with a pointer to its list. The
            // builder gives up its secondary contexts before it is destroyed, and the archive
            // settings go last, after the store that was started on them.
            m_records.clear();
            m_lists.clear();
            m_builder->SecondaryContextDestroy();
            m_builder.reset();
            m_store.reset();
            CaskArchive::Destroy();
        }
        RendererFixture::TearDown();
    }
    template <class List, class... Extra>
    List& MakeList(Extra... extra) {
        auto list = std::make_unique<List>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN,
                                           *m_store->provider, extra...);
        List& out = *list;
        // The list lives on the heap and only its pointer is in the vector, so the returned
        // reference survives later calls that make the vector grow.
        m_lists.push_back(std::unique_ptr<BaseConfigTypeList>(list.release()));
        return out;
    }
    template <class T>
    T& Record(BaseConfigTypeList& list, int32_t id, Bytes bytes) {
        // Opcode 0 ends a record. Tests leave it out of their bytes, and an empty array therefore
        // becomes a valid record with nothing set.
        bytes.push_back(0);
        shared_ptr<T> record = DecodeRecord<T>(std::move(bytes), id, &list);
        // Held as shared_ptr<void> so that records of different types fit in one vector; each
        // still gets its own type's deleter.
        m_records.push_back(record);
        return *record;
    }
    // Frames of the core, the store and the builder until `done`.
    template <class Done>
    bool Serve(Done done) {
        // The condition is evaluated once a frame, after the store and the builder have had their
        // turn, so an ask made inside it sees what that turn delivered. It runs many times and
        // must bear repeating.
        return FramesUntil([&] {
            m_store->Frame();
            m_builder->Service();
            return done();
        });
    }

    std::unique_ptr<tvk::test::ScriptedStore> m_store;
    std::unique_ptr<RenderAssetBuilder> m_builder;
    std::vector<std::unique_ptr<BaseConfigTypeList>> m_lists;
    std::vector<shared_ptr<void>> m_records;
};

TEST_F(ConfigRequestsTest, MapElementSpritesAreDownloadedOnceAndShared) {
    MapElementTypeList& list = MakeList<MapElementTypeList>();
    const Bytes bytes = WithOperands({{1, SPRITE}, {25, SPRITE}});  // the flashing sprite is the same one
    MapElementType& element = Record<MapElementType>(list, 1, bytes);
    // Not downloaded yet: nothing is cached, and the next call asks again.
    EXPECT_EQ(element.GetSprite(*m_core, false), nullptr);
    EXPECT_EQ(list.GetCachedSpriteCount(), 0u);
    shared_ptr<SpriteAtlasReference> sprite;
    ASSERT_TRUE(Serve([&] {
        sprite = element.GetSprite(*m_core, false);
        // A reference can be handed out before its sprite is usable, so both conditions are needed
        // before the size is read.
        return sprite != nullptr && sprite->IsReady();
    }));
    EXPECT_EQ(sprite->GetWidth(), 4);
    EXPECT_EQ(sprite->GetHeight(), 3);
    EXPECT_EQ(list.GetCachedSpriteCount(), 1u);
    // Found in the cache: the same reference, not a second sprite.
    EXPECT_EQ(element.GetSprite(*m_core, false), sprite);
    // The cache goes by sprite id, so the flash ask, which also names sprite 5, finds the entry
    // made by the main one.
    EXPECT_EQ(element.GetFlashSprite(*m_core), sprite);
    // No alternative sprite: the alternative ask gives the main one.
    EXPECT_EQ(element.GetSprite(*m_core, true), sprite);
    EXPECT_EQ(list.FindCachedSprite(SPRITE), sprite);
    // The local `sprite` still holds the reference; the reset only ends the list's hold on it.
    list.CacheReset();
    EXPECT_EQ(list.FindCachedSprite(SPRITE), nullptr);
    // None at all, and a sprite whose file does not exist.
    MapElementType& bare = Record<MapElementType>(list, 2, {});
    // A record that names no sprite gets the shared null reference at once. A plain nullptr means
    // that a sprite is named but cannot be given now.
    EXPECT_EQ(bare.GetSprite(*m_core, false), SpriteAtlasReference::NullSpriteAtlasReference);
    EXPECT_EQ(bare.GetFlashSprite(*m_core), SpriteAtlasReference::NullSpriteAtlasReference);
    const Bytes absent = WithOperands({{1, ABSENT}});
    MapElementType& missing = Record<MapElementType>(list, 3, absent);
    // An absent sprite answers nullptr just as one still downloading does, so there is no final
    // state to wait for. A fixed number of frames checks that the answer stays the same.
    for (int i = 0; i < 10; ++i) {
        m_store->Frame();
        EXPECT_EQ(missing.GetSprite(*m_core, false), nullptr);
    }
    // Zero relies on the CacheReset above, which removed the entry for SPRITE; the failed asks
    // have added none.
    EXPECT_EQ(list.GetCachedSpriteCount(), 0u);
}

TEST_F(ConfigRequestsTest, IconSpritesArePaddedAndIgnoreTheRotation) {
    MSITypeList& list = MakeList<MSITypeList>();
    const Bytes bytes = WithOperands({{1, OTHER_SPRITE}});
    MSIType& icon = Record<MSIType>(list, 1, bytes);
    shared_ptr<SpriteAtlasReference> sprite;
    ASSERT_TRUE(Serve([&] {
        sprite = icon.GetSprite(*m_core, tvk::Rotation90::NONE, false);
        return sprite != nullptr && sprite->IsReady();
    }));
    EXPECT_EQ(sprite->GetWidth(), 4);  // 2 and a transparent pixel each side
    // Both the rotation and the flag differ from the first ask, yet the cached reference comes
    // back.
    EXPECT_EQ(icon.GetSprite(*m_core, tvk::Rotation90::THREE_QUARTERS, true), sprite);
    // Opcode 4 clears the sprite set before it.
    Bytes cleared = WithOperands({{1, 12}});
    // Opcode 4 has no operand and is appended alone: 1, 0, 12, 4, then the zero from Record.
    cleared.push_back(4);
    MSIType& none = Record<MSIType>(list, 2, cleared);
    EXPECT_EQ(none.GetSprite(*m_core, tvk::Rotation90::NONE, false), SpriteAtlasReference::NullSpriteAtlasReference);
}

TEST_F(ConfigRequestsTest, HeadBarsAndHitmarksAskForAllTheirSpritesAtOnce) {
    HeadbarTypeList& bars = MakeList<HeadbarTypeList>();
    const Bytes barBytes = WithOperands({{7, SPRITE}, {8, OTHER_SPRITE}});
    HeadbarType& bar = Record<HeadbarType>(bars, 1, barBytes);
    // An id of -1 stands for no sprite, so the answer comes without a single frame being served.
    EXPECT_EQ(bar.GetSprite(*m_core, -1), SpriteAtlasReference::NullSpriteAtlasReference);
    shared_ptr<SpriteAtlasReference> first;
    ASSERT_TRUE(Serve([&] {
        first = bar.GetSprite(*m_core, SPRITE);
        return first != nullptr && first->IsReady();
    }));
    // Asking for the first sprite cached the second as well.
    const shared_ptr<SpriteAtlasReference> second = bars.FindCachedSprite(OTHER_SPRITE);
    // Only the presence of the second sprite is checked; the wait above was for the first to be
    // ready.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bar.GetSprite(*m_core, OTHER_SPRITE), second);
    EXPECT_EQ(bars.GetCachedSpriteCount(), 2u);

    HitmarkTypeList& marks = MakeList<HitmarkTypeList>();
    // Opcode 3 sets the icon and 4 the left background. The middle background is left unset, so
    // the asks below cover a sprite that exists, one whose file is absent and one never named.
    const Bytes markBytes = WithOperands({{3, OTHER_SPRITE}, {4, ABSENT}});
    HitmarkType& mark = Record<HitmarkType>(marks, 1, markBytes);
    shared_ptr<SpriteAtlasReference> icon;
    ASSERT_TRUE(Serve([&] {
        icon = mark.GetIconSprite(*m_core);
        return icon != nullptr && icon->IsReady();
    }));
    EXPECT_EQ(icon->GetWidth(), 2);
    EXPECT_EQ(mark.GetBackgroundLeftSprite(*m_core), nullptr);  // its file does not exist
    EXPECT_EQ(mark.GetBackgroundSprite(*m_core), SpriteAtlasReference::NullSpriteAtlasReference);
    // Each list keeps its own cache.
    EXPECT_EQ(marks.GetCachedSpriteCount(), 1u);
}

TEST_F(ConfigRequestsTest, ASkyModelIsBuiltOnceForEveryCaller) {
    SkyBoxTypeList& list = MakeList<SkyBoxTypeList>();
    const Bytes bytes = WithOperands({{5, MODEL}});
    SkyBoxType& sky = Record<SkyBoxType>(list, 1, bytes);
    ModelBuildRequest first, second;
    ASSERT_TRUE(Serve([&] {
        sky.GetStaticSkyModel(m_core.get(), *m_builder, first);
        // Stops as soon as a build has been requested, not when it is done, so that the task can
        // be inspected and a second caller can ask in the meantime.
        return !first.IsEmpty();
    }));
    ASSERT_NE(first.GetTask(), nullptr);
    EXPECT_EQ(first.GetTask()->GetPriority(), 16384);
    EXPECT_TRUE(first.GetTask()->GetRequest()->m_useUncompressedTextures);
    EXPECT_EQ(first.GetTask()->GetRequest()->m_constructAmount, ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD);
    // While the first builds, a second caller waits rather than building.
    EXPECT_EQ(sky.GetStaticSkyModel(m_core.get(), *m_builder, second), &DataStatus::NOTLOADED);
    EXPECT_TRUE(second.IsEmpty());
    ASSERT_TRUE(Serve([&] { return sky.GetStaticSkyModel(m_core.get(), *m_builder, first) == &DataStatus::READY; }));
    const shared_ptr<Model> model = first.GetObj();
    EXPECT_TRUE(model->IsLoaded());
    EXPECT_EQ(sky.GetStaticSkyModel(m_core.get(), *m_builder, second), &DataStatus::READY);
    // The second request receives the very model of the first, although it never had a build of
    // its own.
    EXPECT_EQ(second.GetObj(), model);
    EXPECT_EQ(list.GetModelCache().GetLoadingCount(), 0u);
}

TEST_F(ConfigRequestsTest, AMissingSkyModelIsMissingAtEveryCall) {
    SkyBoxTypeList& list = MakeList<SkyBoxTypeList>();
    const Bytes bytes = WithOperands({{5, ABSENT}});
    SkyBoxType& sky = Record<SkyBoxType>(list, 2, bytes);
    ModelBuildRequest request;
    ASSERT_TRUE(Serve([&] { return sky.GetStaticSkyModel(m_core.get(), *m_builder, request) == &DataStatus::MISSING; }));
    // Asked outside Serve: once the model is known to be missing, the answer needs no further
    // frames.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sky.GetStaticSkyModel(m_core.get(), *m_builder, request), &DataStatus::MISSING);
    EXPECT_TRUE(request.IsEmpty());
    // The failed ask must not leave its loading mark behind, since a caller that finds a model
    // loading only waits.
    EXPECT_EQ(list.GetModelCache().GetLoadingCount(), 0u);
    // The cache key is the id of the record, 2, and not that of the model file.
    EXPECT_EQ(list.GetModelCache().Find(2), nullptr);
}

TEST_F(ConfigRequestsTest, AFifthSkyModelEvictsTheLeastRecentlyUsed) {
    SkyBoxTypeList& list = MakeList<SkyBoxTypeList>();
    const Bytes bytes = WithOperands({{5, MODEL}});
    std::vector<SkyBoxType*> skies;
    for (int32_t id = 0; id < 5; ++id) skies.push_back(&Record<SkyBoxType>(list, id, bytes));
    // Each sky is taken to READY before the next is asked for, which fixes the order of use as 0,
    // 1, 2, 3, 4. All five name the same model file but take an entry each, so the fifth pushes
    // out id 0.
    for (SkyBoxType* sky : skies) {
        ModelBuildRequest request;
        ASSERT_TRUE(Serve([&] { return sky->GetStaticSkyModel(m_core.get(), *m_builder, request) == &DataStatus::READY; }));
    }
    EXPECT_EQ(list.GetModelCache().Find(0), nullptr);
    for (uint64_t id = 1; id < 5; ++id) EXPECT_NE(list.GetModelCache().Find(id), nullptr) << id;
}

TEST_F(ConfigRequestsTest, AnEffectModelIsBuiltWithinTheCallScaledAndCached) {
    EffectAnimTypeList& list = MakeList<EffectAnimTypeList>();
    // Horizontal scale 2.0, vertical 0.5.
    const Bytes bytes = WithOperands({{1, MODEL}, {4, 256}, {5, 64}});
    EffectAnimType& effect = Record<EffectAnimType>(list, 3, bytes);
    const DataStatus* status = nullptr;
    shared_ptr<Model> model;
    ASSERT_TRUE(Serve([&] {
        // No builder is passed here: the call that finds the file loaded also builds the model and
        // returns it, with the status set through the first argument.
        model = effect.GetModel(status, m_core.get());
        return model != nullptr;
    }));
    EXPECT_EQ(status, &DataStatus::READY);
    // An operand of 128 is a scale of one, so 256 stretches the 90 units of x to 180 and 64
    // shrinks the 90 of y to 45.
    EXPECT_FLOAT_EQ(model->GetAABB().GetMax().x, 180.0f);
    EXPECT_FLOAT_EQ(model->GetAABB().GetMax().y, 45.0f);
    EXPECT_EQ(model->GetSourceModelIDs(), std::vector<int>{int(MODEL)});
    // The second call is the cached model, whatever the store does.
    m_store->provider.reset();
    // Cleared so that the READY below must come from this call and not from the earlier one.
    status = nullptr;
    EXPECT_EQ(effect.GetModel(status, m_core.get()), model);
    EXPECT_EQ(status, &DataStatus::READY);
}

TEST_F(ConfigRequestsTest, AnEffectModelFileThatDoesNotReadBuildsNothing) {
    EffectAnimTypeList& list = MakeList<EffectAnimTypeList>();
    const Bytes bytes = WithOperands({{1, BROKEN_MODEL}});
    EffectAnimType& effect = Record<EffectAnimType>(list, 4, bytes);
    const DataStatus* status = nullptr;
    ASSERT_TRUE(Serve([&] {
        effect.GetModel(status, m_core.get());
        // Waits on the status because the returned model is null both while the file is
        // downloading and after it has failed to read.
        return status != nullptr && status != &DataStatus::NOTLOADED;
    }));
    // The file is listed and served, yet unreadable data is reported in the same way as an absent
    // file.
    EXPECT_EQ(status, &DataStatus::MISSING);
    EXPECT_EQ(effect.GetModel(status, m_core.get()), nullptr);
    EXPECT_EQ(list.GetModelCache().Find(4), nullptr);
}

TEST_F(ConfigRequestsTest, TheSixtyFifthEffectModelEvictsTheLeastRecentlyUsed) {
    EffectAnimTypeList& list = MakeList<EffectAnimTypeList>();
    const Bytes bytes = WithOperands({{1, MODEL}});
    std::vector<EffectAnimType*> effects;
    // The bound is inclusive, which makes one record more than the cache can hold.
    for (int32_t id = 0; id <= int32_t(EffectAnimTypeList::MODEL_CACHE_SIZE); ++id) {
        effects.push_back(&Record<EffectAnimType>(list, id, bytes));
    }
    for (EffectAnimType* effect : effects) {
        const DataStatus* status = nullptr;
        ASSERT_TRUE(Serve([&] { return effect->GetModel(status, m_core.get()) != nullptr; }));
    }
    // Id 0 gone with id 1 still present shows that only the oldest entry was evicted.
    EXPECT_EQ(list.GetModelCache().Find(0), nullptr);
    EXPECT_NE(list.GetModelCache().Find(1), nullptr);
    EXPECT_NE(list.GetModelCache().Find(EffectAnimTypeList::MODEL_CACHE_SIZE), nullptr);
}

TEST_F(ConfigRequestsTest, LocationShapesBuildTheirModels) {
    LocTypeList& list = MakeList<LocTypeList>(true);
    // Shape 10 from models 20 and 21, shape 22 from -1 only, shape 4 from 99.
    LocType& loc = Record<LocType>(list, 1, {1, 3, 10, 2, 0, 20, 0, 21, 22, 1, 0x7F, 0xFF, 4, 1, 0, 99, 65, 1, 0});
    ModelBuildRequest request;
    const DataStatus* status = nullptr;
    // A diagonal centre piece uses the straight one's models.
    ASSERT_TRUE(Serve([&] {
        status = loc.GetModels(m_core.get(), *m_builder, request, LocShape::CENTREPIECE_DIAGONAL,
                               tvk::Rotation90::QUARTER, false, nullptr, 77);
        // A final status also ends the wait, so an unexpected failure shows up at the next
        // assertion.
        return status != &DataStatus::NOTLOADED || !request.IsEmpty();
    }));
    ASSERT_NE(request.GetTask(), nullptr);
    // The priority is the caller's own argument, where a sky model uses a fixed one.
    EXPECT_EQ(request.GetTask()->GetPriority(), 77);
    EXPECT_EQ(request.GetTask()->GetRequest()->m_constructAmount, ModelConstructedState::DATA_MAT_AND_ATLAS);
    // The x resize (opcode 65) lands on z for a quarter turn.
    EXPECT_FLOAT_EQ(request.GetTask()->GetRequest()->m_resize.z, 2.0f);
    EXPECT_FLOAT_EQ(request.GetTask()->GetRequest()->m_resize.x, 1.0f);
    ASSERT_TRUE(Serve([&] {
        return loc.GetModels(m_core.get(), *m_builder, request, LocShape::CENTREPIECE_DIAGONAL,
                             tvk::Rotation90::QUARTER, false, nullptr, 77) == &DataStatus::READY;
    }));
    EXPECT_EQ(request.GetObj()->GetSourceModelIDs(), (std::vector<int>{int(MODEL), int(SECOND_MODEL)}));
    // Only -1: ready with nothing built.
    ModelBuildRequest none;
    // No frames are needed, as there is no file to wait for.
    EXPECT_EQ(loc.GetModels(m_core.get(), *m_builder, none, LocShape::GROUNDDECOR, tvk::Rotation90::NONE, false,
                            nullptr, 1),
              &DataStatus::READY);
    EXPECT_TRUE(none.IsEmpty());
    // Wall decorations use shape 4's models, whose file does not exist.
    ModelBuildRequest decor;
    ASSERT_TRUE(Serve([&] {
        return loc.GetModels(m_core.get(), *m_builder, decor, LocShape::WALLDECOR_DIAGONAL_NOOFFSET,
                             tvk::Rotation90::NONE, false, nullptr, 1) == &DataStatus::MISSING;
    }));
    EXPECT_TRUE(decor.IsEmpty());
    // A shape it does not have, and a record without shapes.
    ModelBuildRequest other;
    // A shape the record does not list is missing at the first ask, without anything being
    // requested for it.
    EXPECT_EQ(loc.GetModels(m_core.get(), *m_builder, other, LocShape::ROOF_FLAT, tvk::Rotation90::NONE, false,
                            nullptr, 1),
              &DataStatus::MISSING);
    LocType& bare = Record<LocType>(list, 2, {});
    EXPECT_EQ(bare.GetModels(m_core.get(), *m_builder, other, LocShape::CENTREPIECE_STRAIGHT, tvk::Rotation90::NONE,
                             false, nullptr, 1),
              &DataStatus::MISSING);
}

TEST_F(ConfigRequestsTest, ACustomisationReplacesTheModelsAndColours) {
    LocTypeList& list = MakeList<LocTypeList>(true);
    // Shape 10 from model 20, recolour 100 to 200.
    LocType& loc = Record<LocType>(list, 1, {1, 1, 10, 1, 0, 20, 40, 1, 0, 100, 0, 200});
    const LocTypeCustomisation custom({int32_t(SECOND_MODEL)}, {300}, {});
    ModelBuildRequest request;
    ASSERT_TRUE(Serve([&] {
        loc.GetModels(m_core.get(), *m_builder, request, LocShape::CENTREPIECE_STRAIGHT, tvk::Rotation90::NONE, true,
                      &custom, 1);
        return !request.IsEmpty();
    }));
    const BuildModelRequestData& data = *request.GetTask()->GetRequest();
    EXPECT_TRUE(data.m_mirror);
    EXPECT_TRUE(data.m_customRecolour);
    ASSERT_EQ(data.m_recolourDestination.size(), 1u);
    // The customisation supplies only destinations: its 300 takes the place of the record's 200,
    // while the source stays the record's 100.
    EXPECT_EQ(data.m_recolourDestination[0], 300);
    EXPECT_EQ(data.m_recolourSource[0], 100);
    // Read before the request is READY, so the source ids must be on the model from the moment the
    // build is requested.
    EXPECT_EQ(request.GetObj()->GetSourceModelIDs(), std::vector<int>{int(SECOND_MODEL)});
    ASSERT_TRUE(Serve([&] {
        return loc.GetModels(m_core.get(), *m_builder, request, LocShape::CENTREPIECE_STRAIGHT,
                             tvk::Rotation90::NONE, true, &custom, 1) == &DataStatus::READY;
    }));
}

}  // namespace
}  // namespace tvk::game
