#pragma once
// For tests of what the engine's modules send: a uniform of a program as
// the device holds it (-12345 in every entry when the program has no such
// uniform, for instance because the compiler dropped it).
#include <GL/glew.h>

#include <vector>

#include "hal/render/shaders/shader_program.h"

namespace tvk::graphics::test {

inline std::vector<float> UniformOf(render::ShaderProgram& program, const char* name, int count) {
    glFinish();
    const GLuint native = program.GetNativeShaderProgram();
    std::vector<float> values(size_t(count), -12345.0f);
    const GLint location = glGetUniformLocation(native, name);
    if (location >= 0) glGetUniformfv(native, location, values.data());
    return values;
}

}  // namespace tvk::graphics::test
