// Draws, copies and resolves through the render context on Mesa: triangles
// drawn with real programs, buffers and draw-call states into render-target
// sets and read back; the path each resolve takes; and the statistics the
// draws leave.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/renderstats/render_stats.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

// Counts image copies and records blit filters while it lives.
int g_copies = 0;
// The hooks are plain functions that can carry no state of their own, so what they record has to
// live at namespace scope.
std::vector<GLenum> g_blitFilters;
// The entry points that the hooks forward to, set by TransferRecorder. A hook must not run before
// they are filled in.
PFNGLCOPYIMAGESUBDATAPROC g_realCopy = nullptr;
PFNGLBLITFRAMEBUFFERPROC g_realBlit = nullptr;
// Counts the call and passes the fifteen arguments on unchanged, so the copy still happens and its
// pixels can be checked. The signature and calling convention must match the GLEW pointer it
// replaces.
void GLAPIENTRY CountCopy(GLuint a, GLenum b, GLint c, GLint d, GLint e, GLint f, GLuint g, GLenum h, GLint i,
                          GLint j, GLint k, GLint l, GLsizei m, GLsizei n, GLsizei o) {
    ++g_copies;
    g_realCopy(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o);
}
// Forwards the blit as it came and keeps its filter, which tells a nearest resolve from a linear
// one.
void GLAPIENTRY RecordBlit(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield mask,
                           GLenum filter) {
    g_blitFilters.push_back(filter);
    g_realBlit(a, b, c, d, e, f, g, h, mask, filter);
}
// Swaps GLEW's function pointers for the hooks during its lifetime. Only one may live at a time: a
// second would save the hooks as the real functions, and they would then call themselves without
// end.
struct TransferRecorder {
    TransferRecorder() {
        g_copies = 0;
        g_blitFilters.clear();
        // Saved before being replaced; GLEW must already have loaded both pointers.
        g_realCopy = __glewCopyImageSubData;
        g_realBlit = __glewBlitFramebuffer;
        __glewCopyImageSubData = &CountCopy;
        __glewBlitFramebuffer = &RecordBlit;
    }
    ~TransferRecorder() {
        __glewCopyImageSubData = g_realCopy;
        __glewBlitFramebuffer = g_realBlit;
    }
};

class DrawsTest : public test::DrawFixture {
protected:
    // The bound set's colour resolved whole into `into`: by `copies` image
    // copies, and by one blit with `blitFilter` unless that is GL_NONE.
    void ExpectResolvedBy(RenderTargets* into, int copies, GLenum blitFilter) {
        // A default rectangle stands for the full area, on the source side and on the destination
        // side.
        const math::Rect<unsigned> whole;
        // Created after the caller's drawing, so the transfers recorded are those of the resolve
        // alone.
        TransferRecorder transfers;
        Primary().ResolveColourTargetData(into, GL_COLOR_BUFFER_BIT, whole, whole);
        EXPECT_EQ(g_copies, copies);
        // GL_NONE is no blit filter, so it can mark the case in which no blit is expected.
        if (blitFilter == GL_NONE) {
            EXPECT_TRUE(g_blitFilters.empty());
            return;
        }
        // Fatal, because the next line reads the first element and would go out of bounds on an
        // empty vector.
        ASSERT_EQ(g_blitFilters.size(), 1u);
        EXPECT_EQ(g_blitFilters[0], blitFilter);
    }
    void SetUp() override {
        DrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_decl.Create(PositionElements(), 1));
        // A clockwise triangle over the middle, as a list and indexed.
        const float positions[8] = {-0.9f, -0.9f, 0.0f, 0.9f, 0.9f, -0.9f, 0.0f, 0.0f};
        // Four two-float positions, 32 bytes. Vertices 0 to 2 form the triangle; vertex 3 at the
        // origin is there for indexed draws that need a vertex outside it.
        ASSERT_TRUE(m_vertices.Create(sizeof(positions), 0, positions));
    }
    void TearDown() override {
        // The state holds pointers to the target sets, so it is emptied before they are released.
        m_state.Clear();
        for (shared_ptr<RenderTargets>& rt : m_targets) RenderTargets::SafeReset(rt);
        DrawFixture::TearDown();
    }

    // m_targets owns the new set; the returned pointer is good until TearDown.
    RenderTargets* MakeTargets(uint32_t width, uint32_t height, uint32_t samples = 1) {
        shared_ptr<RenderTargets> rt = ColourTargets("Draws", width, height, 1, samples);
        EXPECT_TRUE(rt);
        m_targets.push_back(rt);
        return rt.get();
    }

    // The draw-call state of the triangle into `rt`, cleared to black first.
    DrawCallState& TriangleState(const ShaderProgram& program, const RenderTargets* rt) {
        // Fills the shared m_state and returns a reference to it, so a later call replaces what an
        // earlier one set up.
        InputAssemblerState& input = m_state.GetInputAssemblerState();
        input.SetPrimitiveType(PRIMITIVE_TRIANGLES);
        input.SetVertexStreamData(&m_decl, &m_vertices);
        RenderPipelineState& pipeline = m_state.GetRenderPipelineState();
        pipeline.SetShaderProgram(&program);
        // With the depth test off, the triangle's coverage alone decides which pixels change.
        pipeline.SetDepthStencilState(&BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
        OutputMergerState& output = m_state.GetOutputMergerState();
        output.SetRenderTargets(rt);
        const math::Vector4T<float> black(0.0f, 0.0f, 0.0f, 1.0f);
        output.SetClearColours(&black, 1);
        output.SetClearFlags(OutputMergerState::CLEAR_COLOUR);
        return m_state;
    }

    VertexDeclaration m_decl;
    VertexBuffer m_vertices;
    // Refers to the declaration, vertex buffer, program and targets by pointer, so those have to
    // outlive its last draw.
    DrawCallState m_state;
    std::vector<shared_ptr<RenderTargets>> m_targets;
};

TEST_F(DrawsTest, TriangleThroughADrawCallStateReadsBackInTheProgramColour) {
    RenderTargets* rt = MakeTargets(16, 16);
    ShaderProgram& green = ColourProgram(0.0f, 1.0f, 0.0f);
    Primary().DrawPrimitives(TriangleState(green, rt), PRIMITIVE_TRIANGLES, 0, 3);
    // Pixel (8, 8) of 16 x 16 has its centre at 0.0625 in both directions, well inside the
    // triangle.
    const std::array<uint8_t, 4> centre = Pixel(rt, 8, 8);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    // Column 0 has its centre at x = -0.9375, left of the triangle's edge at -0.9, so it keeps the
    // clear colour.
    EXPECT_EQ(Pixel(rt, 0, 15)[1], 0);  // outside the triangle
    // Redrawing in another colour reuses the state and its vertex-array object.
    ShaderProgram& red = ColourProgram(1.0f, 0.0f, 0.0f);
    // Read after the first draw, when the object exists. Changing only the program must not lead
    // to a new one, as the vertex inputs are the same.
    const uint32_t vao = m_state.GetInputAssemblerState().GetNativeVAO();
    m_state.GetRenderPipelineState().SetShaderProgram(&red);
    Primary().DrawPrimitives(m_state, PRIMITIVE_TRIANGLES, 0, 3);
    EXPECT_EQ(Pixel(rt, 8, 8)[0], 255);
    EXPECT_EQ(m_state.GetInputAssemblerState().GetNativeVAO(), vao);
}

TEST_F(DrawsTest, AStateWithoutItsOwnObjectDrawsThroughTheDefaultOne) {
    RenderTargets* rt = MakeTargets(16, 16);
    DrawCallState& state = TriangleState(ColourProgram(1.0f, 0.0f, 1.0f), rt);
    state.GetInputAssemblerState().SetFlags(InputAssemblerState::FLAG_NO_VAO);
    state.GetInputAssemblerState().OnBind();
    Primary().DrawPrimitives(state, PRIMITIVE_TRIANGLES, 0, 3);
    const std::array<uint8_t, 4> centre = Pixel(rt, 8, 8);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 255);
    // The state did not create an object of its own in spite of the draw; the state cache shows
    // that object 1 was bound instead.
    EXPECT_FALSE(state.GetInputAssemblerState().GetVAO());
    EXPECT_EQ(Primary().GetImmediateContext().GetStateCache().m_VAO, 1u);
}

TEST_F(DrawsTest, IndexedDrawReadsItsIndicesFromTheStartIndex) {
    RenderTargets* rt = MakeTargets(16, 16);
    // The three leading 3s make a triangle of no area. If the start index were ignored, nothing
    // would be drawn and the centre would stay black.
    const uint16_t indices[6] = {3, 3, 3, 0, 1, 2};  // the triangle starts at index 3
    IndexBuffer indexBuffer;
    ASSERT_TRUE(indexBuffer.Create(sizeof(indices), 0, indices, INDEX_TYPE_USHORT));
    DrawCallState& state = TriangleState(ColourProgram(0.0f, 0.0f, 1.0f), rt);
    state.GetInputAssemblerState().SetIndexBuffer(&indexBuffer);
    Primary().DrawIndexedPrimitives(state, PRIMITIVE_TRIANGLES, 3, 3);
    EXPECT_EQ(Pixel(rt, 8, 8)[2], 255);
    // The index buffer is a local that goes before TearDown clears the state, so it is detached
    // here.
    state.GetInputAssemblerState().SetIndexBuffer(nullptr);
}

TEST_F(DrawsTest, MultiDrawsNeedOnePrimitiveOfTheirModeNotThreeVertices) {
    RenderTargets* rt = MakeTargets(16, 16);
    DrawCallState& state = TriangleState(ColourProgram(1.0f, 1.0f, 1.0f), rt);
    // A reference, so calls to GetCurrent below see the counters as they move on.
    const RenderStats& stats = Primary().GetImmediateContext().GetStats();
    const int firsts[2] = {0, 1};
    // Two vertices per draw make one line each, so m_lines has to rise by 2.
    const int lineCounts[2] = {2, 2};
    {
        test::AssertCapture asserts;
        const uint32_t lines = stats.GetCurrent().m_lines;
        Primary().DrawMultiPrimitives(state, PRIMITIVE_LINES, 2, firsts, lineCounts);
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(stats.GetCurrent().m_lines, lines + 2);
    }
    // The second draw has two vertices, too few for one triangle, and the whole multi-draw gives a
    // single assert.
    const int triangleCounts[2] = {3, 2};
    test::AssertCapture asserts;
    Primary().DrawMultiPrimitives(state, PRIMITIVE_TRIANGLES, 2, firsts, triangleCounts);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(DrawsTest, IndexedLineDrawsOfTwoIndicesAreAccepted) {
    RenderTargets* rt = MakeTargets(16, 16);
    const uint16_t indices[2] = {0, 1};
    IndexBuffer indexBuffer;
    ASSERT_TRUE(indexBuffer.Create(sizeof(indices), 0, indices, INDEX_TYPE_USHORT));
    DrawCallState& state = TriangleState(ColourProgram(1.0f, 1.0f, 1.0f), rt);
    state.GetInputAssemblerState().SetIndexBuffer(&indexBuffer);
    test::AssertCapture asserts;
    Primary().DrawIndexedPrimitives(state, PRIMITIVE_LINES, 2, 0);
    const int counts[1] = {2};
    // With an index buffer bound, a null offset means byte 0 of that buffer.
    const void* offsets[1] = {nullptr};
    Primary().DrawMultiIndexedPrimitives(state, PRIMITIVE_LINE_STRIP, 1, counts, offsets);
    EXPECT_EQ(asserts.Count(), 0u);
    // The same two indices that make a line make no triangle. The count goes from 0 to 1 in the
    // same capture, so the two line draws added nothing.
    Primary().DrawIndexedPrimitives(state, PRIMITIVE_TRIANGLES, 2, 0);
    EXPECT_EQ(asserts.Count(), 1u);
    state.GetInputAssemblerState().SetIndexBuffer(nullptr);
}

TEST_F(DrawsTest, SevenIndicesAsTrianglesCountTwoTriangles) {
    RenderTargets* rt = MakeTargets(16, 16);
    // 7 / 3 gives two whole triangles; the seventh index is left over and is not counted.
    const uint16_t indices[7] = {0, 1, 2, 0, 1, 2, 0};
    IndexBuffer indexBuffer;
    ASSERT_TRUE(indexBuffer.Create(sizeof(indices), 0, indices, INDEX_TYPE_USHORT));
    DrawCallState& state = TriangleState(ColourProgram(1.0f, 1.0f, 1.0f), rt);
    state.GetInputAssemblerState().SetIndexBuffer(&indexBuffer);
    // Taken by value. A reference would follow the live counters, and the difference below would
    // come out as 0.
    const RenderStats::FrameStats before = Primary().GetImmediateContext().GetStats().GetCurrent();
    Primary().DrawIndexedPrimitives(state, PRIMITIVE_TRIANGLES, 7, 0);
    const RenderStats::FrameStats after = Primary().GetImmediateContext().GetStats().GetCurrent();
    EXPECT_EQ(after.m_triangles - before.m_triangles, 2u);
    EXPECT_EQ(after.m_drawCalls - before.m_drawCalls, 1u);
    state.GetInputAssemblerState().SetIndexBuffer(nullptr);
}

TEST_F(DrawsTest, ResolvesPickCopyNearestBlitOrLinearBlit) {
    if (!Caps().m_GLCopyImageRenderTargets) GTEST_SKIP() << "no image copies";
    RenderTargets* source = MakeTargets(16, 16);
    RenderTargets* sameSize = MakeTargets(16, 16);
    RenderTargets* larger = MakeTargets(32, 32);
    DrawCallState& state = TriangleState(ColourProgram(1.0f, 0.0f, 0.0f), source);
    Primary().DrawPrimitives(state, PRIMITIVE_TRIANGLES, 0, 3);
    // Same size and no multisampling on either side, so a plain image copy does it without a blit.
    ExpectResolvedBy(sameSize, 1, GL_NONE);
    EXPECT_EQ(Pixel(sameSize, 8, 8)[0], 255);
    // A resolve reads from the bound set. The source is bound again because a resolve and a
    // read-back came in between.
    Primary().SetRenderTargets(source);
    ExpectResolvedBy(larger, 0, GL_LINEAR);
    // The centre of the 32 x 32 set, which matches pixel (8, 8) of the source after scaling by
    // two.
    EXPECT_EQ(Pixel(larger, 16, 16)[0], 255);

    // Returns instead of skipping, so the copy and linear results above still count as a passed
    // test.
    if (Caps().m_MaxColourTextureSamples < 4 || !Caps().m_MultisampleTextures) return;
    RenderTargets* multisampled = MakeTargets(16, 16, 4);
    state.GetOutputMergerState().SetRenderTargets(multisampled);
    const math::Vector4T<float> black(0.0f, 0.0f, 0.0f, 1.0f);
    state.GetOutputMergerState().SetClearColours(&black, 1);
    state.GetOutputMergerState().SetClearFlags(OutputMergerState::CLEAR_COLOUR);
    Primary().DrawPrimitives(state, PRIMITIVE_TRIANGLES, 0, 3);
    // The size is the same, but the samples have to be merged, which an image copy cannot do. With
    // no scaling involved the blit uses the nearest filter.
    ExpectResolvedBy(sameSize, 0, GL_NEAREST);
    EXPECT_EQ(Pixel(sameSize, 8, 8)[0], 255);
}

TEST_F(DrawsTest, CopyingIntoAnUncreatedTextureIsLoggedAndSkipped) {
    RenderTargets* source = MakeTargets(8, 8);
    Primary().SetRenderTargets(source);
    // Constructed without Create, so there is no texture to copy into; the call must log this once
    // and return.
    Texture2D uncreated("Texture2D");
    test::LogCapture log;
    Primary().CopyColourTargetData(&uncreated, 0, 0, 0, 0, 0, 0, 4, 4, CUBEFACE_UNKNOWN);
    EXPECT_EQ(log.Count("CopyColourTargetData called on non-existent texture"), 1u);
}

TEST_F(DrawsTest, CopyIntoATextureTakesTheBoundTargetsPixels) {
    RenderTargets* source = MakeTargets(8, 8);
    const math::Vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    Primary().ClearRenderTargets(source, &blue, 1);
    Primary().SetRenderTargets(source);
    Texture2D texture("Texture2D");
    ASSERT_TRUE(texture.Create(SizedDesc(8, 8), nullptr, 0));
    Primary().CopyColourTargetData(&texture, 0, 0, 0, 0, 0, 0, 8, 8, CUBEFACE_UNKNOWN);
    // Pixel reads from a target set, so the texture is attached to one in order to read it back.
    shared_ptr<RenderTargets> reader = make_shared<RenderTargets>();
    ASSERT_TRUE(reader->Create("Reader", 0));
    ASSERT_TRUE(reader->BindColourTargetTexture(&texture));
    // Handed to m_targets so that TearDown releases it like the other sets.
    m_targets.push_back(reader);
    EXPECT_EQ(Pixel(reader.get(), 4, 4)[2], 255);
}

TEST(RenderStatsCounting, PrimitivesPerMode) {
    struct Case {
        PrimitiveType type;
        int count;
        uint32_t triangles;
        uint32_t lines;
    };
    // Lists divide and drop the remainder: 7 / 3 = 2 triangles, 5 / 2 = 2 lines. Strips and fans
    // subtract: 6 - 2 = 4, 5 - 2 = 3, and 4 - 1 = 3 lines. Counts too short for one primitive give
    // 0 rather than a negative number, and points and line loops are not counted.
    const Case kCases[] = {
        {PRIMITIVE_TRIANGLES, 7, 2, 0},      {PRIMITIVE_TRIANGLE_STRIP, 6, 4, 0}, {PRIMITIVE_TRIANGLE_FAN, 5, 3, 0},
        {PRIMITIVE_TRIANGLE_STRIP, 2, 0, 0}, {PRIMITIVE_LINES, 5, 0, 2},          {PRIMITIVE_LINE_STRIP, 4, 0, 3},
        {PRIMITIVE_LINE_STRIP, 1, 0, 0},     {PRIMITIVE_POINTS, 9, 0, 0},         {PRIMITIVE_LINE_LOOP, 4, 0, 0},
    };
    for (const Case& c : kCases) {
        // A new object per case, so the counters start at zero and the cases do not add up.
        RenderStats stats(60);
        stats.AddPrimitives(c.type, c.count);
        EXPECT_EQ(stats.GetCurrent().m_triangles, c.triangles) << c.type << " x" << c.count;
        EXPECT_EQ(stats.GetCurrent().m_lines, c.lines) << c.type << " x" << c.count;
    }
}

TEST(RenderStatsCounting, AveragesAreTheMeansOfTheWindow) {
    RenderStats stats(60);
    for (uint32_t frame = 0; frame < 60; ++frame) {
        // Twenty rounds of 0 + 1 + 2 make 60 calls over 60 frames, a mean of exactly 1.
        for (uint32_t i = 0; i < frame % 3; ++i) stats.AddDrawCall();  // 0, 1, 2, ...: mean 1
        // 0 + 1 + ... + 59 = 1770, and 1770 / 60 = 29.5, which is cut to 29 and not rounded up.
        stats.AddTriangles(int(frame));                                   // 0..59: mean 29
        if (frame % 2 == 0) stats.AddDispatchCall();                      // mean 0 (30 / 60)
        // Together with the even frames above, 60 + 30 = 90 dispatches over 60 frames give 1.5,
        // cut to 1.
        stats.AddDispatchCall();                                          // mean 1 in total
        if (frame < 59) {
            stats.Update();
            // Until the window is full the averages stay at 0; they are not running means.
            EXPECT_EQ(stats.GetCurrent().m_averageDrawCalls, 0u);
        }
    }
    // The sixtieth update completes the window: the averages appear, the frame count goes back to
    // 0 and the current counters are cleared.
    stats.Update();
    EXPECT_EQ(stats.GetFrameCount(), 0u);
    EXPECT_EQ(stats.GetCurrent().m_averageDrawCalls, 1u);
    EXPECT_EQ(stats.GetCurrent().m_averageTriangles, 29u);
    EXPECT_EQ(stats.GetCurrent().m_averageDispatchCalls, 1u);
    EXPECT_EQ(stats.GetCurrent().m_drawCalls, 0u);
    // The finished frame stays readable after the counters are cleared; the last one, frame 59,
    // added 59 triangles.
    EXPECT_EQ(stats.GetLastFrame().m_triangles, 59u);
}

}  // namespace
}  // namespace tvk::render
