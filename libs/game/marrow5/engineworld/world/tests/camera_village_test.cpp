// The camera over the village's real ground: targets made at a coordinate
// in the engine world, a point camera kept a tile above the hills, an
// entity camera that follows its entity across the squares and tilts up
// out of the ground, and the old camera tracking a player there.
#include <gtest/gtest.h>

#include <set>

#include "game/marrow5/camera/game_camera.h"
#include "game/marrow5/camera/camera_helpers.h"
#include "game/marrow5/camera/old_camera.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/scene/entity.h"

namespace tvk::game {
namespace {

using V = CameraVector;

const CameraEntityLookup kNoLookup = [](CameraTrackableType, int) { return shared_ptr<Entity>(); };

class CameraOverTheVillage : public VillageMapSquareTest {
protected:
    // The village world built whole around its corner.
    void BuildVillage() {
        ASSERT_NO_FATAL_FAILURE(Start());
        m_world = VillageWorld();
        unsigned tick = 0;
        ASSERT_TRUE(BuildAroundCorner(*m_world, tick));
    }
    void TearDown() override {
        if (m_world) m_world->Clear();
        m_world.reset();
        VillageMapSquareTest::TearDown();
    }
    // The ground as the camera's collision reads it (decoration offsets on).
    int Ground(double x, double z) const {
        int h = 0;
        EXPECT_EQ(m_world->GetHeightMap().GetFineHeight(h, 0, int(x), int(z), true, HEIGHT_OFFSET_GROUND_DECOR),
                  &DataStatus::READY)
            << x << ", " << z;
        return h;
    }
    // A fine point of the village: square offsets from its corner square.
    static V At(int squareX, int squareZ, int fineX, int fineZ) {
        return {double(squareX * 8192 + fineX), 0.0, double(squareZ * 8192 + fineZ)};
    }
    // An entity standing on the ground at the point.
    shared_ptr<Entity> StandingAt(const V& p) {
        return CameraHelpers::CreateEntityAtCoordinate(int(p.x), int(p.z), Ground(p.x, p.z), m_world);
    }
    void Tick(Camera& camera) { camera.Update(0.02f, &m_world->GetHeightMap(), &m_world->GetLinkMap(), 384, 512); }

    shared_ptr<World> m_world;
};

TEST_F(CameraOverTheVillage, ATargetAtACoordinateStandsInTheEngineWorld) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    // (a, b, c): x = a, z = b, height c.
    const shared_ptr<Entity> target = CameraHelpers::CreateEntityAtCoordinate(409700, 409800, 350, m_world);
    ASSERT_TRUE(target);
    EXPECT_EQ(WorldOf(*target), m_world.get());
    EXPECT_EQ(target->GetEntityType(), ENTITY_TYPE_NONE);
    EXPECT_EQ(target->GetLevel(), 0);
    ASSERT_NE(target->GetNode(), nullptr);
    EXPECT_EQ(target->GetNode()->GetEntity(), target.get());
    EXPECT_EQ(target->GetTranslation(), math::Vector3T<float>(409700, 350, 409800));
    EXPECT_EQ(target->GetNode()->GetRotation(), math::QuaternionT<float>());

    // A look-at camera on it looks at exactly that point.
    Camera camera(kNoLookup);
    camera.SetPositionMode(PositionMode::POINT, false);
    camera.SetPositionPoint(CoordFine(0, 409700.0f, 5000.0f, 405000.0f));
    camera.SetLookatEntity(target, 0, 0, 0, false);
    Tick(camera);
    V lookat;
    ASSERT_TRUE(camera.GetCameraLookat(lookat));
    EXPECT_EQ(lookat, (V {409700, 350, 409800}));
}

// The village's hills: each point a different height, each eye under them
// raised to a tile above, and an eye in the air left where it is.
TEST_F(CameraOverTheVillage, APointCameraIsKeptATileAboveTheHills) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    const V kPoints[] = {At(49, 49, 1000, 1500), At(50, 49, 4000, 300), At(49, 50, 7000, 6000),
                         At(50, 50, 2500, 2500), At(50, 50, 6200, 100)};
    std::set<int> heights;
    for (const V& p : kPoints) {
        const int ground = Ground(p.x, p.z);
        heights.insert(ground);
        for (const double y : {double(ground) - 600.0, double(ground) + 1000.0}) {
            Camera camera(kNoLookup);
            camera.SetPositionMode(PositionMode::POINT, false);
            camera.SetLookatMode(LookatMode::POINT, false);
            camera.SetLookatPoint(CoordFine(0, float(p.x), float(ground), float(p.z + 1000)));
            camera.SetPositionPoint(CoordFine(0, float(p.x), float(y), float(p.z)));
            camera.SetPositionPointCollision(true);
            Tick(camera);
            V eye;
            ASSERT_TRUE(camera.GetCameraPosition(eye));
            EXPECT_EQ(eye.y, std::max(y, double(ground) + 128.0)) << p.x << ", " << p.z << " from " << y;
        }
    }
    EXPECT_GE(heights.size(), 3u) << "the test wants hills";
}

// Following an entity that walks between squares: the eye stays at its
// offset from it; where the offset puts the eye in a hill, the camera tilts
// up until it clears the ground.
TEST_F(CameraOverTheVillage, AnEntityCameraFollowsItsEntityAndTiltsOutOfTheGround) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    const shared_ptr<Entity> walker = StandingAt(At(49, 49, 6000, 6000));
    ASSERT_TRUE(walker);
    Camera camera(kNoLookup);
    camera.SetPositionEntity(walker, 0, 2000, -1500, 0, 0, false, 200, 0);
    camera.SetLookatEntity(walker, 0, 0, 0, false);
    camera.UnlockCamera();
    for (const V& p : {At(49, 49, 6000, 6000), At(50, 49, 300, 6000), At(50, 50, 300, 300)}) {
        const int ground = Ground(p.x, p.z);
        walker->SetTranslation(math::Vector3T<float>(float(p.x), float(ground), float(p.z)));
        Tick(camera);
        V eye, lookat;
        ASSERT_TRUE(camera.GetCameraPosition(eye));
        ASSERT_TRUE(camera.GetCameraLookat(lookat));
        EXPECT_EQ(lookat, (V {p.x, double(ground), p.z}));
        EXPECT_NEAR(eye.x, p.x, 1e-6);
        EXPECT_NEAR(eye.y, ground + 2000.0, 1e-6);
        EXPECT_NEAR(eye.z, p.z - 1500.0, 1e-6);
    }

    // An offset into the hill behind it (behind is +z in the orientation's
    // frame, as the old camera's zoom puts it): the eye is turned up and over it.
    const V p = At(50, 50, 3000, 3000);
    const int ground = Ground(p.x, p.z);
    walker->SetTranslation(math::Vector3T<float>(float(p.x), float(ground), float(p.z)));
    camera.SetPositionEntity(walker, 0, -400, 1200, 0, 0, false, 200, 0);
    camera.UnlockCamera();
    V below;
    camera.GetPositionManager()->GetDestinationPosition(below);
    ASSERT_LT(below.y, Ground(below.x, below.z) + 153);
    Tick(camera);
    CameraQuaternion tilt;
    ASSERT_TRUE(camera.GetOrientationOffset(tilt));
    EXPECT_NE(tilt, CameraQuaternion());
    V eye;
    camera.GetPositionManager()->GetDestinationPosition(eye);
    EXPECT_GT(eye.y, below.y + 400);
    EXPECT_GT(eye.y, double(Ground(eye.x, eye.z)));
    // Still at the offset's distance from the entity: only turned.
    EXPECT_NEAR((eye - V {p.x, double(ground), p.z}).Length(), (V {0, -400, 1200}).Length(), 1e-3);
}

TEST_F(CameraOverTheVillage, TheOldCameraTracksAPlayerAcrossTheVillage) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    const shared_ptr<Entity> player = StandingAt(At(49, 50, 4000, 4000));
    ASSERT_TRUE(player);
    OldCamera camera(kNoLookup);
    camera.TrackPlayer(player, false);
    for (const V& p : {At(49, 50, 4000, 4000), At(50, 50, 1000, 1000)}) {
        const int ground = Ground(p.x, p.z);
        player->SetTranslation(math::Vector3T<float>(float(p.x), float(ground), float(p.z)));
        Tick(camera);
        V lookat, eye;
        ASSERT_TRUE(camera.GetCameraLookat(lookat));
        EXPECT_EQ(lookat, (V {p.x, double(ground) + 400, p.z}));
        ASSERT_TRUE(camera.GetCameraPosition(eye));
        // The zoom at height 384 and the default pitch of 128 old units:
        // (384 + 600) x 288 / 256 = 1107 out, at the camera's height.
        const V offset = camera.GetPositionManager()->GetPositionOffset();
        EXPECT_EQ(offset, (V {0, 400, 1107}));
        CameraQuaternion q;
        ASSERT_TRUE(camera.GetOrientationOffset(q));
        const V expected = offset * q + V {p.x, double(ground), p.z};
        EXPECT_NEAR((eye - expected).Length(), 0.0, 1e-6);
        EXPECT_GT(eye.y, double(Ground(eye.x, eye.z)) + 153);
    }
}

}  // namespace
}  // namespace tvk::game
