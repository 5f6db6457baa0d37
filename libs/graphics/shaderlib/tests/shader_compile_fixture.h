#pragma once
// Test fixture for engine shader texts on the device's own GLSL (Mesa under
// Xvfb in the test runs): the render device with its primary context locked
// on the test's thread, and a compile of one stage that gives the driver's
// log on failure.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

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
        GLuint shader = glCreateShader(stage);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        std::string log(4096, '\0');
        GLsizei length = 0;
        glGetShaderInfoLog(shader, GLsizei(log.size()), &length, log.data());
        glDeleteShader(shader);
        return ok == GL_TRUE ? std::string() : "failed: " + log.substr(0, size_t(length));
    }
};

}  // namespace tvk::test
