#pragma once
// A vertex-declaration element made from an entry of the shader-variable
// table: the attribute's name, input format and normalisation in a stream.
// The renderers build their declarations from these, so a layout and the
// shaders always agree on names and formats.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/resources/vertex_declaration.h"

namespace tvk::graphics {

inline render::VertexElementDesc GetVertexElementDesc(ShaderVariable variable, uint32_t stream) {
    const render::ShaderProgramVariable& entry = *variable;
    return render::VertexElementDesc(stream, entry.m_name.c_str(), entry.m_format, entry.m_normalised, entry.m_usage,
                                     0);
}

struct StreamElements {
    uint32_t m_stream;
    std::initializer_list<ShaderVariable> m_variables;
};

// Creates `declaration` from the streams' elements in order and registers it
// with the device's declaration manager (when there is one).
bool CreateRegisteredDeclaration(render::VertexDeclaration& declaration, std::initializer_list<StreamElements> streams);
// Unregisters and destroys it.
void DestroyRegisteredDeclaration(render::VertexDeclaration& declaration);

}  // namespace tvk::graphics
