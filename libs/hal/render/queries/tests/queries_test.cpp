// GPU queries on Mesa: the ring of four and its read slot, occlusion counts
// of real draws, timestamps and durations, and the refused types.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "hal/render/queries/query.h"
#include "log_capture.h"
#include "query_draw_fixture.h"

namespace tvk::render {
namespace {

class QueriesTest : public test::QueryDrawFixture {};

TEST_F(QueriesTest, AFourSlotRingReadsTheSecondMeasurementOnceItHasWrapped) {
    shared_ptr<Query> query = make_shared<Query>();
    ASSERT_TRUE(query->Create(QueryType::SAMPLES_PASSED));
    ASSERT_TRUE(query->IsValid());
    EXPECT_FALSE(query->IsActive());
    // Only the second measurement sees a draw.
    for (int pair = 1; pair <= 3; ++pair) {
        query->Begin();
        // Pair 2 writes slot 1. The other slots hold 0, so a later 64 can only have come from slot
        // 1.
        if (pair == 2) DrawQuad();
        query->End();
    }
    // Three Begins leave the next slot at 3, which is enough to count as active although the ring
    // has not wrapped.
    EXPECT_TRUE(query->IsActive());
    EXPECT_EQ(query->FetchResult64(), 0u);
    // The fetch gave up before reaching OpenGL, so the result is still dirty as well as
    // unavailable.
    EXPECT_FALSE(query->IsResultReady());
    // The fourth Begin takes the last slot and wraps the ring, which makes results available.
    query->Begin();
    query->End();
    EXPECT_EQ(query->GetNextSlot(), 0u);
    EXPECT_EQ(query->GetReadSlot(), 1u);
    EXPECT_EQ(query->FetchResult64(), 64u);
    EXPECT_TRUE(query->IsResultReady());
    EXPECT_EQ(query->GetResult(), 64u);
}

TEST_F(QueriesTest, AOneSlotQueryCountsTheSamplesOfItsOwnDraw) {
    shared_ptr<Query> query = make_shared<Query>(true);
    ASSERT_EQ(query->GetSlotCount(), 1u);
    ASSERT_TRUE(query->Create(QueryType::SAMPLES_PASSED));
    // In a ring of one this Begin wraps at once, so the count can be read right after End.
    query->Begin();
    DrawQuad();
    query->End();
    EXPECT_EQ(query->FetchResult(), 64u);

    shared_ptr<Query> any = make_shared<Query>(true);
    ASSERT_TRUE(any->Create(QueryType::ANY_SAMPLES_PASSED));
    any->Begin();
    any->End();
    EXPECT_EQ(any->FetchResult(), 0u);
}

TEST_F(QueriesTest, DurationIsEndMinusStartAndNeverNegative) {
    if (!Caps().m_HardwareTimeQueries) GTEST_SKIP() << "no time queries on this device";
    shared_ptr<Query> start = make_shared<Query>(true);
    shared_ptr<Query> end = make_shared<Query>(true);
    ASSERT_TRUE(start->Create(QueryType::TIMESTAMP));
    ASSERT_TRUE(end->Create(QueryType::TIMESTAMP));
    // The timestamp is issued by Begin; End is still needed to mark the result dirty and release
    // the mutex.
    start->Begin();
    start->End();
    for (int i = 0; i < 4; ++i) DrawQuad();
    end->Begin();
    end->End();
    DurationQuery duration(start, end);
    // These fetches also fill the cached results, so GetResult below works from the same two
    // numbers.
    const uint64_t startTime = start->FetchResult64();
    const uint64_t endTime = end->FetchResult64();
    ASSERT_NE(startTime, 0u);
    ASSERT_GE(endTime, startTime);
    EXPECT_EQ(duration.GetResult(), endTime - startTime);
    // With the operands swapped, a plain unsigned subtraction would wrap to a huge value; Duration
    // gives 0 instead.
    DurationQuery reversed(end, start);
    EXPECT_EQ(endTime == startTime ? 0u : reversed.GetResult(), 0u);
    EXPECT_EQ(DurationQuery::Duration(10, 4), 0u);
    EXPECT_EQ(DurationQuery::Duration(4, 10), 6u);
}

TEST_F(QueriesTest, AnUnknownTypeIsRefusedWithBothErrors) {
    shared_ptr<Query> query = make_shared<Query>();
    test::LogCapture log;
    // 5 lies above UNSPECIFIED (4), so it reaches the default case. The refusal comes before any
    // command is queued, and the query stays invalid.
    EXPECT_FALSE(query->Create(static_cast<QueryType>(5)));
    EXPECT_TRUE(log.Contains("Invalid query type specified"));
    EXPECT_TRUE(log.Contains("Invalid/unsupported query type (5)"));
    EXPECT_FALSE(query->IsValid());
}

TEST_F(QueriesTest, BeginOnAnUncreatedQueryLogsAndKeepsThePairBalanced) {
    shared_ptr<Query> query = make_shared<Query>();
    test::LogCapture log;
    // The failed Begin still locks the mutex and End still unlocks it. GetResult64 at the end
    // takes the same mutex, so an unbalanced pair would hang there.
    query->Begin();
    query->End();
    EXPECT_TRUE(log.Contains("Calling Begin on an invalid query (either query object creation failed or we're "
                             "calling Begin prior to Create)"));
    EXPECT_TRUE(log.Contains("Calling Begin on an invalid query (either query object creation failed or we're "
                             "calling End prior to Create)"));
    EXPECT_EQ(query->GetResult64(), 0u);
}

TEST_F(QueriesTest, MisuseIsAnInvariantFailure) {
    shared_ptr<Query> query = make_shared<Query>();
    ASSERT_TRUE(query->Create(QueryType::SAMPLES_PASSED));
    {
        test::AssertCapture asserts;
        query->Begin();
        // Asserts once and returns before locking, so the single End below balances the first
        // Begin.
        query->Begin();
        EXPECT_EQ(asserts.Count(), 1u);
        query->End();
    }
    shared_ptr<Query> queries[2] = {query, nullptr};
    QueryView view(queries, 2);
    EXPECT_TRUE(view.HasSubQueries());
    test::AssertCapture asserts;
    // Index 2 is one past the last entry: the range check asserts, and neither the query nor the
    // empty entry is touched.
    view.Begin(2);
    EXPECT_EQ(asserts.Count(), 1u);
}

}  // namespace
}  // namespace tvk::render
