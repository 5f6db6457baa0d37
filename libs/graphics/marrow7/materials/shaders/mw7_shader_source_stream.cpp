/*
 * Starts each shader source with the text the MW7 stages share. Constructing a stream sets up the
 * stage's base with its precisions, then writes the effect defines and after them the common
 * macros and utility files, so a caller can append its own declarations straight away.
 */
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"

#include "graphics/shaderlib/shader_source_provider.h"

namespace tvk::graphics {

namespace {

using render::PRECISION_HIGH;
using render::PRECISION_MEDIUM;

const char* const RULE = "/***************************************************/\n";

// Defines go first, because preprocessor tests in the fragments see only what is defined above
// them.
void AppendBlocks(std::ostream& stream, const EffectList& defined) {
    defined.AppendAsStringDefines(stream);
    AppendMandatoryShaderFragments(stream);
}

}  // namespace

// The slot grid has to fit the texture: 42 slots of 3 texels use 126 of the 128 columns, and 32
// slots of 4 use all 128 rows. Changing one macro means rechecking the others.
void AppendMandatoryShaderFragments(std::ostream& stream) {
    namespace ssp = shadersourceprovider;
    stream << "\n" << RULE << "/********** Mandatory Shader Fragments *************/\n" << RULE;
    stream << "\n#define GRAPHICS_QUALITY_LOW 0\n#define GRAPHICS_QUALITY_MEDIUM 1\n"
              "#define GRAPHICS_QUALITY_HIGH 2\n#define GRAPHICS_QUALITY_ULTRA 3\n";
    // The atlas material settings texture: 128 texels wide, slots of 3 x 4
    // texels, 42 x 32 slots.
    stream << "\n#define MATERIAL_SETTINGS_SLOT_PIXEL_RESOLUTION_X 3.0\n"
              "#define MATERIAL_SETTINGS_SLOT_PIXEL_RESOLUTION_Y 4.0\n"
              "#define MATERIAL_SETTINGS_SLOTS_DIMENSION_COUNT_X 42.0\n"
              "#define MATERIAL_SETTINGS_SLOTS_DIMENSION_COUNT_Y 32.0\n"
              "#define MATERIAL_SETTINGS_TEXTURE_RESOLUTION 128.0\n";
    // The files are written in list order, so a helper must be listed before any file that calls
    // it.
    for (ShaderResource file : {MATH_UTILS_INC, CONVERSION_UTILS_INC, PACK_UTILS_INC, UNPACK_UTILS_INC,
                                SHARED_MULTISAMPLE_TEXTURE_INC, SHARED_VIEWPORT_LOOKUP_SCALE_UNIFORMS_INC}) {
        stream << ssp::GetShaderString(file);
    }
    stream << "\n" << RULE << "\n";
}

template <>
render::ShaderPrecisionProfile MW7VertexShaderSourceStream::DefaultPrecisions() {
    return {{PRECISION_HIGH, PRECISION_HIGH, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM}};
}

template <>
render::ShaderPrecisionProfile MW7PixelShaderSourceStream::DefaultPrecisions() {
    return {{PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM, PRECISION_MEDIUM,
             PRECISION_MEDIUM}};
}

template <class StageStream>
MW7ShaderSourceStream<StageStream>::MW7ShaderSourceStream(const ShaderSource& source, const EffectList& requested,
                                                          const render::ShaderPrecisionProfile& precisions)
    : StageStream(precisions) {
    // Only the effects this source reports as relevant become defines; the other constructor has
    // no source to ask and defines the whole list.
    AppendBlocks(*this, source.GetRelevantEffects(requested));
}

template <class StageStream>
MW7ShaderSourceStream<StageStream>::MW7ShaderSourceStream(const EffectList& requested,
                                                          const render::ShaderPrecisionProfile& precisions)
    : StageStream(precisions) {
    AppendBlocks(*this, requested);
}

// The constructors are defined in this .cpp, so other units can link only the instantiations named
// here. They stay below the DefaultPrecisions specialisations, which C++ requires to be declared
// before use.
template class MW7ShaderSourceStream<render::VertexShaderSourceStream>;
template class MW7ShaderSourceStream<render::PixelShaderSourceStream>;

}  // namespace tvk::graphics
