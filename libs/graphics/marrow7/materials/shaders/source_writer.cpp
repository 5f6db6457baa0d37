/*
 * Appends pieces of shader text to the stream given at construction, and returns the writer from
 * each method so that calls chain in the order the text must appear. Decl, Text and File write
 * straight to that stream, and the other methods are built from them, so nothing is held back and
 * a piece asked for twice is written twice. The requested effects, tested through Has, and the
 * device facts decide which variant of a piece goes out.
 */
#include "graphics/marrow7/materials/shaders/source_writer.h"

#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/view/view_transforms.h"

namespace tvk::graphics {

SourceWriter& SourceWriter::Decl(const char* kind, const char* type, const char* name) {
    m_out << kind << ' ' << type << ' ' << name << ";\n";
    return *this;
}

SourceWriter& SourceWriter::Text(const std::string& text) {
    m_out << text;
    return *this;
}

SourceWriter& SourceWriter::File(ShaderResource resource) {
    m_out << shadersourceprovider::GetShaderString(resource);
    return *this;
}

SourceWriter& SourceWriter::ViewUniforms() { return Text(ViewTransformsFragment::BuildUniforms()); }

SourceWriter& SourceWriter::AtlasUniforms() {
    return Uniform("vec4", "uAtlasMeta").Uniform("sampler2D", "uTextureAtlas").Uniform("sampler2D", "uTextureAtlasSettings");
}

SourceWriter& SourceWriter::SunlightViewTransformBlock(bool highpViewMatrix) {
    Text("UNIFORM_BUFFER_BEGIN(SunlightViewTransform)\n");
    Uniform(highpViewMatrix ? "highp mat4" : "mat4", "uSunlightViewMatrix");
    return Text("UNIFORM_BUFFER_END\n");
}

SourceWriter& SourceWriter::SunShadowUniforms(bool highpViewMatrix) {
    // The early return leaves out both the sunlight view block and the shadow-mapping uniforms, so
    // text after it may name them only when DEFERRED_SHADOWS is not requested.
    if (Has(DEFERRED_SHADOWS)) return Uniform("sampler2D", "uShadowBuffer");
    SunlightViewTransformBlock(highpViewMatrix);
    return Text(DirLightShadowMapping::BuildUniforms(m_facts));
}

SourceWriter& SourceWriter::SettingsFile() {
    return File(Has(MW7_MATERIAL) ? SHARED_TEXTURE_SETTINGS_MW7_INC : SHARED_TEXTURE_SETTINGS_INC);
}

SourceWriter& SourceWriter::CausticsUniforms() {
    if (!Has(CAUSTICS)) return *this;
    return Uniform("sampler2D", "uCausticsMap")
        .Uniform("highp float", "uCausticsPlaneHeight")
        .Uniform("highp mat4", "uCausticsViewProjMatrix")
        .Uniform("vec2", "uCausticsOverWaterFade");
}

SourceWriter& SourceWriter::StippleNearFar() {
    return Text("#define STIPPLE_TRANSPARENCY_CLIP_NEAR\n#define STIPPLE_TRANSPARENCY_CLIP_FAR\n");
}

SourceWriter& SourceWriter::EmptyMain() { return Text("\nvoid main()\n{\n}\n"); }

SourceWriter& SourceWriter::ZRemap(bool remap) {
    // For w = 1 this maps depth 0..1 to -1..1: 0 becomes -1 and 1 stays 1. It has to come before
    // the clamp, whose limit of -1 belongs to the remapped range.
    if (remap) Text("    gl_Position.z = (gl_Position.z - 0.5) * 2.0;\n");
    if (!m_facts.m_caps.m_DepthClamp) {
        Text("    const float shadowProjMatNearClip = -1.0;\n"
             "    gl_Position.z = max(gl_Position.z, shadowProjMatNearClip);\n");
    }
    return *this;
}

}  // namespace tvk::graphics
