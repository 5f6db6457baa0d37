#pragma once
// For tests and benchmarks: a vertex layout of every attribute a shader
// type's vertex text declares, in one stream, as a model's layout would be.
// A program's link refuses active inputs its layout lacks.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "graphics/marrow7/materials/shaders/shader_sources.h"
#include "hal/render/resources/vertex_declaration.h"

namespace tvk::test {

class TypeLayouts {
public:
    const render::VertexDeclaration* For(graphics::ShaderType type, const graphics::EffectManager& effects) {
        const graphics::ShaderTypeValue& pair = *type;
        const graphics::EffectList list = pair.m_vertexSource->GetMandatoryEffects() | pair.m_pixelSource->GetMandatoryEffects();
        const std::string text = pair.m_vertexSource->GetSource(effects, list);
        std::vector<render::VertexElementDesc> elements;
        size_t at = 0;
        while ((at = text.find("attribute ", at)) != std::string::npos) {
            const size_t end = text.find(';', at);
            const std::string declaration = text.substr(at + 10, end - at - 10);
            at = end;
            const size_t space = declaration.rfind(' ');
            const std::string kind = declaration.substr(0, space);
            const int width = kind.find("vec2") != std::string::npos   ? 2
                              : kind.find("vec3") != std::string::npos ? 3
                              : kind.find("vec4") != std::string::npos ? 4
                                                                       : 1;
            m_names.push_back(declaration.substr(space + 1));
            elements.emplace_back(0, m_names.back().c_str(),
                                  render::ShaderInputFormat(render::SHADER_INPUT_FORMAT_FLOAT1 + width - 1), false,
                                  render::VERTEX_USAGE_TEXCOORD, uint32_t(elements.size()));
        }
        m_layouts.emplace_back(std::make_unique<render::VertexDeclaration>());
        m_layouts.back()->Create(elements.data(), elements.size());
        return m_layouts.back().get();
    }
    const std::vector<std::unique_ptr<render::VertexDeclaration>>& All() const { return m_layouts; }

private:
    // The elements name their attributes by pointer.
    std::deque<std::string> m_names;
    std::vector<std::unique_ptr<render::VertexDeclaration>> m_layouts;
};

}  // namespace tvk::test
