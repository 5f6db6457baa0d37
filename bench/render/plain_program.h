#pragma once
// What the draw benchmarks draw with: a program that draws 2D positions
// (the one float2 element aPos) white, and the declaration of that element.
#include <memory>

#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"

namespace tvk::bench {

inline const render::VertexElementDesc kPlainPosition[] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT2, false, render::VERTEX_USAGE_POSITION, 0}};

inline void MakePlainProgram(const char* name, std::unique_ptr<render::ShaderProgram>& program,
                             render::VertexDeclaration& decl) {
    const auto& caps = render::RenderDevice::Instance().GetDeviceCaps();
    render::VertexShaderSourceStream vs(caps.m_ShaderPrecision[0]);
    vs << "attribute vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
    render::PixelShaderSourceStream ps(caps.m_ShaderPrecision[1]);
    ps << "void main() { gl_FragColor = vec4(1.0); }\n";
    program = std::make_unique<render::ShaderProgram>(name);
    program->CreateFromSourceString(vs.str().c_str(), ps.str().c_str(), kPlainPosition, 1, 0);
    decl.Create(kPlainPosition, 1);
}

}  // namespace tvk::bench
