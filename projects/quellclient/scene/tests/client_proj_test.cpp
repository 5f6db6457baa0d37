// Projectiles in flight and the projectile pass, the client's passes over
// its short-lived scene objects, and what an object stack shows.
#include "quellclient/scene/client_proj.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_obj.h"

namespace tvk::quellmark {
namespace {

// Runs projectiles, map spot animations and object stacks against two small fakes: one records
// what a pass hands to the scene, the other answers where an entity stands and how high the ground
// is. For a projectile, SetTarget works out the velocity, Move applies it for a number of ticks,
// and DrawPass joins both with the cycle and level checks and the hand-over to the scene. A true
// result from DrawPass means the projectile is finished, and the client's pass drops such entries
// from its list. For stacks, SortObjStack puts the most valuable last, which is the order
// PickShownObjects relies on.
struct Shown {
    int32_t level, x, z, y, size, orientation;
};

class FrameObjects : public DynamicObjectSink {
public:
    // Note the order level, x, z, y. The model source, the 64-bit value and the flag are not
    // recorded.
    void AddDynamic(int32_t level, int32_t x, int32_t z, int32_t y, int32_t size, dash3d::ModelSource&,
                    int32_t orientation, int64_t, bool) override {
        shown.push_back({level, x, z, y, size, orientation});
    }
    // Grows over successive passes and is not cleared between them, so sizes and indices count
    // from the start of a test.
    std::vector<Shown> shown;
};

// Entities by reference, on flat ground at height 100.
class Entities : public SceneEntities {
public:
    // With no entry for the reference it returns false and leaves x and z untouched, which is how
    // a test shows an empty slot.
    bool GetEntityPosition(int32_t entity, int32_t& x, int32_t& z) const override {
        const auto it = positions.find(entity);
        if (it == positions.end()) return false;
        x = it->second.first;
        z = it->second.second;
        return true;
    }
    int32_t GetAvH(int32_t, int32_t, int32_t) const override { return 100; }
    // Keyed by entity reference: slot + 1 for an NPC and -(slot + 1) for a player, so 1 is NPC
    // slot 0 and -3 is player slot 2.
    std::map<int32_t, std::pair<int32_t, int32_t>> positions;
};

// The final 20 is the height offset subtracted from the ground height under a target that is
// followed.
ClientProj Proj(int32_t startDistance = 0, int32_t source = 0, int32_t target = 0) {
    // From (1000, 1000) at height -50, cycles 10 to 19, slope 16/256 of a turn.
    return ClientProj(5, 0, 1000, 1000, -50, 10, 19, 16, startDistance, source, target, 20);
}

TEST(ClientProj, FlightStartsAtTheStartDistanceTowardsTheTarget) {
    struct Case {
        int32_t startDistance;
        double x, z;
    };
    // The target lies (300, 400) away, a distance of 500, so the direction is (0.6, 0.8) and a
    // start distance of 30 moves the start by (18, 24). The height is not affected.
    for (const Case& c : {Case {0, 1000, 1000}, Case {30, 1018, 1024}}) {
        SCOPED_TRACE(c.startDistance);
        ClientProj proj = Proj(c.startDistance);
        proj.SetTarget(1300, 1400, -80, 10);
        EXPECT_DOUBLE_EQ(proj.m_x, c.x);
        EXPECT_DOUBLE_EQ(proj.m_z, c.z);
        EXPECT_DOUBLE_EQ(proj.m_y, -50);
    }
}

TEST(ClientProj, RetargetingKeepsTheLaunchSlope) {
    ClientProj proj = Proj();
    proj.SetTarget(1300, 1000, -50, 10);
    // Cycles 10 to 19 count as ten ticks, both ends included, so 300 units make 30 a tick.
    EXPECT_DOUBLE_EQ(proj.m_velocityX, 30);
    // 16/256 of a turn is 22.5 degrees. The sign is negative because a smaller y is higher.
    EXPECT_NEAR(proj.m_velocityY, -30 * std::tan(16 * 0.02454369), 1e-9);
    proj.Move(1);
    const double vy = proj.m_velocityY;
    // Nine ticks are left from x 1030 to 1600, so the horizontal speed rises to about 63, while
    // the vertical speed carries on from the flight so far instead of being launched again.
    proj.SetTarget(1600, 1000, -50, 11);
    EXPECT_DOUBLE_EQ(proj.m_velocityY, vy);
    EXPECT_GT(proj.m_velocityX, 30);
}

TEST(ClientProj, ArrivalInOneTickReachesTheTargetHeight) {
    ClientProj proj = Proj();
    // Cycle 19 is the last one, so a single tick has to cover everything. The launch slope alone
    // would rise about 41 of the 250 units, so the arrival height cannot come from the slope
    // alone.
    proj.SetTarget(1100, 1000, -300, 19);
    proj.Move(1);
    EXPECT_NEAR(proj.m_x, 1100, 1e-9);
    EXPECT_NEAR(proj.m_y, -300, 1e-9);
}

// Flying towards +z gives 1024. A quarter turn of 511 is added for +x, giving 1535, and taken away
// for -x, giving 513.
TEST(ClientProj, YawFollowsTheHorizontalVelocity) {
    struct Case {
        int32_t x, z, yaw;
    };
    // 325.949 per radian, truncated: a quarter turn is 511, not 512.
    for (const Case& c : {Case {1000, 2000, 1024}, Case {2000, 1000, 1535}, Case {0, 1000, 513}}) {
        ClientProj proj = Proj();
        proj.SetTarget(c.x, c.z, -50, 10);
        proj.Move(1);
        EXPECT_EQ(proj.m_yaw, c.yaw) << c.x << "," << c.z;
    }
}

TEST(ClientProj, FrameSequenceWrapsByItsLoopOffset) {
    struct Case {
        int32_t loopOffset, ticks, frame;
    };
    // Delays (1, 1, 1): four ticks step past the last frame, where the loop
    // offset decides the frame (none starts again at 0).
    for (const Case& c : {Case {0, 4, 0}, Case {1, 4, 2}, Case {-1, 4, 0}, Case {0, 2, 1}}) {
        SCOPED_TRACE(c.loopOffset);
        auto seq = std::make_shared<configdecoder::SeqType>();
        seq->m_delays = {1, 1, 1};
        seq->m_frames = {0, 1, 2};
        // Stepping past the end leaves frame 3, from which the offset is subtracted: 3 - 1 is
        // frame 2, while 3 - 0 and 3 + 1 are still outside and fall back to 0.
        seq->m_loopOffset = c.loopOffset;
        ClientProj proj(5, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, SpotAnimLook {seq, {}});
        proj.SetTarget(100, 100, 0, 0);
        proj.Move(c.ticks);
        EXPECT_EQ(proj.m_frame, c.frame) << c.ticks;
    }
}

// A loop that uses up ticks by subtracting delays would not end with delays of zero. The test
// finishing at all is the main check; the frame must also stay inside the two that exist.
TEST(ClientProj, FramesWithoutDelaysDoNotHangTheMove) {
    auto seq = std::make_shared<configdecoder::SeqType>();
    seq->m_delays = {0, 0};
    seq->m_frames = {0, 1};
    ClientProj proj(5, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, SpotAnimLook {seq, {}});
    proj.SetTarget(100, 100, 0, 0);
    proj.Move(3);
    EXPECT_LT(proj.m_frame, 2);
}

TEST(ProjectilePass, WaitsForItsStartAndLeavesAfterItsEndOrOnAnotherLevel) {
    Entities entities;
    FrameObjects frame;
    ClientProj proj = Proj();
    proj.SetTarget(1300, 1000, -50, 10);
    // Before the start cycle nothing is shown, yet the result is false, since the projectile has
    // to stay in the list until its turn comes.
    EXPECT_FALSE(proj.DrawPass(0, 9, 1, entities, frame));
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_FALSE(proj.DrawPass(0, 10, 1, entities, frame));
    ASSERT_EQ(frame.shown.size(), 1u);
    // The move comes before the hand-over, so the first frame shown is already one tick of 30
    // along.
    EXPECT_EQ(frame.shown[0].x, 1030);
    EXPECT_EQ(frame.shown[0].size, 60);
    EXPECT_EQ(frame.shown[0].orientation, proj.m_yaw);
    // The end cycle still belongs to the flight; the one after it finishes the projectile.
    EXPECT_FALSE(proj.DrawPass(0, 19, 1, entities, frame));
    EXPECT_TRUE(proj.DrawPass(0, 20, 1, entities, frame));
    // Cycle 15 is within the flight, so here the differing level alone ends it.
    EXPECT_TRUE(proj.DrawPass(1, 15, 1, entities, frame));
}

TEST(ProjectilePass, FollowsItsEntitiesOnlyWhileTheyExistInsideTheScene) {
    Entities entities;
    FrameObjects frame;
    // Source: NPC slot 0; target: player slot 2.
    ClientProj proj = Proj(0, 1, -3);
    proj.SetTarget(3000, 1000, -50, 10);
    entities.positions[1] = {1200, 1000};
    // 13312 is 104 * 128, the first x beyond a scene of 104 tiles.
    entities.positions[-3] = {13312, 5000};
    proj.DrawPass(0, 10, 1, entities, frame);
    EXPECT_EQ(proj.m_sourceX, 1200) << "the source follows its NPC until the flight starts";
    EXPECT_EQ(proj.m_targetX, 3000) << "a target outside the scene is not followed";

    // Both entities move, but the flight has begun, so the target alone may follow.
    entities.positions[1] = {500, 500};
    entities.positions[-3] = {4000, 2000};
    proj.DrawPass(0, 11, 1, entities, frame);
    EXPECT_EQ(proj.m_sourceX, 1200) << "once moving the source stays";
    EXPECT_EQ(proj.m_targetX, 4000);
    EXPECT_EQ(proj.m_targetY, 100 - 20) << "the ground under the target less its height offset";

    entities.positions.erase(-3);
    proj.DrawPass(0, 12, 1, entities, frame);
    EXPECT_EQ(proj.m_targetX, 4000) << "an empty slot keeps the last target";
}

// Three projectiles go in and two remain: the one on level 2 is dropped, and the null entry is
// stepped over and kept. The spot animation without a sequence has nothing to play and goes as
// well.
TEST(ClientDynamicObjects, PassesDropFinishedEntriesAndKeepEmptyOnes) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    Entities entities;
    FrameObjects frame;
    auto flying = std::make_shared<ClientProj>(Proj());
    flying->SetTarget(1300, 1000, -50, 0);
    // Moved from 10 to 0 so that the projectile is already in flight in a client whose cycle has
    // not been advanced.
    flying->m_startCycle = 0;
    client.GetProjectiles() = {flying, nullptr, std::make_shared<ClientProj>(Proj())};
    client.GetProjectiles().back()->m_level = 2;
    auto seq = std::make_shared<configdecoder::SeqType>();
    seq->m_delays = {4};
    seq->m_frames = {0};
    client.GetMapSpotAnims() = {std::make_shared<MapSpotAnim>(1, 0, 64, 64, 0, 0, 0, seq),
                                std::make_shared<MapSpotAnim>(1, 0, 64, 64, 0, 0, 0, nullptr)};
    client.DrawDynamicObjects(0, entities, frame);
    EXPECT_EQ(client.GetProjectiles().size(), 2u);
    EXPECT_EQ(client.GetProjectiles().front(), flying);
    EXPECT_EQ(client.GetMapSpotAnims().size(), 1u);
    // One projectile and one spot animation reach the scene; the null and the dropped entries add
    // nothing.
    EXPECT_EQ(frame.shown.size(), 2u);
}

TEST(ClientObj, OperationsZeroToFourFollowTheMask) {
    ClientObj obj(995, 3);
    // Clears bit 2, leaving 0x1B. Operations 5 and -1 have no bit in the mask and count as
    // enabled.
    obj.m_enabledOps = 0x1F & ~(1 << 2);
    const std::pair<int32_t, bool> cases[] = {{0, true}, {2, false}, {4, true}, {5, true}, {-1, true}};
    for (const auto& c : cases) EXPECT_EQ(obj.IsOpEnabled(c.first), c.second) << c.first;
    std::vector<int32_t> counts;
    // The supplier is given the stack's count, so a model can depend on it, and its null result
    // must be accepted.
    ClientObj modelled(995, 7, [&](int32_t count) {
        counts.push_back(count);
        return shared_ptr<dash3d::ModelLit>();
    });
    modelled.GetTempModel(0);
    EXPECT_EQ(counts, std::vector<int32_t> {7});
}

TEST(ObjStackShown, TopIsTheLastAndBelowItTheFirstOfOtherObjectTypes) {
    struct Case {
        std::vector<int32_t> ids;  // sorted stack, least valuable first
        int32_t top, middle, bottom;
    };
    // In {3, 1, 3, 2, 2, 7} the last entry, 7, is on top. Searching from the front, 3 is the first
    // other type and 1 the first that is neither 7 nor 3. A repeated type does not fill a second
    // place.
    const Case cases[] = {
        {{}, -1, -1, -1},
        {{7}, 7, -1, -1},
        {{1, 2, 7, 7}, 7, 1, 2},
        {{3, 1, 3, 2, 2, 7}, 7, 3, 1},
        {{7, 7, 2, 7}, 7, 2, -1},
        {{1, 1, 2, 7}, 7, 1, 2},
    };
    for (const Case& c : cases) {
        std::list<ClientObj> stack;
        for (const int32_t id : c.ids) stack.emplace_back(id, 1);
        const ObjStackShown shown = PickShownObjects(stack);
        // A place with no object is a null pointer, which becomes -1 for the comparison.
        auto id = [](const ClientObj* obj) { return obj != nullptr ? obj->m_id : -1; };
        EXPECT_EQ(id(shown.top), c.top);
        EXPECT_EQ(id(shown.middle), c.middle);
        EXPECT_EQ(id(shown.bottom), c.bottom);
    }
}

TEST(ObjStackShown, TheMostValuableIsOnTopWithTheCheaperKindBelow) {
    // Costs by type: 1000 for type 5, 10 for types 8 and 9. Worth = cost x count.
    auto cost = [](const ClientObj& obj) { return obj.m_id == 5 ? 1000 : 10; };
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> stack;  // type, count in list order
        int32_t top, middle, bottom;
    };
    // In the first case type 5 is worth 1000 and moves to the end, while 8 and 9 are both worth 10
    // and keep their order, so 8 is the middle one and 9 the bottom one.
    const Case cases[] = {
        {{{8, 1}, {5, 1}, {9, 1}}, 5, 8, 9},
        {{{8, 1}, {5, 1}, {8, 1}}, 5, 8, -1},
        {{{8, 200}, {5, 1}}, 8, 5, -1},                      // 2000 beats 1000
        {{{5, 1}, {8, 100}}, 8, 5, -1},                      // equal worth keeps list order
        {{{5, 3000000}, {8, 1}}, 5, 8, -1},                  // 3e9 is only kept in 64 bits
    };
    for (const Case& c : cases) {
        std::list<ClientObj> stack;
        for (const auto& [id, count] : c.stack) stack.emplace_back(id, count);
        // Must run before the picking, which takes the last entry as the top without looking at
        // worth.
        SortObjStack(stack, cost);
        const ObjStackShown shown = PickShownObjects(stack);
        auto id = [](const ClientObj* obj) { return obj != nullptr ? obj->m_id : -1; };
        EXPECT_EQ(id(shown.top), c.top);
        EXPECT_EQ(id(shown.middle), c.middle);
        EXPECT_EQ(id(shown.bottom), c.bottom);
    }
}

}  // namespace
}  // namespace tvk::quellmark
