#pragma once
// Test helper: a program linked straight through OpenGL from two sources,
// for tests that must draw or validate without the device's shader objects.
// The caller checks the link state it cares about and deletes the program.
#include <GL/glew.h>

#include <utility>

namespace tvk::test {

inline GLuint LinkRawProgram(const char* vertexSource, const char* pixelSource) {
    const GLuint program = glCreateProgram();
    for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vertexSource}, std::pair{GL_FRAGMENT_SHADER, pixelSource}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

}  // namespace tvk::test
