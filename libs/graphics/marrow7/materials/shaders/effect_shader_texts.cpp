/*
 * Returns fixed GLSL uniform declarations, which the model pixel shader sources insert only when
 * the matching effect is requested, ahead of the shader body.
 */
#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"

namespace tvk::graphics {

std::string StippleCutoutEffect::BuildUniforms() {
    return "   uniform highp vec4 uStippleCutoutPosDepthVisibility;\n"
           "   uniform highp vec4 uStippleCutoutStartRangeAndMinAlpha;\n";
}

std::string DebugMaterialHighlightEffect::BuildUniforms() {
    return "uniform highp float uDebugMaterialHighlight;\n";
}

}  // namespace tvk::graphics
