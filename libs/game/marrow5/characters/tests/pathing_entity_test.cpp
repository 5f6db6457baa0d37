// A character in a world the scene manager makes over the run fixture's
// village, its squares built on the real builder so that heights and links
// are the village's: where teleports walk or jump, how the drawn position
// eases, footprint sizes (also one asked for before the first placement),
// grid positions, the override animation's priority rule, the base
// animation set's look-up, hill tilt limits and the roof levels over it.
#include <gtest/gtest.h>

#include <array>

#include "game/marrow5/characters/tests/character_fixture.h"
#include "game/marrow5/world/server_syncing.h"
#include "log_capture.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::characters_test {
namespace {

using PathingEntityTest = CharacterFixture;

// A non-instant teleport walks when the target is within 8 tiles of where
// the route ends on the same level, and jumps beyond that; either way the
// logical height is the village's floor there plus 5.
TEST_F(PathingEntityTest, ANearTeleportWalksAndAFarOneJumps) {
    struct Case {
        int tiles;
        bool walks;
    };
    for (const Case& c : {Case{5, true}, Case{8, true}, Case{9, false}}) {
        SCOPED_TRACE(c.tiles);
        m_walker->TeleportFine(Tile(-10, 0), true);
        const CoordFine target = Tile(-10 + c.tiles, 0);
        m_walker->TeleportFine(target, false);
        const EntityRoute& route = m_walker->GetRoute();
        if (c.walks) {
            EXPECT_EQ(m_walker->GetCurrentMoveSpeed(), &MoveSpeed::WALK);
            EXPECT_EQ(route.GetLastWaypoint().position.position.x, target.position.x);
            EXPECT_EQ(m_walker->GetTranslation().x, Tile(-10, 0).position.x);
        } else {
            EXPECT_EQ(route.Length(), 1u);
            EXPECT_EQ(m_walker->GetCurrentMoveSpeed(), &MoveSpeed::STATIONARY);
            EXPECT_EQ(m_walker->GetTranslation().x, target.position.x);
            EXPECT_EQ(m_walker->GetApparentTarget().x, double(target.position.x));
        }
        EXPECT_FLOAT_EQ(m_walker->GetTranslation().y, Floor(m_walker->GetTranslation()) + 5.0f);
        EXPECT_GT(m_walker->GetTranslation().y, 5.0f) << "the village's ground is above 0";
    }
}

// A step under 64 fine units eases over two main-loop intervals; a step of
// 64 or more is drawn there at once.
TEST_F(PathingEntityTest, ASmallStepEasesOverTwoIntervalsAndALargeOneJumps) {
    struct Case {
        float step;
        bool eases;
    };
    for (const Case& c : {Case{50.0f, true}, Case{63.0f, true}, Case{64.0f, false}, Case{200.0f, false}}) {
        SCOPED_TRACE(c.step);
        const CoordFine start = Tile(-4, -4);
        m_walker->TeleportFine(start, true);
        const V3 before = m_walker->GetSmoothPosition();
        m_walker->SetTranslation(start.position + V3(c.step, 0.0f, 0.0f));
        EXPECT_EQ(m_walker->GetApparentTarget().x, double(start.position.x + c.step));
        if (c.eases) {
            EXPECT_EQ(m_walker->GetApparentEndTime(), FrameTime::GetCurrentTimeNS() + 2ull * 20ull * 1000000ull);
            EXPECT_FLOAT_EQ(m_walker->GetSmoothPosition().x, before.x) << "no time has passed yet";
        } else {
            EXPECT_EQ(m_walker->GetApparentEndTime(), 0u);
            EXPECT_FLOAT_EQ(m_walker->GetSmoothPosition().x, start.position.x + c.step);
        }
    }
}

// Growing from 1 to 3 tiles moves the footprint's centre a tile on x and z,
// and grid positions name the centre tile or the south-west one.
TEST_F(PathingEntityTest, SizeChangesMoveTheCentreAndGridPositionsNameItsTiles) {
    const CoordFine start = Tile(-6, -6);
    m_walker->TeleportFine(start, true);
    m_walker->SetGridSize(3);
    EXPECT_EQ(m_walker->GetGridSize(), 3);
    EXPECT_FLOAT_EQ(m_walker->GetTranslation().x, start.position.x + 128.0f);
    EXPECT_FLOAT_EQ(m_walker->GetTranslation().z, start.position.z + 128.0f);
    EXPECT_FLOAT_EQ(m_walker->GetRoute().GetLastWaypoint().position.position.x, start.position.x + 128.0f);

    // A size-2 entity at fine (640, 640).
    m_walker->SetGridSize(1);
    m_walker->TeleportFine(CoordFine(0, 576.0f, 576.0f), true);
    m_walker->SetGridSize(2);
    struct Case {
        bool centre;
        uint32_t tile;
    };
    for (const Case& c : {Case{true, 5}, Case{false, 4}}) {
        CoordGrid grid;
        m_walker->GetPositionGrid(grid, c.centre);
        EXPECT_EQ(grid.x, c.tile) << c.centre;
        EXPECT_EQ(grid.z, c.tile) << c.centre;
        EXPECT_EQ(grid.level, 0);
    }
}

// An NPC type of another size can load before the game first places the
// NPC: the size waits for the first placement instead of moving an entity
// that stands nowhere, and takes effect there once.
TEST_F(PathingEntityTest, ASizeSetBeforeTheFirstPlacementTakesEffectThere) {
    m_walker->SetGridSize(3);
    m_walker->SetGridSize(3);
    EXPECT_EQ(m_walker->GetGridSize(), 1);
    EXPECT_EQ(m_walker->GetTranslation().x, 0.0f);
    const CoordFine start = Tile(-3, -3);
    m_walker->TeleportFine(start, true);
    EXPECT_EQ(m_walker->GetGridSize(), 3);
    EXPECT_FLOAT_EQ(m_walker->GetTranslation().x, start.position.x + 128.0f);
    m_walker->TeleportFine(start, true);
    EXPECT_FLOAT_EQ(m_walker->GetTranslation().x, start.position.x) << "applied once, not at every placement";
}

// Each speed's place may accept the new request when its sequence's
// priority is at least the current one's there; the accepted priority is
// that place's, raised by the later places.
TEST_F(PathingEntityTest, AnOverrideRequestReplacesTheCurrentOneByPriority) {
    struct Case {
        const char* name;
        std::array<int, 4> current, next;
        bool accepted;
        uint32_t priority;
    };
    const Case cases[] = {
        {"a stationary 9 against crawl -1", {PRIORITY_9_SEQ, -1, -1, -1}, {PRIORITY_5_SEQ, PRIORITY_3_SEQ, -1, -1},
         true, 3},
        {"a lower stationary, taken at the unset crawl place", {PRIORITY_9_SEQ, -1, -1, -1},
         {PRIORITY_3_SEQ, -1, -1, -1}, true, 0},
        {"lower at every speed", {PRIORITY_9_SEQ, PRIORITY_9_SEQ, PRIORITY_9_SEQ, PRIORITY_9_SEQ},
         {PRIORITY_3_SEQ, PRIORITY_3_SEQ, PRIORITY_3_SEQ, PRIORITY_3_SEQ}, false, 0},
        {"an equal stationary, raised by walk", {PRIORITY_5_SEQ, -1, -1, -1},
         {PRIORITY_5_SEQ, -1, PRIORITY_9_SEQ, -1}, true, 9},
    };
    ASSERT_TRUE(Serve([&] {
        bool all = true;
        for (int id : {PRIORITY_9_SEQ, PRIORITY_5_SEQ, PRIORITY_3_SEQ})
            all = m_config->GetConfig<game::SeqType>(id) != nullptr && all;
        return all;
    }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_walker->RequestAnimationInner({-1, -1, -1, -1}, 0, false, 0, 0);
        m_walker->RequestAnimationInner(c.current, 0, false, 0, 0);
        ASSERT_EQ(m_walker->GetRequestedAnimations().size(), 4u);
        m_walker->RequestAnimationInner(c.next, 0, false, 0, 0);
        const std::array<int, 4>& expected = c.accepted ? c.next : c.current;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m_walker->GetRequestedAnimations().begin()));
        if (c.accepted) {
            EXPECT_EQ(m_walker->GetAnimatedModel().GetOverrideRequestedPriority(), c.priority);
        }
    }
    // Four -1 ids clear whatever is there.
    m_walker->RequestAnimationInner({PRIORITY_9_SEQ, PRIORITY_9_SEQ, -1, -1}, 0, false, 0, 0);
    m_walker->RequestAnimationInner({-1, -1, -1, -1}, 0, false, 0, 0);
    EXPECT_TRUE(m_walker->GetRequestedAnimations().empty());
    EXPECT_FALSE(m_walker->GetAnimatedModel().HasRequestedOverrideAnimation());
}

// The base animation set is looked up when the entity first moves: a
// missing one is logged at each look-up and plays nothing; a present one
// chooses the stand sequence while standing.
TEST_F(PathingEntityTest, TheBaseAnimationSetIsLookedUpAndAMissingOneIsLogged) {
    m_walker->TeleportFine(Tile(-2, -2), true);
    m_walker->SetBasID(MISSING_BAS);
    test::LogCapture log;
    ASSERT_TRUE(Serve([&] {
        m_walker->UpdateEntity(1);
        return log.Contains("BAS 40 is missing - no animations will be played on this entity");
    }));
    m_walker->UpdateEntity(2);
    EXPECT_GE(log.Count("BAS 40 is missing - no animations will be played on this entity"), 2u);
    EXPECT_EQ(m_walker->GetBASType(), nullptr);
    EXPECT_FALSE(m_walker->GetAnimatedModel().HasRequestedDefaultAnimation());

    m_walker->SetBasID(WANDERER_BAS);
    ASSERT_TRUE(Serve([&] {
        m_walker->UpdateEntity(3);
        return m_walker->GetBASType() != nullptr && m_config->GetConfig<game::SeqType>(STAND_SEQ) != nullptr;
    }));
    m_walker->UpdateEntity(4);
    EXPECT_TRUE(m_walker->GetAnimatedModel().HasRequestedDefaultAnimation());
    m_walker->SetBasID(WANDERER_BAS);
    EXPECT_NE(m_walker->GetBASType(), nullptr) << "the same id keeps the set held";
}

// A limit of 0.2 radians caps a tilt of 0.5, never one of -0.5; no limit
// keeps it.
TEST_F(PathingEntityTest, HillTiltLimitsCapOnlyFromAbove) {
    const int limit = 522;  // 0.2 radians in engine angle units
    const float cap = math::conversion::TorvikAngleToRadians(limit);
    ASSERT_NEAR(cap, 0.2f, 0.001f);
    struct Case {
        float angle;
        int limit;
        float expected;
    };
    for (const Case& c : {Case{0.5f, limit, cap}, Case{-0.5f, limit, -0.5f}, Case{0.5f, 0, 0.5f}, Case{0.1f, limit, 0.1f}}) {
        EXPECT_FLOAT_EQ(PathingEntity::LimitHillAngle(c.angle, c.limit), c.expected) << c.angle << " " << c.limit;
    }
    // On the village's rolling ground a long body tilts somewhere along a
    // row of tiles.
    bool tilted = false;
    for (int dx = -20; dx < 20 && !tilted; ++dx) {
        m_walker->TeleportFine(Tile(dx, 3), true);
        m_walker->UpdateEntity(dx + 100);
        m_walker->MainLogic(*m_core, 0, math::Matrix44T<float>::IDENTITY);
        m_walker->CalculateHillRotateTransform(64, 256, 0, 0);
        tilted = m_walker->IsHillRotationActive();
    }
    EXPECT_TRUE(tilted);
}

// Roofs: with no roof over the entity its maximum remove-roof level is
// none, even when one was found where it stood before.
TEST_F(PathingEntityTest, NoRoofOverTheEntityClearsItsRemoveRoofLevel) {
    m_walker->TeleportFine(CoordFine(1, Tile(-5, -5).position), true);
    m_walker->SetMaximumRemoveRoofLevel(0);
    m_walker->RecalculateMaxRemoveRoofLevel();
    EXPECT_EQ(m_walker->GetMaximumRemoveRoofLevel(), -1);
    EXPECT_EQ(PathingEntity::GetMaxRemoveRoofLevel(m_world->GetLinkMap(), 0, 3200, 3200, 1), PathingEntity::NO_ROOF)
        << "nothing below level 0";
    EXPECT_EQ(PathingEntity::GetMaxRemoveRoofLevel(m_world->GetLinkMap(), 1, 100, 100, 1), PathingEntity::NO_ROOF)
        << "outside the world";
}

// An exact move from where the route ends, start delay 10 and end delay
// 30: straight towards position 1 until now + 10, blended to position 2 by
// now + 30, then both times cleared; the height is the village's floor.
TEST_F(PathingEntityTest, AnExactMoveStepsToItsFirstMarkThenBlendsToTheSecond) {
    const CoordFine start = Tile(-10, -10);
    m_walker->TeleportFine(start, true);
    ASSERT_TRUE(Tick(*m_walker, [] { return true; }));
    const unsigned now = m_tick;
    m_walker->SetExactMove(2, 0, 2, 4, 0, 0, 10, 30, 1.5f, now);
    const V3 p1 = m_walker->GetExactMovePosition1().position;
    const V3 p2 = m_walker->GetExactMovePosition2().position;
    EXPECT_FLOAT_EQ(p1.x, start.position.x + 256.0f);
    EXPECT_FLOAT_EQ(p2.z, start.position.z + 512.0f);
    EXPECT_FLOAT_EQ(p1.y, float(int(Floor(p1) + 5.0f)));
    EXPECT_EQ(m_walker->GetExactMoveTime1(), int(now) + 10);
    EXPECT_EQ(m_walker->GetExactMoveTime2(), int(now) + 30);
    float lastX = start.position.x;
    for (unsigned t = now + 1; t < now + 10; ++t) {
        ASSERT_TRUE(Tick(*m_walker, [] { return true; }));
        const float x = float(m_walker->GetApparentNow().x);
        EXPECT_GT(x, lastX) << "steps on towards position 1 at " << t - now;
        EXPECT_LT(x, p1.x + 0.5f);
        lastX = x;
        EXPECT_TRUE(m_walker->IsDoingAnExactMove());
        EXPECT_FLOAT_EQ(m_walker->GetTranslation().z, p2.z) << "the logical place is the end";
    }
    ASSERT_TRUE(Tick(*m_walker, [] { return true; }));  // now + 10
    EXPECT_NEAR(m_walker->GetApparentNow().x, p1.x, 0.5);
    EXPECT_NEAR(m_walker->GetApparentNow().z, p1.z, 0.5);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Tick(*m_walker, [] { return true; }));  // now + 20: half way
    EXPECT_NEAR(m_walker->GetApparentNow().z, (p1.z + p2.z) / 2.0f, 0.5);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Tick(*m_walker, [] { return true; }));  // now + 30
    EXPECT_NEAR(m_walker->GetApparentNow().z, p2.z, 0.5);
    EXPECT_EQ(m_walker->GetExactMoveTime1(), -1);
    EXPECT_EQ(m_walker->GetExactMoveTime2(), -1);
    EXPECT_FALSE(m_walker->IsDoingAnExactMove());
}

TEST_F(PathingEntityTest, ATintHoldsOnlyInsideItsWindow) {
    m_walker->SetupTint(100, 200, 0xFF800040u, 64);
    struct Case {
        unsigned time;
        bool tinted;
    };
    for (const Case& c : {Case{100, false}, Case{101, true}, Case{199, true}, Case{200, false}}) {
        const std::array<float, 4> tint = m_walker->GetTintAt(c.time);
        EXPECT_EQ(tint[3], c.tinted ? 0.5f : 0.0f) << c.time;
        EXPECT_EQ(tint[0], c.tinted ? 1.0f : 0.0f) << c.time;
    }
    EXPECT_FLOAT_EQ(m_walker->GetTintAt(150)[1], 128.0f / 255.0f);
    m_walker->SetupTint(100, 200, 0xFF800040u, 0);
    EXPECT_EQ(m_walker->GetTintAt(150)[3], 0.0f) << "no amount, no tint";
}

TEST_F(PathingEntityTest, TheNameTakesItsPlaceInTheTitle) {
    m_walker->SetDisplayName("Wanderer");
    struct Case {
        const char* title;
        const char* shown;
    };
    for (const Case& c : {Case{"", "Wanderer"}, Case{"X", "Wanderer"}, Case{"<name> the Lost", "Wanderer the Lost"},
                          Case{"Sir <name>", "Sir Wanderer"}, Case{"Nameless", "Nameless"}}) {
        m_walker->SetTitleText(c.title);
        EXPECT_EQ(m_walker->GetDisplayNameWithExtras(true), c.shown) << c.title;
    }
    m_walker->SetTitleText("Sir <name>");
    EXPECT_EQ(m_walker->GetDisplayNameWithExtras(false), "Sir ") << "no second name is set";
    // From the customisation defaults' title list of the gender.
    ASSERT_TRUE(Serve([&] {
        m_walker->SetTitle(LOST_TITLE, 0);
        return m_walker->GetTitle() != "Sir <name>";
    }));
    EXPECT_EQ(m_walker->GetDisplayNameWithExtras(true), "Wanderer the Lost");
    ASSERT_TRUE(Serve([&] {
        m_walker->SetTitle(LOST_TITLE, 1);
        return m_walker->GetTitle() != "<name> the Lost";
    }));
    EXPECT_EQ(m_walker->GetDisplayNameWithExtras(true), "Lady Wanderer");
    m_walker->SetTitle(-1, 1);
    EXPECT_EQ(m_walker->GetDisplayNameWithExtras(true), "Wanderer");
}

// Spot animations by slot: a ready pending one replaces the active one of
// its slot; a reset with cycle 0 destroys the active one at once, with
// cycle 120 when that synced cycle has come.
TEST_F(PathingEntityTest, SpotAnimationsReplaceAndEndBySlot) {
    m_walker->TeleportFine(Tile(4, 4), true);
    m_walker->SetHiddenByOtherEntity(false);
    m_walker->SetSpotAnimation(Spot(Tile(4, 4)), 2);
    ASSERT_TRUE(Tick(*m_walker, [&] { return m_walker->GetSpotAnimation(2) != nullptr; }));
    SpotAnimation* first = m_walker->GetSpotAnimation(2).get();
    EXPECT_TRUE(first->GetNode()->IsAttached()) << "rides on the entity";
    EXPECT_EQ(first->GetNode()->GetParent(), m_walker->GetNode());
    m_walker->SetSpotAnimation(Spot(Tile(4, 4)), 2);
    ASSERT_TRUE(Tick(*m_walker, [&] { return m_walker->GetSpotAnimation(2).get() != first; }));
    ASSERT_NE(m_walker->GetSpotAnimation(2), nullptr) << "the new one plays in the slot";
    m_walker->ResetSpotAnimation(2, 0);
    EXPECT_EQ(m_walker->GetSpotAnimation(2), nullptr) << "at once";

    game::ServerSyncing& syncing = *game::ServerSyncing::InstancePtr();
    syncing.Reset(120);
    m_walker->SetSpotAnimation(Spot(Tile(4, 4)), 3);
    ASSERT_TRUE(Tick(*m_walker, [&] { return m_walker->GetSpotAnimation(3) != nullptr; }));
    // The server's cycle 120 is still running: its removal waits for it.
    m_walker->ResetSpotAnimation(3, 120);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tick(*m_walker, [] { return true; }));
    EXPECT_NE(m_walker->GetSpotAnimation(3), nullptr) << "cycle 120 has not come";
    syncing.NewCycle();
    ASSERT_TRUE(Tick(*m_walker, [&] { return m_walker->GetSpotAnimation(3) == nullptr; }));
}

TEST(LinkConstantsTest, OnlyARemovedRoofAtOrAboveTheRenderLevelHidesAHigherEntity) {
    struct Case {
        int level, roof, render;
        bool hidden;
    };
    for (const Case& c : {Case{1, -1, 0, false}, Case{1, 0, 0, true}, Case{1, 1, 0, true}, Case{1, 0, 1, false},
                          Case{0, 0, 0, false}, Case{2, 0, 1, false}, Case{3, 2, 1, true}}) {
        EXPECT_EQ(LinkConstants::IsAffectedByMaxRenderLevel(c.level, c.roof, c.render), c.hidden)
            << c.level << " " << c.roof << " " << c.render;
    }
}

}  // namespace
}  // namespace tvk::characters_test
