/*
 * SetUp builds one draw state that DrawQuad submits again and again, so a test only has to place
 * Begin and End around its draws. The state is given plain pointers to the fixture's members, and
 * TearDown therefore clears it before it releases the target and the base fixture.
 */
#pragma once
// Test fixture for GPU queries: a device with queries (skipped without) and
// a white quad over a whole 8 x 8 target, so each draw passes 64 samples.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::test {

class QueryDrawFixture : public DrawFixture {
protected:
    // 8 x 8 pixels; it has to follow the target size set in SetUp.
    static constexpr uint32_t SAMPLES_PER_DRAW = 64;

    void SetUp() override {
        DrawFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be checked here.
        if (IsSkipped()) return;
        if (!Caps().m_HardwareQueries) GTEST_SKIP() << "no queries on this device";
        ASSERT_TRUE(m_decl.Create(PositionElements(), 1));
        // Two triangles over the whole target.
        const float quad[12] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
        // Twelve floats make six corners. Pixels on the shared diagonal belong to one triangle
        // only, so none is counted twice.
        ASSERT_TRUE(m_vertices.Create(sizeof(quad), 0, quad));
        m_rt = make_shared<render::RenderTargets>();
        render::Texture::Desc colour[2];
        colour[0].m_Width = colour[0].m_Height = 8;
        colour[0].m_Format = render::FORMAT_R8G8B8A8_UNORM;
        ASSERT_TRUE(m_rt->Create("Queries", render::TEXTURE_TYPE_2D, colour, 1, render::Texture::Desc(), 0));
        render::InputAssemblerState& input = m_state.GetInputAssemblerState();
        input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
        input.SetVertexStreamData(&m_decl, &m_vertices);
        m_state.GetRenderPipelineState().SetShaderProgram(&ColourProgram(1.0f, 1.0f, 1.0f));
        // Without a depth test, repeated draws at the same depth all pass.
        m_state.GetRenderPipelineState().SetDepthStencilState(
            &render::BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
        m_state.GetOutputMergerState().SetRenderTargets(m_rt.get());
    }
    void TearDown() override {
        m_state.Clear();
        // TearDown also runs after a skipped SetUp, when m_rt is still null.
        render::RenderTargets::SafeReset(m_rt);
        DrawFixture::TearDown();
    }

    void DrawQuad() { Primary().DrawPrimitives(m_state, render::PRIMITIVE_TRIANGLES, 0, 6); }

    render::VertexDeclaration m_decl;
    render::VertexBuffer m_vertices;
    render::DrawCallState m_state;
    shared_ptr<render::RenderTargets> m_rt;
};

}  // namespace tvk::test
