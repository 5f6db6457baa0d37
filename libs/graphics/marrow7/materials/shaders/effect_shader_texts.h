#pragma once
// The GLSL declarations that effect modules give the shader sources to
// insert among their own: the stipple cut-out and material-highlight
// uniforms of the model and terrain pixel shaders, and the water shaders'
// common defines and uniforms. Only these texts exist so far; the modules'
// constant setting belongs to the effect manager, which is not built.
#include <string>

namespace tvk::graphics {

struct StippleCutoutEffect {
    static std::string BuildUniforms();
};

struct DebugMaterialHighlightEffect {
    // The material the debug highlight shows; -1 for none.
    static inline int m_materialHighlightID = -1;
    static std::string BuildUniforms();
};

struct WaterCommonShaderEffect {
    static std::string BuildDefines();
    static std::string BuildUniforms();
    // Whether the water shaders use the smaller set of varyings.
    static bool UseGLES2CompatMode();
};

}  // namespace tvk::graphics
