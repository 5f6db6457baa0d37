// Mouse picking in the village as the client's main view draws it: a
// pixel the fence covers in the picture picks the fence, a pixel of sky
// picks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cachegen/engine_map_encoder.h"
#include "game/marrow5/engineworld/entities/location_interface.h"
#include "game/marrow5/engineworld/testsupport/village_host_fixture.h"
#include "game/marrow5/scene/entity_picking.h"

namespace tvk::game {
namespace {

// The village's fence (loc type 3): along x 3214 from z 3200 to 3208, east
// of the spawn, and along z 3209 west of that.
constexpr uint32_t FENCE_LOC = 3;

int LocationID(const Entity& entity) {
    const EntityType type = entity.GetEntityType();
    if (type != ENTITY_TYPE_LOCATION && type != ENTITY_TYPE_COMBINEDLOCATIONSECTION) return -1;
    return static_cast<const LocationInterface&>(entity).GetID();
}

bool HasFence(const PickedEntities& picked) {
    return std::any_of(picked.begin(), picked.end(),
                       [](const shared_ptr<Entity>& entity) { return LocationID(*entity) == int(FENCE_LOC); });
}

class WorldFencePickTest : public VillageHost {
protected:
    // The fixture's fence has no options, so it is scenery the engine
    // never offers for picking; here it is an active location, the same
    // fence otherwise.
    void MakeTheFenceActive() {
        m_adjustArchives = [](tvk::test::EngineArchives& archives) {
            cachegen::CaskFixtureArchive& locs = archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())];
            cachegen::LocRecord fence;
            fence.name = "Fence";
            fence.shapedModels = {{{4, 0}, {4, 2}}};
            for (cachegen::CaskFixtureGroup& group : locs.groups) {
                if (group.id != 0) continue;
                const auto file = std::find(group.fileIds.begin(), group.fileIds.end(), FENCE_LOC);
                ASSERT_NE(file, group.fileIds.end());
                std::vector<uint8_t>& data = group.files[size_t(file - group.fileIds.begin())];
                ASSERT_EQ(data, cachegen::EncodeEngineLoc(fence)) << "the served fence is not the one described";
                fence.active = 1;
                data = cachegen::EncodeEngineLoc(fence);
                return;
            }
            FAIL() << "no location type group 0";
        };
    }
    const uint8_t* Pixel(const std::vector<uint8_t>& picture, int x, int y) const {
        return &picture[(size_t(y) * VIEW_W + size_t(x)) * 4];
    }
    // The fence's brown: red over green over blue, where the grass is
    // green over red and the sky near white.
    bool FenceColoured(const std::vector<uint8_t>& picture, int x, int y) const {
        const uint8_t* p = Pixel(picture, x, y);
        return p[0] > p[1] && p[1] > p[2] && p[0] < 200;
    }
    // A click at a pixel of the picture (top row first), as the client's
    // mouse gives it, with a tolerance of 2 pixels.
    PickedEntities Pick(int x, int y) {
        PickedEntities picked;
        DoEntityPicking(picked, m_tick, ActiveWorld(), x, y, 2, VIEW_W, VIEW_H, FullViewport(), true);
        return picked;
    }
};

TEST_F(WorldFencePickTest, AClickOnTheFencesPixelsPicksTheFenceAndOneOnTheSkyNothing) {
    MakeTheFenceActive();
    ASSERT_NO_FATAL_FAILURE(StartHost());
    // The main view's own place: north of the house, facing south.
    PlacePlayer(3208, 3198, 0);
    m_manager->SetGameSceneRect(math::Rect<int>(0, 0, VIEW_W, VIEW_H));
    const std::vector<uint8_t> picture = SettledPicture();
    ASSERT_FALSE(picture.empty());
    // The entities project their picking shapes with the view just drawn.
    const graphics::ViewTransforms camera = Camera();
    EXPECT_TRUE(ActiveWorld().GetLastCameraViewMatrix() == camera.GetViewMatrix());
    EXPECT_TRUE(ActiveWorld().GetLastCameraProjectionMatrix() == camera.GetProjMatrix());
    EXPECT_TRUE(ActiveWorld().GetLastViewProjectionMatrix() == camera.GetViewProjMatrix());
    EXPECT_NE(ActiveWorld().GetLastFrustum(), nullptr);

    // The fence as the world offers it for picking; its box gives the line
    // it stands on.
    std::vector<shared_ptr<Entity>> fence;
    for (const shared_ptr<Entity>& entity : ActiveWorld().GetPickableEntities()) {
        if (LocationID(*entity) == int(FENCE_LOC)) fence.push_back(entity);
    }
    ASSERT_FALSE(fence.empty()) << "the fence is not among the pickables";

    // Points up its box, along its length, projected into the picture: the
    // first whose pixel shows the fence's colour is a pixel of the fence.
    int fenceX = -1, fenceY = -1;
    for (const shared_ptr<Entity>& entity : fence) {
        const math::AABB& box = entity->GetWorldAABB();
        const V3 lo = box.GetMin(), hi = box.GetMax();
        for (int i = 1; i < 16 && fenceX < 0; ++i) {
            for (int j = 1; j < 8 && fenceX < 0; ++j) {
                const float t = float(i) / 16.0f, u = float(j) / 8.0f;
                const V3 point(lo.x + (hi.x - lo.x) * t, lo.y + (hi.y - lo.y) * u, lo.z + (hi.z - lo.z) * t);
                int x = 0, y = 0;
                if (!Project(point, x, y) || x < 2 || y < 2 || x >= VIEW_W - 2 || y >= VIEW_H - 2) continue;
                if (FenceColoured(picture, x, y)) {
                    fenceX = x;
                    fenceY = y;
                }
            }
        }
    }
    ASSERT_GE(fenceX, 0) << "no point of the fence shows in the picture";
    const PickedEntities onFence = Pick(fenceX, fenceY);
    EXPECT_TRUE(HasFence(onFence)) << "at pixel " << fenceX << "," << fenceY << ": " << onFence.size()
                                   << " picked";

    // Above the far hills, in the top left of the picture, nothing is
    // drawn: the village has no sky model, so the sky is the view's clear.
    const int skyX = 40, skyY = 3;
    ASSERT_EQ(int(Pixel(picture, skyX, skyY)[3]), 0) << "not the sky";
    const PickedEntities onSky = Pick(skyX, skyY);
    EXPECT_TRUE(onSky.empty()) << onSky.size() << " picked, the first of id " << LocationID(*onSky[0]);
}

}  // namespace
}  // namespace tvk::game
