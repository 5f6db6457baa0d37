// The lit models that NPC and spot-animation types build from the model
// archive, with their caches, customisations, variants, scales and turns.
#include <gtest/gtest.h>

#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/heptar/tests/anim_fixture.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::NpcRecord;
using cachegen::SpotRecord;
using dash3d::ModelLit;
using dash3d::ModelLitImpl;
using dash3d::test::Point;
using dash3d::test::PointOf;
using dash3d::ModelUnlitImpl;

// The archive's number is needed twice: to build it, and in Forget to take one model away again.
constexpr int kModelArchive = 7;
constexpr uint16_t kColour = 0x3C40;

// One face of colour kColour over (0, 0, 0), (100, 0, 0), (0, 50, 100), its
// vertices in label 0.
cachegen::Bytes FaceModel() {
    cachegen::ModelRecord m;
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, 50, 100, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = kColour;
    m.faces = {f};
    m.vertexLabels = true;  // all three in label 0
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
}

// NPC records in group 9, spot animations in group 13, models 0 to 2.
struct ModelStore {
    // A record's place in its vector is its id, so NpcType::List(0) finds the first one. The
    // caches are cleared before the types are bound to the new archives; otherwise an id used by
    // an earlier store would return that store's record.
    ModelStore(const std::vector<NpcRecord>& npcs, const std::vector<SpotRecord>& spots)
        : config({{NpcType::CONFIG_GROUP, test::EncodeAll(npcs, cachegen::EncodeNpc)},
                  {SpotType::CONFIG_GROUP, test::EncodeAll(spots, cachegen::EncodeSpot)}}),
          models(kModelArchive, {{"m0", {{"", FaceModel()}}}, {"m1", {{"", FaceModel()}}}, {"m2", {{"", FaceModel()}}}}) {
        dash3d::test::InitTrig();
        Reset();
        NpcType::Init(config.archive, models.archive);
        SpotType::Init(config.archive, models.archive);
    }
    // The types are unbound here because the two archives are members and are destroyed as soon as
    // this body ends.
    ~ModelStore() {
        Reset();
        NpcType::Init(nullptr, nullptr);
        SpotType::Init(nullptr, nullptr);
    }
    // The client variables belong to the reset as well: a value left in one of them would change
    // which variant an NPC selects in the next test.
    static void Reset() {
        NpcType::ResetCache();
        SpotType::ResetCache();
        SeqType::ResetCache();
        ClientVarCache::m_var.Clear();
    }
    test::ConfigArchive config;
    graphics::test::SpriteArchive models;
};

// The cast is unchecked, so the model must be non-null, a ModelUnlitImpl and have at least one
// face.
int16_t FirstColour(const shared_ptr<dash3d::ModelUnlit>& model) {
    return (*static_cast<const ModelUnlitImpl&>(*model).m_faceColour)[0];
}

NpcRecord Npc(std::vector<uint16_t> models) {
    NpcRecord r;
    r.models = std::move(models);
    return r;
}

// An option left unset keeps the type's default, so a test record differs from the plain one in a
// single property.
SpotRecord Spot(std::optional<uint16_t> angle, std::optional<uint16_t> resizeV = std::nullopt) {
    SpotRecord r;
    r.model = 0;
    r.angle = angle;
    r.resizeV = resizeV;
    return r;
}

TEST(NpcTypeModel, CachedPerCustomisationAndShownAsCachedAtFullScale) {
    ModelStore store({Npc({0, 1})}, {});
    ASSERT_TRUE(store.config.ok);
    const shared_ptr<NpcType> npc = NpcType::List(0);
    // The arguments are two sequences, each followed by a number, and a customisation; with all of
    // them empty the result is the NPC's plain model.
    const shared_ptr<ModelLit> plain = npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr);
    ASSERT_TRUE(plain);
    // Neither sequence and scales 128/128: the cached model itself.
    EXPECT_EQ(npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr).get(), plain.get());
    EXPECT_EQ(NpcType::m_modelCache.size(), 1u);

    // The contents are equal but the ids differ, and the cache goes by id: the plain model, a and
    // b make three entries.
    NPCTypeCustomisation first(true, {2}, {}, {}, false);
    NPCTypeCustomisation second(true, {2}, {}, {}, false);
    EXPECT_NE(first.GetUniqueID(), second.GetUniqueID());
    EXPECT_NE(first.GetUniqueID(), 0);
    const shared_ptr<ModelLit> a = npc->GetTempModel(nullptr, 0, nullptr, 0, &first);
    const shared_ptr<ModelLit> b = npc->GetTempModel(nullptr, 0, nullptr, 0, &second);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(NpcType::m_modelCache.size(), 3u);
    // The new id misses the cache, so a fourth entry is added and the old one stays behind.
    // Changing a customisation without renewing its id would keep returning the model built before
    // the change.
    first.UpdateUniqueID();  // a new customisation of the same NPC
    EXPECT_NE(npc->GetTempModel(nullptr, 0, nullptr, 0, &first).get(), a.get());
    EXPECT_EQ(NpcType::m_modelCache.size(), 4u);
}

TEST(NpcTypeModel, OtherScalesGiveAScaledCopy) {
    NpcRecord r = Npc({0});
    // The second number is the vertical scale in 128ths: the y of vertex 2 goes from 50 to 50 * 64
    // / 128 = 25, while x and z keep their size.
    r.resize = std::make_pair(uint16_t(128), uint16_t(64));
    ModelStore store({r}, {});
    const shared_ptr<NpcType> npc = NpcType::List(0);
    const shared_ptr<ModelLit> scaled = npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(PointOf(scaled, 2), (Point{0, 25, 100}));
    ASSERT_EQ(NpcType::m_modelCache.size(), 1u);
    // NPC 0 without a customisation has key 0. The entry must stay unscaled: if the scaled model
    // were stored, the next call would halve its height again.
    const uint64_t key = 0;
    EXPECT_NE(NpcType::m_modelCache.Find(key).get(), scaled.get());
    EXPECT_EQ(PointOf(NpcType::m_modelCache.Find(key), 2), (Point{0, 50, 100}));
}

TEST(NpcTypeModel, CustomisationDestinationsShorterThanTheSourcesApplyWhatBothHave) {
    NpcRecord r = Npc({0});
    // Only the first pair matches the colour of the test face, so the face shows which destination
    // was used for it.
    r.recolour = {{kColour, 0x0101}, {5, 6}};
    ModelStore store({r}, {});
    const shared_ptr<NpcType> npc = NpcType::List(0);
    EXPECT_EQ(FirstColour(npc->BuildModel(npc->m_models, nullptr)), 0x0101);
    // One destination against two sources: the first pair becomes kColour to 0x0202, and the list
    // is not read past its end for the second.
    const NPCTypeCustomisation shortList(true, {}, Array<int16_t>{0x0202}, {}, false);
    EXPECT_EQ(FirstColour(npc->BuildModel(npc->m_models, &shortList)), 0x0202);
    const NPCTypeCustomisation none(true, {}, {}, {}, false);  // keeps the type's destinations
    EXPECT_EQ(FirstColour(npc->BuildModel(npc->m_models, &none)), 0x0101);
}

TEST(NpcTypeModel, ModelsStillDownloadingGiveNothingAndCacheNothing) {
    ModelStore store({Npc({0, 1})}, {});
    // One missing model of the two is enough to withhold the result. A half-built model in the
    // cache would go on being shown after the download had finished.
    store.models.Forget(kModelArchive, 1);
    const shared_ptr<NpcType> npc = NpcType::List(0);
    EXPECT_FALSE(npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(NpcType::m_modelCache.size(), 0u);
    // The customisation replaces the model list with model 0 alone, so the missing model 1 is not
    // needed.
    const NPCTypeCustomisation ready(true, {0}, {}, {}, false);
    EXPECT_TRUE(npc->GetTempModel(nullptr, 0, nullptr, 0, &ready));
}

TEST(NpcTypeModel, VariantsFollowTheClientsVariables) {
    NpcRecord chooser;
    // 0xFFFF stands for none, so var 300 alone is the index into the list. Value 0 selects NPC 1,
    // value 1 selects the empty entry, and 2 and -5 lie outside the list, where the absent
    // fallback gives nothing.
    chooser.variants = NpcRecord::Variants{0xFFFF, 300, std::nullopt, {1, 0xFFFF}};
    ModelStore store({chooser, Npc({2})}, {});
    const shared_ptr<NpcType> npc = NpcType::List(0);
    struct Case {
        int32_t value;
        bool visible;
        int32_t selected;  // -1: none
    };
    // Entries 1, -1 and the fallback -1: values past the list take the fallback.
    const Case cases[] = {{0, true, 1}, {1, false, -1}, {2, false, -1}, {-5, false, -1}};
    for (const Case& c : cases) {
        // A model cached for the previous value could otherwise satisfy the look-up and hide a
        // wrong selection.
        NpcType::m_modelCache.Reset();
        ClientVarCache::m_var.Set(300, c.value);
        EXPECT_EQ(npc->IsMultiNpcVisible(), c.visible) << c.value;
        const shared_ptr<NpcType> variant = npc->GetMultiNpc();
        EXPECT_EQ(variant ? variant->m_id : -1, c.selected) << c.value;
        // Where GetMultiNpc returns null, this call returns the NPC itself, whose id is 0. The
        // chooser has no models of its own, so a model in the next check can only come from the
        // variant.
        EXPECT_EQ(npc->GetMultiNpcOrThis()->m_id, c.selected == -1 ? 0 : c.selected) << c.value;
        EXPECT_EQ(bool(npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr)), c.visible) << c.value;
    }
    // The argument is a place in the list and the variable plays no part: it still holds -5 here,
    // yet entry 0 gives NPC 1. The empty entry 1 falls back to the chooser.
    EXPECT_EQ(npc->GetSpecifiedMultiNpcOrThis(0)->m_id, 1);
    EXPECT_EQ(npc->GetSpecifiedMultiNpcOrThis(1).get(), npc.get());
    EXPECT_EQ(NpcType::List(1)->GetMultiNpcOrThis().get(), NpcType::List(1).get());
}

TEST(NpcTypeModel, HeadsAndHeadIconCustomisations) {
    NpcRecord r = Npc({0});
    // Bits 0 and 1 of the mask fill slots 0 and 1. The index is stored one higher than its value,
    // so 1 decodes to 0 and 3 to 2.
    r.headIcons = std::make_pair(uint8_t(0x03), std::vector<std::pair<uint16_t, uint8_t>>{{10, 1}, {20, 3}});
    r.raw = {60, 1, 0, 2};  // head model 2
    ModelStore store({r}, {});
    const shared_ptr<NpcType> npc = NpcType::List(0);
    EXPECT_TRUE(npc->GetHead(nullptr));
    EXPECT_EQ(npc->GetHeadIconGraphic(1), 20);
    EXPECT_EQ(npc->GetHeadIconIndex(1), 2);

    // Starts from the NPC's own icons and always has eight slots; a slot the NPC does not fill has
    // graphic -1.
    NPCHeadIconCustomisation icons(npc);
    ASSERT_EQ(icons.GetGraphics().size(), 8u);
    EXPECT_EQ(icons.GetGraphics()[1], 20);
    EXPECT_EQ(icons.GetIndices()[0], 0);
    EXPECT_EQ(icons.GetGraphics()[2], -1);
    icons.SetSlot(7, 40, 4);
    icons.SetSlot(8, 50, 5);  // outside the eight slots: ignored
    icons.SetSlot(-1, 50, 5);
    EXPECT_EQ(icons.GetGraphics()[7], 40);
    EXPECT_EQ(icons.GetIndices()[7], 4);
}

TEST(NpcTypeModel, SequencesAnimateAndScalesApplyAfter) {
    NpcRecord r = Npc({0});
    // Width and depth are doubled and the height is kept, so a shift in x shows whether it was
    // made before or after scaling.
    r.resize = std::make_pair(uint16_t(256), uint16_t(128));
    ModelStore store({r}, {});
    // Frame 0 of group 0 moves label 0 (every vertex of the face) by x 10.
    const std::unique_ptr<dash3d::test::FrameStore> anims =
        dash3d::test::StoreOf({{dash3d::test::BaseBytes({1}, {{0}}), {0, {1}, {10}, {}}}});
    // The sequence below is filled in by hand, so only the frames and their bases need an archive,
    // not the sequence records.
    SeqType::Init(nullptr, anims->frames.archive, anims->bases.archive);
    SeqType walk;
    walk.m_frames = {0};
    walk.m_delays = {1};
    const shared_ptr<NpcType> npc = NpcType::List(0);
    const shared_ptr<ModelLit> cached = npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr);
    ASSERT_TRUE(cached);
    EXPECT_EQ(PointOf(cached, 1), (Point{200, 0, 0}));  // a scaled copy
    // Vertex 1 starts at x 100: (100 + 10) * 2 = 220. Scaling before animating would give 100 * 2
    // + 10 = 210.
    const shared_ptr<ModelLit> walking = npc->GetTempModel(&walk, 0, nullptr, 0, nullptr);
    EXPECT_EQ(PointOf(walking, 1), (Point{220, 0, 0}));  // animated, then scaled
    // The second sequence works without the first: vertex 0 goes to (0 + 10) * 2 = 20.
    EXPECT_EQ(PointOf(npc->GetTempModel(nullptr, 0, &walk, 0, nullptr), 0), (Point{20, 0, 0}));
    // The cached model still has its original x, so both steps worked on a copy. Animating the
    // entry itself would add the shift again on each call.
    EXPECT_EQ(PointOf(NpcType::m_modelCache.Find(0), 1), (Point{100, 0, 0}));
    SeqType::Init(nullptr, nullptr, nullptr);
}

TEST(TypeModels, TheNewerRendererPathHasCacheEntriesOfItsOwn) {
    ModelStore store({Npc({0})}, {Spot(std::nullopt)});
    const shared_ptr<NpcType> npc = NpcType::List(0);
    const shared_ptr<SpotType> spot = SpotType::List(0);
    const shared_ptr<ModelLit> classicNpc = npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr);
    const shared_ptr<ModelLit> classicSpot = spot->GetBaseModel();
    // The flag is global and must be put back for later tests. The checks in between are
    // non-fatal, so a failure does not leave the test before that happens.
    dash3d::g_usingHeptar = true;
    EXPECT_NE(npc->GetTempModel(nullptr, 0, nullptr, 0, nullptr).get(), classicNpc.get());
    EXPECT_NE(spot->GetBaseModel().get(), classicSpot.get());
    // The renderer path is a bit of the key, above the id: bit 48 for NPCs and bit 32 for spot
    // animations. Both ids are 0 here, so that bit is the whole key.
    EXPECT_TRUE(NpcType::m_modelCache.Find(1ull << 48));
    EXPECT_TRUE(SpotType::m_modelCache.Find(1ull << 32));
    dash3d::g_usingHeptar = false;
    // The classic entry is still there after the switch back, so neither path replaces the models
    // of the other.
    EXPECT_EQ(spot->GetBaseModel().get(), classicSpot.get());
}

TEST(SpotTypeModel, TurnsOnlyByWholeQuarterTurnsAndScales) {
    // By id: 0 is plain, 1 has angle 45, 2 has angle 270, 3 has half height and 4 has angle 90.
    ModelStore store({}, {Spot(std::nullopt), Spot(45), Spot(270), Spot(std::nullopt, 64), Spot(90)});
    const shared_ptr<ModelLit> base = SpotType::List(0)->GetBaseModel();
    ASSERT_TRUE(base);
    EXPECT_EQ(SpotType::List(0)->GetBaseModel().get(), base.get());  // lit once, cached
    const Point corner = PointOf(base, 1);
    EXPECT_EQ(corner, (Point{100, 0, 0}));
    EXPECT_EQ(PointOf(SpotType::List(1)->GetTempModel2(0), 1), corner);  // 45: not turned
    const Point quarter = PointOf(SpotType::List(4)->GetTempModel2(0), 1);
    EXPECT_NE(quarter, corner);
    // A quarter turn carries the corner from the x axis to the z axis. The direction is not fixed
    // here, only that 270 ends opposite to 90.
    EXPECT_EQ(quarter.x, 0);
    const Point threeQuarters = PointOf(SpotType::List(2)->GetTempModel2(0), 1);
    EXPECT_EQ(threeQuarters, (Point{0, 0, -quarter.z}));
    // Scaled by (128, 64, 128).
    EXPECT_EQ(PointOf(SpotType::List(3)->GetTempModel2(0), 2), (Point{0, 25, 100}));
    EXPECT_EQ(PointOf(base, 2), (Point{0, 50, 100}));  // the cached model is left alone
}

TEST(SpotTypeModel, MissingModelIsEmptyAndTriedAgain) {
    SpotRecord r;
    r.model = 9;  // no such model
    r.anim = 3;   // no such sequence either
    ModelStore store({}, {r, Spot(std::nullopt)});
    EXPECT_FALSE(SpotType::List(0)->GetBaseModel());
    EXPECT_FALSE(SpotType::List(0)->GetTempModel2(0));
    // The failure leaves no empty entry behind, so a later call looks for the model again.
    EXPECT_EQ(SpotType::m_modelCache.size(), 0u);
    // A sequence whose record is missing has no frames: the model unanimated.
    SpotRecord withAnim = Spot(std::nullopt);
    withAnim.anim = 65535;
    // Building a second store clears the caches and binds the types to its own archives, so
    // List(0) now finds this record and not the one with model 9.
    ModelStore again({}, {withAnim});
    EXPECT_EQ(SpotType::List(0)->m_anim, 65535);
    EXPECT_EQ(PointOf(SpotType::List(0)->GetTempModel2(0), 1), (Point{100, 0, 0}));
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
