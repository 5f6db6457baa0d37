// A player model's combined body and head models, built by the real asset
// builder's workers on Mesa from the run fixture's identity kits (served by
// the test world's store with the village), items and NPCs of our records:
// the parts assembled in wear-position order with the player's colours and
// drawn as a picture, the four remembered appearances taken instead of a
// build, held items swapped and given back, the disguise, and what a part
// that cannot be built does.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cachegen/engine_defaults_encoder.h"
#include "cachegen/shape_model_builder.h"
#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/characters/player_model.h"
#include "game/marrow5/engineworld/testsupport/village_fixture.h"
#include "game/marrow5/types/npc_type.h"
#include "golden_image.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_drawable.h"
#include "hal/render/debug/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "hal/time/frame_time.h"
#include "math/colour/marrow_colour.h"

namespace tvk::game {
namespace {

using Request = PlayerModel::Request;

// The run fixture's kits: kit k has body part k and model 20 + k (the head,
// then torso, arms, hands, legs and feet; there is no jaw).
constexpr int32_t KITS[] = {0, 2, 3, 4, 5, 6};
// The torso and the arms share this colour, which colour slot 0 replaces.
constexpr uint32_t SHIRT_RGB = 3170496;
constexpr uint32_t RED_RGB = 0xC03020, BLUE_RGB = 0x2040C0;
// Wear positions of our wear-position defaults (twelve): the left hand and
// the position its swap empties.
constexpr uint32_t LEFT_HAND = 5, CAPE = 1;
// Our items and NPCs.
constexpr int32_t STAFF = 0;      // worn model 1
constexpr int32_t HAT = 1;        // worn and head model 3
constexpr int32_t BROKEN = 2;     // worn model 99, which the store has not
constexpr int32_t CLOAK = 3;      // worn model 2
constexpr int32_t DISGUISE = 7;   // NPC of model 2

// An item worn as `model` (and with it as its chat head), as the newer
// records write it: opcode and model id, closed by 0.
std::vector<uint8_t> Worn(uint8_t model, bool head) {
    std::vector<uint8_t> record = {23, 0, model};
    if (head) record.insert(record.end(), {90, 0, model});
    record.push_back(0);
    return record;
}

class PlayerModelBuildTest : public VillageFixture {
protected:
    void SetUp() override {
        VillageFixture::SetUp();
        if (IsSkipped()) return;
        FrameTime::NewFrame();
        ASSERT_NO_FATAL_FAILURE(StartVillage(
            false,
            [](tvk::test::EngineArchives& archives) {
                for (cachegen::CaskFixtureGroup& g :
                     archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
                    if (g.id == uint32_t(DefaultsGroup::GRAPHICS)) {
                        cachegen::PlayerColourTable colours;
                        colours.slots[0][0] = {cachegen::PackedHsl(SHIRT_RGB),
                                               {cachegen::PackedHsl(RED_RGB), cachegen::PackedHsl(BLUE_RGB)}};
                        g.files = {cachegen::EncodeGraphicsDefaults({colours, std::nullopt})};
                    }
                    if (g.id == uint32_t(DefaultsGroup::WEARPOS)) {
                        cachegen::WearposDefaultsRecord wearpos;
                        wearpos.types.assign(12, 0);
                        wearpos.replaceHeldLeft = LEFT_HAND;
                        wearpos.replaceHeldLeftReset = std::vector<uint8_t>{CAPE};
                        g.files = {cachegen::EncodeWearposDefaults(wearpos)};
                    }
                }
                archives[uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID())].groups = {
                    {.id = 0,
                     .fileIds = {uint32_t(STAFF), uint32_t(HAT), uint32_t(BROKEN), uint32_t(CLOAK)},
                     .files = {Worn(1, false), Worn(3, true), Worn(99, false), Worn(2, false)}}};
                archives[uint8_t(CaskArchive::CASK_CONFIG_NPC->GetArchiveID())].groups = {
                    {.id = 0, .fileIds = {uint32_t(DISGUISE)}, .files = {{1, 1, 0, 2, 0}}}};
            },
            {CaskConfigGroup::IDKTYPE, CaskConfigGroup::OBJTYPE, CaskConfigGroup::NPCTYPE}));
        ASSERT_NE(m_config->GetWearposDefaults(), nullptr);
        ASSERT_NE(m_config->GetGraphicsDefaults(), nullptr);
    }

    // A male player wearing every kit of the fixture.
    shared_ptr<PlayerModel> Kitted() {
        shared_ptr<PlayerModel> player = PlayerModel::Create(m_config.get(), nullptr);
        player->SetGender(0);
        for (int32_t kit : KITS) player->SetIDKPart(uint32_t(PlayerModel::GetIDKSlot(uint32_t(kit), false)), kit);
        return player;
    }
    // Asks frame by frame until the answer is not NOTLOADED.
    const DataStatus* Body(PlayerModel& player, Request& out, bool disguise = false) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        EXPECT_TRUE(Serve([&] {
            status = player.GetBodyModel(disguise, *m_core, *m_builder, out);
            return status != &DataStatus::NOTLOADED;
        }));
        return status;
    }
    const DataStatus* Head(PlayerModel& player, Request& out) {
        const DataStatus* status = &DataStatus::NOTLOADED;
        EXPECT_TRUE(Serve([&] {
            status = player.GetHeadModel(false, *m_core, *m_builder, out, {});
            return status != &DataStatus::NOTLOADED;
        }));
        return status;
    }
    // A colour of the store's models as a part shows it, lit by the
    // player's ambient adjust.
    static uint16_t Shown(uint32_t rgb) {
        return math::MarrowColour::HSLAdjustAmbient(cachegen::PackedHsl(rgb), PlayerModel::AMBIENT_ADJUST);
    }
    static std::set<uint16_t> Colours(const graphics::Model& model) {
        std::set<uint16_t> colours;
        for (const graphics::GeometryBatchInstancePtr& instance : model.GetBatchList()) {
            if (!instance->GetBatch()) continue;
            const std::vector<uint16_t>& faces = instance->GetBatch()->GetFaceHSLBuffer();
            colours.insert(faces.begin(), faces.end());
        }
        return colours;
    }
    static bool HasZone(const char* name) {
        bool found = false;
        render::RenderDevice::Instance().GetRootMemoryZone()->ProcessChildren(
            [&](const render::GPUMemoryAllocatorZone& zone) { found = found || zone.GetName() == name; });
        return found;
    }
};

// The fixture's kits assembled into one player, the shirt in the colour the
// player chose, drawn as the picture.
TEST_F(PlayerModelBuildTest, TheRunFixturesKitsMakeOnePlayerInItsChosenColours) {
    shared_ptr<PlayerModel> player = Kitted();
    player->SetIDKRecolourSlot(0, 0);  // the first choice: red
    FrameTime::NewFrame();
    Request body;
    ASSERT_EQ(Body(*player, body), &DataStatus::READY);
    const shared_ptr<graphics::Model>& model = body.GetObj();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, player->GetBodyModelRequest().GetObj());
    EXPECT_TRUE(model->IsLoaded());
    // Wear-position order: torso (4), arms (6), legs (7), head (8), hands
    // (9), feet (10).
    EXPECT_EQ(model->GetSourceModelIDs(), (std::vector<int>{22, 23, 25, 20, 24, 26}));
    for (uint32_t position : {4u, 6u, 7u, 8u, 9u, 10u}) {
        const Request& part = player->GetBodyPartRequests()[position];
        ASSERT_NE(part.GetObj(), nullptr) << position;
        EXPECT_EQ(part.GetObj()->GetConstructedState(), graphics::ModelConstructedState::DATA_AND_MAT) << position;
    }
    const std::set<uint16_t> colours = Colours(*model);
    // Red for the shirt, the rest as the kits have them: skin, hair,
    // trousers and shoes.
    EXPECT_EQ(colours, (std::set<uint16_t>{Shown(RED_RGB), Shown(14724201), Shown(5978654), Shown(7029795),
                                           Shown(3158064)}));
    EXPECT_TRUE(HasZone("PlayerBodyModel"));
    EXPECT_EQ(player->GetPlayerAppearanceChangedTime(), FrameTime::GetCurrentTimeMS());
    EXPECT_NE(player->GetBodyCache().GetEntries()[0].modelSet, nullptr);

    // Drawn standing upright in front of the eye, its centre 260 away.
    const math::AABB& box = model->GetAABB();
    ASSERT_TRUE(box.IsValid());
    const math::Vector3T<float> centre = (box.GetMin() + box.GetMax()) * 0.5f;
    math::Matrix44T<float> world;
    world.SetPos(math::Vector3T<float>(-centre.x, -centre.y, 260.0f - centre.z));
    model->SetWorldTransform(world);
    graphics::ModelDrawable drawable(model.get());
    constexpr int SIDE = 96;
    shared_ptr<render::RenderTargets> targets = SquareTargets("Player", SIDE);
    ASSERT_NE(targets, nullptr);
    const auto draw = [&] {
        std::vector<uint8_t> rows;
        DrawForwardAlongZ(targets.get(), SIDE, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f), {&drawable}, rows);
        return TopRowFirst(rows, SIDE);
    };
    std::vector<uint8_t> picture;
    ASSERT_TRUE(FramesUntil([&] {
        m_core->MainLogic();
        picture = draw();
        return CountDrawnPixels(picture) > 0;
    }));
    picture = draw();
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string failure = tvk::test::CompareWithGoldenWithin(
        picture, SIDE, SIDE, std::string(TVK_CHARACTERS_GOLDEN_DIR) + "/player_kits.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
    render::RenderTargets::SafeReset(targets);
}

TEST_F(PlayerModelBuildTest, ANewModelAssemblesAnEmptyModel) {
    shared_ptr<PlayerModel> player = PlayerModel::Create(m_config.get(), nullptr);
    ASSERT_EQ(player->GetWearSlots().size(), 12u);
    const int32_t firstJob = AssetJob::PeekNextID();
    Request body;
    ASSERT_EQ(Body(*player, body), &DataStatus::READY);
    ASSERT_NE(body.GetObj(), nullptr);
    EXPECT_TRUE(body.GetObj()->GetBatchList().empty());
    EXPECT_TRUE(body.GetObj()->IsLoaded());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob);  // nothing to build
    EXPECT_NE(player->GetBodyCache().GetEntries()[0].modelSet, nullptr);
}

// Changing back to a recent appearance takes its model and builds nothing;
// a fifth appearance pushes out the one used longest ago.
TEST_F(PlayerModelBuildTest, ARecentAppearanceTakesItsRememberedModel) {
    shared_ptr<PlayerModel> player = Kitted();
    Request kitsOnly;
    ASSERT_EQ(Body(*player, kitsOnly), &DataStatus::READY);

    // An empty left hand (the swap the issue names) and the hand back.
    player->SetObject(LEFT_HAND, STAFF);
    player->SetObject(CAPE, CLOAK);
    Request armed;
    ASSERT_EQ(Body(*player, armed), &DataStatus::READY);
    EXPECT_EQ(armed.GetObj()->GetSourceModelIDs(), (std::vector<int>{2, 22, 1, 23, 25, 20, 24, 26}));
    EXPECT_TRUE(player->ReplaceHeld(PlayerModel::EMPTY_HAND, true));
    EXPECT_TRUE(player->GetBodyModelRequest().IsEmpty());
    Request emptyHanded;
    ASSERT_EQ(Body(*player, emptyHanded), &DataStatus::READY);
    EXPECT_EQ(emptyHanded.GetObj(), kitsOnly.GetObj());  // the same appearance as before the items
    const int32_t jobs = AssetJob::PeekNextID();
    EXPECT_TRUE(player->UnreplaceHeld(true));
    Request back;
    ASSERT_EQ(Body(*player, back), &DataStatus::READY);
    EXPECT_EQ(back.GetObj(), armed.GetObj());
    EXPECT_EQ(AssetJob::PeekNextID(), jobs);  // nothing was built again

    // Three more appearances (four held: armed, then these) push out the
    // kits alone, which are then built anew.
    for (uint8_t colour : {1, 2, 3}) {
        player->SetIDKRecolourSlot(5, colour);
        Request other;
        ASSERT_EQ(Body(*player, other), &DataStatus::READY);
    }
    player->SetAppearance(Array<PlayerModelWearSlot>(12), PlayerModel::Customisations(12), Array<uint8_t>(10, 0),
                          Array<uint8_t>(10, 0), 0, -1);
    for (int32_t kit : KITS) player->SetIDKPart(uint32_t(PlayerModel::GetIDKSlot(uint32_t(kit), false)), kit);
    Request rebuilt;
    ASSERT_EQ(Body(*player, rebuilt), &DataStatus::READY);
    EXPECT_NE(rebuilt.GetObj(), kitsOnly.GetObj());
    EXPECT_EQ(rebuilt.GetObj()->GetSourceModelIDs(), kitsOnly.GetObj()->GetSourceModelIDs());
}

// An item on a kit's position is kept, but the kit is what shows; the
// position's parts and both combined models are cleared.
TEST_F(PlayerModelBuildTest, AKitShowsOverAnItemOnItsPosition) {
    shared_ptr<PlayerModel> player = Kitted();
    Request body;
    ASSERT_EQ(Body(*player, body), &DataStatus::READY);
    constexpr uint32_t HEAD = 8;
    ASSERT_NE(player->GetBodyPartRequests()[HEAD].GetObj(), nullptr);
    for (int round = 0; round < 2; ++round) {
        player->SetObject(HEAD, HAT);
        EXPECT_TRUE(player->GetBodyPartRequests()[HEAD].IsEmpty()) << round;
        EXPECT_TRUE(player->GetBodyModelRequest().IsEmpty()) << round;
        EXPECT_FALSE(player->GetBodyPartRequests()[4].IsEmpty()) << round;  // other positions keep theirs
        ASSERT_EQ(Body(*player, body), &DataStatus::READY);
        EXPECT_EQ(body.GetObj()->GetSourceModelIDs(), (std::vector<int>{22, 23, 25, 20, 24, 26})) << round;
    }
    // The gender clears every part, even when unchanged.
    player->SetGender(0);
    for (const Request& part : player->GetBodyPartRequests()) EXPECT_TRUE(part.IsEmpty());
    EXPECT_TRUE(player->GetBodyModelRequest().IsEmpty());
}

TEST_F(PlayerModelBuildTest, APartThatCannotBeBuiltMakesTheModelMissing) {
    shared_ptr<PlayerModel> player = Kitted();
    player->SetObject(LEFT_HAND, BROKEN);
    Request body;
    EXPECT_EQ(Body(*player, body), &DataStatus::MISSING);
    EXPECT_TRUE(player->GetBodyModelRequest().IsEmpty());
    // Taken off again, the rest is built.
    player->SetObject(LEFT_HAND, -1);
    ASSERT_EQ(Body(*player, body), &DataStatus::READY);
    EXPECT_EQ(body.GetObj()->GetSourceModelIDs(), (std::vector<int>{22, 23, 25, 20, 24, 26}));
}

// The disguise's NPC is missing until its record is in (a player is not
// shown half-dressed while the record loads), then its models stand for
// the player's; without the disguise flag the player's own are built.
TEST_F(PlayerModelBuildTest, ADisguiseShowsItsNPCInstead) {
    shared_ptr<PlayerModel> player = Kitted();
    player->SetAppearance(player->GetWearSlots(), player->GetCustomisations(), player->GetPlayerRecolourSlots(),
                          player->GetPlayerRematerialSlots(), 0, DISGUISE);
    Request disguised;
    EXPECT_EQ(player->GetBodyModel(true, *m_core, *m_builder, disguised), &DataStatus::MISSING);
    ASSERT_TRUE(Serve([&] { return m_config->GetConfig<NPCType>(DISGUISE) != nullptr; }));
    ASSERT_EQ(Body(*player, disguised, true), &DataStatus::READY);
    EXPECT_EQ(disguised.GetObj()->GetSourceModelIDs(), (std::vector<int>{2}));
    EXPECT_TRUE(player->GetBodyModelRequest().IsEmpty());  // not the player's own, and not remembered
    EXPECT_EQ(player->GetBodyCache().GetEntries()[0].modelSet, nullptr);
    Request own;
    ASSERT_EQ(Body(*player, own, false), &DataStatus::READY);
    EXPECT_EQ(own.GetObj()->GetSourceModelIDs(), (std::vector<int>{22, 23, 25, 20, 24, 26}));
}

TEST_F(PlayerModelBuildTest, TheHeadIsBuiltFromTheHeadModelsOfTheParts) {
    shared_ptr<PlayerModel> player = Kitted();
    player->SetObject(3, HAT);
    Request head;
    ASSERT_EQ(Head(*player, head), &DataStatus::READY);
    // The kits have no head models; the hat has.
    EXPECT_EQ(head.GetObj()->GetSourceModelIDs(), (std::vector<int>{3}));
    EXPECT_TRUE(HasZone("PlayerHeadModel"));
    EXPECT_NE(player->GetHeadCache().GetEntries()[0].modelSet, nullptr);
    EXPECT_EQ(player->GetBodyCache().GetEntries()[0].modelSet, nullptr);
    EXPECT_TRUE(player->LoadFromHeadCache());
    EXPECT_FALSE(player->LoadFromBodyCache());
}

}  // namespace
}  // namespace tvk::game
