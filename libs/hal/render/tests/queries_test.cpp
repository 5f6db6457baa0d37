// GPU queries on Mesa: the ring of four and its read slot, occlusion counts
// of real draws, timestamps and durations, and the refused types.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "draw_test_fixture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/queries/query.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

// Queries are measured around draws of a quad that covers an 8 x 8 single-sample target, so a full
// draw passes 64 samples. The fixture builds the target, the vertex data and one draw state that
// DrawQuad reuses. Tests then wrap draws in Begin and End and fetch the result. A query made with
// true has one slot and yields its own measurement; the default has a ring of four and yields an
// older one.
class QueriesTest : public test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // A skip or return in the base SetUp leaves only that function, so this one has to stop by
        // itself before touching the device.
        if (IsSkipped()) return;
        if (!Caps().m_HardwareQueries) GTEST_SKIP() << "no queries on this device";
        ASSERT_TRUE(m_decl.Create(PositionElements(), 1));
        // Two triangles over the whole target.
        const float quad[12] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
        ASSERT_TRUE(m_vertices.Create(sizeof(quad), 0, quad));
        m_rt = make_shared<RenderTargets>();
        Texture::Desc colour[2];
        colour[0].m_Width = colour[0].m_Height = 8;
        colour[0].m_Format = FORMAT_R8G8B8A8_UNORM;
        ASSERT_TRUE(m_rt->Create("Queries", TEXTURE_TYPE_2D, colour, 1, Texture::Desc(), 0));
        InputAssemblerState& input = m_state.GetInputAssemblerState();
        input.SetPrimitiveType(PRIMITIVE_TRIANGLES);
        input.SetVertexStreamData(&m_decl, &m_vertices);
        m_state.GetRenderPipelineState().SetShaderProgram(&ColourProgram(1.0f, 1.0f, 1.0f));
        // With the depth test off each covered sample passes, so the counts depend on the geometry
        // alone, even when the quad is drawn repeatedly.
        m_state.GetRenderPipelineState().SetDepthStencilState(
            &BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
        m_state.GetOutputMergerState().SetRenderTargets(m_rt.get());
    }
    // GoogleTest also runs this after a skipped SetUp, when m_rt may still be null. The state is
    // cleared first because it holds a plain pointer to the set released next.
    void TearDown() override {
        m_state.Clear();
        RenderTargets::SafeReset(m_rt);
        DrawFixture::TearDown();
    }

    void DrawQuad() { Primary().DrawPrimitives(m_state, PRIMITIVE_TRIANGLES, 0, 6); }

    VertexDeclaration m_decl;
    VertexBuffer m_vertices;
    DrawCallState m_state;
    shared_ptr<RenderTargets> m_rt;
};

TEST_F(QueriesTest, AFourSlotRingReadsTheSecondMeasurementOnceItHasWrapped) {
    shared_ptr<Query> query = make_shared<Query>();
    ASSERT_TRUE(query->Create(QueryType::SAMPLES_PASSED));
    ASSERT_TRUE(query->IsValid());
    EXPECT_FALSE(query->IsActive());
    // Only the second measurement sees a draw.
    for (int pair = 1; pair <= 3; ++pair) {
        // Pairs 1, 2 and 3 fill slots 0, 1 and 2, so the only draw is measured in slot 1.
        query->Begin();
        if (pair == 2) DrawQuad();
        query->End();
    }
    EXPECT_TRUE(query->IsActive());
    // Three of the four slots are used and the ring has not wrapped, so the fetch gives 0 and
    // reports nothing ready.
    EXPECT_EQ(query->FetchResult64(), 0u);
    EXPECT_FALSE(query->IsResultReady());
    // The fourth pair fills slot 3 and wraps the next slot to 0. Reading happens one past that, in
    // slot 1, where the second pair counted its 64 samples.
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
    query->Begin();
    DrawQuad();
    query->End();
    // 8 x 8 pixels with one sample each give 64. The triangles share a diagonal, but GL's fill
    // rule gives each sample on it to one triangle only.
    EXPECT_EQ(query->FetchResult(), 64u);

    shared_ptr<Query> any = make_shared<Query>(true);
    ASSERT_TRUE(any->Create(QueryType::ANY_SAMPLES_PASSED));
    // Nothing is drawn inside this pair, so the yes-or-no query answers 0.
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
    // A timestamp marks a moment, not a span, so each query gets its own Begin and End pair and
    // the draws stand between the two.
    start->Begin();
    start->End();
    for (int i = 0; i < 4; ++i) DrawQuad();
    end->Begin();
    end->End();
    DurationQuery duration(start, end);
    const uint64_t startTime = start->FetchResult64();
    const uint64_t endTime = end->FetchResult64();
    // A start of 0 would mean that no time was recorded, and the difference below would prove
    // nothing.
    ASSERT_NE(startTime, 0u);
    ASSERT_GE(endTime, startTime);
    EXPECT_EQ(duration.GetResult(), endTime - startTime);
    DurationQuery reversed(end, start);
    EXPECT_EQ(endTime == startTime ? 0u : reversed.GetResult(), 0u);
    // The arguments are start, then end. With start 10 and end 4 an unsigned subtraction would
    // wrap to a huge number; the result is held at 0 instead.
    EXPECT_EQ(DurationQuery::Duration(10, 4), 0u);
    EXPECT_EQ(DurationQuery::Duration(4, 10), 6u);
}

TEST_F(QueriesTest, AnUnknownTypeIsRefusedWithBothErrors) {
    shared_ptr<Query> query = make_shared<Query>();
    test::LogCapture log;
    // The cast makes a value that is no usable query type; the second message must show its
    // number.
    EXPECT_FALSE(query->Create(static_cast<QueryType>(5)));
    EXPECT_TRUE(log.Contains("Invalid query type specified"));
    EXPECT_TRUE(log.Contains("Invalid/unsupported query type (5)"));
    EXPECT_FALSE(query->IsValid());
}

TEST_F(QueriesTest, BeginOnAnUncreatedQueryLogsAndKeepsThePairBalanced) {
    shared_ptr<Query> query = make_shared<Query>();
    test::LogCapture log;
    query->Begin();
    query->End();
    EXPECT_TRUE(log.Contains("Calling Begin on an invalid query (either query object creation failed or we're "
                             "calling Begin prior to Create)"));
    // The two messages share a long opening and differ in their last clause, so the whole text is
    // needed to tell End's message from Begin's.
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
        // A second Begin without an End between raises one assertion. The single End below then
        // closes the query.
        query->Begin();
        EXPECT_EQ(asserts.Count(), 1u);
        query->End();
    }
    // The view covers two entries, one of them null, so the valid indices are 0 and 1.
    shared_ptr<Query> queries[2] = {query, nullptr};
    QueryView view(queries, 2);
    EXPECT_TRUE(view.HasSubQueries());
    test::AssertCapture asserts;
    // Index 2 is one past the end. The earlier capture ended with its block, so only this call is
    // counted.
    view.Begin(2);
    EXPECT_EQ(asserts.Count(), 1u);
}

}  // namespace
}  // namespace tvk::render
