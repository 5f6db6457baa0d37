// The occlusion manager on Mesa: read-back depth decoded from each format,
// the rules that decide when a buffer may occlude, and boxes tested against
// buffers filled by hand.
#include <cfloat>
#include <cstring>
#include <vector>

#include "graphics/marrow7/occlusion/tests/occlusion_fixture.h"
#include "log_capture.h"
#include "tvl/string/float16.h"

namespace tvk::graphics::test {
namespace {

// Even, because a packed texel carries two pixels: a packed frame here is 48 texels wide. With H
// it matches the default aspect of MakeView.
constexpr uint32_t W = 96;
constexpr uint32_t H = 54;

class OcclusionManagerTest : public OcclusionFixture {
protected:
    void SetUp() override {
        OcclusionFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked before anything needs the pool or the context.
        if (IsSkipped() || HasFatalFailure()) return;
        m_manager = std::make_unique<OcclusionManager>(m_pool.get());
        ASSERT_TRUE(m_manager->Init(W, H));
        m_view = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        // The manager keeps a raw pointer to the pool, which the base class destroys, so the
        // manager goes first.
        m_manager.reset();
        OcclusionFixture::TearDown();
    }

    // Screen-space corners of a rectangle at one CPU depth.
    static void Corners(math::Vector4T<float> (&c)[8], float x0, float y0, float x1, float y1, float z) {
        // Bit 0 of i picks x and bit 1 picks y, so corner 5 is (x1, y0); bit 2 is ignored and each
        // point occurs twice, which makes the box flat.
        for (unsigned i = 0; i < 8; ++i) c[i] = math::Vector4T<float>((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, z, 1.0f);
    }

    std::unique_ptr<OcclusionManager> m_manager;
    SceneViewData m_view;
};

TEST_F(OcclusionManagerTest, GPUCullingIsSupportedThroughTheFloatRing) {
    EXPECT_TRUE(OcclusionManager::GetGPUCullingSupported());
    EXPECT_TRUE(OcclusionManager::m_OcclusionEnabled);
    EXPECT_EQ(m_manager->GetBufferWidth(), W);
    ASSERT_NE(m_manager->GetRasterizer(), nullptr);
    EXPECT_EQ(m_manager->GetRasterizer()->GetCPURenderTargetPixels(0),
              reinterpret_cast<unsigned*>(m_manager->GetCPUDepthBuffer()));
    EXPECT_TRUE(m_manager->GetDebugTexture().IsCreated());
    m_manager->Destroy();
    EXPECT_EQ(m_manager->GetBufferWidth(), 0u);
    EXPECT_EQ(m_manager->GetRasterizer(), nullptr);
}

// Texel (255, 0, 0, 0): the left pixel is at the far plane, the right one at the near plane.
TEST_F(OcclusionManagerTest, PackedTexelsCarryTwoPixelsInEitherChannelOrder) {
    struct Case {
        render::Format format;
        uint8_t bytes[4];
    };
    const Case kCases[] = {{render::FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 0}},
                           {render::FORMAT_B8G8R8A8_UNORM, {0, 0, 255, 0}}};
    for (const Case& c : kCases) {
        std::vector<uint8_t> frame(W / 2 * H * 4);
        for (size_t i = 0; i < frame.size(); i += 4) std::memcpy(&frame[i], c.bytes, 4);
        // One texel of another depth: high digit 128, low digit 51 for the left pixel.
        const uint8_t mixed[4] = {128, 51, 0, 255};
        const uint8_t mixedBgra[4] = {0, 51, 128, 255};
        // 3 * W / 2 + 5 is texel 5 of row 3, which holds pixels 10 and 11 of that row.
        std::memcpy(&frame[(3 * W / 2 + 5) * 4], c.format == render::FORMAT_R8G8B8A8_UNORM ? mixed : mixedBgra, 4);
        m_manager->LoadPackedDepthBuffer(frame.data(), c.format);
        const float* depth = m_manager->GetCPUDepthBuffer();
        EXPECT_FLOAT_EQ(depth[0], 0.0f) << render::GetFormatName(c.format);
        EXPECT_FLOAT_EQ(depth[1], 1.0f);
        // Each pixel is two base-255 digits of GPU depth, turned round for the CPU: the left one
        // is 128/255 + 51/65025 = 0.5027, stored as 0.4973, and the right one is 255/65025 =
        // 0.0039, stored as 0.9961.
        EXPECT_NEAR(depth[3 * W + 10], 1.0f - (128.0f / 255.0f + 51.0f / 65025.0f), 1e-6f);
        EXPECT_NEAR(depth[3 * W + 11], 1.0f - (0.0f + 255.0f / 65025.0f), 1e-6f);
        EXPECT_FLOAT_EQ(m_manager->GetMinimumDepth(), 0.0f);
        EXPECT_TRUE(m_manager->DepthBufferCanOcclude());
    }
}

TEST_F(OcclusionManagerTest, FloatFramesAreCopiedAndHalfFramesWidened) {
    std::vector<float> floats(W * H);
    for (size_t i = 0; i < floats.size(); ++i) floats[i] = float(i % 8) * 0.125f;
    m_manager->LoadPackedDepthBuffer(reinterpret_cast<const unsigned char*>(floats.data()), render::FORMAT_R32_FLOAT);
    EXPECT_EQ(std::memcmp(m_manager->GetCPUDepthBuffer(), floats.data(), floats.size() * 4), 0);
    std::vector<uint16_t> halves(W * H);
    // Runs the other way from the float frame (0.875 first, not 0), so depth left over from that
    // load cannot pass.
    for (size_t i = 0; i < halves.size(); ++i) halves[i] = types::FloatToFloat16(float(7 - i % 8) * 0.125f);
    m_manager->LoadPackedDepthBuffer(reinterpret_cast<const unsigned char*>(halves.data()), render::FORMAT_R16_FLOAT);
    for (size_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m_manager->GetCPUDepthBuffer()[i], float(7 - i % 8) * 0.125f) << i;
}

TEST_F(OcclusionManagerTest, AFlatFrameIsRejectedUnlessTheVariationIsZero) {
    Fill(*m_manager, 0.25f);
    SetAppFrameCount(200);  // the hand-filled buffer is long stale
    std::vector<float> flat(W * H, 0.5f);
    m_manager->LoadPackedDepthBuffer(reinterpret_cast<const unsigned char*>(flat.data()), render::FORMAT_R32_FLOAT);
    // Rejected: the test buffer and the read frame stay, the minimum moves.
    EXPECT_FLOAT_EQ(m_manager->GetCPUDepthBuffer()[0], 0.25f);
    EXPECT_EQ(m_manager->GetLastSuccessfulDepthReadFrame(), 100u);
    EXPECT_FLOAT_EQ(m_manager->GetMinimumDepth(), 0.5f);
    EXPECT_FALSE(m_manager->DepthBufferCanOcclude());
    // A flat frame has a range of exactly 0, which a limit of 0 lets through; the same data then
    // replaces the 0.25 buffer and stamps frame 200.
    m_manager->SetMinimumDepthVariation(0.0f);
    m_manager->LoadPackedDepthBuffer(reinterpret_cast<const unsigned char*>(flat.data()), render::FORMAT_R32_FLOAT);
    EXPECT_FLOAT_EQ(m_manager->GetCPUDepthBuffer()[0], 0.5f);
    EXPECT_EQ(m_manager->GetLastSuccessfulDepthReadFrame(), 200u);
    EXPECT_TRUE(m_manager->DepthBufferCanOcclude());
}

TEST_F(OcclusionManagerTest, ABufferOccludesForFiveFramesAndNeverInTheFirstFive) {
    struct Case {
        uint32_t readFrame;
        uint32_t frame;
        bool canOcclude;
    };
    // Two rules meet here: a buffer of age 4 still occludes and one of age 5 does not (10 at 14,
    // 10 at 15), and none occludes in the first frames, however fresh (3 at 3). Frame 0 is also
    // the stamp of a manager that has loaded nothing.
    const Case kCases[] = {{0, 0, false}, {0, 4, false}, {0, 5, false}, {10, 10, true},
                           {10, 14, true}, {10, 15, false}, {3, 3, false}};
    for (const Case& c : kCases) {
        SetAppFrameCount(c.readFrame);
        m_manager->SetSuccessfulDepthReadFrame();
        SetAppFrameCount(c.frame);
        EXPECT_EQ(m_manager->DepthBufferCanOcclude(), c.canOcclude) << c.readFrame << " at " << c.frame;
    }
}

TEST_F(OcclusionManagerTest, AsynchronousLoadingDecodesTheSameDepthAsTheCallingThread) {
    OcclusionManager manager(m_pool.get());
    ASSERT_TRUE(manager.Init(32, 32));
    std::vector<uint8_t> frame(16 * 32 * 4);
    // The step 37 is odd, so the bytes run through all 256 values before repeating. The first
    // texel is 11, 48, 85, 122 in B, G, R, A order; its left pixel is 1 - (85/255 + 48/65025),
    // about 0.666.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 37 + 11);
    manager.LoadPackedDepthBuffer(frame.data(), render::FORMAT_B8G8R8A8_UNORM);
    const std::vector<float> direct(manager.GetCPUDepthBuffer(), manager.GetCPUDepthBuffer() + 32 * 32);
    // Wipes the first result, so the comparison passes only if the asynchronous load has landed by
    // the time the call returns.
    Fill(manager, 0.0f);
    OcclusionManager::m_useAsyncDepthLoad = true;
    manager.LoadPackedDepthBuffer(frame.data(), render::FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(std::vector<float>(manager.GetCPUDepthBuffer(), manager.GetCPUDepthBuffer() + 32 * 32), direct);
}

TEST_F(OcclusionManagerTest, DepthTestComparesTheNearestCornerWithEveryPixelOfTheRectangle) {
    Fill(*m_manager, 0.2f);
    float* buffer = m_manager->GetCPUDepthBuffer();
    // An occluder at 0.6 over columns 10..29, rows 10..19.
    for (uint32_t y = 10; y < 20; ++y)
        for (uint32_t x = 10; x < 30; ++x) buffer[y * W + x] = 0.6f;
    struct Case {
        const char* what;
        float x0, y0, x1, y1, z;
        bool visible;
    };
    // A pixel at or below the box's depth leaves it visible: 0.6 against 0.6 shows, 0.5 does not.
    // The rectangle includes its right edge, so x1 = 30 touches a 0.2 column past the occluder. A
    // box no nearer than the buffer's minimum is hidden even on a tie (0.2), and rectangles
    // reaching outside must be clipped to the buffer.
    const Case kCases[] = {
        {"behind the occluder", 12, 12, 20, 18, 0.5f, false},
        {"at the occluder's depth", 12, 12, 20, 18, 0.6f, true},
        {"in front of it", 12, 12, 20, 18, 0.7f, true},
        {"reaching past its edge", 25, 12, 30, 18, 0.3f, true},
        {"behind the far background", 50, 30, 60, 40, 0.1f, false},
        {"the whole buffer at the minimum", -1, -1, W + 1, H + 1, 0.2f, false},
        {"the whole buffer above the minimum", -1, -1, W + 1, H + 1, 0.21f, true},
    };
    for (const Case& c : kCases) {
        math::Vector4T<float> corners[8];
        Corners(corners, c.x0, c.y0, c.x1, c.y1, c.z);
        EXPECT_EQ(m_manager->ApproxDepthTestAABBox(buffer, corners), c.visible) << c.what;
    }
}

TEST_F(OcclusionManagerTest, BoxesBehindANearBufferAreOccludedAndThoseInFrontVisible) {
    // The buffer holds the depth of a wall at z = 0 over the whole view.
    SceneViewData view = m_view;
    math::Vector4T<float> wall = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f) * view.GetViewTransforms().GetViewProjMatrix();
    // Maps clip z from -1..1 to CPU depth. The wall is 10 units from the camera, between planes at
    // 1 and 1000, which gives about 0.099.
    const float wallDepth = 0.5f - 0.5f * wall.z / wall.w;
    Fill(*m_manager, wallDepth);
    m_manager->SetMinimumDepth(wallDepth - 0.001f);
    struct Case {
        math::Vector3T<float> centre;
        bool visible;
    };
    // The nearest faces are 14.5, 4.5 and 9.5 units away, with depths of about 0.068, 0.221 and
    // 0.104 against the wall's 0.099. An x and y of 1 keep the boxes off the origin, where the
    // default no-culling box would decide instead.
    const Case kCases[] = {{{1.0f, 1.0f, 5.0f}, false}, {{1.0f, 1.0f, -5.0f}, true}, {{1.0f, 1.0f, 0.0f}, true}};
    for (const Case& c : kCases) {
        EXPECT_EQ(m_manager->AABBVisible(Box(c.centre, 0.5f), view, nullptr), c.visible) << c.centre.z;
    }
    EXPECT_EQ(m_manager->GetCullingStatsTotal(), 3u);
    EXPECT_EQ(m_manager->GetCullingStatsIn(), 3u);
    EXPECT_EQ(m_manager->GetCullingStatsPassed(), 2u);
}

// With the lowest pixel at the near plane or nearer, no box can be in front, so the answer comes
// before any projection: Total rises, In does not. The box is one that a wall at z = 0 leaves
// visible.
TEST_F(OcclusionManagerTest, AMinimumOfOneOrMoreOccludesEveryBoxWithoutTransformingIt) {
    for (float minimum : {1.0f, 2.0f}) {
        OcclusionManager manager(m_pool.get());
        ASSERT_TRUE(manager.Init(W, H));
        Fill(manager, minimum);
        EXPECT_FALSE(manager.AABBVisible(Box({1.0f, 1.0f, -5.0f}, 0.5f), m_view, nullptr));
        EXPECT_EQ(manager.GetCullingStatsTotal(), 1u);
        EXPECT_EQ(manager.GetCullingStatsIn(), 0u);
        EXPECT_EQ(manager.GetCullingStatsPassed(), 0u);
    }
}

TEST_F(OcclusionManagerTest, BoxesThatCannotBePlacedTakeTheInvalidTransformAnswer) {
    // A placed box would be hidden by 0.9, and a minimum below 1 keeps the all-occluded answer
    // out, so visible can come only from the setting.
    Fill(*m_manager, 0.9f);
    m_manager->SetMinimumDepth(0.5f);
    // At distance 20 the view reaches about 11.5 units up and 20.5 to the side, so 300 and 500 lie
    // far outside.
    const math::AABB farAbove = Box({0.0f, 300.0f, 10.0f}, 1.0f);
    const math::AABB farToTheSide = Box({500.0f, 0.0f, 10.0f}, 1.0f);
    const math::AABB touchingOrigin = Box({1.0f, 0.0f, 0.0f}, 1.0f);  // the default no-culling box
    for (bool renderInvalid : {true, false}) {
        m_manager->SetRenderInvalidTransforms(renderInvalid);
        for (const math::AABB& box : {farAbove, farToTheSide, touchingOrigin}) {
            math::Vector4T<float> corners[8];
            EXPECT_FALSE(m_manager->TransformAABBox(box, corners, m_view));
            EXPECT_EQ(m_manager->AABBVisible(box, m_view, nullptr), renderInvalid);
        }
    }
    EXPECT_EQ(m_manager->GetCullingStatsIn(), 0u);
}

TEST_F(OcclusionManagerTest, FlippingInvertsTheAnswersButNotTheStatistics) {
    Fill(*m_manager, 0.9f);
    m_manager->SetMinimumDepth(0.5f);
    const math::AABB far = Box({1.0f, 1.0f, 100.0f}, 0.5f);
    const bool plain = m_manager->AABBVisible(far, m_view, nullptr);
    OcclusionManager::m_FlipVisibilityResults = true;
    EXPECT_EQ(m_manager->AABBVisible(far, m_view, nullptr), !plain);
    EXPECT_FALSE(plain);
    EXPECT_EQ(m_manager->GetCullingStatsTotal(), 2u);
    // Passed follows the answer before the flip, so the flipped call that returned true is not
    // counted.
    EXPECT_EQ(m_manager->GetCullingStatsPassed(), 0u);
}

TEST_F(OcclusionManagerTest, SmallBoxesGrowAndThresholdsScaleBeforeTheTest) {
    Fill(*m_manager, 0.0f);
    float* buffer = m_manager->GetCPUDepthBuffer();
    // Everything occluded but one pixel column at the far plane beside the box.
    std::fill(buffer, buffer + W * H, 1.5f);
    // The tiny box projects to well under a pixel at the centre, beside column 48, so it stays
    // clear of this gap until something enlarges it.
    for (uint32_t y = 0; y < H; ++y) buffer[y * W + 52] = 0.0f;
    m_manager->SetMinimumDepth(0.0f);
    const math::OBB tiny(math::Vector3T<float>(0.0f, 0.1f, 1.0f), math::Matrix33T<float>(),
                         math::Vector3T<float>(0.01f, 0.01f, 0.01f));
    EXPECT_FALSE(m_manager->OBBVisible(tiny, m_view, nullptr, 1.0f));
    SceneViewData grow = m_view;
    grow.SetMinOcclusionDrawableRadius(1.0f);
    grow.SetMinOcclusionDrawableAxisLength(0.5f);
    EXPECT_TRUE(m_manager->OBBVisible(tiny, grow, nullptr, 1.0f));
    EXPECT_TRUE(m_manager->OBBVisible(tiny, m_view, nullptr, 100.0f));
}

TEST_F(OcclusionManagerTest, AverageStatisticsTakeEverySixteenthCall) {
    Fill(*m_manager, 2.0f);
    for (int i = 0; i < 32; ++i) m_manager->AABBVisible(Box({0.0f, 0.0f, 5.0f}, 1.0f), m_view, nullptr);
    // Fifteen calls leave the averages alone; the sixteenth publishes 32 tests / 16 calls = 2 and
    // restarts the counters.
    for (int call = 1; call < 16; ++call) m_manager->UpdateStats();
    EXPECT_EQ(m_manager->GetCullingStatsAvgTotal(), 0u);
    m_manager->UpdateStats();
    EXPECT_EQ(m_manager->GetCullingStatsAvgTotal(), 2u);
    EXPECT_EQ(m_manager->GetCullingStatsTotal(), 0u);
}

TEST_F(OcclusionManagerTest, AManagerWithoutBuffersWarnsAndAnswersVisible) {
    // Init is not called, so there is no test buffer; visible is the answer that cannot make a
    // drawable disappear.
    OcclusionManager manager(m_pool.get());
    ::tvk::test::LogCapture log;
    EXPECT_TRUE(manager.OBBVisible(math::OBB(), m_view, nullptr, 1.0f));
    EXPECT_EQ(log.Count("OcclusionManager::OBBVisible: Missing depth buffer!"), 1u);
    // Nothing to decode into: a frame is ignored.
    std::vector<float> frame(W * H, 0.5f);
    manager.LoadPackedDepthBuffer(reinterpret_cast<const unsigned char*>(frame.data()), render::FORMAT_R32_FLOAT);
    EXPECT_FALSE(manager.DepthBufferCanOcclude());
}

}  // namespace
}  // namespace tvk::graphics::test
