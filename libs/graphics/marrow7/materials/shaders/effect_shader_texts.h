#pragma once
// The GLSL declarations that effect modules give the shader sources to
// insert among their own: the stipple cut-out and material-highlight
// uniforms of the model and terrain pixel shaders (the water shaders' come
// from their common water effect).
#include <string>

#include "graphics/marrow7/materials/effects/water_common_shader_effect.h"

namespace tvk::graphics {

struct StippleCutoutEffect {
    static std::string BuildUniforms();
};

struct DebugMaterialHighlightEffect {
    // The material the debug highlight shows; -1 for none.
    static inline int m_materialHighlightID = -1;
    static std::string BuildUniforms();
};

}  // namespace tvk::graphics
