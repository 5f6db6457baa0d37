// Geometry queries on Mesa: sums over real query objects, the manager's reuse
// of queries nobody holds, the device gates and the query pass mode.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "graphics/marrow7/queries/geometry_query.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/queries/tests/query_draw_fixture.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using render::QueryType;

// Adds a helper that plays one frame of the query pass. Objects are used in index order, so the
// list given to MeasureFrame may not be longer than the group.
class GeometryQueryTest : public test::QueryDrawFixture {
protected:
    // One measurement per object, as the query pass brackets each instance's
    // draw; `drawn[i]` says whether instance i draws.
    void MeasureFrame(GeometryQuery& query, std::initializer_list<bool> drawn) {
        size_t index = 0;
        for (bool draw : drawn) {
            render::Query* object = query.GetQueryInstance(index++);
            // A fatal assertion leaves this helper but not the test that called it; it keeps the
            // null pointer from being used below.
            ASSERT_NE(object, nullptr);
            // Begin and End run even when nothing is drawn, so such an object still becomes active
            // and adds 0 to the sum.
            object->Begin();
            if (draw) DrawQuad();
            object->End();
        }
    }
};

TEST_F(GeometryQueryTest, TheResultIsTheSumOverTheInstancesThatDrew) {
    GeometryQuery query(QueryType::SAMPLES_PASSED, false);
    EXPECT_FALSE(query.IsValid());
    // An empty group sums to 0 yet is not ready, so a caller can tell "no objects" from "nothing
    // was visible".
    EXPECT_EQ(query.GetResult(), 0u);
    EXPECT_FALSE(query.IsResultReady());
    ASSERT_TRUE(query.CreateQueryInstances(3));
    EXPECT_EQ(query.GetQueryInstanceCount(), 3u);
    // Creating objects does not make them active; they have to be measured first.
    EXPECT_EQ(query.GetNumActive(), 0u);
    // The ring of four reads a measurement once it has wrapped.
    for (int frame = 0; frame < 4; ++frame) MeasureFrame(query, {true, false, true});
    // The instance that drew nothing is counted as active too, while the sum below is 1 + 0 + 1
    // draws.
    EXPECT_EQ(query.GetNumActive(), 3u);
    EXPECT_EQ(query.FetchResult(), 2 * SAMPLES_PER_DRAW);
    EXPECT_TRUE(query.IsResultReady());
    EXPECT_EQ(query.GetResult(), 2 * SAMPLES_PER_DRAW);
}

TEST_F(GeometryQueryTest, NewInstancesReplaceTheOldOnesAndAFailureKeepsNone) {
    GeometryQuery query(QueryType::ANY_SAMPLES_PASSED, true);
    ASSERT_TRUE(query.CreateQueryInstances(5));
    EXPECT_TRUE(query.IsDestructive());
    std::vector<shared_ptr<render::Query>> old;
    // The extra references keep the five objects alive after the group lets go of them, so their
    // state can still be checked.
    for (size_t i = 0; i < 5; ++i) old.push_back(query.GetQueryInstance(i)->shared_from_this());
    for (const shared_ptr<render::Query>& q : old) ASSERT_TRUE(q->IsValid());
    ASSERT_TRUE(query.CreateQueryInstances(3));
    EXPECT_EQ(query.GetQueryInstanceCount(), 3u);
    // All five were destroyed on the device, not only dropped.
    for (const shared_ptr<render::Query>& q : old) EXPECT_FALSE(q->IsValid());
    {
        test::LogCapture log;
        // Three objects have indices 0 to 2, so 3 is the first one past the end.
        EXPECT_EQ(query.GetQueryInstance(3), nullptr);
        EXPECT_TRUE(log.Contains("Attempted to retrieve nonexistant query object"));
    }
    // Objects of this type cannot be created, which forces the failure path. The flag stays true,
    // so the later IsDestructive check depends on the missing objects alone.
    query.Reset(QueryType::UNSPECIFIED, true);
    EXPECT_EQ(query.GetQueryInstanceCount(), 0u);
    test::LogCapture log;
    EXPECT_FALSE(query.CreateQueryInstances(2));
    // The very first object fails, hence index 0 of the 2 requested.
    EXPECT_TRUE(log.Contains("Could not create query 0 out of 2"));
    EXPECT_FALSE(query.IsValid());
    // Without objects a destructive query asks nothing of the query pass.
    EXPECT_FALSE(query.IsDestructive());
    EXPECT_FALSE(query.IsResultReady());
}

TEST_F(GeometryQueryTest, AZeroInstanceCountIsAnInvariantFailure) {
    GeometryQuery query(QueryType::SAMPLES_PASSED, false);
    // Records the assertion so that the call carries on to its own zero check, which returns
    // false.
    test::AssertCapture asserts;
    EXPECT_FALSE(query.CreateQueryInstances(0));
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "maxQueryObjects > 0");
    EXPECT_FALSE(query.IsValid());
}

TEST_F(GeometryQueryTest, AQueryNobodyHoldsIsResetAndHandedOutAgain) {
    GeometryQueryManager manager;
    shared_ptr<GeometryQuery> first = manager.Create(QueryType::SAMPLES_PASSED, true);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->CreateQueryInstances(2));
    // A raw pointer leaves the reference count alone; a second shared pointer would keep the group
    // in use after first.reset().
    GeometryQuery* const firstAddress = first.get();
    shared_ptr<GeometryQuery> second = manager.Create(QueryType::SAMPLES_PASSED, false);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), firstAddress);
    // The first group is destructive and has objects, which outweighs the second, non-destructive
    // one.
    EXPECT_EQ(manager.GetQueryPassMode(), GeometryQueryManager::QUERY_PASS_OWN_TARGET);

    // The pool now has the last reference to this group. Its two objects still exist, but a free
    // group no longer affects the mode; the second group, held without objects, gives the forward
    // depth mode.
    first.reset();
    EXPECT_TRUE(manager.HasQueries());
    EXPECT_FALSE(manager.HasDestructiveQueries());
    EXPECT_EQ(manager.GetQueryPassMode(), GeometryQueryManager::QUERY_PASS_FORWARD_DEPTH);
    // The request differs in type from the freed group, so a match on address shows that reuse
    // ignores the previous type, and the zero instance count shows that the reset ran.
    shared_ptr<GeometryQuery> again = manager.Create(QueryType::ANY_SAMPLES_PASSED, false);
    EXPECT_EQ(again.get(), firstAddress);
    EXPECT_EQ(again->GetType(), QueryType::ANY_SAMPLES_PASSED);
    EXPECT_EQ(again->GetQueryInstanceCount(), 0u);
    EXPECT_EQ(manager.GetQueryCount(), 2u);

    again.reset();
    second.reset();
    EXPECT_FALSE(manager.HasQueries());
    EXPECT_EQ(manager.GetQueryPassMode(), GeometryQueryManager::QUERY_PASS_OFF);
    manager.Destroy();
    EXPECT_EQ(manager.GetQueryCount(), 0u);
}

TEST_F(GeometryQueryTest, TheDeviceGatesComeBeforeAnyFreeQuery) {
    GeometryQueryManager manager;
    // The temporary pointer dies with this statement, which leaves one free group in the pool for
    // the cases below.
    ASSERT_TRUE(manager.Create(QueryType::SAMPLES_PASSED, false));  // made and dropped: free
    render::RenderDeviceCaps caps = Caps();
    caps.m_HardwareTimeQueries = false;
    // Each row gives a type, the two caps and whether a group is expected. Time types need both
    // caps, while SAMPLES_PASSED passes without time queries but fails without hardware queries.
    struct Case {
        QueryType type;
        bool queries;
        bool timeQueries;
        bool made;
    } const cases[] = {
        {QueryType::TIME_ELAPSED, true, false, false}, {QueryType::TIMESTAMP, true, false, false},
        {QueryType::SAMPLES_PASSED, true, false, true}, {QueryType::SAMPLES_PASSED, false, true, false},
        {QueryType::TIMESTAMP, true, true, true},
    };
    for (const Case& c : cases) {
        caps.m_HardwareQueries = c.queries;
        caps.m_HardwareTimeQueries = c.timeQueries;
        EXPECT_EQ(bool(manager.Create(c.type, false, caps)), c.made) << int(c.type);
        // Each returned pointer is dropped at once, so an accepted case reuses the same group and
        // a refused one adds none.
        EXPECT_EQ(manager.GetQueryCount(), 1u);
    }
}

TEST_F(GeometryQueryTest, EndOfFrameLetsOnlyHeldQueriesPrepare) {
    GeometryQueryManager manager;
    shared_ptr<GeometryQuery> held = manager.Create(QueryType::SAMPLES_PASSED, false);
    ASSERT_TRUE(held->CreateQueryInstances(1));
    for (int frame = 0; frame < 4; ++frame) {
        // All measurements must have ended before OnEndFrame asks the objects to prepare their
        // results.
        MeasureFrame(*held, {true});
        manager.OnEndFrame();
    }
    // The prepared fetch has run on the render thread: the result is there
    // without a fetch of our own.
    EXPECT_TRUE(held->IsResultReady());
    // The result covers one frame's draw, not the total of the four frames.
    EXPECT_EQ(held->GetResult(), SAMPLES_PER_DRAW);
}

}  // namespace
}  // namespace tvk::graphics
