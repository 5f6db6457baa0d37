// The minimum- and maximum-depth chains on Mesa: an effect that asks for
// them reads back, during the chain, levels of half and a quarter of the
// source's size holding the nearest and the farthest depth of each 2x2
// block; the chains are released with the call.
#include "graphics/postprocess/depth_down_sampler_filter.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/tests/depth_readback.h"

namespace tvk::postprocess {
namespace {

// Two tests exercise the down-sampling from opposite ends. The first paints a known depth pattern
// into the fixture's scene, lets the manager run a probe effect, and checks the values the probe
// copied out while it was being rendered. The second drives the filter directly, without the
// manager's chain, for its readiness rules and its size check. Both share the fixture's scene,
// quad helper and target pool, whose count shows whether a call leaves extra targets behind.
constexpr unsigned WIDTH = 32;
constexpr unsigned HEIGHT = 16;

// Asks for both depth chains and reads them back while they are valid.
class DepthChainProbe final : public PostProcessEffect {
public:
    DepthChainProbe() : PostProcessEffect(9, 0) {}
    // One level of the chains, copied to plain memory so that it outlives the targets. Both
    // vectors are row by row: texel (x, y) is at y * width + x, which the test relies on to find a
    // single texel.
    struct Level {
        unsigned width = 0, height = 0;
        render::Format format = render::FORMAT_UNKNOWN;
        std::vector<float> min, max;
    };
    void Render(render::RenderContext& context, const render::RenderTargets* destination, const render::Texture*,
                const render::Texture*, const render::Viewport&, graphics::ViewRenderTargets*,
                PostProcessManager& manager) override {
        // Starts afresh on each call; otherwise a second RenderEffects would leave four entries
        // instead of two.
        m_levels.clear();
        const auto& mins = manager.GetDownSampledSourceDepthMinRTs();
        const auto& maxs = manager.GetDownSampledSourceDepthMaxRTs();
        // Stops at the shorter chain, so a missing one shows up as too few levels rather than as
        // an index out of range. Size and format are taken from the minimum target alone, and the
        // maximum one is read over the same extent.
        for (size_t i = 0; i < mins.size() && i < maxs.size(); ++i) {
            Level level;
            const render::Texture::Desc& desc = mins[i]->GetDepthStencilTargetTexture()->GetDesc();
            level.width = desc.m_Width;
            level.height = desc.m_Height;
            level.format = desc.m_Format;
            for (unsigned y = 0; y < level.height; ++y) {
                for (unsigned x = 0; x < level.width; ++x) {
                    level.min.push_back(tvk::test::ReadDepthAt(*mins[i], x, y));
                    level.max.push_back(tvk::test::ReadDepthAt(*maxs[i], x, y));
                }
            }
            m_levels.push_back(level);
        }
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
        context.SetRenderTargets(destination);
        context.ClearRenderTargets(&black, 1);
    }
    bool Init() override { return true; }
    // Render pairs the two chains level by level, so both bits are needed.
    uint8_t GetRequirements() const override { return DOWNSAMPLED_DEPTH_MIN | DOWNSAMPLED_DEPTH_MAX; }
    std::vector<Level> m_levels;
};

class DepthDownSamplerTest : public test::PostProcessFixture {
protected:
    void SetUp() override {
        PostProcessFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before the device is used.
        if (IsSkipped()) return;
        if (!Device().GetDeviceCaps().m_FragDepth) GTEST_SKIP() << "no fragment depth";
        ASSERT_TRUE(PrimitiveShaderFamily::Create());
        m_helper = std::make_unique<graphicutils::RenderToTextureHelper>();
        // Only the scene is given a depth format, as its depth is the source of the chains; the
        // destination just receives the probe's clear.
        m_scene = MakeColourSet("scene", WIDTH, HEIGHT, render::FORMAT_D24_S8_UINT);
        m_destination = MakeColourSet("destination", WIDTH, HEIGHT);
        ASSERT_TRUE(m_scene && m_destination);
        // A single white texel gives the depth quads something to draw with. Its colour does not
        // matter, since the tests look at depth alone.
        const std::vector<uint8_t> white(4, 255);
        m_white = graphicutils::CreateHALTexture2D(1, 1, white.data(), 1, 4, false, false, false,
                                                   render::TextureFormatType::RGBA8, 0);
        ASSERT_TRUE(m_white);
    }
    void TearDown() override {
        m_manager.reset();
        m_white.reset();
        m_scene.reset();
        // The helper is made right after the shader family was created, so its presence tells that
        // there is a family to destroy. A skipped or failed SetUp leaves it null. The helper goes
        // first, then the family.
        if (m_helper) {
            m_helper.reset();
            PrimitiveShaderFamily::Destroy();
        }
        PostProcessFixture::TearDown();
    }
    // Writes `depth` over the scene's rectangle.
    void WriteDepth(unsigned x, unsigned y, unsigned width, unsigned height, float depth) {
        render::Viewport region;
        region.m_X = int32_t(x);
        region.m_Y = int32_t(y);
        region.m_Width = int32_t(width);
        region.m_Height = int32_t(height);
        WriteDepthQuad(*m_helper, m_scene.get(), m_white.get(), depth, region);
    }

    std::unique_ptr<graphicutils::RenderToTextureHelper> m_helper;
    shared_ptr<render::RenderTargets> m_scene;
    shared_ptr<render::Texture2D> m_white;
};

TEST_F(DepthDownSamplerTest, EachLevelKeepsTheNearestAndFarthestDepthOfItsBlocks) {
    // Odd columns at 0.6, even ones at 0.2, and one texel nearer still.
    WriteDepth(0, 0, WIDTH, HEIGHT, 0.6f);
    for (unsigned x = 0; x < WIDTH; x += 2) WriteDepth(x, 0, 1, HEIGHT, 0.2f);
    WriteDepth(7, 2, 1, 1, 0.05f);  // in block (3, 1) of level 0, (1, 0) of level 1
    auto probe = make_shared<DepthChainProbe>();
    probe->SetEnabled(true);
    m_manager->AddEffect(probe);
    const size_t before = m_targets->GetCount();
    render::Viewport viewport;
    viewport.m_Width = int32_t(WIDTH);
    viewport.m_Height = int32_t(HEIGHT);
    m_manager->RenderEffects(Primary(), m_destination.get(), m_scene->GetColourTargetTextures()[0],
                             m_scene->GetDepthStencilTargetTexture(), viewport, graphics::ViewTransforms(), 0.0f, 2,
                             false, nullptr);
    // Fatal on a mismatch, because the loop below indexes both entries.
    ASSERT_EQ(probe->m_levels.size(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        const DepthChainProbe::Level& level = probe->m_levels[i];
        SCOPED_TRACE(i);
        // From 32x16 this gives 16x8 for level 0 and 8x4 for level 1.
        EXPECT_EQ(level.width, WIDTH >> (i + 1));
        EXPECT_EQ(level.height, HEIGHT >> (i + 1));
        EXPECT_EQ(level.format, render::FORMAT_D16_UINT);
        // Row-by-row index of the block holding the 0.05 texel: 3 + 1 * 16 = 19 in level 0, and
        // (1, 0), so 1, in level 1.
        const unsigned nearest = i == 0 ? 3 + 1 * level.width : 1;
        for (unsigned t = 0; t < level.min.size(); ++t) {
            // Every block spans an even and an odd column, so its nearest depth is 0.2 and its
            // farthest 0.6, save for the one block with 0.05. The tolerance is far wider than a
            // 16-bit depth step of about 0.000015.
            EXPECT_NEAR(level.min[t], t == nearest ? 0.05f : 0.2f, 1e-3) << t;
            EXPECT_NEAR(level.max[t], 0.6f, 1e-3) << t;
        }
    }
    // The chains are the call's own: the manager's arrays are empty after it
    // and a second call takes the same pooled targets.
    EXPECT_TRUE(m_manager->GetDownSampledSourceDepthMinRTs().empty());
    // Taken after the first call, when the pool has already grown to what a call needs; an equal
    // count after the second shows that nothing was added.
    const size_t held = m_targets->GetCount();
    m_manager->RenderEffects(Primary(), m_destination.get(), m_scene->GetColourTargetTextures()[0],
                             m_scene->GetDepthStencilTargetTexture(), viewport, graphics::ViewTransforms(), 0.0f, 2,
                             false, nullptr);
    EXPECT_EQ(m_targets->GetCount(), held);
    EXPECT_GE(held, before);
}

TEST_F(DepthDownSamplerTest, BuildsBothVariantsAndRefusesALevelOfTheWrongSize) {
    DepthDownSamplerFilter filter;
    EXPECT_TRUE(filter.Init(true));  // sample 0 of a multisampled source
    // Being ready takes both a successful Init and a quad; Destroy alone is enough to end it.
    EXPECT_FALSE(filter.IsReady());  // no quad yet
    filter.SetQuad(m_helper.get());
    EXPECT_TRUE(filter.IsReady());
    filter.Destroy();
    EXPECT_FALSE(filter.IsReady());

    ASSERT_TRUE(filter.Init(false));
    render::Texture::Desc colour;
    colour.m_Width = WIDTH;  // the source's size, not half of it
    colour.m_Height = HEIGHT;
    colour.m_Format = render::FORMAT_UNKNOWN;
    render::Texture::Desc depth = colour;
    depth.m_Format = render::FORMAT_D16_UINT;
    const render::Texture::Desc descs[2] = {colour, colour};
    // A chain of one level, registered by hand at 32x16 where the 32x16 source calls for 16x8.
    std::vector<shared_ptr<render::RenderTargets>> levels{
        m_targets->Register("wrong", render::TEXTURE_TYPE_2D, descs, 0, depth, 0, true)};
    ASSERT_TRUE(levels[0]);
    // Has to be in place before the call, as it records the assert raised during it.
    tvk::test::AssertCapture asserts;
    filter.DownSample2x2(Primary(), levels, m_scene->GetDepthStencilTargetTexture(), 1, false);
    ASSERT_EQ(asserts.Count(), 1u);
    // The quarter is of the area: half the width and half the height, 128 texels for a source of
    // 512.
    EXPECT_EQ(asserts.LastMessage(), "Dest render target must be a 1/4 the size of the src render target");
    // This target was registered by the test itself, so the test also has to give it back.
    m_targets->Unregister(levels[0]);
}

}  // namespace
}  // namespace tvk::postprocess
