/*
 * Supplies small GLSL pieces, some written out here and some fetched whole from the shader source
 * provider, plus one runtime call that sets a uniform on a program. The atlas lookup varies most:
 * device capabilities and the lookup mode become defines placed ahead of a fixed include text.
 */
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/shaders/shader_program.h"

namespace tvk::graphics {

namespace ssp = shadersourceprovider;

std::string BloomHDR::BuildFSFragment() {
    // A ratio of 0 leaves the colour as it is, 0.5 multiplies it by 16.5 and 1 by 32; alpha is
    // untouched.
    return "\nvec4 HDRScale(vec4 inputColour, float hdrScaleRatio)\n{\n"
           "    return vec4(inputColour.rgb * (1.0 + (hdrScaleRatio * 31.0)), inputColour.a);\n}\n";
}

std::string BRDF::BuildFragment() {
    // The first form reflects the sun direction about the normal, the second takes a ready half
    // vector. Both keep the base of pow from going negative, which GLSL leaves undefined;
    // specPower should be above zero for the same reason.
    return "\nfloat LegacyBRDF(vec3 invSunDirection, vec3 invViewDirection, vec3 worldNormal, float specPower, float "
           "attenuation)\n{\n"
           "   vec3 reflectionDirection = reflect(-invSunDirection, worldNormal);\n"
           "   float specularBRDF = pow(max(dot(reflectionDirection, invViewDirection), 0.0), specPower);\n"
           "   return (specularBRDF * attenuation);\n}\n"
           "\nfloat LegacyBRDF2(vec3 halwayVec, vec3 worldNormal, float specPower)\n{\n"
           "   return pow(clamp(dot(halwayVec, worldNormal), 0.0, 1.0), specPower);\n}\n";
}

void DebugReturn::SetShaderConstants(render::ShaderProgram& program) {
    program.SetShaderConstFloat1((*SV_U_DEBUG_RETURN).m_name, 1.0f);
}

std::string DistanceFog::BuildUniforms() { return ssp::GetShaderString(SHARED_DISTANCE_FOG_UNIFORMS_INC); }

std::string DistanceFog::BuildFSFragment() { return ssp::GetShaderString(SHARED_DISTANCE_FOG_FUNCTIONS_INC); }

std::string TextureAtlasLookup::BuildFSFragment(const EffectList& requested, TextureAtlasLookupMode mode) const {
    return BuildFSFragment(requested, mode, ShaderBuildFacts::FromDevice());
}

std::string TextureAtlasLookup::BuildFSFragment(const EffectList& /*requested*/, TextureAtlasLookupMode mode,
                                                const ShaderBuildFacts& facts) const {
    const render::RenderDeviceCaps& caps = facts.m_caps;
    std::string out;
    if (caps.m_sRGBTextures) out += "#define SRGB_TEXTURES\n";
    if (caps.m_StandardDerivatives) out += "#define STANDARD_DERIVATIVES\n";
    if (caps.m_TextureLod) out += "#define TEXTURE_LOD\n";
    // Gradient lookups are announced only together with explicit-level lookups, even if the device
    // reports the former alone.
    if (caps.m_TextureLod && caps.m_TextureGrad) out += "#define TEXTURE_GRAD\n";
    if (caps.m_TextureMipLimit) out += "#define TEXTURE_MIP_LIMIT\n";
    switch (mode) {
        case TEXTURE_ATLAS_LOOKUP_CLAMP: out += "#define LOOKUP_MODE_CLAMP\n"; break;
        case TEXTURE_ATLAS_LOOKUP_REPEAT: out += "#define LOOKUP_MODE_REPEAT\n"; break;
        case TEXTURE_ATLAS_LOOKUP_DYNAMIC: out += "#define LOOKUP_MODE_DYNAMIC\n"; break;
        // An unknown mode trips the assertion and adds no LOOKUP_MODE define, yet the text is
        // still built.
        default: TVK_ASSERT_ALWAYS("We have an unknown texture atlas loopup mode!"); break;
    }
    if (caps.m_MaxTextureOffset >= 2) out += "\n#define TEXTURE_SETTINGS_USE_TEXEL_OFFSETS\n";
    // Goes last because the preprocessor sees only defines that stand above the text testing them.
    out += ssp::GetShaderString(SHARED_TEXTURE_ATLAS_LOOKUP_INC);
    return out;
}

}  // namespace tvk::graphics
