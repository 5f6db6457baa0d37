/*
 * Location records are encoded to bytes, decoded, and compared with what their opcodes should
 * leave behind. Plain tests decode one record directly; the fixture's tests serve records and
 * models from memory and go through LocType::List to reach derived defaults, variants and built
 * models. Archives, caches, the low-memory switch and dash3d::g_usingHeptar are static or global,
 * so whatever a test changes has to be put back. UseModels comes before Use, because Use hands
 * LocType the model archive that exists at that moment.
 */
#include "quellmark/vd2lib/configdecoder/loc_type.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::LocRecord;
using test::ConfigArchive;
using test::ModelArchive;

LocType Decoded(const std::vector<uint8_t>& bytes) { return test::DecodedRecord<LocType>(bytes); }

// Location records listed from a config archive, models from a model archive.
class LocTypeList : public ::testing::Test {
protected:
    // A record's place in the vector becomes its id. The cache is reset first because List answers
    // from it by id, and a record left by an earlier test would stand in for the new one.
    void Use(const std::vector<LocRecord>& records, bool lowMem = false) {
        m_config = std::make_unique<ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>>{
            {LocType::CONFIG_GROUP, test::EncodeAll(records, cachegen::EncodeLoc)}});
        ASSERT_TRUE(m_config->ok);
        LocType::ResetCache();
        LocType::Init(m_config->archive, m_models ? m_models->archive : nullptr, lowMem);
    }
    void UseModels(const std::map<int, cachegen::Bytes>& models) {
        m_models = std::make_unique<ModelArchive>(models);
        ASSERT_TRUE(m_models->ok);
    }
    // LocType's static state outlives the fixture, so it is detached here, before m_config and
    // m_models are destroyed. The variables are cleared because the variant test sets one.
    void TearDown() override {
        LocType::ResetCache();
        LocType::Init(nullptr, nullptr, false);
        ClientVarCache::m_var.Clear();
    }

    std::unique_ptr<ModelArchive> m_models;
    std::unique_ptr<ConfigArchive> m_config;
};

TEST(LocType, FieldsOfTheirOpcodes) {
    LocRecord r;
    r.name = "Door\xE9";  // kept in its stored bytes
    r.width = 2;
    r.length = 3;
    r.anim = 0xFFFF;
    r.ambient = -4;
    r.contrast = -2;
    r.recolour = {{10, 20}};
    r.retexture = {{1, 2}, {3, 4}};
    r.resize = std::array<uint16_t, 3>{64, 128, 256};
    r.offset = std::array<int16_t, 3>{-5, 0, 7};
    r.bgSound = std::make_pair(uint16_t(300), uint8_t(4));
    r.randomSounds = LocRecord::RandomSounds{10, 20, 6, {5, 6}};
    r.hillChangeSteps = 2;
    r.mapElement = 77;
    r.params = {{9, int32_t(1)}, {9, int32_t(2)}};
    // Opcodes 61 and 68 take two bytes, high byte first (0, 12 is 12), 69 takes one, and 73, 89,
    // 62, 64 and 23 take none.
    r.raw = {61, 0, 12, 68, 0, 3, 69, 5, 73, 89, 62, 64, 23};
    const LocType loc = Decoded(cachegen::EncodeLoc(r));
    EXPECT_EQ(loc.m_name, "Door\xE9");
    EXPECT_EQ(loc.m_width, 2);
    EXPECT_EQ(loc.m_length, 3);
    EXPECT_EQ(loc.m_anim, -1);
    EXPECT_EQ(loc.m_ambient, -4);
    // Contrast is multiplied by 5 on decoding, while ambient is kept as stored.
    EXPECT_EQ(loc.m_contrast, -10);
    ASSERT_EQ(loc.m_recolDest.size(), 1u);
    EXPECT_EQ(loc.m_recolDest[0], 20);
    ASSERT_EQ(loc.m_retexSource.size(), 2u);
    EXPECT_EQ(loc.m_retexSource[1], 3);
    EXPECT_EQ(loc.m_resizeX, 64);
    EXPECT_EQ(loc.m_resizeZ, 256);
    EXPECT_EQ(loc.m_offsetX, -5);
    EXPECT_EQ(loc.m_offsetZ, 7);
    EXPECT_EQ(loc.m_bgSound, 300);
    // Opcode 79 came after 78: its range wins.
    EXPECT_EQ(loc.m_bgSoundRange, 6);
    EXPECT_EQ(loc.m_bgSoundMinDelay, 10);
    EXPECT_EQ(loc.m_bgSoundMaxDelay, 20);
    EXPECT_EQ(loc.m_bgSounds.size(), 2u);
    // A stored step counts 256, so 2 steps give 512.
    EXPECT_EQ(loc.m_hillChange, 512);
    EXPECT_EQ(loc.m_mapElement, 77);
    EXPECT_EQ(loc.GetParam(9, 0), 2);  // the later entry wins
    EXPECT_EQ(loc.m_category, 12);
    EXPECT_EQ(loc.m_mapScene, 3);
    EXPECT_EQ(loc.m_op69, 5);
    EXPECT_TRUE(loc.m_op73);
    EXPECT_FALSE(loc.m_randomAnimStart);
    EXPECT_TRUE(loc.m_mirror);
    EXPECT_FALSE(loc.m_castsShadow);
    EXPECT_TRUE(loc.m_occlude);
}

// An unknown opcode gives no hint of its length, so its operands cannot be skipped. Decoding goes
// on with the very next byte: here 2 reads a name and the zero ends it.
TEST(LocType, UnrecognisedOpcodeIsLoggedAndTheNextByteIsAnOpcode) {
    tvk::test::LogCapture log;
    const LocType loc = Decoded(cachegen::ConfigRecordWriter().Raw({200, 2, 'B', 'o', 'b', 0}).Finish());
    EXPECT_EQ(loc.m_name, "Bob");
    ASSERT_EQ(log.Count("Error unrecognised .loc config code: 200"), 1u);
    for (const std::string& line : log.Lines()) {
        if (line.find(".loc config code") != std::string::npos) {
            EXPECT_NE(line.find("[DEBUG]"), std::string::npos) << line;
        }
    }

    // The bytes 200, 2, 0: the empty name, then the end of the bytes.
    log.Clear();
    const LocType bare = Decoded({200, 2, 0});
    EXPECT_EQ(log.Count("Error unrecognised .loc config code: 200"), 1u);
    EXPECT_EQ(bare.m_name, "");
}

// The whole option must read "hidden", in either case, to be emptied. Longer texts stay, even with
// just a trailing space, and the other options keep their slots.
TEST(LocType, HiddenOptionsAreNoOptions) {
    LocRecord r;
    r.ops = {std::string("Open"), std::string("HIDDEN"), std::string("hidden"), std::string("Hiddenx"),
             std::string("Hidden ")};
    const std::array<std::string, 5> expected = {"Open", "", "", "Hiddenx", "Hidden "};
    EXPECT_EQ(Decoded(cachegen::EncodeLoc(r)).m_ops, expected);
}

// The record has two shaped lists (opcode 1), then a plain one (opcode 5). Normally the first list
// blocks the later ones: models 1 and 2 with shapes 10 and 22. In low memory a later list replaces
// the earlier, and the plain one also drops the shapes, leaving models 4 and 5.
TEST(LocType, ModelListsFirstWinsUnlessInLowMemory) {
    LocRecord r;
    r.shapedModels = {{{1, 10}, {2, 22}}, {{3, 0}}};
    r.models = std::vector<uint16_t>{4, 5};
    r.name = "after";  // read in step: the skipped lists advanced the position
    const cachegen::Bytes bytes = cachegen::EncodeLoc(r);

    LocType::m_lowMem = false;
    const LocType normal = Decoded(bytes);
    ASSERT_EQ(normal.m_models.size(), 2u);
    EXPECT_EQ(normal.m_models[0], 1);
    ASSERT_EQ(normal.m_shapes.size(), 2u);  // opcode 5 left the shapes in place
    EXPECT_EQ(normal.m_shapes[1], 22);
    EXPECT_EQ(normal.m_name, "after");

    LocType::m_lowMem = true;
    const LocType low = Decoded(bytes);
    // Put back before the assertions, since a failing ASSERT_EQ returns at once and would leave
    // low memory on for later tests.
    LocType::m_lowMem = false;
    ASSERT_EQ(low.m_models.size(), 2u);
    EXPECT_EQ(low.m_models[0], 4);
    EXPECT_TRUE(low.m_shapes.empty());
    EXPECT_EQ(low.m_name, "after");

    // A list cut off by the end of the bytes is not taken.
    const LocType cut = Decoded(cachegen::ConfigRecordWriter().Op(1).P1(2).P2(7).P1(10).P2(8).Finish(false));
    // The count says 2, but model 8 lacks its shape byte, so the complete first pair, model 7 with
    // shape 10, is dropped as well.
    EXPECT_TRUE(cut.m_models.empty());
}

// Values a record does not store are derived. An option makes a location active, and so do models
// without a shape list, but a first shape of 22 does not.
TEST_F(LocTypeList, DerivedDefaultsAndCollision) {
    struct Case {
        const char* what;
        LocRecord record;
        int active, raiseObjects, blockWalk;
        bool blockRange;
    };
    LocRecord empty;
    LocRecord shapeless;
    shapeless.models = std::vector<uint16_t>{3};
    LocRecord decoration;
    decoration.shapedModels = {{{3, 22}}};
    LocRecord withOption = decoration;
    withOption.ops[4] = "Search";
    // Opcode 74 sets the walk value to 0, yet raiseObjects stays 1, whereas opcode 17 gives 0 for
    // both. So raiseObjects does not simply follow the final walk value.
    LocRecord walkable;
    walkable.blockWalk = true;
    walkable.nonBlocking = true;
    LocRecord open;
    open.noCollision = true;
    LocRecord raised;
    raised.noCollision = true;
    // Both stored values oppose the derived ones: opcode 17 alone gives raiseObjects 0, and an
    // option gives active 1. The stored values win.
    raised.raiseObjects = 1;
    raised.active = 0;
    raised.ops[0] = "Use";
    const std::vector<Case> cases = {
        {"no opcodes", empty, 0, 1, 2, true},
        {"models, no shapes", shapeless, 1, 1, 2, true},
        {"first shape 22", decoration, 0, 1, 2, true},
        {"an option", withOption, 1, 1, 2, true},
        {"74 despite 27", walkable, 0, 1, 0, false},
        {"17", open, 0, 0, 0, false},
        {"stored values", raised, 0, 1, 0, false},
    };
    std::vector<LocRecord> records;
    for (const Case& c : cases) records.push_back(c.record);
    Use(records);
    for (size_t i = 0; i < cases.size(); ++i) {
        const shared_ptr<LocType> loc = LocType::List(int(i));
        EXPECT_EQ(loc->m_id, int(i));
        EXPECT_EQ(loc->m_active, cases[i].active) << cases[i].what;
        EXPECT_EQ(loc->m_raiseObjects, cases[i].raiseObjects) << cases[i].what;
        EXPECT_EQ(loc->m_blockWalk, cases[i].blockWalk) << cases[i].what;
        EXPECT_EQ(loc->m_blockRange, cases[i].blockRange) << cases[i].what;
    }
}

TEST_F(LocTypeList, MissingRecordIsACachedDefault) {
    Use({});
    const shared_ptr<LocType> missing = LocType::List(900);
    EXPECT_EQ(missing->m_id, 900);
    EXPECT_EQ(missing->m_active, 0);
    EXPECT_EQ(missing->m_wallDecorOffset, 16);
    EXPECT_EQ(LocType::List(900), missing);
    LocType::ResetCache();
    // The old object is still held by missing, so its address cannot be reused and a different
    // pointer proves that a new record was made.
    EXPECT_NE(LocType::List(900), missing);
}

// The variable's value is an index into the variants. One entry is added at the end, the fallback
// or -1 for none, and a negative value or one past the list takes that entry.
TEST_F(LocTypeList, VariantsFollowTheVariableWithTheFallbackLast) {
    LocRecord plain;
    plain.variants = cachegen::NpcRecord::Variants{0xFFFF, 20, std::nullopt, {1, 2, 3}};
    LocRecord fallback;
    // The entries become 1, -1, 2. Value 1 picks the -1 and gives no location: the fallback serves
    // values outside the listed variants, not an empty slot among them.
    fallback.variants = cachegen::NpcRecord::Variants{0xFFFF, 20, uint16_t(2), {1, 0xFFFF}};
    Use({plain, LocRecord{}, LocRecord{}, LocRecord{}, fallback});
    const shared_ptr<LocType> loc = LocType::List(0);
    const std::vector<int32_t> entries(loc->m_multiLoc.begin(), loc->m_multiLoc.end());
    EXPECT_EQ(entries, (std::vector<int32_t>{1, 2, 3, -1}));
    EXPECT_EQ(loc->m_multiVarBit, -1);
    EXPECT_EQ(loc->m_multiVarp, 20);

    struct Case {
        int value;
        int plainId;     // -1: none
        int fallbackId;  // -1: none
    };
    const Case cases[] = {{0, 1, 1}, {1, 2, -1}, {2, 3, 2}, {3, -1, 2}, {40, -1, 2}, {-1, -1, 2}};
    const shared_ptr<LocType> withFallback = LocType::List(4);
    for (const Case& c : cases) {
        ClientVarCache::m_var.Set(20, c.value);
        const shared_ptr<LocType> a = loc->GetMultiLoc();
        EXPECT_EQ(a ? a->m_id : -1, c.plainId) << c.value;
        // An id of 0 means that no variant applied and the record returned itself, as loc is
        // record 0.
        EXPECT_EQ(loc->GetMultiLocOrThis()->m_id, c.plainId == -1 ? 0 : c.plainId) << c.value;
        EXPECT_EQ(loc->GetSpecifiedMultiLocOrThis(c.value)->m_id, c.plainId == -1 ? 0 : c.plainId) << c.value;
        const shared_ptr<LocType> b = withFallback->GetMultiLoc();
        EXPECT_EQ(b ? b->m_id : -1, c.fallbackId) << c.value;
    }
    // No variants: the record itself.
    EXPECT_EQ(LocType::List(1)->GetMultiLocOrThis(), LocType::List(1));
    EXPECT_FALSE(LocType::List(1)->GetMultiLoc());
}

// A record with variants is judged by them alone. Record 2 has a sound, but its variants are the
// silent record 3 and none, so the answer is no. Record 4 has no sound of its own and answers yes
// through its fallback, record 1, whose random sounds count too.
TEST_F(LocTypeList, AmbientSoundsOfTheRecordOrOfItsVariants) {
    LocRecord sound;
    sound.bgSound = std::make_pair(uint16_t(5), uint8_t(3));
    LocRecord random;
    random.randomSounds = LocRecord::RandomSounds{1, 2, 3, {7}};
    LocRecord silentVariants;
    silentVariants.bgSound = std::make_pair(uint16_t(5), uint8_t(3));  // not consulted
    silentVariants.variants = cachegen::NpcRecord::Variants{0xFFFF, 1, std::nullopt, {3, 0xFFFF}};
    LocRecord soundingVariants;
    soundingVariants.variants = cachegen::NpcRecord::Variants{0xFFFF, 1, uint16_t(1), {3}};
    Use({sound, random, silentVariants, LocRecord{}, soundingVariants});
    EXPECT_TRUE(LocType::List(0)->HasBgSound());
    EXPECT_TRUE(LocType::List(1)->HasBgSound());
    EXPECT_FALSE(LocType::List(2)->HasBgSound());
    EXPECT_FALSE(LocType::List(3)->HasBgSound());
    EXPECT_TRUE(LocType::List(4)->HasBgSound());
}

// The key is id × 1024 + shape × 8 + rotation. The largest low part, 22 × 8 + 7 = 183, stays below
// 1024, so it cannot run into the id.
TEST_F(LocTypeList, SceneKeysKeepShapeAndRotationInTheLowBits) {
    LocRecord shaped;
    shaped.shapedModels = {{{0, 10}}};
    Use({shaped, shaped, shaped});
    const shared_ptr<LocType> one = LocType::List(1);
    const shared_ptr<LocType> two = LocType::List(2);
    EXPECT_EQ(two->SceneModelKey(10, 0) - one->SceneModelKey(10, 0), 1024u);
    for (int shape = 0; shape <= 22; ++shape)
        for (int rotation = 0; rotation < 8; ++rotation) {
            const uint64_t key = one->SceneModelKey(shape, rotation);
            EXPECT_EQ(key >> 10, 1u) << shape << " " << rotation;
            EXPECT_EQ(key & 1023, uint64_t(shape * 8 + rotation));
        }
    // The flag adds one high bit to the key, so models built under the two settings do not replace
    // each other in a cache.
    dash3d::g_usingHeptar = true;
    const uint64_t heptarKey = one->SceneModelKey(10, 0);
    dash3d::g_usingHeptar = false;
    EXPECT_EQ(heptarKey, one->SceneModelKey(10, 0) | 0x8000000u);
    // Without a shape list the shape is not in the key.
    LocType shapeless;
    shapeless.m_id = 3;
    EXPECT_EQ(shapeless.SceneModelKey(10, 2), 3u * 1024 + 2);
}

// Base models are kept in m_mc1 under their model ids, finished ones in m_mc2 under their scene
// keys, so a repeated GetModel returns the same object. CheckModel asks whether the needed models
// are there, so a shape that needs none passes.
TEST_F(LocTypeList, SceneModelsAreBuiltOnceAndCached) {
    // Model 1 is moved to x = 200 so that none of its corners meets one of model 0's: the joined
    // model has six distinct points.
    UseModels({{0, test::TriangleModel()}, {1, test::TriangleModel(50, 0x1234, 200)}});
    LocRecord shaped;
    shaped.shapedModels = {{{0, 10}, {1, 0}}};
    LocRecord combined;
    combined.models = std::vector<uint16_t>{0, 1};
    LocRecord missing;
    missing.shapedModels = {{{9, 10}}};
    Use({shaped, combined, missing});

    const shared_ptr<LocType> loc = LocType::List(0);
    const shared_ptr<dash3d::ModelSource> model = loc->GetModel(10, 0, 0, 0, 0, 0);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->IsLit());
    EXPECT_EQ(loc->GetModel(10, 0, 0, 0, 0, 0), model);
    EXPECT_EQ(LocType::m_mc2.size(), 1u);
    EXPECT_TRUE(LocType::m_mc1.Find(0));
    EXPECT_TRUE(loc->CheckModel(10));
    // A shape the record has no model for.
    EXPECT_FALSE(loc->GetModel(5, 0, 0, 0, 0, 0));
    EXPECT_TRUE(loc->CheckModel(5));

    // Several models without shapes are joined.
    const shared_ptr<dash3d::ModelUnlit> joined = LocType::List(1)->BuildModel(10, 0);
    ASSERT_TRUE(joined);
    EXPECT_EQ(test::Points(*joined).size(), 6u);
    EXPECT_FALSE(LocType::List(1)->BuildModel(0, 0));
    EXPECT_TRUE(LocType::List(1)->CheckModelAll());
    EXPECT_TRUE(LocType::List(1)->CheckModel(10));
    EXPECT_TRUE(LocType::List(1)->CheckModel(0));  // only shape 10 needs them

    // A model not in the archive: nothing built, nothing cached.
    const size_t cached = LocType::m_mc2.size();
    EXPECT_FALSE(LocType::List(2)->GetModel(10, 0, 0, 0, 0, 0));
    EXPECT_FALSE(LocType::List(2)->GetModelLit(10, 0, 0, 0, 0, 0));
    EXPECT_EQ(LocType::m_mc2.size(), cached);
    EXPECT_FALSE(LocType::List(2)->CheckModel(10));
    EXPECT_FALSE(LocType::List(2)->CheckModelAll());
}

TEST_F(LocTypeList, MirrorFlagAgainstRotationPicksTheBaseModel) {
    UseModels({{0, test::TriangleModel()}});
    LocRecord mirrored;
    mirrored.shapedModels = {{{0, 10}}};
    mirrored.mirror = true;
    Use({mirrored});
    const shared_ptr<LocType> loc = LocType::List(0);
    // Rotation 5: mirrored XOR (5 > 3) is unmirrored, turned by 90 degrees.
    const shared_ptr<dash3d::ModelUnlit> built = loc->BuildModel(10, 5);
    ASSERT_TRUE(built);
    EXPECT_TRUE(LocType::m_mc1.Find(0));
    // This has to be checked before rotation 1 is built below, as that build adds the mirrored
    // entry.
    EXPECT_FALSE(LocType::m_mc1.Find(0x10000));
    // The expected points come from a copy of the base model given one quarter turn, since 5 & 3
    // is 1. Turning the cached model itself would spoil the last check of this test.
    const shared_ptr<dash3d::ModelUnlit> expected =
        dash3d::ModelUnlit::Copy(*LocType::m_mc1.Find(0), false, false, false, false);
    expected->Rotate90();
    EXPECT_EQ(test::Points(*built), test::Points(*expected));
    // Rotation 1 uses the mirrored base model, kept under its own key.
    ASSERT_TRUE(loc->BuildModel(10, 1));
    EXPECT_TRUE(LocType::m_mc1.Find(0x10000));
    // The cached base model is never edited by the copies.
    EXPECT_EQ(test::Points(*LocType::m_mc1.Find(0)), (std::vector<std::array<int, 3>>{{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}));
}

// The flag decides which kind of model is built. Both caches keep the kinds apart, m_mc1 by adding
// 0x20000 to the model id and m_mc2 by the extra key bit; otherwise switching the flag would
// return a model of the wrong kind.
TEST_F(LocTypeList, VersionSevenModelsHaveKeysOfTheirOwn) {
    UseModels({{0, test::TriangleModel()}});
    LocRecord shaped;
    shaped.shapedModels = {{{0, 10}}};
    Use({shaped});
    const shared_ptr<LocType> loc = LocType::List(0);
    const shared_ptr<dash3d::ModelSource> classic = loc->GetModel(10, 0, 0, 0, 0, 0);
    dash3d::g_usingHeptar = true;
    const shared_ptr<dash3d::ModelUnlit> built = loc->BuildModel(10, 0);
    const shared_ptr<dash3d::ModelSource> heptar = loc->GetModel(10, 0, 0, 0, 0, 0);
    dash3d::g_usingHeptar = false;
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->IsForHeptar());
    EXPECT_TRUE(LocType::m_mc1.Find(0x20000));
    EXPECT_TRUE(LocType::m_mc1.Find(0));
    ASSERT_TRUE(heptar);
    EXPECT_NE(heptar, classic);
    EXPECT_EQ(LocType::m_mc2.size(), 2u);
    EXPECT_EQ(loc->GetModel(10, 0, 0, 0, 0, 0), classic);
}

TEST_F(LocTypeList, ScaledAndMovedModels) {
    UseModels({{0, test::TriangleModel()}});
    LocRecord scaled;
    scaled.shapedModels = {{{0, 10}}};
    // A size of 128 leaves an axis unchanged, so 256 doubles x and 64 halves z. The offset is
    // added after scaling: x = 100 becomes 200 + 10 = 210, and z = 100 becomes 50 - 10 = 40.
    scaled.resize = std::array<uint16_t, 3>{256, 128, 64};
    scaled.offset = std::array<int16_t, 3>{10, 0, -10};
    Use({scaled});
    const shared_ptr<dash3d::ModelUnlit> built = LocType::List(0)->BuildModel(10, 0);
    ASSERT_TRUE(built);
    EXPECT_EQ(test::Points(*built), (std::vector<std::array<int, 3>>{{10, 0, -10}, {210, 0, -10}, {10, 0, 40}}));
}

TEST_F(LocTypeList, SharedLightAndHillSkewGiveFreshCopies) {
    UseModels({{0, test::TriangleModel()}});
    LocRecord shared;
    shared.shapedModels = {{{0, 10}}};
    // Shared light leaves the result unlit. The cache holds one original and each call returns its
    // own copy, so changing a copy does not alter what the next caller gets.
    shared.shareLight = true;
    LocRecord skewed;
    skewed.shapedModels = {{{0, 10}}};
    skewed.hillChange = true;
    Use({shared, skewed});

    const shared_ptr<LocType> a = LocType::List(0);
    const shared_ptr<dash3d::ModelSource> first = a->GetModel(10, 0, 0, 0, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsUnlit());
    const shared_ptr<dash3d::ModelSource> second = a->GetModel(10, 0, 0, 0, 0, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(LocType::m_mc2.size(), 1u);
    EXPECT_NE(LocType::m_mc2.Find(a->SceneModelKey(10, 0)), first);

    const shared_ptr<LocType> b = LocType::List(1);
    // The last three arguments are not part of the scene key. A result skewed by them must
    // therefore be a copy, or the cache would return it for other values.
    const shared_ptr<dash3d::ModelSource> hill = b->GetModel(10, 0, 0, 8, 8, 8);
    ASSERT_TRUE(hill);
    EXPECT_TRUE(hill->IsLit());
    EXPECT_NE(hill, LocType::m_mc2.Find(b->SceneModelKey(10, 0)));
    const shared_ptr<dash3d::ModelLit> lit = b->GetModelLit(10, 0, 0, 8, 8, 8);
    ASSERT_TRUE(lit);
    EXPECT_NE(lit, LocType::m_mc3.Find(b->SceneModelKey(10, 0)));
}

// With no sequence and no hill skew there is nothing to alter, and GetTempModel returns the cached
// lit model itself. Either one makes it use a separate copy, and for hill skew this holds even
// when the last three values are 0.
TEST_F(LocTypeList, TemporaryModelsOfUnanimatedLocations) {
    UseModels({{0, test::TriangleModel()}});
    LocRecord still;
    still.shapedModels = {{{0, 10}}};
    LocRecord skewed = still;
    skewed.hillChange = true;
    Use({still, skewed});
    const shared_ptr<LocType> a = LocType::List(0);
    const shared_ptr<dash3d::ModelLit> cached = a->GetModelLit(10, 1, 0, 0, 0, 0);
    ASSERT_TRUE(cached);
    EXPECT_EQ(a->GetTempModel(10, 1, 0, 0, 0, 0, nullptr, 0), cached);
    const shared_ptr<LocType> b = LocType::List(1);
    const shared_ptr<dash3d::ModelLit> scratch = b->GetTempModel(10, 1, 0, 0, 0, 0, nullptr, 0);
    ASSERT_TRUE(scratch);
    EXPECT_NE(scratch, LocType::m_mc3.Find(b->SceneModelKey(10, 1)));

    // With a sequence the scratch copy is the sequence's; a frame set that
    // is not there leaves it unanimated and unturned.
    SeqType seq;
    seq.m_frames = Array<int32_t>(1, 0x00050000);
    seq.m_delays = Array<int32_t>(1, 1);
    const shared_ptr<dash3d::ModelLit> animated = a->GetTempModel(10, 1, 0, 0, 0, 0, &seq, 0);
    ASSERT_TRUE(animated);
    EXPECT_NE(animated, cached);
    const auto& copy = static_cast<const dash3d::ModelLitImpl&>(*animated);
    const auto& base = static_cast<const dash3d::ModelLitImpl&>(*cached);
    // The loop indexes both arrays by the copy's count, so a mismatch has to end the test first.
    ASSERT_EQ(copy.m_numPoints, base.m_numPoints);
    for (int i = 0; i < copy.m_numPoints; ++i) EXPECT_EQ(copy.m_pointX[uint64_t(i)], base.m_pointX[uint64_t(i)]);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
