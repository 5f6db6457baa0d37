#pragma once
// Test fixture for the post-processing chain on the device: the primary
// context inside an open frame, a render-targets manager and a manager of
// the chain over it (initialised), and the source texture and destination
// set most tests draw from and into, all dropped before the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/post_process_manager.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::postprocess::test {

// An RGBA8 texture of `width` x `height` texels, four bytes each, row 0
// first; null when the device refuses it.
inline shared_ptr<render::Texture2D> RGBATexture(unsigned width, unsigned height, const std::vector<uint8_t>& texels) {
    return graphicutils::CreateHALTexture2D(width, height, texels.data(), 1, uint32_t(texels.size()), false, false,
                                            false, render::TextureFormatType::RGBA8, 0);
}

// An RGBA8 texture of one colour throughout.
inline shared_ptr<render::Texture2D> SolidTexture(unsigned width, unsigned height, const std::array<uint8_t, 4>& rgba) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) std::copy(rgba.begin(), rgba.end(), &texels[i * 4]);
    return RGBATexture(width, height, texels);
}

// A table that turns every channel c into 1 - c, in the effect's layouts.
inline shared_ptr<render::Texture> InvertingLUT(bool volume) {
    constexpr unsigned N = ColourGradingBloomEffect::LUT_SIZE;
    std::vector<uint8_t> texels(N * N * N * 4);
    for (unsigned b = 0; b < N; ++b) {
        for (unsigned g = 0; g < N; ++g) {
            for (unsigned r = 0; r < N; ++r) {
                const size_t i = volume ? r + N * g + N * N * b : g * N * N + N * b + r;
                texels[i * 4 + 0] = uint8_t(255 - 17 * r);
                texels[i * 4 + 1] = uint8_t(255 - 17 * g);
                texels[i * 4 + 2] = uint8_t(255 - 17 * b);
                texels[i * 4 + 3] = 255;
            }
        }
    }
    const uint32_t bytes = uint32_t(texels.size());
    if (volume) {
        return graphicutils::CreateHALTexture3D(N, N, N, texels.data(), 1, bytes, false, true, false,
                                                render::TextureFormatType::RGBA8);
    }
    return graphicutils::CreateHALTexture2D(N * N, N, texels.data(), 1, bytes, false, true, false,
                                            render::TextureFormatType::RGBA8, 0);
}


class PostProcessFixture : public tvk::test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        m_targets = std::make_unique<render::RenderTargetsManager>("GlobalRTManager", 128, -1);
        m_manager = std::make_unique<PostProcessManager>(m_targets.get(), 8);
        ASSERT_TRUE(m_manager->Init());
    }
    // SetUp, then a colour destination of the given size.
    void SetUpWithDestination(const char* name, unsigned width, unsigned height) {
        PostProcessFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_destination = MakeColourSet(name, width, height);
        ASSERT_TRUE(m_destination);
    }
    // Derived fixtures drop what they hold first.
    void TearDown() override {
        m_source.reset();
        m_destination.reset();
        m_copy.reset();
        m_quad.reset();
        m_manager.reset();
        m_targets.reset();
        ProgramDrawFixture::TearDown();
    }

    // Colour target 0's texel (x, y) as RGBA8.
    std::array<uint8_t, 4> PixelOf(const render::RenderTargets* set, unsigned x, unsigned y) {
        std::array<uint8_t, 4> c{};
        Primary().ReadColourTargetData(set, c.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        return c;
    }

    // Draws `texture` over `viewport` of `set` (the whole set when null),
    // texel for texel where the sizes agree.
    void Paint(const render::RenderTargets* set, const render::Texture* texture,
               const render::Viewport* viewport = nullptr) {
        if (!m_copy) {
            m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
            m_copy = BuildPostProcessProgram(
                "TestCopy", render::PixelShaderSourceStream(UniformPrecision(render::PRECISION_HIGH)).str() +
                                "in vec2 vTexCoord;\nuniform sampler2D sSourceTex;\n"
                                "void main() { gl_FragColor = texture2DLodCompat(sSourceTex, vTexCoord, 0.0); }\n");
            ASSERT_TRUE(m_copy);
        }
        const render::Viewport whole = WholeViewport(*set);
        m_quad->RenderTextureToQuad(Primary(), PostProcessDrawState(), set, texture,
                                    &render::BuiltinStates::Instance().m_PointClampSamplerState,
                                    viewport != nullptr ? viewport : &whole, *m_copy, HashedString("sSourceTex"));
    }

    // `texture` drawn over `region` of the set with `depth` written
    // whatever depth is there.
    void WriteDepthQuad(const graphicutils::RenderToTextureHelper& helper, const render::RenderTargets* set,
                        const render::Texture* texture, float depth, const render::Viewport& region) {
        render::DrawCallState state;
        state.GetRenderPipelineState().SetDepthStencilState(
            &render::BuiltinStates::Instance().m_DepthAlwaysDepthStencilState);
        helper.RenderTextureToQuadDepth(Primary(), state, set, texture, depth, &region);
    }

    std::unique_ptr<graphicutils::RenderToTextureHelper> m_quad;
    std::unique_ptr<render::ShaderProgram> m_copy;
    std::unique_ptr<render::RenderTargetsManager> m_targets;
    std::unique_ptr<PostProcessManager> m_manager;
    shared_ptr<render::Texture2D> m_source;
    shared_ptr<render::RenderTargets> m_destination;
};

}  // namespace tvk::postprocess::test
