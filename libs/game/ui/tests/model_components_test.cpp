// Model and model-group components: their typed parts decoded through the
// game's component decoder from definitions by our encoder, the model's
// recolours, rematerials and timed transform, the group's cameras and their
// timed transitions on the frame clock stepped by the test, and the mask
// texture made on Mesa from a sprite served by the test world's store.
#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"
#include "cachegen/cask_pack_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/ui_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "game/marrow5/config/tests/world_config_store.h"
#include "game/ui/decode_game_component.h"
#include "game/ui/model_component.h"
#include "game/ui/model_group_component.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/task/task_runner.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "testworld/world.h"
#include "ui/interfaces/interface.h"
#include "ui/tests/test_components.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using cachegen::GameComponentRecord;
using cachegen::ModelComponentRecord;
using cachegen::ModelGroupCameraRecord;
using Vector3 = math::Vector3T<float>;

class TestModel final : public Model {
public:
    // Drawing does nothing, so a model can be made and tested without a renderer. The using line
    // below opens ModelRequest to the tests, which place a built model in it.
    void MainDraw(const ui::ComponentDependencies&, int32_t, int32_t, float) override {}
    using Model::ModelRequest;
};

class TestModelGroup final : public ModelGroup {
public:
    void MainDraw(const ui::ComponentDependencies&, int32_t, int32_t, float) override {}
};

// Models and groups become the drawable-free classes above, which is what makes the casts to
// TestModelGroup valid; other types go to the shared test factory.
shared_ptr<ui::Component> MakeComponent(uint8_t type, uint16_t value) {
    if (type == uint8_t(ui::ComponentType::MODEL)) return make_shared<TestModel>();
    if (type == uint8_t(ui::ComponentType::MODELGROUP)) return make_shared<TestModelGroup>();
    return ui::test::MakeTestComponent(type, value);
}

// Each record becomes one packet, and its place in the vector is the component's index in
// interface 6. The packets go through the game's real decoder.
shared_ptr<ui::Interface> Build(const std::vector<GameComponentRecord>& records) {
    std::vector<Packet> packets;
    for (const GameComponentRecord& r : records) packets.emplace_back(cachegen::EncodeGameComponent(r));
    return ui::Interface::Pool::MakeShared(6, false, packets, ui::Interface::Factory(&MakeComponent),
                                           &DecodeGameComponent);
}

GameComponentRecord ModelDefinition(const ModelComponentRecord& typed) {
    GameComponentRecord r;
    r.type = uint8_t(ui::ComponentType::MODEL);
    // W is in the typed part only when writeWidth is set, and the decoder has to know that from
    // the width mode. The two must agree, or the bytes after W would be read out of place; the
    // height works the same way.
    r.modeWidth = typed.writeWidth ? 1 : 0;
    r.modeHeight = typed.writeHeight ? 1 : 0;
    cachegen::AppendModelComponent(r.typed, typed);
    r.targetVerb = "after";  // a misread typed part would shift this
    return r;
}

// The frame clock, stepped by the test through the timer's source.
uint64_t g_nowNS = 0;
// The timer's source counts in nanoseconds, while the tests and FrameTime speak of milliseconds.
uint64_t FakeClock() { return g_nowNS; }

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemTimer::SetTimeSourceForTesting(&FakeClock);
        // Time starts at 10,000 ms, so a step to 10500 in the tests below means 500 ms after the
        // set-up.
        At(10000);
    }
    // The source is global to the process; null puts the timer back on its own clock for the tests
    // that follow.
    void TearDown() override { SystemTimer::SetTimeSourceForTesting(nullptr); }
    static void At(uint64_t ms) {
        g_nowNS = ms * 1000000ull;
        // FrameTime keeps the time of the current frame, so moving the source alone would not be
        // seen until a new frame begins.
        FrameTime::NewFrame();
        ASSERT_EQ(FrameTime::GetCurrentTimeMS(), ms);
    }
};

// The definition is read back once per flag pattern: no vectors, the form of bit 0, the form of
// bit 1, and bits that store no vector at all.
TEST(ModelComponent, TheFlagByteChoosesWhichVectorsAreStored) {
    struct Case {
        ModelComponentRecord typed;
        std::array<int32_t, 3> p, r;
        int32_t z;
        bool a, b, c;
    };
    ModelComponentRecord none;
    none.modelId = 40000;  // the long smart form
    ModelComponentRecord two;
    // With bit 0 set only two values of P are stored, so the third, 7 here, reads back as 0. The
    // 65535 in R and the Z of 40000 have to come back positive, not wrapped to a negative number.
    two.flags = 0x03;  // bit 0 wins over bit 1
    two.p = {-5, 6, 7};
    two.r = {100, 200, 65535};
    two.z = 40000;
    ModelComponentRecord three;
    // Bit 1 alone stores P with all three values, and here Z is negative. Bit 3 sets flag C and
    // adds no vector.
    three.flags = 0x02 | 0x08;
    three.p = {-5, 6, -7};
    three.r = {1, 2, 3};
    three.z = -300;
    ModelComponentRecord flagsOnly;
    // Bits 2 and 3 set flags B and C while flag A stays false, since it follows bits 0 and 1. W
    // and H are stored regardless of the vectors.
    flagsOnly.flags = 0x04 | 0x08;
    flagsOnly.writeWidth = true;
    flagsOnly.w = 77;
    flagsOnly.writeHeight = true;
    flagsOnly.h = 88;
    const Case cases[] = {
        {none, {0, 0, 0}, {0, 0, 0}, 0, false, false, false},
        {two, {-5, 6, 0}, {100, 200, 65535}, 40000, true, false, false},
        {three, {-5, 6, -7}, {1, 2, 3}, -300, true, false, true},
        {flagsOnly, {0, 0, 0}, {0, 0, 0}, 0, false, true, true},
    };
    for (const Case& c : cases) {
        ModelComponentRecord typed = c.typed;
        // The second id is set in each case, so it is checked under every flag pattern in the
        // table.
        typed.secondId = 12;
        const shared_ptr<ui::Interface> i = Build({ModelDefinition(typed)});
        ASSERT_TRUE(i->GetStaticComponent(0)) << int(typed.flags);
        const auto& m = static_cast<const Model&>(*i->GetStaticComponent(0));
        EXPECT_EQ(m.GetType(), ui::ComponentType::MODEL);
        EXPECT_EQ(m.GetModelSource(), 1);
        EXPECT_EQ(m.GetModelID(), typed.modelId) << int(typed.flags);
        EXPECT_EQ(m.GetVectorP(), c.p) << int(typed.flags);
        EXPECT_EQ(m.GetVectorR(), c.r) << int(typed.flags);
        EXPECT_EQ(m.GetValueZ(), c.z) << int(typed.flags);
        EXPECT_EQ(m.GetFlagA(), c.a) << int(typed.flags);
        EXPECT_EQ(m.GetFlagB(), c.b) << int(typed.flags);
        EXPECT_EQ(m.GetFlagC(), c.c) << int(typed.flags);
        EXPECT_EQ(m.GetSecondID(), 12);
        EXPECT_EQ(m.GetSizeW(), typed.writeWidth ? 77 : 0);
        EXPECT_EQ(m.GetSizeH(), typed.writeHeight ? 88 : 0);
        EXPECT_EQ(m.GetOpConfig().GetTargetVerb(), "after") << int(typed.flags);
    }
}

TEST(ModelComponent, ACutTypedPartRefusesTheDefinition) {
    ModelComponentRecord typed;
    // The flag makes the definition store its vectors, so there is an R vector for the cut to fall
    // into.
    typed.flags = 0x02;
    cachegen::Bytes bytes = cachegen::EncodeGameComponent(ModelDefinition(typed));
    // The generic head is 19 bytes; the cut falls inside the R vector.
    bytes.resize(19 + 10);
    std::vector<Packet> packets;
    packets.emplace_back(bytes);
    const shared_ptr<ui::Interface> i = ui::Interface::Pool::MakeShared(
        6, false, packets, ui::Interface::Factory(&MakeComponent), &DecodeGameComponent);
    // The interface itself is still built; only the place of the refused component stays empty.
    EXPECT_FALSE(i->GetStaticComponent(0));
}

TEST(ModelComponent, RecoloursAndRematerialsKeepToTheirSlotsAndValues) {
    TestModel m;
    // There are 16 slots, 0 to 15, so 16 and -1 are the nearest indices outside on either side.
    m.SetRecol(16, 1, 2);
    m.SetRecol(-1, 1, 2);
    EXPECT_EQ(m.GetRecolFrom(), nullptr);  // nothing made for a slot out of range
    m.SetRecol(15, 1, 2);
    ASSERT_NE(m.GetRecolFrom(), nullptr);
    EXPECT_EQ((*m.GetRecolFrom())[15], 1);
    EXPECT_EQ((*m.GetRecolTo())[15], 2);
    struct Case {
        int32_t index, from, to;
        bool kept;
    };
    // A source material is kept from 0 to 65534 and a target from -1 to 65534. So 65535 is refused
    // on both sides, while -1 is refused as a source and valid as a target.
    const Case cases[] = {{3, 70000, 5, false}, {3, -1, 5, false},   {3, 65535, 5, false}, {3, 5, -2, false},
                          {3, 5, 65535, false}, {3, 65534, -1, true}, {0, 0, 65534, true},  {16, 1, 1, false}};
    for (const Case& c : cases) {
        TestModel fresh;
        fresh.SetRemat(c.index, c.from, c.to);
        // The arrays are made for any slot in range, kept values or not.
        EXPECT_EQ(fresh.GetRematFrom() != nullptr, c.index >= 0 && c.index < 16) << c.from << " " << c.to;
        // Slot 16 made no arrays, so there is nothing to index.
        if (fresh.GetRematFrom() == nullptr) continue;
        // A refused pair leaves both halves at 0: with 5 and -2 the good source must not be stored
        // without its target.
        EXPECT_EQ((*fresh.GetRematFrom())[size_t(c.index)], c.kept ? c.from : 0) << c.from << " " << c.to;
        EXPECT_EQ((*fresh.GetRematTo())[size_t(c.index)], c.kept ? c.to : 0) << c.from << " " << c.to;
    }
}

TEST(ModelComponent, ChangesOfTheLinkedItemDropTheBuiltModel) {
    TestModel m;
    // A built model is put in by hand, so that dropping it can be seen as the request becoming
    // empty.
    m.ModelRequest().SetConstructedObj(make_shared<graphics::Model>());
    // A new model has link type -1 already, so this sets the same value and must not cost a
    // rebuild.
    m.SetLinkObjType(-1);  // unchanged: kept
    EXPECT_FALSE(m.ModelRequest().IsEmpty());
    m.SetLinkObjType(995);
    EXPECT_TRUE(m.ModelRequest().IsEmpty());
    EXPECT_TRUE(m.IsModelDirty());
    EXPECT_TRUE(m.IsFullRebuild());
    EXPECT_EQ(m.GetLinkObjType(), 995);
    // Takes the rebuild flag back down, so that the count changes below can be seen to raise it or
    // leave it.
    m.ClearModelCache(false);
    EXPECT_FALSE(m.IsFullRebuild());
    m.SetLinkObjCount(0);  // unchanged
    EXPECT_FALSE(m.IsFullRebuild());
    m.SetLinkObjCount(20);
    EXPECT_TRUE(m.IsFullRebuild());
    EXPECT_EQ(m.GetLinkObjCount(), 20u);
}

using ModelTransformTest = FrameClockTest;

TEST_F(ModelTransformTest, TheTransformMovesOverItsDurationAndThenStays) {
    TestModel m;
    // A duration of 0 applies at once and fixes the start of the move that follows.
    m.SetModelTransform(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1), 0);
    m.SetModelTransform(Vector3(100, 0, -40), Vector3(0, 0, 0), Vector3(2, 2, 2), 1000);
    // 500 of 1000 ms is a ratio of 0.5: x is 50, z is -20, and the scale is half way from 1 to 2,
    // so 1.5. The position stands in row 3 of the matrix.
    At(10500);
    const math::Matrix44T<float> half = m.GetModelTransform(false);
    EXPECT_FLOAT_EQ(half.m[3][0], 50.0f);
    EXPECT_FLOAT_EQ(half.m[3][2], -20.0f);
    EXPECT_FLOAT_EQ(half.m[0][0], 1.5f);
    At(11000);
    const math::Matrix44T<float> done = m.GetModelTransform(false);
    EXPECT_FLOAT_EQ(done.m[3][0], 50.0f);  // the move ended between reads: the cached one stays
    // Passing true recomputes the matrix despite the cache, which gives the end values.
    EXPECT_FLOAT_EQ(m.GetModelTransform(true).m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(m.GetModelTransform(true).m[1][1], 2.0f);
}

using ModelGroupTest = FrameClockTest;

TEST_F(ModelGroupTest, CamerasTakeTheLowestFreeIndexAndTheFirstIsActive) {
    TestModelGroup g;
    EXPECT_EQ(g.AddCamera(), 0);
    EXPECT_EQ(g.GetActiveCameraIndex(), 0);
    EXPECT_EQ(g.AddCamera(), 1);
    EXPECT_EQ(g.AddCamera(), 2);
    EXPECT_EQ(g.GetActiveCameraIndex(), 0);
    g.DeleteCamera(1);
    // Indices 0 and 2 are taken, so the freed 1 is given out again and not 3.
    EXPECT_EQ(g.AddCamera(), 1);
    g.DeleteCamera(0);
    // With no camera pending, deleting the active one leaves none active; the remaining cameras 1
    // and 2 do not step in.
    EXPECT_EQ(g.GetActiveCameraIndex(), -1);
    EXPECT_TRUE(g.SupportsChildComponentType(ui::ComponentType::MODEL));
    EXPECT_FALSE(g.SupportsChildComponentType(ui::ComponentType::MODELGROUP));
    EXPECT_FALSE(g.SupportsChildComponentType(ui::ComponentType::SPRITE));
}

TEST_F(ModelGroupTest, ATimedSwitchLeavesTheCameraPendingUntilItsTransitionEnds) {
    TestModelGroup g;
    g.AddCamera();
    // Camera 1 does not exist yet: the switch creates it, with transition type 1, mask sprite 7
    // and 500 ms to run. Camera 0 stays active meanwhile.
    g.SetActiveCamera(1, 1, 7, 500);
    EXPECT_EQ(g.GetActiveCameraIndex(), 0);
    EXPECT_EQ(g.GetPendingCameraIndex(), 1);
    ModelGroup::CameraInfo* pending = g.GetCamera(1);
    ASSERT_NE(pending, nullptr);  // made with its defaults
    EXPECT_EQ(pending->GetFOV(0), ModelGroup::CameraInfo::DEFAULT_FOV);
    EXPECT_EQ(pending->GetTransitionMaskSprite(), 7);
    EXPECT_EQ(pending->GetTransitionType(), 1);
    g.SetActiveCamera(1, 1, 7, 500);  // already pending: nothing restarts
    struct Step {
        uint64_t at;
        float ratio;
        int32_t active, pendingIndex;
    };
    // The ratio is elapsed time over duration: 250 / 500 is 0.5 and 499 / 500 is 0.998. One
    // millisecond before the end the update must still change nothing.
    const Step steps[] = {{10000, 0.0f, 0, 1}, {10250, 0.5f, 0, 1}, {10499, 0.998f, 0, 1}};
    for (const Step& s : steps) {
        At(s.at);
        EXPECT_NEAR(pending->GetTransitionRatio(), s.ratio, 1e-6) << s.at;
        g.UpdateCameraTransition();
        EXPECT_EQ(g.GetActiveCameraIndex(), s.active) << s.at;
        EXPECT_EQ(g.GetPendingCameraIndex(), s.pendingIndex) << s.at;
    }
    At(10500);
    // The ratio follows the clock by itself, but the switch happens in this call: it makes the
    // pending camera active and clears its mask sprite.
    g.UpdateCameraTransition();
    EXPECT_EQ(g.GetActiveCameraIndex(), 1);
    EXPECT_EQ(g.GetPendingCameraIndex(), -1);
    EXPECT_EQ(pending->GetTransitionMaskSprite(), -1);
    EXPECT_EQ(pending->GetTransitionRatio(), 1.0f);
}

TEST_F(ModelGroupTest, TheRatioPastTheEndIsOneAndANewTargetCutsTheRunningTransitionShort) {
    TestModelGroup g;
    g.AddCamera();
    g.SetActiveCamera(1, 1, -1, 500);
    At(10600);
    // 600 of 500 ms would be 1.2, so the ratio is held at 1. No update has run, and camera 1 is
    // therefore still pending.
    EXPECT_EQ(g.GetCamera(1)->GetTransitionRatio(), 1.0f);
    g.SetActiveCamera(2, 1, -1, 500);  // 1 was pending: it takes over at once
    EXPECT_EQ(g.GetActiveCameraIndex(), 1);
    EXPECT_EQ(g.GetPendingCameraIndex(), 2);
    // Camera 2 is already pending here, yet asking for it without a transition ends the running
    // one and makes it active.
    g.SetActiveCamera(2, 0, -1, 0);  // no transition: at once
    EXPECT_EQ(g.GetActiveCameraIndex(), 2);
    EXPECT_EQ(g.GetPendingCameraIndex(), -1);
    EXPECT_FALSE(g.GetCamera(2)->IsTransitioning());
    g.SetActiveCamera(2, 1, -1, 500);  // the active one, nothing pending: nothing
    EXPECT_EQ(g.GetPendingCameraIndex(), -1);
    // Camera 0 becomes pending while 2 is active, which sets up the deletion of the active camera
    // next.
    g.SetActiveCamera(0, 1, -1, 500);
    g.DeleteCamera(2);  // the active goes: the pending one takes over
    EXPECT_EQ(g.GetActiveCameraIndex(), 0);
    EXPECT_EQ(g.GetPendingCameraIndex(), -1);
    g.SetActiveCamera(-1, 0, -1, 0);
    EXPECT_EQ(g.GetActiveCameraIndex(), -1);
}

TEST_F(ModelGroupTest, ATimedSwitchOfNoTimeSwitchesAtOnce) {
    test::AssertCapture asserts;
    TestModelGroup g;
    g.AddCamera();
    // With a duration of 0 the ratio would be 0 / 0, so the switch has to be finished within this
    // call. The update after it finds nothing pending and must raise no assertion.
    g.SetActiveCamera(1, 1, 7, 0);
    EXPECT_EQ(g.GetActiveCameraIndex(), 1);
    EXPECT_EQ(g.GetPendingCameraIndex(), -1);
    g.UpdateCameraTransition();
    EXPECT_TRUE(asserts.Asserts().empty());
}

// Stored positions and look-at points have their y negated on reading: 20 becomes -20, -2 becomes
// 2 and -7 becomes 7. The angles are taken as they are.
TEST_F(ModelGroupTest, CamerasAreReadWithYUpAndTheActiveIndexAfterThem) {
    ModelGroupCameraRecord first;
    first.position = {10, 20, -30};
    first.useLookAt = true;
    first.lookAt = {1, -2, 3};
    first.yawPitchRoll = {4, -5, 6};
    first.fov = 60;
    first.nearPlane = 2;
    first.farPlane = 500;
    // The bytes are alpha, red, green, blue: red 0xFF becomes x = 1, and alpha 0x80 becomes w =
    // 128 / 255, about 0.502.
    first.clearARGB = 0x80FF0000;
    first.sortByComponentOrder = true;
    ModelGroupCameraRecord second;
    second.position = {0, -7, 0};
    GameComponentRecord r;
    r.type = uint8_t(ui::ComponentType::MODELGROUP);
    // The last argument is the active index, written after both cameras. Reading it back as 1, and
    // the verb after it intact, shows that each camera took exactly its own bytes.
    cachegen::AppendModelGroupComponent(r.typed, {first, second}, 1);
    r.targetVerb = "after";
    const shared_ptr<ui::Interface> i = Build({r});
    ASSERT_TRUE(i->GetStaticComponent(0));
    auto& g = static_cast<TestModelGroup&>(*i->GetStaticComponent(0));
    EXPECT_TRUE(g.IsComponentCollection());
    EXPECT_EQ(g.GetCameras().size(), 2u);
    EXPECT_EQ(g.GetActiveCameraIndex(), 1);
    // The stored index applies directly: a decoded group starts with no transition running.
    EXPECT_EQ(g.GetPendingCameraIndex(), -1);
    EXPECT_EQ(g.GetOpConfig().GetTargetVerb(), "after");
    const ModelGroup::CameraInfo& c = *g.GetCamera(0);
    EXPECT_EQ(c.GetPosition(0).x, 10.0f);
    EXPECT_EQ(c.GetPosition(0).y, -20.0f);
    EXPECT_EQ(c.GetPosition(0).z, -30.0f);
    EXPECT_TRUE(c.GetUseLookAt());
    EXPECT_EQ(c.GetLookAt(0).y, 2.0f);
    EXPECT_EQ(c.GetYawPitchRoll(0).y, -5.0f);  // not flipped
    EXPECT_EQ(c.GetFOV(0), 60.0f);
    EXPECT_EQ(c.GetNearClipPlane(), 2.0f);
    EXPECT_EQ(c.GetFarClipPlane(), 500.0f);
    EXPECT_NEAR(c.GetClearColour().x, 1.0f, 1e-6);
    EXPECT_NEAR(c.GetClearColour().w, 128.0f / 255.0f, 1e-6);
    EXPECT_TRUE(c.GetSortByComponentOrder());
    EXPECT_EQ(g.GetCamera(1)->GetPosition(0).y, 7.0f);
    EXPECT_FALSE(g.GetCamera(1)->GetUseLookAt());
}

// The mask sprite comes from the sprites archive of the test world's store
// and becomes a texture on Mesa; a lost device drops it.
class ModelGroupMaskTest : public test::MW7CoreFixture {
protected:
    static constexpr uint32_t kMask = 7;
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        m_harness = std::make_unique<test::WorldStoreHarness>();
        std::map<uint8_t, cachegen::CaskFixtureArchive> archives = test::ConfigStageArchives();
        cachegen::SpriteFile sprite;
        sprite.fullWidth = 3;
        sprite.fullHeight = 2;
        sprite.palette = {0xFFFFFF};
        // Six pixel values fill 3 by 2, the size that the texture has to report later.
        sprite.sprites = {{3, 2, 0, 0, 0, {1, 0, 1, 0, 1, 0}}};
        cachegen::CaskFixtureGroup mask;
        // The group's id in the sprites archive is the sprite id that a camera names as its mask.
        mask.id = kMask;
        mask.files = {cachegen::EncodeSpriteFile(sprite)};
        archives[uint8_t(CaskArchive::CASK_SPRITES->GetArchiveID())].groups = {mask};
        m_store = &m_harness->Serve(archives);
    }
    void TearDown() override {
        // No skip check is needed: after a skip the harness is null and resetting it does nothing.
        // It goes before the base fixture takes down the graphics core.
        m_harness.reset();
        MW7CoreFixture::TearDown();
    }
    // Asks again on each turn, because the texture is null while the sprite is still on its way.
    // The result of the wait is dropped: on a timeout the returned pointer is null, and the
    // callers check that.
    render::Texture2D* WaitForMask(ModelGroup::CameraInfo& camera) {
        render::Texture2D* texture = nullptr;
        test::WaitFor([&] {
            getTaskRunner().Service();
            m_store->Service();
            texture = camera.GetTransitionMaskTexture(*m_store);
            return texture != nullptr;
        });
        return texture;
    }

    std::unique_ptr<test::WorldStoreHarness> m_harness;
    CaskResourceProvider* m_store = nullptr;
};

TEST_F(ModelGroupMaskTest, TheMaskSpriteBecomesATextureUntilTheDeviceIsLost) {
    if (IsSkipped()) return;
    TestModelGroup g;
    g.AddCamera();
    EXPECT_EQ(g.GetCamera(0)->GetTransitionMaskTexture(*m_store), nullptr);  // no mask
    g.SetActiveCamera(1, 1, int32_t(kMask), 500);
    ModelGroup::CameraInfo& camera = *g.GetCamera(1);
    render::Texture2D* texture = WaitForMask(camera);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "ClientModelGroup Mask Texture");
    EXPECT_EQ(texture->GetDesc().m_Width, 3u);
    EXPECT_EQ(texture->GetDesc().m_Height, 2u);
    EXPECT_EQ(camera.GetTransitionMaskTexture(*m_store), texture);  // made once
    // The old texture pointer must not be used after this call, so the checks below ask the camera
    // instead.
    g.OnDeviceLost();
    EXPECT_FALSE(camera.HasTransitionMaskTexture());
    // The loss drops the texture but not the camera's mask sprite id, so asking again builds a new
    // one.
    EXPECT_NE(WaitForMask(camera), nullptr);
    // A sprite the store has not gives no texture.
    g.SetActiveCamera(2, 1, 9, 500);
    ModelGroup::CameraInfo& other = *g.GetCamera(2);
    // A sprite that never comes gives no event to wait for, so the test runs a fixed 20 turns and
    // expects null on each.
    for (int i = 0; i < 20; ++i) {
        getTaskRunner().Service();
        m_store->Service();
        EXPECT_EQ(other.GetTransitionMaskTexture(*m_store), nullptr);
    }
}

}  // namespace
}  // namespace tvk::game
