// Render pipeline, draw-call and dispatch-call states: defaults, duplicate
// entries, overflowing lists applied in full, owned and borrowed parts,
// and one-shot clears.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/context/render_context_scopes.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

class CallStatesTest : public test::DrawFixture {
protected:
    // A failed creation is recorded with EXPECT, since the ASSERT macros cannot be used in a
    // function that returns a value; the caller then gets the null pointer. Each test hands its
    // set to RenderTargets::SafeReset before it ends.
    shared_ptr<RenderTargets> MakeTargets(uint32_t width, uint32_t height) {
        shared_ptr<RenderTargets> rt = ColourTargets("CallStates", width, height);
        EXPECT_TRUE(rt);
        return rt;
    }
};

TEST_F(CallStatesTest, NewPipelineStatePointsAtTheBuiltInDefaults) {
    const BuiltinStates& builtins = BuiltinStates::Instance();
    RenderPipelineState state;
    // Compared by address: a new state must hold the shared built-in objects themselves, not equal
    // copies of them.
    EXPECT_EQ(state.GetBlendState(), &builtins.m_OpaqueBlendState);
    EXPECT_EQ(state.GetDepthStencilState(), &builtins.m_DefaultDepthStencilState);
    EXPECT_EQ(state.GetRasteriserState(), &builtins.m_DefaultRasteriserState);
    EXPECT_EQ(state.GetShaderProgram(), nullptr);
    // Two parts are changed, so Clear has to put back the blend state and also empty the pair list
    // to make the state equal to a new one.
    state.SetBlendState(&builtins.m_AdditiveBlendState);
    state.SetPSTextureSamplerPair(0, nullptr, 1, nullptr, false);
    EXPECT_NE(state, RenderPipelineState());
    state.Clear();
    EXPECT_EQ(state, RenderPipelineState());
}

TEST_F(CallStatesTest, AnIdenticalEntryIsADuplicateAndOrderMatters) {
    Texture2D texture("Texture2D");
    RenderPipelineState state;
    state.SetPSTextureSamplerPair(0, &texture, 2, nullptr, false);
    state.SetPSTextureSamplerPair(1, &texture, 2, nullptr, false);
    {
        test::AssertCapture asserts;
        state.SetPSTextureSamplerPair(0, &texture, 2, nullptr, false);
        EXPECT_EQ(asserts.LastMessage(), "Attempting to add duplicate entry to RenderPipelineState");
    }
    // Three calls leave two entries: the duplicate was reported and not stored a second time.
    EXPECT_EQ(state.GetPSTextureSamplerPairs().size(), 2u);
    // The same two entries in the other order, slot 1 then 0, must compare unequal: the order of
    // insertion counts.
    RenderPipelineState reversed;
    reversed.SetPSTextureSamplerPair(1, &texture, 2, nullptr, false);
    reversed.SetPSTextureSamplerPair(0, &texture, 2, nullptr, false);
    EXPECT_NE(state, reversed);

    ComputePipelineState compute;
    compute.SetCSTextureImage(0, &texture, GL_READ_ONLY);
    test::AssertCapture asserts;
    compute.SetCSTextureImage(0, &texture, GL_READ_ONLY);
    EXPECT_EQ(asserts.LastMessage(), "Attempting to add duplicate entry to ComputePipelineState");
}

TEST_F(CallStatesTest, SeventeenthTexturePairIsAppliedAndLoggedAsAnOverflow) {
    Texture2D texture("Texture2D");
    ASSERT_TRUE(texture.Create(SizedDesc(1, 1), nullptr, 0));
    RenderPipelineState state;
    // Slots 0 to 16 make 17 pairs, one more than the list's fixed room.
    for (uint32_t slot = 0; slot < 17; ++slot) state.SetPSTextureSamplerPair(slot, &texture, -1, nullptr, true);
    test::LogCapture log;
    Primary().GetImmediateContext().SetRenderPipelineState(&state);
    EXPECT_EQ(log.Count("RPState PSTextureSamplerPairs has overflowed (17), consider increasing size"), 1u);
    EXPECT_EQ(Primary().GetImmediateContext().GetStateCache().m_GLTextures[17], texture.GetNativeTextureId());
    // The state and the texture are locals about to be destroyed, so the context is first set back
    // to no pipeline state.
    Primary().GetImmediateContext().SetRenderPipelineState(nullptr);
}

// Each buffer list of the two pipeline states is applied whole past its
// fixed room of eight, and the warning names the list that outgrew it.
TEST_F(CallStatesTest, EachOverflowingBufferListIsAppliedWholeAndNamed) {
    const std::vector<uint8_t> bytes(64, 0);
    ImmediateRenderContext& immediate = Primary().GetImmediateContext();
    // Applies a state holding buffers[slot] at slots 0 to 8.
    using Buffers = std::vector<ShaderConstBuffer>;
    struct Case {
        const char* warning;
        std::function<void(const Buffers&)> apply;
    };
    const Case cases[] = {
        {"RPState VSConstBuffers has overflowed (9), consider increasing size",
         [&](const Buffers& buffers) {
             RenderPipelineState state;
             // Slots 0 to 8 are nine buffers, one past the room of eight, which is the (9) in the
             // warning.
             for (uint32_t slot = 0; slot < 9; ++slot) state.SetVSShaderConstBuffer(slot, &buffers[slot]);
             immediate.SetRenderPipelineState(&state);
         }},
        {"RPState PSConstBuffers has overflowed (9), consider increasing size",
         [&](const Buffers& buffers) {
             RenderPipelineState state;
             for (uint32_t slot = 0; slot < 9; ++slot) state.SetPSShaderConstBuffer(slot, &buffers[slot]);
             immediate.SetRenderPipelineState(&state);
         }},
        {"CPState CSConstBuffers has overflowed (9), consider increasing size",
         [&](const Buffers& buffers) {
             ComputePipelineState state;
             for (uint32_t slot = 0; slot < 9; ++slot) state.SetCSShaderConstBuffer(slot, &buffers[slot]);
             immediate.SetComputePipelineState(&state);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Buffers of the case's own, so the last slot cannot hold one bound before.
        Buffers buffers(9);
        for (ShaderConstBuffer& buffer : buffers) ASSERT_TRUE(buffer.Create(64, 0, bytes.data()));
        test::LogCapture log;
        c.apply(buffers);
        EXPECT_EQ(log.Count(c.warning), 1u);
        // Starts at 0, which is no buffer's name, so a query that writes nothing cannot pass for a
        // match.
        GLint last = 0;
        // Asks OpenGL itself rather than the state cache. Binding point 8 is the ninth buffer, the
        // one that did not fit, and graphics and compute share these binding points, so one query
        // serves the three cases.
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 8, &last);
        EXPECT_EQ(GLuint(last), buffers[8].GetNativeBuffer());
        // Both pipelines are unset whichever case ran, before the buffers they were given are
        // destroyed.
        immediate.SetRenderPipelineState(nullptr);
        immediate.SetComputePipelineState(nullptr);
        for (ShaderConstBuffer& buffer : buffers) buffer.Destroy();
    }
}

TEST_F(CallStatesTest, OwnedPartsAreCopiedAndBorrowedOnesShared) {
    // The pool is reached through a global function and may already hold states, so the checks
    // count from its size at the start instead of from zero.
    const size_t before = GetStateObjectPool<RenderPipelineState>().size();
    DrawCallState owner;
    // Asking for a part the call state lacks creates one it owns. The address is made up: the test
    // looks only at whether the pointer is null.
    owner.GetRenderPipelineState().SetShaderProgram(reinterpret_cast<const ShaderProgram*>(0x10));
    EXPECT_TRUE(owner.OwnsRenderPipelineState());
    EXPECT_FALSE(owner.HasInputAssemblerState());
    {
        DrawCallState copy(owner);
        EXPECT_TRUE(copy.OwnsRenderPipelineState());
        EXPECT_EQ(GetStateObjectPool<RenderPipelineState>().size(), before + 2);
        // Writing through the copy must leave the owner's pointer as it was, which shows that the
        // two parts are separate objects.
        copy.GetRenderPipelineState().SetShaderProgram(nullptr);
        EXPECT_NE(owner.GetRenderPipelineState().GetShaderProgram(), nullptr);
    }
    EXPECT_EQ(GetStateObjectPool<RenderPipelineState>().size(), before + 1);

    RenderPipelineState shared;
    OutputMergerState sharedOutput;
    DrawCallState borrower;
    borrower.SetRenderPipelineState(&shared);
    borrower.SetOutputMergerState(&sharedOutput);
    const size_t pooledOutputs = GetStateObjectPool<OutputMergerState>().size();
    const size_t pooledPipelines = GetStateObjectPool<RenderPipelineState>().size();
    DrawCallState borrowedCopy(borrower);
    EXPECT_EQ(&borrowedCopy.GetRenderPipelineState(), &shared);
    EXPECT_FALSE(borrowedCopy.OwnsOutputMergerState());
    EXPECT_EQ(GetStateObjectPool<OutputMergerState>().size(), pooledOutputs);
    EXPECT_EQ(GetStateObjectPool<RenderPipelineState>().size(), pooledPipelines);
    // Setting a borrowed part returns the owned one; Clear leaves borrowed ones.
    owner.SetRenderPipelineState(&shared);
    EXPECT_EQ(GetStateObjectPool<RenderPipelineState>().size(), before);
    owner.Clear();
    EXPECT_EQ(&owner.GetRenderPipelineState(), &shared);
}

TEST_F(CallStatesTest, OutputMergerSizesViewportsFromItsTargetsOnce) {
    shared_ptr<RenderTargets> rt = MakeTargets(16, 8);
    OutputMergerState state;
    state.SetRenderTargets(rt.get());
    // No viewport was given, so the 16 by 8 targets supply one of their own size.
    ASSERT_EQ(state.GetViewports().size(), 1u);
    EXPECT_EQ(state.GetViewports()[0].m_Width, 16);
    EXPECT_EQ(state.GetViewports()[0].m_Height, 8);
    OutputMergerState preset;
    Viewport small;
    small.m_Width = small.m_Height = 2;
    // A viewport that is already there wins: setting the targets neither replaces it nor adds a
    // second.
    preset.PushViewport(small);
    preset.SetRenderTargets(rt.get());
    ASSERT_EQ(preset.GetViewports().size(), 1u);
    EXPECT_EQ(preset.GetViewports()[0].m_Width, 2);
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    RenderTargets::SafeReset(rt);
}

TEST_F(CallStatesTest, AnEditableStateClearsOnce) {
    shared_ptr<RenderTargets> rt = MakeTargets(8, 8);
    DrawCallState state;
    OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(rt.get());
    const math::Vector4T<float> red(1.0f, 0.0f, 0.0f, 1.0f);
    output.SetClearColours(&red, 1);
    output.SetClearFlags(OutputMergerState::CLEAR_COLOUR);
    // Binding performs the clear and then resets the clear request in the state itself: flags to
    // 0, colours to empty, depth to 1.
    Primary().BindDrawCallState(state);
    EXPECT_EQ(Pixel(rt.get(), 3, 3)[0], 255);
    EXPECT_EQ(output.GetClearFlags(), 0u);
    EXPECT_TRUE(output.GetClearColours().empty());
    EXPECT_EQ(output.GetDepthClear(), 1.0f);

    const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    // Painted black without going through the state: were red cleared a second time by the next
    // bind, the pixel would read 255 and not 0.
    Primary().ClearRenderTargets(rt.get(), &black, 1);
    Primary().BindDrawCallState(state);
    EXPECT_EQ(Pixel(rt.get(), 3, 3)[0], 0);
    // The targets are still bound and the state still points at them, so both let go before the
    // set is released.
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    state.Clear();
    RenderTargets::SafeReset(rt);
}

TEST_F(CallStatesTest, OnlyANullInputAssemblerStateMayBeSetDirectly) {
    InputAssemblerState state;
    test::AssertCapture asserts;
    Primary().SetInputAssemblerState(&state);
    EXPECT_EQ(asserts.LastMessage(),
              "InputAssemblerStates should be used via DrawCallState - only SetInputAssemblerState(nullptr) is allowed");
    asserts.Clear();
    Primary().SetInputAssemblerState(nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(CallStatesTest, ScopesPutTargetsViewportsAndScissorBack) {
    shared_ptr<RenderTargets> rt = MakeTargets(8, 8);
    // 10 by 12 differs from the 8 by 8 targets and the 4 by 4 inner viewport, so the size found
    // afterwards tells which one is in force.
    Viewport outer{0, 0, 10, 12};
    const Viewport outerPair[2] = {outer, outer};
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    Primary().SetViewports(outerPair, 2);
    Primary().SetScissorRectangle(true, 1, 2, 3, 4);
    {
        // The two scopes record the state on construction and put it back on destruction, in
        // reverse order: the scissor first, then targets and viewports.
        RenderTargetsViewportsSaveRestore targetsAndViewports(Primary());
        ScissorRectStateSaveRestore scissor(Primary());
        Viewport inner;
        inner.m_Width = inner.m_Height = 4;
        Primary().SetRenderTargets(rt.get());
        Primary().SetViewports(&inner, 1);
        Primary().SetScissorRectangle(false, 0, 0, 0, 0);
        EXPECT_EQ(Primary().GetCurrentRenderTargets(), rt.get());
    }
    EXPECT_EQ(Primary().GetCurrentRenderTargets(), Primary().GetBackBuffer());
    EXPECT_EQ(Primary().GetCurrentState().m_Viewports[0], outer);
    EXPECT_TRUE(Primary().GetCurrentState().m_ScissorEnabled);
    GLint viewport[4] = {};
    // Checked in OpenGL as well as in the cached state, since a restore could update one and miss
    // the other. Elements 2 and 3 are width and height.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 10);
    EXPECT_EQ(viewport[3], 12);
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(scissor[2], 3);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // A scissor test left on would cut whatever is cleared or drawn next down to 3 by 4 pixels.
    Primary().SetScissorRectangle(false, 0, 0, 0, 0);
    RenderTargets::SafeReset(rt);
}

}  // namespace
}  // namespace tvk::render
