// The depth-aware blur of the outline pass, on Mesa: across a colour edge
// at one depth it spreads colour, across the same edge where the depth
// jumps it keeps the sides apart, and a flat region comes back unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/tests/post_process_fixture.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"

namespace tvk::postprocess {
namespace {

constexpr unsigned SIZE = 32;

class BilateralBlurTest : public test::PostProcessFixture {
protected:
    // Left half white, right half black; the "depth" texture's red channel
    // is near on the left and `rightDepth` on the right.
    void Blur(uint8_t rightDepth) {
        std::vector<uint8_t> colour(SIZE * SIZE * 4, 0), depth(SIZE * SIZE * 4, 255);
        for (unsigned y = 0; y < SIZE; ++y) {
            for (unsigned x = 0; x < SIZE; ++x) {
                uint8_t* c = &colour[(y * SIZE + x) * 4];
                const uint8_t v = x < SIZE / 2 ? 255 : 0;
                c[0] = c[1] = c[2] = v;
                c[3] = 255;
                depth[(y * SIZE + x) * 4] = x < SIZE / 2 ? 50 : rightDepth;
            }
        }
        const auto make = [](const std::vector<uint8_t>& texels) { return test::RGBATexture(SIZE, SIZE, texels); };
        shared_ptr<render::Texture2D> source = make(colour), depthTexture = make(depth);
        ASSERT_TRUE(source && depthTexture);
        m_destination = MakeColourSet("blurred", SIZE, SIZE);
        ASSERT_TRUE(m_destination);
        std::unique_ptr<render::ShaderProgram> program = BuildPostProcessProgram(
            "BilateralBlurTest", graphics::shadersourceprovider::GetCompletedShader(graphics::BILATERAL_BLUR_FS));
        ASSERT_TRUE(program && program->IsReady());
        render::DrawCallState state = PostProcessDrawState();
        const render::SamplerState* point = &render::BuiltinStates::Instance().m_PointClampSamplerState;
        state.GetRenderPipelineState().SetPSTextureSamplerPair(
            1, depthTexture.get(), program->GetUniformLocationIndex(HashedString("sDepthTex")), point, false);
        // Across x, one texel a tap, depth differences scaled by 40.
        program->SetShaderConstFloat4(HashedString("uBilateralBlurDirectionAndDepthFalloff"), 1.0f / SIZE, 0.0f,
                                      40.0f, 0.0f);
        graphicutils::RenderToTextureHelper quad;
        render::Viewport viewport;
        viewport.m_Width = SIZE;
        viewport.m_Height = SIZE;
        quad.RenderTextureToQuad(Primary(), state, m_destination.get(), source.get(), point, &viewport, *program,
                                 HashedString("sSourceTex"));
    }
    uint8_t Red(unsigned x) { return PixelOf(m_destination.get(), x, SIZE / 2)[0]; }
};

TEST_F(BilateralBlurTest, ColourSpreadsAcrossAnEdgeOnlyWhereTheDepthStaysTheSame) {
    ASSERT_NO_FATAL_FAILURE(Blur(50));
    const uint8_t sameDepthRight = Red(SIZE / 2), sameDepthLeft = Red(SIZE / 2 - 1);
    EXPECT_GT(sameDepthRight, 40) << "white spreads into the black side";
    EXPECT_LT(sameDepthLeft, 215) << "and black into the white side";
    EXPECT_GE(Red(2), 253) << "far from the edge white stays white";
    EXPECT_LE(Red(SIZE - 3), 2);

    ASSERT_NO_FATAL_FAILURE(Blur(250));
    EXPECT_LE(Red(SIZE / 2), 2) << "a depth jump keeps the far side black";
    EXPECT_GE(Red(SIZE / 2 - 1), 253) << "and the near side white";
}

}  // namespace
}  // namespace tvk::postprocess
