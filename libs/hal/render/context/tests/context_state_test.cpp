// The OpenGL back end's bindings against its state cache: fixed-function
// states (drawn and read back), redundancy checks counted on the OpenGL
// entry points, render-target, viewport, scissor and texture-unit binding,
// clears, and the active-texture scope.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "assert_capture.h"
#include "gl_call_counter.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "log_capture.h"
#include "hal/render/device/tests/locked_context_fixture.h"
#include "hal/render/device/tests/raw_gl_program.h"

namespace tvk::render {
namespace {

// Draws one white triangle with a minimal program of its own.
class Triangle {
public:
    // Counter-clockwise in window coordinates unless `clockwise`.
    explicit Triangle(bool clockwise) {
        // The shader fixes its input at location 0, which is why the attribute calls below can use
        // index 0 without asking the program.
        const char* vs = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fs = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
        m_program = test::LinkRawProgram(vs, fs);
        // Going from the lower left to the lower right to the top turns left, which is
        // counter-clockwise with y pointing up. The other array swaps the last two corners and so
        // covers the same area with the opposite winding.
        const float ccw[] = {-0.8f, -0.8f, 0.8f, -0.8f, 0.0f, 0.8f};
        const float cw[] = {-0.8f, -0.8f, 0.0f, 0.8f, 0.8f, -0.8f};
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        // Both arrays hold six floats, so sizeof(ccw), 24 bytes, fits either one.
        glBufferData(GL_ARRAY_BUFFER, sizeof(ccw), clockwise ? cw : ccw, GL_STATIC_DRAW);
        // The vertex array takes the buffer bound to GL_ARRAY_BUFFER at this moment, so the buffer
        // must be bound before this call. The null pointer is an offset of 0 into it.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
    }
    ~Triangle() {
        glBindVertexArray(0);
        glDeleteBuffers(1, &m_vbo);
        glDeleteVertexArrays(1, &m_vao);
        // A program still in use would only be marked for deletion, so it is taken out of use
        // first.
        glUseProgram(0);
        glDeleteProgram(m_program);
    }
    void Draw() const {
        // Program and vertex array are bound straight through OpenGL, past the state cache. The
        // fixed-function state is left alone, so the draw shows what the back end last applied.
        glUseProgram(m_program);
        glBindVertexArray(m_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

private:
    GLuint m_program = 0;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
};

class ContextStateTest : public test::LockedContextFixture {
protected:
    const BuiltinStates& States() { return BuiltinStates::Instance(); }

    // The centre pixel of the bound read framebuffer.
    std::vector<uint8_t> CentrePixel(int x, int y) {
        // The caller chooses the position, counted from the lower left corner. One RGBA pixel of
        // unsigned bytes fills exactly these four entries.
        std::vector<uint8_t> pixel(4, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
};

// The counter-clockwise triangle counts as a front face here, so the default state must remove it
// and the cull-back state must draw it. The clockwise triangle then repeats the check with the
// roles exchanged.
TEST_F(ContextStateTest, DefaultStateCullsCounterClockwiseFaces) {
    // The centre of the window is (0, 0) in clip space. At that height the triangle reaches from x
    // = -0.4 to 0.4, so the pixel lies well inside it and is black only if the triangle was
    // culled.
    const int cx = int(WINDOW_WIDTH / 2), cy = int(WINDOW_HEIGHT / 2);
    Triangle ccw(false);
    // With the depth test off, old depth values cannot reject the triangle and pass for culling.
    Immediate().SetDepthStencilState(&States().m_DepthDisabledDepthStencilState);
    Immediate().SetRasteriserState(&States().m_DefaultRasteriserState);
    ccw.Draw();
    EXPECT_EQ(CentrePixel(cx, cy)[0], 0) << "culled under GL_FRONT";
    Immediate().SetRasteriserState(&States().m_CullBackRasteriserState);
    ccw.Draw();
    EXPECT_EQ(CentrePixel(cx, cy)[0], 255) << "drawn under GL_BACK";

    const math::Vector4 black(0, 0, 0, 1);
    // Removes the white triangle just drawn; otherwise the next check for black would read its
    // pixels.
    Immediate().ClearRenderTargets(&black, 1);
    Triangle cw(true);
    cw.Draw();  // still culling back faces: the clockwise one goes
    EXPECT_EQ(CentrePixel(cx, cy)[0], 0);
    Immediate().SetRasteriserState(&States().m_DefaultRasteriserState);
    cw.Draw();
    EXPECT_EQ(CentrePixel(cx, cy)[0], 255);
}

TEST_F(ContextStateTest, ClipDistancesAreEnabledByTheirMaskAndOffAgainAfter) {
    RasteriserState::Desc desc = States().m_CullNoneRasteriserState.GetDesc();
    // 0x5 is binary 101, so distances 0 and 2 must be on and distance 1 off.
    desc.m_ClipDistanceMask = 0x5;
    RasteriserState clipped;
    clipped.Create(desc);
    Immediate().SetRasteriserState(&clipped);
    EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE0), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE1), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE2), GL_TRUE);
    // This is the state the description was copied from, so the mask is the only difference. The
    // change must be noticed by that field alone and must switch both distances off.
    Immediate().SetRasteriserState(&States().m_CullNoneRasteriserState);
    EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE0), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE2), GL_FALSE);
}

// Each switch of the fixed-function states reaches OpenGL on and off again,
// with the values that go with it while on.
TEST_F(ContextStateTest, StateSwitchesReachOpenGLOnAndOffWithTheirValues) {
    // Each description starts from a built-in state and changes only the fields under test, so
    // that going back to a built-in state shows the switch being turned off again.
    DepthStencilState::Desc stencilDesc = States().m_DepthDisabledDepthStencilState.GetDesc();
    stencilDesc.m_StencilEnable = true;
    // Neither zero nor all ones, so the value read back cannot be mistaken for a default mask.
    stencilDesc.m_StencilWriteMask = 0x3C;
    DepthStencilState stencil;
    stencil.Create(stencilDesc);
    RasteriserState::Desc offsetDesc = States().m_CullNoneRasteriserState.GetDesc();
    // The description gets no separate enable flag: the biases alone must switch the polygon
    // offset on. The slope-scaled bias arrives as the factor, 2, and the constant bias as the
    // units, 3.
    offsetDesc.m_SlopeScaledDepthBias = 2.0f;
    offsetDesc.m_DepthBias = 3.0f;
    RasteriserState offset;
    offset.Create(offsetDesc);
    BlendState::Desc blendDesc = States().m_OpaqueBlendState.GetDesc();
    blendDesc.m_RenderTargetBlend[0].m_BlendEnable = true;
    blendDesc.m_RenderTargetBlend[0].m_SrcBlend = GL_SRC_ALPHA;
    blendDesc.m_RenderTargetBlend[0].m_DestBlend = GL_ONE_MINUS_SRC_ALPHA;
    BlendState blend;
    blend.Create(blendDesc);

    Immediate().SetDepthStencilState(&stencil);
    EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_TRUE);
    GLint writeMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    EXPECT_EQ(writeMask, 0x3C);
    Immediate().SetDepthStencilState(&States().m_DepthDisabledDepthStencilState);
    EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);

    Immediate().SetRasteriserState(&offset);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    GLfloat factor = 0.0f, units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 2.0f);
    EXPECT_EQ(units, 3.0f);
    // Two switches change in one step here: the offset goes off and culling, which the previous
    // state had off, comes on.
    Immediate().SetRasteriserState(&States().m_CullBackRasteriserState);
    EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    GLint culled = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &culled);
    EXPECT_EQ(culled, GL_BACK);

    // The factors are read back while blending is on, since the opaque state that follows only has
    // to turn the switch off.
    Immediate().SetBlendState(&blend);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    Immediate().SetBlendState(&States().m_OpaqueBlendState);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
}

TEST_F(ContextStateTest, EqualStatesMakeNoSecondCall) {
    test::GlCallCounter counter;
    Immediate().SetBlendState(&States().m_AlphaBlendState);
    // The first call must reach OpenGL; if it did not, the zero count further down would prove
    // nothing.
    EXPECT_GT(counter.Count(), 0u);
    counter.Reset();
    BlendState copy;
    // A different object with an equal description, so the redundancy check has to compare
    // contents and not addresses.
    copy.Create(States().m_AlphaBlendState.GetDesc());
    Immediate().SetBlendState(&copy);
    EXPECT_EQ(counter.Count(), 0u);

    // After a reset the cache holds the defaults: setting them is free.
    Immediate().ClearState(false);
    // Set to zero after ClearState, so that calls made by the reset itself are not counted.
    counter.Reset();
    Immediate().SetBlendState(&States().m_OpaqueBlendState);
    Immediate().SetDepthStencilState(&States().m_DefaultDepthStencilState);
    Immediate().SetRasteriserState(&States().m_DefaultRasteriserState);
    EXPECT_EQ(counter.Count(), 0u);
    // A state that does differ must be counted again, which shows that the zero above comes from
    // skipped calls and not from a counter that misses rasteriser calls.
    Immediate().SetRasteriserState(&States().m_WireframeRasteriserState);
    EXPECT_GT(counter.Count(), 0u);
}

// Front and back get opposite functions and operations, so a back end that applied one face's
// record to both, or exchanged them, would fail.
TEST_F(ContextStateTest, StencilFacesTakeTheirOwnRecords) {
    DepthStencilState::Desc desc;
    desc.m_StencilEnable = true;
    desc.m_StencilRef = 3;
    desc.m_FrontFace.m_StencilFunc = GL_EQUAL;
    desc.m_FrontFace.m_StencilPassOp = GL_INCR;
    desc.m_BackFace.m_StencilFunc = GL_NOTEQUAL;
    desc.m_BackFace.m_StencilPassOp = GL_DECR;
    DepthStencilState state;
    state.Create(desc);
    Immediate().SetDepthStencilState(&state);
    // Queries without BACK in their name return the front face's values. The reference value is a
    // single field of the description and is read from the back face, to show that it gets there
    // too.
    GLint front = 0, back = 0, frontPass = 0, backPass = 0, backRef = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &front);
    glGetIntegerv(GL_STENCIL_BACK_FUNC, &back);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &frontPass);
    glGetIntegerv(GL_STENCIL_BACK_PASS_DEPTH_PASS, &backPass);
    glGetIntegerv(GL_STENCIL_BACK_REF, &backRef);
    EXPECT_EQ(front, GL_EQUAL);
    EXPECT_EQ(back, GL_NOTEQUAL);
    EXPECT_EQ(frontPass, GL_INCR);
    EXPECT_EQ(backPass, GL_DECR);
    EXPECT_EQ(backRef, 3);
}

TEST_F(ContextStateTest, SetsSharingAFramebufferMayNotStandInForEachOther) {
    RenderTargets* backBuffer = Primary().GetBackBuffer();
    // Both sets stand for framebuffer 0, so the framebuffer name alone cannot tell them apart. The
    // expected assertion compares the set's address with the one in the cache.
    RenderTargets twin;
    twin.Create("Twin", RenderTargets::BACK_BUFFER | RenderTargets::NO_KEEP_ALIVE);  // framebuffer 0 as well
    test::AssertCapture capture;
    Immediate().SetRenderTargets(backBuffer);
    EXPECT_EQ(capture.Count(), 0u);
    Immediate().SetRenderTargets(&twin);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "pRenderTargets == m_StateCache.m_pRenderTargets");
}

TEST_F(ContextStateTest, ViewportsAndScissorAreCached) {
    test::GlCallCounter counter;
    Viewport viewports[2];
    viewports[0].m_Width = 40;
    viewports[0].m_Height = 30;
    viewports[1] = viewports[0];
    // The two viewports differ only in their x position, so element 0 of the OpenGL value, 0 or 8,
    // tells which of them was applied last.
    viewports[1].m_X = 8;
    Immediate().SetViewports(viewports, 2);
    GLint held[4] = {};
    glGetIntegerv(GL_VIEWPORT, held);
    EXPECT_EQ(held[0], 8);  // OpenGL holds the last one
    EXPECT_EQ(held[2], 40);
    // The same pair again: the first differs from what OpenGL holds.
    Immediate().SetViewports(viewports, 2);
    glGetIntegerv(GL_VIEWPORT, held);
    EXPECT_EQ(held[0], 8);
    // Setting just the viewport that OpenGL already holds must leave it as it is.
    Immediate().SetViewports(&viewports[1], 1);
    glGetIntegerv(GL_VIEWPORT, held);
    EXPECT_EQ(held[0], 8);

    // Counting starts again here, so that only scissor calls are measured.
    counter.Reset();
    Immediate().SetScissorRectangle(true, 1, 2, 3, 4);
    EXPECT_EQ(counter.Count(), 1u);  // the glEnable; glScissor is not counted
    Immediate().SetScissorRectangle(true, 1, 2, 3, 4);
    EXPECT_EQ(counter.Count(), 1u);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The box is x, y, width and height, so element 2 is the width of 3 passed above.
    EXPECT_EQ(box[2], 3);
    Immediate().SetScissorRectangle(false, 0, 0, 0, 0);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    EXPECT_EQ(Immediate().GetStateCache().m_ScissorRect.m_Width, 3);  // kept while off
}

TEST_F(ContextStateTest, UnitZeroHoldsTheMagentaInvalidTexture) {
    const Texture2D& invalid = Immediate().GetInvalidTexture();
    ASSERT_TRUE(invalid.IsCreated());
    // Asks the back end first and OpenGL afterwards, so that a record which does not match the
    // real binding is found.
    EXPECT_TRUE(Immediate().IsInvalidTextureBound());
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), invalid.GetNativeTextureId());
    // Its one texel, read through a framebuffer of our own.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // A new framebuffer object reads from colour attachment 0 by default, so attaching the texture
    // there is enough for glReadPixels.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, invalid.GetNativeTextureId(), 0);
    std::vector<uint8_t> texel(4, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    // Full red and blue with no green, and opaque: magenta.
    EXPECT_EQ(texel, (std::vector<uint8_t>{255, 0, 255, 255}));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
}

TEST_F(ContextStateTest, NestedActiveTextureScopesRebindOnlyWhenTheOutermostEnds) {
    Texture2D other("other");
    ASSERT_TRUE(other.Create(SizedDesc(2, 2), nullptr, 0));
    {
        // The nesting count goes from 0 to 1 here and to 2 in the inner scope. The inner end finds
        // 2 and leaves unit 0 alone; the outer end finds 1 and puts the invalid texture back.
        ActiveTextureSaveRestore outer(Immediate());
        // Replaces the invalid texture on unit 0, so that the outer scope has something to undo
        // and a rebind by the inner scope would be seen.
        Immediate().BindTexture(other, 0);
        {
            ActiveTextureSaveRestore inner(Immediate());
            EXPECT_EQ(ActiveTextureSaveRestore::GetNestedCount(), 2);
        }
        EXPECT_FALSE(Immediate().IsInvalidTextureBound()) << "inner scope end leaves unit 0 alone";
    }
    EXPECT_TRUE(Immediate().IsInvalidTextureBound());
    EXPECT_EQ(ActiveTextureSaveRestore::GetNestedCount(), 0);
    other.Destroy();
}

TEST_F(ContextStateTest, ReleasedTextureLeavesEveryUnitThatHeldIt) {
    auto texture = std::make_unique<Texture2D>("shared");
    ASSERT_TRUE(texture->Create(SizedDesc(2, 2), nullptr, 0));
    // Taken before Destroy, because the last check needs the OpenGL name of a texture that no
    // longer exists.
    const uint32_t name = texture->GetNativeTextureId();
    Immediate().BindTexture(*texture, 2);
    // The same texture sits on a second unit, so a removal that stopped at the first match, unit
    // 2, would leave unit 5 holding a released name.
    Immediate().BindTexture(*texture, 5);
    texture->Destroy();
    const RenderContextStateCache& cache = Immediate().GetStateCache();
    EXPECT_EQ(cache.m_GLTextures[2], 0u);
    EXPECT_EQ(cache.m_GLTextures[5], 0u);
    EXPECT_TRUE(Immediate().IsInvalidTextureBound());
    // The name itself must be gone from OpenGL as well, not just from the cache.
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST_F(ContextStateTest, EachDrawBufferIsClearedToItsOwnColour) {
    shared_ptr<RenderTargets> target = ColourTargets("TwoColours", 4, 4, 2);
    ASSERT_TRUE(target);
    const uint64_t buffers[2] = {0, 1};
    // Both colour buffers are enabled before the clear, one for each of the two colours passed to
    // it.
    target->SetEnabledRenderTargets(2, buffers);
    const math::Vector4 colours[2] = {math::Vector4(1, 0, 0, 1), math::Vector4(0, 0, 1, 1)};
    Immediate().ClearRenderTargets(target.get(), colours, 2);
    for (int i = 0; i < 2; ++i) {
        // Selects the attachment that CentrePixel reads, since glReadPixels takes one colour
        // buffer at a time.
        glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
        const std::vector<uint8_t> pixel = CentrePixel(1, 1);
        // Buffer 0 is cleared to red and buffer 1 to blue. Byte 0 is therefore 255 only for the
        // first and byte 2 only for the second, so one colour used for both would fail.
        EXPECT_EQ(pixel[0], i == 0 ? 255 : 0) << i;
        EXPECT_EQ(pixel[2], i == 0 ? 0 : 255) << i;
    }
    // The read buffer belongs to the framebuffer object, so it is put back while that object is
    // still bound.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The back buffer is bound before the target is let go, so that the context does not keep a
    // released set as its current one.
    Immediate().SetRenderTargets(Primary().GetBackBuffer());
    RenderTargets::SafeReset(target);
}

TEST_F(ContextStateTest, DepthAndStencilClearsNeedTheirTargets) {
    shared_ptr<RenderTargets> colourOnly = ColourTargets("ColourOnly", 4, 4);
    ASSERT_TRUE(colourOnly);
    test::AssertCapture capture;
    Immediate().ClearDepthStencilTarget(colourOnly.get(), 1.0f, 0, CLEAR_DEPTH);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.LastMessage().find("Attempting to CLEAR_DEPTH on a render target with no depth buffer (FBO "),
              std::string::npos);
    // Drops the expected depth failure, so that the count below speaks for the stencil clear
    // alone.
    capture.Clear();
    // The stencil clear goes through when the applied state enables stencil.
    DepthStencilState::Desc stencilDesc;
    stencilDesc.m_StencilEnable = true;
    DepthStencilState stencil;
    stencil.Create(stencilDesc);
    Immediate().SetDepthStencilState(&stencil);
    Immediate().ClearDepthStencilTarget(1.0f, 0, CLEAR_STENCIL);
    EXPECT_EQ(capture.Count(), 0u);
    // Binds the back buffer first, so that the colour-only set is not current when it is released.
    Immediate().SetRenderTargets(Primary().GetBackBuffer());
    RenderTargets::SafeReset(colourOnly);
}

TEST_F(ContextStateTest, DebugOutputReachesTheLog) {
    ASSERT_TRUE(Device().GetDeviceCaps().m_GLDebugOutput);
    // Synchronous output delivers a message before the call that caused it returns, so the log can
    // be searched right after the inserts.
    EXPECT_EQ(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS), GL_TRUE);
    test::LogCapture log;
    // A length of -1 tells OpenGL that the text ends at its null character. The id 7 and the low
    // severity must both appear in the logged line.
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 7, GL_DEBUG_SEVERITY_LOW, -1, "marker one");
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 8, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                         "marker two");
    EXPECT_TRUE(log.Contains("GL Debug Message: marker one\nType: DEBUG_TYPE_MARKER, Source: DEBUG_SOURCE_APPLICATION, "
                             "ID: 7, Severity: DEBUG_SEVERITY_LOW"));
    EXPECT_FALSE(log.Contains("marker two"));  // notifications are dropped
}

}  // namespace
}  // namespace tvk::render
