#pragma once
// Test fixture for engine shader texts on the device's own GLSL (Mesa under
// Xvfb in the test runs): the render device with its primary context locked
// on the test's thread, and a compile of one stage that gives the driver's
// log on failure.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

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
