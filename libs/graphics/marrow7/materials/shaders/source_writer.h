#pragma once
// Writes a shader source's own pieces after its stream's opening blocks:
// declarations one per line, library files, fragment texts, and the
// pieces many sources share (view, atlas and sunlight-shadow uniforms, the
// material settings file, stipple defines, an empty main, the shadow
// passes' depth remap). Tests on the requested list go through Has.
#include <ostream>
#include <string>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shared/shader_build_facts.h"
#include "graphics/shaderlib/shader_source_provider.h"

namespace tvk::graphics {

class SourceWriter {
public:
    SourceWriter(std::ostream& out, const EffectList& requested)
        : m_out(out), m_requested(requested), m_facts(ShaderBuildFacts::FromDevice()) {}

    bool Has(EffectType type) const { return m_requested.Contains(type); }
    // Light scattering needs the sun: both must be asked for.
    bool Scat() const { return Has(LIGHT_SCATTERING) && Has(SUNLIGHT_DIRECT_LIGHTING); }
    const EffectList& Requested() const { return m_requested; }
    const ShaderBuildFacts& Facts() const { return m_facts; }

    // "<kind> <type> <name>;" on its own line; type may carry a precision.
    SourceWriter& Decl(const char* kind, const char* type, const char* name);
    SourceWriter& Uniform(const char* type, const char* name) { return Decl("uniform", type, name); }
    SourceWriter& Attribute(const char* type, const char* name) { return Decl("attribute", type, name); }
    SourceWriter& In(const char* type, const char* name) { return Decl("in", type, name); }
    SourceWriter& Out(const char* type, const char* name) { return Decl("out", type, name); }
    SourceWriter& FlatIn(const char* type, const char* name) { return Decl("flat in", type, name); }
    SourceWriter& FlatOut(const char* type, const char* name) { return Decl("flat out", type, name); }
    SourceWriter& Text(const std::string& text);
    SourceWriter& File(ShaderResource resource);

    SourceWriter& ViewUniforms();
    SourceWriter& AtlasUniforms();
    // The sunlight view matrix is highp in the model, terrain and water pixel sources.
    SourceWriter& SunShadowUniforms(bool highpViewMatrix);
    SourceWriter& SunlightViewTransformBlock(bool highpViewMatrix);
    SourceWriter& SettingsFile();
    SourceWriter& CausticsUniforms();
    SourceWriter& StippleNearFar();
    SourceWriter& EmptyMain();
    // The depth remap of the shadow passes (and, without depth clamping,
    // the clamp of the near side); remap false writes the clamp alone.
    SourceWriter& ZRemap(bool remap = true);

private:
    std::ostream& m_out;
    const EffectList& m_requested;
    ShaderBuildFacts m_facts;
};

}  // namespace tvk::graphics
