// Drawing textures into render-target sets through the primitive programs
// on Mesa, read back from the targets: the copy's orientation and
// viewport, the one-shot copy's clear, the explicit depth and its clamp, a
// depth source's copy into depth, a cube face from a cube source, and the
// refused cube face.
#include "graphics/graphicutils/render_to_texture.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "assert_capture.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/tests/primitive_draw_fixture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/tests/depth_readback.h"

namespace tvk::graphicutils {
namespace {

using Colour = std::array<uint8_t, 4>;
using render::TextureFormatType;

// With the 4 by 4 source drawn over the whole set, one source texel covers 4 by 4 target pixels.
// The expected colours follow from that: pixel (5, 2) falls in source texel (1, 0).
constexpr unsigned SIZE = 16;

// Owns the copy helper, the small source texture and the target sets of a test. A test makes a
// set, draws into it through the helper or the free function, then reads single pixels or depths
// back and compares them with known values.
class RenderToTextureTest : public test::PrimitiveDrawFixture {
protected:
    void SetUp() override {
        PrimitiveDrawFixture::SetUp();
        // When the base is not ready the members stay null. TearDown still runs then, and its
        // resets and clear do nothing on empty members.
        if (Unready()) return;
        m_helper = std::make_unique<RenderToTextureHelper>();
        ASSERT_TRUE(m_helper->IsCreated());
        // Bottom row (row 0) red, the rows above blue, the right column green.
        std::vector<uint8_t> texels(4 * 4 * 4);
        for (unsigned y = 0; y < 4; ++y) {
            for (unsigned x = 0; x < 4; ++x) {
                uint8_t* t = &texels[(y * 4 + x) * 4];
                // The column test comes first, so the corner texel (3, 0) is green and not red. A
                // copy flipped vertically would show red at the top, and one flipped horizontally
                // would show green on the left.
                const Colour c = x == 3 ? Colour{0, 255, 0, 255} : y == 0 ? Colour{255, 0, 0, 255}
                                                                           : Colour{0, 0, 255, 255};
                std::copy(c.begin(), c.end(), t);
            }
        }
        m_source = CreateHALTexture2D(4, 4, texels.data(), 1, uint32_t(texels.size()), false, false, false,
                                      TextureFormatType::RGBA8, 0);
        ASSERT_TRUE(m_source);
    }
    void TearDown() override {
        // The helper, texture and sets are let go before the base fixture takes down what they
        // were created on.
        m_helper.reset();
        m_source.reset();
        m_targets.clear();
        PrimitiveDrawFixture::TearDown();
    }

    // The set is stored in m_targets, so the returned reference stays good until TearDown. A later
    // call may grow the vector, but that moves the shared pointers and not the sets. The colour
    // starts as opaque black, which makes untouched pixels equal BLACK.
    render::RenderTargets& MakeSet(render::Format depth) {
        shared_ptr<render::RenderTargets> set = MakeColourSet("rtt test", SIZE, SIZE, depth);
        EXPECT_TRUE(set);
        m_targets.push_back(set);
        Fill(*set, math::Vector4(0.0f, 0.0f, 0.0f, 1.0f));
        return *set;
    }
    // A cube-map set of one colour target, face +X bound; null when refused.
    shared_ptr<render::RenderTargets> MakeCubeSet() {
        // Unlike MakeSet this does no clear, so a face's content is undefined until something is
        // drawn into it. The null result is passed on for the test to assert.
        auto cube = TargetSet("rtt cube", SizedDesc(SIZE, SIZE), render::FORMAT_UNKNOWN, render::TEXTURE_TYPE_CUBE);
        if (!cube) return nullptr;
        m_targets.push_back(cube);
        return cube;
    }
    void Fill(const render::RenderTargets& set, const math::Vector4& c) {
        // The set stays bound on the primary context after the clear.
        Primary().SetRenderTargets(&set);
        Primary().ClearRenderTargets(&c, 1);
    }
    Colour Pixel(const render::RenderTargets& set, unsigned x, unsigned y) {
        // The colour starts as all zeros. A read that delivered nothing would therefore not pass
        // for BLACK, whose alpha is 255.
        Colour c{};
        Primary().ReadColourTargetData(&set, c.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        return c;
    }
    float Depth(const render::RenderTargets& set, unsigned x, unsigned y) { return test::ReadDepthAt(set, x, y); }

    std::unique_ptr<RenderToTextureHelper> m_helper;
    shared_ptr<render::Texture2D> m_source;
    std::vector<shared_ptr<render::RenderTargets>> m_targets;
};

const Colour RED{255, 0, 0, 255};
const Colour GREEN{0, 255, 0, 255};
const Colour BLUE{0, 0, 255, 255};
const Colour BLACK{0, 0, 0, 255};

TEST_F(RenderToTextureTest, AQuadCopyKeepsTheSourcesOrientation) {
    render::RenderTargets& set = MakeSet(render::FORMAT_UNKNOWN);
    // The null viewport stands for the whole target. Point sampling keeps texel edges sharp, so
    // pixels next to a texel border need no tolerance.
    m_helper->RenderTextureToQuad(Primary(), render::DrawCallState(), &set, m_source.get(),
                                  &render::BuiltinStates::Instance().m_PointClampSamplerState, nullptr);
    EXPECT_EQ(Pixel(set, 0, 0), RED);
    EXPECT_EQ(Pixel(set, 5, 2), RED);
    // Pixel (5, 15) falls in texel (1, 3), which is blue, while (5, 2) in the same column is red.
    // The pair fixes the vertical direction, and the two green corners below fix the horizontal
    // one.
    EXPECT_EQ(Pixel(set, 5, SIZE - 1), BLUE);
    EXPECT_EQ(Pixel(set, SIZE - 1, SIZE - 1), GREEN);
    EXPECT_EQ(Pixel(set, SIZE - 1, 0), GREEN);
}

TEST_F(RenderToTextureTest, AQuadCopyChangesOnlyItsViewport) {
    render::RenderTargets& set = MakeSet(render::FORMAT_UNKNOWN);
    // The viewport covers x 4 to 11 and y 8 to 15, so a source texel shrinks to 2 by 2 pixels.
    // Pixel (4, 15) is then texel (0, 3), blue, and (11, 15) is texel (3, 3), green.
    render::Viewport viewport;
    viewport.m_X = 4;
    viewport.m_Y = 8;
    viewport.m_Width = 8;
    viewport.m_Height = 8;
    m_helper->RenderTextureToQuad(Primary(), render::DrawCallState(), &set, m_source.get(),
                                  &render::BuiltinStates::Instance().m_PointClampSamplerState, &viewport);
    // This pixel is one left of the viewport and the next one is a row below it; (12, 15) further
    // down is one to the right. They must still hold the black of MakeSet.
    EXPECT_EQ(Pixel(set, 3, 8), BLACK);
    EXPECT_EQ(Pixel(set, 4, 7), BLACK);
    EXPECT_EQ(Pixel(set, 4, 8), RED);
    EXPECT_EQ(Pixel(set, 4, 15), BLUE);
    EXPECT_EQ(Pixel(set, 11, 15), GREEN);
    EXPECT_EQ(Pixel(set, 12, 15), BLACK);
}

TEST_F(RenderToTextureTest, TheOneShotCopyClearsAndFillsTheTarget) {
    render::RenderTargets& set = MakeSet(render::FORMAT_D24_S8_UINT);
    // White is none of the colours expected below, so a copy that drew nothing could not pass.
    Fill(set, math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    RenderToTexture(set, *m_source, Primary(), render::DrawCallState(), 0);
    // Filtered across the source's texels, the middle of the bottom row
    // is still red and the top right corner green.
    EXPECT_EQ(Pixel(set, 0, 0), RED);
    EXPECT_EQ(Pixel(set, SIZE - 1, SIZE - 1), GREEN);
    // Pixel 2 has its centre at 2.5 / 4 = 0.625 in source texels, between the centres of columns 0
    // and 1 at 0.5 and 1.5. Both are blue in the top row, so blending them still gives pure blue.
    EXPECT_EQ(Pixel(set, 2, SIZE - 1), BLUE);
    // The depth was cleared before the quad (at z 0, window depth 0.5) was drawn.
    EXPECT_NEAR(Depth(set, 3, 3), 0.5f, 1e-5);
}

TEST_F(RenderToTextureTest, ExplicitDepthIsClampedToTheDepthRange) {
    struct Case {
        float asked;
        float written;
    };
    // One value lies inside the range, one above and one below it. A new set is made for each, so
    // a depth left by an earlier case cannot satisfy a later one.
    for (const Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}}) {
        SCOPED_TRACE(c.asked);
        render::RenderTargets& set = MakeSet(render::FORMAT_D24_S8_UINT);
        render::DrawCallState state;
        // The depth comparison must let the quad through whatever is stored. Under a less-than
        // test, the clamped 1.0 would lose against the cleared 0.5 and never be written.
        state.GetRenderPipelineState().SetDepthStencilState(
            &render::BuiltinStates::Instance().m_DepthAlwaysDepthStencilState);
        state.GetOutputMergerState().SetClearFlags(render::OutputMergerState::CLEAR_DEPTH);
        // The clear value differs from the three expected depths, so a quad that failed to write
        // depth would read back as 0.5.
        state.GetOutputMergerState().SetDepthStencilClear(0.5f, 0);
        m_helper->RenderTextureToQuadDepth(Primary(), state, &set, m_source.get(), c.asked, nullptr);
        EXPECT_NEAR(Depth(set, 8, 8), c.written, 1e-5);
        EXPECT_EQ(Pixel(set, 0, 0), RED);
    }
}

TEST_F(RenderToTextureTest, ADepthSourceIsCopiedIntoTheTargetsDepth) {
    // Passing a sampled depth on to the target's depth needs a fragment program that can write
    // depth, so the test is skipped where the device lacks it.
    if (!Device().GetDeviceCaps().m_FragDepth) GTEST_SKIP() << "no fragment depth";
    render::RenderTargets& source = MakeSet(render::FORMAT_D24_S8_UINT);
    render::DrawCallState write;
    write.GetRenderPipelineState().SetDepthStencilState(
        &render::BuiltinStates::Instance().m_DepthAlwaysDepthStencilState);
    m_helper->RenderTextureToQuadDepth(Primary(), write, &source, m_source.get(), 0.75f, nullptr);
    // The copy below reads this depth, so the test stops here if it was not written.
    ASSERT_NEAR(Depth(source, 8, 8), 0.75f, 1e-5);

    render::RenderTargets& destination = MakeSet(render::FORMAT_D24_S8_UINT);
    // The blue lets the last check tell that the copy wrote depth without touching the colour
    // target.
    Fill(destination, math::Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    m_helper->RenderTextureToQuad(Primary(), render::DrawCallState(), &destination,
                                  source.GetDepthStencilTargetTexture(),
                                  &render::BuiltinStates::Instance().m_PointClampSamplerState, nullptr);
    // The value is stored, sampled and stored again on its way here, and the tolerance is ten
    // times that of the direct write above.
    EXPECT_NEAR(Depth(destination, 8, 8), 0.75f, 1e-4);
    EXPECT_EQ(Pixel(destination, 8, 8), BLUE);  // the colour stays
}

TEST_F(RenderToTextureTest, ACubeFaceOutsideTheSixIsRefused) {
    shared_ptr<render::RenderTargets> cube = MakeCubeSet();
    ASSERT_TRUE(cube);
    // Made after the set, so the final count holds just the asserts of the two refused calls. The
    // capture lets the test go on after an assert.
    test::AssertCapture asserts;
    // Faces run from 0 to 5, so 6 is the first value past the end, and the -1 below is the first
    // before the start.
    RenderToTexture(*cube, *m_source, Primary(), render::DrawCallState(), 6);
    EXPECT_EQ(asserts.LastMessage(), "iCubemapFace >= 0 && iCubemapFace < CUBEFACE_NTYPES");
    m_helper->RenderTextureToQuad(Primary(), render::DrawCallState(), cube.get(), m_source.get(), nullptr, nullptr,
                                  -1);
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST_F(RenderToTextureTest, ACubeFaceIsFilledFromTheSameFaceOfACubeSource) {
    // One texel a face: +X red, -X green, +Y blue, -Y white, +Z yellow, -Z cyan.
    const uint8_t faces[24] = {255, 0,   0,   255, 0,   255, 0,   255, 0, 0,   255, 255,
                               255, 255, 255, 255, 255, 255, 0,   255, 0, 255, 255, 255};
    // A face is one texel of four bytes, so face n starts at byte n * 4. Face 2 (+Y) starts at
    // byte 8 and is blue; face 4 (+Z) starts at byte 16 and is yellow.
    shared_ptr<render::TextureCube> source =
        CreateHALTextureCube(1, 1, faces, 1, sizeof(faces), false, false, TextureFormatType::RGBA8);
    ASSERT_TRUE(source);
    shared_ptr<render::RenderTargets> cube = MakeCubeSet();
    ASSERT_TRUE(cube);
    // The set decides which face is drawn into, and the last argument of the copy names the face
    // that is read. The two are set separately, so the test keeps them in step: +Y with 2, +Z with
    // 4.
    cube->SetTargetCubeMapFace(0, render::CUBEFACE_POSITIVE_Y);
    RenderToTexture(*cube, *source, Primary(), render::DrawCallState(), 2);
    EXPECT_EQ(Pixel(*cube, 8, 8), BLUE);
    cube->SetTargetCubeMapFace(0, render::CUBEFACE_POSITIVE_Z);
    m_helper->RenderTextureToQuad(Primary(), render::DrawCallState(), cube.get(), source.get(),
                                  &render::BuiltinStates::Instance().m_PointClampSamplerState, nullptr, 4);
    EXPECT_EQ(Pixel(*cube, 3, 12), (Colour{255, 255, 0, 255}));
}

TEST_F(RenderToTextureTest, AMissingSourceOrTargetIsRefused) {
    render::RenderTargets& set = MakeSet(render::FORMAT_UNKNOWN);
    test::AssertCapture asserts;
    m_helper->RenderTextureToQuad(Primary(), render::DrawCallState(), &set, nullptr, nullptr, nullptr);
    EXPECT_EQ(asserts.LastMessage(), "srcTexture");
    m_helper->RenderTextureToQuadDepth(Primary(), render::DrawCallState(), nullptr, m_source.get(), 0.5f, nullptr);
    EXPECT_EQ(asserts.LastMessage(), "dstTextureRT");
    // The set still holds the black of MakeSet, so the refused call with no source drew nothing
    // into it.
    EXPECT_EQ(Pixel(set, 0, 0), BLACK);
}

}  // namespace
}  // namespace tvk::graphicutils
