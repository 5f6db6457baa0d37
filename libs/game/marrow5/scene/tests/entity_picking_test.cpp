// Picking the entities under a screen point on the immediate pool with one
// and with four workers: the bounds phase, its reach from the focus and its
// counters, the triangle phase at the point or along the six segments of a
// diamond, the order and uniqueness of the result, a point off the
// viewport, and a full list.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/entity_picking.h"
#include "game/marrow5/scene/world_base.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {
namespace {

constexpr int W = 800, H = 600;

// An entity with a screen circle; with triangles on, its triangle test
// answers `m_hitsTriangles` and counts how often it was asked.
class PickTarget : public Entity {
public:
    PickTarget(int cx, int cy, int radius, bool triangles, bool hitsTriangles = true)
        : Entity(nullptr, {}, ENTITY_TYPE_LOCATION, 0), m_triangles(triangles), m_hitsTriangles(hitsTriangles) {
        GetBoundingSphere().m_centre = {cx, cy};
        GetBoundingSphere().m_radius = radius;
        GetBoundingSphere().m_valid = 1;
    }
    bool UsesTrianglePicking() const override { return m_triangles; }
    void NotifyPickable(unsigned tick, bool pickable, float distanceSquared) override {
        if (!pickable) return;
        m_notifiedTick.store(tick);
        m_notifiedDistanceSquared.store(distanceSquared);
    }
    // Picking tests the capsule instead of the sphere.
    void UseCapsule(int cx, int cy, int radius) {
        SetPickingPrepassType(1);
        GetBoundingCapsule() = math::Capsule2D({cx, cy - 5}, {cx, cy + 5}, radius);
        GetBoundingCapsule().m_valid = 1;
    }
    bool m_triangles;
    bool m_hitsTriangles;
    std::atomic<unsigned> m_notifiedTick{0};
    std::atomic<float> m_notifiedDistanceSquared{0.0f};
    std::atomic<int> m_triangleTests{0};
};

// What the triangle phase asked, in order, of every worker's tests.
struct TriangleLog {
    struct Test {
        bool line;
        math::Vector2T<float> start, end;
    };
    std::mutex lock;
    std::vector<Test> tests;
};
TriangleLog* g_log = nullptr;

class RecordingTriangleTest : public PickingTriangleTest {
public:
    void ResetPointTest(const math::Matrix44T<float>&, const math::Rect<float>&, const math::Vector2T<float>& p,
                        bool) override {
        m_last = {false, p, p};
    }
    void ResetLineTest(const math::Matrix44T<float>&, const math::Rect<float>&, const math::Vector2T<float>& a,
                       const math::Vector2T<float>& b, bool) override {
        m_last = {true, a, b};
    }
    bool PickTest(Entity& entity) override {
        auto& target = static_cast<PickTarget&>(entity);
        ++target.m_triangleTests;
        {
            std::lock_guard<std::mutex> hold(g_log->lock);
            g_log->tests.push_back(m_last);
        }
        return target.m_hitsTriangles;
    }
    TriangleLog::Test m_last{};
};
std::unique_ptr<PickingTriangleTest> MakeRecordingTest(bool) { return std::make_unique<RecordingTriangleTest>(); }

class EntityPickingTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        m_pool = std::make_unique<ThreadPool>(GetParam(), "ImmediateTP");
        m_world.SetImmediateThreadPool(m_pool.get());
        m_world.SetPickingTriangleTestFactory(&MakeRecordingTest);
        g_log = &m_log;
    }
    void TearDown() override { g_log = nullptr; }
    shared_ptr<PickTarget> Add(int cx, int cy, int radius, bool triangles, bool hits = true) {
        auto target = make_shared<PickTarget>(cx, cy, radius, triangles, hits);
        m_world.AddPickableEntity(target);
        return target;
    }
    // A window pixel over scene point (sx, sy) (y up) of a full-window view.
    void Pick(int sx, int sy, int margin = 0) {
        DoEntityPicking(m_result, 77, m_world, sx, H - sy, margin, W, H, m_viewport, false);
    }
    bool Listed(const shared_ptr<PickTarget>& t) const {
        for (const auto& e : m_result) {
            if (e.get() == t.get()) return true;
        }
        return false;
    }

    render::Viewport m_viewport{0, 0, W, H, 0.0f, 1.0f};
    std::unique_ptr<ThreadPool> m_pool;
    WorldBase m_world;
    TriangleLog m_log;
    PickedEntities m_result;
};

TEST_P(EntityPickingTest, BoundsPicksComeFirstInListOrderThenTrianglePicks) {
    const auto triangle = Add(100, 100, 20, true);
    const auto a = Add(100, 100, 10, false);
    const auto miss = Add(300, 300, 10, false);
    const auto triangleMiss = Add(100, 100, 20, true, false);
    const auto b = Add(105, 100, 10, false);
    Pick(100, 100);
    ASSERT_EQ(m_result.size(), 3u);
    EXPECT_EQ(m_result[0].get(), a.get());
    EXPECT_EQ(m_result[1].get(), b.get());
    EXPECT_EQ(m_result[2].get(), triangle.get());
    EXPECT_FALSE(Listed(miss));
    EXPECT_FALSE(Listed(triangleMiss));
    // Four bounds hits; two direct picks plus one by triangles.
    EXPECT_EQ(m_world.GetPickingCounts(), std::make_pair(4, 3));
    // Every entity in reach hears it is pickable, with the caller's tick;
    // those picked by bounds are never tested by triangles.
    EXPECT_EQ(miss->m_notifiedTick.load(), 77u);
    EXPECT_EQ(a->m_triangleTests.load(), 0);
    EXPECT_EQ(triangle->m_triangleTests.load(), 1);
    ASSERT_EQ(m_log.tests.size(), 2u);
    EXPECT_FALSE(m_log.tests[0].line);
    EXPECT_EQ(m_log.tests[0].start.x, 100.0f);
    EXPECT_EQ(m_log.tests[0].start.y, 100.0f);
}

TEST_P(EntityPickingTest, AMarginTestsSixSegmentsOfADiamondAndListsAnEntityOnce) {
    const auto never = Add(200, 200, 30, true, false);
    const auto always = Add(200, 200, 30, true, true);
    Pick(200, 200, 4);
    // The entity that no segment hits is tested along all six, in order.
    ASSERT_EQ(never->m_triangleTests.load(), 6);
    std::vector<TriangleLog::Test> neverTests;
    {
        const std::lock_guard<std::mutex> hold(m_log.lock);
        for (const auto& t : m_log.tests) neverTests.push_back(t);
    }
    // Each worker takes a contiguous range; with one worker the order is
    // exactly the diamond's: (a, b), (c, d), (a, d), (d, b), (b, c), (c, a).
    if (GetParam() == 1) {
        const math::Vector2T<float> a(200, 196), b(200, 204), c(196, 200), d(204, 200);
        const std::pair<math::Vector2T<float>, math::Vector2T<float>> expected[] = {{a, b}, {c, d}, {a, d},
                                                                                    {d, b}, {b, c}, {c, a}};
        ASSERT_GE(neverTests.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_TRUE(neverTests[i].line);
            EXPECT_EQ(neverTests[i].start.x, expected[i].first.x) << i;
            EXPECT_EQ(neverTests[i].start.y, expected[i].first.y) << i;
            EXPECT_EQ(neverTests[i].end.x, expected[i].second.x) << i;
            EXPECT_EQ(neverTests[i].end.y, expected[i].second.y) << i;
        }
        // A worker stops testing an entity it has hit.
        EXPECT_EQ(always->m_triangleTests.load(), 1);
    }
    ASSERT_EQ(m_result.size(), 1u);
    EXPECT_EQ(m_result[0].get(), always.get());
    EXPECT_EQ(m_world.GetPickingCounts(), std::make_pair(2, 1));
}

TEST_P(EntityPickingTest, APointOffTheViewportReportsNothingAndKeepsTheLastList) {
    const auto a = Add(100, 100, 10, false);
    Pick(100, 100);
    ASSERT_EQ(m_result.size(), 1u);
    m_viewport = {0, 0, W / 2, H / 2, 0.0f, 1.0f};
    DoEntityPicking(m_result, 78, m_world, W / 2, 10, 0, W, H, m_viewport, false);
    EXPECT_EQ(m_world.GetPickingCounts(), std::make_pair(0, 0));
    ASSERT_EQ(m_result.size(), 1u);
    EXPECT_EQ(m_result[0].get(), a.get());
    // A world with nothing pickable does the same.
    m_world.ClearPickableEntities();
    m_viewport = {0, 0, W, H, 0.0f, 1.0f};
    Pick(100, 100);
    EXPECT_EQ(m_result.size(), 1u);
    EXPECT_EQ(m_world.GetPickingCounts(), std::make_pair(0, 0));
}

TEST_P(EntityPickingTest, TheViewportMapsThePointIntoTheScenesSize) {
    // A view drawn into the right half at half size: window pixel
    // (500, top 450) is scene point (200, 300).
    const auto a = Add(200, 300, 2, false);
    m_viewport = {400, 0, W / 2, H / 2, 0.0f, 1.0f};
    DoEntityPicking(m_result, 1, m_world, 500, H - 150, 0, W, H, m_viewport, false);
    ASSERT_EQ(m_result.size(), 1u);
    EXPECT_EQ(m_result[0].get(), a.get());
}

// How far from the focus an entity is still tested: the radius of the shape
// its picking tests (the capsule with a picking prepass, else the sphere)
// plus 3,328, squared, exclusive. Each entity sits at the origin with the
// focus moved away: d² is either bound² or one below it, reached with an
// off-axis focus since (b - 1)² + (2b - 2) = b² - 1, exact in float.
TEST_P(EntityPickingTest, TheReachFromTheFocusIsThePickingShapesRadiusPlus3328) {
    struct ReachCase {
        const char* name;
        bool capsule;  // a picking prepass: the capsule is tested
        int sphereRadius;
        int capsuleRadius;
        float bound;
        bool oneBelow;  // d² = bound² - 1, else bound²
        bool tested;
    };
    const ReachCase cases[] = {
        {"zero sphere, d² 11075583", false, 0, 0, 3328.0f, true, true},
        {"zero sphere, d² 11075584", false, 0, 0, 3328.0f, false, false},
        {"sphere 100, d² 3328²", false, 100, 0, 3328.0f, false, true},
        {"sphere 100, d² 3428² - 1", false, 100, 0, 3428.0f, true, true},
        {"sphere 100, d² 3428²", false, 100, 0, 3428.0f, false, false},
        {"capsule 100, d² 3428² - 1", true, 0, 100, 3428.0f, true, true},
        {"capsule 100, d² 3428²", true, 0, 100, 3428.0f, false, false},
        // The shape not tested lends no reach.
        {"sphere entity with a capsule of 100, d² 3328²", false, 0, 100, 3328.0f, false, false},
        {"capsule entity with a sphere of 100, d² 3328²", true, 100, 0, 3328.0f, false, false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.ClearPickableEntities();
        const auto target = Add(100, 100, c.sphereRadius, false);
        if (c.capsule) {
            target->UseCapsule(100, 100, c.capsuleRadius);
        } else {
            target->GetBoundingCapsule().m_radius = c.capsuleRadius;
        }
        const float dx = c.oneBelow ? c.bound - 1.0f : c.bound;
        const float dz = c.oneBelow ? std::sqrt(2.0f * c.bound - 2.0f) : 0.0f;
        m_world.SetFocusPosition({-dx, 0.0f, -dz});
        // The margin lets a zero-radius shape hold the point, so only the
        // reach decides the pick.
        m_result.clear();
        Pick(100, 100, 3);
        EXPECT_EQ(target->m_notifiedTick.load() == 77u, c.tested);
        EXPECT_EQ(m_result.size(), c.tested ? 1u : 0u);
        if (c.tested) {
            const float d2 = c.oneBelow ? c.bound * c.bound - 1.0f : c.bound * c.bound;
            EXPECT_EQ(target->m_notifiedDistanceSquared.load(), d2) << "told the d² it was tested at";
        }
    }
}

TEST_P(EntityPickingTest, DebugPickingRunsEachPhaseAsOneTask) {
    WorldBase::m_debugPicking = true;
    const auto never = Add(200, 200, 30, true, false);
    std::vector<shared_ptr<PickTarget>> direct;
    for (int i = 0; i < 8; ++i) direct.push_back(Add(200, 200, 30, false));
    Pick(200, 200, 4);
    WorldBase::m_debugPicking = false;
    ASSERT_EQ(m_result.size(), 8u);
    for (size_t i = 0; i < direct.size(); ++i) EXPECT_EQ(m_result[i].get(), direct[i].get());
    // One worker: the six segments in the diamond's order.
    ASSERT_EQ(m_log.tests.size(), 6u);
    EXPECT_EQ(m_log.tests[1].start.x, 196.0f);
    EXPECT_EQ(m_log.tests[1].end.x, 204.0f);
}

INSTANTIATE_TEST_SUITE_P(Workers, EntityPickingTest, ::testing::Values(1u, 4u));

TEST(EntityPickingCapacity, The129thPickOfOneWorkerIsDroppedAndLogged) {
    ThreadPool pool(1, "ImmediateTP");
    WorldBase world;
    world.SetImmediateThreadPool(&pool);
    std::vector<shared_ptr<PickTarget>> targets;
    for (int i = 0; i < 130; ++i) {
        targets.push_back(make_shared<PickTarget>(50, 50, 10, false));
        world.AddPickableEntity(targets.back());
    }
    PickedEntities result;
    test::LogCapture log;
    const render::Viewport viewport{0, 0, W, H, 0.0f, 1.0f};
    DoEntityPicking(result, 3, world, 50, H - 50, 0, W, H, viewport, false);
    ASSERT_EQ(result.size(), PICKED_ENTITIES_CAPACITY);
    EXPECT_EQ(result.back().get(), targets[127].get());
    EXPECT_EQ(log.Count("Picked entities vector exceeded capacity, Capacity: 128"), 2u);
    EXPECT_EQ(world.GetPickingCounts(), std::make_pair(130, 130));
}

}  // namespace
}  // namespace tvk::game
