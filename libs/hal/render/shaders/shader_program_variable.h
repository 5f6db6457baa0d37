#pragma once
// A uniform or vertex attribute as the engine names it: the name with its
// hash (uniform locations are looked up by it), the input format, whether
// integer attribute data reads as 0..1 or -1..1, and the vertex usage.
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/utils/render_types.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {

struct ShaderProgramVariable {
    HashedString m_name;
    ShaderInputFormat m_format;
    bool m_normalised;
    VertexUsage m_usage;

    // The attribute as element 0 of its usage in `stream`.
    VertexElementDesc GetVertexElementDesc(uint32_t stream) const {
        return VertexElementDesc(stream, m_name.c_str(), m_format, m_normalised, m_usage, 0);
    }
};

}  // namespace tvk::render
