// The resolver's quad on Mesa: which of its programs a resolve takes, depth
// copied and reduced to the largest value of each 2 x 2 block, a
// multisampled colour source resolved into part of a target through the
// context, the stencil assertion, and programs built when first chosen.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/targets/render_target_resolver.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/tests/depth_readback.h"
#include "hal/render/textures/texture.h"

namespace tvk::render {
namespace {

class ResolverTest : public test::DrawFixture {
protected:
    void TearDown() override {
        for (shared_ptr<RenderTargets>& rt : m_targets) RenderTargets::SafeReset(rt);
        DrawFixture::TearDown();
    }

    RenderTargets* MakeTargets(uint32_t size, bool withDepth, uint32_t samples = 1) {
        shared_ptr<RenderTargets> rt = make_shared<RenderTargets>();
        Texture::Desc colour;
        colour.m_Width = colour.m_Height = size;
        colour.m_Format = FORMAT_R8G8B8A8_UNORM;
        colour.m_SampleCount = samples;
        Texture::Desc depth;
        if (withDepth) {
            depth = colour;
            depth.m_Format = FORMAT_D32_FLOAT;
        }
        EXPECT_TRUE(rt->Create("Resolve", TEXTURE_TYPE_2D, &colour, 1, depth, 0));
        m_targets.push_back(rt);
        return rt.get();
    }

    RenderTargetResolver& Resolver() { return *Primary().GetImmediateContext().GetResolver(); }

    static std::vector<float> ReadDepth(const RenderTargets* rt, uint32_t size) {
        return test::ReadDepthRect(*rt, 0, 0, size, size);
    }

    std::vector<shared_ptr<RenderTargets>> m_targets;
};

// The programs are built when a resolve first chooses them, each once:
// start-up compiles none of them.
TEST_F(ResolverTest, AProgramIsBuiltWhenFirstChosenAndOnlyOnce) {
    Resolver().DestroyRenderingResources();
    ASSERT_TRUE(Resolver().CreateRenderingResources());
    EXPECT_EQ(Resolver().GetBuiltProgramCount(), 0);
    RenderTargets* source = MakeTargets(4, true);
    const Texture* colour = source->GetColourTargetTextures()[0];
    const Texture* depth = source->GetDepthStencilTargetTexture();
    const math::Rect<unsigned> whole(0, 0, 4, 4);
    struct Case {
        unsigned mask;
        const char* program;
        int built;  // after the choice
    };
    const Case kCases[] = {
        {GL_COLOR_BUFFER_BIT, "textureColourCopyShader", 1},
        {GL_COLOR_BUFFER_BIT, "textureColourCopyShader", 1},
        {GL_DEPTH_BUFFER_BIT, "textureDepthCopyShader", 2},
        {GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT, "textureColourDepthCopyShader", 3},
        {GL_DEPTH_BUFFER_BIT, "textureDepthCopyShader", 3},
    };
    for (const Case& c : kCases) {
        const ShaderProgram* program = Resolver().ChooseProgram(colour, depth, c.mask, whole, whole);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetName(), c.program);
        EXPECT_TRUE(program->IsReady()) << c.program;
        EXPECT_EQ(Resolver().GetBuiltProgramCount(), c.built) << c.program;
    }
}

TEST_F(ResolverTest, DepthOnlyResolvesCopyAtTheSameSizeAndKeepTheMaximumAtHalfSize) {
    if (!Caps().m_FragDepth) GTEST_SKIP() << "no depth output";
    RenderTargets* source = MakeTargets(4, true);
    const Texture* sourceDepth = source->GetDepthStencilTargetTexture();
    ASSERT_NE(sourceDepth, nullptr);
    // Distinct depths, the largest of each 2 x 2 block at a different corner.
    const std::vector<float> depths = {0.10f, 0.20f, 0.30f, 0.90f,  //
                                       0.80f, 0.15f, 0.35f, 0.05f,  //
                                       0.25f, 0.45f, 0.55f, 0.60f,  //
                                       0.40f, 0.15f, 0.70f, 0.65f};
    glBindTexture(GL_TEXTURE_2D, sourceDepth->GetNativeTextureId());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    Primary().GetImmediateContext().BindInvalidTexture();
    Primary().SetRenderTargets(source);

    struct Case {
        uint32_t size;
        const char* program;
        std::vector<float> expected;
    };
    const Case kCases[] = {
        {4, "textureDepthCopyShader", depths},
        {2, "textureDepthDownsampleCopyShader", {0.80f, 0.90f, 0.45f, 0.70f}},
    };
    for (const Case& c : kCases) {
        RenderTargets* destination = MakeTargets(c.size, true);
        const math::Rect<unsigned> whole(0, 0, 4, 4);
        const math::Rect<unsigned> dstRect(0, 0, c.size, c.size);
        const ShaderProgram* program =
            Resolver().ChooseProgram(source->GetColourTargetTextures()[0], sourceDepth, GL_DEPTH_BUFFER_BIT, whole,
                                     dstRect);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetName(), c.program);
        Resolver().ResolveViaQuad(Primary().GetImmediateContext(), source->GetColourTargetTextures()[0],
                                  sourceDepth, destination, GL_DEPTH_BUFFER_BIT, whole, dstRect);
        const std::vector<float> resolved = ReadDepth(destination, c.size);
        ASSERT_EQ(resolved.size(), c.expected.size());
        for (size_t i = 0; i < resolved.size(); ++i) {
            EXPECT_NEAR(resolved[i], c.expected[i], 1e-6) << c.program << " texel " << i;
        }
    }
    // Through the context: depth between sizes can neither be copied nor
    // blitted, so it takes the quad.
    RenderTargets* half = MakeTargets(2, true);
    Primary().SetRenderTargets(source);
    Primary().ResolveColourTargetData(half, GL_DEPTH_BUFFER_BIT, math::Rect<unsigned>(), math::Rect<unsigned>());
    const std::vector<float> resolved = ReadDepth(half, 2);
    const std::vector<float> expected = {0.80f, 0.90f, 0.45f, 0.70f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(resolved[i], expected[i], 1e-6) << "texel " << i;
}

TEST_F(ResolverTest, MultisampledDepthPicksItsOwnCopyAndDownsamplePrograms) {
    if (Caps().m_MaxDepthTextureSamples < 4 || Caps().m_MaxColourTextureSamples < 4 || !Caps().m_MultisampleTextures) {
        GTEST_SKIP() << "no 4x depth textures";
    }
    RenderTargets* source = MakeTargets(4, true, 4);
    const Texture* depth = source->GetDepthStencilTargetTexture();
    ASSERT_NE(depth, nullptr);
    const math::Rect<unsigned> whole(0, 0, 4, 4);
    struct Case {
        uint32_t size;
        unsigned mask;
        const char* program;
    };
    const Case kCases[] = {
        {4, GL_DEPTH_BUFFER_BIT, "textureDepthMSCopyShader"},
        {2, GL_DEPTH_BUFFER_BIT, "textureDepthDownsampleMSCopyShader"},
        {4, GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT, "textureColourDepthMSCopyShader"},
        {2, GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT, "textureColourDepthDownsampleMSCopyShader"},
    };
    for (const Case& c : kCases) {
        const ShaderProgram* program = Resolver().ChooseProgram(source->GetColourTargetTextures()[0], depth, c.mask,
                                                                whole, math::Rect<unsigned>(0, 0, c.size, c.size));
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetName(), c.program);
        EXPECT_TRUE(program->IsReady()) << c.program;
    }
}

TEST_F(ResolverTest, SliceResolvesOnlyForAPartOfTheSource) {
    RenderTargets* source = MakeTargets(8, true);
    const Texture* colour = source->GetColourTargetTextures()[0];
    const Texture* depth = source->GetDepthStencilTargetTexture();
    struct Case {
        math::Rect<unsigned> srcRect;
        unsigned mask;
        const char* program;
    };
    const Case kCases[] = {
        {math::Rect<unsigned>(0, 0, 8, 8), GL_COLOR_BUFFER_BIT, "textureColourCopyShader"},
        {math::Rect<unsigned>(), GL_COLOR_BUFFER_BIT, "textureColourCopyShader"},
        {math::Rect<unsigned>(2, 2, 4, 4), GL_COLOR_BUFFER_BIT, ""},
        {math::Rect<unsigned>(0, 0, 8, 8), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, "textureColourDepthCopyShader"},
    };
    for (const Case& c : kCases) {
        const ShaderProgram* program =
            Resolver().ChooseProgram(colour, depth, c.mask, c.srcRect, math::Rect<unsigned>(0, 0, 8, 8));
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->GetName(), c.program) << c.srcRect.x << "," << c.srcRect.width;
    }
    // A slice of the source is drawn over the whole destination.
    const math::Vector4 colours[1] = {math::Vector4(0.0f, 0.0f, 1.0f, 1.0f)};
    Primary().ClearRenderTargets(source, colours, 1);
    RenderTargets* destination = MakeTargets(4, false);
    Primary().SetRenderTargets(source);
    Resolver().ResolveViaQuad(Primary().GetImmediateContext(), colour, nullptr, destination, GL_COLOR_BUFFER_BIT,
                              math::Rect<unsigned>(2, 2, 4, 4), math::Rect<unsigned>(0, 0, 4, 4));
    EXPECT_EQ(Pixel(destination, 0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(destination, 3, 3), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(ResolverTest, AMultisampledSourceResolvesIntoPartOfATargetThroughTheQuad) {
    if (Caps().m_MaxColourTextureSamples < 4 || !Caps().m_MultisampleTextures) GTEST_SKIP() << "no 4x textures";
    RenderTargets* source = MakeTargets(16, false, 4);
    RenderTargets* destination = MakeTargets(16, false);
    const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    const math::Vector4 green(0.0f, 1.0f, 0.0f, 1.0f);
    Primary().ClearRenderTargets(destination, &black, 1);
    Primary().ClearRenderTargets(source, &green, 1);
    Primary().SetRenderTargets(source);
    Primary().ResolveColourTargetData(destination, GL_COLOR_BUFFER_BIT, math::Rect<unsigned>(),
                                      math::Rect<unsigned>(0, 0, 8, 8));
    // As after a copy or a blit, the source is still the bound set.
    EXPECT_EQ(Primary().GetImmediateContext().GetBoundRenderTargets(), source);
    {
        test::AssertCapture asserts;
        Primary().ClearRenderTargets(&green, 1);
        EXPECT_EQ(asserts.Count(), 0u);
    }
    EXPECT_EQ(Pixel(destination, 4, 4), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(destination, 12, 12), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(ResolverTest, AStencilMaskOrNoProgramAsserts) {
    RenderTargets* source = MakeTargets(4, true);
    RenderTargets* destination = MakeTargets(4, true);
    Primary().SetRenderTargets(source);
    struct Case {
        unsigned mask;
        const char* message;
    };
    const Case kCases[] = {
        {GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, "Resolving stencil buffers is not currently supported"},
        {0, "Attempting to resolve unsupported texture format"},
    };
    for (const Case& c : kCases) {
        test::AssertCapture asserts;
        Resolver().ResolveViaQuad(Primary().GetImmediateContext(), source->GetColourTargetTextures()[0],
                                  source->GetDepthStencilTargetTexture(), destination, c.mask, math::Rect<unsigned>(),
                                  math::Rect<unsigned>(0, 0, 4, 4));
        ASSERT_GE(asserts.Count(), 1u);
        EXPECT_EQ(asserts.Asserts()[0].message, c.message);
    }
}

}  // namespace
}  // namespace tvk::render
