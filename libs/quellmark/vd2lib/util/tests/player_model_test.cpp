// Player appearances over kits, worn objects and models of our own fixture
// archives: defaults, the hash, the designer's steps, the saved design, the
// recolour tables and the model caches.
#include "quellmark/vd2lib/util/player_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type_customisation.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/util/recols_veldmoor.h"

namespace tvk::quellmark::vd2lib {
namespace {

using cachegen::IdkRecord;
using cachegen::ObjRecord;
using configdecoder::IdkType;
using configdecoder::ObjType;
using configdecoder::ObjTypeCustomisation;

constexpr int kModelArchive = 7;
// The first source colour of the first recolour group.
constexpr uint16_t kSkin = 6798;

// A single triangle in one colour, so reading the first face is enough to tell how the whole model
// was recoloured.
cachegen::Bytes FaceModel(uint16_t colour) {
    cachegen::ModelRecord m;
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, 50, 100, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = colour;
    m.faces = {f};
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
}

// Only the first head entry is set, with -1 for a kit that has no head model. A kit's id is its
// place in the list given to Store, not anything in the record.
IdkRecord Kit(int part, std::vector<uint16_t> models, int head = -1, bool disable = false) {
    IdkRecord r;
    r.bodyPart = uint8_t(part);
    r.models = std::move(models);
    r.heads[0] = head;
    r.disable = disable;
    return r;
}

// Kits in config group 3, objects in group 10; models 0 and 1 exist (colour
// kSkin), model 5 is named by records but not in the archive.
struct Store {
    // The order matters: the caches are emptied before Init so that no type decoded for an earlier
    // test is served, and the recolour tables are copied because PlayerModel reads its own static
    // copies, not those of RecolsVeldmoor.
    Store(const std::vector<IdkRecord>& kits, const std::vector<ObjRecord>& objs)
        : config({{IdkType::CONFIG_GROUP, configdecoder::test::EncodeAll(kits, cachegen::EncodeIdk)},
                  {ObjType::CONFIG_GROUP, configdecoder::test::EncodeAll(objs, cachegen::EncodeObj)}}),
          models(kModelArchive, {{"m0", {{"", FaceModel(kSkin)}}}, {"m1", {{"", FaceModel(kSkin)}}}}) {
        dash3d::test::InitTrig();
        Reset();
        IdkType::Init(config.archive, models.archive);
        ObjType::Init(config.archive, models.archive, true, nullptr);
        PlayerModel::CopyRecolourTables();
    }
    // The destructor's body runs before the members are destroyed, so the types are pointed away
    // from the archives while those still exist, and nothing decoded here reaches the next test.
    ~Store() {
        Reset();
        IdkType::Init(nullptr, nullptr);
        ObjType::Init(nullptr, nullptr, true, nullptr);
    }
    // The model cache, the head ids and the id counter are static and shared by all players, so a
    // test that counts entries or compares ids needs them cleared first.
    static void Reset() {
        IdkType::ResetCache();
        ObjType::ResetCache();
        PlayerModel::ResetCache();
        PlayerModel::m_headModelHashToModelCacheID.Reset();
        PlayerModel::m_nextHeadModelCacheID = 0;
    }
    configdecoder::test::ConfigArchive config;
    graphics::test::SpriteArchive models;
};

// One kit for each man's part 0-6 (kits 0-6) and for each woman's (7-13).
std::vector<IdkRecord> BodyKits() {
    std::vector<IdkRecord> kits;
    // The kit id equals its part number here: kit 9 is part 2 of body type 1 (7 + 2). Each kit has
    // body model 0 and head model 1, both in the archive.
    for (int part = 0; part < 14; ++part) kits.push_back(Kit(part, {0}, 1));
    return kits;
}

// The cast is unchecked and the pointer is dereferenced at once, so the model must be non-empty
// and a ModelUnlitImpl.
int16_t FirstColour(const shared_ptr<dash3d::ModelUnlit>& model) {
    return (*static_cast<const dash3d::ModelUnlitImpl&>(*model).m_faceColour)[0];
}

PlayerModel::Slots Slots(std::initializer_list<int32_t> values) { return PlayerModel::Slots(values); }

// The list sizes bound the colour choices that the designer test steps through: group 3 has
// choices 0-5, and group 4 has 0-12, of which 0-7 are selectable. An empty second list marks a
// group without a second colour.
TEST(RecolsVeldmoor, TablesAndSelectableChoices) {
    EXPECT_EQ(RecolsVeldmoor::m_recol1d[0].size(), 30u);
    EXPECT_EQ(RecolsVeldmoor::m_recol1d[1].size(), 29u);
    EXPECT_EQ(RecolsVeldmoor::m_recol1d[2].size(), 29u);
    EXPECT_EQ(RecolsVeldmoor::m_recol1d[3].size(), 6u);
    EXPECT_EQ(RecolsVeldmoor::m_recol1d[4].size(), 13u);
    EXPECT_EQ(RecolsVeldmoor::m_recol2d[1].back(), -14019);
    EXPECT_TRUE(RecolsVeldmoor::m_recol2d[2].empty());
    EXPECT_TRUE(RecolsVeldmoor::IsRecolSelectable(4, 7));
    EXPECT_FALSE(RecolsVeldmoor::IsRecolSelectable(4, 8));
    EXPECT_TRUE(RecolsVeldmoor::IsRecolSelectable(3, 20));
}

TEST(PlayerModel, DefaultsTakeTheFirstSelectableKitOfEachPart) {
    std::vector<IdkRecord> kits = BodyKits();
    kits[0].disable = true;              // man's part 0: the next kit of part 0 wins
    kits.push_back(Kit(0, {0}));         // kit 14
    Store store(kits, {});
    const PlayerModel::Slots man = PlayerModel::BuildDefaultAppearance(0);
    // Kit 0 is disabled, so the search goes on past the other parts to kit 14 and slot 8 holds
    // 270. Part 0 belongs in slot 8, part 1 in slot 11 and part 6 in slot 10, while slot 0 belongs
    // to no body part and stays 0.
    EXPECT_EQ(man[8], 256 + 14);
    EXPECT_EQ(man[11], 256 + 1);
    EXPECT_EQ(man[10], 256 + 6);
    EXPECT_EQ(man[0], 0);
    const PlayerModel::Slots woman = PlayerModel::BuildDefaultAppearance(1);
    EXPECT_EQ(woman[8], 256 + 7);
    EXPECT_EQ(woman[10], 256 + 13);
    // An empty appearance is the body type's default.
    PlayerModel model;
    // Empty lists for both base and appearance ask for the default of body type 1, whose part 2 is
    // kit 9 in slot 4.
    model.SetAppearance({}, {}, {0, 0, 0, 0, 0}, 1, -1);
    EXPECT_EQ(model.GetAppearance()[4], 256 + 9);
    EXPECT_EQ(model.GetBaseAppearance()[4], 256 + 9);
}

TEST(PlayerModel, HashFollowsSlotsColoursAndBodyType) {
    // No kits are needed: the hash is worked out from the slot values, the colours and the body
    // type alone.
    Store store({}, {});
    PlayerModel a;
    a.SetAppearance(Slots({0, 0, 0, 0, 0, 256 + 1, 0, 0, 0, 256 + 2, 0, 0}), Slots({0, 0, 0, 0, 0, 256 + 1, 0, 0, 0, 256 + 2, 0, 0}), {0, 0, 0, 0, 0}, 0, -1);
    PlayerModel b;
    b.SetAppearance(Slots({0, 0, 0, 0, 0, 256 + 2, 0, 0, 0, 256 + 1, 0, 0}), Slots({0, 0, 0, 0, 0, 256 + 2, 0, 0, 0, 256 + 1, 0, 0}), {0, 0, 0, 0, 0}, 0, -1);
    // Slots 5 and 9 swapped: different hashes.
    EXPECT_NE(a.GetAppearanceHash(), b.GetAppearanceHash());
    // Slot 5 is hashed in slot 9's place: 1 at the nibble of slot 9 and 2 at slot 5's.
    const int64_t expected = ((int64_t(2) << (4 * 6)) | (int64_t(1) << (4 * 2))) << 15;
    EXPECT_EQ(a.GetAppearanceHash(), expected * 2);
    PlayerModel c;
    c.SetAppearance(Slots({256 + 32, 256 + 512, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Slots({256 + 32, 256 + 512, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {1, 2, 3, 4, 5}, 1, -1);
    // Slots 0 and 1 sit at the top, where large values are lost: 32 << 44 and 512 << 40 are both
    // 2^49, and the 16 further shifts for colours and body type push them out of 64 bits. Adding
    // their upper bits at the low end (2 + 2 = 4) keeps them in the hash. The colours add up to
    // 5349, so the result is (4 * 32768 + 5349) * 2 + 1 = 272843.
    int64_t hash = (int64_t(32) << 44) + (int64_t(512) << 40) + (32 >> 4) + (512 >> 8);
    for (const int64_t colour : {1, 2, 3, 4, 5}) hash = (hash << 3) + colour;
    EXPECT_EQ(c.GetAppearanceHash(), hash * 2 + 1);
}

TEST(PlayerModel, DesignerStepsWrapAndSkipWhatCannotBeChosen) {
    std::vector<IdkRecord> kits = BodyKits();
    kits.push_back(Kit(2, {0}, -1, true));  // kit 14: part 2, not selectable
    kits.push_back(Kit(2, {0}));            // kit 15: part 2
    Store store(kits, {});
    PlayerModel model;
    // Colour choice 7 is the last selectable one of group 4, so a single step forward has to pass
    // over 8-12 and wrap round.
    model.SetAppearance({}, {}, {0, 0, 0, 0, 7}, 0, -1);
    model.IdkChangeColour(4, true);
    EXPECT_EQ(model.GetColours()[4], 0);  // 8 to 12 are skipped
    model.IdkChangeColour(4, false);
    EXPECT_EQ(model.GetColours()[4], 7);
    // Group 3 has six choices, all selectable, so a step back from 0 wraps to 5.
    model.IdkChangeColour(3, false);
    EXPECT_EQ(model.GetColours()[3], 5);

    const int64_t before = model.GetAppearanceHash();
    EXPECT_EQ(model.GetAppearance()[4], 256 + 2);
    // From kit 2 the search passes kits 3-13, which are other parts, and kit 14, which is
    // disabled, and stops at kit 15.
    model.IdkChangePart(2, true);
    EXPECT_EQ(model.GetAppearance()[4], 256 + 15);
    EXPECT_NE(model.GetAppearanceHash(), before);
    model.IdkChangePart(2, true);  // wraps past the last kit to kit 2
    EXPECT_EQ(model.GetAppearance()[4], 256 + 2);
    // Going back from kit 2, kits 1 and 0 are other parts, so the search wraps to the end of the
    // list and finds kit 15 at once.
    model.IdkChangePart(2, false);
    EXPECT_EQ(model.GetAppearance()[4], 256 + 15);

    // A new body type swaps the kits for that type's own, here kit 9 for part 2, but keeps the
    // colours chosen so far.
    model.IdkChangeBodytype(1);
    EXPECT_EQ(model.GetBodytype(), 1);
    EXPECT_EQ(model.GetAppearance()[4], 256 + 9);
    EXPECT_EQ(model.GetColours()[4], 7);
}

TEST(PlayerModel, SavedDesignIsBodyTypePartsAndColours) {
    Store store(BodyKits(), {});
    PlayerModel model;
    PlayerModel::Slots slots = PlayerModel::BuildDefaultAppearance(0);
    // An empty slot has no kit id to send, so part 1, whose slot is 11, is written as 255.
    slots[11] = 0;  // the jaw slot empty
    model.SetAppearance(slots, slots, {1, 2, 3, 4, 5}, 0, -1);
    BucketGamePacket packet(uint64_t(13));
    model.IdkSaveDesign(packet);
    // An assertion that stops the test, because the comparison below reads 13 bytes from the
    // packet's buffer.
    ASSERT_EQ(packet.GetPos(), 13u);
    // One byte for the body type, seven for the parts in part order as kit ids without the 256
    // base, then five for the colours.
    const std::vector<uint8_t> expected = {0, 0, 255, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + 13), expected);
}

TEST(PlayerModel, BuildsFromLoadedPartsAndFallsBackWhileOneDownloads) {
    std::vector<IdkRecord> kits = BodyKits();
    kits.push_back(Kit(2, {5}));  // kit 14: its model is not in the archive
    Store store(kits, {});
    PlayerModel model;
    PlayerModel::Slots missing = PlayerModel::BuildDefaultAppearance(0);
    // Kit 14 names model 5, which never arrives, so an appearance with it stays incomplete for the
    // whole test.
    missing[4] = 256 + 14;
    // Nothing built yet: no model.
    model.SetAppearance(missing, missing, {0, 0, 0, 0, 0}, 0, -1);
    EXPECT_FALSE(model.GetTempModel(nullptr, 0, nullptr, 0));

    model.SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, -1);
    const shared_ptr<dash3d::ModelLit> built = model.GetTempModel(nullptr, 0, nullptr, 0);
    ASSERT_TRUE(built);
    EXPECT_EQ(PlayerModel::m_modelCache.size(), 1u);
    // The cache key is the appearance hash taken as unsigned. Callers get a copy because animating
    // the cached model itself would change it for later users.
    const shared_ptr<dash3d::ModelLit>& cached = PlayerModel::m_modelCache.Find(uint64_t(model.GetAppearanceHash()));
    ASSERT_TRUE(cached);
    EXPECT_NE(cached.get(), built.get());  // the caller gets a scratch copy

    // A part that is still downloading: the last complete model stands in.
    model.SetAppearance(missing, missing, {0, 0, 0, 0, 0}, 0, -1);
    // The cache is empty by now, as the next check shows, so this model can only come from the one
    // the player object holds itself.
    EXPECT_TRUE(model.GetTempModel(nullptr, 0, nullptr, 0));
    // The old hash left the cache when the appearance changed.
    EXPECT_EQ(PlayerModel::m_modelCache.size(), 0u);
}

TEST(PlayerModel, HeadIsRecolouredByTheColourChoices) {
    Store store(BodyKits(), {});
    PlayerModel model;
    // Choice 1 of group 0 replaces that group's source colour, kSkin, which is the colour of head
    // model 1, with entry 1 of its list.
    model.SetAppearance({}, {}, {1, 0, 0, 0, 0}, 0, -1);
    const shared_ptr<dash3d::ModelUnlit> head = model.GetHeadModel();
    ASSERT_TRUE(head);
    EXPECT_EQ(FirstColour(head), RecolsVeldmoor::m_recol1d[0][1]);
    // A choice beyond the group's list leaves the colour alone.
    PlayerModel other;
    // The list of group 0 has 30 entries, so choice 40 picks nothing and the face stays kSkin.
    other.SetAppearance({}, {}, {40, 0, 0, 0, 0}, 0, -1);
    EXPECT_EQ(FirstColour(other.GetHeadModel()), int16_t(kSkin));
}

TEST(PlayerModel, HeadIdsAreStableWhileRecent) {
    Store store(BodyKits(), {});
    PlayerModel a;
    a.SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, -1);
    PlayerModel b;
    b.SetAppearance({}, {}, {1, 0, 0, 0, 0}, 0, -1);
    const int32_t idA = a.GetHeadModelCacheId();
    const int32_t idB = b.GetHeadModelCacheId();
    EXPECT_NE(idA, idB);
    // Asking again for a known head returns its stored id and uses up no new one, which is why the
    // NPC head below gets exactly idB + 1.
    EXPECT_EQ(a.GetHeadModelCacheId(), idA);
    PlayerModel npc;
    npc.SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, 12);
    // The NPC type alone sets this head apart from the first one: slots, colours and body type are
    // the same.
    EXPECT_EQ(npc.GetHeadModelCacheId(), idB + 1);
    // Sixteen other heads push the first out; it then gets a new id.
    for (int i = 0; i < 16; ++i) {
        // NPC types 100 to 115 are sixteen different heads, as many as the id cache holds, so
        // every earlier entry is pushed out.
        PlayerModel filler;
        filler.SetAppearance({}, {}, {0, 0, 0, 0, 0}, 0, 100 + i);
        filler.GetHeadModelCacheId();
    }
    EXPECT_NE(a.GetHeadModelCacheId(), idA);
}

TEST(PlayerModel, WornObjectTakesItsCustomisedColours) {
    ObjRecord obj;
    obj.manWear = std::make_pair(uint16_t(1), uint8_t(0));
    // The fixture's face is kSkin, so only the first pair can show on it: 100 by the record, or
    // the customised colour in its place. The second pair matches no face.
    obj.recolour = {{kSkin, 100}, {200, 300}};
    Store store(BodyKits(), {obj});
    const uint8_t custom[] = {1, 0xF0, 0x01, 0x55};  // colours: slot 0 becomes 0x0155
    GamePacket packet(custom, sizeof custom);
    const shared_ptr<ObjTypeCustomisation> c = ObjTypeCustomisation::Unpack(0, packet);
    const shared_ptr<ObjType> type = ObjType::List(0);
    EXPECT_EQ(FirstColour(type->GetWearModelNoCheck(0)), 100);
    EXPECT_EQ(FirstColour(type->GetWearModelNoCheck(0, c.get())), 0x0155);

    PlayerModel model;
    PlayerModel::Slots slots = PlayerModel::BuildDefaultAppearance(0);
    slots[4] = 512 + 0;
    PlayerModel::Customisations customisations;
    // Customisations are indexed by slot, so this one must sit at the same index as the object it
    // belongs to.
    customisations[4] = c;
    model.SetAppearance(slots, slots, customisations, false, {0, 0, 0, 0, 0}, 0, -1, 3);
    // Only the presence of the lit model is checked here; the colours are compared above on the
    // unlit wear model, whose faces FirstColour can read.
    EXPECT_TRUE(model.GetTempModel(nullptr, 0, nullptr, 0));
    EXPECT_EQ(model.GetFurtherValue(), 3);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
