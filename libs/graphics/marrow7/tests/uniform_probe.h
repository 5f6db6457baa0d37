#pragma once
// For tests of effect modules on Mesa: a real program whose pixel stage
// reads the named float uniforms (so the compiler keeps them), the values a
// draw's constants left in it, and the floats of a uniform buffer.
#include <GL/glew.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/marrow7/materials/shaders/shader.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::test {

class UniformProbe {
public:
    // Each uniform by name and float count (1 to 4, 16 for a mat4, 0 for a
    // 2-D sampler).
    explicit UniformProbe(std::vector<std::pair<std::string, int>> uniforms) : m_uniforms(std::move(uniforms)) {}

    bool Create(const graphics::EffectManager& effects) {
        std::string declarations, sum = "vec4 s = vec4(0.0);\n";
        for (const auto& [name, count] : m_uniforms) {
            static const char* TYPES[] = {"", "float", "vec2", "vec3", "vec4"};
            if (count == 0) {
                declarations += "uniform sampler2D " + name + ";\n";
                sum += "s += texture2D(" + name + ", vec2(0.5));\n";
                continue;
            }
            const char* type = count == 16 ? "mat4" : TYPES[count];
            declarations += std::string("uniform highp ") + type + " " + name + ";\n";
            if (count == 16) sum += "s += " + name + "[0] + " + name + "[1] + " + name + "[2] + " + name + "[3];\n";
            else if (count == 4) sum += "s += " + name + ";\n";
            else if (count == 1) sum += "s.x += " + name + ";\n";
            else sum += "s.x += dot(" + name + ", " + name + ");\n";
        }
        const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
        render::VertexShaderSourceStream vertex(caps.m_ShaderPrecision[0]);
        vertex << "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
        render::PixelShaderSourceStream pixel(caps.m_ShaderPrecision[0]);
        pixel << declarations << "void main() {\n" << sum << "gl_FragColor = s;\n}\n";
        const render::VertexElementDesc position(0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT2, false,
                                                 render::VERTEX_USAGE_POSITION, 0);
        if (!m_declaration.Create(&position, 1)) return false;
        // A shader of no effects, built from the texts as they stand.
        m_shader = std::make_unique<graphics::Shader>(graphics::SHADER_TYPE_MODEL_GEOMETRY, vertex.str(), pixel.str(),
                                                      0, graphics::EffectList(), &m_declaration, effects, 0, 0);
        return m_shader->GetProgram().IsReady();
    }
    graphics::Shader& GetShader() { return *m_shader; }
    render::ShaderProgram& Program() { return m_shader->GetProgram(); }
    // Empty when the program has no such uniform.
    std::vector<float> Read(const char* name) {
        int count = 0;
        for (const auto& [uniform, n] : m_uniforms) {
            if (uniform == name) count = n;
        }
        std::vector<float> values;
        Program().SetProgramActive();
        const GLuint native = Program().GetNativeShaderProgram();
        const GLint location = glGetUniformLocation(native, name);
        if (location == -1 || count == 0) return values;
        values.assign(16, 0.0f);
        glGetUniformfv(native, location, values.data());
        values.resize(size_t(count));
        return values;
    }

private:
    std::vector<std::pair<std::string, int>> m_uniforms;
    render::VertexDeclaration m_declaration;
    std::unique_ptr<graphics::Shader> m_shader;
};

// The first `count` floats a uniform buffer holds.
inline std::vector<float> ReadBlock(const render::ShaderConstBuffer& buffer, size_t count) {
    std::vector<float> values(count, 0.0f);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer.GetNativeBuffer());
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(sizeof(float) * count), values.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return values;
}

}  // namespace tvk::test
