#pragma once
// The engine's shader text streams: after the device's header for the
// stage, the effect-defines block and the mandatory fragments every engine
// shader starts with (quality levels, the material-settings texture layout
// and the shared maths, conversion, packing, multisample and viewport-scale
// library files). A stream made for a source defines only the requested
// effects that the source understands; one made without a source defines
// every requested effect.
#include <ostream>
#include <string>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::graphics {

// The mandatory block as written after the defines.
void AppendMandatoryShaderFragments(std::ostream& stream);

class MW7VertexShaderSourceStream : public render::VertexShaderSourceStream {
public:
    static render::ShaderPrecisionProfile DefaultPrecisions();

    MW7VertexShaderSourceStream(const ShaderSource& source, const EffectList& requested,
                                const render::ShaderPrecisionProfile& precisions = DefaultPrecisions());
    MW7VertexShaderSourceStream(const EffectList& requested,
                                const render::ShaderPrecisionProfile& precisions = DefaultPrecisions());
};

class MW7PixelShaderSourceStream : public render::PixelShaderSourceStream {
public:
    static render::ShaderPrecisionProfile DefaultPrecisions();

    MW7PixelShaderSourceStream(const ShaderSource& source, const EffectList& requested,
                               const render::ShaderPrecisionProfile& precisions = DefaultPrecisions());
    MW7PixelShaderSourceStream(const EffectList& requested,
                               const render::ShaderPrecisionProfile& precisions = DefaultPrecisions());
};

}  // namespace tvk::graphics
