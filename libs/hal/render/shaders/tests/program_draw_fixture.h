#pragma once
// Test fixture for programs that draw: the primary context locked inside an
// open frame with the global render managers, stage texts behind the
// device's header, and a clockwise triangle over the middle of the back
// buffer (attribute 0 = aPos) whose centre pixel is read back.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hal/render/resources/global_resources.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/device/tests/render_test_fixture.h"

namespace tvk::test {

class ProgramDrawFixture : public RenderDeviceFixture {
protected:
    // Creates the contexts and opens the frame; the caller checks with
    // ASSERT_NO_FATAL_FAILURE.
    void StartDrawing() {
        render::CreateGlobalResources(render::ResourceConfig());
        m_drawing = true;
        ASSERT_TRUE(CreateContexts());
        Primary().LockContext();
        ASSERT_TRUE(Primary().Begin());
    }
    void TearDown() override {
        if (m_drawing && render::RenderDevice::InstancePtr() && Device().GetPrimaryRenderContext()) {
            DeleteTriangle();
            if (Primary().IsInsideBeginEnd()) Primary().End();
            // The context's programs go before the managers they registered with.
            if (Primary().GetReadyState() == render::RenderContextReadyState::STATE_READY) Primary().Shutdown();
            Primary().UnlockContext();
        }
        if (m_drawing) render::DestroyGlobalResources();
        RenderDeviceFixture::TearDown();
    }

    template <class Stream>
    static std::string WithHeader(const char* body) {
        Stream stream(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
        stream << body;
        return stream.str();
    }

    // The default state culls counter-clockwise faces; depth is off.
    void DrawTriangle(const render::ShaderProgram& program) {
        if (m_vao == 0) {
            const float positions[] = {-0.9f, -0.9f, 0.0f, 0.9f, 0.9f, -0.9f};
            Primary().GetImmediateContext().SetDepthStencilState(
                &render::BuiltinStates::Instance().m_DepthDisabledDepthStencilState);
            glGenVertexArrays(1, &m_vao);
            glBindVertexArray(m_vao);
            glGenBuffers(1, &m_vbo);
            glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
            glBufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(0);
        }
        program.SetProgramActive();
        glBindVertexArray(m_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    void DeleteTriangle() {
        if (m_vao == 0) return;
        glBindVertexArray(0);
        glDeleteBuffers(1, &m_vbo);
        glDeleteVertexArrays(1, &m_vao);
        m_vao = m_vbo = 0;
    }
    std::vector<uint8_t> CentrePixel() {
        std::vector<uint8_t> pixel(4, 0);
        Primary().ReadColourTargetData(nullptr, pixel.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, WINDOW_WIDTH / 2,
                                       WINDOW_HEIGHT / 2, 1, 1);
        return pixel;
    }
    void Clear() {
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
        Primary().ClearRenderTargets(&black, 1);
    }
    // Cleared, drawn and read: the red, green and blue of the centre.
    std::vector<uint8_t> DrawnCentre(const render::ShaderProgram& program) {
        Clear();
        DrawTriangle(program);
        std::vector<uint8_t> pixel = CentrePixel();
        pixel.resize(3);
        return pixel;
    }

    // A 2-D set of one RGBA8 colour target and, unless `depth` is
    // FORMAT_UNKNOWN, a depth target; null when the device refused it.
    static shared_ptr<render::RenderTargets> MakeColourSet(const char* name, uint32_t width, uint32_t height,
                                                           render::Format depth = render::FORMAT_UNKNOWN) {
        return TargetSet(name, SizedDesc(width, height), depth);
    }

    bool m_drawing = false;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
};

}  // namespace tvk::test
