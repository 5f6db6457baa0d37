// The component edits of player models over kits and objects of our own
// fixture archive: the copy with or without equipment, worn objects and the
// positions they cover, colours, body type changes and missing models.
#include "quellmark/vd2lib/util/player_model_util.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/idk_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::vd2lib {
namespace {

using cachegen::IdkRecord;
using cachegen::ObjRecord;
using configdecoder::IdkType;
using configdecoder::ObjType;

// An object worn in one position that also covers up to two others
// (255: none).
ObjRecord Worn(uint8_t position, uint8_t second = 255, uint8_t third = 255) {
    // The fields are written as raw code and value pairs: 13 for the object's own position, 14 and
    // 27 for the positions it covers. A value of 255 leaves the pair out, so the object type keeps
    // its own default there.
    ObjRecord r;
    r.raw = {13, position};
    if (second != 255) r.raw.insert(r.raw.end(), {14, second});
    if (third != 255) r.raw.insert(r.raw.end(), {27, third});
    return r;
}

// Kits 0-13: one for each body part of either body type; objects 0-2.
struct Store {
    // Object 0 is a helmet that covers the jaw (slot 11), object 1 a helmet that covers slot 8
    // instead, and object 2 is worn in slot 4 and covers slot 3. There is no model archive,
    // because these tests compare slots, colours and hashes and never build a model.
    Store()
        : config({{IdkType::CONFIG_GROUP, Kits()},
                  {ObjType::CONFIG_GROUP,
                   configdecoder::test::EncodeAll(std::vector<ObjRecord>{Worn(0, 11), Worn(0, 8), Worn(4, 3)},
                                                  cachegen::EncodeObj)}}) {
        IdkType::ResetCache();
        ObjType::ResetCache();
        IdkType::Init(config.archive, nullptr);
        ObjType::Init(config.archive, nullptr, true, nullptr);
        PlayerModel::CopyRecolourTables();
    }
    // Detaches the types from the archive before the config member is destroyed, and drops what
    // was decoded from it.
    ~Store() {
        IdkType::ResetCache();
        ObjType::ResetCache();
        IdkType::Init(nullptr, nullptr);
        ObjType::Init(nullptr, nullptr, true, nullptr);
    }
    // Static because the constructor calls it while config is still being built. Kit ids equal
    // part numbers: 0-6 for body type 0 and 7-13 for body type 1.
    static std::vector<cachegen::Bytes> Kits() {
        std::vector<cachegen::Bytes> kits;
        for (int part = 0; part < 14; ++part) {
            IdkRecord r;
            r.bodyPart = uint8_t(part);
            kits.push_back(cachegen::EncodeIdk(r));
        }
        return kits;
    }
    configdecoder::test::ConfigArchive config;
};

// Needs a live Store, since the default appearance is looked up among the kits. Base and
// appearance differ only in slot 4, kit 2 against object 2, so a test can tell which of the two
// was used.
PlayerModel Local() {
    PlayerModel local;
    PlayerModel::Slots worn = PlayerModel::BuildDefaultAppearance(0);
    worn[4] = 512 + 2;
    local.SetAppearance(PlayerModel::BuildDefaultAppearance(0), worn, {1, 2, 3, 4, 5}, 0, -1);
    return local;
}

TEST(PlayerModelUtil, CopyWithOrWithoutEquipment) {
    Store store;
    const PlayerModel local = Local();
    std::shared_ptr<PlayerModel> model;
    PlayerModelUtil::SetPlayerModel(model, local, true);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetAppearance()[4], 512 + 2);
    EXPECT_EQ(model->GetColours()[4], 5);
    PlayerModelUtil::SetPlayerModel(model, local, false);
    EXPECT_EQ(model->GetAppearance()[4], 256 + 2);
    // The copy's slots are replaced through a reference, so the hash matches that of a freshly
    // built plain player only if it was worked out again afterwards.
    EXPECT_EQ(model->GetAppearanceHash(), [] {
        PlayerModel plain;
        plain.SetAppearance({}, {}, {1, 2, 3, 4, 5}, 0, -1);
        return plain.GetAppearanceHash();
    }());
}

TEST(PlayerModelUtil, WornObjectEmptiesThePositionsItCovers) {
    Store store;
    std::shared_ptr<PlayerModel> model;
    PlayerModelUtil::SetPlayerModel(model, Local(), false);
    // Kept to show that wearing the object also renews the hash and does not only write the slots.
    const int64_t before = model->GetAppearanceHash();
    PlayerModelUtil::SetPlayerModelObj(model, 2);  // position 4, covers 3
    EXPECT_EQ(model->GetAppearance()[4], 512 + 2);
    EXPECT_EQ(model->GetAppearance()[3], 0);
    EXPECT_NE(model->GetAppearanceHash(), before);
    PlayerModelUtil::SetPlayerModelColour(model, 1, 9);
    EXPECT_EQ(model->GetColours()[1], 9);
}

TEST(PlayerModelUtil, HelmetsAndTheJaw) {
    Store store;
    PlayerModel model;
    PlayerModel::Slots slots = PlayerModel::BuildDefaultAppearance(0);
    // Object 0 names slot 11 as its second position, which is enough for the answer to be false.
    slots[0] = 512 + 0;  // covers the jaw
    model.SetAppearance(slots, slots, {0, 0, 0, 0, 0}, 0, -1);
    EXPECT_FALSE(PlayerModelUtil::ModelHasHelmetThatDoesntCoverJaw(model));
    slots[0] = 512 + 1;  // covers slot 8 only
    model.SetAppearance(slots, slots, {0, 0, 0, 0, 0}, 0, -1);
    EXPECT_TRUE(PlayerModelUtil::ModelHasHelmetThatDoesntCoverJaw(model));
}

TEST(PlayerModelUtil, BodyTypeTakesDefaultsOrTheLocalBase) {
    Store store;
    const PlayerModel local = Local();
    std::shared_ptr<PlayerModel> model;
    PlayerModelUtil::SetPlayerModel(model, local, true);
    // The local player has body type 0, so type 1 takes the branch with default parts. The head
    // slot holds no object, so the jaw is marked for replacement and becomes kit 8, while slot 4
    // holds 514, above the kit range, and is passed over.
    PlayerModelUtil::SetPlayerModelBodyType(model, &local, 1);
    EXPECT_EQ(model->GetBodytype(), 1);
    EXPECT_EQ(model->GetAppearance()[8], 256 + 7);    // the woman's part 0
    EXPECT_EQ(model->GetAppearance()[11], 256 + 8);   // her jaw: no helmet covers it
    EXPECT_EQ(model->GetAppearance()[4], 512 + 2);    // worn objects stay
    // This matches the local body type again, so kit slots are refilled from the base the model
    // copied earlier: 256 in slot 8 and 257 in slot 11.
    PlayerModelUtil::SetPlayerModelBodyType(model, &local, 0);
    EXPECT_EQ(model->GetAppearance()[8], 256 + 0);    // the local player's base again
    EXPECT_EQ(model->GetAppearance()[11], 256 + 1);
}

TEST(PlayerModelUtil, ComponentsShowTheirCopy) {
    Store store;
    IfType component;
    // The component starts without a model; this overload creates one and sets the model type too,
    // so the colour edit below has something to work on.
    PlayerModelUtil::SetPlayerModel(component, Local(), true);
    EXPECT_EQ(component.m_modelType, PlayerModelUtil::MODEL_KIND);
    ASSERT_TRUE(component.m_playerModel);
    PlayerModelUtil::SetPlayerModelColour(component, 0, 3);
    EXPECT_EQ(component.m_playerModel->GetColours()[0], 3);
}

TEST(PlayerModelUtil, ComponentWithoutAModelIsLeftAlone) {
    Store store;
    // Must exist before the edits run in order to catch their messages.
    tvk::test::LogCapture log;
    std::shared_ptr<PlayerModel> none;
    PlayerModelUtil::SetPlayerModelObj(none, 2);
    PlayerModelUtil::SetPlayerModelColour(none, 1, 2);
    // A null local player does no harm here, as the missing model is noticed first. None of the
    // three edits creates a model, so the pointer is still empty afterwards.
    PlayerModelUtil::SetPlayerModelBodyType(none, nullptr, 1);
    EXPECT_FALSE(none);
    EXPECT_TRUE(log.Contains("SetPlayerModelObj called on a component without a player model!"));
    EXPECT_TRUE(log.Contains("SetPlayerModelColour called on a component without a player model!"));
    EXPECT_TRUE(log.Contains("SetPlayerModelBodyType called on a component without a player model!"));
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
