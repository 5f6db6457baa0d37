// Reprojecting the forward pass's depth into a shadow cascade's view, on a
// real pool: a view that sees the same wall gets the wall, a view that sees
// none of it gets "nearer than anything", and the asynchronous form hands
// over each result one call late, from the source as it was at the start.
#include <vector>

#include "graphics/marrow7/occlusion/occlusion_reprojection.h"
#include "graphics/marrow7/occlusion/tests/occlusion_fixture.h"
#include "graphics/marrow7/renderer/render_pass.h"

namespace tvk::graphics::test {
namespace {

class OcclusionReprojectionTest : public OcclusionFixture {
protected:
    void SetUp() override {
        OcclusionFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_savedAsync = RenderPass::m_useAsyncReprojection;
        m_source = std::make_unique<OcclusionManager>(m_pool.get());
        ASSERT_TRUE(m_source->Init(96, 54));
        m_destination = std::make_unique<OcclusionManager>(m_pool.get());
        ASSERT_TRUE(m_destination->Init(32, 32));
        m_sourceView = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        m_reprojection.reset();
        m_destination.reset();
        m_source.reset();
        RenderPass::m_useAsyncReprojection = m_savedAsync;
        OcclusionFixture::TearDown();
    }

    // The source sees a wall at z = 0 filling its view.
    float FillSourceWithWall() {
        const math::Vector4T<float> clip =
            math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f) * m_sourceView.GetViewTransforms().GetViewProjMatrix();
        const float depth = 0.5f - 0.5f * clip.z / clip.w;
        Fill(*m_source, depth);
        return depth;
    }

    void Reproject(const SceneViewData& view, SceneViewData* out = nullptr, bool merge = false) {
        m_reprojection->ReprojectOcclusionBuffer(*m_source, *m_pool, m_sourceView, view, merge, out);
    }

    const float* Destination() const { return m_destination->GetCPUDepthBuffer(); }

    std::unique_ptr<OcclusionManager> m_source;
    std::unique_ptr<OcclusionManager> m_destination;
    std::unique_ptr<OcclusionReprojection> m_reprojection;
    SceneViewData m_sourceView;
    bool m_savedAsync = true;
};

TEST_F(OcclusionReprojectionTest, TheSameViewGetsTheSourceDepthBack) {
    RenderPass::m_useAsyncReprojection = false;
    m_reprojection = std::make_unique<OcclusionReprojection>(*m_destination, tvk::PERSPECTIVE_PROJECTION);
    const float wall = FillSourceWithWall();
    const SceneViewData view = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f);
    Reproject(view);
    EXPECT_TRUE(m_reprojection->IsCPUReprojectionReady());
    // Every pixel of the square view sees the wide view's wall.
    for (uint32_t y = 2; y < 30; ++y)
        for (uint32_t x = 0; x < 32; ++x) ASSERT_NEAR(Destination()[y * 32 + x], wall, 2e-3f) << x << ", " << y;
    EXPECT_NEAR(m_destination->GetMinimumDepth(), wall, 2e-3f);
    EXPECT_TRUE(m_destination->DepthBufferCanOcclude());
    // A box behind the wall is hidden, one before it is not.
    EXPECT_FALSE(m_destination->AABBVisible(Box({1.0f, 1.0f, 5.0f}, 0.5f), view, nullptr));
    EXPECT_TRUE(m_destination->AABBVisible(Box({1.0f, 1.0f, -5.0f}, 0.5f), view, nullptr));
}

TEST_F(OcclusionReprojectionTest, PixelsWithNoSampleNearbyKeepTwoAndHideEveryBox) {
    RenderPass::m_useAsyncReprojection = false;
    m_reprojection = std::make_unique<OcclusionReprojection>(*m_destination, tvk::PERSPECTIVE_PROJECTION);
    FillSourceWithWall();
    // Looking away from the wall: no sample lands anywhere.
    const SceneViewData away = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -20.0f}, 1.0f);
    Reproject(away);
    for (uint32_t i = 0; i < 32 * 32; ++i) ASSERT_FLOAT_EQ(Destination()[i], 2.0f) << i;
    EXPECT_FLOAT_EQ(m_destination->GetMinimumDepth(), 2.0f);
    EXPECT_FALSE(m_destination->AABBVisible(Box({0.0f, 0.0f, -15.0f}, 0.5f), away, nullptr));
}

TEST_F(OcclusionReprojectionTest, NothingHappensWhileTheSourceCannotOcclude) {
    RenderPass::m_useAsyncReprojection = false;
    m_reprojection = std::make_unique<OcclusionReprojection>(*m_destination, tvk::PERSPECTIVE_PROJECTION);
    Fill(*m_destination, 0.75f);
    SetAppFrameCount(1000);
    FillSourceWithWall();
    SetAppFrameCount(2000);  // the source's buffer is stale
    Reproject(m_sourceView);
    EXPECT_FALSE(m_reprojection->IsCPUReprojectionReady());
    EXPECT_FLOAT_EQ(Destination()[0], 0.75f);
}

TEST_F(OcclusionReprojectionTest, TheAsynchronousFormDeliversEachResultOneCallLateWithItsView) {
    RenderPass::m_useAsyncReprojection = true;
    m_reprojection = std::make_unique<OcclusionReprojection>(*m_destination, tvk::PERSPECTIVE_PROJECTION);
    const float wall = FillSourceWithWall();
    const SceneViewData first = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f);
    const SceneViewData second = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -20.0f}, 1.0f);
    SceneViewData out;
    Reproject(first, &out);
    // Nothing finished yet: far depth everywhere.
    EXPECT_TRUE(m_reprojection->IsCPUReprojectionReady());
    EXPECT_FLOAT_EQ(Destination()[16 * 32 + 16], 0.0f);
    EXPECT_FLOAT_EQ(m_destination->GetMinimumDepth(), 0.0f);
    // The source's next read-back lands while the job may still run.
    Fill(*m_source, 0.99f);
    Reproject(second, &out);
    EXPECT_NEAR(Destination()[16 * 32 + 16], wall, 2e-3f);
    EXPECT_EQ(out.GetViewTransforms().GetViewMatrix(), first.GetViewTransforms().GetViewMatrix());
    Reproject(first, &out);
    EXPECT_FLOAT_EQ(Destination()[16 * 32 + 16], 2.0f);
    EXPECT_EQ(out.GetViewTransforms().GetViewMatrix(), second.GetViewTransforms().GetViewMatrix());
}

TEST_F(OcclusionReprojectionTest, MergingKeepsTheNearerOfTheTwoBuffers) {
    RenderPass::m_useAsyncReprojection = false;
    m_reprojection = std::make_unique<OcclusionReprojection>(*m_destination, tvk::PERSPECTIVE_PROJECTION);
    FillSourceWithWall();
    Fill(*m_destination, 0.3f);
    m_destination->GetCPUDepthBuffer()[5] = 0.9f;
    Reproject(MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f), nullptr, true);
    EXPECT_FLOAT_EQ(Destination()[5], 0.9f);
    EXPECT_FLOAT_EQ(Destination()[6], 0.3f);
    EXPECT_FLOAT_EQ(m_destination->GetMinimumDepth(), 0.0f);
}

}  // namespace
}  // namespace tvk::graphics::test
