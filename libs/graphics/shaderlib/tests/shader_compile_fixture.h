#pragma once
// Test fixture for engine shader texts on the device's own GLSL (Mesa under
// Xvfb in the test runs): the render device with its primary context locked
// on the test's thread, a compile of one stage that gives the driver's log
// on failure, and a draw of a program into one row of float pixels for
// shaders that are asked questions one pixel at a time.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hal/render/device/tests/raw_gl_program.h"
#include "hal/render/device/tests/render_test_fixture.h"

namespace tvk::test {

class ShaderCompileFixture : public RenderDeviceFixture {
protected:
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(CreateContexts());
        Primary().LockContext();
    }
    void TearDown() override {
        if (render::RenderDevice* device = render::RenderDevice::InstancePtr();
            device && device->GetPrimaryRenderContext()) {
            Primary().UnlockContext();
        }
        RenderDeviceFixture::TearDown();
    }
    // Empty when the text compiles, else "failed: " and the driver's log.
    static std::string Compile(GLenum stage, const std::string& text) {
        const GLuint shader = glCreateShader(stage);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        const std::string log = InfoLog(shader, glGetShaderInfoLog);
        glDeleteShader(shader);
        return ok == GL_TRUE ? std::string() : "failed: " + log;
    }
    // Empty when both stages compile and the program links, else the stage
    // ("vertex ", "pixel ") and its compile failure, or "link failed: " and
    // the driver's log.
    static std::string CompileAndLink(const std::string& vertex, const std::string& pixel) {
        std::string failure = Compile(GL_VERTEX_SHADER, vertex);
        if (!failure.empty()) return "vertex " + failure;
        failure = Compile(GL_FRAGMENT_SHADER, pixel);
        if (!failure.empty()) return "pixel " + failure;
        const GLuint program = LinkRawProgram(vertex.c_str(), pixel.c_str());
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        const std::string log = InfoLog(program, glGetProgramInfoLog);
        glDeleteProgram(program);
        return ok == GL_TRUE ? std::string() : "link failed: " + log;
    }

    // A vertex stage that covers the view with one triangle from its vertex
    // numbers alone, for DrawRow.
    static constexpr const char* FULL_VIEW_TRIANGLE =
        "void main() { vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));"
        " gl_Position = vec4(p, 0.0, 1.0); }\n";

    // `program` (linked, its vertex stage FULL_VIEW_TRIANGLE) drawn into a
    // row of `width` RGBA float pixels and read back, four floats a pixel;
    // `bind` sets its uniforms and textures once it is in use.
    static std::vector<float> DrawRow(GLuint program, GLsizei width, const std::function<void()>& bind) {
        GLuint target = 0, framebuffer = 0, vao = 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(program);
        bind();
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<float> pixels(size_t(width) * 4);
        glReadPixels(0, 0, width, 1, GL_RGBA, GL_FLOAT, pixels.data());
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &target);
        return pixels;
    }

private:
    // The driver's log of a shader or a program, read through `getLog`.
    template <class GetLog>
    static std::string InfoLog(GLuint object, GetLog getLog) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        getLog(object, GLsizei(log.size()), &length, log.data());
        return log.substr(0, size_t(length));
    }
};

}  // namespace tvk::test
