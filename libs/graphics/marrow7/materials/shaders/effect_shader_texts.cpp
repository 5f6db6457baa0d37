#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"

namespace tvk::graphics {

std::string StippleCutoutEffect::BuildUniforms() {
    return "   uniform highp vec4 uStippleCutoutPosDepthVisibility;\n"
           "   uniform highp vec4 uStippleCutoutStartRangeAndMinAlpha;\n";
}

std::string DebugMaterialHighlightEffect::BuildUniforms() {
    return "uniform highp float uDebugMaterialHighlight;\n";
}

std::string WaterCommonShaderEffect::BuildDefines() { return std::string(); }

std::string WaterCommonShaderEffect::BuildUniforms() {
    return "uniform lowp vec4 uWaterFeatureFlags;\n"
           "uniform highp vec4 uWaterNormalMapTextureScales_FlowNoiseScale;\n"
           "uniform highp vec2 uWaterTickFade;\n";
}

bool WaterCommonShaderEffect::UseGLES2CompatMode() { return false; }

}  // namespace tvk::graphics
