// Mouse picking in the village as the client's main view draws it: a
// pixel the fence covers in the picture picks the fence, a pixel of sky
// picks nothing.
#include <gtest/gtest.h>

#include <vector>

#include "game/marrow5/assetbuilder/entities/location_interface.h"
#include "game/marrow5/engineworld/tests/village_host_fixture.h"
#include "game/marrow5/scene/entity_picking.h"

namespace tvk::game {
namespace {

// The village's fence, east of the spawn along x 3214 (loc type 3).
constexpr int FENCE_LOC = 3;

int LocationID(const Entity& entity) {
    const EntityType type = entity.GetEntityType();
    if (type != ENTITY_TYPE_LOCATION && type != ENTITY_TYPE_COMBINEDLOCATIONSECTION) return -1;
    return static_cast<const LocationInterface&>(entity).GetID();
}

bool HasFence(const PickedEntities& picked) {
    for (const shared_ptr<Entity>& entity : picked) {
        if (LocationID(*entity) == FENCE_LOC) return true;
    }
    return false;
}

class WorldFencePickTest : public VillageHost {
protected:
    const uint8_t* Pixel(const std::vector<uint8_t>& picture, int x, int y) const {
        return &picture[(size_t(y) * VIEW_W + size_t(x)) * 4];
    }
    // The fence's brown: red over green over blue, where the grass is
    // green over red and the sky near white.
    bool FenceColoured(const std::vector<uint8_t>& picture, int x, int y) const {
        const uint8_t* p = Pixel(picture, x, y);
        return p[0] > p[1] && p[1] > p[2] && p[0] < 200;
    }
    PickedEntities Pick(int x, int y) {
        PickedEntities picked;
        DoEntityPicking(picked, m_tick, ActiveWorld(), x, y, 2, VIEW_W, VIEW_H, FullViewport(), true);
        return picked;
    }
};

TEST_F(WorldFencePickTest, AClickOnTheFencesPixelsPicksTheFenceAndOneOnTheSkyNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    // The main view's own place: north of the house, facing south, the
    // fence running down the left of the picture.
    PlacePlayer(3208, 3198, 0);
    m_manager->SetGameSceneRect(math::Rect<int>(0, 0, VIEW_W, VIEW_H));
    const std::vector<uint8_t> picture = SettledPicture();
    ASSERT_FALSE(picture.empty());

    // The fence as the world offers it for picking; its box gives the line
    // it stands on.
    std::vector<shared_ptr<Entity>> fence;
    for (const shared_ptr<Entity>& entity : ActiveWorld().GetPickableEntities()) {
        if (LocationID(*entity) == FENCE_LOC) fence.push_back(entity);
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

    // The top left of the picture is sky.
    const int skyX = 40, skyY = 3;
    const uint8_t* sky = Pixel(picture, skyX, skyY);
    ASSERT_GT(int(sky[2]), 180) << "not the sky";
    const PickedEntities onSky = Pick(skyX, skyY);
    EXPECT_TRUE(onSky.empty()) << onSky.size() << " picked, the first of id " << LocationID(*onSky[0]);
}

}  // namespace
}  // namespace tvk::game
